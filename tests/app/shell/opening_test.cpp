// The application object's document messages: opening by the Open
// command's dialog and by the recent lists, opening a patcher under a
// name and closing it, the picture export's errors, device files and the
// check of a project's address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "console_rows.h"
#include "temp_home.h"
#include "url_downloader.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/console.h"
#include "vyl/internal/external.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/special_folders.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// A patcher without boxes. It is the content of demo.vylpat, and the device test compares its
// bytes exactly.
const char k_patcher[] = R"({"patcher":{"rect":[0,0,200,100],"boxes":[]}})";

// Prints "bang" once it is loaded.
const char k_printing_patcher[] = R"({"patcher":{"boxes":[
    {"box":{"id":"obj-1","vylclass":"newobj","text":"loadbang"}},
    {"box":{"id":"obj-2","vylclass":"newobj","text":"print"}}],
    "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}}]}})";

// The open panel: what each showing was asked, and the file it answers
// (none: cancelled).
struct OpenPanelCall {
    // The folder the panel was told to start in, which shows whether the last choice was
    // remembered.
    short start;
    // Whether an event context was current while the panel was up.
    bool had_event;
    std::vector<uint32_t> types;
};
std::vector<OpenPanelCall> s_open_calls;
// Empty means that the panel is cancelled. Otherwise it is a file name inside s_open_folder.
std::string s_open_answer;
t_pathid s_open_folder = 0;

long scripted_open_panel(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes, short start,
                         const char *, const char *)
{
    // Recorded before the answer is chosen, so a cancelled showing counts as well. The type list
    // is copied, because the pointer belongs to the caller.
    s_open_calls.push_back(
        {start, eventcontext_get() != nullptr, std::vector<uint32_t>(typelist, typelist + numtypes)});
    if (s_open_answer.empty())
        return 1;
    std::snprintf(name, MAX_PATH_CHARS, "%s", s_open_answer.c_str());
    *path = static_cast<short>(s_open_folder);
    *type = vyl_fourcc("JSON");
    return 0;
}

// Home and application are shared by the whole suite, so files, bound names and open patchers from
// one test are still there in the next. Tests therefore use file and symbol names of their own.
class Opening : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        startup_application();
        // The one document every test may rely on; others write their own files into the same
        // folder.
        std::ofstream(home->path() + "/demo.vylpat", std::ios::binary) << k_patcher;
        char rest[MAX_PATH_CHARS] = "";
        path_frompathname((home->path() + "/").c_str(), &folder, rest);
    }
    static void TearDownTestSuite()
    {
        home.reset();
    }
    void SetUp() override
    {
        // The console belongs to the application and outlives a test. Without this, console_has
        // could find a line printed by an earlier one.
        vyl::console::clear();
    }
    // Sends to the application object and drops the result, so tests judge by console, symbols,
    // hooks and files.
    static void send(const char *message, std::initializer_list<t_atom> args)
    {
        // Elements of an initializer list are constant, so they are copied into a vector to get a
        // writable array for the call.
        std::vector<t_atom> list(args);
        object_method_typed(gensym("vyl")->s_thing, gensym(message), static_cast<long>(list.size()), list.data(),
                            nullptr);
    }
    static t_atom S(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    static t_atom L(t_atom_long v)
    {
        t_atom a;
        atom_setlong(&a, v);
        return a;
    }
    // Lets deferred opening and load bangs happen. It is limited to 100 passes, and the run after
    // the loop makes up for the sched_dequeue skipped by the pass that ended it.
    static void drain()
    {
        for (int pass = 0; pass < 100 && !sched_idledequeue(); ++pass)
            sched_dequeue();
        sched_dequeue();
        sysqelem_dequeue();
    }
    // Gives the bytes of a file in the home folder, or an empty string when it can't be opened.
    static std::string read(const std::string &name)
    {
        std::ifstream in(home->path() + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static inline std::unique_ptr<TempHome> home;
    // The path number of the home folder, passed as the folder argument of messages that take a
    // file name.
    static inline t_pathid folder = 0;
};

TEST_F(Opening, OpenShowsTheDialogOutsideTheEventAndOpensTheChosenFile)
{
    std::ofstream(home->path() + "/printing.vylpat", std::ios::binary) << k_printing_patcher;
    g_files_hooks.dialog_getfile = scripted_open_panel;
    s_open_calls.clear();
    s_open_folder = folder;
    s_open_answer = "";
    // Stands for choosing the command in a menu. The event must be set aside while the panel runs
    // and be current again afterwards, which the recorded had_event and the comparison check.
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_COMMAND, 0, nullptr);
    t_eventcontext *asking = eventcontext_get();
    send("open", {});
    EXPECT_EQ(eventcontext_get(), asking) << "the event is put back";
    eventcontext_end();
    ASSERT_EQ(s_open_calls.size(), 1u);
    EXPECT_FALSE(s_open_calls[0].had_event);
    // The panel must offer at least patcher files and device files; further types don't matter to
    // this test.
    const auto &types = s_open_calls[0].types;
    EXPECT_NE(std::find(types.begin(), types.end(), vyl_fourcc("JSON")), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), vyl_fourcc("avyd")), types.end());
    EXPECT_FALSE(console_has("bang")) << "cancelled: nothing opens";

    s_open_answer = "printing.vylpat";
    // "jopen" shows the same panel as "open". The chosen patcher opens and bangs only while the
    // queues are drained.
    send("jopen", {});
    drain();
    EXPECT_TRUE(console_has("bang")) << "the patcher's load bang printed";
    // Cancelled again, because only the starting folder of this third showing matters.
    s_open_answer = "";
    send("open", {});
    ASSERT_EQ(s_open_calls.size(), 3u);
    EXPECT_EQ(s_open_calls[2].start, folder) << "the next starts where the last ended";
    // The hook is taken out so that no later test answers a panel with this script.
    g_files_hooks.dialog_getfile = nullptr;
}

