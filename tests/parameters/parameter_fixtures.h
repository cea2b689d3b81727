// What the parameter tests share: the patcher fixture with the parameter
// system, the regular-expression class and "sprintf" started as start-up
// does; a test owner (an interface box holding one number behind a plain
// "valueof" attribute that records the setting state of every set); and a
// record made for an owner the way the owner's parameter code makes it.
#ifndef VYL_TESTS_PARAMETER_FIXTURES_H
#define VYL_TESTS_PARAMETER_FIXTURES_H

#include <cctype>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "param_object.h"
#include "object_parameter.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/vylpcre.h"
#include "vyl/dictobj_class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/locatefile.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/systhread.h"
#include "temp_home.h"

namespace paramtest {

using namespace vyl::params;

struct Owner {
    t_jbox box;
    double value;
};

// Every set of an owner's "valueof": the value, setting state and notify
// flag, and whether it came while its host device's preset was applied.
struct Set {
    double value;
    long state;
    long notify;
    long preset_end;
};

inline std::vector<Set> &sets()
{
    static std::vector<Set> all;
    return all;
}

// The values of the sets so far, which it forgets.
inline std::vector<double> owner_sets()
{
    std::vector<double> out;
    for (const Set &s : sets())
        out.push_back(s.value);
    sets().clear();
    return out;
}

inline std::mutex &sets_lock()
{
    static std::mutex m;
    return m;
}

inline t_kernel_err owner_valueof_get(Owner *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    double v = 0.0;
    __atomic_load(&x->value, &v, __ATOMIC_ACQUIRE);
    atom_setfloat(*atoms, v);
    *count = 1;
    return KERNEL_ERR_NONE;
}

inline t_kernel_err owner_valueof_set(Owner *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    double v = atom_getfloat(atoms);
    __atomic_store(&x->value, &v, __ATOMIC_RELEASE);
    t_param_object *r = object_parameter_lookup(&x->box.b_ob, 0);
    // Presets are applied on the main thread; the thread tests' workers
    // leave the patcher alone.
    t_object *device = nullptr;
    if (systhread_ismainthread())
        object_parameter_getplugdevice(&x->box.b_ob, &device);
    long preset_end = device ? object_parameter_is_in_endrestorepreset(device) : 0;
    std::lock_guard<std::mutex> lock(sets_lock());
    sets().push_back({v, r ? param_get_setting_state(r) : -1, r ? param_get_notify_state(r) : 1, preset_end});
    return KERNEL_ERR_NONE;
}

inline void *owner_new(t_symbol *s, long argc, t_atom *argv)
{
    return patchertest::testbox_new(s, argc, argv);
}

// "ptest_owner": an interface box with a plain float "valueof".
inline t_class *owner_class()
{
    static t_class *c = [] {
        patchertest::BoxKind kind;
        kind.flags = BOXFLAG_DRAWFIRSTIN;
        t_class *made = class_new("ptest_owner", as_method(owner_new), as_method(patchertest::testbox_free),
                                  sizeof(Owner), nullptr, ATOMTYPE_GIMME, 0);
        jbox_initclass(made, kind.flags);
        patchertest::kinds()[made] = kind;
        class_addattr(made, attribute_new("valueof", gensym("float64"), 0, as_method(owner_valueof_get),
                                          as_method(owner_valueof_set)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// "ptest_valued": a box object holding one number that reports and takes it
// ("getvalueof", "setvalueof"), which makes its class parameter-capable.
// Its "float" tells its parameter of the change; every setvalueof is
// counted, and, when asked, reports its own change again from inside.
struct Valued {
    t_object ob;
    double value;
    long setvalueofs;
    bool reports_back;
    long last_count; // what the last setvalueof was given (its first four atoms)
    t_atom last[4];
};

inline t_kernel_err valued_getvalueof(Valued *x, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, x->value);
    *count = 1;
    return KERNEL_ERR_NONE;
}

inline t_kernel_err valued_setvalueof(Valued *x, long count, t_atom *atoms)
{
    if (count > 0)
        x->value = atom_getfloat(atoms);
    ++x->setvalueofs;
    x->last_count = count;
    for (long k = 0; k < count && k < 4; ++k)
        x->last[k] = atoms[k];
    if (x->reports_back)
        object_parameter_value_changed(&x->ob, 1);
    return KERNEL_ERR_NONE;
}

inline void valued_float(Valued *x, double f)
{
    x->value = f;
    object_parameter_value_changed(&x->ob, 1);
}

inline void *valued_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Valued *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x)
        attr_args_process(x, short(argc), argv);
    return x;
}

// A class of box objects like "ptest_valued"; `setup` adds its own methods
// (then "float" is its) before it is registered.
inline t_class *valued_class(const char *name, void (*setup)(t_class *) = nullptr)
{
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(valued_new), nullptr, sizeof(Valued), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(valued_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(valued_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    if (setup)
        setup(c);
    else
        class_addmethod(c, as_method(valued_float), "float", ATOMTYPE_FLOAT, 0);
    class_register(gensym("box"), c);
    return c;
}

// The test external "paramvalue", loaded from a folder on the search path
// the first time a box names it.
inline void paramvalue_on_search_path()
{
    static const bool placed = [] {
        static const TempHome home;
        const std::string folder = home.folder("externals");
        std::filesystem::copy_file(VYL_TEST_BUNDLE_paramvalue, folder + "/paramvalue.vyo");
        t_pathid searched = 0;
        char rest[MAX_PATH_CHARS];
        path_frompathname(folder.c_str(), &searched, rest);
        path_addpath(searched, 0, 0);
        return true;
    }();
    (void)placed;
}

class ParameterTest : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        patchertest::PatcherTest::SetUpTestSuite();
        vylpcre_init();
        internals_initclass();
        parameter_init();
        dictobj_initclass(); // after the parameter system, as at start-up
        owner_class();
    }
    void SetUp() override
    {
        patchertest::PatcherTest::SetUp();
        sets().clear();
    }
    void TearDown() override
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            object_free(*it);
        records.clear();
        patchertest::PatcherTest::TearDown();
    }

    // The object of a new object box of the text, in the patcher (or `in`).
    t_object *object_box(const std::string &text, t_object *in = nullptr)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("vylclass"), gensym("newobj"));
        dictionary_appendsym(d, gensym("text"), gensym(text.c_str()));
        t_object *box = make(d, in);
        object_free(d);
        return box ? jbox_get_object(box) : nullptr;
    }
    // A "paramvalue" object; a box loaded from JSON when one is given.
    t_object *paramvalue(const char *json = nullptr, t_object *in = nullptr)
    {
        paramvalue_on_search_path();
        locatefile_setcompletesearching(1);
        t_object *made = nullptr;
        if (json) {
            t_dictionary *d = dictionary_fromjson(json);
            t_object *box = d ? make(d, in) : nullptr;
            if (d)
                object_free(d);
            made = box ? jbox_get_object(box) : nullptr;
        } else {
            made = object_box("paramvalue", in);
        }
        locatefile_setcompletesearching(0);
        return made;
    }
    static void enable(t_object *x, long on = 1)
    {
        object_attr_setlong(x, gensym("parameter_enable"), on);
    }
    static t_object *valueof(t_object *x)
    {
        return object_attr_get(x, gensym("valueof"));
    }
    // Atoms as text, symbols as they are; the atoms are freed.
    static std::string taken_text(long count, t_atom *atoms)
    {
        long size = 0;
        char *text = nullptr;
        if (count > 0)
            atom_gettext(count, atoms, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
        std::string out = text ? text : "";
        sysmem_freeptr(text);
        sysmem_freeptr(atoms);
        return out;
    }
    // An attribute of an object (an attribute object too) as text.
    static std::string text_of(t_object *x, const char *name)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(x, gensym(name), &count, &atoms);
        return taken_text(count, atoms);
    }
    static void set_text(t_object *x, const char *name, const std::string &text)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, text.c_str());
        object_attr_setvalueof(x, gensym(name), count, atoms);
        sysmem_freeptr(atoms);
    }

    // An owner box in the patcher (or in `in`).
    t_object *owner(t_object *in = nullptr)
    {
        return make_text("@vylclass ptest_owner @patching_rect 0 0 40 20", in);
    }
    // A record for the owner, attached and stored as the owner's parameter
    // code does; freed after the test unless the owner went first.
    t_param_object *record(t_object *x)
    {
        auto *r = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), x));
        object_attach_byptr_register(r, x, gensym("box"));
        object_obex_storeflags(x, gensym("_parameter"), &r->ob, OBJ_FLAG_REF);
        records.push_back(&r->ob);
        return r;
    }
    // A loaded record of the given long name (its load function run).
    t_param_object *loaded(t_object *x, const char *longname)
    {
        t_param_object *r = record(x);
        r->parameter_longname = gensym(longname);
        param_object_loadfn(r);
        return r;
    }
    static void set(t_param_object *r, const char *name, const std::string &text)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, text.c_str());
        object_attr_setvalueof(&r->ob, gensym(name), count, atoms);
        sysmem_freeptr(atoms);
    }
    // A dictionary as compact JSON.
    static std::string json_text(t_dictionary *d)
    {
        t_jsonwriter *json = jsonwriter_new();
        t_handle text = nullptr;
        std::string out;
        if (jsonwriter_writedictionary(json, &d->d_ob) == KERNEL_ERR_NONE &&
            jsonwriter_getoutput(json, &text) == KERNEL_ERR_NONE && text && *text)
            out = *text;
        object_free(json);
        return compact(out);
    }
    // JSON without the layout's white space.
    static std::string compact(const std::string &json)
    {
        std::string out;
        bool quoted = false;
        for (size_t k = 0; k < json.size(); ++k) {
            const char c = json[k];
            if (c == '"' && (k == 0 || json[k - 1] != '\\'))
                quoted = !quoted;
            if (quoted || !std::isspace(static_cast<unsigned char>(c)))
                out += c;
        }
        return out;
    }
    static std::string get(t_param_object *r, const char *name)
    {
        return text_of(&r->ob, name);
    }

    std::vector<t_object *> records;
};

} // namespace paramtest

#endif
