/*
 * The text field's record and what the files of the field share about it:
 * the class, the measurement cache, the box it belongs to.
 */
#ifndef VYL_TEXT_TEXTFIELD_RECORD_H
#define VYL_TEXT_TEXTFIELD_RECORD_H

#include "vyl/internal/text_hooks.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace vyl::text {

/* The box's font attributes and the field's underline: what a field's font
   is made from. */
struct FontKey {
    t_symbol *name;
    long face;
    double size;
    char underline;

    bool operator==(const FontKey &o) const
    {
        return name == o.name && face == o.face && size == o.size && underline == o.underline;
    }
};

/* A font's em size, each dimension rounded up. */
struct Em {
    double width, height;
};

/* The results of the last measurement, with what they were measured for. */
struct Measurement {
    t_jfont *font; /* owned; null: no cache */
    FontKey key;   /* what the font was made from */
    Em em;         /* the font's */
    char includewhitespace;
    double wrapwidth;
    double width, height;
    t_atom_long numlines;
    double minwidth, minheight;
};

} // namespace vyl::text

/* What few fields set or need: a text colour other than black, an empty
   text, the view editing them, the last measurement.  A field gets the
   record on the first such write, so the field of a box loaded without a
   view carries none. */
struct t_textfield_extras {
    double textcolor[4];
    t_symbol *emptytext;
    t_object *editview;
    vyl::text::Measurement *cache; /* the last measurement, or null */
};

struct t_textfield {
    t_object t_ob;
    /* Every field notifies itself, so every one has an extension table:
       kept here rather than in a container of its own. */
    struct hashtab *t_obex;
    t_object *t_owner;
    char *t_text;           /* the block, or a shared empty text until the field has one */
    t_atom_long t_capacity; /* text bytes the block holds, terminator not counted */
    double t_textmargins[4]; /* left, top, right, bottom */
    t_textfield_extras *t_extras; /* null until the field needs one */
    char t_editwhenunlocked, t_editonclick, t_selectallonedit, t_noactivate, t_readonly, t_wordwrap, t_useellipsis,
        t_autoscroll, t_wantsreturn, t_wantstab, t_autofixwidth, t_isediting, t_underline, t_dontsave, t_visible,
        t_ready, t_justification, t_ownertextcolor;
};

namespace vyl::text {

/* The field's extras, or the defaults for a field that has none. */
const t_textfield_extras &extras_of(const t_textfield *x);
/* Makes the field's extras from the defaults; false when no memory is left. */
bool make_extras(t_textfield *x);

/* The field behind an object, or null when it is not a text field. */
t_textfield *as_field(t_object *x);
/* Forgets the last measurement and frees its font. */
void drop_cache(t_textfield *x);
/* The owner's patcher, or null. */
t_object *owner_patcher(t_textfield *x);
/* The owner's rectangle that a view shows: the presentation one when the
   box takes part in the presentation, else the patching one. */
t_symbol *owner_rect_name(t_textfield *x);
/* The text that the owner's "frozen_text" object holds, or null. */
const char *frozen_text(t_textfield *x);

} // namespace vyl::text

#endif
