// The "clipboard" class over a clipboard held by the test: the kinds of
// text it tells apart and the objects it counts, the conversions to a
// dictionary (also from compressed text) and to message text (plain text
// wrapped as a patcher), the copy text of an old-form copy, JSON errors
// posted, answers kept while the clipboard is unchanged, and "newfrom"
// opening plain text in a text window.
#include "patcher_fixtures.h"

#include <cstring>
#include <string>

#include "vyl/internal/binbuf.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/systemclip.h"

namespace {

using namespace patchertest;

// Stands in for the system clipboard. The object under test reaches it only through the hooks set
// in SetUp, while the tests write and inspect it directly.
struct FakeClipboard {
    std::string text;
    // Has to go up with every new text, since the object keeps its answers for as long as this
    // number stays the same.
    long changes = 1;
    // Counts the calls of the get_text hook, which is how a test sees whether an answer was kept
    // or worked out again.
    int reads = 0;
};

// The hook lambdas capture nothing, so they reach the state through this function. It outlives
// each test, which is why SetUp resets it.
FakeClipboard &clip()
{
    static FakeClipboard c;
    return c;
}

std::vector<std::string> &opened_titles()
{
    static std::vector<std::string> titles;
    return titles;
}

// A test puts text on the fake clipboard, sends messages to the "clipboard" object and compares
// its answers; text the object writes comes back through the put_text hook into clip().
class Clipboard : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        clip() = FakeClipboard{};
        opened_titles().clear();
        t_systemclip_hooks hooks{};
        hooks.put_text = [](const char *text, long length) {
            clip().text.assign(text, static_cast<size_t>(length));
            ++clip().changes;
        };
        // Hands out a fresh copy with its ending zero, while the length leaves that zero out:
        // "hello" gives a length of 5 in a block of 6 bytes.
        hooks.get_text = [](long *length) {
            ++clip().reads;
            *length = static_cast<long>(clip().text.size());
            char *copy = sysmem_newptr(static_cast<t_ptr_int>(clip().text.size() + 1));
            std::memcpy(copy, clip().text.c_str(), clip().text.size() + 1);
            return copy;
        };
        hooks.change_number = [] { return clip().changes; };
        systemclip_sethooks(&hooks);
        clipboard_set_texteditor_hook([](t_symbol *title) { opened_titles().push_back(title->s_name); });
        // Created after the hooks are in place, so from its first message on it sees the fake
        // clipboard.
        object = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override
    {
        // The object goes first, while the hooks it may use are still set. The hooks are then
        // cleared so that later tests do not reach this clipboard.
        object_free(object);
        clipboard_set_texteditor_hook(nullptr);
        systemclip_sethooks(nullptr);
        PatcherTest::TearDown();
    }
    // Writes past the hook, as another program's copy would, so it has to raise the change number
    // itself.
    static void put(const std::string &text)
    {
        clip().text = text;
        ++clip().changes;
    }
    long types() const
    {
        return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(object, gensym("datatypes"))));
    }
    long count() const
    {
        t_atom rv;
        // Starts at -1, so a message that gives no answer is not mistaken for a count of 0.
        atom_setlong(&rv, -1);
        object_method_typed(object, gensym("objectcount"), 0, nullptr, &rv);
        return static_cast<long>(atom_getlong(&rv));
    }
    static std::string compressed(const std::string &json)
    {
        t_handle h = sysmem_newhandle(0);
        compression_compressjson(json.data(), static_cast<long>(json.size()), h);
        // The handle is read as a C string, so the compressed text has to be zero-terminated with
        // no zero byte inside.
        std::string out = *h;
        sysmem_freehandle(h);
        return out;
    }

    t_object *object = nullptr;
};

const char *const k_patcher_json = R"({ "patcher" : { "boxes" : [ { "box" : { "id" : "obj-1", "text" : "a" } },)"
                                   R"( { "box" : { "id" : "obj-2", "text" : "b" } } ] } })";