// No recent file is ever recorded here, so the recent lists open and send
// nothing, whatever they are asked.
TEST_F(Opening, TheEmptyRecentListsOpenAndSendNothing)
{
    struct Receiver {
        t_object ob;
    };
    static int received = 0;
    static t_class *c = [] {
        t_class *made = class_new("recentlistreceiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        // A method for "anything" catches whatever message might be sent, so a count of 0 really
        // means silence.
        class_addmethod(made, as_method(+[](Receiver *, t_symbol *, long, t_atom *) { ++received; }), "anything",
                        ATOMTYPE_GIMME, 0);
        return made;
    }();
    auto *receiver = static_cast<t_object *>(object_alloc(c));
    // Bound by hand, as a receiver is looked up by symbol. It is unbound before the object is
    // freed, so the symbol never points at freed memory.
    gensym("recentlistto")->s_thing = receiver;
    send("sendrecentlist", {S("recentlistto")});
    send("sendrecentprojectlist", {S("recentlistto")});
    send("sendrecentlist", {S("nobodyhere")});
    EXPECT_EQ(received, 0);
    gensym("recentlistto")->s_thing = nullptr;
    object_free(receiver);
    // An index beyond the end of an empty list must be passed over without a complaint.
    for (const char *message : {"openrecent", "openrecentproject"})
        send(message, {S("x"), L(3)});
    for (const char *message : {"recentbyname", "recentprojectbyname"})
        send(message, {S((home->path() + "/demo.vylpat").c_str())});
    // No arguments at all must be just as harmless.
    send("openrecent", {});
    drain();
    // Stricter than finding no patcher: not even an error may be printed.
    EXPECT_TRUE(console_texts().empty());
}

TEST_F(Opening, OpenfileBindsTheNameOnceAndClosefileFreesIt)
{
    // The first argument is the symbol to bind, then come the file and its folder. Opening is
    // deferred, so the symbol is looked at only after draining.
    send("openfile", {S("foo"), S("demo.vylpat"), L(folder)});
    drain();
    t_object *patcher = gensym("foo")->s_thing;
    ASSERT_NE(patcher, nullptr);
    EXPECT_EQ(object_classname(patcher), gensym("jpatcher"));

    // A symbol already in use is refused with a message, and the patcher bound first stays bound.
    send("openfile", {S("foo"), S("demo.vylpat"), L(folder)});
    drain();
    EXPECT_TRUE(console_has("openfile: foo: symbol in use"));
    EXPECT_EQ(gensym("foo")->s_thing, patcher);

    // Closing acts at once, so the symbol is empty without draining.
    send("closefile", {S("foo")});
    EXPECT_EQ(gensym("foo")->s_thing, nullptr);
    send("closefile", {S("bar")});
    EXPECT_TRUE(console_has("closefile: no patcher associated with bar"));
    // Here the folder is left out. The failed search is reported only once the deferred opening
    // runs.
    send("openfile", {S("missing"), S("nowhere.vylpat")});
    drain();
    EXPECT_TRUE(console_has("openfile: nowhere.vylpat: file not found"));
}

TEST_F(Opening, OpenfilefrontKeepsTheFirstUntilItIsFreed)
{
    // The name is a key in a table of kept patchers and isn't bound to the symbol. That is why a
    // second use of the same name is no conflict as it is for openfile.
    send("openfilefront", {S("front"), S("demo.vylpat"), L(folder)});
    EXPECT_EQ(gensym("front")->s_thing, nullptr) << "the table holds it, not the name";
    send("openfilefront", {S("front"), S("demo.vylpat"), L(folder)});
    // Counts complaints about a name in use, the message openfile gives for a second opening.
    long patchers = 0;
    for (const std::string &row : console_texts())
        patchers += row.find("symbol in use") != std::string::npos;
    EXPECT_EQ(patchers, 0) << "the second shows the first instead of opening";
}

TEST_F(Opening, ExportimageAndOpenprojecturlReportBadArguments)
{
    send("exportimage", {});
    EXPECT_TRUE(console_has("exportimage: missing arguments"));
    // A number has no symbol to name a patcher by, so the message shows "(null)".
    send("exportimage", {L(3)});
    EXPECT_TRUE(console_has("exportimage: no patcher associated with (null)"));
    // One address with the wrong scheme, one with none, one whose last part is "..", and one
    // without a file name. All must be refused before any download is tried.
    for (const char *address : {"ftp://x/y.vylzip", "x", "http://x/..", "http://x/"}) {
        SCOPED_TRACE(address);
        vyl::console::clear();
        send("openprojecturl", {S(address)});
        EXPECT_TRUE(console_has("openprojecturl: malformed URL"));
    }
    vyl::console::clear();
    // This address passes the check and so gets as far as the downloader. The test needs to run
    // before those that call url_downloader_init, as it does in the order of definition.
    send("openprojecturl", {S("https://example.org/p.vylzip")});
    EXPECT_TRUE(console_has("openprojecturl: not available yet"));
}

TEST_F(Opening, NewPatchersAreUnlockedAndUntitledInTurn)
{
    t_object *first = jpatcher_newdefault();
    t_object *second = jpatcher_newdefault();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Copied into strings, because both patchers are freed at the end.
    const std::string a = object_attr_getsym(first, gensym("name"))->s_name;
    const std::string b = object_attr_getsym(second, gensym("name"))->s_name;
    // Must hold before the next line, which skips the 8 letters of "Untitled" and reads the rest
    // as a number. The count itself isn't fixed, as earlier tests may have used some: after
    // "Untitled3" the next must be "Untitled4".
    ASSERT_EQ(a.rfind("Untitled", 0), 0u);
    EXPECT_EQ(b, "Untitled" + std::to_string(std::stol(a.substr(8)) + 1));
    EXPECT_EQ(object_attr_getlong(first, gensym("locked")), 0);
    object_free(first);
    object_free(second);
}

TEST_F(Opening, ServicesNotBuiltSaySo)
{
    // Each message must name itself in its answer, so the expected text is built from the message.
    for (const char *message : {"midisetup", "vylwindow", "preferences"}) {
        SCOPED_TRACE(message);
        vyl::console::clear();
        send(message, {});
        EXPECT_TRUE(console_has(std::string(message) + ": not available yet"));
    }
}

TEST_F(Opening, TheMagnifierWithoutADisplaySaysSo)
{
    vyl::console::clear();
    send("magnifier", {});
    EXPECT_TRUE(console_has("magnifier: no display"));
}

// The four bytes of a number, lowest first, as the device file stores its lengths: 1000 is 0x3E8
// and becomes E8 03 00 00.
std::string le32(uint32_t n)
{
    // The braces list four characters, so zero bytes are kept and don't end the string.
    return {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
}

TEST_F(Opening, MakeavydWrapsThePatcherWholeAndReplacesTheOldFile)
{
    const std::string source = k_patcher;
    // Longer than the new file will be, so bytes left over from it would show at the end.
    std::ofstream(home->path() + "/f.avyd", std::ios::binary) << std::string(1000, 'o'); // an older, longer one
    // The patcher doesn't exist yet, so this attempt has to fail, and it must do so before the old
    // device file is touched.
    send("makeavyd", {S("midi"), S("f.vylpat"), L(folder)});
    EXPECT_EQ(read("f.avyd"), std::string(1000, 'o')) << "a failed make keeps the old file";
    std::ofstream(home->path() + "/f.vylpat", std::ios::binary) << source;
    send("makeavyd", {S("midi"), S("f.vylpat"), L(folder)});
    // The device file takes its name from the patcher. It starts with a tag, a length of 4 and the
    // kind as four equal letters, "mmmm" for "midi", followed by "ptch", the patcher's length and
    // its unchanged bytes.
    EXPECT_EQ(read("f.avyd"), "ampf" + le32(4) + "mmmm" + "ptch" + le32(uint32_t(source.size())) + source);

    // The kind may also be given as its single letter. The fourth argument adds a chunk of text
    // before the patcher.
    send("makeavyd", {S("i"), S("f.vylpat"), L(folder), S("hello")});
    const std::string annotated = read("f.avyd");
    EXPECT_EQ(annotated.substr(8, 4), "iiii");
    EXPECT_EQ(annotated.substr(12, 4), "anno");
    // "hello" and its closing zero make 6 bytes. The chunk's tag starts at 12, its length at 16
    // and its text at 20, so "ptch" follows at 26, its length at 30 and the patcher at 34.
    EXPECT_EQ(annotated.substr(16, 4), le32(6));
    EXPECT_EQ(annotated.substr(20, 6), std::string("hello\0", 6));
    EXPECT_EQ(annotated.substr(26, 4), "ptch");
    EXPECT_EQ(annotated.substr(34), source);
}

// The boxes the window side was asked to highlight, and whether to show
// their window first.
struct ShowCall {
    std::vector<t_object *> boxes;
    long open;
};
std::vector<ShowCall> s_shown;

// The array belongs to the caller and is valid only during the call, so its pointers are copied.
void recording_show(long count, t_object **objects, long open)
{
    s_shown.push_back({std::vector<t_object *>(objects, objects + count), open});
}

TEST_F(Opening, TingeHighlightsNamedBoxesOfAKeptPatcher)
{
    // Two adjacent literals that the compiler joins into one document. The varnames p and q are
    // what the messages look boxes up by.
    std::ofstream(home->path() + "/named.vylpat", std::ios::binary)
        << R"({"patcher":{"boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"print","varname":"p"}},)"
           R"({"box":{"id":"obj-2","vylclass":"newobj","text":"print","varname":"q"}}]}})";
    g_kernel_hooks.object_show = recording_show;
    s_shown.clear();
    // Keeps the patcher in the table under "tinged", which is where the messages below look for
    // it.
    send("openfilefront", {S("tinged"), S("named.vylpat"), L(folder)});
    send("tinge", {S("tinged"), S("p"), S("nosuchbox"), S("q")});
    send("showtinge", {S("tinged"), S("q")});
    send("tinge", {S("tinged")});                // no box names: nothing
    send("tinge", {S("notkept"), S("p")});       // no kept patcher: nothing
    send("showtinge", {S("tinged"), S("none")}); // no box found: nothing
    // Taken out before the first ASSERT, which would leave the test early with the hook still in
    // place.
    g_kernel_hooks.object_show = nullptr;
    // Five messages were sent, but only the two that found boxes reach the hook.
    ASSERT_EQ(s_shown.size(), 2u);
    EXPECT_EQ(s_shown[0].boxes.size(), 2u) << "the unknown name is passed over";
    EXPECT_EQ(s_shown[0].open, 0) << "tinge opens no window";
    ASSERT_EQ(s_shown[1].boxes.size(), 1u);
    EXPECT_EQ(s_shown[1].open, 1) << "showtinge shows the window";
    // With p and q found in the order named, the second box of the first call is the same q as in
    // the showtinge call.
    EXPECT_NE(s_shown[0].boxes[0], s_shown[1].boxes[0]);
    EXPECT_EQ(s_shown[0].boxes[1], s_shown[1].boxes[0]);
}

