// Named styles in patcher documents: saved styles merged into the patcher
// on read and paste, a box of a style that conflicts with the patcher's
// own taking the saved values as its own, the inheritance of a box's
// style attributes, the styles written back on save, and "styles" of the
// wrong shape reported.
#include "patcher_fixtures.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "vyl/attribute.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/loader.h"
#include "vyl/preferences.h"

namespace {

using namespace patchertest;

// A box with two style-inheritable colours.
struct StyleBox {
    // The base has to be the first member, because one pointer is used both as the test box and as
    // this larger structure.
    TestBox base;
    double bg[4];
    double fg[4];
};

// Its style first, then its other saved attributes, as interface boxes do.
void *style_box_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<t_object *>(testbox_new(s, argc, argv));
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (x && d) {
        // The style has to come first because naming a style drops a box's own values. In the
        // other order a saved "bgcolor" would be set and then lost to the style saved beside it.
        object_attr_style_process(x, d);
        attr_dictionary_process(x, d);
    }
    return x;
}

t_class *style_box_class()
{
    // The static local makes and registers the class once per process, although the fixture calls
    // this function before each test.
    static t_class *c = [] {
        // The instance size is that of StyleBox and not of TestBox, since the two colour
        // attributes are stored past the base, at the offsets given below.
        t_class *made = class_new("sbox", as_method(style_box_new), as_method(testbox_free), sizeof(StyleBox), nullptr,
                                  ATOMTYPE_GIMME, 0);
        made->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        // The entry is keyed by the class pointer, and it is made before registration so that it
        // is in place before a document can create a box of this class.
        kinds()[made] = BoxKind{BOXFLAG_DRAWFIRSTIN, 1, 1, true};
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                  offsetof(StyleBox, bg)));
        class_addattr(made, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                  offsetof(StyleBox, fg)));
        // This marks an attribute as one that styles can supply, and it names the attribute, so it
        // has to follow the class_addattr that defines it. Without it "bgcolor" would be a plain
        // value with nothing to inherit.
        class_attr_setstyle(made, "bgcolor");
        class_attr_setstyle(made, "textcolor");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// The red style defines "bgcolor" alone and the plain one "textcolor" alone, so each leaves the
// other colour to be found elsewhere. The green one is also named "red", which makes it the
// conflicting style in the paste test.
const char *const k_red = R"({"name":"red","default":{"bgcolor":[1.0,0.0,0.0,1.0]}})";
const char *const k_plain = R"({"name":"plain","parentstyle":"red","default":{"textcolor":[0.0,0.0,1.0,1.0]}})";
const char *const k_green = R"({"name":"red","default":{"bgcolor":[0.0,1.0,0.0,1.0]}})";

// The id and the style name go into the JSON unescaped, so callers must pass text without quotes
// or backslashes.
std::string box(const char *id, const char *style)
{
    return std::string(R"({"box":{"vylclass":"sbox","id":")") + id + R"(","style":")" + style + R"("}})";
}

class PatcherStyles : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The class must be registered before a document that names "sbox" is read.
        style_box_class();
    }
    static std::vector<double> color(t_object *b, const char *attribute)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<double> out;
        // The null check comes first, so a box that was not found gives an empty vector. The
        // comparison in the test then fails with a readable message and nothing is dereferenced.
        if (b && object_attr_getvalueof(b, gensym(attribute), &count, &atoms) == KERNEL_ERR_NONE)
            for (long k = 0; k < count; ++k)
                out.push_back(atom_getfloat(atoms + k));
        sysmem_freeptr(atoms);
        return out;
    }
    static t_object *box_of(t_object *p, const char *id) { return jpatcher_getboxfromid(p, gensym(id)); }
    static void paste(t_object *p, const std::string &json)
    {
        t_dictionary *d = dictionary_fromjson(json.c_str());
        ASSERT_NE(d, nullptr) << json;
        // Pasting leaves the dictionary with the caller, which frees it here, so nothing pasted
        // may go on pointing into it.
        jpatcher_pastefromdictionary(p, d);
        object_free(d);
    }
    // The array of names is the caller's to free, but the symbols in it are not. The text is
    // copied into strings before the array goes.
    static std::vector<std::string> local_names(t_object *p)
    {
        long count = 0;
        t_symbol **names = nullptr;
        style_getnames(p, &count, &names);
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k)
            out.push_back(names[k]->s_name);
        sysmem_freeptr(names);
        return out;
    }
};

