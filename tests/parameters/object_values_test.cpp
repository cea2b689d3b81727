// A parameter object's value through its "valueof" attribute and the calls
// other code reads and sets it with; its info by code, and what an owner
// learns from its record's notices.
#include <functional>

#include "parameter_fixtures.h"
#include "vyl/internal/attr_attr.h"

namespace paramtest {
namespace {

class ObjectValues : public ParameterTest {
protected:
    // A "ptest_valued" object in parameter mode, and its record.
    t_object *parameter(t_param_object **record)
    {
        valued_class("ptest_valued");
        t_object *x = object_box("ptest_valued");
        enable(x);
        *record = object_parameter_getparameter(x);
        return x;
    }
    static Valued *valued(t_object *x)
    {
        return reinterpret_cast<Valued *>(x);
    }
};

struct ValueCase {
    const char *what;
    std::function<std::string(t_object *, t_param_object *)> act;
    std::string expected;
};

std::string number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

TEST_F(ObjectValues, ReadingAndSettingTheValue)
{
    const ValueCase cases[] = {
        {"an Int owner's own value reads whole through valueof",
         [](t_object *x, t_param_object *r) {
             object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_INT);
             valued(x)->value = 3.7;
             return text_of(x, "valueof");
         },
         "3."},
        {"an Int's automation value rounds half away from zero",
         [](t_object *x, t_param_object *r) {
             object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_INT);
             double up = 0, down = 0;
             r->parameter_automation_value = 2.5;
             object_parameter_value_get(x, 1, 1, &up);
             r->parameter_automation_value = -2.5;
             object_parameter_value_get(x, 1, 1, &down);
             return number(up) + " " + number(down);
         },
         "3 -3"},
        {"source 2 leaves the value alone",
         [](t_object *x, t_param_object *) {
             double v = 99;
             object_parameter_value_get(x, 2, 2, &v);
             return number(v);
         },
         "99"},
        {"an owner that reports back while taking the value is not entered again",
         [](t_object *x, t_param_object *r) {
             object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FLOAT);
             valued(x)->reports_back = true;
             valued(x)->setvalueofs = 0;
             double distance = 0, real = 40;
             long result = object_parameter_value_set(x, 1, &distance, &real, 1);
             return std::to_string(result) + " " + std::to_string(valued(x)->setvalueofs) + " " +
                    number(valued(x)->value);
         },
         "0 1 40"},
        {"nor is one of a Blob",
         [](t_object *x, t_param_object *) {
             valued(x)->reports_back = true;
             valued(x)->setvalueofs = 0;
             t_atom a;
             atom_setsym(&a, gensym("chunk"));
             object_parameter_value_setvalueof(x, 1, &a, 1);
             return std::to_string(valued(x)->setvalueofs);
         },
         "1"},
        {"a set while the record hands its value over is refused",
         [](t_object *x, t_param_object *r) {
             double distance = 0.25, real = 7;
             param_begin_setting_state(r, SETTING_RECORD_OUTPUT, 1);
             long result = object_parameter_value_set(x, 1, &distance, &real, 1);
             param_end_setting_state();
             return std::to_string(result) + " " + number(distance) + " " + number(real);
         },
         "-1 0.25 7"},
        {"a File takes a name, one atom, never a number",
         [](t_object *x, t_param_object *r) {
             object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FILE);
             valued(x)->last_count = -1;
             t_atom a[2];
             atom_setfloat(a, 5);
             object_parameter_value_setvalueof(x, 1, a, 1);
             std::string refused = std::to_string(valued(x)->last_count);
             atom_setsym(a, gensym("take.wav"));
             atom_setsym(a + 1, gensym("extra"));
             object_parameter_value_setvalueof(x, 2, a, 1);
             return refused + " " + std::to_string(valued(x)->last_count) + " " + atom_getsym(valued(x)->last)->s_name;
         },
         "-1 1 take.wav"},
        {"the clipped distance of a value outside the range stays within 0 and 1",
         [](t_object *x, t_param_object *r) {
             long count = 0;
             t_atom *atoms = nullptr;
             r->parameter_sornval = 500;
             object_parameter_getinfo(x, 41, &count, &atoms);
             std::string high = number(atom_getfloat(atoms));
             sysmem_freeptr(atoms);
             atoms = nullptr;
             r->parameter_sornval = -5;
             object_parameter_getinfo(x, 41, &count, &atoms);
             std::string low = number(atom_getfloat(atoms));
             sysmem_freeptr(atoms);
             return high + " " + low;
         },
         "1 0"},
        {"a read-only setting is not set by code",
         [](t_object *x, t_param_object *r) {
             t_atom on;
             atom_setlong(&on, 1);
             long result = object_parameter_setinfo(x, 22, 1, &on);
             return std::to_string(result) + " " + std::to_string(int(r->parameter_focus));
         },
         "0 0"},
    };
    for (const ValueCase &c : cases) {
        t_param_object *r = nullptr;
        t_object *x = parameter(&r);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(c.act(x, r), c.expected) << c.what;
    }
}