TEST_F(Opening, TheScanStatusFollowsTheReportedProgress)
{
    t_object *app = gensym("vyl")->s_thing;
    struct Case {
        const char *message;
        bool dictionary;
        t_atom_long progress;
        const char *status;
    };
    // The status carries over from row to row, so the order matters: a progress of 0 or more sets
    // "inscan", a negative one clears it, and a scan report without a dictionary clears it again
    // after the 40. The last row then has to leave it empty.
    const Case cases[] = {
        {"scanstatus", true, 0, "inscan"}, {"scanstatus", true, -1, ""}, {"scanstatus_complete", true, 40, "inscan"},
        {"scanstatus", false, 0, ""},      {"other", true, 10, ""}, // not a scan report: kept as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        t_dictionary *report = dictionary_new();
        dictionary_appendlong(report, gensym("progress"), c.progress);
        // Sent as a notification would arrive, with a sender's name, the message, no sender object
        // and the report as data.
        object_method(app, gensym("notify"), gensym("scanner"), gensym(c.message), nullptr,
                      c.dictionary ? report : nullptr);
        EXPECT_STREQ(object_attr_getsym(app, gensym("vstscan"))->s_name, c.status);
        // The report stays the caller's, so it is freed here in every row, also where it wasn't
        // passed.
        object_free(report);
    }
}

