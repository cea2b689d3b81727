// The rules that tie a record's settings together: type, range,
// enumeration, modulation, visibility, unit style, steps, initial value
// and the automapping index.
#include <cstring>
#include <functional>

#include "parameter_fixtures.h"

namespace paramtest {
namespace {

// Drives a parameter record through its attributes, handing values over as text with set and
// reading them back with get, or looking straight into the struct. The first test gives every
// table row its own owner and record, so rows cannot influence each other; the tests after it
// change one record step by step, and there the order of the steps matters. Where a test writes a
// field of the struct directly, no setter runs, which is how it reaches states the setters would
// correct. The last test uses no record and checks the table of info codes and names.
class RecordRules : public ParameterTest {};

// One function does both the setting and the reading, so a row can keep a value from halfway
// through. The comparison is on exact text, so number formatting counts: a float reads as "1." and
// an integer as "0".
struct Case {
    const char *what;
    std::function<std::string(t_param_object *)> act; // what it reads afterwards
    std::string expected;
};

TEST_F(RecordRules, SettersKeepTheRecordConsistent)
{
    // Two Int rows show which end gives way. Range "0 1000" keeps the minimum and pulls the
    // maximum down to 0 + 255 = 255; minimum -500 is raised to -128, which is 127 - 255.
    const Case cases[] = {
        {"a type above File stores File", [](t_param_object *r) { set(r, "parameter_type", "7"); return get(r, "parameter_type"); }, "4"},
        {"a negative type stores Float", [](t_param_object *r) { set(r, "parameter_type", "-3"); return get(r, "parameter_type"); }, "0"},
        {"an Enum without items gets 0 and 1",
         [](t_param_object *r) {
             set(r, "parameter_unitstyle", "3");
             set(r, "parameter_type", "2");
             // The unit style was set to 3 while the record was still a Float, and the change to
             // Enum moves it to 10. Setting 3 on a record that is already an Enum gives 9 instead,
             // as a later row shows.
             return get(r, "parameter_enum") + "|" + get(r, "parameter_mmin") + " " + get(r, "parameter_mmax") + "|" +
                    get(r, "parameter_unitstyle");
         },
         "0 1|0 1|10"},
        {"an Int range spans at most 255",
         [](t_param_object *r) { set(r, "parameter_type", "1"); set(r, "parameter_range", "0 1000"); return get(r, "parameter_range"); },
         "0 255"},
        {"an Int minimum stays within 255 of the maximum",
         [](t_param_object *r) { set(r, "parameter_type", "1"); set(r, "parameter_mmin", "-500"); return get(r, "parameter_mmin"); },
         "-128."},
        {"an Int keeps only Absolute modulation",
         [](t_param_object *r) {
             set(r, "parameter_type", "1");
             set(r, "parameter_modmode", "2");
             // Copied before the next set overwrites the field: mode 2 has become 0, while mode 4
             // is kept as it is.
             std::string two = std::to_string(r->parameter_modmode);
             set(r, "parameter_modmode", "4");
             return two + " " + std::to_string(r->parameter_modmode);
         },
         "0 4"},
        {"a Blob is never automated",
         [](t_param_object *r) {
             set(r, "parameter_type", "3");
             set(r, "parameter_invisible", "0");
             // The struct field and the attribute are read one after the other and joined without
             // a space, so "11" means that both say 1. Zero was raised to 1, and the 5 below is
             // lowered to 2.
             std::string zero = std::to_string(int(r->parameter_invisible)) + get(r, "parameter_invisible");
             set(r, "parameter_invisible", "5");
             return zero + " " + std::to_string(int(r->parameter_invisible));
         },
         "11 2"},
        {"an Enum's unit style is Custom or Native",
         [](t_param_object *r) { set(r, "parameter_type", "2"); set(r, "parameter_unitstyle", "3"); return get(r, "parameter_unitstyle"); },
         "9"},
        {"a Float's unit style stops at Native",
         [](t_param_object *r) { set(r, "parameter_unitstyle", "12"); return get(r, "parameter_unitstyle"); }, "10"},
        {"an Enum range of one item is ignored",
         [](t_param_object *r) {
             set(r, "parameter_type", "2");
             set(r, "parameter_range", "solo");
             // The items "0 1" are those the change to Enum made; the refused range leaves them
             // alone.
             return get(r, "parameter_enum");
         },
         "0 1"},
        {"a Float range is sorted",
         [](t_param_object *r) { set(r, "parameter_range", "5 1"); return get(r, "parameter_mmin") + " " + get(r, "parameter_mmax"); },
         "1. 5."},
        {"negative steps store 0", [](t_param_object *r) { set(r, "parameter_steps", "-4"); return get(r, "parameter_steps"); }, "0"},
        {"a numeric initial value keeps its first atom",
         [](t_param_object *r) { set(r, "parameter_initial", "1. 2. 3."); return get(r, "parameter_initial"); }, "1."},
        {"a float automapping index is refused",
         [](t_param_object *r) {
             // Goes around the set helper, because the row needs a float atom rather than text and
             // also the error code. The refusal returns -1 and the index still reads 0.
             t_atom a;
             atom_setfloat(&a, 2.0);
             long refused = object_attr_setvalueof(&r->ob, gensym("parameter_mapping_index"), 1, &a);
             return std::to_string(refused) + " " + get(r, "parameter_mapping_index");
         },
         "-1 0"},
        {"an Enum maximum without items makes the items",
         [](t_param_object *r) {
             // Written to the struct so that the type setter cannot make its items "0 1" first.
             // The maximum's setter then meets an Enum without items and cuts 3.7 to 3, which
             // gives the four items 0 to 3.
             r->parameter_type = TYPE_ENUM;
             set(r, "parameter_mmax", "3.7");
             return get(r, "parameter_enum");
         },
         "0 1 2 3"},
        {"an Enum maximum beyond any menu makes no items",
         [](t_param_object *r) {
             // Same bare Enum as in the row above, but 1e300 is far too large for an item count.
             // Nothing is made, so the text before the bar is empty and the count stays 0.
             r->parameter_type = TYPE_ENUM;
             set(r, "parameter_mmax", "1e300");
             return get(r, "parameter_enum") + "|" + std::to_string(r->enum_count);
         },
         "|0"},
        {"long enumeration items are cut, and the type stays",
         [](t_param_object *r) {
             set(r, "parameter_enum", std::string(1500, 'a') + " b");
             // The length comes from the stored atom: 1500 characters are cut to 1023. The type
             // still reads 0, so giving items to a Float does not turn it into an Enum.
             return std::to_string(std::strlen(atom_getsym(r->enum_items)->s_name)) + " " + get(r, "parameter_type");
         },
         "1023 0"},
        {"the modulation mode resets the amount to its neutral value",
         [](t_param_object *r) {
             set(r, "parameter_modmode", "1");
             // Kept before the second mode replaces it. Mode 1 puts the amount at 1 and mode 3 at
             // 0; std::to_string prints six decimals, hence "1.000000".
             std::string unipolar = std::to_string(r->parameter_modulation_value);
             set(r, "parameter_modmode", "3");
             return unipolar + " " + std::to_string(r->parameter_modulation_value);
         },
         "1.000000 0.000000"},
    };
    for (const Case &c : cases) {
        t_param_object *r = record(owner());
        EXPECT_EQ(c.act(r), c.expected) << c.what;
    }
}

TEST_F(RecordRules, TheTypeDecidesWhichSettingsTheOwnerOffers)
{
    t_object *x = owner();
    t_param_object *r = record(x);
    // Both attributes have to be on the owner before the first type change, since the checks read
    // their disabled state there. They have no accessors, because their values play no part.
    object_addattr(x, attribute_new("_parameter_range", gensym("atom"), 0, nullptr, nullptr));
    object_addattr(x, attribute_new("_parameter_units", gensym("symbol"), 0, nullptr, nullptr));
    set(r, "parameter_type", "3");
    EXPECT_EQ(object_attr_getdisabled(x, gensym("_parameter_range")), 1);
    EXPECT_EQ(object_attr_getdisabled(x, gensym("_parameter_units")), 1);
    set(r, "parameter_type", "2");
    EXPECT_EQ(object_attr_getdisabled(x, gensym("_parameter_range")), 0);
    // Type 2 opens the range again but not the units. Those wait for unit style 9, the value an
    // Enum falls back to in the table above, which is set next.
    EXPECT_EQ(object_attr_getdisabled(x, gensym("_parameter_units")), 1) << "an Enum's units follow Custom only";
    set(r, "parameter_unitstyle", "9");
    EXPECT_EQ(object_attr_getdisabled(x, gensym("_parameter_units")), 0);
}

TEST_F(RecordRules, TheHubAutomatesNumbersWithAnIndexAndShowsWhatIsNotHidden)
{
    t_param_object *r = record(owner());
    // Being automated takes three things together: a Float, Int or Enum type, an index of 0 or
    // more, and VIS_AUTOMATED. Being visible depends on VIS_HIDDEN alone, so a Blob or an Int with
    // index -1 still shows.
    const struct {
        int32_t type;
        t_atom_long index;
        char invisible;
        long automated, visible;
    } cases[] = {
        {TYPE_FLOAT, 0, VIS_AUTOMATED, 1, 1}, {TYPE_ENUM, 4, VIS_AUTOMATED, 1, 1},
        {TYPE_INT, -1, VIS_AUTOMATED, 0, 1},  {TYPE_INT, 2, VIS_STORED_ONLY, 0, 1},
        {TYPE_FLOAT, 2, VIS_HIDDEN, 0, 0},    {TYPE_BLOB, 2, VIS_AUTOMATED, 0, 1},
        {TYPE_FILE, 2, VIS_HIDDEN, 0, 0},
    };
    for (const auto &c : cases) {
        // The fields are written directly so that each combination stands exactly as listed. The
        // setters would not keep some of them, such as an automated Blob.
        r->parameter_type = c.type;
        r->parameter_index = c.index;
        r->parameter_invisible = c.invisible;
        EXPECT_EQ(param_object_is_automated(r), c.automated) << c.type << " " << c.index << " " << int(c.invisible);
        EXPECT_EQ(param_object_is_visible(r), c.visible) << c.type << " " << c.index << " " << int(c.invisible);
    }
    // A null record is answered with 0 by both functions, so callers may ask before they have a
    // record.
    EXPECT_EQ(param_object_is_automated(nullptr), 0);
    EXPECT_EQ(param_object_is_visible(nullptr), 0);
}

TEST_F(RecordRules, InfoCodesNameTheSettingsBothWays)
{
    EXPECT_EQ(object_parameter_type2symbol(0), gensym("parameter_vylval"));
    EXPECT_EQ(object_parameter_type2symbol(39), gensym("parameter_range"));
    EXPECT_EQ(object_parameter_type2symbol(35), gensym("devicestatechanged"));
    EXPECT_EQ(object_parameter_type2symbol(19), gensym("")) << "code 19 is not assigned";
    EXPECT_EQ(object_parameter_type2symbol(40), gensym(""));
    // The way back from name to code. An unknown name gives -1 and not 0, because 0 is itself the
    // code of "parameter_vylval".
    EXPECT_EQ(parameter_symtab_code(gensym("parameter_steps")), 17);
    EXPECT_EQ(parameter_symtab_code(gensym("")), -1);
    EXPECT_EQ(parameter_symtab_code(gensym("nosuch")), -1);
}

} // namespace
} // namespace paramtest
