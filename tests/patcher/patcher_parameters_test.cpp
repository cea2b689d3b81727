// A document's parameters and mappings in the patcher: read into the hub
// of the patcher tree (argument markers replaced by the patcher's
// arguments) and written back on save; without the parameter library both
// are carried through as read; wrong shapes are reported and left out.
#include "patcher_fixtures.h"

#include <string>

#include "log_capture.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/jstyle.h"

namespace {

using namespace patchertest;

// Both constants hold bare "key":value text without the enclosing braces, so a test can join them
// with commas inside one patcher object. "#1_gain" stands in two places on purpose: as a
// parameter's long name, where an argument replaces it, and inside "parameter_overrides", where it
// has to survive untouched.
const char *const k_parameters =
    R"("parameters":{"obj-1":["#1_gain","gain",0],"obj-2":["#2_pan","pan",1],)"
    R"("parameter_overrides":{"obj-1":{"parameter_longname":"#1_gain"}},"inherited_shortname":1})";
// Two values are not in the form a save writes: "steps" is the integer 4 and comes back as 4.0,
// and "toggle" comes back as "trigger". The range of "pan" runs downwards, from 1.0 to 0.0, and
// must not be sorted.
const char *const k_mappings =
    R"("parameter_map":{"midi":{"synth_gain":{"srcname":"7.ctrl.0.chan.midi","min":0.0,"max":100.0,"flags":2}},)"
    R"("key":{"pan":{"srcname":"a","min":1.0,"max":0.0,"scale":2.0,"steps":4,"active":0,"toggle":1}}})";

class PatcherParameters : public PatcherTest {
protected:
    // TearDown takes the parameter hooks out, so they have to be put back before each test;
    // otherwise a test would depend on which one ran before it.
    void SetUp() override
    {
        PatcherTest::SetUp();
        parameter_init();
    }
    void TearDown() override
    {
        // The base teardown runs first, while the hooks are still installed; they are cleared
        // after it so that later fixtures start without the library.
        PatcherTest::TearDown();
        jpatcher_set_parameter_hooks(nullptr);
    }
    // The keys are placed inside the "patcher" object, so an empty string reads a patcher with no
    // keys at all. A patcher that was made goes on the fixture's extra list and the test must not
    // free it; a failed read returns null and is not listed.
    t_object *read(const std::string &keys)
    {
        t_object *p = read_patcher("{\"patcher\":{" + keys + "}}");
        if (p)
            extra.push_back(p);
        return p;
    }
    // The entry of the saved "patcher" dictionary as compact JSON, "" when absent.
    std::string saved(t_object *p, const char *key)
    {
        // A failed lookup of whatever kind gives "", which is how the tests say that a key was
        // left out of the save.
        t_object *entry = nullptr;
        if (dictionary_getdictionary(save_patcher(p), gensym(key), &entry) != KERNEL_ERR_NONE)
            return "";
        return compact_json(entry);
    }
};

TEST_F(PatcherParameters, SavedParametersComeBackWithTheArgumentsInPlace)
{
    // The first argument counts as number 0, so "#1" is "synth" and "#1_gain" becomes
    // "synth_gain". "#2" would need a third entry, so "#2_pan" stays as it is.
    t_object *p = read(std::string(R"("arguments":["myabs","synth"],)") + k_parameters);
    ASSERT_NE(p, nullptr);
    // With 0 as the second argument the call looks for a hub without making one, so a hub found
    // here must come from the read. The patcher without parameters further down gets null from the
    // same call.
    EXPECT_NE(parameter_get_hub_for_patcher(p, 0), nullptr) << "reading parameters made the hub";
    EXPECT_EQ(saved(p, "parameters"),
              R"({"obj-1":["synth_gain","gain",0],"obj-2":["#2_pan","pan",1],)"
              R"("parameter_overrides":{"obj-1":{"parameter_longname":"#1_gain"}},"inherited_shortname":1})")
        << "a marker without its argument stays";
    // Without arguments nothing can be filled in, and the save gives back the text that was read,
    // markers included.
    t_object *plain = read(k_parameters);
    EXPECT_EQ(saved(plain, "parameters"),
              R"({"obj-1":["#1_gain","gain",0],"obj-2":["#2_pan","pan",1],)"
              R"("parameter_overrides":{"obj-1":{"parameter_longname":"#1_gain"}},"inherited_shortname":1})");
    t_object *none = read("");
    EXPECT_EQ(parameter_get_hub_for_patcher(none, 0), nullptr);
    EXPECT_EQ(saved(none, "parameters"), "");
}

TEST_F(PatcherParameters, TheHubBelongsToTheTopLevelPatcher)
{
    t_object *sub = make_subpatcher(patcher, "inner");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(jpatcher_get_hubholder(sub), patcher);
    EXPECT_EQ(jpatcher_get_hubholder(patcher), patcher);
    // Asking through the subpatcher with 1 makes the hub. The lookup through the top patcher with
    // 0 must then find that same object, and its owner is the top patcher although the request
    // came from below.
    t_object *hub = parameter_get_hub_for_patcher(sub, 1);
    EXPECT_EQ(hub, parameter_get_hub_for_patcher(patcher, 0));
    EXPECT_EQ(object_method(hub, gensym("getowner")), patcher);
    EXPECT_EQ(jpatcher_get_hubholder(nullptr), nullptr);
}

TEST_F(PatcherParameters, MappingsAreReadAndWrittenInTheirSettledForm)
{
    // Parameters and mappings are read together because "synth_gain" and "pan" are entries of the
    // map by name; here no arguments are given, and the mappings are still kept under those names.
    t_object *p = read(std::string(k_parameters) + "," + k_mappings);
    EXPECT_EQ(saved(p, "parameter_map"),
              R"({"midi":{"synth_gain":{"srcname":"7.ctrl.0.chan.midi","min":0.0,"max":100.0,"flags":2}},)"
              R"("key":{"pan":{"srcname":"a","min":1.0,"max":0.0,"scale":2.0,"steps":4.0,"active":0,"trigger":1}}})");
    EXPECT_EQ(parameter_map_fromdictionary_direct(make_subpatcher(p, "inner"), nullptr, 0), -1)
        << "only a top-level patcher has a mapping table";
}

TEST_F(PatcherParameters, WithoutTheParameterLibraryBothKeysAreCarried)
{
    // This undoes the parameter_init() of SetUp before the read, so both the read and the save run
    // without hooks.
    jpatcher_set_parameter_hooks(nullptr);
    t_object *p = read(std::string(k_parameters) + "," + k_mappings);
    EXPECT_NE(saved(p, "parameters").find("#1_gain"), std::string::npos);
    EXPECT_NE(saved(p, "parameter_map").find("7.ctrl.0.chan.midi"), std::string::npos);
}

TEST_F(PatcherParameters, ParametersAndMappingsOfTheWrongShapeAreReportedAndLeftOut)
{
    // The keys follow an "arguments" entry in the same object. An empty parameters or mappings
    // string expects no such entry in the save, and error is a part of some log line, not the
    // whole line.
    struct Case {
        const char *keys;
        const char *parameters;
        const char *mappings;
        const char *error;
    } cases[] = {
        {R"("parameters":[1,2],"parameter_map":5)", "", "", "\"parameters\" is not a dictionary"},
        {R"("parameters":"x","parameter_map":{"midi":7,"joystick":{"a":{"srcname":"b"}}})", "", "",
         "source type joystick is not known"},
        {R"("parameter_map":{"midi":{"a":{"min":1},"b":3,"c":{"srcname":"c1","min":"low"}}})", "", "",
         "mapping of c is not readable"},
        {R"("parameter_map":{"midi":{"b":3,"c":{"srcname":"c1","min":-1}}})", "",
         R"({"midi":{"c":{"srcname":"c1","min":-1.0,"max":1.0}}})", "mapping of b is not readable"},
    };
    // The last two cases show how far the damage spreads. In the third, "a" has no srcname, "b" is
    // a number and "c" has a text minimum, so no mapping is left and the whole map is missing from
    // the save. In the fourth, "b" is dropped but "c" stays, its minimum -1 written as -1.0 and
    // its absent maximum filled in as 1.0.
    for (const Case &c : cases) {
        // A new capture in each round keeps a message from an earlier case from satisfying this
        // one.
        LogCapture log;
        t_object *p = read(std::string(R"("arguments":["myabs",1],)") + c.keys);
        ASSERT_NE(p, nullptr) << c.keys;
        EXPECT_EQ(saved(p, "parameters"), c.parameters) << c.keys;
        EXPECT_EQ(saved(p, "parameter_map"), c.mappings) << c.keys;
        bool reported = false;
        // Other messages may be logged as well, so one matching line anywhere is enough.
        for (const std::string &line : log.lines())
            reported |= line.find(c.error) != std::string::npos;
        EXPECT_TRUE(reported) << c.keys;
    }
}

} // namespace

namespace {

TEST_F(PatcherParameters, ASubpatcherPastedIntoATreeKeepsTheParametersItWasReadWith)
{
    holder_class();
    // The inner patcher sits inside a box, so the closing text ends, in order, the inner patcher,
    // the box, its entry, the box list and the outer object. An edit to the opening part has to
    // keep that count.
    t_dictionary *d = dictionary_fromjson(
        (std::string(R"({"boxes":[{"box":{"vylclass":"testholder","id":"obj-1","patcher":{)") + k_parameters + "}}}]}")
            .c_str());
    ASSERT_NE(d, nullptr);
    jpatcher_pastefromdictionary(patcher, d);
    // The paste leaves the dictionary with its caller. Freeing it before the save also shows that
    // the pasted patcher no longer depends on it.
    object_free(d);
    // This local hides the fixture's saved(), which reads top-level entries. The parameters of
    // interest lie deeper, so the test walks boxes, entry, box and inner patcher by hand.
    t_dictionary *saved = save_patcher(patcher);
    t_object *boxes = nullptr;
    ASSERT_EQ(dictionary_getatomarray(saved, gensym("boxes"), &boxes), KERNEL_ERR_NONE);
    long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(boxes), &count, &entries);
    ASSERT_EQ(count, 1);
    t_object *box = nullptr, *inner = nullptr, *parameters = nullptr;
    dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(entries)), gensym("box"), &box);
    ASSERT_NE(box, nullptr);
    dictionary_getdictionary(reinterpret_cast<t_dictionary *>(box), gensym("patcher"), &inner);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(dictionary_getdictionary(reinterpret_cast<t_dictionary *>(inner), gensym("parameters"), &parameters),
              KERNEL_ERR_NONE);
    EXPECT_NE(compact_json(parameters).find("#1_gain"), std::string::npos);
}

} // namespace

