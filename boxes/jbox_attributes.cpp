/*
 * The box attributes other than rectangles and colour: names, texts,
 * flags, font, the read-only views of the box's structure, and the
 * accessors other layers read the record through.  The setters whose work
 * the views and the text fields share (redraw, name, flags, font) are in
 * jbox_setters.cpp.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"

namespace vyl::boxes {
namespace {

// The cast happens only once is_box has accepted the object, so the accessors at the end of the
// file can take an arbitrary object and answer a neutral value for one that is not a box.
t_jbox *record(t_object *box)
{
    return is_box(box) ? reinterpret_cast<t_jbox *>(box) : nullptr;
}

/* A field of the box's record, or `none` for what is not a box. */
template <typename T>
T field(t_object *box, T t_jbox::*member, T none)
{
    t_jbox *b = record(box);
    return b ? b->*member : none;
}

// An empty list reads as 0, so setting a flag with no values turns it off. A nonzero value is
// stored as 1: 5 becomes 1, never 5.
char flag(long count, const t_atom *atoms)
{
    return count > 0 && atom_getlong(atoms) ? 1 : 0;
}

// The copy belongs to the caller and is released with sysmem_freeptr, as replace_text does.
char *copy_text(const char *text)
{
    if (!text)
        return nullptr;
    // The extra byte holds the terminator, which memcpy then copies along: "abc" takes 4 bytes.
    size_t n = std::strlen(text) + 1;
    auto *copy = static_cast<char *>(sysmem_newptr(static_cast<long>(n)));
    // When the allocation fails the result is null, which the getters read as no text.
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

/* Empty text is no text: setting a hint back to "" saves as a box that
   never had one. */
void replace_text(char **field, const char *text)
{
    // The old text is freed before the new one is copied, so text must not point into the field
    // being replaced. The attribute setters pass a symbol's name, which is separate memory.
    sysmem_freeptr(*field);
    *field = text && *text ? copy_text(text) : nullptr;
}

// The event goes out through the box's patcher. The setters here change the record first, so a
// listener that reads the box in answer sees the new value.
void notify(t_jbox *b, const char *event)
{
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, gensym(event));
}

/* A text atom as "boxatoms" shows it: separators and dollars as symbols. */
t_atom shown_atom(const t_atom &a)
{
    // Working on a copy leaves the stored text atoms as they were parsed.
    t_atom shown = a;
    char text[64];
    switch (a.a_type) {
    case ATOMTYPE_SEMI:
        atom_setsym(&shown, gensym(";"));
        break;
    case ATOMTYPE_COMMA:
        atom_setsym(&shown, gensym(","));
        break;
    case ATOMTYPE_DOLLAR:
        // The number is followed by a blank, so 1 is shown as "$1 ". A 64-bit number takes at most
        // 20 characters, so with the dollar, blank and terminator it fits the buffer.
        std::snprintf(text, sizeof text, "$%lld ", static_cast<long long>(a.a_w.w_long));
        atom_setsym(&shown, gensym(text));
        break;
    case ATOMTYPE_DOLLSYM:
        // A symbol's name has no fixed length, so this goes through a string instead of the buffer
        // above: "x" becomes "$x".
        atom_setsym(&shown, gensym((std::string("$") + a.a_w.w_sym->s_name).c_str()));
        break;
    default:
        break;
    }
    return shown;
}

} // namespace

