// Preferences on the application object's class: the preferences file
// written after changes (every saved preference, one write for many
// changes), restoring it (unknown keys kept, obsolete ones dropped, bad
// files leaving the defaults), the preferences with a setter of their own,
// and the font names.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <string>

#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/simpleprefs.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/special_folders.h"

namespace {

// Global because count_saves goes to preferences_addclient as a bare function pointer and has
// nowhere else to keep its count.
int g_saves = 0;
void count_saves(long event, short)
{
    if (event == PREFERENCES_EVENT_SAVED)
        ++g_saves;
}

// Each test gets a fresh TempHome and default values. gtest calls TearDown before it destroys the
// fixture, so the preferences shut down while the temporary home still exists.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        vylapp_initclass();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without a preferences class.
        ASSERT_NE(preferences_class(), nullptr) << "the application object carries the preferences";
        preferences_addclient(count_saves);
        preferences_defaults();
        // Zeroed last, so that whatever the reset above reports is not counted against the test.
        g_saves = 0;
    }
    // Some tests shut down themselves to see what that writes, so this can be the second call in a
    // row.
    void TearDown() override { preferences_shutdown(); }

    // Must be the same folder that preferences_path leads to: write_file puts text here by its
    // path, while saved_entry reads back through the path number.
    std::string folder() const { return home.path() + "/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings"; }
    std::string file() const { return folder() + "/vylpreferences.vylpref"; }
    // An output stream does not create missing folders, so they are made first. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before a following
    // preferences_startup reads it.
    void write_file(const std::string &text)
    {
        std::filesystem::create_directories(folder());
        std::ofstream(file()) << text;
    }
    // Reads the file on disk again instead of asking the live preferences, and returns its
    // "preferences" entry, or null when the file does not read or has no such entry. The entry is
    // part of the dictionary kept in held and must not be freed by the caller. As held has room
    // for one dictionary, call this once per test. The checks are EXPECT because ASSERT works only
    // in functions returning void.
    t_dictionary *saved_entry()
    {
        short path = 0;
        EXPECT_EQ(preferences_path("", 0, &path), 0);
        t_dictionary *d = nullptr;
        EXPECT_EQ(dictionary_read("vylpreferences.vylpref", path, &d), KERNEL_ERR_NONE);
        // Kept before the lookup, so the dictionary is freed even when the entry is missing.
        held = d;
        t_object *entry = nullptr;
        if (d)
            dictionary_getdictionary(d, gensym("preferences"), &entry);
        return reinterpret_cast<t_dictionary *>(entry);
    }
    // Runs after the test body and TearDown, so entries and atoms taken from the dictionary stay
    // readable to the end of the test.
    ~Preferences() override
    {
        if (held)
            object_free(held);
    }

    TempHome home;
    t_dictionary *held = nullptr;
};

TEST_F(Preferences, OneChangeWritesEverySavedPreferenceOnce)
{
    preferences_startup();
    // The values run from 191 to 200, so finding 200 in the file shows that the single write
    // carries the last change and not the first.
    for (int i = 0; i < 10; ++i)
        preferences_setlong("wiggletime", 191 + i);
    EXPECT_EQ(g_saves, 0) << "the save waits for the main thread's pass";
    sched_dequeue();
    EXPECT_EQ(g_saves, 1) << "ten changes in one event give one write";
    t_dictionary *entry = saved_entry();
    ASSERT_NE(entry, nullptr);
    t_atom_long value = 0;
    EXPECT_EQ(dictionary_getlong(entry, gensym("wiggletime"), &value), KERNEL_ERR_NONE);
    EXPECT_EQ(value, 200);
    // None of these was set here; a save writes preferences still at their defaults too, as the 72
    // for export_dpi shows.
    for (const char *name : {"export_dpi", "wheelzoomfactor", "crashrecovery", "segpatchcords", "glengine"})
        EXPECT_TRUE(dictionary_hasentry(entry, gensym(name))) << name;
    EXPECT_EQ(dictionary_getlong(entry, gensym("export_dpi"), &value), KERNEL_ERR_NONE);
    EXPECT_EQ(value, 72);
}