TEST_F(Clipboard, KindsAndObjectCounts)
{
    const std::string three =
        "vyl v2;\r#N vpatcher 10 10 400 400;\r#P newex 10 10 50 196617 a;\r#P newex 10 40 50 196617 b;\r"
        "#P message 10 70 50 196617 c;\r#P connect 0 0 1 0;\r#P pop;\r";
    const std::string one = "vyl v2;\r#P window setfont Arial 12.;\r#P newex 10 10 50 196617 a;\r"
                            "#P connect 0 0 1 0;\r#P pop;\r";
    const struct {
        std::string text;
        // A sum of bits, as the rows show: 1 for any text, 2 for the old message form, 4 for JSON
        // with boxes or a patcher, 16 for JSON with attributes. Old-form text thus gives 3, a
        // patcher 5, and an empty clipboard 0.
        long mask;
        // For old-form text no row expects more than 2: three boxes, a copycount of 5 and one too
        // long for a long all give 2. A copycount is preferred to the boxes themselves, so 1
        // stands before two boxes, and -4 gives 0.
        long count; // -1: not asked
    } cases[] = {
        {three, 3, 2},
        {one, 3, 1},
        {"#N vpatcher 1 1 2 2;\r#P window clipboard copycount 5;\r#P pop;\r", 3, 2},
        {"#P window clipboard copycount 1;\r#P newex 1 1 1 1 a;\r#P newex 1 1 1 1 b;\r", 3, 1},
        {"#P window clipboard copycount 123456789012345678901234567890;\r", 3, 2},
        {"#P window clipboard copycount -4;\r", 3, 0},
        {"  \n{ \"attributes\" : { \"color\" : [ 1, 0, 0, 1 ] } }", 17, 0},
        {"{ \"boxes\" : [ { \"box\" : { \"id\" : \"obj-1\" } } ] }", 5, 1},
        {k_patcher_json, 5, 2},
        {"{ \"other\" : 1 }", 1, 0},
        {compressed(k_patcher_json), 5, -1},
        {"hello", 1, 0},
        {"", 0, 0},
    };
    for (const auto &c : cases) {
        put(c.text);
        EXPECT_EQ(types(), c.mask) << c.text;
        if (c.count >= 0) {
            EXPECT_EQ(count(), c.count) << c.text;
        }
        // The method answers 1 or 0, not the bit it was asked about, so the mask is reduced to the
        // same form.
        EXPECT_EQ(reinterpret_cast<t_ptr_int>(object_method(object, gensym("hasdatatype"), (void *)(t_ptr_int)4)),
                  (c.mask & 4) ? 1 : 0)
            << c.text;
    }
}

TEST_F(Clipboard, AnswersAreKeptUntilTheClipboardChanges)
{
    put(k_patcher_json);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(types(), 5);
        EXPECT_EQ(count(), 2);
    }
    // Six calls make two reads in all. The new text below raises the change number, so each
    // question reads once more and the total becomes 4.
    EXPECT_EQ(clip().reads, 2) << "the kinds and the count read the text once each";
    put("hello");
    EXPECT_EQ(types(), 1);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(clip().reads, 4);
}

TEST_F(Clipboard, DictionariesFromPlainAndCompressedText)
{
    // A copied comment whose text holds another patcher compressed: the
    // copy is the JSON around it.
    std::string inner = compressed(R"({ "patcher" : { "boxes" : [ { "box" : { "id" : "obj-9" } } ] } })");
    // A raw line break is not allowed inside a JSON string, so each becomes a two-character
    // escape. The search goes on at + 2, just past the escape.
    for (size_t at = inner.find_first_of("\r\n"); at != std::string::npos; at = inner.find_first_of("\r\n", at + 2))
        inner.replace(at, 1, inner[at] == '\n' ? "\\n" : "\\r");
    const std::string holding =
        R"({ "patcher" : { "boxes" : [ { "box" : { "id" : "obj-2", "text" : ")" + inner + R"(" } } ] } })";
    // The outer patcher holds obj-2 in all three texts, while the compressed one inside holds only
    // obj-9. Finding obj-2 therefore shows that the outer JSON was converted.
    for (const std::string &text : {std::string(k_patcher_json), compressed(k_patcher_json), holding}) {
        put(text);
        t_dictionary *d = nullptr;
        ASSERT_EQ(reinterpret_cast<t_ptr_int>(object_method(object, gensym("todictionary"), &d)), 0);
        ASSERT_NE(d, nullptr);
        t_object *inner = nullptr;
        EXPECT_EQ(dictionary_getdictionary(d, gensym("patcher"), &inner), KERNEL_ERR_NONE);
        EXPECT_NE(compact_json(inner).find("\"obj-2\""), std::string::npos);
        // The dictionary passes to the caller, who frees it. The patcher found in it is part of it
        // and is not freed separately.
        object_free(d);
    }
    // And back: a compressed copy reads as a patcher again.
    t_dictionary *d = dictionary_new();
    // The value is a plain number, yet the text is expected to count as a patcher below: the key
    // "boxes" is enough.
    dictionary_appendlong(d, gensym("boxes"), 1);
    object_method(object, gensym("fromdictionary_compress"), d, (void *)(t_ptr_int)1);
    object_free(d);
    EXPECT_TRUE(compression_istextcompressedjson(clip().text.c_str(), static_cast<long>(clip().text.size())));
    EXPECT_EQ(types(), 5);
}