TEST_F(Opening, OpenavydShowsTheDevicesPatcher)
{
    // Uses the printing patcher, so a bang in the console proves that the patcher inside the
    // device was loaded and not just that the file was found.
    std::ofstream(home->path() + "/device.vylpat", std::ios::binary) << k_printing_patcher;
    // Writes device.avyd next to the patcher, which the next message opens by its full path.
    send("makeavyd", {S("audio"), S("device.vylpat"), L(folder)});
    send("openavyd", {S((home->path() + "/device.avyd").c_str())});
    drain();
    EXPECT_TRUE(console_has("bang")) << console_joined();
    send("openavyd", {S("nowhere.avyd")});
    // A missing device is reported at once, without draining.
    EXPECT_TRUE(console_has("openavyd: nowhere.avyd: file not found"));
}

TEST_F(Opening, RevealWarnsWithoutAFileOrAFileBrowser)
{
    // The first file doesn't exist. The second does, but there is no file browser to show it in,
    // and both end in the same warning.
    for (const char *path : {"/no/such/file.vylpat", "demo.vylpat"}) {
        SCOPED_TRACE(path);
        vyl::console::clear();
        send("reveal", {S(path)});
        EXPECT_TRUE(console_has(std::string("Could not locate file at path ") + path));
    }
    vyl::console::clear();
    send("newtable", {});
    EXPECT_TRUE(console_has("vyl_newtable: no longer supported"));
}