const std::vector<double> k_red_rgba = {1, 0, 0, 1}, k_green_rgba = {0, 1, 0, 1}, k_blue_rgba = {0, 0, 1, 1};

TEST_F(PatcherStyles, BoxesInheritTheirStyleAndAConflictingPasteMakesTheSavedValuesTheirOwn)
{
    std::string document = std::string(R"({"styles":[)") + k_red + "," + k_plain + R"(],"boxes":[)" +
                           box("obj-1", "red") + "," + box("obj-2", "plain") + R"(,{"box":{"vylclass":"sbox","id":"obj-3"}}]})";
    paste(patcher, document);
    // The names are expected in the order "plain", "red", although the document lists "red" first.
    EXPECT_EQ(local_names(patcher), (std::vector<std::string>{"plain", "red"}));
    EXPECT_EQ(color(box_of(patcher, "obj-1"), "bgcolor"), k_red_rgba);
    EXPECT_EQ(color(box_of(patcher, "obj-2"), "textcolor"), k_blue_rgba);
    EXPECT_EQ(color(box_of(patcher, "obj-2"), "bgcolor"), (std::vector<double>{74 / 255.0, 79 / 255.0, 77 / 255.0, 1}))
        << "a style's parent is one of the application's styles, not the patcher's";
    EXPECT_EQ(color(box_of(patcher, "obj-3"), "textcolor"), (std::vector<double>{0, 0, 0, 1})) << "the global style";
    EXPECT_TRUE(object_attr_getinherited(box_of(patcher, "obj-1"), gensym("bgcolor")));

    // The same styles again: no conflict, the copies inherit as well.
    paste(patcher, document);
    // The second paste adds three boxes to three. Their saved ids are taken by then, so the copy
    // of "obj-1" is looked up as "obj-4", and the single box of the third paste becomes "obj-7".
    ASSERT_EQ(jpatcher_get_count(patcher), 6);
    EXPECT_EQ(local_names(patcher), (std::vector<std::string>{"plain", "red"}));
    EXPECT_TRUE(object_attr_getinherited(box_of(patcher, "obj-4"), gensym("bgcolor")));
    EXPECT_EQ(color(box_of(patcher, "obj-4"), "bgcolor"), k_red_rgba);

    // Another "red": the patcher keeps its own, the pasted box keeps the look it was saved with.
    paste(patcher, std::string(R"({"styles":[)") + k_green + R"(],"boxes":[)" + box("obj-1", "red") + "]}");
    t_object *pasted = box_of(patcher, "obj-7");
    ASSERT_NE(pasted, nullptr);
    // The patcher's "red" has bgcolor 1 0 0 and the pasted one 0 1 0, so green becomes the box's
    // own value. Neither style defines "textcolor", so that one goes on being inherited. The box
    // still names "red", which now means the patcher's.
    EXPECT_EQ(color(pasted, "bgcolor"), k_green_rgba);
    EXPECT_FALSE(object_attr_getinherited(pasted, gensym("bgcolor"))) << "set on the box itself";
    EXPECT_TRUE(object_attr_getinherited(pasted, gensym("textcolor"))) << "where the styles agree";
    EXPECT_EQ(object_attr_getsym(pasted, gensym("style")), gensym("red"));
    EXPECT_EQ(color(box_of(patcher, "obj-1"), "bgcolor"), k_red_rgba);
    EXPECT_EQ(local_names(patcher), (std::vector<std::string>{"plain", "red"})) << "the temporary style is gone";
}

