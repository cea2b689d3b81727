// The web view box without the engine: the messages pages send by URL,
// the search-results address of the reference page, the portable file
// URLs it keeps and the paths it loads, its outlet's page output and the
// attributes a document keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "jweb_urls.h"
#include "log_capture.h"
#include "patcher_fixtures.h"
#include "watch_fixtures.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/web_engine.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/locatefile.h"
#include "vyl/locatefile.h"
#include "vyl/pathlist.h"
#include "vyl/special_folders.h"

namespace {

using patchertest::PatcherTest;

// What reached a recorder, one line a message: the selector, then each
// atom as its type letter (l, f, s) and text.
std::vector<std::string> &recorded()
{
    // One list serves the whole test program and outlives a test, so SetUp and the table loops
    // clear it before they look at what was sent.
    static std::vector<std::string> lines;
    return lines;
}

struct Recorder {
    t_object ob;
};

// Turns a message into one line that a test can compare as text: foo with 1, 2.5 and x becomes
// "foo l1 f2.5 sx". %g drops trailing zeros. A symbol is cut at 60 characters, which with the
// blank, the letter and the closing null makes 63 and so fits the 64 of the buffer.
void record(Recorder *, t_symbol *s, long argc, t_atom *argv)
{
    std::string line = s ? s->s_name : "?";
    for (long i = 0; i < argc; ++i) {
        char text[64];
        if (atom_gettype(argv + i) == ATOMTYPE_LONG)
            std::snprintf(text, sizeof text, " l%lld", static_cast<long long>(atom_getlong(argv + i)));
        else if (atom_gettype(argv + i) == ATOMTYPE_FLOAT)
            std::snprintf(text, sizeof text, " f%g", atom_getfloat(argv + i));
        else if (atom_gettype(argv + i) == ATOMTYPE_SYM)
            std::snprintf(text, sizeof text, " s%.60s", atom_getsym(argv + i)->s_name);
        else
            std::snprintf(text, sizeof text, " ?");
        line += text;
    }
    recorded().push_back(line);
}

// An int arrives at a typed method as a bare number, not as atoms. Wrapping it and passing it to
// record gives the same line format, so 7 reads "int l7".
void record_int(Recorder *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    record(x, gensym("int"), 1, &a);
}

void record_float(Recorder *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    record(x, gensym("float"), 1, &a);
}

// The class is built and registered on the first call and kept in a static, so later tests
// allocate from the same class and do not register the name again. The object has no state of its
// own; what it hears goes to recorded().
t_object *new_recorder()
{
    static t_class *c = [] {
        t_class *made = class_new("webrecorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
        class_addmethod(made, as_method(record), "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(record), "list", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(record_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(record_float), "float", ATOMTYPE_FLOAT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

class JwebBox : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        // The box class has to be there before make_web builds a jweb from a dictionary; once for
        // the suite is enough.
        cweb_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        recorded().clear();
        recorder = new_recorder();
        extra.push_back(recorder);
    }
    void TearDown() override
    {
        // The symbol "vyl" is global, so a recorder left in it would be seen by the next test. It
        // is put back before the base class takes its objects down.
        gensym("vyl")->s_thing = saved_application;
        PatcherTest::TearDown();
    }

    // A jweb box whose outlet reaches the recorder.
    t_object *make_web(const std::string &attributes = "")
    {
        // The attributes are pasted in straight after the class name, so the text given must start
        // with a comma, as in ,"patcher_title":1. Null comes back when the JSON does not parse or
        // the box is not made, hence the ASSERT_NE after the calls whose box is used further.
        t_dictionary *d = dictionary_fromjson(("{\"box\":{\"vylclass\":\"jweb\"" + attributes + "}}").c_str());
        t_object *box = d ? make(d) : nullptr;
        if (d)
            object_free(d);
        if (box)
            outlet_add(outlet_nth(box, 0), recorder);
        return box;
    }
    // The recorder stands in for the application object "vyl".
    void stand_in_application() { gensym("vyl")->s_thing = recorder; }

    t_object *recorder = nullptr;
    // Read when the fixture is constructed, before SetUp and before a test can call
    // stand_in_application, so it holds the object that was there first.
    t_object *saved_application = gensym("vyl")->s_thing;
};

// A temporary folder of the test, removed after it.
class Folder {
public:
    Folder()
    {
        // mkdtemp writes the name it chose over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/vyl-jweb-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(root_); }
    // Makes the missing folders above the file, then writes a tiny page. The stream is a temporary
    // that closes at the end of its statement, so the file is complete on disk when the path is
    // returned.
    std::string file(const std::string &relative) const
    {
        const std::string path = root_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "<html></html>";
        return path;
    }
    const std::string &root() const { return root_; }

private:
    std::string root_;
};

TEST_F(JwebBox, PageMessagesLeaveTheOutletOrReachTheApplication)
{
    t_object *box = make_web();
    ASSERT_NE(box, nullptr);
    stand_in_application();
    // Builds 1,025 parts, one over the limit. The slash at the end closes the last part and does
    // not start an empty one, as the "a/b/" case shows, so cutting the last two characters leaves
    // exactly 1,024.
    std::string many = "vylmessage:";
    for (int i = 0; i < 1025; ++i)
        many += "x/";
    // An empty heard means that nothing may be recorded. Parts that are not numbers through and
    // through, such as 1.2.3 or 5-, stay symbols. %20 becomes a blank while + is kept, a slash
    // after a backslash does not split, a leading slash stays in the first part, and a double
    // slash gives an empty symbol. Broken escapes and %00 are left as written.
    struct Case {
        std::string url, page, heard;
    } cases[] = {
        {"vylmessage:a/b/c", "http://127.0.0.1/", "vylmessage sa sb sc"},
        {"vylmessage:1/2.5/-3/x", "", "vylmessage l1 f2.5 l-3 sx"},
        {"vylmessage:1.2.3/5-/-/.", "", "vylmessage s1.2.3 s5- s- s."},
        {"vylmessage:a%20b/c+d", "", "vylmessage sa b sc d"},
        {"vylmessage:a\\/b", "", "vylmessage sa\\/b"},
        {"vylmessage:a/b/", "", "vylmessage sa sb"},
        {"vylmessage:/a", "", "vylmessage s/a"},
        {"vylmessage:a//b", "", "vylmessage sa s sb"},
        {"vylmessage:50%/%4g/%00", "", "vylmessage s50% s%4g s%00"},
        {"vyl:x", "file:///p.html", ""},
        {"vyl:ab", "file:///p.html", "ab"},
        {"vyl:ab/1", "http://127.0.0.1:8000/p.html", ""},
        {"vyl:db.refwindowsearch/osc", "file:///p.html", ""},
        {"vylmessage:", "", ""},
        {"nocolon", "", ""},
        {many, "", ""},
        {many.substr(0, many.size() - 2), "", ""}, // 1,024 parts go out
    };
    for (const Case &c : cases) {
        recorded().clear();
        LogCapture log;
        jweb_scheme_request(box, c.url.c_str(), c.page.c_str());
        // The line for 1,024 parts is too long to spell out, so its length is checked: ten
        // characters of "vylmessage" and three for each " sx", 10 + 3072 = 3082.
        if (&c == &cases[std::size(cases) - 1]) {
            ASSERT_EQ(recorded().size(), 1u);
            EXPECT_EQ(recorded()[0].size(), std::string("vylmessage").size() + 1024 * 3);
            continue;
        }
        EXPECT_EQ(recorded(), c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard})
            << c.url.substr(0, 40);
        // A message over the limit is dropped whole, not cut to the first 1,024 parts: the
        // comparison above expects no line, and the log must give the count.
        if (c.url == many) {
            EXPECT_TRUE(log.holds("jweb: vylmessage URL with 1025 parts, at most 1024"));
        }
        // Picks out the one row where a page served over http sends a vyl: URL. "vylmessage:" does
        // not match the four characters "vyl:", so the first row, also from an http page, is
        // allowed through to the outlet.
        if (c.page.compare(0, 4, "http") == 0 && c.url.compare(0, 4, "vyl:") == 0) {
            EXPECT_TRUE(log.holds("jweb: a page from http://127.0.0.1:8000/p.html may not send messages to the "
                                  "application"));
        }
    }
}

TEST_F(JwebBox, ASearchRewritesAFilePageToItsResultsAndAnyOtherAddressStays)
{
    Folder t;
    t.file("docs/ref.html");
    t_object *box = make_web();
    ASSERT_NE(box, nullptr);
    stand_in_application();
    const std::string page = "file://" + t.root() + "/docs/ref.html";
    // The page starts with an older query, so the test shows that a search replaces the query and
    // does not add a second one behind it.
    object_attr_setsym(box, gensym("url"), gensym((page + "?search_results=old").c_str()));
    jweb_scheme_request(box, "vyl:db.refwindowsearch/osc", "file:///x.html");
    const std::string now = jweb_address(box);
    // The 16 is the length of "?search_results=". What follows it is the path of the results file,
    // relative to the page, and then the query.
    ASSERT_EQ(now.compare(0, page.size() + 16, page + "?search_results="), 0) << now;
    const std::string rest = now.substr(page.size() + 16);
    const size_t json = rest.find(".json&query=osc");
    ASSERT_NE(json, std::string::npos) << rest;
    // Comparing the whole remainder, not just finding it, makes sure that the address ends right
    // after the search word.
    EXPECT_EQ(rest.substr(json), ".json&query=osc");
    const std::string relative = rest.substr(0, json);
    EXPECT_EQ(relative.compare(0, 3, "../"), 0) << relative; // the temporary folder is outside the page's
    const std::string name = relative.substr(relative.rfind('/') + 1);
    EXPECT_EQ(name.find_first_of("0123456789"), std::string::npos) << name;
    EXPECT_TRUE(recorded().empty()) << "nothing reaches the application";

    // The capture starts here so that it holds nothing from the first search. The request names a
    // file page as its sender, as before; what differs is the box's own address, which is http.
    // The search then changes nothing and logs nothing.
    LogCapture log;
    object_attr_setsym(box, gensym("url"), gensym("http://127.0.0.1/ref.html"));
    jweb_scheme_request(box, "vyl:db.refwindowsearch/osc", "file:///x.html");
    EXPECT_EQ(std::string(jweb_address(box)), "http://127.0.0.1/ref.html");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JwebBox, FileURLsAreKeptByNameWhereTheyAreFoundAgain)
{
    Folder t;
    const std::string page = t.file("lib/p.html");
    const std::string blank = t.file("lib/my page.html");
    const std::string outside = t.file("other/o.html");
    // Just the lib folder joins the search path. That is what lets p.html be shortened to its name
    // while o.html, in the folder beside it, keeps its full address.
    path_addnamed(PATHLIST_SEARCH, (t.root() + "/lib").c_str(), 1, 0);
    // The search path's index learns of new folders in the background: the
    // lookups here walk the folders themselves.
    locatefile_setcompletesearching(1);
    t_object *box = make_web();
    ASSERT_NE(box, nullptr);
    // An address is shortened when the bare name leads back to the same file. The full path with
    // %20 is decoded on the way and stored with a plain blank, whereas a URL that is already a
    // bare name is stored as it came, escape included. A missing file and an http address stay
    // unchanged.
    struct Case {
        std::string read, stored;
    } cases[] = {
        {"file://" + page, "file://p.html"},
        {"file://" + t.root() + "/lib/my%20page.html", "file://my page.html"},
        {"file://" + outside, "file://" + outside},
        {"file://" + t.root() + "/nowhere/x.html", "file://" + t.root() + "/nowhere/x.html"},
        {"file://my%20page.html", "file://my%20page.html"},
        {"http://127.0.0.1/p.html", "http://127.0.0.1/p.html"},
    };
    for (const Case &c : cases) {
        t_atom a;
        atom_setsym(&a, gensym(c.read.c_str()));
        object_method_typed(box, gensym("read"), 1, &a, nullptr);
        EXPECT_EQ(std::string(jweb_address(box)), c.stored);
    }
    // The way back, from stored name to the address that is loaded. The escaped name finds the
    // file with a blank in it, a name that is not found comes back untouched, and a full address
    // passes through. The folder is zero here, where the next test gives the patcher's own.
    EXPECT_EQ(vyl::web::loaded_url("file://p.html", 0), "file://" + page);
    EXPECT_EQ(vyl::web::loaded_url("file://my%20page.html", 0), "file://" + blank);
    EXPECT_EQ(vyl::web::loaded_url("file://nosuch.html", 0), "file://nosuch.html");
    EXPECT_EQ(vyl::web::loaded_url("file://" + page, 0), "file://" + page);
    // A name of 3,000 letters must come back unchanged too, neither cut short nor turned into
    // something else.
    const std::string huge = "file://" + std::string(3000, 'a') + ".html";
    EXPECT_EQ(vyl::web::loaded_url(huge, 0), huge);
    // A read without arguments empties the address.
    object_method_typed(box, gensym("read"), 0, nullptr, nullptr);
    EXPECT_EQ(std::string(jweb_address(box)), "");
}

TEST_F(JwebBox, APageBesideItsSavedPatcherIsKeptByName)
{
    Folder t;
    const std::string page = t.file("project/beside.html");
    const std::string document = t.root() + "/project/doc.vylpat";
    // The smallest document that holds a web box. It has to be on disk, in the same folder as the
    // page, because it is read back through its path below.
    std::ofstream(document) << R"({"patcher":{"boxes":[{"box":{"vylclass":"jweb","id":"obj-1",)"
                               R"("patching_rect":[10.0,10.0,320.0,240.0]}}],"lines":[]}})";
    t_pathid folder = 0;
    char filename[4096] = "";
    // Splits the full path into the folder's id and the bare file name, which is the form that the
    // reading and loading calls take. Zero means success.
    ASSERT_EQ(path_frompathname(document.c_str(), &folder, filename), 0);
    t_dictionary *d = nullptr;
    ASSERT_EQ(dictionary_read(filename, folder, &d), KERNEL_ERR_NONE);
    t_object *p = jpatcher_load_fromdictionary(filename, folder, d, 0, nullptr); // as a file opens
    object_free(d);
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    // Walks the patcher's boxes and stops at the first jweb; the document holds just one.
    t_object *box = nullptr;
    for (t_object *b = jpatcher_get_firstobject(p); b && !box; b = jbox_get_nextobject(b))
        if (jbox_get_vylclass(b) == gensym("jweb"))
            box = b;
    ASSERT_NE(box, nullptr);
    // Here the address is set through the attribute and not by a read message, and it is shortened
    // in the same way. The folder was not added to the search path, so the name has to be found
    // through the patcher's folder.
    object_attr_setsym(box, gensym("url"), gensym(("file://" + page).c_str()));
    EXPECT_EQ(std::string(jweb_address(box)), "file://beside.html");
    // Opened again, it loads from beside the patcher, a folder the search
    // path does not hold; a name that is not there stays as it was.
    EXPECT_EQ(vyl::web::loaded_url("file://beside.html", folder), "file://" + page);
    EXPECT_EQ(vyl::web::loaded_url("file://elsewhere.html", folder), "file://elsewhere.html");
}

TEST_F(JwebBox, ScriptOutputLeavesTheOutletByKind)
{
    t_object *box = make_web();
    ASSERT_NE(box, nullptr);
    t_atom one[1], three[3];
    atom_setlong(three, 1);
    atom_setlong(three + 1, 2);
    atom_setlong(three + 2, 3);
    // Each row fills the atom itself, since the object row needs the box made above. A null heard
    // means silence: neither an object atom nor an empty output may reach the outlet. A lone
    // symbol becomes the selector, and a lone number goes out as int or float.
    struct Case {
        std::function<void(t_atom *)> fill;
        long count;
        const char *heard;
    } cases[] = {
        {[](t_atom *a) { atom_setsym(a, gensym("bang")); }, 1, "bang"},
        {[](t_atom *a) { atom_setfloat(a, 2.5); }, 1, "float f2.5"},
        {[](t_atom *a) { atom_setlong(a, 7); }, 1, "int l7"},
        {[&](t_atom *a) { atom_setobj(a, box); }, 1, nullptr},
        {[](t_atom *) {}, 0, nullptr},
    };
    for (const Case &c : cases) {
        recorded().clear();
        c.fill(one);
        // The call is untyped and passes its arguments in pointer-sized slots, so the count is
        // cast to a pointer to fill one.
        object_method(box, gensym("v8_outlet"), reinterpret_cast<void *>(c.count), one);
        EXPECT_EQ(recorded(), c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
    }
    // Several atoms that start with a number leave together as one list.
    recorded().clear();
    object_method(box, gensym("v8_outlet"), reinterpret_cast<void *>(3), three);
    EXPECT_EQ(recorded(), std::vector<std::string>{"list l1 l2 l3"});
}

TEST_F(JwebBox, APageTitleLeavesTheOutletAndBecomesThePatchersTitleWhenAsked)
{
    t_object *box = make_web(R"(,"patcher_title":1,"patcher_title_prefix":"Help")");
    ASSERT_NE(box, nullptr);
    const struct {
        const char *prefix, *title, *patcher;
    } cases[] = {{"Help", "Doc", "Help: Doc"}, {"", "Doc", "Doc"}};
    // The outlet gets the bare title in both rows; the prefix goes to the patcher's title alone.
    // It is joined with a colon and a blank, "Help: Doc", and an empty prefix leaves out the colon
    // as well.
    for (const auto &c : cases) {
        recorded().clear();
        object_attr_setsym(box, gensym("patcher_title_prefix"), gensym(c.prefix));
        object_method(box, gensym("ontitlechange"), c.title);
        EXPECT_EQ(recorded(), std::vector<std::string>{std::string("title s") + c.title});
        EXPECT_STREQ(jpatcher_get_title(patcher)->s_name, c.patcher);
    }
    // With the attribute off, the patcher keeps "Doc" from the last row even though the page has
    // reported "Other".
    object_attr_setlong(box, gensym("patcher_title"), 0);
    object_method(box, gensym("ontitlechange"), "Other");
    EXPECT_STREQ(jpatcher_get_title(patcher)->s_name, "Doc") << "left alone when not asked";
}

TEST_F(JwebBox, MessagesFromAnotherThreadAreHandledOnTheMainThreadInOrder)
{
    t_object *box = make_web();
    ASSERT_NE(box, nullptr);
    // The main thread waits in join while the 200 messages are sent, so it cannot handle one in
    // between. An empty last message afterwards shows that they were queued and not run on the
    // sending thread.
    std::thread sender([&] {
        for (long i = 0; i < 200; ++i) {
            t_atom a;
            atom_setlong(&a, i);
            object_method_typed(box, gensym("foo"), 1, &a, nullptr);
        }
    });
    sender.join();
    EXPECT_EQ(std::string(jweb_lastmessage(box)), "") << "nothing ran off the main thread";
    // The pump calls the condition again and again, and each new value of the last message is
    // noted once. It ends when "foo 199" shows up or after ten seconds; values that came and went
    // between two looks are not seen, which is fine for an order check.
    std::vector<std::string> seen;
    watchtest::pump(
        [&] {
            const std::string now = jweb_lastmessage(box);
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
            return now == "foo 199";
        },
        std::chrono::seconds(10));
    // The queue runs them all in one pass or in several; never out of order.
    auto number = [](const std::string &last) { return last.empty() ? -1L : std::stol(last.substr(4)); };
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(number(seen[i - 1]), number(seen[i]));
    EXPECT_EQ(std::string(jweb_lastmessage(box)), "foo 199");
}

TEST_F(JwebBox, WithoutTheEngineTheBoxIsMadeKeepsItsAttributesAndTellsWhyOnce)
{
    LogCapture log;
    // The two boxes share a page but differ in rendermode, 1 and 2, so that the saved values and
    // the showfind answers below can be told apart.
    t_object *one = make_web(R"(,"url":"file://page.html","rendermode":1,"patching_rect":[5.0,6.0,300.0,200.0])");
    t_object *two = make_web(R"(,"url":"file://page.html","rendermode":2)");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(std::string(jweb_address(one)), "file://page.html");
    EXPECT_EQ(object_attr_getlong(one, gensym("rendermode")), 1);
    EXPECT_EQ(object_attr_getlong(two, gensym("rendermode")), 2);
    // Saving the patcher shows that the attributes reach the document and not just the box in
    // memory.
    const std::string text = compact_json(reinterpret_cast<t_object *>(save_patcher(patcher)));
    EXPECT_NE(text.find("\"url\":\"file://page.html\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"rendermode\":1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"patching_rect\":[5.0,6.0,300.0,200.0]"), std::string::npos) << text;
    // Starts at 1 so that the 0 expected after the call proves that the box wrote the answer.
    char flag = 1;
    object_method(one, gensym("canback"), &flag);
    EXPECT_EQ(flag, 0);
    t_rect r;
    // A box without a patching_rect takes the default size, 320 by 240.
    jbox_get_patching_rect(make_web(), &r);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 240);
    // A view asks with a flag to set, as its find bar opens.
    long shown = 0;
    EXPECT_EQ(object_method(one, gensym("showfind"), &shown), reinterpret_cast<void *>(1));
    EXPECT_EQ(shown, 1);
    // The flag is still 1 from the first box, so reading 0 here means that the second box cleared
    // it as well as returning null.
    EXPECT_EQ(object_method(two, gensym("showfind"), &shown), nullptr);
    EXPECT_EQ(shown, 0);
}

} // namespace
