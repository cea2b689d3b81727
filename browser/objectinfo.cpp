/*
 * The object-info record "obc_objectinfo": what a list row knows of one
 * object.  It answers its name ("getname", "getmsgname") and, since an
 * object's reference page is named after it, "refpagename" with the same.
 */
#include "vyl/internal/objectinfo.h"

#include <cstring>

#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

t_class *s_class = nullptr;

void *objectinfo_alloc(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<t_objectinfo *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->name = x->classnamespace = x->dragrole = x->displayname = gensym("");
    return x;
}

void objectinfo_free(t_objectinfo *x)
{
    objectinfo_setdictionary(x, nullptr);
}

void objectinfo_getname(t_objectinfo *x, t_symbol **out)
{
    if (out)
        *out = x->name;
}

/* The caller's buffer holds at least 1,024 bytes, as for any object. */
void objectinfo_refpagename(t_objectinfo *x, char *out)
{
    if (!out)
        return;
    std::strncpy(out, x->name ? x->name->s_name : "", 1023);
    out[1023] = 0;
}

} // namespace

void objectinfo_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("obc_objectinfo", as_method(objectinfo_alloc), as_method(objectinfo_free),
                           sizeof(t_objectinfo), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(objectinfo_getname), "getname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(objectinfo_getname), "getmsgname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(objectinfo_refpagename), "refpagename", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_objectinfo, dragrole))));
    class_register(gensym("nobox"), c);
    s_class = c;
}

t_objectinfo *objectinfo_new(void)
{
    objectinfo_initclass();
    return static_cast<t_objectinfo *>(object_new(gensym("nobox"), gensym("obc_objectinfo")));
}

void objectinfo_setdictionary(t_objectinfo *x, t_dictionary *d)
{
    if (!x || x->dictionary == d)
        return;
    if (d)
        object_retain(d);
    if (x->dictionary)
        object_release(x->dictionary);
    x->dictionary = d;
}
