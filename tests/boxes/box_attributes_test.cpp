// Box attributes and the saved box dictionary: the size rules and their
// announcements, colours from the palette and the old "color" message,
// the font face (and the box's font as weight, slant and a drawing font), the inlet count of an object box, and a box at its
// defaults saving only what has no default, read back equal.
#include "patcher_fixtures.h"

#include <cmath>
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_util.h"

namespace {

using namespace patchertest;

// Offers "attrbox", which has colour, font attributes and the old "color" message, and "plainbox",
// which has none of them. floats() reads an attribute back through its getter, so tests see what a
// caller would see.
class BoxAttributes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("attrbox", {BOXFLAG_COLOR | BOXFLAG_FONTATTR | BOXFLAG_LEGACYCOLOR});
        box_class("plainbox");
    }
    std::vector<double> floats(t_object *box, const char *attr)
    {
        long n = 0;
        t_atom *av = nullptr;
        std::vector<double> values;
        // If the getter fails the vector stays empty, which the size checks in the tests then
        // report. The atoms it allocated are freed after copying.
        if (object_attr_getvalueof(box, gensym(attr), &n, &av) == KERNEL_ERR_NONE)
            for (long k = 0; k < n; ++k)
                values.push_back(atom_getfloat(av + k));
        sysmem_freeptr(av);
        return values;
    }
};

TEST_F(BoxAttributes, OneTableOfSettersAndWhatTheyStore)
{
    // The smallest size is enforced here because a view is visible. At the end of this test a box
    // made with the count at 0 keeps 5 by 5.
    jpatcher_set_visibleviewcount(patcher, 1);
    t_object *box = make_text("@vylclass attrbox @patching_rect 0 0 50 50");
    watch();
    // All cases run on one box, in order. A size of 5 5 is raised to 10 10. A single number is no
    // colour for the attribute and gives opaque white, and three components get alpha 1. For the
    // face, bold is 1 and italic 2, so "bold_italic" is 3, while the quoted form with a space is
    // one unknown symbol and gives 0.
    struct Case {
        const char *attr;
        const char *value;
        const char *read;
        std::vector<double> expected;
    } cases[] = {
        {"patching_size", "5 5", "patching_size", {10, 10}},
        {"color", "20", "color", {1, 1, 1, 1}},
        {"color", "0 0.5 1", "color", {0, 0.5, 1, 1}},
        {"fontface", "bold_italic", "fontface", {3}},
        {"fontface", "\"bold italic\"", "fontface", {0}},
        {"fontface", "bold", "fontface", {1}},
        {"presentation_rect", "0 0 0 0", "presentation_rect", {0, 0, 10, 10}},
    };
    for (const Case &c : cases) {
        t_atom av[4];
        short n = 0;
        // The buffer's size goes along with it, so a value can give at most the four atoms that av
        // holds.
        text_toatoms_sized(c.value, &n, av, 4);
        object_attr_setvalueof(box, gensym(c.attr), n, av);
        std::vector<double> got = floats(box, c.read);
        ASSERT_EQ(got.size(), c.expected.size()) << c.attr << " " << c.value;
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-9) << c.attr << " " << c.value;
    }
    // The 10 by 10 read back above is made by the getter; the field itself still holds 0.
    EXPECT_EQ(rec(box)->b_presentation_rect.width, 0) << "zeros kept off the presentation";

    heard().clear();
    t_atom same[2];
    atom_setfloat(same, 10);
    atom_setfloat(same + 1, 10);
    // The first case left the box at 10 by 10, so this sets what is already there.
    object_attr_setvalueof(box, gensym("patching_size"), 2, same);
    EXPECT_EQ(count_heard("patching_rect", box), 0) << "the same size announces nothing";
    // Only the width changes, to 40 by 10, and that is enough for one announcement.
    atom_setfloat(same, 40);
    object_attr_setvalueof(box, gensym("patching_size"), 2, same);
    EXPECT_EQ(count_heard("patching_rect", box), 1);

    t_object *deferred = make_text("@vylclass attrbox");
    // The count must drop to 0 before the next box is made, as that is what defers it.
    jpatcher_set_visibleviewcount(patcher, 0);
    t_object *waiting = make_text("@vylclass attrbox");
    atom_setfloat(same, 5);
    atom_setfloat(same + 1, 5);
    object_attr_setvalueof(waiting, gensym("patching_size"), 2, same);
    EXPECT_EQ(floats(waiting, "patching_size"), (std::vector<double>{5, 5})) << "a deferred box keeps what it is given";
    (void)deferred;
}

