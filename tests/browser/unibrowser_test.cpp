// The browser windows without a display: where the pages are found (the
// application's own and the updates', by version), how addresses are
// completed and handed to the page or its receiver, the six preferences,
// the window commands, the application's requests, and the search server
// with a stand-in for the outside scripting object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "path_internal.h"
#include "patcher_fixtures.h"
#include "watch_fixtures.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/web_box.h"
#include "vyl/outlet.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path prefs_folder()
{
    // The folder comes back as a short path id, and the empty file name below makes the full path
    // name the folder itself.
    short path = 0;
    preferences_path(nullptr, 1, &path);
    char name[MAX_PATH_CHARS] = "";
    path_toabsolutesystempath(path, "", name);
    return name;
}

/* The application's folder, where its "docs" are. */
fs::path application_folder()
{
    // HOME has to be set, because a path cannot be built from the null getenv gives for a missing
    // variable.
    return fs::path(std::getenv("HOME")) / "w135app";
}


void write(const fs::path &file, const std::string &text)
{
    // An ofstream creates a file but not its folders, so they are made first.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

/* A page folder of a kind: its start page and, unless empty, its version. */
fs::path page_folder(const fs::path &root, const char *folder, const std::string &info)
{
    const fs::path f = root / "unibrowser" / folder;
    write(f / "index.html", "<html></html>");
    // Without info.json the folder still has pages but states no version, which the last update
    // case needs.
    if (!info.empty())
        write(f / "info.json", info);
    return f;
}

std::string version(const char *v)
{
    return std::string("{\"version\": \"") + v + "\"}";
}

std::string base_of(const fs::path &folder)
{
    std::string encoded;
    for (char c : (folder / "index.html").string())
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    return "file://" + encoded;
}

/* A receiver bound by name that keeps the "url" of each "goto_url". */
struct Receiver {
    // It has to stay the first member, so that the address of the object is also the address of
    // the Receiver.
    t_object ob;
    // A pointer, since object_alloc runs no C++ constructor that could set up a vector; the test
    // owns the vector and must keep it alive as long as the receiver.
    std::vector<std::string> *urls;
};

t_class *receiver_class()
{
    // The class is registered once and shared by later calls.
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("w135receiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(
            c, as_method(+[](Receiver *x, t_symbol *, long argc, t_atom *argv) {
                // It stays null when the message has no arguments, and is then recorded as
                // "(none)" rather than read through.
                t_symbol *url = nullptr;
                if (argc > 0)
                    dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(argv)), gensym("url"), &url);
                x->urls->push_back(url ? url->s_name : "(none)");
            }),
            "goto_url", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
    }
    return c;
}

class Unibrowser : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        // This runs before the fixture's own suite setup and before the two browser classes are
        // made.
        startup_application(); // the preferences are the application's
        PatcherTest::SetUpTestSuite();
        cweb_initclass();
        unibrowser_initclass();
    }

    void SetUp() override
    {
        PatcherTest::SetUp();
        fs::create_directories(application_folder());
        vyl::files::set_application_file((application_folder() / "vyl").string());
        // Updates left by an earlier run could win over the pages a test writes, so both places
        // start out empty.
        fs::remove_all(prefs_folder() / "Updates");
        docs = application_folder() / "docs";
        fs::remove_all(docs);
    }

    void TearDown() override
    {
        // One window is found at a time, so each kind is asked for until none is left; the loop
        // ends because a freed window is no longer found.
        for (const char *kind : {"docs", "file", "pman"})
            while (t_object *b = unibrowser_find(gensym(kind)))
                object_free(b);
        // A symbol outlives the test, so a receiver left bound here would be sent the next test's
        // addresses.
        gensym("##tessaline_file##")->s_thing = nullptr;
        fs::remove_all(docs);
        fs::remove_all(prefs_folder() / "Updates");
        vyl::files::set_application_file("");
        // The folders and the application file are gone by now; looking again keeps their versions
        // and bases from reaching the next test.
        unibrowser_forgetversions();
        unibrowser_findbases();
        PatcherTest::TearDown();
    }

    // To be called after a test has written its folders. The versions are dropped first because
    // the choice of a base depends on them.
    void find_pages()
    {
        unibrowser_forgetversions();
        unibrowser_findbases();
    }

    t_object *open(const char *kind, const char *address = nullptr)
    {
        // No address is passed as a null symbol, not as an empty one; the window then shows its
        // start page.
        t_object *b = unibrowser_open(address ? gensym(address) : nullptr, gensym(kind), 1);
        return b;
    }

    static std::string shown(t_object *browser)
    {
        return jweb_address(unibrowser_webbox(browser));
    }

    fs::path docs;
};

