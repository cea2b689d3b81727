/*
 * The placeholder object "jbogus": what an object box wraps when its text
 * made nothing, or when no text was asked to make anything.  It has no
 * inlet of its own and answers every message silently; saved patch cords
 * attach because the patcher asks its box for inlet or outlet n, and the
 * placeholder grows as many as that needs.
 */
#include <cstdio>

#include "jbox_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/textfield.h"
#include "vyl/internal/types.h"

/* The help name of a word, from the object-name table once start-up has
   filled it in (see jbogus_sethelpnames). */
namespace {

struct t_jbogus {
    t_object ob;
};

t_class *s_class = nullptr;
short (*s_helpname)(char *out, t_symbol *word) = nullptr;

void *jbogus_new()
{
    return object_alloc(s_class);
}

long ignore(t_jbogus *)
{
    return 0;
}

/* The help file of the box's first word, or "jbogus". */
void jbogus_helpname(t_jbogus *x, char *name)
{
    t_object *box = nullptr;
    object_obex_lookup(x, _sym_(pound_B), &box);
    t_object *field = box ? jbox_get_textfield(box) : nullptr;
    const char *text = field ? textfield_gettext(field) : nullptr;
    char word[256] = "";
    if (!text || std::sscanf(text, "%255s", word) != 1) {
        strncpy_zero(name, "jbogus", 256);
        return;
    }
    if (!s_helpname || !s_helpname(name, gensym(word)))
        strncpy_zero(name, word, 256);
}

} // namespace

void vyl::boxes::add_silent_methods(t_class *c)
{
    for (const char *s : {"int", "float", "bang"})
        class_addmethod(c, as_method(ignore), s, s[0] == 'i' ? ATOMTYPE_LONG : s[0] == 'f' ? ATOMTYPE_FLOAT : 0, 0);
    class_addmethod(c, as_method(ignore), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(ignore), "anything", ATOMTYPE_GIMME, 0);
}

void jbogus_initclass(void)
{
    juibogus_initclass();
    if (s_class)
        return;
    t_class *c = class_new("jbogus", as_method(jbogus_new), nullptr, sizeof(t_jbogus), nullptr, 0);
    vyl::boxes::add_silent_methods(c);
    class_addmethod(c, as_method(jbogus_helpname), "helpname", ATOMTYPE_CANT, 0);
    class_setnoinlet(c);
    class_register(_sym_(box), c);
    s_class = c;
}

void jbogus_sethelpnames(short (*helpname)(char *out, t_symbol *word))
{
    s_helpname = helpname;
}

namespace {

/* Only placeholders grow: a placeholder box, or an object box holding the
   placeholder object. */
t_object *growable_object(t_object *box, long n)
{
    t_object *object = jbox_get_object(box);
    if (!object || n < 0 || n >= JBOGUS_MOST_IOLETS)
        return nullptr;
    return object_class(object) == s_class || jbox_get_realclass(box) ? object : nullptr;
}

} // namespace

void *jbogus_makeinlet(t_object *box, long n)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_object *object = growable_object(box, n);
    if (!object)
        return nullptr;
    // The box counts what its cache holds; the cache follows each addition.
    for (jbox_io(b); jbox_numinlets(b) <= n; jbox_io(b))
        if (!inlet_append(object, object, nullptr, nullptr))
            return nullptr;
    return jbox_getinlet(b, n);
}

void *jbogus_makeoutlet(t_object *box, long n)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_object *object = growable_object(box, n);
    if (!object)
        return nullptr;
    for (jbox_io(b); jbox_numoutlets(b) <= n; jbox_io(b))
        if (!outlet_append(object, nullptr, nullptr))
            return nullptr;
    return outlet_nth(object, n);
}
