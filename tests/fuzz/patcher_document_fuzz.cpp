// Fuzzes the reading of patcher documents: the input is the JSON of a
// document, read into a new top-level patcher the way a file is opened,
// with subpatchers made by a holder box class from their "patcher"
// entries and boxes of every inlet and outlet count up to two, each with
// a style-inheritable colour; the parameter library reads "parameters"
// and "parameter_map".  Besides the memory checkers: the read ends,
// nesting stays within the bound, every line joins two boxes of its own
// patcher, the load bangs run, the patcher saves, and freeing the tree
// ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "patcher_checks.h"
#include "vyl/attribute.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/loadbang.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"

using vyl::fuzz::require;

namespace {

struct FuzzBox {
    t_jbox box;
    t_object *sub; // the holder's subpatcher
    double color[4];
};

t_object *holder_subpatcher(FuzzBox *x, t_atom_long index, void *)
{
    return index == 0 ? x->sub : nullptr;
}

void *fuzzbox_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<FuzzBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    x->sub = nullptr;
    bool holder = s == gensym("fuzzholder");
    const char *name = s->s_name; // "fuzzbox<inlets><outlets>"
    int inlets = holder ? 1 : name[7] - '0', outlets = holder ? 1 : name[8] - '0';
    for (int k = 1; k < inlets; ++k)
        inlet_append(&x->box.b_ob, &x->box.b_ob, nullptr, nullptr);
    for (int k = 0; k < outlets; ++k)
        outlet_append(&x->box.b_ob, nullptr, nullptr);
    if (jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    auto *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    if (d) {
        object_attr_style_process(&x->box.b_ob, d);
        attr_dictionary_process(&x->box.b_ob, d);
    }
    t_object *inner = nullptr;
    if (holder && d && dictionary_getdictionary(d, gensym("patcher"), &inner) == KERNEL_ERR_NONE && inner) {
        t_atom arg;
        atom_setobj(&arg, inner);
        x->sub = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        if (x->sub)
            object_method(x->sub, gensym("imbed"), x);
    }
    return x;
}

void fuzzbox_free(FuzzBox *x)
{
    if (x->sub)
        object_free(x->sub);
    jbox_free(&x->box);
}

void make_class(const std::string &name, bool holder)
{
    t_class *c = class_new(name.c_str(), as_method(fuzzbox_new), as_method(fuzzbox_free), sizeof(FuzzBox), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    if (holder)
        class_addmethod(c, as_method(holder_subpatcher), "subpatcher", ATOMTYPE_CANT, 0);
    jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(FuzzBox, color)));
    class_attr_setstyle(c, "bgcolor");
    class_register(gensym("box"), c);
}

void make_classes()
{
    for (char inlets = '1'; inlets <= '2'; ++inlets)
        for (char outlets = '0'; outlets <= '2'; ++outlets)
            make_class(std::string("fuzzbox") + inlets + outlets, false);
    make_class("fuzzholder", true);
}

long check_patcher(t_object *patcher, void *depth)
{
    ++*static_cast<long *>(depth);
    vyl::fuzz::require_own_cords(patcher);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    jpatcher_api_init();
    parameter_init();
    make_classes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_dictionary *d = dictionary_fromjson(text.c_str());
    if (!d)
        return 0;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    require(patcher != nullptr);
    loadbang_dequeue();
    long patchers = 0, result = 0;
    jpatcher_traverse(patcher, check_patcher, &patchers, &result);
    t_dictionary *saved = dictionary_new();
    require(jpatcher_appendtodictionary(patcher, saved) == 0);
    object_free(saved);
    object_free(patcher);
    return 0;
}