TEST_F(Unibrowser, ShortAddressesGoBelowTheBaseAndThePageShowingTakesTheRestInPage)
{
    const std::string base = base_of(page_folder(docs, "file", version("2.0")));
    find_pages();
    ASSERT_EQ(unibrowser_base(gensym("file")), base);
    t_object *b = open("file");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(shown(b), base) << "no address: the start page";
    unibrowser_goto_url(b, "#search/abc");
    EXPECT_EQ(shown(b), base + "#search/abc");
    unibrowser_goto_url(b, (base + "#browse/x").c_str());
    EXPECT_EQ(shown(b), base + "#browse/x") << "an address below the base stays as it is";

    std::vector<std::string> urls;
    auto *receiver = static_cast<Receiver *>(object_alloc(receiver_class()));
    receiver->urls = &urls;
    // From here on an address goes to the object bound to this symbol, as a "goto_url" message,
    // and the web box keeps the page it has.
    gensym("##tessaline_file##")->s_thing = &receiver->ob;
    unibrowser_goto_url(b, "#search/next");
    // The receiver gets only what follows the base, so the full address arrives as "#browse/y", in
    // the same form as a short one.
    unibrowser_goto_url(b, (base + "#browse/y").c_str());
    EXPECT_EQ(urls, (std::vector<std::string>{"#search/next", "#browse/y"}));
    EXPECT_EQ(shown(b), base + "#browse/x") << "the page showing is not read again";

    LogCapture log;
    unibrowser_goto_url(b, std::string(2100, 'a').c_str());
    EXPECT_TRUE(log.holds("unibrowser: address too long"));
    EXPECT_EQ(urls.size(), 2u) << "a refused address goes nowhere";
    // Unbound before it is freed, or the symbol would point at a dead object.
    gensym("##tessaline_file##")->s_thing = nullptr;
    object_free(&receiver->ob);
}

TEST_F(Unibrowser, UpdatesWinOnlyWhenAtLeastAsNewAsTheApplicationsPages)
{
    const std::string own = base_of(page_folder(docs, "docs", version("2.0")));
    // Version 2.0 against the application's 2.0 wins, so a tie goes to the update. Cut-off JSON,
    // text that is no JSON and a missing info.json all lose, even though the first of them begins
    // with a 3.
    const struct {
        std::string info;
        bool wins;
    } cases[] = {
        {version("1.0"), false}, {version("2.0"), true}, {version("3.0"), true}, {"{\"version\": 3", false},
        {"not json", false},     {"", false},
    };
    for (const auto &c : cases) {
        // The last case writes no info.json, so without this the file of the case before it would
        // still be there.
        fs::remove_all(prefs_folder() / "Updates");
        const std::string update = base_of(page_folder(prefs_folder() / "Updates", "docs", c.info));
        find_pages();
        // The version reported is that of the application's own pages, also in the cases where the
        // update gives the base.
        EXPECT_EQ(unibrowser_version(gensym("docs")), std::string("2.0"));
        EXPECT_EQ(unibrowser_base(gensym("docs")), c.wins ? update : own) << c.info;
    }
    EXPECT_EQ(unibrowser_base(gensym("pman")), std::string()) << "no page folder: no base";
}