TEST_F(Opening, ExternsListsTheClassesLoadedFromAFolderOrACollective)
{
    // The classes need no instances. What makes them count as external is the path set on them
    // after they are registered.
    t_class *from_folder = class_new("openingtest_fromfolder", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("box"), from_folder);
    class_setpath(from_folder, static_cast<short>(folder));
    t_class *from_collective = class_new("openingtest_fromcoll", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("box"), from_collective);
    // This path value makes the list say that the class came from a collective instead of giving a
    // folder.
    class_setpath(from_collective, 3);
    char full[MAX_PATH_CHARS] = "";
    // The expected row is a space, the folder's full path and the class name. The slash is added
    // only when the path doesn't already end in one.
    ASSERT_EQ(path_topathname(static_cast<short>(folder), "", full), 0);
    std::string expected = std::string(" ") + full;
    if (expected.back() != '/')
        expected += '/';
    expected += "openingtest_fromfolder";
    send("externs", {});
    EXPECT_TRUE(console_has("Installed external objects"));
    EXPECT_TRUE(console_has(expected)) << console_joined();
    EXPECT_TRUE(console_has(" openingtest_fromcoll (installed from a collective)"));
    EXPECT_FALSE(console_has("newobj")) << "the application's own classes are not external";
}

TEST_F(Opening, NonFactoryExternalsOfTheSupportFolderAreReported)
{
    namespace fs = std::filesystem;
    // Hides the fixture's path number of the same name. The bundles lie one level below the folder
    // that is passed on, so the walk has to enter subfolders.
    const fs::path folder = fs::path(home->path()) / "support" / "inner";
    // Writes a bundle whose Info.plist holds the given properties inside the WuzObjectProperties
    // dictionary.
    auto bundle = [&](const char *name, const char *properties) {
        fs::create_directories(folder / name / "Contents");
        std::ofstream(folder / name / "Contents" / "Info.plist")
            << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
            << R"(<key>WuzObjectProperties</key><dict>)" << properties << "</dict></dict></plist>\n";
    };
    // Without the key, and with any answer but "yes" tried here, a bundle counts as non-factory.
    // The three cover the key missing, "yes" and "no".
    bundle("mine.vyo", "");
    bundle("factory.vyo", "<key>wuzfactoryexternal</key><string>yes</string>");
    bundle("maybe.vyo", "<key>wuzfactoryexternal</key><string>no</string>");
    t_pathid support = 0;
    char rest[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_frompathname((home->path() + "/support/").c_str(), &support, rest), 0);
    externals_report_nonfactory(static_cast<short>(support)); // what "reportnonfactoryexternals" walks
    EXPECT_TRUE(console_has("mine.vyo: non-factory external")) << console_joined();
    EXPECT_TRUE(console_has("maybe.vyo: non-factory external"));
    EXPECT_FALSE(console_has("factory.vyo: non-factory external"));
}

