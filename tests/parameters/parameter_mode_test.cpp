// Parameter-capable classes and parameter mode on their objects: the
// class attributes and dummies, the record made from a saved box, the
// class's defaults and its init info, switching off and on, the host
// device a patcher runs in.
#include <algorithm>

#include "parameter_fixtures.h"
#include <cstring>

#include "console_rows.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/dictionary.h"

namespace paramtest {
namespace {

class ParameterMode : public ParameterTest {
protected:
    static bool has_attr(t_class *c, const char *name)
    {
        return class_attr_get(c, gensym(name)) != nullptr;
    }
    // The count and pointer start out empty, so an attribute or key that yields nothing reads as
    // "". The checks against "" below depend on that.
    static std::string attr_attr(t_class *c, const char *attr, const char *key)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        class_attr_attr_getvalueof(c, gensym(attr), gensym(key), &count, &atoms);
        return taken_text(count, atoms);
    }
    // Walks the class's attribute table and copies each matching name, then frees the key array.
    // The result is sorted because a hash table promises no order, which lets callers compare it
    // with a fixed list.
    static std::vector<std::string> dummies(t_class *c)
    {
        t_atom_long count = 0;
        t_symbol **names = nullptr;
        hashtab_getkeys(static_cast<t_hashtab *>(c->c_attributes), &count, &names);
        std::vector<std::string> found;
        for (t_atom_long k = 0; k < count; ++k)
            if (std::strncmp(names[k]->s_name, "_parameter_", 11) == 0)
                found.push_back(names[k]->s_name);
        sysmem_freeptr(names);
        std::sort(found.begin(), found.end());
        return found;
    }
    // The saved box of an object's box, as the patcher writes it.
    t_dictionary *saved_box(t_object *x)
    {
        // The box writes itself into this dictionary through "jsave". It is entered in
        // saved_documents here, so the tests read from the result and do not free it.
        t_dictionary *d = dictionary_new();
        saved_documents.push_back(d);
        object_method(owner_box(x), gensym("jsave"), d);
        return d;
    }
};

// Passed as `setup` to valued_class, which runs it before class_register, so the class already has
// a "parameter_enable" of its own when it is registered.
void declares_enable(t_class *c)
{
    class_addattr(c, attribute_new("parameter_enable", gensym("long"), 0, nullptr, nullptr));
}

TEST_F(ParameterMode, AClassThatReportsAndTakesItsValueGetsTheParameterAttributes)
{
    t_class *c = valued_class("ptest_valued");
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_PARAMETER);
    EXPECT_EQ(attr_attr(c, "parameter_enable", "label"), "Parameter Mode Enable");
    EXPECT_EQ(attr_attr(c, "parameter_enable", "order"), "5");
    EXPECT_EQ(attr_attr(c, "parameter_enable", "category"), "Parameter");
    EXPECT_EQ(attr_attr(c, "parameter_enable", "style"), "onoff");
    EXPECT_EQ(attr_attr(c, "parameter_mappable", "label"), "Visible to Mapping");
    EXPECT_EQ(attr_attr(c, "parameter_mappable", "order"), "10");
    EXPECT_EQ(attr_attr(c, "parameter_mappable", "default"), "1");
    // The names must stand in alphabetical order, since dummies() sorts what it finds. A dummy
    // added to or taken from the classes has to be changed here too, because the whole list is
    // compared.
    EXPECT_EQ(dummies(c), (std::vector<std::string>{
                              "_parameter_defer", "_parameter_enum_icons", "_parameter_exponent", "_parameter_initial",
                              "_parameter_initial_enable", "_parameter_invisible", "_parameter_linknames",
                              "_parameter_longname", "_parameter_modmode", "_parameter_modrange", "_parameter_order",
                              "_parameter_range", "_parameter_shortname", "_parameter_speedlim", "_parameter_steps",
                              "_parameter_type", "_parameter_units", "_parameter_unitstyle"}));
    EXPECT_EQ(attr_attr(c, "_parameter_longname", "label"), "Long Name") << "a dummy keeps its setting's label";
    EXPECT_EQ(attr_attr(c, "_parameter_longname", "invisible"), "1");
    EXPECT_EQ(attr_attr(c, "_parameter_longname", "save"), "") << "dummies are never saved";
    EXPECT_EQ(attr_attr(c, "annotation_name", "label"), "Info View Title");
    for (const char *none : {"_parameter_mapping_index", "_parameter_mmin", "_parameter_mmax"})
        EXPECT_FALSE(has_attr(c, none)) << none;

