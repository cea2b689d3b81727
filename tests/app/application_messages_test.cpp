// The application object's messages for developers, support and the
// documentation: what each posts, forwarding to named objects (and to
// things that are no objects), the jargon in the Clue window, documents
// opened in a stand-in browser and addresses handed to the desktop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console_rows.h"
#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/vyl.h"

namespace {

/* Records the last message it got, for the forwarding tests. */
struct MessageRecorder {
    // The header comes first, so a pointer to the recorder and a pointer to its t_object are the
    // same address, which the casts from object_alloc rely on.
    t_object ob;
    t_symbol *selector;
    // Points at a vector the test owns, because object_alloc hands out memory without running C++
    // constructors. It has to be set before the first message arrives, and the vector must outlive
    // the binding.
    std::vector<t_atom> *atoms;
};

// Catches selectors that have no method of their own. The atoms are copied and replace those of
// the message before, so a message without arguments leaves the vector empty.
void message_recorder_anything(MessageRecorder *x, t_symbol *s, long argc, t_atom *argv)
{
    x->selector = s;
    x->atoms->assign(argv, argv + argc);
}

t_class *message_recorder_class()
{
    // A function-local static runs its initialiser once, so the class is made on the first call
    // and shared by later ones.
    static t_class *c = [] {
        t_class *made = class_new("vylapptestrecorder", nullptr, nullptr, sizeof(MessageRecorder), nullptr, 0);
        class_addmethod(made, as_method(message_recorder_anything), "anything", ATOMTYPE_GIMME, 0);
        // An int message delivers a bare number instead of an atom list. Packing it into one atom
        // sends it down the same path as other messages: "int 7" ends as selector int and one atom
        // holding 7. The plus sign turns the lambda into a plain function pointer.
        class_addmethod(made, as_method(+[](MessageRecorder *x, t_atom_long v) {
                            t_atom a;
                            atom_setlong(&a, v);
                            message_recorder_anything(x, gensym("int"), 1, &a);
                        }),
                        "int", ATOMTYPE_LONG, 0);
        return made;
    }();
    return c;
}

/* The documentation page's receiver: it keeps the pages it is sent once a
   documentation window shows its page. */
std::vector<std::string> s_browser_pages;

// Has no state of its own: pages go to the file-wide list, which the test clears before use.
struct PageReceiver {
    t_object ob;
};

t_object *page_receiver()
{
    static t_class *c = [] {
        t_class *made = class_new("vylapptestpages", nullptr, nullptr, sizeof(PageReceiver), nullptr, 0);
        // The first argument carries a dictionary whose "url" entry is the address. If no address
        // is found, "?" is recorded, so the list still grows by one for each message and its size
        // can be checked.
        class_addmethod(made, as_method(+[](PageReceiver *, t_symbol *, long argc, t_atom *argv) {
                            t_symbol *url = nullptr;
                            if (argc > 0)
                                dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(argv)), gensym("url"), &url);
                            s_browser_pages.push_back(url ? url->s_name : "?");
                        }),
                        "goto_url", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    // One receiver serves the whole program. It gets pages only while the test has it bound to the
    // documentation symbol.
    static t_object *receiver = static_cast<t_object *>(object_alloc(c));
    return receiver;
}

// Fixture for tests that talk to the application object by message text. Symbol bindings, the
// console, hooks and the environment belong to the process, not to the fixture, so they outlast a
// single test.
class ApplicationMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        // The object is found through its symbol's binding. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so send never runs with a null receiver.
        vyl = gensym("vyl")->s_thing;
        ASSERT_NE(vyl, nullptr);
        // Rows left by start-up or by an earlier test would upset the checks that count rows or
        // expect none.
        vyl::console::clear();
    }

    /* Sends the message text ("selector arguments...") to the application
       object and answers what the method answered. */
    void *send(const std::string &text)
    {
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, text.c_str());
        void *result = nullptr;
        // The first atom is the selector and the rest are its arguments: "goto 1 1 2000" parses to
        // four atoms, of which three are passed on. Text that parses to nothing sends nothing and
        // answers null.
        if (argc > 0)
            result = typedmess(vyl, atom_getsym(argv), static_cast<short>(argc - 1), argv + 1);
        // The parser allocated the atoms, so they are released here, after the method has
        // returned. A receiver that wants to keep them has to copy them, as the recorder does.
        sysmem_freeptr(argv);
        return result;
    }

    t_object *vyl = nullptr;
};

