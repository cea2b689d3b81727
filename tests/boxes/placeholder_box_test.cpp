// The placeholder box "juibogus": a saved box of a missing class keeps the
// class it stands for and writes every entry it was read from back.
#include <gtest/gtest.h>

#include <string>

#include "patcher_fixtures.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"

namespace {

using PlaceholderBox = patchertest::PatcherTest;

// Gives one entry as JSON text, so that values of any kind, nested tables included, can be
// compared as strings. The entry is first copied into a dictionary of its own, and an empty string
// means that writing failed.
std::string json_of(t_dictionary *d, t_symbol *key)
{
    t_dictionary *one = dictionary_new();
    // The list of keys ends with a null pointer.
    t_symbol *keys[] = {key, nullptr};
    dictionary_copyentries(d, one, keys);
    t_jsonwriter *writer = jsonwriter_new();
    std::string out;
    t_handle text = nullptr;
    if (jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(one)) == KERNEL_ERR_NONE &&
        jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text && *text)
        out = *text;
    object_free(writer);
    object_free(one);
    return out;
}

TEST_F(PlaceholderBox, SavesEveryEntryOfAMissingClassBack)
{
    const char *saved_text = R"({"vylclass": "fooui", "id": "obj-7", "patching_rect": [10.0, 20.0, 50.0, 40.0],
        "numinlets": 2, "numoutlets": 1, "fooui_mode": "wide", "fooui_table": {"a": [1, 2, 3]},
        "fooui_levels": [0.5, 0.25]})";
    t_dictionary *d = dictionary_fromjson(saved_text);
    ASSERT_NE(d, nullptr);
    t_object *box = make(d);
    ASSERT_NE(box, nullptr);
    // The object is a "juibogus", while the class it stands for is kept apart; saving must write
    // the latter as "vylclass".
    EXPECT_EQ(object_classname(box), gensym("juibogus"));
    EXPECT_EQ(jbox_get_realclass(box), gensym("fooui"));
    EXPECT_EQ(rec(box)->b_bogus, 1);

    t_dictionary *again = dictionary_new();
    jbox_appendtodictionary(rec(box), again);
    for (const char *key : {"vylclass", "fooui_mode", "fooui_table", "fooui_levels", "id", "numinlets"})
    {
        // Two failed writes would give equal empty strings, so the source text is checked before
        // it is compared.
        ASSERT_FALSE(json_of(d, gensym(key)).empty()) << key;
        EXPECT_EQ(json_of(again, gensym(key)), json_of(d, gensym(key))) << key;
    }
    // The placeholder's own bookkeeping must not reach the saved box, or the entries would differ
    // from those it was read from.
    EXPECT_FALSE(dictionary_hasentry(again, gensym("realclass")));
    EXPECT_FALSE(dictionary_hasentry(again, gensym("#P")));
    object_free(again);
    object_free(d);
}

TEST_F(PlaceholderBox, TakesEveryMessageSilentlyAndNamesItsClass)
{
    t_dictionary *d = dictionary_fromjson(R"({"vylclass": "fooui", "patching_rect": [0.0, 0.0, 40.0, 20.0]})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    auto saved_post = g_kernel_hooks.post;
    // Any posted text fails the test, which is how silence is checked. The hook is global, so the
    // earlier one is kept and put back after the messages.
    g_kernel_hooks.post = [](t_object *, long, long, const char *text) { ADD_FAILURE() << "posted: " << text; };
    t_atom one;
    atom_setlong(&one, 1);
    typedmess(box, gensym("bang"), 0, nullptr);
    for (const char *selector : {"int", "float", "list", "anything", "whatever"})
        typedmess(box, gensym(selector), 1, &one);
    g_kernel_hooks.post = saved_post;

    char help[256] = "";
    // The help name is written into the caller's buffer, whereas "postname" returns a symbol. Both
    // give the missing class, not the placeholder.
    object_method(box, gensym("helpname"), help);
    EXPECT_STREQ(help, "fooui");
    EXPECT_EQ(object_method(box, gensym("postname")), static_cast<void *>(gensym("fooui")));
}

} // namespace
