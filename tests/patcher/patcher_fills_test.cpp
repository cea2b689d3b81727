// Fills and the finished style records in patchers: the global fill and
// the application object's default-style messages, fills set, read and
// inherited through boxes and patchers, the plain "bgcolor" of a class
// with only a fill, a style map, saving fills, copying library styles
// into a patcher, the diagnostics and what a patcher's style change tells
// its boxes.
#include "patcher_fixtures.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "vyl/attribute.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/class.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/defer.h"

namespace {

using namespace patchertest;

// "fbox": a flag-1 fill "bgfillcolor", a "bgcolor" mapped to it, and a
// "bordercolor"; it counts the font changes it hears.
struct FillBox {
    // Must stay the first member: testbox_new, testbox_free and the casts to t_object treat the
    // start of the record as the base box.
    TestBox base;
    // make_box_class() registers this and `border` by their offset, as four float64 values each.
    double bg[4];
    double border[4];
    // Raised by fill_box_fontchanged(). Tests compare it with an earlier reading and not with
    // zero, since making or styling the box may already count.
    long fontchanges;
    double unused;
};

// "fillonlybox": only the fill, so its "bgcolor" is the fill's colour.
struct GradientBox {
    // There is no colour storage here, so this record may only be registered with with_bgcolor
    // false; the offsets used otherwise belong to FillBox.
    TestBox base;
    double unused;
};

// Makes the box, then applies the style from its dictionary and after that the saved attributes.
// Without a dictionary among the arguments, or if the box could not be made, both steps are
// skipped.
void *fill_box_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<t_object *>(testbox_new(s, argc, argv));
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (x && d) {
        object_attr_style_process(x, d);
        attr_dictionary_process(x, d);
    }
    return x;
}

void fill_box_fontchanged(FillBox *x, t_symbol *)
{
    ++x->fontchanges;
}

// Builds and registers a box class with the bgfillcolor fill. With with_bgcolor it also gets
// stored bgcolor and bordercolor, the style map and the fontchanged counter, and `size` must then
// be that of a FillBox. Attributes are added before they are marked as fill or style by name, and
// registration comes last, because the class's list of style attributes is taken from what it has
// by then.
t_class *make_box_class(const char *name, long size, bool with_bgcolor)
{
    t_class *made = class_new(name, as_method(fill_box_new), as_method(testbox_free), size, nullptr, ATOMTYPE_GIMME, 0);
    made->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
    kinds()[made] = BoxKind{BOXFLAG_DRAWFIRSTIN, 1, 1, true};
    if (with_bgcolor) {
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                  offsetof(FillBox, bg)));
        class_addattr(made, attr_offset_array_new("bordercolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                  offsetof(FillBox, border)));
        class_addmethod(made, as_method(fill_box_fontchanged), "fontchanged", ATOMTYPE_CANT, 0);
    }
    // No getter, setter or member backs this attribute. Marking it as a fill on the next line is
    // what gives it its storage and its entries, such as bgfillcolor_color1, bgfillcolor_angle and
    // bgfillcolor_dictionary.
    class_addattr(made, attribute_new("bgfillcolor", gensym("atom"), 0, nullptr, nullptr));
    class_attr_setfill(made, "bgfillcolor", 1);
    class_attr_setstyle(made, "bgfillcolor");
    if (with_bgcolor) {
        class_attr_setstyle(made, "bgcolor");
        // While bgcolor is inherited it is read from bgfillcolor. Both attributes have to exist by
        // now, as the map goes by their names.
        class_attr_stylemap(made, "bgcolor", "bgfillcolor");
        class_attr_setstyle(made, "bordercolor");
    }
    class_register(gensym("box"), made);
    return made;
}

void box_classes()
{
    // SetUp calls this for every test, but a static initializer runs once, so each class is
    // registered a single time per process.
    static bool made = [] {
        make_box_class("fbox", sizeof(FillBox), true);
        make_box_class("fillonlybox", sizeof(GradientBox), false);
        // "lbox": as "fbox", with the border also set through an alias that
        // only older documents use.
        t_class *legacy = make_box_class("lbox", sizeof(FillBox), true);
        class_attr_style_alias(legacy, "bordercolor", "oldbordercolor", 1);
        // The alias sets bordercolor, but this mark makes it count for nothing while a modern
        // document is being read.
        class_attr_addattr_parse(legacy, "oldbordercolor", "setlegacyonly", gensym("long"), 0, "1");
        return true;
    }();
    (void)made;
}

// Copies the atoms out, so the caller may free them afterwards. A count of zero gives an empty
// vector.
std::vector<double> numbers(long count, t_atom *atoms)
{
    std::vector<double> out;
    for (long k = 0; k < count; ++k)
        out.push_back(atom_getfloat(atoms + k));
    return out;
}

// k_element and k_background are the two ends of the default gradient. Written as fractions of 255
// they match the rounded numbers in saved documents: 96 / 255 is 0.376471 and 74 / 255 is
// 0.290196.
const std::vector<double> k_red = {1, 0, 0, 1}, k_element = {96 / 255.0, 98 / 255.0, 102 / 255.0, 1},
                          k_background = {74 / 255.0, 79 / 255.0, 77 / 255.0, 1};

