/*
 * The text field record and class: the box that owns it, its text (a
 * heap copy of any length), "ready" (set by the box when it is made),
 * "dontsave" (the box saves no text from it), "textcolor" and "isediting".
 */
#include <cstddef>
#include <cstring>

#include "vyl/textfield.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_textfield {
    t_object t_ob;
    t_object *t_owner;
    char *t_text;
    char t_ready;
    char t_dontsave;
    char t_isediting;
    double t_textcolor[4];
};

t_class *s_class = nullptr;

t_textfield *as_field(t_object *x)
{
    return x && object_class(x) == s_class ? reinterpret_cast<t_textfield *>(x) : nullptr;
}

void *textfield_new(t_object *owner)
{
    auto *x = static_cast<t_textfield *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->t_owner = owner;
    x->t_textcolor[3] = 1;
    return x;
}

void textfield_free(t_textfield *x)
{
    sysmem_freeptr(x->t_text);
    x->t_text = nullptr;
}

void settext_method(t_textfield *x, const char *text)
{
    textfield_settext(&x->t_ob, text);
}

/* Writes the field's text and its length (terminator included). */
void gettextptr_method(t_textfield *x, const char **text, long *size)
{
    const char *t = textfield_gettext(&x->t_ob);
    if (text)
        *text = t;
    if (size)
        *size = static_cast<long>(std::strlen(t) + 1);
}

void add(t_class *c, const char *name, const char *type, size_t offset, long count)
{
    t_object *attr = count ? attr_offset_array_new(name, gensym(type), count, 0, nullptr, nullptr, 0,
                                                   static_cast<long>(offset))
                           : attr_offset_new(name, gensym(type), 0, nullptr, nullptr, static_cast<long>(offset));
    if (attr)
        class_addattr(c, attr);
}

} // namespace

void textfield_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("textfield", as_method(textfield_new), as_method(textfield_free), sizeof(t_textfield),
                           nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(settext_method), "settext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(gettextptr_method), "gettextptr", ATOMTYPE_CANT, 0);
    add(c, "ready", "char", offsetof(t_textfield, t_ready), 0);
    add(c, "dontsave", "char", offsetof(t_textfield, t_dontsave), 0);
    add(c, "isediting", "char", offsetof(t_textfield, t_isediting), 0);
    add(c, "textcolor", "float64", offsetof(t_textfield, t_textcolor), 4);
    class_register(_sym_(nobox), c);
    s_class = c;
}

void textfield_settext(t_object *field, const char *text)
{
    t_textfield *x = as_field(field);
    if (!x)
        return;
    size_t n = text ? std::strlen(text) + 1 : 1;
    char *copy = static_cast<char *>(sysmem_newptr(static_cast<long>(n)));
    if (!copy)
        return;
    std::memcpy(copy, text ? text : "", n);
    sysmem_freeptr(x->t_text);
    x->t_text = copy;
}

const char *textfield_gettext(t_object *field)
{
    t_textfield *x = as_field(field);
    return x && x->t_text ? x->t_text : "";
}

t_object *textfield_get_owner(t_object *field)
{
    t_textfield *x = as_field(field);
    return x ? x->t_owner : nullptr;
}
