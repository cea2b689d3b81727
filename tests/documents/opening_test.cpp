// The application object's document messages: opening a patcher under a
// name and closing it, the picture export's errors, device files and the
// check of a project's address.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Sends typed messages to the application object and judges each by the symbols it binds, the
// console rows it posts or the files it writes. The object is found through the symbol vyl, so
// startup_application() must run before the first send(); SetUpTestSuite does that once, and all
// tests share its temporary home and folder id. Between tests only the console is cleared, so
// patchers and files stay, and each test works with names of its own.
const char k_patcher[] = R"({"patcher":{"rect":[0,0,200,100],"boxes":[]}})";

class Opening : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        startup_application();
        // The path handed over next ends in a slash and so names the home directory itself; folder
        // becomes its id, which the tests pass beside a bare file name.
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
        vyl::console::clear();
    }
    static void send(const char *message, std::initializer_list<t_atom> args)
    {
        // Elements of an initializer_list are const, while the call takes a pointer to plain
        // atoms, hence the copy.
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
    static void drain()
    {
        // Runs both queues until the idle one reports true; the limit of 100 passes keeps work
        // that queues itself again from hanging the suite.
        for (int pass = 0; pass < 100 && !sched_idledequeue(); ++pass)
            sched_dequeue();
        // When the first idle check already ends the loop, its body never ran, so this call gives
        // the scheduler at least one turn.
        sched_dequeue();
        sysqelem_dequeue();
    }
    static std::string read(const std::string &name)
    {
        // Binary mode keeps the bytes as written; a file that cannot be opened reads as an empty
        // string.
        std::ifstream in(home->path() + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static inline std::unique_ptr<TempHome> home;
    static inline t_pathid folder = 0;
};

TEST_F(Opening, OpenfileBindsTheNameOnceAndClosefileFreesIt)
{
    send("openfile", {S("foo"), S("demo.vylpat"), L(folder)});
    drain();
    t_object *patcher = gensym("foo")->s_thing;
    ASSERT_NE(patcher, nullptr);
    EXPECT_EQ(object_classname(patcher), gensym("jpatcher"));

    // The name is taken now, so this open must post the error and leave the binding on the first
    // patcher.
    send("openfile", {S("foo"), S("demo.vylpat"), L(folder)});
    drain();
    EXPECT_TRUE(console_has("openfile: foo: symbol in use"));
    EXPECT_EQ(gensym("foo")->s_thing, patcher);

    // No drain() follows: closing has to unbind the name before the message returns.
    send("closefile", {S("foo")});
    EXPECT_EQ(gensym("foo")->s_thing, nullptr);
    send("closefile", {S("bar")});
    EXPECT_TRUE(console_has("closefile: no patcher associated with bar"));
    send("openfile", {S("missing"), S("nowhere.vylpat")});
    drain();
    EXPECT_TRUE(console_has("openfile: nowhere.vylpat: file not found"));
}

TEST_F(Opening, OpenfilefrontKeepsTheFirstUntilItIsFreed)
{
    send("openfilefront", {S("front"), S("demo.vylpat"), L(folder)});
    EXPECT_EQ(gensym("front")->s_thing, nullptr) << "the table holds it, not the name";
    send("openfilefront", {S("front"), S("demo.vylpat"), L(folder)});
    long patchers = 0;
    for (const std::string &row : console_texts())
        patchers += row.find("symbol in use") != std::string::npos;
    EXPECT_EQ(patchers, 0) << "the second shows the first instead of opening";
}

TEST_F(Opening, ExportimageAndOpenprojecturlReportBadArguments)
{
    send("exportimage", {});
    EXPECT_TRUE(console_has("exportimage: missing arguments"));
    // A number is no patcher name, so the error prints (null) in the place of one.
    send("exportimage", {L(3)});
    EXPECT_TRUE(console_has("exportimage: no patcher associated with (null)"));
    // In turn: a scheme other than http, no scheme, a last part of two dots, and an empty last
    // part.
    for (const char *address : {"ftp://x/y.vylzip", "x", "http://x/..", "http://x/"}) {
        SCOPED_TRACE(address);
        // Every address expects the same text, so a row left by the one before would let this one
        // pass.
        vyl::console::clear();
        send("openprojecturl", {S(address)});
        EXPECT_TRUE(console_has("openprojecturl: malformed URL"));
    }
    vyl::console::clear();
    send("openprojecturl", {S("https://example.org/p.vylzip")});
    EXPECT_TRUE(console_has("openprojecturl: not available yet"));
}

TEST_F(Opening, NewPatchersAreUnlockedAndUntitledInTurn)
{
    t_object *first = jpatcher_newdefault();
    t_object *second = jpatcher_newdefault();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string a = object_attr_getsym(first, gensym("name"))->s_name;
    const std::string b = object_attr_getsym(second, gensym("name"))->s_name;
    // rfind at position 0 is a prefix test; it has to hold before the 8 letters are cut off and
    // the rest is read as a number.
    ASSERT_EQ(a.rfind("Untitled", 0), 0u);
    // Compared relative to the first name, as in Untitled3 and Untitled4, so the test does not
    // depend on how many were made earlier.
    EXPECT_EQ(b, "Untitled" + std::to_string(std::stol(a.substr(8)) + 1));
    EXPECT_EQ(object_attr_getlong(first, gensym("locked")), 0);
    object_free(first);
    object_free(second);
}

TEST_F(Opening, ServicesNotBuiltSaySo)
{
    for (const char *message : {"about", "newtext", "example", "vylwindow", "preferences"}) {
        SCOPED_TRACE(message);
        vyl::console::clear();
        send(message, {});
        EXPECT_TRUE(console_has(std::string(message) + ": not available yet"));
    }
}

// Four bytes, lowest first: 6 gives 06 00 00 00. The braces build the string from a list of
// characters, so zero bytes count towards its length.
std::string le32(uint32_t n)
{
    return {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
}

TEST_F(Opening, MakeavydWrapsThePatcherWholeAndReplacesTheOldFile)
{
    const std::string source = k_patcher;
    std::ofstream(home->path() + "/f.avyd", std::ios::binary) << std::string(1000, 'o'); // an older, longer one
    // The source f.vylpat does not exist yet, which is what makes this attempt fail.
    send("makeavyd", {S("midi"), S("f.vylpat"), L(folder)});
    EXPECT_EQ(read("f.avyd"), std::string(1000, 'o')) << "a failed make keeps the old file";
    std::ofstream(home->path() + "/f.vylpat", std::ios::binary) << source;
    send("makeavyd", {S("midi"), S("f.vylpat"), L(folder)});
    // Comparing the whole file also catches leftovers of the 1000 old bytes: the 45-byte patcher
    // gives 12 + 8 + 45 = 65 bytes.
    EXPECT_EQ(read("f.avyd"), "ampf" + le32(4) + "mmmm" + "ptch" + le32(uint32_t(source.size())) + source);

    // The extra text adds a chunk between type and patcher: anno at 12, its length at 16, six
    // bytes of text at 20, ptch at 26, its length at 30 and the source from 34.
    send("makeavyd", {S("i"), S("f.vylpat"), L(folder), S("hello")});
    const std::string annotated = read("f.avyd");
    EXPECT_EQ(annotated.substr(8, 4), "iiii");
    EXPECT_EQ(annotated.substr(12, 4), "anno");
    EXPECT_EQ(annotated.substr(16, 4), le32(6));
    // The length of 6 is spelled out because the stored text includes its closing zero, where a
    // plain C string would stop at 5.
    EXPECT_EQ(annotated.substr(20, 6), std::string("hello\0", 6));
    EXPECT_EQ(annotated.substr(26, 4), "ptch");
    EXPECT_EQ(annotated.substr(34), source);
}

} // namespace
