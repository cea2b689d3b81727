/*
 * The query kind: a named, labelled way to fill a list from the
 * database.  Its executor (given by whoever makes one, else the one
 * registered for its name) runs a query into a database result;
 * "execute" turns the result's first two fields into blocks of names and
 * labels that the caller frees, and "get" answers the same for a list
 * that reads the labels as kinds.
 */
#include "vyl/class.h"
#include "vyl/db.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

#include <map>

namespace {

struct QueryKind {
    t_object ob;
    t_symbol *name;
    t_symbol *label;
    void *userdata;
    t_querykind_executor executor;
};

t_class *s_class = nullptr;

/* The executors registered by name; none in the system's own code. */
std::map<t_symbol *, t_querykind_executor> &executors()
{
    static std::map<t_symbol *, t_querykind_executor> table;
    return table;
}

void *querykind_new(t_symbol *name, t_symbol *label, t_querykind_executor executor, void *userdata)
{
    auto *x = static_cast<QueryKind *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->label = label;
    x->executor = executor;
    if (!executor && name) {
        auto found = executors().find(name);
        x->executor = found != executors().end() ? found->second : nullptr;
    }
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
    const long failed = x->executor ? x->executor(&x->ob, &result, names, labels, arg1, arg2) : 1;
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

/* 0 when the executor ran: the names and kinds are then the caller's. */
void *get(QueryKind *x, t_symbol ***names, t_symbol ***kinds, t_atom_long *count)
{
    *names = *kinds = nullptr;
    *count = 0;
    if (!x->executor)
        return reinterpret_cast<void *>(1);
    execute(x, count, names, kinds, nullptr, nullptr);
    return nullptr;
}

} // namespace

void querykind_setexecutor(t_symbol *name, t_querykind_executor executor)
{
    if (executor)
        executors()[name] = executor;
    else
        executors().erase(name);
}

void querykind_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("querykind", as_method(querykind_new), nullptr, sizeof(QueryKind), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(getlabel), "getlabel", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(execute), "execute", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(get), "get", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_class);
}