// Fixture for the fill and style tests. The global style is shared by the whole process, so it is
// reset both before and after each test; otherwise a default set by one test would be inherited by
// the patchers and boxes of the next.
class PatcherFills : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        style_resetdefault();
    }
    void TearDown() override
    {
        style_resetdefault();
        PatcherTest::TearDown();
    }
    // Makes a box from JSON and returns the object inside it, or null if none was made. extra_json
    // is appended straight after the class name, so it must begin with a comma, as in
    // ,"bgfillcolor":[0.0,1.0,0.0,1.0].
    t_object *box(const char *vylclass, const char *extra_json = "")
    {
        std::string json = std::string(R"({"box":{"vylclass":")") + vylclass + "\"" + extra_json + "}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *b = make(d);
        object_free(d);
        return b ? jbox_get_object(b) : nullptr;
    }
    // A value read the way a colour reader asks: into four atoms.
    static std::vector<double> color(t_object *x, const char *attribute)
    {
        // The reader is offered room for four atoms but may answer with memory of its own. Only in
        // that case does the pointer differ from `four`, and only then is it freed. A failed read
        // gives an empty vector, which tests use to see that no value exists.
        t_atom four[4];
        long count = 4;
        t_atom *atoms = four;
        if (object_attr_getvalueof(x, gensym(attribute), &count, &atoms) != KERNEL_ERR_NONE)
            return {};
        std::vector<double> out = numbers(count, atoms);
        if (atoms != four)
            sysmem_freeptr(atoms);
        return out;
    }
    // The fill the object reads (its own or inherited), not a copy.
    static t_dictionary *fill(t_object *x, const char *attribute = "bgfillcolor")
    {
        // With no buffer offered the getter allocates the atoms, so they are freed here. The
        // dictionary they point to still belongs to the object or to whatever it inherits from:
        // callers must not free it, can compare pointers to see whether two objects share a fill,
        // and should ask again after a change.
        long count = 0;
        t_atom *atoms = nullptr;
        t_dictionary *d = nullptr;
        if (object_attr_getvalueof(x, gensym(attribute), &count, &atoms) == KERNEL_ERR_NONE && count == 1 &&
            atomisdictionary(atoms))
            d = static_cast<t_dictionary *>(atom_getobj(atoms));
        sysmem_freeptr(atoms);
        return d;
    }
    // Takes a null dictionary, so the result of fill() can be passed on unchecked. A missing key
    // and a null dictionary both give an empty vector; a single number such as the angle gives a
    // vector of one. The atoms stay the dictionary's and are not freed.
    static std::vector<double> entry(t_dictionary *d, const char *key)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        if (!d || dictionary_getatoms(d, gensym(key), &count, &atoms) != KERNEL_ERR_NONE)
            return {};
        return numbers(count, atoms);
    }
    static t_symbol *type_of(t_dictionary *d)
    {
        t_symbol *s = nullptr;
        dictionary_getsym(d, gensym("type"), &s);
        return s;
    }
    // Sends the values as floats through the generic setter. The attribute may also be one entry
    // of a fill, such as bgfillcolor_angle.
    static void set(t_object *x, const char *attribute, std::vector<double> values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t k = 0; k < values.size(); ++k)
            atom_setfloat(&atoms[k], values[k]);
        object_attr_setvalueof(x, gensym(attribute), static_cast<long>(atoms.size()), atoms.data());
    }
};

TEST_F(PatcherFills, TheGlobalFillIsTheDefaultGradientAndTheApplicationObjectSetsAndResetsIt)
{
    t_object *x = box("fbox");
    ASSERT_NE(x, nullptr);
    // The box has set nothing and neither has its patcher, so the fill it reads is the global one.
    t_dictionary *global = fill(x);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(type_of(global), gensym("gradient"));
    EXPECT_EQ(entry(global, "color1"), k_element);
    EXPECT_EQ(entry(global, "color2"), k_background);
    EXPECT_EQ(entry(global, "color"), k_background);
    EXPECT_EQ(entry(global, "angle"), std::vector<double>{270});
    EXPECT_EQ(entry(global, "proportion"), std::vector<double>{0.39});
    EXPECT_TRUE(color(x, "bordercolor").empty()) << "the global style gives no border colour";

    // Makes the application object that the next line finds through its symbol.
    vylapp_initclass();
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(app, nullptr);
    // Ten atoms: the attribute name, the type, then two colours of four numbers. Atoms 2 to 5 are
    // 1.0, an opaque white, and atoms 6 to 9 are 0.0.
    std::vector<t_atom> message(10);
    atom_setsym(&message[0], gensym("bgfillcolor"));
    atom_setsym(&message[1], gensym("gradient"));
    for (size_t k = 2; k < message.size(); ++k)
        atom_setfloat(&message[k], k < 6 ? 1.0 : 0.0);
    object_method_typed(app, gensym("setdefaultstylecolor"), static_cast<long>(message.size()), message.data(),
                        nullptr);
    // Read again, since the message may have replaced the global fill that `global` points to.
    t_dictionary *set = fill(x);
    EXPECT_EQ(entry(set, "color1"), (std::vector<double>{1, 1, 1, 1}));
    // In a gradient "color" follows the second colour, here the four zeros.
    EXPECT_EQ(entry(set, "color"), (std::vector<double>{0, 0, 0, 0}));
    // The message carried neither angle nor proportion, so the defaults are expected.
    EXPECT_EQ(entry(set, "angle"), std::vector<double>{270});
    EXPECT_EQ(entry(set, "proportion"), std::vector<double>{0.39});
    object_method_typed(app, gensym("resetdefaultstyle"), 0, nullptr, nullptr);
    EXPECT_EQ(entry(fill(x), "color1"), k_element);
}

