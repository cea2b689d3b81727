/*
 * Reading a saved box dictionary into a new box: the text (with the
 * patcher's "#" arguments put in and the text as read kept as
 * "frozen_text"), the "#" arguments of the other entries, the box's
 * style, then the rectangles and the other saved entries in their settled
 * order.  Every entry is checked before it is used: a bad one is reported
 * once, by name, and the box keeps its initial value, so a damaged
 * document still gives a usable box.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/saved_entry.h"
#include "vyl/jstyle.h"

namespace vyl::boxes {
namespace {

using Shape = vyl::data::SavedShape;

/* Whether the values fit the shape; a bad entry is reported. */
bool checked(t_jbox *b, t_symbol *key, Shape shape, long count, t_atom *atoms)
{
    if (vyl::data::saved_atoms_fit(shape, count, atoms))
        return true;
    object_error(&b->b_ob, "saved box: bad value for \"%s\", the default is kept", key->s_name);
    return false;
}

/* The entry's atoms when it is there and fits; a bad entry is reported. */
bool entry(t_jbox *b, t_dictionary *d, t_symbol *key, Shape shape, long *count, t_atom **atoms)
{
    return d && dictionary_getatoms(d, key, count, atoms) == KERNEL_ERR_NONE && checked(b, key, shape, *count, *atoms);
}

/* Where a box's saved values come from: its dictionary, the defaults held
   beside it for its making (instead of added to it), then its class's
   prototype, looked up once per box (and left out when it is empty, as it
   is for most classes). */
struct Sources {
    Sources(t_jbox *b, t_dictionary *box_dictionary, const SavedKeys &saved_keys)
        : d(box_dictionary), keys(saved_keys), held_count(dictionary_helddefaults(box_dictionary, &held))
    {
        // The entry list's size, not dictionary_getentrycount, which walks
        // every slot of the table.
        prototype = dictionary_prototypefromclass(object_class(b));
        if (prototype && linklist_getsize(prototype->d_entries) == 0)
            prototype = nullptr;
        for (long k = 0; k < held_count; ++k)
            held_bits |= SavedKeys::bit_of(held[k].key);
    }
    /* The dictionary's entry, else the default held for it, when it is
       there and fits. */
    bool get(t_jbox *b, t_symbol *key, Shape shape, long *count, t_atom **atoms) const
    {
        if (keys.has(key))
            return entry(b, d, key, shape, count, atoms);
        const t_held_default *found = held_default(key);
        if (!found || !checked(b, key, shape, found->count, found->atoms))
            return false;
        *count = found->count;
        *atoms = found->atoms;
        return true;
    }
    /* The default held for the key, if any: the defaults held for the
       dictionary come once, with Sources. */
    const t_held_default *held_default(t_symbol *key) const
    {
        if (!may_hold(key))
            return nullptr;
        for (long k = 0; k < held_count; ++k)
            if (held[k].key == key)
                return held + k;
        return nullptr;
    }

    /* False for most keys held for none: a bit test, as for the saved keys. */
    bool may_hold(t_symbol *key) const { return held_bits & SavedKeys::bit_of(key); }

    t_dictionary *const d;
    const SavedKeys &keys;
    const t_held_default *held = nullptr;
    const long held_count;
    uint64_t held_bits = 0;
    t_dictionary *prototype;
};

/* The flags of the box's record that a held default may leave alone. */
const char *record_flag(const t_jbox *b, t_symbol *key)
{
    const Symbols &s = syms();
    if (key == _sym_(hidden))
        return &b->b_hidden;
    if (key == s.background)
        return &b->b_background;
    if (key == s.ignoreclick)
        return &b->b_ignoreclick;
    if (key == s.presentation)
        return &b->b_presentation;
    return nullptr;
}

/* Whether setting the held default would go unseen.  A default that turns
   a flag off which the record holds off changes nothing; its setter tells
   only the patcher's views and the attribute change only the box's
   clients, and the touched mark it leaves is cleared when the making
   ends.  Every box of a document being loaded is such, with no view open
   yet: setting its four flags through the attribute path was a good part
   of its making.  Pasted into an open patcher, the views hear every set. */