TEST_F(Preferences, RestoringKeepsUnknownKeysAndDropsObsoleteOnes)
{
    // One changed number, one key no preference is defined for, one obsolete key and one
    // preference switched off, so a single file covers each way a key can be treated.
    write_file(R"({"preferences": {"wiggletime": 123, "someplugin_rect": [1, 2, 3, 4],)"
               R"( "politeautocompletion": 1, "assistance": 0}})");
    preferences_startup();
    EXPECT_EQ(preferences_getlong("wiggletime"), 123);
    EXPECT_EQ(preferences_getchar("assistance"), 0);
    // The same value has to come back through the lookup by key, which fills an atom instead of
    // returning a long.
    t_atom stored;
    EXPECT_EQ(preferences_getatomforkey(gensym("wiggletime"), &stored), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getlong(&stored), 123);

    // Writes at once, with no sched_dequeue. The unknown key can reach the new file only if the
    // start kept it.
    preferences_savenow();
    t_dictionary *entry = saved_entry();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(dictionary_hasentry(entry, gensym("politeautocompletion")));
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(entry, gensym("someplugin_rect"), &count, &atoms), KERNEL_ERR_NONE)
        << "a preference of a plug-in not loaded survives the save";
    ASSERT_EQ(count, 4);
    // The last of the four numbers, which shows that the array was kept whole and in order.
    EXPECT_EQ(atom_getlong(atoms + 3), 4);
}

TEST_F(Preferences, ABadFileLeavesTheDefaults)
{
    // JSON cut off in the middle, text that is no JSON, sound JSON without a "preferences" entry,
    // and an empty file. The third holds a wiggletime of 5 under another entry, which must not be
    // picked up.
    for (const char *text : {"{\"preferences\": [", "not json at all", "{\"other\": {\"wiggletime\": 5}}", ""}) {
        write_file(text);
        // Neither the default of 350 nor a value from the files. If the start left old values
        // standing, 999 would show up below.
        preferences_setlong("wiggletime", 999);
        LogCapture log;
        preferences_startup();
        EXPECT_EQ(preferences_getlong("wiggletime"), 350) << text;
        // Ends this round, so that the next preferences_startup reads the text written for it.
        preferences_shutdown();
    }
}

TEST_F(Preferences, AFileThatDoesNotReadIsKeptAsBad)
{
    write_file("{\"preferences\": {\"wiggletime\": 5,");
    LogCapture log;
    vyl::console::clear();
    preferences_startup();
    std::ifstream kept(file() + ".bad");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"preferences\": {\"wiggletime\": 5,") << "the user's file is moved aside whole";
    // Counts exact matches, so a message posted twice fails as surely as one that never came.
    int told = 0;
    for (const auto &row : vyl::console::rows())
        told += row.text == "vylpreferences.vylpref could not be read; it is kept as vylpreferences.vylpref.bad";
    EXPECT_EQ(told, 1);
    // The replacement is looked for only after the shutdown, by which time it has to be written.
    preferences_shutdown();
    EXPECT_NE(saved_entry(), nullptr) << "the new file is written in its place";
}

TEST_F(Preferences, SettersOfTheirOwn)
{
    // Zero is raised to 1, the lowest interval accepted here, while 7 is stored as given.
    preferences_setlong("seteventinterval", 0);
    EXPECT_EQ(preferences_getlong("seteventinterval"), 1);
    preferences_setlong("seteventinterval", 7);
    EXPECT_EQ(preferences_getlong("seteventinterval"), 7);

    // Only the last part of a path is stored, without ".app" and without a slash at the end; a
    // name with no path stays as it is.
    const std::pair<const char *, const char *> editors[] = {
        {"/Applications/Text Mate.app", "Text Mate"},
        {"/Applications/BBEdit.app/", "BBEdit"},
        {"/usr/bin/nano", "nano"},
        {"gedit", "gedit"},
    };
    for (const auto &[given, stored] : editors) {
        preferences_setsym("externaleditor", gensym(given));
        EXPECT_STREQ(preferences_getsym("externaleditor")->s_name, stored) << given;
    }
}

TEST_F(Preferences, TheWebInspectorPortIsTheEnginesAndAChangeIsTold)
{
    // The hooks are plain function pointers, so their lambdas cannot capture; a static local can
    // be used without capturing. The assignment below resets it when the test is repeated in one
    // process, since the initializer runs only once.
    static long port = 0;
    port = 0;
    // The hook table is shared by the whole process, so it is copied here and put back at the end.
    const t_files_hooks saved = g_files_hooks;
    g_files_hooks.web_port_set = [](long p) { port = p; };
    g_files_hooks.web_port_get = [] { return port; };
    write_file("{ \"preferences\" : { \"jwebremotedebuggingport\" : 9222 } }");
    vyl::console::clear();
    preferences_startup();
    EXPECT_EQ(port, 9222) << "the file's port is the engine's from the start";
    EXPECT_EQ(preferences_getlong("jwebremotedebuggingport"), 9222);
    // Counts the restart notices posted so far. The console is not cleared between the checks, so
    // the expected number is a running total: 0 after the start, 1 after the change to 9333, and
    // still 1 when 9333 is set again.
    const auto told = [] {
        int lines = 0;
        for (const auto &row : vyl::console::rows())
            lines += row.text == "jweb: Remote Debugging Port will update on Vyl restart";
        return lines;
    };
    EXPECT_EQ(told(), 0) << "reading the file is no change";
    preferences_setlong("jwebremotedebuggingport", 9333);
    EXPECT_EQ(port, 9333);
    EXPECT_EQ(told(), 1);
    preferences_setlong("jwebremotedebuggingport", 9333);
    EXPECT_EQ(told(), 1) << "the same port again is no change";
    g_files_hooks = saved;
}