    // This class reports its value but has no "setvalueof", so it shows that one of the two
    // methods is not enough to make a class parameter-capable.
    t_class *half =
        class_new("ptest_getonly", as_method(valued_new), nullptr, sizeof(Valued), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(half, as_method(valued_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), half);
    EXPECT_FALSE(half->c_flags & CLASS_FLAG_PARAMETER);
    EXPECT_FALSE(has_attr(half, "parameter_enable"));
    EXPECT_FALSE(has_attr(half, "parameter_mappable"));

    // It has both value methods, as valued_class adds them whatever the setup, so its own
    // "parameter_enable" is the only difference from "ptest_valued" that can keep the flag off.
    t_class *own = valued_class("ptest_ownenable", declares_enable);
    EXPECT_FALSE(own->c_flags & CLASS_FLAG_PARAMETER);
    EXPECT_EQ(attr_attr(own, "parameter_enable", "label"), "") << "its own attribute is left alone";
    EXPECT_FALSE(has_attr(own, "_parameter_longname"));
}

TEST_F(ParameterMode, ASavedBoxComesBackWithItsParameterSettings)
{
    // The adjacent literals join into one JSON document. Parameter mode is saved among the
    // object's attributes, while the record's settings lie under "valueof" in the attribute
    // attributes; the second half of the test looks for the same split after saving.
    const char *saved = R"({"box":{"vylclass":"newobj","text":"paramvalue","id":"obj-1",)"
                        R"("patching_rect":[10,10,80,20],)"
                        R"("saved_object_attributes":{"max":100,"parameter_enable":1},)"
                        R"("saved_attribute_attributes":{"valueof":{"parameter_longname":"gain",)"
                        R"("parameter_mmin":0,"parameter_mmax":100,"parameter_vylval":40}}}})";
    t_object *x = paramvalue(saved);
    ASSERT_NE(x, nullptr);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->parameter_longname->s_name, "gain");
    EXPECT_EQ(r->parameter_mmin, 0.0);
    EXPECT_EQ(r->parameter_mmax, 100.0);
    // The value saved as "parameter_vylval" is read back from parameter_sornval: 40 within the
    // range 0 to 100 comes back as 40, compared with the small tolerance for doubles.
    EXPECT_DOUBLE_EQ(r->parameter_sornval, 40.0);
    // The saved settings name no type, so this value can only come from defaults.
    EXPECT_EQ(r->parameter_type, TYPE_INT) << "the class's defaults: an integer with its own range";
    EXPECT_EQ(object_attr_getlong(x, gensym("parameter_enable")), 1);
    t_object *own = nullptr;
    // The lookup has to fail here: the saved settings went to the record, and a copy left on the
    // box would be a second holder of the same data.
    EXPECT_NE(object_obex_lookup(owner_box(x), gensym("saved_attribute_attributes"), &own), KERNEL_ERR_NONE)
        << "the box kept nothing of it for its generic attributes";

    // Saved again: the settings under "valueof", parameter mode under the
    // object's attributes, nothing else of the parameter.
    t_dictionary *box = saved_box(x);
    t_object *attrs = nullptr, *objattrs = nullptr, *values = nullptr;
    // These are fatal checks because the next lookup goes through the pointer just fetched. The
    // nested dictionaries belong to `box` and are not freed on their own.
    ASSERT_EQ(dictionary_getdictionary(box, gensym("saved_attribute_attributes"), &attrs), KERNEL_ERR_NONE);
    ASSERT_EQ(dictionary_getdictionary(reinterpret_cast<t_dictionary *>(attrs), gensym("valueof"), &values),
              KERNEL_ERR_NONE);
    t_symbol *longname = nullptr;
    dictionary_getsym(reinterpret_cast<t_dictionary *>(values), gensym("parameter_longname"), &longname);
    EXPECT_EQ(longname, gensym("gain"));
    ASSERT_EQ(dictionary_getdictionary(box, gensym("saved_object_attributes"), &objattrs), KERNEL_ERR_NONE);
    t_atom_long enabled = 0;
    dictionary_getlong(reinterpret_cast<t_dictionary *>(objattrs), gensym("parameter_enable"), &enabled);
    EXPECT_EQ(enabled, 1);
    // The long name is already saved under "valueof", so its dummy must not appear a second time
    // among the object's attributes.
    EXPECT_FALSE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(objattrs), gensym("_parameter_longname")));
}