TEST_F(BoxAttributes, TheOldColorMessageClipsTheIndexAndReadsComponentsIn255ths)
{
    t_object *box = make_text("@vylclass attrbox");
    // One number is an index into the palette, where 20 gives 255 138 215. Components above 1 are
    // divided by 255, so 128 becomes about 0.502, while three values of 0.5 are taken as they are.
    struct Case {
        std::vector<double> args;
        std::vector<double> expected;
    } cases[] = {
        {{20}, {255 / 255.0, 138 / 255.0, 215 / 255.0, 1}},
        {{255, 128, 0}, {1, 128 / 255.0, 0, 1}},
        {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 1}},
    };
    for (const Case &c : cases) {
        std::vector<t_atom> av(c.args.size());
        for (size_t k = 0; k < av.size(); ++k)
            atom_setfloat(&av[k], c.args[k]);
        // A palette index is sent as an integer atom; components stay floats.
        if (c.args.size() == 1)
            atom_setlong(&av[0], static_cast<t_atom_long>(c.args[0]));
        // Sends "color" as a message. Setting the attribute of that name follows other rules:
        // there a lone 20 gives white, as the table in the test before shows.
        object_method_typed(box, gensym("color"), static_cast<long>(av.size()), av.data(), nullptr);
        std::vector<double> got = floats(box, "color");
        ASSERT_EQ(got.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-3);
    }
    // Looks a colour up directly, without a box, to check the palette itself.
    t_jrgba c;
    set_jrgba_from_boxcolor_index(3, &c);
    EXPECT_NEAR(c.red, 255 / 255.0, 1e-9);
    EXPECT_NEAR(c.green, 189 / 255.0, 1e-9);
}

TEST_F(BoxAttributes, NuminletsOfAnObjectBoxCountsTheObjectsOwnFirstInlet)
{
    box_class("wrapperbox", {0, 1, 0}); // an object box: no inlets or outlets of its own
    t_object *box = make_text("@vylclass wrapperbox");
    Wrapped *object = new_wrapped();
    extra.push_back(&object->ob);
    // Giving the box an object also turns its first inlet on. The count of 2 is the object itself,
    // at index 0, plus its one further inlet at index 1; index 2 is past the end and gives null.
    jbox_setinlet(rec(box), &object->ob);
    EXPECT_EQ(rec(box)->b_drawfirstin, 1);
    EXPECT_EQ(object_attr_getlong(box, gensym("numinlets")), 2);
    EXPECT_EQ(jbox_getinlet(rec(box), 0), &object->ob);
    EXPECT_EQ(jbox_getinlet(rec(box), 1), inlet_nth(&object->ob, 1));
    EXPECT_EQ(jbox_getinlet(rec(box), 2), nullptr);
    EXPECT_EQ(jbox_get_object(box), &object->ob);
    // Box and object are held apart, the object in extra and the box in its patcher, so the link
    // between them is undone before the fixture clears up.
    jbox_setinlet(rec(box), nullptr);
}

TEST_F(BoxAttributes, ABoxAtItsDefaultsSavesOnlyWhatHasNoDefaultAndReadsBackEqual)
{
    t_object *box = make_text("@vylclass plainbox @patching_rect 30 40 60 20");
    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(rec(box), saved);
    // These keys are written whatever their values, since a box can't be rebuilt from a default
    // for them.
    for (const char *key : {"vylclass", "patching_rect", "id", "numinlets", "numoutlets", "outlettype"})
        EXPECT_TRUE(dictionary_hasentry(saved, gensym(key))) << key;
    for (const char *key : {"hidden", "background", "ignoreclick", "presentation", "presentation_rect", "text"})
        EXPECT_FALSE(dictionary_hasentry(saved, gensym(key))) << key;

    jpatcher_set_visibleviewcount(patcher, 1);
    // The copy goes into a second patcher, as the first still holds a box with the same id, and
    // the id is part of the text compared below.
    t_object *other = new_patcher();
    extra.push_back(other);
    t_object *copy = make(saved, other);
    ASSERT_NE(copy, nullptr);
    t_dictionary *again = dictionary_new();
    jbox_appendtodictionary(rec(copy), again);
    char *a = nullptr, *b = nullptr;
    // Comparing the text of both dictionaries checks keys, values and order at once.
    // dictionary_stringify allocates each string, so both are freed here.
    dictionary_stringify(saved, &a);
    dictionary_stringify(again, &b);
    EXPECT_STREQ(a, b);
    sysmem_freeptr(a);
    sysmem_freeptr(b);
    object_free(saved);
    object_free(again);

    // Set only after the comparison, because it changes what a save contains: "hidden" was left
    // out above and is now written at its default.
    object_attr_setchar(patcher, gensym("imprint"), 1);
    t_dictionary *imprinted = dictionary_new();
    jbox_appendtodictionary(rec(box), imprinted);
    EXPECT_TRUE(dictionary_hasentry(imprinted, gensym("hidden"))) << "an imprinting patcher saves defaults too";
    object_free(imprinted);
}

} // namespace