TEST_F(PatcherStyles, SettingAnInheritedValueKeepsItInheritedAndAStyleNameDropsLocalValues)
{
    paste(patcher, std::string(R"({"styles":[)") + k_red + R"(],"boxes":[)" + box("obj-1", "red") + "]}");
    t_object *b = box_of(patcher, "obj-1");
    t_atom rgba[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(rgba + k, k_red_rgba[static_cast<size_t>(k)]);
    // The value set equals the one the style gives, so it does not count as the box's own.
    // Changing the first component alone, from 1 to 0.5, is enough to make the whole colour local.
    object_attr_setvalueof(b, gensym("bgcolor"), 4, rgba);
    EXPECT_TRUE(object_attr_getinherited(b, gensym("bgcolor")));
    atom_setfloat(rgba, 0.5);
    object_attr_setvalueof(b, gensym("bgcolor"), 4, rgba);
    EXPECT_FALSE(object_attr_getinherited(b, gensym("bgcolor")));
    EXPECT_EQ(color(b, "bgcolor"), (std::vector<double>{0.5, 0, 0, 1}));
    t_atom name;
    atom_setsym(&name, gensym("red"));
    // The box already names "red". Setting the same name again still drops the local 0.5, and the
    // colour returns to the style's 1 0 0.
    object_attr_setvalueof(b, gensym("style"), 1, &name);
    EXPECT_TRUE(object_attr_getinherited(b, gensym("bgcolor")));
    EXPECT_EQ(color(b, "bgcolor"), k_red_rgba);
    EXPECT_EQ(object_attr_getsym(b, gensym("parentstyle")), gensym(""));
    EXPECT_TRUE(object_attr_isstyleattr(b, gensym("bgcolor")));
    EXPECT_FALSE(object_attr_isstyleattr(b, gensym("style")));
}

TEST_F(PatcherStyles, TheStylesBoxesUseAreSavedAndReadBack)
{
    // Both styles are pasted but the one box names "plain". Its parent "red" is not saved along
    // with it; the saved style keeps the parent as a name.
    paste(patcher, std::string(R"({"styles":[)") + k_red + "," + k_plain + R"(],"boxes":[)" + box("obj-1", "plain") +
                       "]}");
    t_dictionary *saved = save_patcher(patcher);
    t_object *array = nullptr;
    ASSERT_EQ(dictionary_getatomarray(saved, gensym("styles"), &array), KERNEL_ERR_NONE);
    long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
    ASSERT_EQ(count, 1) << "only the style a box uses";
    auto *plain = static_cast<t_dictionary *>(atom_getobj(entries));
    t_symbol *name = nullptr, *parent = nullptr;
    dictionary_getsym(plain, gensym("name"), &name);
    dictionary_getsym(plain, gensym("parentstyle"), &parent);
    EXPECT_EQ(name, gensym("plain"));
    EXPECT_EQ(parent, gensym("red"));

    // This document holds "plain" without "red", the same shape the save above produced, so it
    // shows what such a file looks like when read back.
    t_object *again = read_patcher(std::string(R"({"patcher":{"styles":[)") + k_plain + R"(],"boxes":[)" +
                                   box("obj-1", "plain") + "]}}");
    ASSERT_NE(again, nullptr);
    extra.push_back(again);
    EXPECT_EQ(color(box_of(again, "obj-1"), "textcolor"), k_blue_rgba);
    EXPECT_EQ(color(box_of(again, "obj-1"), "bgcolor"), (std::vector<double>{74 / 255.0, 79 / 255.0, 77 / 255.0, 1}))
        << "no parent of that name among the application's styles: the patcher, then the global style";
    t_object *empty = new_patcher();
    extra.push_back(empty);
    t_dictionary *none = save_patcher(empty);
    // A patcher whose boxes use no stored style leaves the key out altogether; it does not write
    // an empty array.
    EXPECT_FALSE(dictionary_hasentry(none, gensym("styles")));
}

TEST_F(PatcherStyles, StylesOfTheWrongShapeAreReportedAndLeftOut)
{
    // The first two cases have "styles" that is no array, and each gives one report. The third is
    // an array of six malformed entries of which three are reported. In all cases the box must
    // still be made.
    struct Case {
        const char *styles;
        size_t reported;
    } cases[] = {
        {R"("styles":5)", 1},
        {R"("styles":{"name":"red"})", 1},
        {R"("styles":[1,"red",null,{"default":7},{"name":7,"default":{"bgcolor":"x"}},{"name":"odd","default":{"bgcolor":[]}}])", 3},
    };
    for (const Case &c : cases) {
        // The capture lives for one case, so the posts of one document are not counted for the
        // next.
        LogCapture log;
        t_object *p = read_patcher(std::string("{\"patcher\":{") + c.styles + R"(,"boxes":[)" + box("obj-1", "red") +
                                   "]}}");
        ASSERT_NE(p, nullptr) << c.styles;
        extra.push_back(p);
        EXPECT_EQ(jpatcher_get_count(p), 1) << c.styles;
        size_t reported = 0;
        for (const std::string &line : log.lines())
            reported += line.find("style") != std::string::npos ? 1 : 0;
        EXPECT_EQ(reported, c.reported) << c.styles;
        // The box names a style "red" that may not have been stored, yet it must still read a full
        // colour of four components.
        EXPECT_EQ(color(box_of(p, "obj-1"), "bgcolor").size(), 4u) << c.styles;
    }
}

} // namespace