TEST_F(PatcherFills, AColourSentToAFillMakesItSolidAndAnEntrySetOnAnInheritedFillMakesALocalCopy)
{
    t_object *x = box("fbox");
    set(patcher, "bgfillcolor_color1", {0, 0, 1, 1});
    // Setting one entry on the patcher was enough to give it a fill of its own.
    ASSERT_FALSE(object_attr_getinherited(patcher, gensym("bgfillcolor")));
    t_dictionary *patchers = fill(patcher);
    // The same dictionary, not an equal one: inheriting makes no copy.
    EXPECT_EQ(fill(x), patchers) << "the box reads its patcher's fill";
    EXPECT_EQ(entry(patchers, "color1"), (std::vector<double>{0, 0, 1, 1}));

    set(x, "bgfillcolor_angle", {90});
    // The patcher still has its fill, but the box has stopped reading it, because changing the
    // shared dictionary would have changed the patcher too.
    EXPECT_FALSE(object_attr_getinherited(x, gensym("bgfillcolor")));
    EXPECT_NE(fill(x), patchers);
    EXPECT_EQ(entry(fill(x), "angle"), std::vector<double>{90});
    EXPECT_EQ(entry(fill(x), "color1"), (std::vector<double>{0, 0, 1, 1})) << "a copy of the inherited fill";
    EXPECT_EQ(entry(fill(patcher), "angle"), std::vector<double>{270}) << "the patcher's fill is untouched";

    set(x, "bgfillcolor", k_red);
    // Four numbers sent to the fill itself change its type and its "color" entry and nothing else.
    EXPECT_EQ(type_of(fill(x)), gensym("color"));
    EXPECT_EQ(entry(fill(x), "color"), k_red);
    EXPECT_EQ(entry(fill(x), "angle"), std::vector<double>{90}) << "the other entries stay";
    EXPECT_EQ(color(x, "bgfillcolor_color1"), (std::vector<double>{0, 0, 1, 1}));
}

TEST_F(PatcherFills, AMappedColourReadsTheFillWhileInheritedAndItsOwnValueOnceSet)
{
    t_object *x = box("fbox");
    // This lookup runs from the fill back to the attribute mapped to it. A name without a map, as
    // on the next line, comes back unchanged, while object_attr_stylemapname goes the other way.
    EXPECT_EQ(object_attr_attrname_forstylemap(x, gensym("bgfillcolor")), gensym("bgcolor"));
    EXPECT_EQ(object_attr_attrname_forstylemap(x, gensym("color")), gensym("color"));
    EXPECT_EQ(object_attr_stylemapname(x, gensym("bgcolor")), gensym("bgfillcolor"));
    set(patcher, "bgfillcolor", k_red);
    EXPECT_EQ(color(x, "bgcolor"), k_red) << "read through the map from the patcher's fill";
    set(x, "bgcolor", {0, 1, 0, 1});
    // From here on the map no longer applies: the patcher's fill is still red, yet the box reads
    // its own green.
    EXPECT_FALSE(object_attr_getinherited(x, gensym("bgcolor")));
    EXPECT_EQ(color(x, "bgcolor"), (std::vector<double>{0, 1, 0, 1}));
}

TEST_F(PatcherFills, APlainBackgroundOfAFillOnlyClassIsTheFillHalfwayAndSetsItSolid)
{
    t_object *x = box("fillonlybox");
    ASSERT_NE(x, nullptr);
    t_atom gradient[1];
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    t_atom black[4], white[4];
    for (int k = 0; k < 4; ++k) {
        // Index 3 is alpha, so this black is opaque.
        atom_setfloat(black + k, k == 3 ? 1 : 0);
        atom_setfloat(white + k, 1);
    }
    dictionary_appendatoms(d, gensym("color1"), 4, black);
    dictionary_appendatoms(d, gensym("color2"), 4, white);
    atom_setobj(gradient, d);
    // A whole fill is set as one atom that holds a dictionary. The test frees its dictionary right
    // after, so the checks below depend on the object having a copy of its own.
    object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, gradient);
    object_free(d);
    std::vector<double> half = color(x, "bgcolor");
    ASSERT_EQ(half.size(), 4u);
    // Halfway between 0 and 1 would be 127.5 in steps of 255, so the result may be off by one such
    // step. Alpha is 1 at both ends and has to be exact.
    EXPECT_NEAR(half[0], 0.5, 1 / 255.0);
    EXPECT_EQ(half[3], 1);

    set(x, "bgcolor", k_red);
    t_dictionary *now = fill(x);
    // Starts at -1 so that a failed read is not taken for type 0.
    t_atom_long type = -1;
    dictionary_getlong(now, gensym("type"), &type);
    EXPECT_EQ(type, 0) << "solid";
    EXPECT_EQ(entry(now, "color"), k_red);
    EXPECT_EQ(entry(now, "color2"), (std::vector<double>{1, 1, 1, 1})) << "the gradient entries stay";
    t_fillspec spec;
    // Here the type is stored as the number 0, where a colour sent to the fill itself stores the
    // symbol "color". The fill reader has to understand the number as well.
    ASSERT_EQ(object_attr_getfillspec(x, gensym("bgfillcolor"), &spec), KERNEL_ERR_NONE);
    EXPECT_EQ(spec.type, 0) << "type 0 reads as a solid fill";
    EXPECT_EQ(color(x, "bgcolor"), k_red);
}