TEST_F(Preferences, TheURLProxyIsTheEnginesProxyFileAndAChangeIsKeptThere)
{
    static std::string proxy_file;
    static int stores = 0;
    // Differs from the address in the preferences file, so each answer below shows which of the
    // two places it came from.
    proxy_file = "http://file:1";
    stores = 0;
    const t_files_hooks saved = g_files_hooks;
    g_files_hooks.web_proxy_get = [](char *address, long size) { snprintf(address, size, "%s", proxy_file.c_str()); };
    g_files_hooks.web_proxy_set = [](const char *address) {
        proxy_file = address;
        stores++;
    };
    // Two names are in play: "vylurlproxy" reads what the application object holds, while
    // "vylurlproxyname" reads through the web_proxy_get hook. After the start they may differ;
    // setting "vylurlproxyname" brings both to the same address.
    const auto attribute = [] { return std::string(preferences_getsym("vylurlproxy")->s_name); };
    write_file("{ \"preferences\" : { \"vylurlproxyname\" : \"http://saved:2\" } }");
    preferences_startup();
    EXPECT_EQ(attribute(), "http://saved:2");
    EXPECT_EQ(stores, 0) << "the start leaves the proxy file as it is";
    EXPECT_STREQ(preferences_getsym("vylurlproxyname")->s_name, "http://file:1");

    // The numbers are running totals of stores. The repeated address leaves the total at 1, and
    // the empty address counts as a change and raises it to 2.
    const std::pair<const char *, int> changes[] = {
        {"http://proxy:3128", 1},
        {"http://proxy:3128", 1}, // the file holds it already
        {"", 2},
    };
    for (const auto &[address, stored] : changes) {
        preferences_setsym("vylurlproxyname", gensym(address));
        EXPECT_EQ(attribute(), address);
        EXPECT_EQ(proxy_file, address);
        EXPECT_STREQ(preferences_getsym("vylurlproxyname")->s_name, address);
        EXPECT_EQ(stores, stored) << address;
    }

    // With no hooks, a set must still reach the application object, and the name read through the
    // engine comes back empty instead of failing.
    g_files_hooks.web_proxy_get = nullptr;
    g_files_hooks.web_proxy_set = nullptr;
    preferences_setsym("vylurlproxyname", gensym("http://alone:4"));
    EXPECT_EQ(attribute(), "http://alone:4") << "without the engine the application object keeps it";
    EXPECT_STREQ(preferences_getsym("vylurlproxyname")->s_name, "");
    g_files_hooks = saved;
}

TEST_F(Preferences, OptionsKeepTheirByteAndCallTheNotifier)
{
    // The option is given the address of this byte, and static storage keeps that address valid
    // after the test returns.
    static char byte = 0;
    // Starts at a value the test never sets, so a 1 proves that the notifier ran.
    static int heard = -1;
    preferences_defineoption("testpref_option", "Test Option", "Testing", &byte,
                             [](t_object *, char value) { heard = value; }, 0);
    preferences_setchar("testpref_option", 1);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(preferences_getchar("testpref_option"), 1);
}

TEST_F(Preferences, AKilledSaveLeavesThePreviousFileWhole)
{
    // A large preference makes each save long enough to be interrupted.
    preferences_define("testpref_big", "long", "Big", nullptr, "Testing", 0, nullptr, nullptr, 0);
    std::vector<t_atom> many(20000);
    for (size_t i = 0; i < many.size(); ++i)
        atom_setlong(&many[i], static_cast<t_atom_long>(i));
    preferences_setatoms("testpref_big", static_cast<long>(many.size()), many.data());
    // One finished save before the fork, so a whole file exists even if the child is killed during
    // its first write.
    preferences_savenow();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never leaves the loop, so the child cannot fall through into the checks below or into
        // gtest's own code; only the signal ends it.
        for (t_atom_long n = 0;; ++n) {
            preferences_setlong("wiggletime", n);
            preferences_savenow();
        }
    }
    // Gives the child time to be in the middle of its saves, so the kill lands at an arbitrary
    // point of one.
    usleep(150 * 1000);
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a write.
    kill(child, SIGKILL);
    // Reaps the child and makes sure it is gone before the file is read. How many saves it managed
    // is unknown, so the checks look at the big preference and not at wiggletime.
    waitpid(child, nullptr, 0);
    t_dictionary *entry = saved_entry();
    ASSERT_NE(entry, nullptr) << "the file left behind is whole JSON";
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(entry, gensym("testpref_big"), &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 20000);
}

