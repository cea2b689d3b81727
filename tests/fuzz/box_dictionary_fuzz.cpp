// Fuzzes the reading of saved boxes and lines: the input is the JSON of a
// patcher dictionary ("boxes" and "lines"), pasted into a new patcher
// whose namespace holds one box class of every inlet and outlet count up
// to three, and the parameter-capable "dict" and "paramvalue" (a number
// with a range of its own, as the test external of that name), whose
// saved boxes may switch parameter mode on.  Besides the memory checkers, whatever the entries hold, every
// box that was made must save a class name and an id of its own, the box
// ids must be unique, and every line must join two boxes of the patcher.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/types.h"
#include "vyl/dictobj_class.h"

using vyl::fuzz::require;

namespace {

struct FuzzBox {
    t_jbox box;
};

void *fuzzbox_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<FuzzBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    const char *name = s->s_name; // "fuzzbox<inlets><outlets>"
    for (int k = 1; k < name[7] - '0'; ++k)
        inlet_append(&x->box.b_ob, &x->box.b_ob, nullptr, nullptr);
    for (int k = 0; k < name[8] - '0'; ++k)
        outlet_append(&x->box.b_ob, nullptr, nullptr);
    if (jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN | BOXFLAG_TEXTATOMS | BOXFLAG_COLOR, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void fuzzbox_free(FuzzBox *x)
{
    jbox_free(&x->box);
}

void make_classes()
{
    for (char inlets = '1'; inlets <= '3'; ++inlets)
        for (char outlets = '0'; outlets <= '3'; ++outlets) {
            std::string name = std::string("fuzzbox") + inlets + outlets;
            t_class *c = class_new(name.c_str(), as_method(fuzzbox_new), as_method(fuzzbox_free), sizeof(FuzzBox),
                                   nullptr, ATOMTYPE_GIMME, 0);
            jbox_initclass(c, BOXFLAG_DRAWFIRSTIN | BOXFLAG_TEXTATOMS | BOXFLAG_COLOR);
            class_register(gensym("box"), c);
        }
}

struct ParamValue {
    t_object ob;
    double value, min, max;
};

t_class *s_paramvalue = nullptr;

void *paramvalue_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<ParamValue *>(object_alloc(s_paramvalue));
    x->max = 127;
    attr_args_process(x, short(argc), argv);
    return x;
}

t_kernel_err paramvalue_getvalueof(ParamValue *x, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, x->value);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err paramvalue_setvalueof(ParamValue *x, long count, t_atom *atoms)
{
    if (count > 0)
        x->value = atom_getfloat(atoms);
    return KERNEL_ERR_NONE;
}

void make_parameter_classes()
{
    parameter_init();
    dictobj_initclass();
    t_class *c = class_new("paramvalue", as_method(paramvalue_new), nullptr, sizeof(ParamValue), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(paramvalue_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(paramvalue_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("min", gensym("float64"), 0, nullptr, nullptr, long(offsetof(ParamValue, min))));
    class_addattr(c, attr_offset_new("max", gensym("float64"), 0, nullptr, nullptr, long(offsetof(ParamValue, max))));
    class_register(gensym("box"), c);
    t_parameter_mappable_info range = {};
    range.flags = 6;
    range.override_kind = 1;
    range.first = gensym("min");
    range.second = gensym("max");
    class_parameter_mappable(c, &range);
    s_paramvalue = c;
}

void check_boxes(t_object *patcher)
{
    std::set<t_symbol *> ids;
    for (long k = 0; k < jpatcher_get_count(patcher); ++k) {
        auto *b = reinterpret_cast<t_jbox *>(jpatcher_getnthobject(patcher, k));
        t_dictionary *saved = dictionary_new();
        jbox_appendtodictionary(b, saved);
        require(dictionary_hasentry(saved, gensym("vylclass")) && dictionary_hasentry(saved, gensym("id")));
        require(b->b_id && b->b_id->s_name[0] && ids.insert(b->b_id).second);
        object_free(saved);
    }
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        require(jbox_get_patcher(jpatchline_get_box1(line)) == patcher &&
                jbox_get_patcher(jpatchline_get_box2(line)) == patcher);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    jpatcher_api_init();
    make_classes();
    make_parameter_classes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_dictionary *d = dictionary_fromjson(text.c_str());
    if (!d)
        return 0;
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(patcher != nullptr);
    jpatcher_pastefromdictionary(patcher, d);
    check_boxes(patcher);
    object_free(patcher);
    object_free(d);
    return 0;
}
