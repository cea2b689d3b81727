// The settings on a parameter object's "valueof" attribute and the
// inspector's copies of them: linked names, the type menu, the initial
// value, the parameter's path, and what marks a record changed.
#include <cstring>

#include "console_rows.h"
#include "parameter_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/eventcontext.h"

namespace paramtest {
namespace {

// "ptest_indexer": an object that numbers the patchers it holds ("getindex").
t_atom_long indexer_getindex(t_object *, t_object *)
{
    return 3;
}

void indexer_setup(t_class *c)
{
    class_addmethod(c, as_method(indexer_getindex), "getindex", ATOMTYPE_CANT, 0);
}

class ParameterAttributes : public ParameterTest {
protected:
    t_object *parameter(t_object *in = nullptr, const char *id = nullptr)
    {
        t_object *x = nullptr;
        if (id) {
            std::string json = std::string(R"({"box":{"vylclass":"newobj","text":"paramvalue","id":")") + id + "\"}}";
            x = paramvalue(json.c_str(), in);
        } else {
            x = paramvalue(nullptr, in);
        }
        enable(x);
        return x;
    }
    t_object *holder_box(const char *id)
    {
        patchertest::holder_class();
        std::string json =
            std::string(R"({"box":{"vylclass":"testholder","id":")") + id + R"(","label":"sub","patcher":{}}})";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *box = make(d);
        object_free(d);
        return box;
    }
    static t_param_object *record(t_object *x)
    {
        return object_parameter_getparameter(x);
    }
};

TEST_F(ParameterAttributes, LinkingNamesTheParameterAfterTheBoxOrTheBoxAfterTheParameter)
{
    t_object *named = parameter();
    jbox_set_varname(owner_box(named), gensym("osc1"));
    object_attr_setlong(valueof(named), gensym("parameter_linknames"), 1);
    EXPECT_STREQ(record(named)->parameter_longname->s_name, "osc1") << "the scripting name wins";

    t_object *plain = parameter();
    jbox_set_varname(owner_box(plain), gensym(""));
    object_attr_setsym(valueof(plain), gensym("parameter_longname"), gensym("cutoff"));
    object_attr_setlong(valueof(plain), gensym("parameter_linknames"), 1);
    EXPECT_EQ(jbox_get_varname(owner_box(plain)), gensym("cutoff"));
    EXPECT_STREQ(record(plain)->parameter_longname->s_name, "cutoff");

    jbox_set_varname(owner_box(plain), gensym("cutoff2"));
    EXPECT_STREQ(record(plain)->parameter_longname->s_name, "cutoff2") << "a new scripting name renames it";
}

TEST_F(ParameterAttributes, TheTypeMenuOffersWhatTheClassAllows)
{
    t_object *x = parameter();
    t_object *v = valueof(x);
    t_symbol *menu = gensym("_parameter_type");
    const struct {
        long mode;
        const char *offered;
        long hidden, disabled;
    } cases[] = {{1, "Float Int Enum", 0, 0},
                 {2, "Float Int Enum Blob", 0, 0},
                 {0, "Float Int Enum", 1, 1},
                 {3, "Float Int Enum Blob", 1, 1}};
    for (const auto &c : cases) {
        object_attr_setlong(v, gensym("parameter_type_enable"), c.mode);
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_attr_getvalueof(x, menu, gensym("enumvals"), &count, &atoms);
        EXPECT_EQ(taken_text(count, atoms), c.offered) << c.mode;
        EXPECT_EQ(object_attr_attr_getlong(x, menu, gensym("invisible")), c.hidden) << c.mode;
        EXPECT_EQ(object_attr_getdisabled(x, menu), c.disabled) << c.mode;
        EXPECT_EQ(record(x)->parameter_type_enable, c.mode);
    }

    object_attr_setlong(v, gensym("parameter_type_enable"), 1);
    object_attr_setlong(v, gensym("parameter_type"), TYPE_BLOB);
    EXPECT_EQ(record(x)->parameter_type, TYPE_INT) << "mode 1 offers no Blob";
    object_attr_setlong(v, gensym("parameter_type_enable"), 2);
    object_attr_setlong(v, gensym("parameter_type"), TYPE_BLOB);
    EXPECT_EQ(record(x)->parameter_type, TYPE_BLOB);
}

TEST_F(ParameterAttributes, AnInitialValueSwitchesItselfOnAndOff)
{
    t_object *x = parameter();
    t_object *v = valueof(x);
    t_param_object *r = record(x);
    object_attr_clearflags(&r->ob, ATTR_DIRTY);
    set_text(v, "parameter_initial", "25");
    EXPECT_EQ(r->parameter_initial_enable, 1);
    EXPECT_EQ(text_of(&r->ob, "parameter_initial"), "25");
    EXPECT_EQ(object_attr_getdirty(&r->ob, gensym("parameter_initial_enable")), 1);

    object_attr_clearflags(&r->ob, ATTR_DIRTY);
    set_text(v, "parameter_initial", "30");
    EXPECT_EQ(object_attr_getdirty(&r->ob, gensym("parameter_initial_enable")), 0) << "touched only on a change";

    object_attr_setvalueof(v, gensym("parameter_initial"), 0, nullptr);
    EXPECT_EQ(r->parameter_initial_enable, 0);
    EXPECT_EQ(text_of(&r->ob, "parameter_initial"), "");
}

TEST_F(ParameterAttributes, ThePathNamesTheBoxesAroundTheParameter)
{
    t_object *sub = reinterpret_cast<patchertest::HolderBox *>(holder_box("obj-2"))->sub;
    t_object *inside = parameter(sub, "obj-7");
    EXPECT_EQ(text_of(valueof(inside), "parameter_path"), "obj-2::obj-7");

    valued_class("ptest_indexer", indexer_setup);
    t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"newobj","text":"ptest_indexer","id":"obj-2"}})");
    t_object *elsewhere = new_patcher();
    extra.push_back(elsewhere);
    t_object *indexer = jbox_get_object(make(d, elsewhere));
    object_free(d);
    t_object *instance = new_patcher();
    extra.push_back(instance);
    object_method(instance, gensym("setassoc"), indexer);
    t_object *numbered = parameter(instance, "obj-7");
    EXPECT_EQ(text_of(valueof(numbered), "parameter_path"), "obj-2.3::obj-7");