// A box object that keeps every float reaching its inlet.
struct Heard {
    t_object ob;
    std::vector<double> *floats;
};

void heard_float(Heard *x, double f)
{
    x->floats->push_back(f);
}

TEST_F(ObjectValues, AParamvalueBoxPassesItsOwnChangesAndItsRecordsOnThroughItsParameter)
{
    static std::vector<double> floats;
    static t_class *heard = [] {
        t_class *c = class_new("ptest_heard", as_method(+[](t_symbol *s, long, t_atom *) -> void * {
                                   auto *x = static_cast<Heard *>(object_alloc(class_findbyname(gensym("box"), s)));
                                   if (x)
                                       x->floats = &floats;
                                   return x;
                               }),
                               nullptr, sizeof(Heard), nullptr, ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(heard_float), "float", ATOMTYPE_FLOAT, 0);
        class_register(gensym("box"), c);
        return c;
    }();
    (void)heard;
    floats.clear();
    t_object *x = paramvalue();
    ASSERT_NE(x, nullptr);
    enable(x);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    t_object *ear = object_box("ptest_heard");
    ASSERT_NE(ear, nullptr);
    ASSERT_GE(jpatcher_connectobj(patcher, owner_box(x), 0, owner_box(ear), 0, 0, nullptr, 0), 0);

    object_method_double(x, gensym("float"), 42.6, nullptr);
    EXPECT_EQ(r->parameter_automation_value, 42.0) << "its own change, whole, as the automation value";
    EXPECT_EQ(r->parameter_sornval, 42.0);
    EXPECT_EQ(floats, std::vector<double>{42.0}) << "handed back once, and sent on";

    object_method_long(x, gensym("int"), 500, nullptr);
    EXPECT_EQ(r->parameter_sornval, 127.0) << "clipped to its own maximum";

    floats.clear();
    param_object_parameter_setsornval(r, 10.0);
    EXPECT_EQ(floats, std::vector<double>{10.0}) << "the record's change reaches it and its outlet";
    EXPECT_EQ(text_of(x, "valueof"), "10.");
}

TEST_F(ObjectValues, AnOwnerLearnsWhichSettingOfItsRecordChanged)
{
    t_param_object *r = nullptr;
    t_object *x = parameter(&r);
    t_parameter_notify_info info;
    t_object *bogus = object_attr_get(&r->ob, gensym("parameter_bogus"));
    EXPECT_EQ(object_parameter_notify(x, nullptr, gensym("attr_modified"), r, bogus, &info), 0)
        << "a setting without code";
    EXPECT_EQ(info.code, -1);
    EXPECT_EQ(object_parameter_notify(x, nullptr, gensym("attr_modified"), x, bogus, &info), 0) << "not its record";

    object_attr_setsym(&r->ob, gensym("parameter_longname"), gensym("drive"));
    object_attr_clearflags(x, ATTR_DIRTY);
    t_object *longname = object_attr_get(&r->ob, gensym("parameter_longname"));
    ASSERT_EQ(object_parameter_notify(x, nullptr, gensym("attr_modified"), r, longname, &info), 1);
    EXPECT_EQ(info.code, 4);
    ASSERT_EQ(info.argc, 1);
    EXPECT_EQ(atom_getsym(info.argv), gensym("drive"));
    sysmem_freeptr(info.argv);
    EXPECT_EQ(object_attr_getdirty(x, gensym("_parameter_longname")), 1) << "the inspector's copy is touched";

    ASSERT_EQ(object_parameter_notify(x, nullptr, gensym("devicestatechanged"), r, reinterpret_cast<void *>(2), &info),
              1);
    EXPECT_EQ(info.code, 35);
    EXPECT_EQ(atom_getlong(info.argv), 2);
    sysmem_freeptr(info.argv);
}

} // namespace
} // namespace paramtest