TEST_F(ApplicationMessages, DeveloperMessagesPostTheirTexts)
{
    // Fixes the time zone so that a value worked out from a date, as in the goto case, is the same
    // on each machine. The C library picks up the changed variable through tzset.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        const char *message;
        // Fragments, each looked up separately in the console, so extra rows or extra words in a
        // row do not fail a case.
        std::vector<const char *> posted;
    };
    // The order matters: "debug 1" and then "debug 0" leave debugging off, and the crash case
    // further down expects the refusal it posts in that state.
    const Case cases[] = {
        {"test2floats 1.5 2.5", {"f1=1.500000, f2=2.500000"}},
        {"test3floats 1 2 3", {"f1=1.000000, f2=2.000000, f3=3.000000"}},
        {"test5floats 1 2 3 4 5.5", {"f1=1.000000, f2=2.000000, f3=3.000000, f4=4.000000, f5=5.500000"}},
        {"goto 1 1 2000", {"b492f400"}},
        {"printsymvalue vylapptest_unbound", {"vylapptest_unbound value 0 (0)"}},
        {"debug 1", {"turning on debugging"}},
        {"debug 0", {"turning off debugging"}},
        {"showdoc", {"vyl showdoc needs URL/filename and optional style arg"}},
        {"openweb", {"vyl showweb needs URL/filename"}},
        {"mempagetest", {"mempagetest: guarded page holds"}},
        {"takedump", {"clocks pending"}},
        {"printqueue", {"elements queued"}},
        {"crash", {"crash: turn debugging on first"}},
        {"vylapptest_nosuchmessage", {"doesn't understand"}},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a text posted by one message cannot satisfy the check of
        // the next.
        vyl::console::clear();
        send(c.message);
        for (const char *text : c.posted)
            EXPECT_TRUE(console_has(text)) << c.message << " should post " << text << "\n" << console_joined();
    }
}

TEST_F(ApplicationMessages, SizeCountsTheStaticSymbolsFirst)
{
    send("size");
    const std::vector<std::string> rows = console_texts();
    // Fatal, because the rows are indexed right after it.
    ASSERT_EQ(rows.size(), 2u) << console_joined();
    EXPECT_NE(rows[0].find(" static symbols"), std::string::npos);
    EXPECT_NE(rows[1].find(" symbols in memory"), std::string::npos);
    // Each row begins with its count, and atoll stops at the first character that is no digit.
    // Static symbols are part of all symbols, so the second number has to be the larger.
    EXPECT_GT(std::atoll(rows[1].c_str()), std::atoll(rows[0].c_str()));
}

// Wrong arguments get the kernel's or the message's own error, never a
// crash, and the message that was left harmless stays silent.
TEST_F(ApplicationMessages, BadArgumentsAreReportedOrIgnored)
{
    for (const char *message : {"goto 13 0 2000", "test5floats a b", "definejargon fm", "showdoc", "sendtonamed",
                                "sendtonamed ans", "midi 3", "handleremotesend nobody bang", "refgen 1 2",
                                "traceenable", "printthreads", "printproperty nosuchclass nosuchproperty"})
        send(message);
    // The check is that control gets this far. The rows posted are not looked at.
    SUCCEED();
}