    t_object *box = reinterpret_cast<t_object *>(jpatcher_get_box(sub));
    reinterpret_cast<t_jbox *>(box)->b_id = gensym("");
    EXPECT_EQ(text_of(valueof(inside), "parameter_path"), "obj-7");
    EXPECT_TRUE(console_has("error constructing path for parameter object")) << console_joined();
}

TEST_F(ParameterAttributes, AnInspectorEditMarksAGatheredRecordChangedUnlessADocumentIsRead)
{
    t_object *x = parameter();
    t_param_object *r = record(x);
    r->parameter_index = 0;
    eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, nullptr);
    set_text(x, "_parameter_steps", "4");
    eventcontext_end();
    EXPECT_EQ(r->parameter_steps, 4) << "the copy sets the setting";
    EXPECT_EQ(r->parameter_dirty, 0);
    set_text(x, "_parameter_steps", "5");
    EXPECT_EQ(r->parameter_dirty, 1);
    EXPECT_EQ(text_of(x, "_parameter_steps"), "5");
}

TEST_F(ParameterAttributes, ASettingAppliesToTheTypesThatHaveIt)
{
    t_object *x = parameter();
    t_param_object *r = record(x);
    const struct {
        int32_t type;
        const char *setting;
        long applies;
    } cases[] = {
        {TYPE_FLOAT, "parameter_exponent", 1}, {TYPE_BLOB, "parameter_exponent", 0},
        {TYPE_BLOB, "parameter_shortname", 1}, {TYPE_FILE, "parameter_shortname", 0},
        {TYPE_FILE, "parameter_longname", 1},  {TYPE_ENUM, "parameter_modmode", 0},
        {TYPE_INT, "parameter_modmode", 1},    {TYPE_INT, "parameter_mapping_index", 0},
        {TYPE_ENUM, "parameter_units", 0},
    };
    for (const auto &c : cases) {
        r->parameter_type = c.type;
        EXPECT_EQ(param_object_display_enabled(r, gensym(c.setting)), c.applies) << c.type << " " << c.setting;
    }
    r->parameter_type = TYPE_FLOAT;
    r->parameter_bogus = BOGUS_OFF;
    EXPECT_EQ(param_object_display_enabled(r, gensym("parameter_exponent")), 0) << "nothing applies to an off record";
    r->parameter_bogus = BOGUS_ACTIVE;
}

} // namespace
} // namespace paramtest