namespace {

TEST_F(PatcherStyles, AnImprintedDocumentTakesTheDefaultLookWhenThePreferenceAsks)
{
    const std::string document = std::string(R"({"patcher":{"imprint":1,"styles":[)") + k_red +
                                 R"(],"boxes":[{"box":{"vylclass":"sbox","id":"obj-1","style":"red",)"
                                 R"("bgcolor":[0.5,0.5,0.5,1.0]}}]}})";
    // The saved box has both a style and its own grey "bgcolor". With the preference off,
    // "imprint" changes nothing and the grey stays the box's own.
    t_object *kept = read_patcher(document);
    extra.push_back(kept);
    EXPECT_FALSE(object_attr_getinherited(box_of(kept, "obj-1"), gensym("bgcolor"))) << "the preference is off";
    vylapp_initclass(); // the application object carries the preferences
    preferences_defaults();
    preferences_setchar("imprint_setdefaults", 1);
    // This proves that the preference took hold, so a failure further down points to the reading
    // of the document and not to the set-up.
    ASSERT_EQ(preferences_getchar("imprint_setdefaults"), 1);
    t_object *reset = read_patcher(document);
    // The preference is put back straight after the read and before any check can leave the test,
    // as it is shared with the other tests of the process. The reset was made during the read and
    // is not affected.
    preferences_setchar("imprint_setdefaults", 0);
    extra.push_back(reset);
    t_object *b = box_of(reset, "obj-1");
    EXPECT_TRUE(object_attr_getinherited(b, gensym("bgcolor")));
    EXPECT_EQ(object_attr_getsym(b, gensym("style")), gensym("")) << "its style is cleared too";
    EXPECT_EQ(color(b, "bgcolor"), (std::vector<double>{74 / 255.0, 79 / 255.0, 77 / 255.0, 1}));
    // A single undo has to bring back the grey and its local state together, though the reset
    // touched both the colour and the style name.
    EXPECT_EQ(jpatchercontroller_undo(jpatcher_get_controller(reset)), 0) << "one edit that can be undone";
    EXPECT_EQ(color(b, "bgcolor"), (std::vector<double>{0.5, 0.5, 0.5, 1}));
    EXPECT_FALSE(object_attr_getinherited(b, gensym("bgcolor")));
}

} // namespace

namespace {

TEST_F(PatcherStyles, APatcherKeepsItsOwnStyleName)
{
    // No style called "dark" is given in the document. The patcher keeps the name all the same and
    // writes it back on saving.
    t_object *p = read_patcher(R"({"patcher":{"style":"dark"}})");
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    EXPECT_EQ(object_attr_getsym(p, gensym("style")), gensym("dark"));
    t_symbol *saved = nullptr;
    dictionary_getsym(save_patcher(p), gensym("style"), &saved);
    EXPECT_EQ(saved, gensym("dark"));
}

} // namespace