TEST_F(PatcherFills, ADocumentsBoxKeepsTheFillDictionaryWhenModernAndTheColourWhenOlder)
{
    const std::string colour = R"("bgfillcolor":[0.0,1.0,0.0,1.0])",
                      dictionary = R"("bgfillcolor_dictionary":{"type":"color","color":[1.0,0.0,0.0,1.0]})";
    const std::vector<double> green = {0, 1, 0, 1};
    // The two entries are given in both orders for each kind of document, so the winner must
    // depend on the document and not on which entry is read last.
    struct Case {
        const char *patcher;
        std::string entries;
        std::vector<double> kept;
    } cases[] = {
        {R"({"appversion":{"major":8,"modernui":1}})", "," + dictionary + "," + colour, k_red},
        {R"({"appversion":{"major":8,"modernui":1}})", "," + colour + "," + dictionary, k_red},
        {"{}", "," + colour + "," + dictionary, green},
        {"{}", "," + dictionary + "," + colour, green},
    };
    for (const Case &c : cases) {
        t_dictionary *document = dictionary_fromjson(c.patcher);
        // While a document is read its patcher dictionary hangs on this symbol. It has to be there
        // before the box is made, and taken off again before the dictionary is freed below.
        gensym("#PD")->s_thing = reinterpret_cast<t_object *>(document);
        t_object *x = box("fbox", c.entries.c_str());
        gensym("#PD")->s_thing = nullptr;
        EXPECT_EQ(entry(fill(x), "color"), c.kept) << c.patcher << c.entries;
        object_free(document);
    }
    t_object *outside = box("fbox", ("," + dictionary + "," + colour).c_str());
    // The dictionary comes first and the colour second, so the later green replaces the red.
    EXPECT_EQ(entry(fill(outside), "color"), green) << "outside a document's reading both are set, in order";
}

TEST_F(PatcherFills, ALegacyOnlyAliasIsIgnoredWhileAModernDocumentIsRead)
{
    const char *border = R"(,"oldbordercolor":[0.0,0.0,1.0,1.0])";
    t_dictionary *modern = dictionary_fromjson(R"({"appversion":{"major":8,"modernui":1}})");
    gensym("#PD")->s_thing = reinterpret_cast<t_object *>(modern);
    t_object *read_modern = box("lbox", border);
    gensym("#PD")->s_thing = nullptr;
    object_free(modern);
    // The alias was skipped, so the border is anything but the blue it carried.
    EXPECT_NE(color(read_modern, "bordercolor"), (std::vector<double>{0, 0, 1, 1}));
    // The same entry with no document being read: now the alias sets the border.
    t_object *made = box("lbox", border);
    EXPECT_EQ(color(made, "bordercolor"), (std::vector<double>{0, 0, 1, 1}));
}

TEST_F(PatcherFills, AFlagOneClassSavesItsFillOnlyWhenLocal)
{
    t_object *x = box("fbox");
    t_dictionary *inherited = dictionary_new();
    object_method(x, gensym("jsave"), inherited);
    // The type entry stands for the whole fill here; an inherited fill leaves no trace in the
    // saved box.
    EXPECT_FALSE(dictionary_hasentry(inherited, gensym("bgfillcolor_type")));
    object_free(inherited);
    set(x, "bgfillcolor_angle", {45});
    t_dictionary *local = dictionary_new();
    object_method(x, gensym("jsave"), local);
    // Only the angle was set, but that made a complete local copy, so the type is saved with it.
    EXPECT_TRUE(dictionary_hasentry(local, gensym("bgfillcolor_type")));
    EXPECT_EQ(entry(local, "bgfillcolor_angle"), std::vector<double>{45});
    object_free(local);
}

TEST_F(PatcherFills, APatcherSavesAndReadsItsFillAndATemplatesFormerDefaultStaysInherited)
{
    set(patcher, "bgcolor", {0.2, 0.2, 0.2, 1});
    t_dictionary *saved = save_patcher(patcher);
    // The patcher's bgcolor goes into the document under another name, since "bgcolor" there means
    // the locked background.
    EXPECT_EQ(entry(saved, "default_bgcolor"), (std::vector<double>{0.2, 0.2, 0.2, 1}));
    // A patcher writes its fill even though the test set only bgcolor, unlike the box class above,
    // which saves a local fill only.
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("bgfillcolor_type")));

    // The values of k_element and k_background rounded to six digits, with the default angle and
    // proportion: the default fill as a document spells it out.
    const std::string former = R"("bgfillcolor_type":"gradient","bgfillcolor_color1":[0.376471,0.384314,0.4,1.0],)"
                               R"("bgfillcolor_color2":[0.290196,0.309804,0.301961,1.0],"bgfillcolor_angle":270.0,)"
                               R"("bgfillcolor_proportion":0.39)";
    t_object *templated = read_patcher(R"({"patcher":{"subpatcher_template":"t",)" + former + R"(,"boxes":[]}})");
    ASSERT_NE(templated, nullptr);
    extra.push_back(templated);
    // The document comes from a template and its fill equals the default, so the entries are not
    // taken as a choice and the fill goes on following the global style.
    EXPECT_TRUE(object_attr_getinherited(templated, gensym("bgfillcolor")));
    // There is no template here, and the angle is given twice, 270 and then 90. The later one
    // counts, as the check below shows.
    t_object *plain = read_patcher(R"({"patcher":{)" + former + R"(,"bgfillcolor_angle":90.0,"boxes":[]}})");
    ASSERT_NE(plain, nullptr);
    extra.push_back(plain);
    EXPECT_FALSE(object_attr_getinherited(plain, gensym("bgfillcolor")));
    EXPECT_EQ(entry(fill(plain), "angle"), std::vector<double>{90});
}

