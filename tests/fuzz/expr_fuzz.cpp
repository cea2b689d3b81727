// Fuzzes the expression language: arbitrary bytes compiled as expression
// text and, when they compile, evaluated twice, with every variable slot
// holding a value of its kind.  A table "t" and an empty table "e" are
// bound so that element reads and the table functions run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/expr.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct table {
    t_object ob;
    t_atom_long *elements;
    t_atom_long size;
};

void table_gettabhandle(table *x, t_atom_long ***handle) { *handle = &x->elements; }
void table_getsize(table *x, t_atom_long *size) { *size = x->size; }

t_atom_long s_values[] = {10, -20, 30, INT64_MIN, INT64_MAX};

void bind_tables()
{
    t_class *c = class_new("tabledata", nullptr, nullptr, sizeof(table), nullptr, 0, 0);
    class_addmethod(c, as_method(table_gettabhandle), "gettabhandle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(table_getsize), "getsize", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    auto *t = static_cast<table *>(object_alloc(c));
    t->elements = s_values;
    t->size = 5;
    gensym("t")->s_thing = &t->ob;
    auto *e = static_cast<table *>(object_alloc(c));
    gensym("e")->s_thing = &e->ob;
}

t_class *expr_box_class()
{
    expr_initclass();
    return class_findbyname(gensym("box"), gensym("expr"));
}

void fill_slots(t_expr *x, uint8_t seed)
{
    for (int k = 0; k < EXPR_VARIABLES; ++k) {
        t_ex_ex &slot = x->exp_var[k];
        if (slot.ex_type == EX_FVAR)
            slot.ex_cont.v_float = (seed + k) * 0.75 - 3;
        else if (slot.ex_type == EX_SIVAR)
            slot.ex_cont.v_sym = gensym((seed + k) % 3 ? "t" : "e");
        else
            slot.ex_cont.v_long = static_cast<t_atom_long>(seed) - 100 + k;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static t_class *c = [] {
        vyl::fuzz::start_kernel();
        bind_tables();
        return expr_box_class();
    }();
    std::string text(reinterpret_cast<const char *>(data), size);
    auto *x = static_cast<t_expr *>(object_alloc(c));
    if (ex_new(x, text.c_str()) == 0) {
        vyl::fuzz::require(x->exp_stack != nullptr);
        for (uint8_t seed : {uint8_t(size), uint8_t(~size)}) {
            fill_slots(x, seed);
            t_ex_ex result{};
            t_ex_ex *end = ex_eval(x, x->exp_stack, &result);
            // A whole evaluation ends on the terminating node.
            vyl::fuzz::require(!end || end->ex_type == EX_END);
        }
    } else {
        vyl::fuzz::require(x->exp_stack == nullptr);
    }
    object_free(x);
    return 0;
}