namespace {

TEST_F(PatcherStyles, APatchersOwnColoursReachItsBoxesAndAreSavedOnlyWhereSet)
{
    // The keys cover five cases: a colour of the patcher's own, one written with the prefix
    // "default_", one equal to what is inherited anyway, a word where a colour belongs, and an
    // array of two numbers where four are needed.
    t_object *p = read_patcher(R"({"patcher":{"textcolor":[0.0,1.0,0.0,1.0],"default_bgcolor":[0.2,0.2,0.2,1.0],)"
                               R"("color":[0.803921568627451,0.8980392156862745,0.9098039215686274,1.0],)"
                               R"("accentcolor":"pink","stripecolor":[1,2],)"
                               R"("boxes":[{"box":{"vylclass":"sbox","id":"obj-1"}}]}})");
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    t_object *b = box_of(p, "obj-1");
    EXPECT_EQ(color(b, "textcolor"), (std::vector<double>{0, 1, 0, 1})) << "from its patcher";
    // The patcher's "default_bgcolor" is what its boxes read as "bgcolor".
    EXPECT_EQ(color(b, "bgcolor"), (std::vector<double>{0.2, 0.2, 0.2, 1}));
    EXPECT_FALSE(object_attr_getinherited(p, gensym("textcolor")));
    EXPECT_TRUE(object_attr_getinherited(p, gensym("color"))) << "the value it inherits anyway";
    EXPECT_TRUE(object_attr_getinherited(p, gensym("accentcolor"))) << "no colour";
    EXPECT_EQ(color(p, "accentcolor").size(), 4u);
    t_dictionary *saved = save_patcher(p);
    // The two colours that differ from the inherited ones are written. "color" is left out because
    // it equals the inherited value, and the two malformed ones because they never became values.
    // "bgcolor" is absent since the patcher's value is saved under its prefixed key.
    for (const char *key : {"textcolor", "default_bgcolor"})
        EXPECT_TRUE(dictionary_hasentry(saved, gensym(key))) << key;
    for (const char *key : {"color", "accentcolor", "stripecolor", "bgcolor"})
        EXPECT_FALSE(dictionary_hasentry(saved, gensym(key))) << key;
}

} // namespace

namespace {

TEST_F(PatcherStyles, StyleTablesNamesAndComparisons)
{
    // The count starts at 7 so that the 0 checked below must have been written by the call.
    long count = 7;
    t_symbol **names = nullptr;
    EXPECT_EQ(style_getnames(patcher, &count, &names), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 0) << "a patcher that never stored a style has no names of its own";
    EXPECT_EQ(names, nullptr);
    // A number is added even though no style called "red" is stored here. Once "red-1" is in the
    // table, the next free name is "red-2". The stored style is not freed by the test, as the
    // table has taken it.
    EXPECT_EQ(style_uniquename(patcher, gensym("red")), gensym("red-1"));
    style_store(patcher, gensym("red-1"), style_new(gensym("red-1")));
    EXPECT_EQ(style_uniquename(patcher, gensym("red")), gensym("red-2"));
    EXPECT_EQ(local_names(patcher), (std::vector<std::string>{"red-1"}));

    // Half of 1/255 is about 0.00196. Styles "a" and "b" differ by at most 0.0015 in a component
    // and count as equal in spite of their names, while "c" differs by 0.02 in the first.
    t_dictionary *a = dictionary_fromjson(R"({"name":"a","default":{"bgcolor":[0.4,0.4,0.4,1.0]}})");
    t_dictionary *b = dictionary_fromjson(R"({"name":"b","default":{"bgcolor":[0.4015,0.3985,0.4,1.0]}})");
    t_dictionary *c = dictionary_fromjson(R"({"name":"c","default":{"bgcolor":[0.42,0.4,0.4,1.0]}})");
    t_dictionary *m = dictionary_fromjson(R"({"name":"m","multi":1,"sbox":{"bgcolor":[0.0,0.0,1.0,1.0]}})");
    t_style *sa = style_fromdictionary(a), *sb = style_fromdictionary(b), *sc = style_fromdictionary(c);
    t_style *sm = style_fromdictionary(m);
    EXPECT_TRUE(style_equal(sa, sb)) << "closer than half of 1/255";
    EXPECT_FALSE(style_equal(sa, sc));
    EXPECT_FALSE(style_equal(sa, sm));
    long n = 0;
    t_atom *atoms = nullptr;
    // The class is the fourth argument. The style "m" holds its colour under "sbox", so it answers
    // for that class with four atoms and fails for "other". The pointer is set back to null before
    // each new call, since the array from the last one was freed.
    EXPECT_EQ(style_getvalueof(sm, gensym("bgcolor"), gensym("bgcolor"), gensym("sbox"), &n, &atoms, nullptr), 0);
    EXPECT_EQ(n, 4);
    sysmem_freeptr(atoms);
    atoms = nullptr;
    EXPECT_NE(style_getvalueof(sm, gensym("bgcolor"), gensym("bgcolor"), gensym("other"), &n, &atoms, nullptr), 0)
        << "a multi style answers only the classes it holds";
    atoms = nullptr;
    EXPECT_EQ(style_getvalueof(sa, gensym("bgcolor"), gensym("bgcolor"), gensym("other"), &n, &atoms, nullptr), 0)
        << "a single-valued style answers every class";
    sysmem_freeptr(atoms);
    for (t_style *s : {sa, sb, sc, sm})
        object_free(s);
    for (t_dictionary *d : {a, b, c, m})
        object_free(d);
}

// A value of several atoms holding dictionaries is the style's own copy,
// and so is the one written back: freeing the document read, or the saved
// form, leaves the others whole.
TEST_F(PatcherStyles, AValueHoldingDictionariesIsCopiedInAndOut)
{
    t_dictionary *read = dictionary_fromjson(R"({"name":"d","default":{"shapes":[{"a":1},{"b":[2,3]}]}})");
    t_style *style = style_fromdictionary(read);
    // The document is freed before the style is used, so a style that still pointed into it would
    // fail in the checks below.
    object_free(read);
    t_atom one;
    atom_setobj(&one, dictionary_fromjson(R"({"c":4})"));
    // Both atoms point to the same dictionary, and it is freed once, after the style has taken its
    // copies. The saved text must nevertheless show two complete entries.
    t_atom two[2] = {one, one};
    style_setvalueof(style, gensym("pair"), nullptr, 2, two);
    object_free(atom_getobj(&one));
    // The second round shows that freeing the first saved form did not take the style's own
    // dictionaries with it.
    for (int round = 0; round < 2; ++round) {
        t_dictionary *saved = dictionary_new();
        style_appendtodictionary(style, saved);
        const std::string text = compact_json(reinterpret_cast<t_object *>(saved));
        EXPECT_NE(text.find(R"("shapes":[{"a":1},{"b":[2,3]}])"), std::string::npos) << text;
        EXPECT_NE(text.find(R"("pair":[{"c":4},{"c":4}])"), std::string::npos) << text;
        object_free(saved);
    }
    object_free(style);
}

} // namespace

