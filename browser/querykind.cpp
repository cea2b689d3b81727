/*
 * The query kind: a named, labelled way to fill a list from the
 * database.  Its executor (installed by whoever makes one) runs a query
 * into a database result; "execute" turns the result's first two fields
 * into blocks of names and labels that the caller frees.
 */
#include "vyl/class.h"
#include "vyl/db.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace {

struct QueryKind;
typedef long (*t_querykind_executor)(QueryKind *x, t_object **result, t_symbol ***names, t_symbol ***labels,
                                     void *arg1, void *arg2);

struct QueryKind {
    t_object ob;
    t_symbol *name;
    t_symbol *label;
    void *userdata;
    t_querykind_executor executor;
};

t_class *s_class = nullptr;

void *querykind_new(t_symbol *name, t_symbol *label, t_querykind_executor executor, void *userdata)
{
    auto *x = static_cast<QueryKind *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->label = label;
    x->executor = executor;
    x->userdata = userdata;
    return x;
}

void *getlabel(QueryKind *x, t_symbol **label)
{
    if (label)
        *label = x->label;
    return nullptr;
}

t_symbol **field_block(t_object *result, long count, long field)
{
    auto **block = reinterpret_cast<t_symbol **>(sysmem_newptr(long(sizeof(t_symbol *)) * (count > 0 ? count : 1)));
    for (long r = 0; block && r < count; ++r) {
        const char *text = field < db_result_numfields(result) ? db_result_string(result, r, field) : nullptr;
        block[r] = gensym(text ? text : "");
    }
    return block;
}

void *execute(QueryKind *x, t_atom_long *count, t_symbol ***names, t_symbol ***labels, void *arg1, void *arg2)
{
    if (count)
        *count = 0;
    t_object *result = nullptr;
    const long failed = x->executor ? x->executor(x, &result, names, labels, arg1, arg2) : 1;
    if (!failed && result && count && names) {
        *count = db_result_numrecords(result);
        *names = field_block(result, long(*count), 0);
        if (labels)
            *labels = field_block(result, long(*count), 1);
    }
    if (result)
        object_free(result);
    return nullptr;
}

} // namespace

void querykind_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("querykind", as_method(querykind_new), nullptr, sizeof(QueryKind), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(getlabel), "getlabel", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(execute), "execute", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_class);
}
