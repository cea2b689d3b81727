/*
 * The view class "sqlite_view": a query kept with its database, run again
 * for every result asked of it, so that a view sees rows added after it
 * was made.  Its attribute "query" may be set to another query.
 */
#include <cstddef>

#include "sqlite_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

struct view_object {
    t_object ob;
    t_object *database;
    t_symbol *query;
};

t_class *s_view_class = nullptr;

view_object *as_view(t_object *o)
{
    return o && s_view_class && o->o_messlist == s_view_class->c_messlist + 1 ? reinterpret_cast<view_object *>(o)
                                                                              : nullptr;
}

t_object *view_getresult(view_object *x, t_symbol *)
{
    t_object *result = nullptr;
    if (x->database && x->query)
        vyl::sqlite::database_runquery(x->database, x->query->s_name, &result);
    return result;
}

void view_free(view_object *x)
{
    if (x->database)
        vyl::sqlite::database_dropview(x->database, &x->ob);
    x->database = nullptr;
}

void *view_construct()
{
    return object_alloc(s_view_class);
}

} // namespace

namespace vyl::sqlite {

t_object *view_new(t_object *database, t_symbol *query)
{
    auto *x = static_cast<view_object *>(object_alloc(s_view_class));
    if (!x)
        return nullptr;
    x->database = database;
    x->query = query;
    return &x->ob;
}

void view_detach(t_object *view)
{
    if (view_object *x = as_view(view))
        x->database = nullptr;
}

void view_initclass()
{
    if (s_view_class)
        return;
    t_class *c =
        class_new("sqlite_view", as_method(view_construct), as_method(view_free), sizeof(view_object), nullptr, 0);
    if (!c)
        return;
    class_addattr(c, attr_offset_new("query", _sym_(symbol), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(view_object, query))));
    class_addmethod(c, as_method(view_getresult), "getresult", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_view_class = c;
}

} // namespace vyl::sqlite
