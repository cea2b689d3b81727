// Texts nested 100,000 levels deep: the reader, the writer and the release
// of the result keep their own stacks, so depth costs heap and never the
// C stack; a deep text that fails frees everything it had built.
#include "json_fixtures.h"

#include <algorithm>
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"

namespace {

using namespace jsontest;

constexpr int kDepth = 100000;

std::string nested(const char *open, const char *close, const char *inner = "")
{
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < kDepth; ++i)
        text += close;
    return text;
}

/* Follows the first element or value down and counts the levels. */
int depth_of(const t_atom &top)
{
    int depth = 0;
    for (t_atom a = top; a.a_type == ATOMTYPE_OBJ; ++depth) {
        t_object *o = a.a_w.w_obj;
        if (object_class(o) == atomarray_getclass()) {
            auto *array = reinterpret_cast<t_atomarray *>(o);
            if (!array->ac)
                return depth + 1;
            a = array->av[0];
        } else if (object_class(o) == dictionary_getclass()) {
            auto *d = reinterpret_cast<t_dictionary *>(o);
            if (!d->d_entries->l_head)
                return depth + 1;
            a = static_cast<t_dictionary_entry *>(d->d_entries->l_head->l_thing)->e_value;
        } else {
            break;
        }
    }
    return depth;
}

std::string written(const t_atom &a)
{
    t_jsonwriter *w = jsonwriter_new();
    EXPECT_EQ(jsonwriter_writeatom(w, &a), 0);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string text = *h;
    object_free(w);
    return text;
}

class JsonDepth : public JsonTest {};

TEST_F(JsonDepth, ReadsWritesAndFreesDeepArrays)
{
    Parsed p;
    parse_into(p, nested("[", "]", "1"));
    ASSERT_EQ(p.err, 0) << p.error;
    EXPECT_EQ(depth_of(p.result), kDepth);
    const std::string text = written(p.result);
    EXPECT_EQ(text, nested("[ ", " ]", "1"));
}

TEST_F(JsonDepth, ReadsWritesAndFreesDeepDictionaries)
{
    Parsed p;
    parse_into(p, nested("{\"a\":", "}", "[]"));
    ASSERT_EQ(p.err, 0) << p.error;
    EXPECT_EQ(depth_of(p.result), kDepth + 1);
    const std::string text = written(p.result);
    // Indentation stops growing at 511 tabs.
    EXPECT_EQ(text.substr(0, 10), "{\n\t\"a\" : \t");
    size_t run = 0, longest = 0;
    for (char c : text)
        longest = std::max(longest, run = c == '\t' ? run + 1 : 0);
    EXPECT_EQ(longest, 511u);
    EXPECT_EQ(text.substr(text.size() - 6), "\t}\n\n}\n");
}

TEST_F(JsonDepth, ADeepTextThatFailsFreesWhatItBuilt)
{
    for (const std::string &text : {nested("[", "]", "1") + "x", nested("[{\"k\": ", "}]", "\"s\"").substr(0, 700000)}) {
        Parsed p;
        parse_into(p, text);
        EXPECT_EQ(p.err, -1);
        EXPECT_EQ(p.result.a_type, ATOMTYPE_NOTHING);
        EXPECT_NE(p.error.find("line=1"), std::string::npos);
    }
}

} // namespace