// Zero makes the folder panel answer as cancelled.
t_pathid s_chosen_folder = 0;

long scripted_folder_panel(short *path, short)
{
    if (!s_chosen_folder)
        return 1;
    *path = static_cast<short>(s_chosen_folder);
    return 0;
}

TEST_F(Opening, PatchersOfAChosenFolderBecomeSnippetsInANewDesktopFolder)
{
    namespace fs = std::filesystem;
    const fs::path source = home->folder("tosnippets");
    // The subfolder and the text file show that the walk goes deeper and that other kinds of file
    // are left out.
    fs::create_directories(source / "sub");
    std::ofstream(source / "a.vylpat") << k_patcher;
    std::ofstream(source / "sub" / "b.vylpat") << k_patcher;
    std::ofstream(source / "notes.txt") << "x";
    const fs::path desktop = home->folder("Desktop");
    char rest[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_frompathname((source.string() + "/").c_str(), &s_chosen_folder, rest), 0);
    // The hook is saved and put back instead of being cleared, so a panel installed earlier is
    // kept.
    const auto saved = g_files_hooks.dialog_choosefolder;
    g_files_hooks.dialog_choosefolder = scripted_folder_panel;
    send("vylpat_to_vylsnip", {});
    // The folder name is taken by now, so a number is added instead of mixing the results:
    // "Converted Snippets 1".
    send("vylpat_to_vylsnip", {}); // the first folder is still there
    s_chosen_folder = 0;
    send("vylpat_to_vylsnip", {}); // cancelled: no third folder
    g_files_hooks.dialog_choosefolder = saved;
    for (const char *made : {"Converted Snippets", "Converted Snippets 1"}) {
        SCOPED_TRACE(made);
        EXPECT_TRUE(fs::is_regular_file(desktop / made / "a.vylsnip"));
        EXPECT_TRUE(fs::is_regular_file(desktop / made / "sub" / "b.vylsnip")) << "subfolders keep their shape";
        EXPECT_FALSE(fs::exists(desktop / made / "notes.vylsnip")) << "only patchers";
    }
    // The cancelled third run must not leave even an empty folder.
    EXPECT_FALSE(fs::exists(desktop / "Converted Snippets 2"));
    EXPECT_TRUE(fs::is_regular_file(source / "a.vylpat")) << "the chosen folder is left as it was";
    // Read back as text, because a file that merely exists could be empty.
    std::ifstream in(desktop / "Converted Snippets" / "a.vylsnip");
    const std::string saved_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved_text.find("\"patcher\""), std::string::npos) << "saved as a document again";
}

struct ExportCall {
    t_object *view;
    t_symbol *file;
    t_atom_long option;
    // Tells a missing rectangle from one of zeros, since rect is filled with zeros when the view
    // was handed none.
    bool framed;
    t_rect rect;
};
std::vector<ExportCall> s_exports;