TEST_F(PatcherFills, AThemeWithoutAngleAndProportionGivesTheDefaults)
{
    t_dictionary *theme =
        dictionary_fromjson(R"({"bgcolor":[1.0,0.0,0.0,1.0],"bgfillcolor_type":"gradient",)"
                            R"("bgfillcolor_color1":[0.0,0.0,0.0,1.0],"bgfillcolor_color2":[1.0,1.0,1.0,1.0]})");
    // Replaces the global style; TearDown puts the default back.
    style_defaultcolors_fromdictionary(theme);
    object_free(theme);
    t_object *x = box("fillonlybox");
    EXPECT_EQ(entry(fill(x), "angle"), std::vector<double>{270});
    EXPECT_EQ(entry(fill(x), "proportion"), std::vector<double>{0.39});
    // The theme has no plain "color" for its gradient, so it is filled in from the second colour,
    // white.
    EXPECT_EQ(entry(fill(x), "color"), (std::vector<double>{1, 1, 1, 1}));
    // Writes the global style out again to see that the theme's own colours survive the round
    // trip.
    t_dictionary *back = dictionary_new();
    style_defaultcolors_appendtodictionary(back);
    EXPECT_EQ(entry(back, "bgcolor"), k_red);
    EXPECT_EQ(entry(back, "bgfillcolor_color2"), (std::vector<double>{1, 1, 1, 1}));
    object_free(back);
}

TEST_F(PatcherFills, ALibraryStyleCopiedIntoAPatcherWhoseNameIsTakenGetsANumber)
{
    t_dictionary *d = dictionary_fromjson(R"({"name":"lib","default":{"bgcolor":[1.0,0.0,0.0,1.0]}})");
    t_style *library = style_fromdictionary(d);
    object_free(d);
    // A null patcher means the library that all patchers share.
    style_store(nullptr, gensym("lib"), library);
    t_symbol *name = gensym("lib");
    // The name goes in by address because the merge may have to change it; the caller must use
    // what it finds there afterwards.
    style_merge(patcher, &name);
    EXPECT_EQ(name, gensym("lib")) << "free: copied under its own name";
    // The patcher's entry must be a separate record, so later changes to one do not reach the
    // other.
    ASSERT_NE(style_lookup(patcher, gensym("lib")), &library->s_ob);
    t_symbol *again = gensym("lib");
    style_merge(patcher, &again);
    EXPECT_EQ(again, gensym("lib")) << "an equal copy is reused";

    d = dictionary_fromjson(R"({"name":"lib","default":{"bgcolor":[0.0,1.0,0.0,1.0]}})");
    t_style *other = style_fromdictionary(d);
    object_free(d);
    // Puts a green style under the name the patcher already uses, so the red library style can no
    // longer be taken for an equal copy.
    style_store(patcher, gensym("lib"), other);
    t_symbol *clash = gensym("lib");
    style_merge(patcher, &clash);
    // The green style keeps its name and the red one is added beside it with the first number.
    EXPECT_EQ(clash, gensym("lib-1"));
    auto *copy = reinterpret_cast<t_style *>(style_lookup(patcher, clash));
    ASSERT_NE(copy, nullptr);
    // The numbered style has to hold the library's values and not those of the style that was in
    // the way.
    EXPECT_EQ(style_equal(copy, library), 1);
    // This takes the style out of the library but leaves the record alive, so the test still has
    // to free it below.
    style_remove(nullptr, gensym("lib"), 0);
    EXPECT_EQ(style_lookup(nullptr, gensym("lib")), nullptr);
    object_free(library);
}

TEST_F(PatcherFills, AKeyWithTheSeparatorNeverNamesAnotherPatchersTable)
{
    t_object *other = new_patcher();
    extra.push_back(other);
    t_style *s = style_new(gensym("mine"));
    style_store(other, gensym("mine"), s);
    char forged[128];
    // Builds the text of a table key by hand: the patcher's address, the separator and the style
    // name. It equals the key made when "mine" was stored, so it can be split again.
    std::snprintf(forged, sizeof forged, "%p|||mine", static_cast<void *>(other));
    t_object *context = nullptr;
    EXPECT_EQ(style_unhash(gensym(forged), &context), gensym("mine")) << "a key this table made";
    EXPECT_EQ(context, other);
    // The same form, but nothing called "x" was stored for this patcher. Looking like a key is not
    // enough.
    std::snprintf(forged, sizeof forged, "%p|||x", static_cast<void *>(patcher));
    // Cleared so that the patcher found by the first call cannot pass for a result of the second.
    context = nullptr;
    EXPECT_EQ(style_unhash(gensym(forged), &context), gensym(forged)) << "text no table made stays text";
    EXPECT_EQ(context, nullptr);
    // Used as a style name the text finds nothing either.
    EXPECT_EQ(style_lookup(patcher, gensym(forged)), nullptr);
}