namespace {

using namespace patchertest;

// Saves boxes and looks at the parts that go beyond plain attributes: "instance_attributes",
// "frozen_box_attributes" and values given as # arguments.
class SavedSections : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("sectionbox", {BOXFLAG_COLOR});
    }
    // Returns a new dictionary that the caller has to free.
    t_dictionary *saved(t_object *box)
    {
        t_dictionary *d = dictionary_new();
        jbox_appendtodictionary(rec(box), d);
        return d;
    }
};

TEST_F(SavedSections, InstanceAttributesAndUserFrozenAttributesGoBackIntoTheSavedForm)
{
    t_dictionary *d = dictionary_fromjson(
        R"({"vylclass":"sectionbox","patching_rect":[0,0,30,30],"color":[0.25,0.5,0.75,1],
            "instance_attributes":{"extra":[1,2,3]},"frozen_box_attributes":["color"]})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    // On loading, the two sections turn into marks on the attributes themselves: "frozen" on the
    // colour, and "instanceattr" on "extra", which the class does not have. Saving builds the
    // sections again from these marks.
    EXPECT_EQ(object_attr_attr_getlong(box, gensym("color"), gensym("frozen")), 1);
    EXPECT_EQ(object_attr_attr_getlong(box, gensym("extra"), gensym("instanceattr")), 1);

    t_atom red[4];
    // Makes 1 0 0 1. Its green is 0 where the frozen colour has 0.5, so the saved value shows
    // which of the two was written.
    for (int k = 0; k < 4; ++k)
        atom_setfloat(red + k, k == 0 || k == 3 ? 1.0 : 0.0);
    object_attr_setvalueof(box, gensym("color"), 4, red);
    t_dictionary *s = saved(box);
    std::vector<double> colour(4);
    long n = 0;
    t_atom *av = nullptr;
    // The atoms returned here belong to the saved dictionary and are not freed. That dictionary
    // must live until the last of them has been read.
    ASSERT_EQ(dictionary_getatoms(s, gensym("color"), &n, &av), KERNEL_ERR_NONE);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atom_getfloat(av + 1), 0.5) << "a frozen attribute saves its frozen value";
    ASSERT_EQ(dictionary_getatoms(s, gensym("frozen_box_attributes"), &n, &av), KERNEL_ERR_NONE);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(atom_getsym(av), gensym("color"));
    t_object *instance = nullptr;
    ASSERT_EQ(dictionary_getdictionary(s, gensym("instance_attributes"), &instance), KERNEL_ERR_NONE);
    ASSERT_EQ(dictionary_getatoms(reinterpret_cast<t_dictionary *>(instance), gensym("extra"), &n, &av),
              KERNEL_ERR_NONE);
    EXPECT_EQ(n, 3);
    object_free(s);
}

// Boxes saved together share what is read of their class's attributes:
// each still saves as it does alone, one with its own frozen attribute
// beside others of its class with the shared one.
TEST_F(SavedSections, BoxesSavedInOneRunSaveAsTheyDoAlone)
{
    // Three boxes of one class: one with its own frozen colour and an instance attribute, one with
    // a colour set, and one left at the default colour.
    const char *const texts[] = {
        R"({"vylclass":"sectionbox","patching_rect":[0,0,30,30],"color":[0.25,0.5,0.75,1],
            "instance_attributes":{"extra":[1,2,3]},"frozen_box_attributes":["color"]})",
        R"({"vylclass":"sectionbox","patching_rect":[40,0,30,30],"color":[1,0,0,1]})",
        R"({"vylclass":"sectionbox","patching_rect":[80,0,30,30]})",
    };
    std::vector<t_object *> boxes;
    for (const char *text : texts) {
        t_dictionary *d = dictionary_fromjson(text);
        boxes.push_back(make(d));
        object_free(d);
        ASSERT_NE(boxes.back(), nullptr);
    }
    // Saves one box and returns the dictionary as text, so that two saves can be compared whole.
    // The string and the dictionary are both freed before it returns.
    auto text_of = [this](t_object *box) {
        t_dictionary *d = saved(box);
        char *text = nullptr;
        dictionary_stringify(d, &text);
        std::string out = text ? text : "";
        sysmem_freeptr(text);
        object_free(d);
        return out;
    };
    // These texts are the reference, so they are taken before the run begins, while nothing is
    // shared between saves.
    std::vector<std::string> alone;
    for (t_object *box : boxes)
        alone.push_back(text_of(box));
    // Checks the reference first: two equal but wrong saves would otherwise pass the comparison
    // below.
    EXPECT_NE(alone[0].find("frozen_box_attributes"), std::string::npos);
    EXPECT_EQ(alone[1].find("frozen_box_attributes"), std::string::npos);
    EXPECT_NE(alone[1].find("color: 1. 0. 0. 1."), std::string::npos) << alone[1];
    // Between begin and end, saves share what they read of the class. The box with its own frozen
    // colour comes first, so anything of its own that leaked into the shared part would show in
    // the two after it. Each begin needs its end, and a failed EXPECT still lets the loop reach
    // it.
    jbox_saverun_begin();
    for (size_t k = 0; k < boxes.size(); ++k)
        EXPECT_EQ(text_of(boxes[k]), alone[k]) << k;
    jbox_saverun_end();
}