namespace {

TEST(HostPalette, ColoursByNumberAreTheDefaultsAndZeroOutsideThePalette)
{
    struct Case {
        long n;
        double r, g, b, a;
    };
    // Components are given as 0 to 255 and compared after division by 255, so the alpha 102 of
    // colour 52 is 0.4. Number 46 lies within the palette and is itself all zero; 53, 60 and -1
    // lie outside and give the same zeros.
    const Case cases[] = {
        {42, 79, 163, 252, 255}, // the frozen overlay's colour
        {0, 135, 135, 135, 255}, {22, 199, 237, 255, 255}, {46, 0, 0, 0, 0}, {52, 255, 255, 255, 102},
        {53, 0, 0, 0, 0},        {-1, 0, 0, 0, 0},         {60, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting from 0.5 proves that the zeros are written by the call and not simply left
        // there.
        t_jrgba rgba = {0.5, 0.5, 0.5, 0.5};
        EXPECT_EQ(sorn_default_color_rgba(&rgba, c.n), &rgba);
        EXPECT_DOUBLE_EQ(rgba.red, c.r / 255) << c.n;
        EXPECT_DOUBLE_EQ(rgba.green, c.g / 255) << c.n;
        EXPECT_DOUBLE_EQ(rgba.blue, c.b / 255) << c.n;
        EXPECT_DOUBLE_EQ(rgba.alpha, c.a / 255) << c.n;
    }
    EXPECT_EQ(sorn_default_color_rgba(nullptr, 42), nullptr);
}

TEST_F(PatcherParameters, PaletteColoursHaveNamesAndAClassAttributeIsBoundToOneAtATime)
{
    EXPECT_EQ(sorn_default_color_symbol(0), gensym("surface_bg"));
    EXPECT_EQ(sorn_default_color_symbol(52), gensym("display_scale_text"));
    EXPECT_EQ(sorn_default_color_symbol(53), gensym(""));
    EXPECT_EQ(sorn_default_color_symbol(-1), gensym(""));

    // A class of its own keeps these registrations apart from those of real boxes.
    t_class *c = class_new("palettebound", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(class_parameter_register_default_color_flags(c, gensym("rimcolor"), gensym("control_bg"), 0), 0);
    EXPECT_EQ(class_parameter_register_default_color_flags(c, gensym("rimcolor"), gensym("focus_frame"), 1), 0);
    long flags = 0;
    EXPECT_EQ(parameter_palette_registration(gensym("palettebound"), gensym("rimcolor"), &flags), gensym("focus_frame"))
        << "the later registration replaces the earlier";
    EXPECT_EQ(flags, 1);
    // An unknown colour name also returns 0, so the result does not tell whether anything was
    // registered; the lookup after it does. That lookup also accepts null for the flags.
    EXPECT_EQ(class_parameter_register_default_color_flags(c, gensym("nocolor"), gensym("no_such_colour"), 1), 0);
    EXPECT_EQ(parameter_palette_registration(gensym("palettebound"), gensym("nocolor"), nullptr), nullptr);

    // Flag 1: the colour is the attribute's value in the style host devices inherit from.
    t_object *style = parameter_palette_style();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(reinterpret_cast<t_style *>(style)->s_parentstyle, gensym("global"));
    // Room for four atoms is handed in through count and atoms. The checks read through atoms, the
    // pointer the call was given by address.
    t_atom four[4];
    long count = 4;
    t_atom *atoms = four;
    ASSERT_EQ(style_getvalueof(reinterpret_cast<t_style *>(style), gensym("rimcolor"), gensym("rimcolor"),
                               gensym("palettebound"), &count, &atoms, nullptr),
              KERNEL_ERR_NONE);
    ASSERT_EQ(count, 4);
    // The red component is that of "focus_frame", the colour registered last and with flag 1.
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms), 80 / 255.0);
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms + 3), 1.0);
    class_free(c);
}

TEST_F(PatcherParameters, NoBoxIsAParameterYet)
{
    box_class("parameterquerybox");
    t_object *box = make_text("@vylclass parameterquerybox @patching_rect 0 0 40 20");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(parameter_api_objectisparameter(patcher, box), 0);
    // A null patcher is accepted and gives the same answer.
    EXPECT_EQ(parameter_api_objectisparameter(nullptr, box), 0);
}

} // namespace
