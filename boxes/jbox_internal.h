/*
 * What the box layer's files share: the getters and setters of the box
 * attributes, the symbols the box code interns once, and small helpers for
 * answering attribute reads.
 */
#ifndef VYL_BOXES_JBOX_INTERNAL_H
#define VYL_BOXES_JBOX_INTERNAL_H

#include <cstdint>
#include <string>

#include "vyl/class.h"
#include "vyl/internal/dictionary_keys.h"
#include "vyl/jbox.h"
#include "vyl/object.h"

struct dictionary;

namespace vyl::boxes {

using Getter = t_kernel_err(t_jbox *b, t_object *attr, long *count, t_atom **atoms);
using Setter = t_kernel_err(t_jbox *b, t_object *attr, long count, t_atom *atoms);

/* Rectangles (jbox_rect.cpp). */
Setter attrsetrect, attrsetpresentation_rect, attrsetpatching_rect, attrsetposition, attrsetpresentation_position,
    attrsetpatching_position, attrsetsize, attrsetpresentation_size, attrsetpatching_size;
Getter attrgetpresentation_rect;

/* Colours (jbox_color.cpp). */
Setter attrsetcolor;

/* Everything else (jbox_attributes.cpp). */
Setter attrsethidden, attrsetfontname, attrsetfontface, attrsetfontsize, attrsettextcolor,
    attrsettextjustification, attrsethint, attrsetname, attrsetbackground, attrsetignoreclick,
    attrsetpresentation, attrsetannotation, attrsetjspainterfile, attrsetopaque, attrsetuseimagebuffer;
Getter attrgetclass, attrgetobject, attrgettextcolor, attrgetboxatoms, attrgeteditactive, attrgethint,
    attrgetnextobject, attrgetprevobject, attrgetclassfilename, attrgetdescription, attrgetdroprole,
    attrgetannotation, attrgetnuminlets, attrgetnumoutlets, attrgetoutlettype, attrgetjspainterfile;
/* The text field, made when it waits (jbox_textfield.cpp). */
Getter attrgettextfield;

/* One attribute-attribute of a class attribute: a symbol (translated) or
   a long (jbox_initclass.cpp). */
void attr_attr_sym(t_class *c, const char *attr, const char *key, const char *value);
void attr_attr_long(t_class *c, const char *attr, const char *key, t_atom_long value, long flags = 0);

/* Answers one atom through the attribute out-array protocol. */
t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long value);
t_kernel_err answer_symbol(long *count, t_atom **atoms, t_symbol *value);
t_kernel_err answer_object(long *count, t_atom **atoms, t_object *value);
t_kernel_err answer_floats(long *count, t_atom **atoms, const double *values, long n);

/* Whether x is an object of a box class (its record may be read).  Every
   read of a box field asks, many times a box while a document loads, so
   the class's flag is tested here instead of through a call. */
inline bool is_box(const t_object *x)
{
    const t_class *c = x ? object_class(const_cast<t_object *>(x)) : nullptr;
    return c && (c->c_flags & CLASS_FLAG_UI);
}

/* Symbols of the box layer. */
struct Symbols {
    t_symbol *vylclass, *patching_size, *presentation_size, *min, *max, *oksize, *annotation, *hint, *varname,
        *background, *ignoreclick, *presentation, *fontname, *fontface, *fontsize, *color, *jboxattr, *frozen,
        *autofrozen, *freezevalue, *frozen_text, *frozen_pendingattrs, *saved_attribute_attributes, *instanceattr,
        *instance_attributes, *frozen_box_attributes, *replaced_args, *save_frozen_text, *dflt, *save,
        *invisible, *textjustification, *textcolor, *orderbefore, *orderfront, *fixwidth, *linecount,
        *presentation_linecount, *presentation_position, *boxtextinfo, *nextfocus, *prevfocus, *prototypename,
        *realclass, *ready, *newobject, *connectionaccept, *inletoutlet, *bold, *italic, *bold_italic, *boxalpha,
        *hinttrack, *jspainterfile, *style, *valueof, *numinlets, *numoutlets, *outlettype, *imbed, *stylealias,
        *attr_attr_save, *legacydefaults, *legacydefault, *legacyexception, *dontsave, *textfield, *rect, *settext, *displaycontainingview;
};
const Symbols &syms();

