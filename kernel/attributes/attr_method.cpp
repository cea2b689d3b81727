/*
 * Attributes reached as messages: a selector names an attribute's setter,
 * "get" followed by the name its getter.  The class's attributes are asked
 * first, then the object's own; the function itself is what the attribute
 * answers to "getmethod", so a filtering wrapper is handed out where the
 * attribute has filters.
 */
#include <cstring>

#include "dispatch_internal.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

using namespace vyl;

namespace {

const char GETTER_PREFIX[] = "get";

/* What a selector asks for: the attribute's name and whether the getter. */
struct Request {
    t_symbol *name;
    bool getter;
};

Request request_of(t_symbol *s)
{
    if (dispatch::starts_with(s, GETTER_PREFIX))
        return {gensym(s->s_name + std::strlen(GETTER_PREFIX)), true};
    return {s, false};
}

method answer(t_object *attr, const Request &r, void **attr_out, long *get_out)
{
    if (!attr)
        return nullptr;
    method fn = dispatch::attribute_accessor(attr, r.getter ? _sym_(get) : _sym_(set));
    if (fn) {
        if (attr_out)
            *attr_out = attr;
        if (get_out)
            *get_out = r.getter;
    }
    return fn;
}

void clear_outs(void **attr, long *get)
{
    if (attr)
        *attr = nullptr;
    if (get)
        *get = 0;
}

} // namespace

namespace vyl {
namespace dispatch {

method attribute_accessor(t_object *attr, t_symbol *which)
{
    return reinterpret_cast<method>(object_method(attr, _sym_(getmethod), which));
}

} // namespace dispatch
} // namespace vyl

method class_attr_method(t_class *c, t_symbol *s, void **attr, long *get)
{
    clear_outs(attr, get);
    if (!c || !s || !c->c_attributes)
        return nullptr;
    Request r = request_of(s);
    return answer(class_attr_get(c, r.name), r, attr, get);
}

method object_attr_method(t_object *x, t_symbol *s, void **attr, long *get)
{
    clear_outs(attr, get);
    t_class *c = object_class(x);
    if (!c || !s || (dispatch::class_flags(c) & CLASS_FLAG_NOATTRIBUTES))
        return nullptr;
    if (method fn = class_attr_method(c, s, attr, get))
        return fn;
    t_hashtab *attrs = dispatch::instance_attributes(x, false);
    if (!attrs)
        return nullptr;
    Request r = request_of(s);
    t_object *found = nullptr;
    hashtab_lookup(attrs, r.name, &found);
    return answer(found, r, attr, get);
}