// No save is asked for: adding to the dictionary is enough to queue one, and sched_dequeue carries
// it out. The second value shows that changes are still noticed after the first write.
TEST_F(Preferences, StoringASimplePreferenceRewritesItsFile)
{
    t_dictionary *d = simpleprefs_dictionary();
    ASSERT_NE(d, nullptr);
    const std::string path = folder() + "/vylsimplepreferences.json";
    for (t_atom_long value : {1, 2}) {
        dictionary_appendlong(d, gensym("testpref_simple"), value);
        sched_dequeue();
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"testpref_simple\" : " + std::to_string(value)), std::string::npos) << text;
    }
}

// What the alert was asked and what it answers; how often a relaunch came.
struct RestartAlert {
    // One string for each alert, its message, explanation and buttons joined with "|". The list is
    // not cleared during the test, so the sizes checked below add up.
    std::vector<std::string> asked;
    // The number of the button pressed, counted from 1: 2 is Cancel, 1 is OK.
    short answer = 2;
    int relaunches = 0;
} g_restart;

bool console_has(const std::string &text)
{
    for (const auto &row : vyl::console::rows())
        if (row.text == text)
            return true;
    return false;
}

TEST_F(Preferences, SettingsThatTakeEffectAtTheNextStartOfferARestart)
{
    const t_files_hooks saved = g_files_hooks;
    g_files_hooks.advise_explain = [](const char *message, const char *explanation, const char *b1, const char *b2,
                                      const char *b3) -> short {
        // A missing third button becomes an empty text, which is why the expected strings end in
        // "|".
        g_restart.asked.push_back(std::string(message) + "|" + explanation + "|" + b1 + "|" + b2 + "|" +
                                  (b3 ? b3 : ""));
        return g_restart.answer;
    };
    g_files_hooks.relaunch = [] { ++g_restart.relaunches; };

    preferences_setsym("glengine", gensym("gl3"));
    EXPECT_TRUE(g_restart.asked.empty()) << "without the video extension's window class nothing needs a restart";
    EXPECT_EQ(preferences_getsym("glengine"), gensym("gl3"));

    // Registering the class is enough to make the engine setting need a restart; no window is
    // created. It has to come after the first change, which checks the case without it.
    t_class *window = class_new("qiv_window", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("vorlem"), window);
    vyl::console::clear();
    preferences_setsym("glengine", gensym("gl2"));
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(g_restart.asked.size(), 1u);
    EXPECT_EQ(g_restart.asked[0], "Restart Vyl?|Restart Vyl to change Open GL engine|OK|Cancel|");
    EXPECT_TRUE(console_has("Restart Vyl to change Open GL engine."));
    EXPECT_EQ(g_restart.relaunches, 0) << "Cancel keeps this run";
    // Cancel turns down the relaunch, not the setting, which keeps its new value for the next
    // start.
    EXPECT_EQ(preferences_getsym("glengine"), gensym("gl2"));

    g_restart.answer = 1;
    // Called before the "translation" preference is set, so that there is a preference to change.
    translation_initpreferences();
    vyl::console::clear();
    preferences_setsym("translation", gensym("en"));
    ASSERT_EQ(g_restart.asked.size(), 2u);
    EXPECT_EQ(g_restart.asked[1], "Restart Vyl?|Restart Vyl to change Vyl Translation|OK|Cancel|");
    EXPECT_TRUE(console_has("Restart Vyl to change Vyl Translation."));
    EXPECT_EQ(g_restart.relaunches, 1) << "OK relaunches";
    g_files_hooks = saved;
}

// The first argument selects the heavy face and the second the italic one; both together give
// "Lato Heavy Italic".
TEST(PreferencesFonts, SystemFontStyles)
{
    EXPECT_STREQ(preferences_getsystemfontname_style(0, 0), "Lato Regular");
    EXPECT_STREQ(preferences_getsystemfontname_style(1, 0), "Lato Heavy");
    EXPECT_STREQ(preferences_getsystemfontname_style(0, 1), "Lato Italic");
    EXPECT_STREQ(preferences_getsystemfontname_style(1, 1), "Lato Heavy Italic");
    EXPECT_STREQ(preferences_getdefaultfontname(), "Arial");
    EXPECT_EQ(preferences_getdefaultfontsize(), 12.0);
}

} // namespace