TEST_F(ParameterMode, SavedSettingsOfTheWrongTypeAreLeftOutWithAnError)
{
    // The console may already hold rows from earlier work, so only those after this count are
    // taken as this load's errors.
    const size_t before = console_texts().size();
    // Three settings are unusual in different ways: the type is text, the exponent is a
    // dictionary, and the speed limit is a number that gets replaced. The good long name beside
    // them must still be taken.
    const char *saved = R"({"box":{"vylclass":"newobj","text":"paramvalue","id":"obj-4",)"
                        R"("saved_object_attributes":{"parameter_enable":1},)"
                        R"("saved_attribute_attributes":{"valueof":{"parameter_longname":"level",)"
                        R"("parameter_type":"loud","parameter_exponent":{"no":1},"parameter_speedlim":0}}}})";
    t_object *x = paramvalue(saved);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->parameter_longname->s_name, "level");
    EXPECT_EQ(r->parameter_type, TYPE_INT) << "the class's default stands for the unusable type";
    EXPECT_EQ(r->parameter_exponent, 1.0) << "the built-in default stands for the unusable exponent";
    EXPECT_EQ(r->parameter_speedlim, 1.0) << "an old document's 0 is 1 ms";
    std::vector<std::string> rows = console_texts();
    std::vector<std::string> errors(rows.begin() + long(before), rows.end());
    // Two errors for three odd settings: turning the speed limit of 0 into 1 is not reported. The
    // check is fatal and prints the whole console when it fails.
    ASSERT_EQ(errors.size(), 2u) << console_joined();
    // Exactly one row has to name both the setting and the box's id, "obj-4", so that a user can
    // find the box the bad setting came from.
    for (const char *key : {"parameter_type", "parameter_exponent"})
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [key](const std::string &e) {
                                    return e.find(key) != std::string::npos && e.find("obj-4") != std::string::npos;
                                }),
                  1)
            << key;
}

// An object whose class fixes its parameter type to Int.
void *fixed_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Valued *>(valued_new(s, argc, argv));
    // The type is fixed within the constructor, after valued_new has handled the arguments, so it
    // is settled before the new object is handed back. valued_new returns null when the allocation
    // fails, hence the check.
    if (x)
        object_parameter_init_flags(&x->ob, TYPE_INT, 1);
    return x;
}

