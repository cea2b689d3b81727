/*
 * The attributes the object box adds to those of every box: its
 * background colour (most boxes share one, jnewobj_bgcolor.cpp), the border
 * colour under the name "bordercolor" too, and the appearance details of
 * its colours, with the defaults an old document's boxes had; its colours,
 * font and justification follow the style until the box sets its own.
 */
#include <utility>

#include "jbox_internal.h"
#include "vyl/internal/jstyle.h"
#include "vyl/jstyle.h"
#include "vyl/internal/atom.h"
#include "jnewobj_internal.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

void attr_text(t_class *c, const char *attr, const char *key, const char *text, const char *type)
{
    class_attr_addattr_parse(c, attr, key, gensym(type), 0, text);
}

void attr_sym(t_class *c, const char *attr, const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    class_attr_addattr_atoms(c, attr, key, gensym("symbol"), 0, 1, &a);
}

void attr_long(t_class *c, const char *attr, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, attr, key, gensym("long"), 0, 1, &a);
}

t_object *bgcolor_attribute()
{
    return attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, as_method(vyl::boxes::jnewobj_bgcolor_get),
                                 as_method(vyl::boxes::jnewobj_bgcolor_set), 0, 0);
}

/* The colours whose default differs in an old document, and that default. */
void add_legacydefaults(t_class *c)
{
    t_dictionary *table = dictionary_new();
    for (const auto &[name, value] : {std::pair{"textcolor", "0. 0. 0. 1."}, std::pair{"bgcolor", "1. 1. 1. 1."}}) {
        attr_text(c, name, "legacydefault", value, "atom");
        dictionary_appendsym(table, gensym(name), gensym(name));
    }
    class_extra_store(c, gensym("legacydefaults"), reinterpret_cast<t_object *>(table));
}

/* The colours, font and justification follow the patcher's style and the
   theme until the box sets its own; the border takes the style's accent
   colour and the text its inverse text colour. */
void make_style_attributes(t_class *c)
{
    for (const char *name : {"bgcolor", "color", "textcolor", "fontname", "fontface", "fontsize", "textjustification"})
        class_attr_setstyle(c, name);
    class_attr_stylemap(c, "color", "accentcolor");
    class_attr_stylemap(c, "textcolor", "textcolor_inverse");
}

} // namespace

void vyl::boxes::jnewobj_addattributes(t_class *c)
{
    class_addattr(c, bgcolor_attribute());
    attr_long(c, "bgcolor", "paint", 1);
    attr_sym(c, "bgcolor", "style", "rgba");
    attr_sym(c, "bgcolor", "label", str_tr("Background Color"));
    attr_sym(c, "bgcolor", "category", str_tr("Color"));
    attr_long(c, "bgcolor", "save", 1);
    attr_sym(c, "bgcolor", "preview", "rect_fill");

    // The border colour under another name: it reads and sets "color", so a
    // colour set through it counts as the box's own, not the style's.
    class_attr_style_alias(c, "color", "bordercolor", 0);
    attr_sym(c, "bordercolor", "alias", "color");
    attr_long(c, "bordercolor", "save", 0);
    attr_long(c, "bordercolor", "nodefaultname", 1);
    attr_long(c, "bordercolor", "invisible", 1);

    attr_sym(c, "color", "label", str_tr("Border Color"));
    attr_sym(c, "color", "msgattrname", "bordercolor");
    attr_sym(c, "color", "preview", "horizontal_lines");
    attr_sym(c, "textcolor", "preview", "text_letter");
    add_legacydefaults(c);
    make_style_attributes(c);
}
