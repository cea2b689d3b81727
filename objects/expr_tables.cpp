/*
 * Named integer tables as expressions see them: the exported calls that
 * reach a "tabledata" object through its name symbol, element reads (with
 * wrap-around indexes and interpolation between neighbours for float
 * indexes) and the table functions size, sum, Sum, avg, Avg and store.
 * Every access asks the table for its elements and count afresh and stays
 * inside them; the table functions never fail an evaluation.
 */
#include "expr_internal.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/table_access.h"
#include "vyl/internal/expr.h"

namespace vyl::expr {

namespace {

/* A table's elements as fetched for one access; no elements when the table
   is missing, empty or did not answer. */
struct Table {
    bool found = false;
    t_atom_long *elements = nullptr;
    t_atom_long size = 0;
};

Table fetch(t_symbol *name)
{
    Table t;
    t_atom_long **handle = nullptr;
    t_atom_long size = 0;
    t.found = table_get(name, &handle, &size) == 0;
    if (t.found && handle && *handle && size > 0) {
        t.elements = *handle;
        t.size = size;
    }
    return t;
}

t_atom_long wrapping_sum(const Table &t, t_atom_long from, t_atom_long to)
{
    uint64_t sum = 0;
    for (t_atom_long i = from; i < to; ++i)
        sum += static_cast<uint64_t>(t.elements[i]);
    return static_cast<t_atom_long>(sum);
}

/* The table argument of a table function, or NULL after posting. */
t_symbol *table_argument(t_expr *owner, const t_ex_ex *argv, const char *function)
{
    if (argv[0].ex_type == EX_SYM && argv[0].ex_cont.v_sym)
        return argv[0].ex_cont.v_sym;
    run_err(owner, "%s: need a table name", function);
    return nullptr;
}

/* The table and two integers of Sum, Avg and store, or NULL after posting
   what is wrong. */
t_symbol *table_and_integers(t_expr *owner, const t_ex_ex *argv, const char *function, const char *not_integers)
{
    t_symbol *name = table_argument(owner, argv, function);
    if (name && (argv[1].ex_type != EX_INT || argv[2].ex_type != EX_INT)) {
        run_err(owner, "%s", not_integers);
        return nullptr;
    }
    return name;
}

/* The end of a range: `to`, or the size for -1 and beyond it. */
t_atom_long range_end(const Table &t, t_atom_long to)
{
    return to == -1 || to > t.size ? t.size : to;
}

/* Element i + fraction, the difference to the next element taken in single
   precision; the last element is not interpolated. */
t_atom_long interpolate(const Table &t, t_atom_long i, double fraction)
{
    t_atom_long value = t.elements[i];
    if (i == t.size - 1)
        return value;
    auto difference = static_cast<float>(
        static_cast<t_atom_long>(static_cast<uint64_t>(t.elements[i + 1]) - static_cast<uint64_t>(value)));
    t_atom_long step = vyl::objects::float_to_long(static_cast<double>(difference) * fraction);
    return static_cast<t_atom_long>(static_cast<uint64_t>(value) + static_cast<uint64_t>(step));
}

} // namespace

long vyl_ex_tab(t_expr *owner, t_symbol *table, const t_ex_ex *index, t_ex_ex *result)
{
    Table t = fetch(table);
    set_long(result, 0);
    if (!t.found) {
        run_err(owner, "no such table \"%s\"", table->s_name);
        return 1;
    }
    if (!t.size)
        return 0;
    if (index->ex_type == EX_INT) {
        t_atom_long i = index->ex_cont.v_long;
        if (i == -1)
            set_symbol(result, table);
        else
            set_long(result, t.elements[i < 0 ? 0 : i % t.size]);
        return 0;
    }
    if (index->ex_type == EX_FLOAT) {
        double x = index->ex_cont.v_float;
        t_atom_long whole = vyl::objects::float_to_long(x);
        if (whole < 0)
            set_long(result, t.elements[0]);
        else
            set_long(result, interpolate(t, whole % t.size, x - static_cast<double>(whole)));
        return 0;
    }
    run_err(owner, "bad argument for table \"%s\"", table->s_name);
    return 1;
}

t_ex_ex *eval_tab(t_expr *owner, t_ex_ex *node, t_ex_ex *result)
{
    t_symbol *table = nullptr;
    if (node->ex_type == EX_TABLE)
        table = node->ex_cont.v_sym;
    else if (node->ex_type == EX_SIVAR) {
        t_atom_long k = node->ex_cont.v_long;
        const t_ex_ex *slot = k >= 0 && k < EXPR_VARIABLES ? &owner->exp_var[k] : nullptr;
        if (slot && (slot->ex_type == EX_SIVAR || slot->ex_type == EX_SYM))
            table = slot->ex_cont.v_sym;
        if (!table) {
            object_error(&owner->exp_ob, "no string for inlet %ld", static_cast<long>(k + 1));
            return nullptr;
        }
    } else {
        object_error(&owner->exp_ob, "eval_tbl: bad type %ld", static_cast<long>(node->ex_type));
        return nullptr;
    }
    t_ex_ex index{};
    t_ex_ex *next = ex_eval(owner, node + 1, &index);
    if (!next || vyl_ex_tab(owner, table, &index, result))
        return nullptr;
    return next;
}

void fn_size(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_long(r, 0);
    if (t_symbol *name = table_argument(owner, argv, "size"))
        set_long(r, fetch(name).size);
}

void fn_sum(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_long(r, 0);
    if (t_symbol *name = table_argument(owner, argv, "sum")) {
        Table t = fetch(name);
        set_long(r, wrapping_sum(t, 0, t.size));
    }
}

void fn_avg(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_long(r, 0);
    if (t_symbol *name = table_argument(owner, argv, "avg")) {
        Table t = fetch(name);
        if (t.size)
            set_long(r, wrapping_sum(t, 0, t.size) / t.size);
    }
}

void fn_Sum(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_long(r, 0);
    t_symbol *name = table_and_integers(owner, argv, "Sum", "Sum: boundries have to be int values");
    if (!name)
        return;
    Table t = fetch(name);
    t_atom_long from = argv[1].ex_cont.v_long < 0 ? 0 : argv[1].ex_cont.v_long;
    t_atom_long to = range_end(t, argv[2].ex_cont.v_long);
    if (to > from)
        set_long(r, wrapping_sum(t, from, to));
}

void fn_Avg(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_long(r, 0);
    t_symbol *name = table_and_integers(owner, argv, "Avg", "Avg: boundries have to be int values");
    if (!name)
        return;
    t_atom_long from = argv[1].ex_cont.v_long, to = argv[2].ex_cont.v_long;
    if (to <= from)
        return;
    Table t = fetch(name);
    t_atom_long start = from < 0 ? 0 : from;
    t_atom_long end = range_end(t, to);
    t_atom_long sum = end > start ? wrapping_sum(t, start, end) : 0;
    // The requested count may exceed 64 bits when the bounds are extreme.
    set_long(r, static_cast<t_atom_long>(static_cast<__int128>(sum) / (static_cast<__int128>(to) - from)));
}

void fn_store(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_long(r, 0);
    t_symbol *name = table_and_integers(owner, argv, "store", "store: arguments have to be integer");
    if (!name)
        return;
    t_atom_long index = argv[1].ex_cont.v_long, value = argv[2].ex_cont.v_long;
    Table t = fetch(name);
    if (t.size) {
        t.elements[index < 0 ? 0 : index % t.size] = value;
        table_dirty(name);
    }
    set_long(r, value);
}

} // namespace vyl::expr

namespace {

t_object *table_object(t_symbol *name)
{
    t_object *thing = name ? name->s_thing : nullptr;
    return thing && object_classname(thing) == gensym("tabledata") ? thing : nullptr;
}

} // namespace

long table_get(t_symbol *name, t_atom_long ***handle, t_atom_long *size)
{
    t_object *table = table_object(name);
    if (!table)
        return -1;
    object_method(table, gensym("gettabhandle"), handle);
    object_method(table, gensym("getsize"), size);
    return 0;
}

long table_dirty(t_symbol *name)
{
    t_object *table = table_object(name);
    if (!table)
        return -1;
    object_notify(table, gensym("modified"), nullptr);
    return 0;
}