t_class *fixed_class()
{
    // The initializer runs once, so the class is registered a single time however often this is
    // called.
    static t_class *c = [] {
        t_class *made =
            class_new("ptest_fixed", as_method(fixed_new), nullptr, sizeof(Valued), nullptr, ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(valued_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(valued_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(ParameterMode, AFixedTypeWinsOverTheSavedOneAndABlobIsNotMappable)
{
    fixed_class();
    // The saved type 0 is there to lose: parameter mode comes on from the saved attributes, and
    // the record must still end up with the type that fixed_new set.
    const char *saved = R"({"box":{"vylclass":"newobj","text":"ptest_fixed","id":"obj-5",)"
                        R"("saved_object_attributes":{"parameter_enable":1},)"
                        R"("saved_attribute_attributes":{"valueof":{"parameter_type":0}}}})";
    t_dictionary *d = dictionary_fromjson(saved);
    t_object *x = jbox_get_object(make(d));
    // The box has been made from the dictionary by now, and the caller still owns the dictionary,
    // so it is freed here.
    object_free(d);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parameter_type, TYPE_INT);
    // A zero here marks a type that the class has fixed; the test of blob settings further down
    // relies on the same field.
    EXPECT_EQ(r->parameter_type_enable, 0);
    EXPECT_EQ(object_attr_getlong(x, gensym("parameter_mappable")), 1);

    valued_class("ptest_valued");
    t_object *blob = object_box("ptest_valued");
    // Parameter mode is never switched on for this object. Fixing the type to blob is enough by
    // itself to turn "parameter_mappable" off and hide it.
    object_parameter_init_flags(blob, TYPE_BLOB, 1);
    EXPECT_EQ(object_attr_getlong(blob, gensym("parameter_mappable")), 0);
    EXPECT_EQ(object_attr_attr_getlong(blob, gensym("parameter_mappable"), gensym("invisible")), 1);
    EXPECT_EQ(object_attr_attr_getlong(x, gensym("parameter_mappable"), gensym("invisible")), 0)
        << "hidden on that object only";
}

TEST_F(ParameterMode, OffThenOnKeepsTheRecordAndItsSettings)
{
    t_object *x = paramvalue();
    enable(x);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    // The exponent is set on the object's own "valueof" attribute, which exists only while
    // parameter mode is on. 2.5 differs from the built-in default of 1, so finding it again later
    // proves that it was kept.
    set_text(valueof(x), "parameter_exponent", "2.5");
    EXPECT_EQ(object_attr_attr_getlong(x, gensym("_parameter_exponent"), gensym("invisible")), 0);
    // This second object of the same class never enters parameter mode, so its dummies must stay
    // hidden although they are visible on `x`.
    t_object *other = paramvalue();
    EXPECT_EQ(object_attr_attr_getlong(other, gensym("_parameter_exponent"), gensym("invisible")), 1)
        << "what one object shows never shows on another";

    enable(x, 0);
    EXPECT_EQ(valueof(x), nullptr);
    // Switching off takes "valueof" away from the object but keeps the record, marked as off,
    // which is why `r` may still be read here.
    EXPECT_EQ(r->parameter_bogus, BOGUS_OFF);
    for (const char *dummy : {"_parameter_exponent", "_parameter_longname", "_parameter_range", "annotation_name"})
        EXPECT_EQ(object_attr_attr_getlong(x, gensym(dummy), gensym("invisible")), 1) << dummy;
    EXPECT_EQ(object_attr_getlong(x, gensym("parameter_enable")), 0);

    enable(x);
    // The same pointer has to come back: a fresh record would have lost the exponent of 2.5
    // checked just below.
    EXPECT_EQ(object_parameter_getparameter(x), r);
    EXPECT_EQ(r->parameter_bogus, BOGUS_ACTIVE);
    EXPECT_EQ(r->parameter_exponent, 2.5);
    ASSERT_NE(valueof(x), nullptr);
    EXPECT_EQ(text_of(valueof(x), "parameter_exponent"), "2.5");
}

TEST_F(ParameterMode, ABlobOfAFixedTypeShowsOnlyTheSettingsABlobHas)
{
    valued_class("ptest_valued");
    t_object *fixed = object_box("ptest_valued");
    // The type is fixed before parameter mode is switched on, so the record starts out as a blob
    // whose type cannot be changed.
    object_parameter_init_flags(fixed, TYPE_BLOB, 1);
    enable(fixed);
    // "dict" becomes a blob without any call from the test, and its type stays changeable. The two
    // objects thus differ in parameter_type_enable, which the three fatal checks confirm before
    // visibility is compared.
    t_object *chosen = object_box("dict");
    enable(chosen);
    ASSERT_EQ(object_parameter_getparameter(fixed)->parameter_type_enable, 0);
    ASSERT_EQ(object_parameter_getparameter(chosen)->parameter_type, TYPE_BLOB);
    ASSERT_NE(object_parameter_getparameter(chosen)->parameter_type_enable, 0);
    // Each row gives a dummy and the "invisible" value expected on the fixed blob: 0 for the long
    // name, 1 for the exponent. On the changeable blob the expected value is 0 in every row.
    const struct {
        const char *dummy;
        long hidden_when_fixed;
    } cases[] = {{"_parameter_longname", 0}, {"_parameter_invisible", 0}, {"_parameter_exponent", 1},
                 {"_parameter_units", 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(object_attr_attr_getlong(fixed, gensym(c.dummy), gensym("invisible")), c.hidden_when_fixed)
            << c.dummy;
        EXPECT_EQ(object_attr_attr_getlong(chosen, gensym(c.dummy), gensym("invisible")), 0)
            << c.dummy << ": a blob the user may change shows every setting";
    }
}

TEST_F(ParameterMode, ADictionaryOfAttributesNeverSetsTheInspectorsCopies)
{
    t_object *x = paramvalue();
    enable(x);
    t_param_object *r = object_parameter_getparameter(x);
    const char *before = r->parameter_longname->s_name;
    // "min" is an ordinary attribute of the object and "_parameter_longname" is a dummy. The call
    // has to set the first, pass over the second and still report success.
    t_dictionary *d = dictionary_fromjson(R"({"min":5,"_parameter_longname":"elsewhere"})");
    EXPECT_EQ(object_parameter_dictionary_process(x, d), KERNEL_ERR_NONE);
    object_free(d);
    EXPECT_EQ(object_attr_getfloat(x, gensym("min")), 5.0);
    EXPECT_STREQ(r->parameter_longname->s_name, before);

    // Starting at 7 shows that the call itself writes the 0, even when there is nothing to list.
    long count = 7;
    t_symbol *names[256] = {}, *shortcuts[256] = {};
    char flags[256] = {};
    EXPECT_EQ(object_parameter_getcontextmenuitems(x, &count, names, shortcuts, flags), 0) << "no host device";
    EXPECT_EQ(count, 0);
    // The record belongs to the object inside the box, so passing the box itself gives an error,
    // unlike the object without a host, which gives 0 and an empty list.
    EXPECT_NE(object_parameter_getcontextmenuitems(owner_box(x), &count, names, shortcuts, flags), 0)
        << "the box holds no record";
}

TEST_F(ParameterMode, ADictionaryIsABlobNamedAfterItsBox)
{
    t_object *d = object_box("dict");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(object_class(d)->c_flags & CLASS_FLAG_PARAMETER);
    enable(d);
    t_param_object *r = object_parameter_getparameter(d);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parameter_type, TYPE_BLOB);
    t_symbol *varname = jbox_get_varname(owner_box(d));
    // Null and the empty symbol are ruled out first; otherwise the comparison with the long name
    // could succeed with neither of them holding a name.
    ASSERT_NE(varname, nullptr);
    EXPECT_NE(varname, gensym(""));
    EXPECT_EQ(r->parameter_longname, varname);
    EXPECT_TRUE(r->loaded);
}

// A device of the outside host that a patcher runs in: it counts the
// gestures it is told of and offers one context-menu item.
struct HostDevice {
    // The object header has to come first, since the kernel allocates and calls a device through a
    // t_object pointer.
    t_object ob;
    long gestures;
    t_atom_long asked_index, action;
};

void *device_begingesture(HostDevice *x)
{
    ++x->gestures;
    return nullptr;
}

// The index arrives in a pointer-sized argument and is turned back into an integer. The device
// fills the caller's arrays from entry 0 and sets the count; it leaves the shortcuts alone.
void *device_items(HostDevice *x, void *index, long *count, t_symbol **names, t_symbol **, char *flags)
{
    x->asked_index = reinterpret_cast<t_atom_long>(index);
    names[0] = gensym("Map to Macro");
    flags[0] = 0;
    *count = 1;
    return nullptr;
}

void *device_action(HostDevice *x, void *, void *item)
{
    x->action = reinterpret_cast<t_atom_long>(item);
    return nullptr;
}

TEST_F(ParameterMode, AHostDeviceHearsGesturesAndFillsTheContextMenu)
{
    // The class is built and registered on the first run only, since both statics last as long as
    // the program.
    static t_class *kind = [] {
        t_class *c = class_new("vfs_device", nullptr, nullptr, sizeof(HostDevice), nullptr, 0);
        class_addmethod(c, as_method(device_begingesture), "begingesture", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(device_items), "contextmenu_items", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(device_action), "contextmenu_action", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    static auto *device = static_cast<HostDevice *>(object_alloc(kind));
    // The device outlives a single run of the test, so its fields are set by hand each time. The
    // -1 cannot be mistaken for the index 3 or the item 0 expected later.
    device->gestures = 0;
    device->asked_index = device->action = -1;
    // The patcher keeps only a reference to the device under this name and does not own it, which
    // suits a static object that outlives the patcher.
    object_obex_storeflags(patcher, gensym("##plugdevice##"), &device->ob, OBJ_FLAG_REF);
    t_object *found = nullptr;
    object_method(patcher, gensym("getplugdevice"), &found);
    EXPECT_EQ(found, &device->ob) << "the patcher names the device it runs in";

    valued_class("ptest_valued");
    t_object *x = object_box("ptest_valued");
    enable(x);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FLOAT);
    EXPECT_EQ(object_parameter_is_in_Sorn(x), 1);
    EXPECT_EQ(object_parameter_is_in_vyltilde(x), 0);

    double distance = 0, real = 0.5;
    object_parameter_value_set(x, 1, &distance, &real, 1);
    EXPECT_EQ(device->gestures, 1) << "a change from outside the value path begins a gesture";
    // While this setting state is open, the same call with the same numbers must leave the gesture
    // count at 1. The end call names no record, so each begin needs its matching end before other
    // sets are made.
    param_begin_setting_state(r, SETTING_DIRECT, 1);
    object_parameter_value_set(x, 1, &distance, &real, 1);
    param_end_setting_state();
    EXPECT_EQ(device->gestures, 1) << "one already on its way begins none";

    long count = 5;
    t_symbol *names[256] = {}, *shortcuts[256] = {};
    char flags[256] = {};
    object_attr_setlong(&r->ob, gensym("parameter_invisible"), 1);
    // The index is written straight into the record so that the device has a known number to
    // receive: 3 here must turn up as asked_index.
    r->parameter_index = 3;
    // The count goes in as 5 and must come back as 0, although a device is present that would
    // offer an item. Once the parameter is visible again, the same call gives 1.
    EXPECT_EQ(object_parameter_getcontextmenuitems(x, &count, names, shortcuts, flags), 0);
    EXPECT_EQ(count, 0) << "a parameter stored only is not the host's";
    object_attr_setlong(&r->ob, gensym("parameter_invisible"), 0);
    object_parameter_getcontextmenuitems(x, &count, names, shortcuts, flags);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(names[0], gensym("Map to Macro"));
    EXPECT_EQ(device->asked_index, 3);
    // The item number is passed through to the device: 0 replaces the -1 that `action` started
    // with.
    object_parameter_contextaction(x, 0);
    EXPECT_EQ(device->action, 0);

    EXPECT_EQ(object_parameter_is_in_endrestorepreset(&device->ob), 0);
    // Two contexts are nested, the device's outside and one without an object inside. The query
    // has to look past the inner one to find the device's, and for `x`, which neither names, it
    // must give 0. Both are ended below to leave the nesting as it was.
    eventcontext_begin(EVENTCONTEXT_CLASS_PARAMETER, 0x905, 0, &device->ob);
    eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, nullptr);
    EXPECT_EQ(object_parameter_is_in_endrestorepreset(&device->ob), 1) << "the device's own, further out";
    EXPECT_EQ(object_parameter_is_in_endrestorepreset(x), 0);
    eventcontext_end();
    eventcontext_end();
}

TEST_F(ParameterMode, AKernelAtomHoldsAnObjectOnlyWhenItsHeaderSaysSo)
{
    valued_class("ptest_valued");
    t_object *x = object_box("ptest_valued");
    t_atom a;
    atom_setobj(&a, x);
    EXPECT_EQ(atom_getobjclass(&a, gensym("ptest_valued")), x);
    EXPECT_EQ(atom_getobjclass(&a, gensym("dict")), nullptr);
    // The first address is too low to be an object, and the second lies 3 bytes into a real one.
    // Both have to be turned down by the address alone, before any header is read.
    for (uintptr_t bad : {uintptr_t(0x10), uintptr_t(reinterpret_cast<uintptr_t>(x) + 3)}) {
        atom_setobj(&a, reinterpret_cast<void *>(bad));
        EXPECT_EQ(atom_getobjclass(&a, gensym("ptest_valued")), nullptr) << "low or misaligned: never read";
    }
    // An atom that holds a number is refused for its type, whatever the number is.
    atom_setlong(&a, 5);
    EXPECT_EQ(atom_getobjclass(&a, gensym("ptest_valued")), nullptr);
}

} // namespace
} // namespace paramtest