TEST_F(Unibrowser, ABaseTooLongForAnAddressStaysEmptyWithALogLine)
{
    fs::path deep = application_folder();
    // Four names of 200 characters each stay within the usual limit of 255 for one name, while the
    // whole path grows too long once each blank becomes "%20".
    for (int i = 0; i < 4; ++i)
        deep /= std::string(200, ' '); // 800 blanks, 2,400 bytes encoded
    vyl::files::set_application_file((deep / "vyl").string());
    // The pages of the kind "pman" are in a folder named "package".
    page_folder(deep / "docs", "package", version("2.0"));
    page_folder(prefs_folder() / "Updates", "file", version("9"));
    LogCapture log;
    find_pages();
    // The version is read although the base is refused, so an empty base does not mean that no
    // pages were found.
    EXPECT_EQ(unibrowser_version(gensym("pman")), std::string("2.0"));
    EXPECT_EQ(unibrowser_base(gensym("pman")), std::string());
    EXPECT_TRUE(log.holds("unibrowser: the pages' path is too long for an address"));
    EXPECT_EQ(unibrowser_base(gensym("file")), base_of(prefs_folder() / "Updates" / "unibrowser" / "file"))
        << "the other kinds are found all the same";
}

TEST_F(Unibrowser, PreferencesGiveTheRectanglesAndOpenAWindowOfTheirKind)
{
    // Zero and null ask the call for an array of its own, which the caller frees with
    // sysmem_freeptr.
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(preferences_getatoms("unibrowser_docsrect", &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<double>({atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2),
                                   atom_getfloat(atoms + 3)}),
              std::vector<double>({100, 100, 800, 600}));
    sysmem_freeptr(atoms);
    for (const char *name : {"unibrowser_docsopen", "unibrowser_fileopen", "unibrowser_pmanopen"})
        EXPECT_EQ(preferences_getlong(name), 0) << name;

    EXPECT_EQ(unibrowser_find(gensym("file")), nullptr);
    preferences_setlong("unibrowser_fileopen", 1);
    // The window is not expected at once: the queue is run until it appears, for five seconds at
    // most.
    watchtest::pump([] { return unibrowser_find(gensym("file")) != nullptr; }, 5s);
    t_object *opened = unibrowser_find(gensym("file"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(preferences_getlong("unibrowser_fileopen"), 0) << "the open state always reads 0";
    preferences_setlong("unibrowser_docsopen", 0);
    // There is no event to wait for when nothing should open, so the condition is never true and
    // the queue runs for the whole 100 ms.
    watchtest::pump([] { return false; }, 100ms);
    EXPECT_EQ(unibrowser_find(gensym("docs")), nullptr);

    t_atom r[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(r + i, std::vector<double>{100, 80, 900, 600}[i]);
    preferences_setatoms("unibrowser_pmanrect", 4, r);
    // A package manager opens there, and its end keeps where it was.
    t_object *pman = unibrowser_open(nullptr, gensym("pman"), 1);
    ASSERT_NE(pman, nullptr);
    object_free(pman);
    count = 0; // a new array, not the one freed above
    atoms = nullptr;
    ASSERT_EQ(preferences_getatoms("unibrowser_pmanrect", &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getfloat(atoms + 1), 80);
    EXPECT_EQ(atom_getfloat(atoms + 2), 900);
    sysmem_freeptr(atoms);
}

TEST_F(Unibrowser, BackEnablesAfterASecondReadAndTheViewsEditingCommandsStayTheViews)
{
    // No pages exist for "docs" in this test, so the base is empty and addresses are shown bare,
    // as "#one".
    t_object *b = open("docs", "#one");
    auto ask = [&](const char *command, t_atom_long *handled) {
        // The method's result is a number returned as a pointer: 1 for enabled, 0 for disabled.
        // Whether the browser answers for the command at all comes back separately, in handled.
        return reinterpret_cast<t_atom_long>(object_method(b, gensym("updatecommand"), gensym(command), handled));
    };
    // Starts at a value that is neither answer, so the 1 expected below must have been written by
    // the call.
    t_atom_long handled = -1;
    EXPECT_EQ(ask("browser_back", &handled), 0);
    EXPECT_EQ(handled, 1);
    // Back needs an earlier address to return to, which exists only after this second one.
    unibrowser_goto_url(b, "#two");
    EXPECT_EQ(ask("browser_back", &handled), 1);
    EXPECT_EQ(ask("browser_fwd", &handled), 0);
    EXPECT_EQ(ask("find", &handled), 1);
    EXPECT_EQ(ask("browser_home", &handled), 1);
    t_atom rv;
    object_method_typed(b, gensym("browser_back"), 0, nullptr, &rv);
    EXPECT_EQ(shown(b), "#one");
    EXPECT_EQ(ask("browser_fwd", &handled), 1);
    for (const char *command : {"cut", "copy", "paste", "selectall", "undo", "clr", "redo"}) {
        ask(command, &handled);
        EXPECT_EQ(handled, 0) << command;
    }
}

// The sidebar's search panel leaves the editing commands to its page and
// enables none of the others; without a display it has no view to give
// the drawer, and nothing of it is left.
TEST_F(Unibrowser, TheSearchPanelLeavesEditingToItsPage)
{
    sidebarsearch_initclass();
    auto *panel = static_cast<t_object *>(object_new(gensym("nobox"), gensym("sidebarsearch")));
    ASSERT_NE(panel, nullptr);
    // Here handled is cleared before each call, so a panel that leaves it untouched counts as not
    // handling the command.
    auto ask = [&](const char *command, t_atom_long *handled) {
        *handled = 0;
        return reinterpret_cast<t_atom_long>(object_method(panel, gensym("updatecommand"), gensym(command), handled));
    };
    t_atom_long handled = 0;
    for (const char *command : {"cut", "copy", "paste", "selectall", "undo", "clr", "redo"}) {
        ask(command, &handled);
        EXPECT_EQ(handled, 0) << command;
    }
    for (const char *command : {"save", "newobjectbox", "browser_back"}) {
        // Handled with a result of 0 means that the panel claims the command and disables it,
        // unlike the editing commands, which it passes on.
        EXPECT_EQ(ask(command, &handled), 0) << command;
        EXPECT_EQ(handled, 1) << command;
    }
    object_free(panel);
    EXPECT_EQ(sidebarsearch_create_and_make_view(), nullptr);
}

TEST_F(Unibrowser, TheApplicationBringsOneDocumentationWindowForwardAndOpensAnotherOnRequest)
{
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(app, nullptr);
    object_method_typed(app, gensym("showunibrowser"), 0, nullptr, nullptr);
    t_object *first = unibrowser_find(gensym("docs"));
    ASSERT_NE(first, nullptr);
    // A second "showunibrowser" must find the first window again: the count stays 1 and the
    // pointer is the same. "openunibrowser" below adds a window regardless.
    object_method_typed(app, gensym("showunibrowser"), 0, nullptr, nullptr);
    EXPECT_EQ(unibrowser_count(gensym("docs")), 1);
    EXPECT_EQ(unibrowser_find(gensym("docs")), first);
    object_method_typed(app, gensym("openunibrowser"), 0, nullptr, nullptr);
    EXPECT_EQ(unibrowser_count(gensym("docs")), 2);

    vyl_showpackagebrowser(gensym("My Package"));
    t_object *pman = unibrowser_find(gensym("pman"));
    ASSERT_NE(pman, nullptr);
    // The blank in the package name is encoded, and with no "pman" pages there is no base in
    // front.
    EXPECT_EQ(shown(pman), "#/store/packages/My%20Package");
    // Without a name the window already open is used, so the count stays 1.
    vyl_showpackagebrowser(nullptr);
    EXPECT_EQ(unibrowser_count(gensym("pman")), 1);
}

} // namespace