namespace {

// A style held in the test's hands: made from its saved form, freed at the end
// unless a table took it.
t_style *style_of(const char *json)
{
    t_dictionary *d = dictionary_fromjson(json);
    t_style *s = style_fromdictionary(d);
    object_free(d);
    return s;
}

// The vector must have at least four components, as the loop reads exactly four. The value goes
// through the attribute's setter, so it becomes the object's own unless it equals the inherited
// one.
void set_rgba(t_object *x, const char *attribute, std::vector<double> rgba)
{
    t_atom atoms[4];
    for (size_t k = 0; k < 4; ++k)
        atom_setfloat(atoms + k, rgba[k]);
    object_attr_setvalueof(x, gensym(attribute), 4, atoms);
}

// This changes the style itself and not an object that uses it, so whatever inherits "textcolor"
// from the style has to see the new value. It too reads four components.
void set_style_rgba(t_style *s, std::vector<double> rgba)
{
    t_atom atoms[4];
    for (size_t k = 0; k < 4; ++k)
        atom_setfloat(atoms + k, rgba[k]);
    style_setvalueof(s, gensym("textcolor"), nullptr, 4, atoms);
}

void set_name(t_object *x, const char *attribute, const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    object_attr_setvalueof(x, gensym(attribute), 1, &a);
}

// While a view paints, what boxes inherit from their patcher is kept for
// every box of the class: each kind of change that can alter the answer
// must reach the boxes' next read, as it does with no memo open.
TEST_F(PatcherStyles, InheritedValuesKeptWhileAViewPaintsFollowEveryChange)
{
    paste(patcher, R"({"boxes":[{"box":{"vylclass":"sbox","id":"obj-1"}},{"box":{"vylclass":"sbox","id":"obj-2"}}]})");
    t_object *one = box_of(patcher, "obj-1"), *two = box_of(patcher, "obj-2");
    ASSERT_TRUE(one && two);
    // The global style is shared by the whole process, so its colour is read through a box before
    // the changes and put back at the end.
    t_style *global = style_getglobal();
    const std::vector<double> global_was = color(one, "textcolor");
    t_style *memo = style_of(R"({"name":"memo","default":{"textcolor":[1.0,0.0,0.0,1.0]}})");
    // This style has the same name as the one above, so storing it later replaces that table entry
    // while the patcher's "style" attribute stays as it is.
    t_style *replacing = style_of(R"({"name":"memo","default":{"textcolor":[0.0,0.0,1.0,1.0]}})");
    t_style *parent = style_of(R"({"name":"memoparent","default":{"textcolor":[0.5,0.5,0.5,1.0]}})");
    t_style *own = style_of(R"({"name":"boxstyle","default":{"textcolor":[0.25,0.75,0.25,1.0]}})");
    using Reads = std::vector<std::vector<double>>;
    // Each source has a colour of its own, so the value read tells which one answered: dim for the
    // global style, grey for the parent style, and so on.
    const std::vector<double> black = {0, 0, 0, 1}, dim = {0.1, 0.1, 0.1, 1}, red = {1, 0, 0, 1}, green = {0, 1, 0, 1},
                              blue = {0, 0, 1, 1}, grey = {0.5, 0.5, 0.5, 1}, patchers = {0.3, 0.3, 0.3, 1},
                              boxs = {0.6, 0.6, 0.6, 1}, styled = {0.25, 0.75, 0.25, 1};
    // The change is kept as a function so that it runs in the loop, after the memo is open, and
    // not while the table is built. The two colours expected are those of the first and the second
    // box.
    struct Change {
        const char *what;
        std::function<void()> make;
        Reads then;
    };
    // The steps build on one another and cannot be reordered. For example, "memoparent" changes
    // nothing when it is stored, since no style names it yet, and turns both boxes grey once it
    // becomes the parent. Steps that expect the same colours as before check that a change without
    // effect leaves the answer alone.
    const std::vector<Change> changes = {
        {"the global style's value", [&] { set_style_rgba(global, dim); }, {dim, dim}},
        {"a style stored that nothing names yet", [&] { style_store(patcher, gensym("memo"), memo); }, {dim, dim}},
        {"the patcher names it", [&] { set_name(patcher, "style", "memo"); }, {red, red}},
        {"the named style's value", [&] { set_style_rgba(memo, green); }, {green, green}},
        {"the named style replaced in its table",
         [&] { style_store(patcher, gensym("memo"), replacing); },
         {blue, blue}},
        {"the style no longer defines it",
         [&] { inheritab_setflag(&replacing->s_ob, gensym("textcolor"), 1, 0, 0); },
         {dim, dim}},
        {"an application style stored", [&] { style_store(nullptr, gensym("memoparent"), parent); }, {dim, dim}},
        {"the style's parent style", [&] { set_name(&replacing->s_ob, "parentstyle", "memoparent"); }, {grey, grey}},
        {"the named style removed from its table", [&] { style_remove(patcher, gensym("memo"), 0); }, {dim, dim}},
        {"the patcher's own value", [&] { set_rgba(patcher, "textcolor", patchers); }, {patchers, patchers}},
        {"the patcher inherits it again",
         [&] { object_attr_setinherited(patcher, gensym("textcolor"), 1, 0); },
         {dim, dim}},
        {"a box's own value", [&] { set_rgba(two, "textcolor", boxs); }, {dim, boxs}},
        {"a style stored for a box", [&] { style_store(patcher, gensym("boxstyle"), own); }, {dim, boxs}},
        {"a box names a style", [&] { set_name(one, "style", "boxstyle"); }, {styled, boxs}},
    };
    // The table assumes that the global text colour starts out black; another value left by
    // earlier code would make the first read fail for an unrelated reason.
    ASSERT_EQ(global_was, black);
    style_memo_open();
    // This read comes before the first change so that there is a remembered answer which could go
    // stale.
    EXPECT_EQ((Reads{color(one, "textcolor"), color(two, "textcolor")}), (Reads{black, black}));
    for (const Change &change : changes) {
        change.make();
        EXPECT_EQ((Reads{color(one, "textcolor"), color(two, "textcolor")}), change.then) << change.what;
    }
    style_memo_close();
    // Reading once more with the memo closed shows that the remembered answers and the freshly
    // found ones agree.
    EXPECT_EQ((Reads{color(one, "textcolor"), color(two, "textcolor")}), changes.back().then) << "with no memo";
    // The global colour and the application style are visible outside this patcher, so both are
    // undone here for the tests that follow.
    set_style_rgba(global, global_was);
    style_remove(nullptr, gensym("memoparent"), 0);
    // Both styles were taken out of their tables with a last argument of 0, which leaves the style
    // itself to the test. "boxstyle" is not in the list because the patcher's table still holds
    // it.
    for (t_style *s : {replacing, parent}) // the first "memo" went with its table's entry
        object_free(s);
}

} // namespace