TEST_F(Clipboard, BadJsonPostsTheReadersError)
{
    LogCapture log;
    put("{ \"boxes\" : [ 1, 2 ");
    t_dictionary *d = nullptr;
    EXPECT_NE(reinterpret_cast<t_ptr_int>(object_method(object, gensym("todictionary"), &d)), 0);
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(log.holds("clipboard JSON conversion: "));
    // This is valid JSON, so reading succeeds, but an array cannot be given back as a dictionary
    // and d has to stay null.
    put("[ 1, 2 ]");
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(object_method(object, gensym("todictionary"), &d)), -1)
        << "a result that is no dictionary";
    EXPECT_EQ(d, nullptr);
}

// Message text without its blanks and line breaks, which the writer lays
// out its own way.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n')
            out += c;
    return out;
}

TEST_F(Clipboard, MessageTextIsWrappedAsAPatcherWhenAsked)
{
    const struct {
        std::string text;
        long flag;
        // The flag goes in as the wish to wrap and comes back changed: 0 after plain text was
        // wrapped, still 1 when the text was already in patcher form and was left as it is.
        long flagAfter;
        std::string starts;
    } cases[] = {
        {"print hello", 1, 0, "vyl v2; #N vpatcher 100 100 700 500; print hello #P pop;"},
        {"print hello", 0, 0, "print hello"},
        {"vyl v2;\r#P newex 1 1 1 1 a;\r", 1, 1, "vyl v2; #P newex 1 1 1 1 a;"},
    };
    for (const auto &c : cases) {
        put(c.text);
        t_binbuf *b = binbuf_new();
        long flag = c.flag;
        EXPECT_EQ(reinterpret_cast<t_ptr_int>(object_method(object, gensym("tobinbuf"), b, &flag)), 0);
        EXPECT_EQ(flag, c.flagAfter);
        t_handle h = sysmem_newhandle(0);
        t_ptr_size length = 0;
        binbuf_totext(b, h, &length);
        // Position 0 means the text begins with the expected words; more may follow. The length is
        // passed on because the handle is not taken as a C string here.
        EXPECT_EQ(squeezed(std::string(*h, length)).find(squeezed(c.starts)), 0u) << std::string(*h, length);
        sysmem_freehandle(h);
        object_free(b);
    }
}

TEST_F(Clipboard, CopyTextOfAnOldFormCopy)
{
    // The copied words count only when "#E" follows them. Quotes round them are dropped, and text
    // without the end mark or without a copytext gives -1.
    const struct {
        std::string text;
        long result;
        std::string copy;
    } cases[] = {
        {"#P window clipboard copytext \"some words\"\r#E", 0, "some words"},
        {"#P window clipboard copytext plain;#E", 0, "plain"},
        {"#P window clipboard copytext \"no end\";", -1, ""},
        {"#P newex 1 1 1 1 a;\r#E", -1, ""},
    };
    for (const auto &c : cases) {
        put(c.text);
        t_handle h = sysmem_newhandle(0);
        EXPECT_EQ(reinterpret_cast<t_ptr_int>(object_method(object, gensym("getcopytext"), h)), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(std::string(*h), c.copy);
        }
        sysmem_freehandle(h);
    }
}

TEST_F(Clipboard, NewFromPlainTextOpensATextWindow)
{
    put("hello");
    object_method(object, gensym("newfrom"));
    ASSERT_EQ(opened_titles().size(), 1u);
    EXPECT_FALSE(opened_titles()[0].empty());
    // An empty clipboard must add no title, so the count stays at the 1 left by "hello".
    put("");
    object_method(object, gensym("newfrom"));
    EXPECT_EQ(opened_titles().size(), 1u) << "no text, no window";
}

} // namespace