bool held_default_unseen(t_jbox *b, t_symbol *key, const t_held_default &held)
{
    const char *flag = record_flag(b, key);
    if (!flag || *flag || held.count != 1 || atom_getlong(held.atoms) != 0)
        return false;
    return !(object_obex_flags_get(b) & (OBEX_FLAG_NOTIFYSELF | OBEX_FLAG_HASCLIENTS)) &&
           jpatcher_boxevents_unheard(b->b_patcher);
}

/* Sets the attribute from the dictionary, or from the default held for it
   or the class's prototype when the dictionary has no such entry. */
void set_present(t_jbox *b, const Sources &from, t_symbol *key, Shape shape)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (from.keys.has(key) && dictionary_getatoms(from.d, key, &count, &atoms) == KERNEL_ERR_NONE) {
        if (checked(b, key, shape, count, atoms))
            object_attr_setvalueof(&b->b_ob, key, count, atoms);
        return;
    }
    if (const t_held_default *held = from.held_default(key)) {
        if (checked(b, key, shape, held->count, held->atoms) && !held_default_unseen(b, key, *held))
            object_attr_setvalueof(&b->b_ob, key, held->count, held->atoms);
        return;
    }
    if (entry(b, from.prototype, key, shape, &count, &atoms))
        object_attr_setvalueof(&b->b_ob, key, count, atoms);
}

/* Most of the keys a box reads are in no source: those cost a bit test
   here rather than a call. */
inline void set_from(t_jbox *b, const Sources &from, t_symbol *key, Shape shape)
{
    if (from.prototype || from.keys.has(key) || from.may_hold(key))
        set_present(b, from, key, shape);
}

/* Whether the dictionary, a default held for it or the prototype holds
   the key. */
bool gives(const Sources &from, t_symbol *key)
{
    return from.keys.has(key) || from.held_default(key) ||
           (from.prototype && dictionary_hasentry(from.prototype, key));
}

t_atom_long long_of(t_jbox *b, const Sources &from, t_symbol *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    return from.get(b, key, Shape::COUNT, &count, &atoms) ? atom_getlong(atoms) : 0;
}

t_symbol *symbol_of(t_jbox *b, const Sources &from, t_symbol *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    return from.get(b, key, Shape::SYMBOL, &count, &atoms) ? atom_getsym(atoms) : nullptr;
}

void read_rects(t_jbox *b, const Sources &from, SavedKeys &keys)
{
    const Symbols &s = syms();
    long count = 0;
    t_atom *atoms = nullptr;
    // A default patching rectangle counts as one saved: "rect" gives way to it.
    if (!keys.has(_sym_(patching_rect)) && !from.held_default(_sym_(patching_rect))) {
        if (from.get(b, s.rect, Shape::RECT, &count, &atoms) ||
            entry(b, from.prototype, s.rect, Shape::RECT, &count, &atoms)) {
            dictionary_appendatoms(from.d, _sym_(patching_rect), 4, atoms);
            keys.appended(_sym_(patching_rect));
        }
    }
    set_from(b, from, _sym_(patching_rect), Shape::RECT);
    set_from(b, from, _sym_(patching_position), Shape::POSITION);
    set_from(b, from, s.presentation, Shape::FLAG);
    if (from.get(b, _sym_(presentation_rect), Shape::RECT, &count, &atoms) && atom_getfloat(atoms + 2) > 0 &&
        atom_getfloat(atoms + 3) > 0)
        object_attr_setvalueof(&b->b_ob, _sym_(presentation_rect), 4, atoms);
}

void read_entries(t_jbox *b, const Sources &from, Saved *saved)
{
    const Symbols &s = syms();
    set_from(b, from, s.presentation_position, Shape::POSITION);
    set_from(b, from, s.hint, Shape::SYMBOL);
    set_from(b, from, _sym_(hidden), Shape::FLAG);
    set_from(b, from, s.fontname, Shape::SYMBOL);
    set_from(b, from, s.fontface, Shape::FACE);
    set_from(b, from, s.fontsize, Shape::SIZE);
    set_from(b, from, s.color, Shape::COLOR);
    set_from(b, from, s.varname, Shape::SYMBOL);
    saved->id = symbol_of(b, from, _sym_(id));
    set_from(b, from, s.background, Shape::FLAG);
    set_from(b, from, s.ignoreclick, Shape::FLAG);
    set_from(b, from, s.boxalpha, Shape::FLAG);
    set_from(b, from, s.annotation, Shape::SYMBOL);
    set_from(b, from, s.hinttrack, Shape::FLAG);
    if (t_symbol *name = symbol_of(b, from, s.prototypename))
        b->b_prototypename = name;
    if (t_symbol *before = symbol_of(b, from, s.orderbefore))
        saved->orderbefore = jpatcher_getboxfromid(b->b_patcher, before);
    saved->orderfront = long_of(b, from, s.orderfront);
    saved->fixwidth = long_of(b, from, s.fixwidth);
    saved->linecount = long_of(b, from, s.linecount);
    saved->presentation_linecount = long_of(b, from, s.presentation_linecount);
    set_from(b, from, s.nextfocus, Shape::SYMBOL);
    set_from(b, from, s.prevfocus, Shape::SYMBOL);
}