TEST_F(Opening, ExportimageHandsTheFileOptionAndRectangleToTheView)
{
    send("openfile", {S("pic"), S("demo.vylpat"), L(folder)});
    drain();
    t_object *patcher = gensym("pic")->s_thing;
    ASSERT_NE(patcher, nullptr);
    t_object *view = reinterpret_cast<t_object *>(linklist_new()); // any object stands for the view here
    // An export goes to the view linked to the patcher, so one must be linked before the messages
    // are sent.
    jpatcher_linkview(patcher, view);
    // The rectangle is copied during the call, as it comes by pointer and may be null.
    g_appshell_hooks.export_image = [](t_object *v, t_symbol *file, t_atom_long option, t_rect *rect) {
        s_exports.push_back({v, file, option, rect != nullptr, rect ? *rect : t_rect{}});
    };
    s_exports.clear();
    // The arguments grow step by step: the patcher's name, then a file, then the option, then four
    // numbers for the rectangle. The last call shows that the file may be left out while the
    // option is kept.
    send("exportimage", {S("pic")});
    send("exportimage", {S("pic"), S("out.png")});
    send("exportimage", {S("pic"), S("out.png"), L(144)});
    send("exportimage", {S("pic"), S("out.png"), L(144), L(1), L(2), L(30), L(40)});
    send("exportimage", {S("pic"), L(72), L(1), L(2), L(30)}); // three numbers are no rectangle
    g_appshell_hooks.export_image = nullptr;
    // The view is unlinked before it is freed, so the patcher never holds a dead view, and only
    // then is the patcher closed.
    jpatcher_unlinkview(patcher, view);
    object_free(view);
    send("closefile", {S("pic")});
    ASSERT_EQ(s_exports.size(), 5u);
    EXPECT_EQ(s_exports[0].view, view);
    EXPECT_EQ(s_exports[0].file, nullptr) << "only a name: the view chooses the file";
    EXPECT_FALSE(s_exports[0].framed);
    EXPECT_EQ(s_exports[1].file, gensym("out.png"));
    EXPECT_EQ(s_exports[2].option, 144);
    EXPECT_TRUE(s_exports[3].framed);
    // The four numbers are x, y, width and height in that order, so 1, 2, 30 and 40 give a height
    // of 40.
    EXPECT_EQ(s_exports[3].rect.x, 1);
    EXPECT_EQ(s_exports[3].rect.height, 40);
    EXPECT_EQ(s_exports[4].file, nullptr);
    EXPECT_EQ(s_exports[4].option, 72);
    EXPECT_FALSE(s_exports[4].framed);
}

std::vector<std::string> s_unpacked;

TEST_F(Opening, OpenprojecturlAsksTheDownloaderAndUnpacksWhatArrived)
{
    editorsupport::url_downloader_init();
    // A reference to the record of the latest request, so it shows the new values after each
    // message. The count goes from 1 to 2 over this test.
    editorsupport::UrlRequest &request = editorsupport::url_downloader_last();
    send("openprojecturl", {S("https://example.org/p.vylzip")});
    ASSERT_EQ(request.count, 1) << console_joined();
    EXPECT_EQ(request.url, "https://example.org/p.vylzip");
    EXPECT_EQ(request.name, gensym("p.vylzip"));
    EXPECT_EQ(request.overwrite, 1);
    const std::string suffix = "/p.vylzip";
    // The subtraction below works on unsigned sizes and would wrap around for a shorter name.
    ASSERT_GE(request.filename_out.size(), suffix.size());
    EXPECT_EQ(request.filename_out.substr(request.filename_out.size() - suffix.size()), suffix)
        << "downloaded into the temporary folder";

    // A quote in the address stays part of the address.
    send("openprojecturl", {S(R"(https://x/y", "filename_out": "evil.vylzip)")});
    ASSERT_EQ(request.count, 2);
    EXPECT_EQ(request.url, R"(https://x/y", "filename_out": "evil.vylzip)");
    // The part of the address after its last slash, quotes and all. It must arrive whole as one
    // file name and not as a setting of its own.
    const std::string archive = R"(y", "filename_out": "evil.vylzip)";
    // The last slash has to sit directly before the archive's name, so nothing in the name starts
    // another folder.
    EXPECT_EQ(request.filename_out.rfind('/'), request.filename_out.size() - archive.size() - 1)
        << "still one file inside the temporary folder";

    const auto saved = g_files_hooks.project_unpack;
    // Only records the name, so the rows below can claim success without an archive on disk.
    g_files_hooks.project_unpack = [](const char *name, short) { s_unpacked.push_back(name); };
    struct Case {
        t_atom_long status;
        const char *body;   // null: no body
        t_atom_long length; // -1: not given
        bool unpacked;
        bool reported;
    };
    // Unpacking takes a status of 200 or 304, a body that isn't empty and a length above 0. A
    // status of 404 or an empty body is reported, while a missing body or a length of 0 or none
    // passes without a word.
    const Case cases[] = {
        {200, "zip", 5, true, false},    {304, "zip", 5, true, false}, {200, "zip", 0, false, false},
        {200, "zip", -1, false, false},  {404, "zip", 5, false, true}, {200, "", 5, false, true},
        {200, nullptr, 5, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + (c.body ? c.body : "(none)") + " " + std::to_string(c.length));
        s_unpacked.clear();
        vyl::console::clear();
        t_dictionary *result = dictionary_new();
        dictionary_appendlong(result, gensym("status"), c.status);
        if (c.body)
            dictionary_appendsym(result, gensym("body"), gensym(c.body));
        if (c.length >= 0)
            dictionary_appendlong(result, gensym("content_length_download"), c.length);
        // Plays the downloader's part by calling the completion function it was given. The result
        // dictionary remains the test's to free.
        request.done(gensym("p.vylzip"), result);
        object_free(result);
        EXPECT_EQ(s_unpacked, c.unpacked ? std::vector<std::string>{"p.vylzip"} : std::vector<std::string>{});
        EXPECT_EQ(console_has("url: status reponse"), c.reported);
    }
    g_files_hooks.project_unpack = saved;
}

} // namespace

