// Questions about parameters by long name and about boxes, for mappings and
// the patcher view, and the box "param.api" that sends a parameter's
// information as a dictionary.
#include <string>
#include <vector>

#include "log_capture.h"
#include "param_hub_internal.h"
#include "parameter_fixtures.h"
#include "vyl/dictobj.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"

namespace paramtest {
namespace {

// What a "param.api" sends: the dictionary's "longname" while it exists.
struct ApiHeard {
    t_object ob;
};
std::vector<std::string> &api_heard()
{
    static std::vector<std::string> all;
    return all;
}
void api_heard_anything(ApiHeard *, t_symbol *s, long argc, t_atom *argv)
{
    std::string line = s->s_name;
    if (s == gensym("dictionary") && argc == 1)
        if (t_dictionary *d = dictobj_findregistered_retain(atom_getsym(argv))) {
            t_symbol *longname = nullptr;
            dictionary_getsym(d, gensym("longname"), &longname);
            line += std::string(" ") + (longname ? longname->s_name : "-");
            dictobj_release(d);
        }
    api_heard().push_back(line);
}

class ParameterApi : public ParameterTest {
protected:
    t_param_object *number(const char *longname, int32_t type = TYPE_FLOAT)
    {
        t_param_object *r = record(owner());
        r->parameter_longname = gensym(longname);
        param_object_loadfn(r);
        object_attr_setlong(&r->ob, gensym("parameter_type"), type);
        return r;
    }
    long set(const char *longname, double v)
    {
        t_atom a;
        atom_setfloat(&a, v);
        return parameter_api_setvalue(patcher, gensym(longname), 1, &a);
    }
    double get(const char *longname, bool normalized = false)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        long result = normalized ? parameter_api_getnormalizedvalue(patcher, gensym(longname), &count, &atoms)
                                 : parameter_api_getvalue(patcher, gensym(longname), &count, &atoms);
        double v = result == 0 && count == 1 ? atom_getfloat(atoms) : -1000.0;
        sysmem_freeptr(atoms);
        return v;
    }
};

TEST_F(ParameterApi, ValuesAreSetAndReadByLongName)
{
    t_param_object *r = number("gain");
    set_text(&r->ob, "parameter_mmax", "10.");
    EXPECT_EQ(set("gain", 3.0000001), 0);
    EXPECT_EQ(get("gain"), 3.0) << "within 2^-23 of a whole number: the whole number";
    EXPECT_EQ(set("gain", 2.5), 0);
    EXPECT_EQ(get("gain"), 2.5);
    EXPECT_EQ(get("gain", true), 0.25);
    EXPECT_EQ(set("missing", 1.0), -1);
    EXPECT_EQ(get("missing"), -1000.0);
    EXPECT_EQ(parameter_api_verify_paramname(patcher, gensym("gain")), 1);
    EXPECT_EQ(parameter_api_verify_paramname(patcher, gensym("missing")), 0);
    EXPECT_EQ(parameter_api_box_fromparamname(patcher, gensym("gain")), r->owner);
    ApiInfo info = {};
    ASSERT_EQ(parameter_api_getinfo(patcher, gensym("gain"), &info), 0);
    EXPECT_EQ(info.owner, r->owner);
    EXPECT_EQ(info.type, TYPE_FLOAT);
    EXPECT_EQ(info.mmax, 10.0);
    t_object *alone = new_patcher();
    extra.push_back(alone);
    EXPECT_EQ(parameter_api_getinfo(alone, gensym("gain"), &info), -1) << "a patcher without a hub knows none";
}

TEST_F(ParameterApi, OnlyActiveNumbersAreParametersAndAnOptedOutBoxIsNeverMappable)
{
    t_param_object *number_record = number("n"), *blob = number("b", TYPE_BLOB), *file = number("f", TYPE_FILE),
                   *optout = number("o");
    object_obex_storelong(optout->owner, gensym("parameter_mappable"), 0);
    t_param_object *gone = number("g");
    gone->parameter_bogus = BOGUS_ORPHAN;
    const struct {
        t_param_object *r;
        long parameter, mappable;
    } cases[] = {{number_record, 1, 1}, {blob, 0, 0}, {file, 0, 0}, {optout, 1, 0}, {gone, 0, 0}};
    for (const auto &c : cases) {
        const char *name = c.r->parameter_longname->s_name;
        EXPECT_EQ(parameter_api_objectisparameter(patcher, c.r->owner), c.parameter) << name;
        EXPECT_EQ(parameter_api_objectismappable(patcher, c.r->owner, 1), c.mappable) << name;
        EXPECT_EQ(parameter_api_getparamname(patcher, c.r->owner), c.parameter ? c.r->parameter_longname : nullptr)
            << name;
    }
    EXPECT_EQ(parameter_api_objectisparameter(nullptr, number_record->owner), 0) << "a null context gives 0";
    gone->parameter_bogus = BOGUS_ACTIVE;
}

TEST_F(ParameterApi, TheEnableStateSaysHowABoxCanBeSwitched)
{
    t_object *always = paramvalue();
    ASSERT_NE(always, nullptr);
    EXPECT_EQ(parameter_api_getparameterenablestate(patcher, owner_box(always)), 2) << "off, but it could be one";
    enable(always);
    EXPECT_EQ(parameter_api_getparameterenablestate(patcher, owner_box(always)), 3) << "on, and it can be switched off";
    object_attr_setinvisible(always, gensym("parameter_enable"), 1);
    EXPECT_EQ(parameter_api_getparameterenablestate(patcher, owner_box(always)), 1) << "always a parameter";
    EXPECT_EQ(parameter_api_getparameterenablestate(patcher, owner()), 0) << "no parameter, no way to be one";
    EXPECT_EQ(parameter_api_getparameterenablestate(nullptr, owner_box(always)), 0);
}

TEST_F(ParameterApi, TheParamApiBoxWarnsOnceAndSendsOneDictionaryForAName)
{
    static t_class *hear = [] {
        t_class *c = class_new("ptest_heard", nullptr, nullptr, sizeof(ApiHeard), nullptr, 0);
        class_addmethod(c, as_method(api_heard_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    number("gain");
    LogCapture log;
    t_object *api = object_box("param.api gain"), *second = object_box("param.api");
    ASSERT_NE(api, nullptr);
    ASSERT_NE(second, nullptr);
    long warned = 0;
    for (const std::string &line : log.lines())
        warned += line.find("the param.api object is unsupported and subject to change.") != std::string::npos;
    EXPECT_EQ(warned, 1);

    auto *listener = static_cast<ApiHeard *>(object_alloc(hear));
    for (t_object *box : {api, second})
        outlet_add(outlet_nth(box, 0), &listener->ob);
    api_heard().clear();
    object_method(api, gensym("getinfo"));
    object_method(second, gensym("getinfo"));
    t_atom name;
    atom_setsym(&name, gensym("missing"));
    object_method_typed(api, gensym("getinfo"), 1, &name, nullptr);
    EXPECT_EQ(api_heard(), std::vector<std::string>{"dictionary gain"})
        << "only a known name sends, and the dictionary lives while it is sent";
    for (t_object *box : {api, second})
        outlet_rm(outlet_nth(box, 0), &listener->ob);
    object_free(listener);
}

} // namespace
} // namespace paramtest