TEST_F(PatcherFills, DumpstyleWritesEachAttributeAndAPatchersStyleChangeReachesItsBoxes)
{
    t_object *x = box("fbox");
    t_style *s = style_new(gensym("dumped"));
    t_atom red[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(red + k, k_red[static_cast<size_t>(k)]);
    style_setvalueof(s, gensym("bordercolor"), gensym("default"), 4, red);
    // The value and the mark that the style sets it are kept apart, so both are written.
    inheritab_setflag(&s->s_ob, gensym("bordercolor"), 1, 1, 0);
    // Stored before the box is given the name, as the box looks the style up in its patcher.
    style_store(patcher, gensym("dumped"), s);
    t_atom name;
    atom_setsym(&name, gensym("dumped"));
    object_attr_setvalueof(x, gensym("style"), 1, &name);
    {
        LogCapture log;
        object_method(x, gensym("dumpstyle"));
        EXPECT_TRUE(log.holds("style object dumped:"));
        // The leading blank matters: without it the text would also match names that end in
        // "color", such as "bgcolor".
        EXPECT_TRUE(log.holds(" color: <inherited>"));
        EXPECT_TRUE(log.holds("bordercolor: style value:"));
    }
    auto *record = reinterpret_cast<FillBox *>(x);
    // Counts from here, because giving the box its style may already have raised the number.
    long before = record->fontchanges;
    jpatcher_style_attrchanged(patcher, gensym("fontsize"));
    EXPECT_EQ(record->fontchanges, before + 1);
    jpatcher_style_attrchanged(patcher, gensym("color"));
    EXPECT_EQ(record->fontchanges, before + 1) << "only font attributes";
    t_atom right;
    atom_setlong(&right, 2);
    object_attr_setvalueof(patcher, gensym("textjustification"), 1, &right);
    // Nothing calls jpatcher_style_attrchanged here: setting the attribute must be enough. It also
    // shows that textjustification counts among the font attributes.
    EXPECT_EQ(record->fontchanges, before + 2) << "through the patcher's own notification";
}

// The style attribute names of the object's class; none when reading fails.
std::vector<std::string> style_names(t_object *x)
{
    // The count is an output only. Its starting value must be overwritten even when there are no
    // names, or the loop below would read five entries from a null array.
    long count = 5;
    t_symbol **names = nullptr;
    std::vector<std::string> got;
    if (object_attr_getstylenames(x, &count, &names) != KERNEL_ERR_NONE)
        return got;
    for (long k = 0; k < count; ++k)
        got.push_back(names[k]->s_name);
    // The array is the caller's to free; the symbols in it are not.
    sysmem_freeptr(names);
    return got;
}

TEST_F(PatcherFills, AClassKnowsItsStyleAttributesFromTheGettersItHadWhenRegistered)
{
    t_dictionary *plain = dictionary_new();
    // The lists are compared whole and in sorted order. Of a fill's entries only the dictionary is
    // listed, not its colours or angle, and the bgcolor of the fill-only box is left out because
    // it has no value of its own.
    const struct {
        const char *what;
        t_object *object;
        std::vector<std::string> names;
    } rows[] = {
        {"a box with a fill, a mapped colour and a border",
         box("fbox"),
         {"bgcolor", "bgfillcolor", "bgfillcolor_dictionary", "bordercolor"}},
        {"a box with only a fill (its bgcolor shares the fill)",
         box("fillonlybox"),
         {"bgfillcolor", "bgfillcolor_dictionary"}},
        {"a class without style attributes", reinterpret_cast<t_object *>(plain), {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(style_names(row.object), row.names) << row.what;
    object_free(plain);

    std::vector<std::string> got = style_names(patcher);
    // A patcher has many more style attributes, so only the presence of some, the absence of
    // others and the sorted order are checked.
    for (const char *name : {"bgcolor", "bgfillcolor", "locked_bgcolor", "editing_bgcolor", "textjustification"})
        EXPECT_NE(std::find(got.begin(), got.end(), name), got.end()) << name;
    for (const char *name : {"style", "parentstyle", "default_plcolor"})
        EXPECT_EQ(std::find(got.begin(), got.end(), name), got.end()) << name;
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
}

TEST_F(PatcherFills, APatchersBackgroundsInheritAndOnlyALocalOneIsSavedAndReadBack)
{
    const std::vector<double> grey = {0.88, 0.88, 0.86, 1};
    for (const char *background : {"locked_bgcolor", "editing_bgcolor"}) {
        EXPECT_TRUE(object_attr_getinherited(patcher, gensym(background))) << background;
        EXPECT_EQ(color(patcher, background), grey) << background << " from the global style";
    }
    set(patcher, "locked_bgcolor", grey);
    // Setting exactly the value that would be inherited does not make it local; only a different
    // one does, as with red further down.
    EXPECT_TRUE(object_attr_getinherited(patcher, gensym("locked_bgcolor"))) << "the inherited value stays inherited";
    // Saved while each background is inherited, so none of the document's names for them may
    // appear.
    t_dictionary *unset = save_patcher(patcher);
    for (const char *key : {"bgcolor", "editing_bgcolor", "default_bgcolor"})
        EXPECT_FALSE(dictionary_hasentry(unset, gensym(key))) << key;

    t_atom blue[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(blue + k, k == 2 || k == 3 ? 1.0 : 0.0);
    // Changes the global style and not the patcher, whose background has to follow without being
    // set.
    style_setdefaultvalue(gensym("editing_bgcolor"), 4, blue);
    EXPECT_EQ(color(patcher, "editing_bgcolor"), (std::vector<double>{0, 0, 1, 1})) << "follows the global style";
    t_jrgba shown = {0, 0, 0, 0};
    jpatcher_get_editing_bgcolor(patcher, &shown);
    EXPECT_EQ(shown.blue, 1.0) << "what the canvas paints";

    set(patcher, "locked_bgcolor", k_red);
    set(patcher, "bgcolor", {0.2, 0.2, 0.2, 1});
    EXPECT_FALSE(object_attr_getinherited(patcher, gensym("locked_bgcolor")));
    EXPECT_EQ(color(patcher, "locked_bgcolor"), k_red);
    t_dictionary *saved = save_patcher(patcher);
    // Attribute and document names differ: locked_bgcolor is saved as "bgcolor", and bgcolor as
    // "default_bgcolor". Mixing them up would swap the two backgrounds on reading.
    EXPECT_EQ(entry(saved, "bgcolor"), k_red) << "the locked background";
    EXPECT_EQ(entry(saved, "default_bgcolor"), (std::vector<double>{0.2, 0.2, 0.2, 1})) << "the object background";
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("editing_bgcolor"))) << "inherited";
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("locked_bgcolor")));

    // The way back: the document's "bgcolor" must arrive in locked_bgcolor and nowhere else.
    t_object *back = read_patcher(R"({"patcher":{"bgcolor":[1.0,0.0,0.0,1.0],"boxes":[]}})");
    ASSERT_NE(back, nullptr);
    extra.push_back(back);
    EXPECT_FALSE(object_attr_getinherited(back, gensym("locked_bgcolor")));
    EXPECT_EQ(color(back, "locked_bgcolor"), k_red);
    EXPECT_TRUE(object_attr_getinherited(back, gensym("editing_bgcolor"))) << "\"bgcolor\" is the locked one only";
    t_object *unlocked = read_patcher(R"({"patcher":{"editing_bgcolor":[0.0,1.0,0.0,1.0],"boxes":[]}})");
    ASSERT_NE(unlocked, nullptr);
    extra.push_back(unlocked);
    EXPECT_EQ(color(unlocked, "editing_bgcolor"), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_TRUE(object_attr_getinherited(unlocked, gensym("locked_bgcolor")));
}

// What a colour chooser and the inspector read of the patcher's style
// attributes, and the two hidden colours kept in the comment text's place.
TEST_F(PatcherFills, APatchersStyleColoursDescribeThemselvesAndTheHiddenOnesShareTheTextColour)
{
    // One row for each attribute. The last two are the hidden colours, for which everything below
    // is expected the other way round.
    const struct {
        const char *attribute;
        const char *preview; // none: no preview
        bool shown;          // labelled, "rgba" and settable by users
    } rows[] = {
        {"bgcolor", "rect_fill", true},           {"bgfillcolor", "rect_fill", true},
        {"color", nullptr, true},                 {"elementcolor", "circle_frame", true},
        {"accentcolor", "horizontal_lines", true}, {"textcolor", "text_letter", true},
        {"patchlinecolor", "diagonal_line", true}, {"locked_bgcolor", "rect_fill", true},
        {"darkcolor", nullptr, false},            {"lightcolor", nullptr, false},
    };
    t_class *c = object_class(patcher);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.attribute);
        t_symbol *name = gensym(row.attribute);
        t_object *preview = class_attr_attr_get(c, name, gensym("preview"));
        if (row.preview) {
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(object_attr_attr_getsym(patcher, name, gensym("preview")), gensym(row.preview));
        } else {
            EXPECT_EQ(preview, nullptr);
        }
        // Compared with the flag instead of tested for truth, so a hidden colour that is labelled
        // "rgba" fails as well.
        EXPECT_EQ(object_attr_attr_getsym(patcher, name, gensym("style")) == gensym("rgba"), row.shown);
        auto *attr = reinterpret_cast<t_attr *>(object_attr_get(patcher, name));
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ((attr->flags & ATTR_SET_OPAQUE_USER) == 0, row.shown);
    }
    set(patcher, "textcolor", k_red);
    set(patcher, "darkcolor", {0, 0, 1, 1});
    EXPECT_EQ(color(patcher, "darkcolor"), (std::vector<double>{0, 0, 1, 1}));
    // The red set first is gone: darkcolor wrote into the same place that textcolor reads.
    EXPECT_EQ(color(patcher, "textcolor"), (std::vector<double>{0, 0, 1, 1})) << "one stored value";
    // The stored value is shared but the inherited mark is not, so lightcolor still counts as
    // never set.
    EXPECT_TRUE(object_attr_getinherited(patcher, gensym("lightcolor"))) << "each keeps its own flag";

    for (const char *diagnostic : {"dumpcolors", "dumpstyle"}) {
        // The mark is an attribute of the method's own object, so that object is fetched from the
        // class first.
        auto *m = reinterpret_cast<t_object *>(class_getmethod_object(c, gensym(diagnostic)));
        ASSERT_NE(m, nullptr) << diagnostic;
        EXPECT_EQ(object_attr_getlong(m, gensym("undocumented")), 1) << diagnostic;
    }
}