TEST_F(SavedSections, AnAttributeGivenAsAPoundArgumentSavesAsWrittenWithoutBeingListed)
{
    // The first entry is the abstraction's name, so #1 stands for the second, 0.5, and #2 for the
    // third, 0.25.
    t_atom args[3];
    atom_setsym(args, gensym("abstraction"));
    atom_setfloat(args + 1, 0.5);
    atom_setfloat(args + 2, 0.25);
    object_addattr_atoms(patcher, "arguments", gensym("atom"), 0, 3, args);
    // With the arguments filled in, the colour is 0.5 0.25 0.5 1, which is why green is 0.25
    // below.
    t_dictionary *d = dictionary_fromtext("@vylclass sectionbox @color #1 #2 #1 1");
    t_object *box = make(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rec(box)->b_color.green, 0.25);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("replaced_args"))) << "the caller's dictionary ends as it began";
    object_free(d);
    t_dictionary *s = saved(box);
    long n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(s, gensym("color"), &n, &av), KERNEL_ERR_NONE);
    ASSERT_EQ(n, 4);
    // The save holds the written "#2" and not 0.25, so a patcher opened with other arguments gets
    // their values.
    EXPECT_EQ(atom_getsym(av + 1), gensym("#2"));
    // Keeping the text as written must not make the colour look like one the user froze.
    EXPECT_FALSE(dictionary_hasentry(s, gensym("frozen_box_attributes")));
    object_free(s);
}

} // namespace

TEST_F(BoxAttributes, TheFaceGivesWeightSlantAndTheDrawingFont)
{
    t_object *box = make_text("@vylclass attrbox @patching_rect 0 0 50 50 @fontname Lato @fontsize 15");
    // Bit 1 means bold and bit 2 italic, so 3 is both. 0x103 has the low byte 3 and must give the
    // same result.
    struct Case {
        int face;
        t_jgraphics_font_weight weight;
        t_jgraphics_font_slant slant;
    } cases[] = {
        {0, JGRAPHICS_FONT_WEIGHT_NORMAL, JGRAPHICS_FONT_SLANT_NORMAL},
        {1, JGRAPHICS_FONT_WEIGHT_BOLD, JGRAPHICS_FONT_SLANT_NORMAL},
        {2, JGRAPHICS_FONT_WEIGHT_NORMAL, JGRAPHICS_FONT_SLANT_ITALIC},
        {3, JGRAPHICS_FONT_WEIGHT_BOLD, JGRAPHICS_FONT_SLANT_ITALIC},
        {0x103, JGRAPHICS_FONT_WEIGHT_BOLD, JGRAPHICS_FONT_SLANT_ITALIC}, // only the low byte counts
    };
    for (const Case &c : cases) {
        // Names the face in any failure, since all cases share the same checks.
        SCOPED_TRACE(c.face);
        // Writes the field directly, past the attribute's setter; the cast to char cuts 0x103 down
        // to 3.
        reinterpret_cast<t_jbox *>(box)->b_fontface = static_cast<char>(c.face);
        t_jgraphics_font_weight weight = JGRAPHICS_FONT_WEIGHT_NORMAL;
        t_jgraphics_font_slant slant = JGRAPHICS_FONT_SLANT_NORMAL;
        jbox_fontface_to_weight_slant(box, &weight, &slant);
        EXPECT_EQ(weight, c.weight);
        EXPECT_EQ(slant, c.slant);
        EXPECT_EQ(jbox_get_font_weight(box), c.weight);
        EXPECT_EQ(jbox_get_font_slant(box), c.slant);
        // The font made here belongs to the caller, so each round destroys it. It must carry the
        // box's family and size together with the weight and slant from the face.
        t_jfont *f = jbox_createfont(box);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(jfont_get_family(f)->s_name, "Lato");
        EXPECT_NEAR(jfont_get_font_size(f), 15, 1e-4); // held as a float
        EXPECT_EQ(jfont_get_weight(f), c.weight);
        EXPECT_EQ(jfont_get_slant(f), c.slant);
        jfont_destroy(f);
    }
    // Either result may be left out by passing null. Without a box there is no font, and the
    // weight falls back to normal.
    jbox_fontface_to_weight_slant(box, nullptr, nullptr);
    EXPECT_EQ(jbox_createfont(nullptr), nullptr);
    EXPECT_EQ(jbox_get_font_weight(nullptr), JGRAPHICS_FONT_WEIGHT_NORMAL);
}