/* A memory block of three longs, owned (and freed) by the extension
   table: fixed width, line count, presentation line count.  A box that
   saved none of them (most boxes of a large document) keeps no block:
   its absence reads as three zeros, and the entry would cost every box
   an allocation and a table entry. */
void keep_text_info(t_jbox *b, const Saved &saved)
{
    if (!saved.fixwidth && !saved.linecount && !saved.presentation_linecount)
        return;
    auto *info = reinterpret_cast<t_atom_long *>(sysmem_newptr(3 * sizeof(t_atom_long)));
    if (!info)
        return;
    info[0] = saved.fixwidth;
    info[1] = saved.linecount;
    info[2] = saved.presentation_linecount;
    if (object_obex_storeflags(b, syms().boxtextinfo, reinterpret_cast<t_object *>(info), OBJ_FLAG_MEMORY) !=
        KERNEL_ERR_NONE)
        sysmem_freeptr(info);
}

/* The patcher's "arguments"; empty without a patcher or when it has none. */
std::vector<t_atom> patcher_arguments(t_jbox *b)
{
    return b->b_patcher ? vyl::patcher::patcher_arguments(b->b_patcher) : std::vector<t_atom>();
}

void add_frozen_text(t_jbox *b, const char *text)
{
    t_object *attr = attribute_new("frozen_text", _sym_(object), 0, nullptr, nullptr);
    if (!attr || object_addattr(&b->b_ob, attr) != KERNEL_ERR_NONE)
        return;
    object_attr_setobj(&b->b_ob, syms().frozen_text, reinterpret_cast<t_object *>(string_new(text)));
    object_attr_addattr_parse(&b->b_ob, "frozen_text", "invisible", _sym_(long), 0, "1");
}

/* Freezes the attribute of the key at the values as read, so the document
   keeps the "#" form. */
void freeze_as_read(t_jbox *b, t_symbol *key, long count, t_atom *atoms)
{
    if (!object_attr_get(&b->b_ob, key))
        return;
    t_atom one;
    atom_setlong(&one, 1);
    object_attr_addattr_atoms(&b->b_ob, key->s_name, "freezevalue", gensym("atom"), 0, count, atoms);
    object_attr_addattr_atoms(&b->b_ob, key->s_name, "frozen", _sym_(char), 0, 1, &one);
    object_attr_addattr_atoms(&b->b_ob, key->s_name, "autofrozen", _sym_(char), 0, 1, &one);
}

void replace_entry_args(t_jbox *b, t_dictionary *d, long argc, t_atom *argv)
{
    if (!dictionary_anymarked(d, '#'))
        return;
    long nkeys = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &nkeys, &keys) != KERNEL_ERR_NONE)
        return;
    t_dictionary *replaced = nullptr;
    for (long k = 0; k < nkeys; ++k) {
        if (keys[k] == _sym_(text) || keys[k] == syms().replaced_args)
            continue;
        long origcount = 0;
        t_atom *orig = nullptr;
        dictionary_replaceargs(d, keys[k], argc, argv, '#', 0, &origcount, &orig);
        if (origcount > 0 && orig) {
            if (!replaced) {
                replaced = dictionary_new();
                dictionary_appenddictionary(d, syms().replaced_args, reinterpret_cast<t_object *>(replaced));
            }
            dictionary_appendatoms(replaced, keys[k], origcount, orig);
            freeze_as_read(b, keys[k], origcount, orig);
        }
        sysmem_freeptr(orig);
    }
    dictionary_freekeys(d, nkeys, keys);
}