t_kernel_err attrsethidden(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    b->b_hidden = flag(count, atoms);
    notify(b, "hidden");
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetfontname(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || atoms[0].a_type != ATOMTYPE_SYM)
        return KERNEL_ERR_GENERIC;
    // jbox_updatefont takes the whole font at once. The other three values are passed as the
    // record holds them, so only the name changes.
    jbox_updatefont(b, syms().fontname, atom_getsym(atoms), b->b_fontface, b->b_textjustification, b->b_fontsize);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetfontface(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    if (count < 1)
        return KERNEL_ERR_NONE;
    long face = b->b_fontface;
    if (atoms[0].a_type == ATOMTYPE_SYM) {
        t_symbol *s = atom_getsym(atoms);
        // Bold is 1 and italic 2, and bold italic is their sum, 3. Any other symbol gives 0, the
        // plain face.
        face = s == syms().bold ? 1 : s == syms().italic ? 2 : s == syms().bold_italic ? 3 : 0;
    } else if (atoms[0].a_type == ATOMTYPE_LONG) {
        face = static_cast<long>(atom_getlong(atoms));
    } else {
        // An atom that is neither symbol nor integer leaves the face alone and still reports
        // success.
        return KERNEL_ERR_NONE;
    }
    jbox_updatefont(b, syms().fontface, b->b_fontname, face, b->b_textjustification, b->b_fontsize);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetfontsize(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    if (count < 1)
        return KERNEL_ERR_GENERIC;
    jbox_setfontsize(b, atom_getfloat(atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgettextcolor(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    // The text colour lives in the box's text field, not in its record, so a box without a field
    // has no colour to answer.
    t_object *field = textfield_of(b);
    if (!field)
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(field, syms().textcolor, count, atoms);
}

t_kernel_err attrsettextcolor(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    // All four components are needed: a list of three is ignored without an error, as is a colour
    // for a box that has no text field.
    t_object *field = count >= 4 ? textfield_of(b) : nullptr;
    if (field)
        object_attr_setvalueof(field, syms().textcolor, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsettextjustification(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    if (count >= 1 && atoms[0].a_type == ATOMTYPE_LONG)
        jbox_updatefont(b, syms().textjustification, b->b_fontname, b->b_fontface,
                        static_cast<long>(atom_getlong(atoms)), b->b_fontsize);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgethint(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    // A hint that was never set, or was set back to empty, is a null pointer in the record and is
    // answered as an empty symbol.
    return answer_symbol(count, atoms, gensym(b->b_hint ? b->b_hint : ""));
}

t_kernel_err attrsethint(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || atoms[0].a_type != ATOMTYPE_SYM)
        return KERNEL_ERR_GENERIC;
    jbox_set_hintstring(&b->b_ob, atom_getsym(atoms)->s_name);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetname(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return jbox_setname(b, count > 0 ? atom_getsym(atoms) : _sym_(nothing));
}

t_kernel_err attrsetbackground(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    jbox_setbackground(b, flag(count, atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetignoreclick(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    jbox_setignoreclick(b, flag(count, atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetpresentation(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    // An empty list is refused here, while the hidden, background and ignoreclick setters read it
    // as 0.
    if (count < 1)
        return KERNEL_ERR_GENERIC;
    jbox_setpresentation(b, flag(count, atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgetannotation(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, gensym(b->b_annotation ? b->b_annotation : ""));
}

t_kernel_err attrsetannotation(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || atoms[0].a_type != ATOMTYPE_SYM)
        return KERNEL_ERR_GENERIC;
    jbox_set_annotation(&b->b_ob, atom_getsym(atoms)->s_name);
    notify(b, "annotation");
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgetjspainterfile(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    t_object *painter = nullptr;
    // The painter is kept in the box's extension table under "jspainter". When none is found the
    // pointer stays null and the nothing symbol is answered.
    object_obex_lookup(b, gensym("jspainter"), &painter);
    return answer_symbol(count, atoms, painter ? object_attr_getsym(painter, gensym("filename")) : _sym_(nothing));
}

t_kernel_err attrsetjspainterfile(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    t_object *painter = nullptr;
    if (object_obex_lookup(b, gensym("jspainter"), &painter) == KERNEL_ERR_NONE && painter) {
        // The old painter gets "resetbox" while it is still attached, and its entry is dropped
        // before another painter is made for the same box.
        object_method(painter, gensym("resetbox"));
        object_obex_chuck(b, gensym("jspainter"));
    }
    t_symbol *file = count > 0 ? atom_getsym(atoms) : _sym_(nothing);
    // Without a file name the box is left with no painter, so setting the nothing symbol removes
    // one.
    if (file != _sym_(nothing))
        object_new(_sym_(nobox), gensym("jspainter"), b, file);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetopaque(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    b->b_opaque = flag(count, atoms);
    notify(b, "opaque");
    return KERNEL_ERR_NONE;
}

t_kernel_err attrsetuseimagebuffer(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    b->b_useimagebuffer = flag(count, atoms);
    notify(b, "useimagebuffer");
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgetclass(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    // This is the same answer as "description", so for a subpatcher it is text such as "patcher -
    // " and a name, not a bare class name.
    return answer_symbol(count, atoms, jbox_getdescription(b));
}

t_kernel_err attrgetobject(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jbox_get_object(&b->b_ob));
}

t_kernel_err attrgetboxatoms(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    // A box with no text atoms at all is an error, while one whose text is empty succeeds with a
    // count of 0.
    if (!b->b_textatoms)
        return KERNEL_ERR_GENERIC;
    t_atom_long n = b->b_textatoms->a_argc;
    char alloc = 0;
    // At least one slot is asked for even when there is nothing to show. The loop is bounded by
    // *count as well as n, and the count is then cut to what was written.
    if (atom_alloc_array(static_cast<long>(n > 0 ? n : 1), count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (t_atom_long k = 0; k < n && k < *count; ++k)
        (*atoms)[k] = shown_atom(b->b_textatoms->a_argv[k]);
    *count = static_cast<long>(n < *count ? n : *count);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgetnextobject(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jbox_get_nextobject(&b->b_ob));
}

t_kernel_err attrgetprevobject(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jbox_get_prevobject(&b->b_ob));
}

t_kernel_err attrgetclassfilename(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    // For a box that holds no separate object this is the box's own class, since jbox_get_object
    // then answers the box itself.
    t_class *c = object_class(jbox_get_object(&b->b_ob));
    return answer_symbol(count, atoms, c && c->c_filename ? c->c_filename : _sym_(nothing));
}

t_kernel_err attrgetdescription(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, jbox_getdescription(b));
}

t_kernel_err attrgetdroprole(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    t_object *object = jbox_get_object(&b->b_ob);
    bool locked = jpatcher_get_locked(b->b_patcher);
    long n = 0;
    t_atom *values = nullptr;
    object_attr_getvalueof(object, gensym(locked ? "droprole_locked" : "droprole_unlocked"), &n, &values);
    // An unlocked patcher adds the role "box" ahead of the object's own: two roles give three
    // values unlocked and two locked.
    long total = n + (locked ? 0 : 1);
    char alloc = 0;
    if (atom_alloc_array(total > 0 ? total : 1, count, atoms, &alloc) != KERNEL_ERR_NONE) {
        // The queried values are owned here, so they must be freed on this early return as well as
        // at the end.
        sysmem_freeptr(values);
        return KERNEL_ERR_OUT_OF_MEM;
    }
    long k = 0;
    if (!locked)
        atom_setsym(*atoms + k++, _sym_(box));
    // k goes on from 1 when "box" was written and from 0 otherwise, so the object's roles follow
    // without a gap.
    for (long i = 0; i < n && k < *count; ++i)
        (*atoms)[k++] = values[i];
    *count = k;
    sysmem_freeptr(values);
    return KERNEL_ERR_NONE;
}

t_kernel_err attrgetnuminlets(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, jbox_numinlets(b));
}

t_kernel_err attrgetnumoutlets(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, jbox_numoutlets(b));
}

t_kernel_err attrgetoutlettype(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    long n = jbox_numoutlets(b);
    char alloc = 0;
    if (atom_alloc_array(n > 0 ? n : 1, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n && k < *count; ++k) {
        auto *o = static_cast<t_outlet *>(jbox_getoutlet(b, k));
        // An outlet with no type still fills its place with the nothing symbol, so value k keeps
        // describing outlet k.
        atom_setsym(*atoms + k, o && o->o_sym ? o->o_sym : _sym_(nothing));
    }
    *count = n < *count ? n : *count;
    return KERNEL_ERR_NONE;
}

} // namespace vyl::boxes

using namespace vyl::boxes;

t_object *jbox_get_object(t_object *box)
{
    t_jbox *b = record(box);
    if (!b)
        return nullptr;
    // A box with no first object is its own object. jbox_getdescription relies on this to name
    // such a box by its own class.
    return b->b_firstin ? b->b_firstin : box;
}

t_object *jbox_get_patcher(t_object *box)
{
    // The type is spelled out because it cannot be deduced from nullptr. A null answer also ends
    // the walk up the patchers in jbox_get_boxpath.
    return field<t_object *>(box, &t_jbox::b_patcher, nullptr);
}

t_symbol *jbox_get_id(t_object *box)
{
    // When this is null, jbox_get_boxpath answers the nothing symbol instead of a path.
    return field<t_symbol *>(box, &t_jbox::b_id, nullptr);
}

t_symbol *jbox_get_varname(t_object *box)
{
    return field<t_symbol *>(box, &t_jbox::b_name, nullptr);
}

t_object *jbox_get_textfield(t_object *box)
{
    t_jbox *b = record(box);
    return b ? textfield_of(b) : nullptr;
}

char jbox_get_hidden(t_object *box)
{
    // The fallback must be a char like the field: a plain 0 is an int, and the template could not
    // settle on one type.
    return field(box, &t_jbox::b_hidden, char(0));
}

char jbox_get_background(t_object *box)
{
    return field(box, &t_jbox::b_background, char(0));
}

char jbox_get_ignoreclick(t_object *box)
{
    return field(box, &t_jbox::b_ignoreclick, char(0));
}

char jbox_get_presentation(t_object *box)
{
    return field(box, &t_jbox::b_presentation, char(0));
}

double jbox_get_fontsize(t_object *box)
{
    return field(box, &t_jbox::b_fontsize, 0.0);
}

void jbox_set_hintstring(t_object *box, const char *text)
{
    // Null or empty text removes the hint, and an object that is not a box is left untouched.
    if (t_jbox *b = record(box))
        replace_text(&b->b_hint, text);
}

void jbox_set_annotation(t_object *box, const char *text)
{
    // The "annotation" event comes from attrsetannotation, so a direct call here changes the text
    // without telling the patcher.
    if (t_jbox *b = record(box))
        replace_text(&b->b_annotation, text);
}