TEST_F(ApplicationMessages, ForwardingReachesOnlyLiveObjects)
{
    std::vector<t_atom> got;
    auto *ans = static_cast<MessageRecorder *>(object_alloc(message_recorder_class()));
    // Set before the symbol is bound, since from then on a message can arrive and write through
    // this pointer.
    ans->atoms = &got;
    gensym("ans")->s_thing = &ans->ob;

    // The word after the receiver's name is the selector and the rest its arguments. Symbols are
    // unique, so comparing the pointers compares the names.
    send("sendtonamed ans int 7");
    EXPECT_EQ(ans->selector, gensym("int"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(atom_getlong(&got[0]), 7);

    // Here the attribute comes first and the receiver second. The receiver gets the attribute's
    // name as selector and its value as the argument, 2 being the initial event interval.
    send("sendattr eventinterval ans");
    EXPECT_EQ(ans->selector, gensym("eventinterval"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(atom_getlong(&got[0]), 2);

    // A symbol whose thing is a cell, as "g_vyl_newest" holds: nothing is
    // sent, nothing posted.
    long cell[8] = {};
    gensym("vylapptest_cell")->s_thing = reinterpret_cast<t_object *>(cell);
    vyl::console::clear();
    for (const char *message : {"sendtonamed vylapptest_cell bang", "sendattr eventinterval vylapptest_cell",
                                "geteventinterval vylapptest_cell", "sendtonamed g_vyl_newest bang"})
        send(message);
    EXPECT_TRUE(console_texts().empty()) << console_joined();
    // Words that are still zero show that nothing was written into the cell as if it were an
    // object.
    for (long word : cell)
        EXPECT_EQ(word, 0);

    // Symbols outlive the test, while the cell is on the stack and the recorder is about to be
    // freed. Unbinding first keeps later lookups from finding dangling pointers.
    gensym("vylapptest_cell")->s_thing = nullptr;
    gensym("ans")->s_thing = nullptr;
    object_free(ans);
}

TEST_F(ApplicationMessages, JargonGoesToTheClueWindow)
{
    // Joins headline and text with a bar and reads null as empty, so "|" alone means that the
    // window shows nothing.
    auto shown = [] {
        long user = 0;
        const char *headline = nullptr;
        const char *text = nullptr;
        jclue_getshown(&user, &headline, &text);
        return std::string(headline ? headline : "") + "|" + (text ? text : "");
    };
    send("definejargon fm frequency modulation");
    send("jargon fm");
    EXPECT_EQ(shown(), "fm|frequency modulation");
    // An unknown word leaves the former entry standing; only "clear" empties the window.
    send("jargon nosuchword");
    EXPECT_EQ(shown(), "fm|frequency modulation");
    send("jargon clear");
    EXPECT_EQ(shown(), "|");
    // A word defined without an explanation shows nothing, so the window stays as "clear" left it.
    send("definejargon am");
    send("jargon am");
    EXPECT_EQ(shown(), "|");
    // The window is already empty here, so an entry that survived would show up as "fm|frequency
    // modulation".
    send("killjargon");
    send("jargon fm");
    EXPECT_EQ(shown(), "|");
}

TEST_F(ApplicationMessages, DocumentsOpenInTheBrowserByPage)
{
    TempHome home;
    const std::string folder = home.path() + "/docs";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/print.vylref.xml") << "<c74object name=\"print\"/>\n";
    std::ofstream(folder + "/intro.vylvig.xml") << "<vignette/>\n";
    path_addnamed(PATHLIST_SEARCH, (folder + "/").c_str(), 0, 0);
    // The search path's index learns of new folders in the background: the
    // lookups here walk the folders themselves.
    locatefile_setcompletesearching(1);
    // Both classes have to exist before the first page is shown, because showing it creates a
    // window with a web box.
    cweb_initclass();
    unibrowser_initclass();
    gensym("##tessaline_docs##")->s_thing = page_receiver();
    s_browser_pages.clear();

    // A file that is not found answers -1, one that is found answers null. A reference page drops
    // its suffix and takes the last argument as anchor, giving "#vylobject/print#in1"; a vignette
    // keeps its whole file name under "#documentation/".
    EXPECT_EQ(send("showdoc vylapptest_nosuch.vylref.xml"), reinterpret_cast<void *>(-1));
    EXPECT_EQ(send("showdoc print.vylref.xml x in1"), nullptr);
    EXPECT_EQ(send("showdoc intro.vylvig.xml"), nullptr);
    send("htmlref print");
    send("vylindex");
    // The first page opens the documentation window; the others go to the
    // page it shows.
    t_object *docs = unibrowser_find(gensym("docs"));
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(unibrowser_count(gensym("docs")), 1);
    // Still the first page's address: the later ones were sent to the receiver, which records them
    // and leaves the web box alone.
    EXPECT_STREQ(jweb_address(unibrowser_webbox(docs)), "#vylobject/print#in1");
    ASSERT_EQ(s_browser_pages.size(), 3u);
    EXPECT_EQ(s_browser_pages[0], "#documentation/intro.vylvig.xml");
    EXPECT_EQ(s_browser_pages[1], "#vylobject/print");
    EXPECT_EQ(s_browser_pages[2], "#documentation/vylindex.vyltut.xml");

    vyl::console::clear();
    send("htmlref vylapptest_noclass");
    EXPECT_TRUE(console_has("Vyl could not locate vylapptest_noclass.vylref.xml")) << console_joined();

    // Without the documentation service a found page opens nothing.
    gensym("##tessaline_docs##")->s_thing = nullptr;
    send("showdoc print.vylref.xml");
    EXPECT_EQ(s_browser_pages.size(), 3u);
    EXPECT_STREQ(jweb_address(unibrowser_webbox(docs)), "#vylobject/print#in1");
    object_free(docs);
    locatefile_setcompletesearching(0);
}

// The desktop's opener is a script on the PATH that notes its arguments.
TEST_F(ApplicationMessages, OnlyWebAddressesReachTheDesktop)
{
    TempHome home;
    const std::string bin = home.path() + "/bin";
    const std::string record = home.path() + "/opened";
    std::filesystem::create_directories(bin);
    // Writes one line per argument and appends, since each launch runs the script anew. Two
    // accepted addresses therefore make two lines.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record << "'\n";
    chmod((bin + "/xdg-open").c_str(), 0755);
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // getenv returned.
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder goes in front, so its script is found before an installed xdg-open.
    setenv("PATH", (bin + ":" + saved).c_str(), 1);

    vyl::console::clear();
    // An option, a file path and a script address: each is turned down with one row, which makes
    // three.
    for (const char *refused : {"launchbrowser -rf", "launchbrowser /bin/sh", "launchbrowser javascript:alert(1)"})
        send(refused);
    EXPECT_EQ(console_texts().size(), 3u) << console_joined();
    EXPECT_TRUE(console_has("Vyl could not launch URL. err = -1"));
    send("launchbrowser https://x.org/a");
    send("supportpage");

    std::string opened;
    // The opener runs as a process of its own, so the record is polled, at most 200 times 20 ms or
    // about four seconds. If the lines do not come, the checks below fail and print what did.
    for (int k = 0; k < 200; ++k) {
        std::ifstream in(record);
        opened.assign(std::istreambuf_iterator<char>(in), {});
        if (std::count(opened.begin(), opened.end(), '\n') >= 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    setenv("PATH", saved.c_str(), 1);
    EXPECT_NE(opened.find("https://x.org/a\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("/support\n"), std::string::npos) << opened;
    // Exactly two lines also shows that none of the refused addresses reached the script.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 2) << opened;
}

std::string s_clipboard_text;

TEST_F(ApplicationMessages, SupportInformationGoesToTheClipboardAsJson)
{
    t_systemclip_hooks hooks = {};
    // The hook's lambda captures nothing, so it writes to a file-scope string. It takes the length
    // as given and does not look for a terminating zero.
    hooks.put_text = [](const char *text, long length) { s_clipboard_text.assign(text, size_t(length)); };
    systemclip_sethooks(&hooks);
    send("copysupportinfotoclipboard");
    // The hooks struct is a local, so it is taken out again before the test returns.
    systemclip_sethooks(nullptr);
    const std::string json = s_clipboard_text;
    for (const char *part : {"\"version\"", "\"platform\" : \"linux\"", "\"eventinterval\" : 2",
                             "\"overdrive\" : \"off\"", "\"packages\""})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
}

TEST_F(ApplicationMessages, MembenchLogsFourPasses)
{
    LogCapture log;
    send("membench");
    EXPECT_TRUE(log.holds("membench: overdrive is off"));
    int passes = 0;
    for (const std::string &line : log.lines())
        passes += line.find("getbytes iteration in main thread") != std::string::npos;
    // Each matching line added one, as a true comparison counts as 1.
    EXPECT_EQ(passes, 4);
}

} // namespace

// The old calls without a display: keys up, the cursor shapes that are
// gone reported, the pointer moved to the packed point, handles that grow.
TEST_F(ApplicationMessages, LegacyCallsWithoutADisplay)
{
    EXPECT_EQ(IsKeyDown('a'), 0);
    EXPECT_EQ(CmdPeriodDown(), 0);
    EXPECT_EQ(AnyKeyDown(), 0);
    EXPECT_EQ(IsLeftMouseButtonDown(), 0);

    for (short shape : {0, 11, -1})
        wind_setcursor(shape);
    EXPECT_TRUE(console_texts().empty()) << console_joined();
    wind_setcursor(3);
    wind_setcursor(10);
    drawstr("x");
    EXPECT_TRUE(console_has("editcursor: not supported"));
    EXPECT_TRUE(console_has("diaggrowcursor: not supported"));
    EXPECT_TRUE(console_has("drawstr: no longer supported"));

    // Static, so that a lambda without captures can reach it.
    static std::vector<std::pair<int, int>> moved;
    g_appshell_hooks.move_pointer = [](int x, int y) { moved.emplace_back(x, y); };
    // The packed point holds x in the upper 16 bits and y in the lower, both signed: 0x0010 is 16
    // and 0xFFFF is -1. The message form takes the two numbers separately.
    movecursor(0x0010FFFF);
    send("movecursor 300 40");
    g_appshell_hooks.move_pointer = nullptr;
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0], std::make_pair(16, -1));
    EXPECT_EQ(moved[1], std::make_pair(300, 40));

    t_handle h = newhandle(4);
    ASSERT_NE(h, nullptr);
    // Growing from 4 bytes to 1048576 may move the block, but the handle stays the same, so h is
    // still the one to dispose of.
    EXPECT_EQ(growhandle(h, 1 << 20), 0);
    disposhandle(h);
    EXPECT_EQ(vylupdatechecker_new(), nullptr);

    t_object *one = static_cast<t_object *>(onecopy_new());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(object_classname(one), gensym("onecopy"));
    object_free(one);
}