TEST_F(PatcherFills, APatchersFontsFollowTheGlobalStyleAndReachItsBoxesWhenChanged)
{
    EXPECT_TRUE(object_attr_getinherited(patcher, gensym("fontsize")));
    EXPECT_EQ(object_attr_getfloat(patcher, gensym("fontsize")), 12.0);
    t_atom size;
    atom_setfloat(&size, 16);
    style_setdefaultvalue(gensym("fontsize"), 1, &size);
    EXPECT_EQ(object_attr_getfloat(patcher, gensym("fontsize")), 16.0) << "follows the global style";
    // Written although it is inherited, unlike the backgrounds. Otherwise the boxes would change
    // size when the document is opened under another global style.
    EXPECT_EQ(entry(save_patcher(patcher), "default_fontsize"), (std::vector<double>{16}))
        << "a document gives its boxes the size they were made with";

    // 16 is what the global style now gives, so this changes nothing; the 9 further down does.
    object_attr_setfloat(patcher, gensym("fontsize"), 16);
    EXPECT_TRUE(object_attr_getinherited(patcher, gensym("fontsize"))) << "the inherited value stays inherited";
    auto *record = reinterpret_cast<FillBox *>(box("fbox"));
    long before = record->fontchanges;
    object_attr_setfloat(patcher, gensym("fontsize"), 9);
    EXPECT_FALSE(object_attr_getinherited(patcher, gensym("fontsize")));
    EXPECT_EQ(object_attr_getfloat(patcher, gensym("fontsize")), 9.0);
    // Exactly one notice: neither none nor a second one for the same change.
    EXPECT_EQ(record->fontchanges, before + 1) << "the box heard the one change";

    t_object *back = read_patcher(R"({"patcher":{"fileversion":1,"default_fontsize":10.0,"boxes":[]}})");
    ASSERT_NE(back, nullptr);
    extra.push_back(back);
    EXPECT_EQ(object_attr_getfloat(back, gensym("fontsize")), 10.0);
    // 10 differs from the global size, so the patcher takes it as its own.
    EXPECT_FALSE(object_attr_getinherited(back, gensym("fontsize")));
}