/* The "text" entry, saved as a string or, from message text, a symbol. */
const char *text_entry(t_dictionary *d)
{
    const char *text = nullptr;
    if (dictionary_entryisstring(d, _sym_(text)) && dictionary_getstring(d, _sym_(text), &text) == KERNEL_ERR_NONE)
        return text;
    t_symbol *s = nullptr;
    return dictionary_getsym(d, _sym_(text), &s) == KERNEL_ERR_NONE && s ? s->s_name : nullptr;
}

/* Reads the text and replaces "#" arguments by the patcher's. */
void read_text(t_jbox *b, t_dictionary *d, const SavedKeys &keys, Saved *saved)
{
    t_object *field = nullptr;
    const char *text = keys.has(_sym_(text)) ? text_entry(d) : nullptr;
    if (!text && keys.has(syms().textfield) && dictionary_getdictionary(d, syms().textfield, &field) == KERNEL_ERR_NONE &&
        field)
        text = text_entry(reinterpret_cast<t_dictionary *>(field));
    saved->text = text ? text : "";
    std::vector<t_atom> args = patcher_arguments(b);
    const bool arguments = !args.empty();
    const long argc = static_cast<long>(args.size());
    t_atom *argv = args.data();
    if (text && b->b_textatoms) {
        t_symbol *cls = nullptr;
        bool newobj = dictionary_getsym(d, syms().vylclass, &cls) == KERNEL_ERR_NONE && cls == _sym_(newobj);
        b->b_newobjtext = newobj ? 1 : 0;
        std::string copy(text);
        char *ptr = &copy[0];
        atombuf_text_flags(&b->b_textatoms, &ptr, static_cast<long>(copy.size()), newobj ? 3 : 0);
        if (arguments && atombuf_replacepoundargs(b->b_textatoms, argc, argv))
            add_frozen_text(b, text);
    }
    if (arguments)
        replace_entry_args(b, d, argc, argv);
}

} // namespace

SavedKeys::SavedKeys(t_dictionary *d) : m_keys(d)
{
    for (t_symbol *key : m_keys)
        m_bits |= bit_of(key);
}

void SavedKeys::appended(t_symbol *key)
{
    m_appended = key;
    m_bits |= bit_of(key);
}

bool SavedKeys::listed(t_symbol *key) const
{
    if (key && key == m_appended)
        return true;
    for (t_symbol *listed_key : m_keys)
        if (listed_key == key)
            return true;
    return false;
}

long reads_held_default(t_symbol *key)
{
    static const std::array<t_symbol *, 21> keys = [] {
        const Symbols &s = syms();
        return std::array<t_symbol *, 21>{_sym_(patching_rect), _sym_(patching_position), s.presentation,
                                          _sym_(presentation_rect), s.presentation_position, s.hint, _sym_(hidden),
                                          s.fontname, s.fontface, s.fontsize, s.color, s.varname, s.background,
                                          s.ignoreclick, s.boxalpha, s.annotation, s.hinttrack, s.nextfocus,
                                          s.prevfocus, s.textjustification, s.textcolor};
    }();
    return key && std::find(keys.begin(), keys.end(), key) != keys.end();
}

void read_textfield_entries(t_jbox *b, t_dictionary *d, const SavedKeys &keys)
{
    Sources from(b, d, keys);
    set_from(b, from, syms().textjustification, Shape::JUSTIFICATION);
    set_from(b, from, syms().textcolor, Shape::COLOR);
}

/* Saved boxes carry "style" even when empty ("" is the default look). */
bool names_a_style(t_dictionary *d)
{
    t_symbol *name = nullptr;
    return dictionary_getsym(d, _sym_(style), &name) == KERNEL_ERR_NONE && name && name->s_name[0];
}

void read_dictionary(t_jbox *b, t_dictionary *d, SavedKeys &keys, Saved *saved)
{
    read_text(b, d, keys, saved);
    // The style before the other entries: a colour saved on the box wins
    // over its style's.  Only a box that names a style gets its record now;
    // the others get one when a flag is first set on them, which answers
    // the same and keeps a plain box small.
    if (names_a_style(d)) {
        object_style_init(&b->b_ob);
        object_attr_style_process(&b->b_ob, d);
    }
    Sources from(b, d, keys);
    read_rects(b, from, keys);
    read_entries(b, from, saved);
    saved->textfield_entries = gives(from, syms().textjustification) || gives(from, syms().textcolor);
    if (b->b_state & JBOX_STATE_DEFERRED)
        keep_text_info(b, *saved);
}

} // namespace vyl::boxes