namespace {

// A completed download of a project archive lands in the temporary folder;
// the application unpacks it into the projects folder and opens it, so its
// top-level patcher prints.
TEST_F(Opening, ACompletedProjectDownloadOpensItsProject)
{
    // The project is built in a folder of its own, packed, and then deleted, so whatever opens
    // later can only come from the archive.
    const std::string song = home->path() + "/Made/Dl";
    std::filesystem::create_directories(song + "/patchers");
    std::ofstream(song + "/patchers/main.vylpat", std::ios::binary) << R"({"patcher":{"boxes":[
        {"box":{"id":"obj-1","vylclass":"newobj","text":"loadbang"}},
        {"box":{"id":"obj-2","vylclass":"newobj","text":"print dl"}}],
        "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}}]}})";
    // The patcher is marked as top level, which is what makes it open together with the project.
    std::ofstream(song + "/Dl.vylproj", std::ios::binary)
        << R"({"name":"Dl","contents":{"patchers":{"main.vylpat":{"kind":"patcher","local":1,"toplevel":1}}}})";
    char temp[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_toabsolutesystempath(static_cast<short>(path_tempfolder()), "", temp), 0);
    std::string archive = temp;
    if (archive.back() != '/')
        archive += '/';
    // The fake downloader doesn't fetch anything, so the archive is placed beforehand where the
    // request will expect it: in the temporary folder, under the last part of the address.
    archive += "dl.vylzip";
    t_object *zip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(zip, gensym("vylzip"), song.c_str(), archive.c_str())), 0);
    object_free(zip);
    std::filesystem::remove_all(home->path() + "/Made");

    editorsupport::url_downloader_init();
    editorsupport::UrlRequest &request = editorsupport::url_downloader_last();
    send("openprojecturl", {S("https://example.org/dl.vylzip")});
    // Must be an ASSERT, because the function is called a few lines below.
    ASSERT_NE(request.done, nullptr) << console_joined();
    t_dictionary *result = dictionary_new();
    // Status, body and length are chosen to pass the checks on a finished download, and the length
    // is the archive's real size.
    dictionary_appendlong(result, gensym("status"), 200);
    dictionary_appendsym(result, gensym("body"), gensym("zip"));
    dictionary_appendlong(result, gensym("content_length_download"),
                          static_cast<t_atom_long>(std::filesystem::file_size(archive)));
    request.done(gensym("dl.vylzip"), result);
    object_free(result);
    drain();
    const auto &rows = vyl::console::rows();
    // Exactly one bang, so the project mustn't open twice. The row is told apart by "dl", the
    // argument of its print box.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const auto &row) { return row.refname == gensym("dl") && row.text == "bang"; }),
              1)
        << "the project's top-level patcher printed: " << console_joined();
    const std::string projects =
        home->path() + "/Documents/" + path_uservylfoldername() + "/Projects/Dl/patchers/main.vylpat";
    EXPECT_TRUE(std::filesystem::exists(projects)) << "unpacked into the projects folder";
}

} // namespace