TEST_F(PatcherFills, AStyleValueSetOffTheMainThreadWaitsForIt)
{
    std::thread worker([this] { set(patcher, "color", k_red); });
    // The join comes before the check, so the value is known to have been sent and is still
    // expected to be waiting.
    worker.join();
    EXPECT_TRUE(object_attr_getinherited(patcher, gensym("color"))) << "nothing changed on the other thread";
    // Runs what was queued for the main thread. The atoms that set() built are gone by now, so the
    // queued change must carry its own copy of the values.
    sched_dequeue();
    EXPECT_FALSE(object_attr_getinherited(patcher, gensym("color")));
    EXPECT_EQ(color(patcher, "color"), k_red);
}

TEST_F(PatcherFills, AStylesAttributesReadItsValuesAndItsStyleNamesItsParent)
{
    t_style *s = style_new(gensym("readable"));
    t_atom red[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(red + k, k_red[static_cast<size_t>(k)]);
    style_setvalueof(s, gensym("accentcolor"), gensym("default"), 4, red);
    inheritab_setflag(&s->s_ob, gensym("accentcolor"), 1, 1, 0);
    // A style names its parent in this field, and what it does not set is looked up there. The
    // "style" attribute of the record reads the same name.
    s->s_parentstyle = gensym("global");
    EXPECT_EQ(color(&s->s_ob, "accentcolor"), k_red) << "its own value";
    EXPECT_EQ(color(&s->s_ob, "elementcolor"), k_element) << "what it lacks, from its parent";
    EXPECT_EQ(object_attr_getsym(&s->s_ob, gensym("style")), gensym("global"));
    EXPECT_EQ(object_attr_attr_getsym(&s->s_ob, gensym("color"), gensym("style")), gensym("rgba"));
    // The hidden colours carry no "rgba" label on a style, just as on a patcher.
    EXPECT_EQ(object_attr_attr_getsym(&s->s_ob, gensym("darkcolor"), gensym("style")), nullptr);
    auto *parent = reinterpret_cast<t_attr *>(object_attr_get(&s->s_ob, gensym("parentstyle")));
    ASSERT_NE(parent, nullptr);
    EXPECT_NE(parent->flags & ATTR_SET_OPAQUE_USER, 0) << "not set by users";
    // The style was never stored in a patcher or the library, so the test frees it itself.
    object_free(&s->s_ob);
}

} // namespace