/* What jbox_new needs of a box dictionary after reading it. */
struct Saved {
    t_symbol *id = nullptr;
    t_object *orderbefore = nullptr;
    t_atom_long orderfront = 0;
    t_atom_long fixwidth = 0;
    t_atom_long linecount = 0;
    t_atom_long presentation_linecount = 0;
    std::string text; /* the text as read, before "#" arguments were put in */
    /* The dictionary, its held defaults or the class's prototype give
       "textjustification" or "textcolor", which the text field reads. */
    bool textfield_entries = false;
};

/* The keys of a saved box dictionary, taken once when a box is made: most
   of the entries a box looks for are absent, and a look at the key list
   costs much less than a look-up in the dictionary's table. */
class SavedKeys {
public:
    explicit SavedKeys(struct dictionary *d);

    bool has(t_symbol *key) const { return (m_bits & bit_of(key)) && listed(key); }
    /* The box added the key to the dictionary itself. */
    void appended(t_symbol *key);

    /* One bit of the key's address: a key whose bit is clear is absent,
       which answers most questions without walking the list. */
    static uint64_t bit_of(const t_symbol *key) { return uint64_t{1} << ((reinterpret_cast<uintptr_t>(key) >> 4) & 63); }

private:
    bool listed(t_symbol *key) const;

    vyl::patcher::DictionaryKeys m_keys;
    t_symbol *m_appended = nullptr;
    uint64_t m_bits = 0;
};

/* Reads a saved box dictionary's entries into the box, checking each
   against what the box accepts: an entry of the wrong type or out of range
   posts one error naming it and leaves the value as it was
   (jbox_dictionary.cpp). */
void read_dictionary(t_jbox *b, struct dictionary *d, SavedKeys &keys, Saved *saved);
/* The first name free in the patcher (or held by self) of "name[1]",
   "name[2]", ... ("osc[3]" counts from "osc"); null past 511 characters
   (jbox_setters.cpp). */
t_symbol *unique_name(t_object *patcher, t_symbol *requested, t_object *self);
/* The box's text atoms written as message text, whole (jbox_setters.cpp). */
std::string text_of_atoms(t_atombuf *atoms, long flags = 0);

/* Whether the reading takes the key's default from the defaults held
   beside the dictionary (dictionary_helddefault) when the dictionary
   lacks the key. */
long reads_held_default(t_symbol *key);

/* Keeps the contained-view attributes saved in the dictionary until the
   box shows a view: only names among the saved keys are looked up
   (jboxview.cpp). */
void cache_view_attributes(t_object *box, struct dictionary *d, const SavedKeys &keys);

/* "textjustification" and "textcolor", read once the text field exists
   (jbox_dictionary.cpp). */
void read_textfield_entries(t_jbox *b, struct dictionary *d, const SavedKeys &keys);

/* A state bit of the box layer's own: the box's text field is made when
   first asked for (jbox_textfield.cpp). */
constexpr char k_state_textfield_waits = 8;

/* Makes the class's boxes answer for their own place (jbox_place.cpp,
   which keeps state bits 16, 32 and 64). */
void answer_own_place(t_class *c);
/* Whether a new box with the text field flag may make its field later. */
bool textfield_may_wait(t_jbox *b, const Saved &saved);
/* Makes the field, filled from the text atoms or else the text as read. */
void make_textfield(t_jbox *b, const std::string &text_as_read);
/* The box's text field, made first when it waits; null for a box without
   one. */
t_object *textfield_of(t_jbox *b);

/* "int", "float", "bang", "list" and "anything", taken and ignored, as
   placeholders take every message silently. */
void add_silent_methods(t_class *c);
/* Frees the box's "frozen_text" (the text as typed, before its "$"
   arguments were replaced), when it has one. */
void free_frozen_text(t_jbox *b);

/* Sends the receiver the selector once per item of the drag, the item's
   text as one symbol; the last answer. */
void *send_drag_items(t_object *receiver, t_object *drag, t_symbol *selector);

} // namespace vyl::boxes

#endif
