/*
 * A box's life: jbox_new initialises the record in place from the box
 * flags and the box dictionary and links the box into its patcher;
 * jbox_ready finishes it after the class's own set-up (frozen attributes,
 * saved attribute-attributes, inlets, validated rectangles, the
 * "newobject" box event); jbox_free releases what the record owns.  Also
 * the refresh of the cached inlets and outlets and the dynamic-inlet
 * bracket.
 */
#include <cstring>

#include "vyl/internal/vyldebug_counts.h"
#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"

namespace vyl::boxes {
namespace {

void init_flags(t_jbox *b, t_atom_long flags)
{
    b->b_canhilite = (flags & BOXFLAG_CANHILITE) || object_attr_get(&b->b_ob, syms().nextfocus) ? 1 : 0;
    b->b_background = flags & BOXFLAG_BACKGROUND ? 1 : 0;
    b->b_ignoreclick = flags & BOXFLAG_IGNORECLICK ? 1 : 0;
    b->b_drawfirstin = flags & BOXFLAG_DRAWFIRSTIN ? 1 : 0;
    b->b_outline = flags & BOXFLAG_NOBORDER ? 0 : 1;
    b->b_growy = flags & BOXFLAG_GROWY ? 1 : 0;
    b->b_growboth = flags & BOXFLAG_GROWBOTH ? 1 : 0;
    b->b_nogrow = flags & BOXFLAG_NOGROW ? 1 : 0;
    b->b_drawinlast = flags & BOXFLAG_DRAWINLAST ? 1 : 0;
    b->b_mousedragdelta = flags & BOXFLAG_MOUSEDRAGDELTA ? 1 : 0;
    b->b_drawiolocked = flags & BOXFLAG_IOWHENLOCKED ? 1 : 0;
    b->b_backgroundfill = flags & BOXFLAG_BGFILL ? 1 : 0;
    b->b_bit17 = flags & BOXFLAG_BIT17 ? 1 : 0;
    b->b_useimagebuffer = 1;
    b->b_color = {1, 1, 1, 1};
}

/* The box dictionary and the patcher from the constructor's arguments. */
bool find_arguments(t_jbox *b, long argc, t_atom *argv, t_dictionary **d)
{
    *d = nullptr;
    t_class *c = object_class(b);
    if (c->c_flags & CLASS_FLAG_NEWDICTIONARY) {
        *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
        t_object *patcher = nullptr;
        if (!*d || dictionary_getobject(*d, _sym_(pound_P), &patcher) != KERNEL_ERR_NONE || !patcher) {
            object_error(&b->b_ob, "no patcher in box dictionary constructor");
            return false;
        }
        b->b_patcher = patcher;
        return true;
    }
    if (argc < 1 || argv[0].a_type != ATOMTYPE_OBJ)
        return false;
    b->b_patcher = static_cast<t_object *>(atom_getobj(argv));
    *d = argc >= 2 ? static_cast<t_dictionary *>(object_dictionaryarg(1, argv + 1))
                   : dictionary_prototypefromclass(c);
    return true;
}

void take_id(t_jbox *b, t_symbol *asked)
{
    if (asked && asked != _sym_(nothing) && !jpatcher_getboxfromid(b->b_patcher, asked)) {
        b->b_id = asked;
        return;
    }
    b->b_id = jpatcher_newobjid(b->b_patcher);
    if (!b->b_id)
        b->b_id = _sym_(nothing);
    if (asked && asked != _sym_(nothing))
        jpatcher_appendnamechange(b->b_patcher, asked, b->b_id);
}

/* Whether the values are plain atoms: an object among them belongs to the
   dictionary it was read from, which goes before the box. */
bool plain_values(long count, const t_atom *atoms)
{
    for (long k = 0; k < count; ++k)
        if (atoms[k].a_type == ATOMTYPE_OBJ)
            return false;
    return true;
}

/* Calls fn(name, count, atoms) for each entry of the dictionary whose
   values are plain; the others are reported as bad. */
template <typename Fn>
void each_plain_entry(t_jbox *b, t_dictionary *d, const char *section, Fn fn)
{
    long nkeys = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &nkeys, &keys) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < nkeys; ++k) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, keys[k], &count, &atoms) != KERNEL_ERR_NONE)
            continue;
        if (plain_values(count, atoms))
            fn(keys[k], count, atoms);
        else
            object_error(&b->b_ob, "saved box: bad value for \"%s\" in \"%s\", left out", keys[k]->s_name, section);
    }
    if (keys)
        dictionary_freekeys(d, nkeys, keys);
}

void add_instance_attribute(t_jbox *b, t_symbol *name, long count, t_atom *atoms)
{
    t_object *attr = attribute_new(name->s_name, gensym("atom"), ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER,
                                   nullptr, nullptr);
    if (attr && object_addattr(&b->b_ob, attr) == KERNEL_ERR_NONE) {
        object_attr_addattr_parse(&b->b_ob, name->s_name, "instanceattr", _sym_(long), 0, "1");
        object_attr_setvalueof(&b->b_ob, name, count, atoms);
    }
}

void read_instance_attributes(t_jbox *b, t_dictionary *d, const SavedKeys &keys)
{
    t_object *sub = nullptr;
    if (!keys.has(syms().instance_attributes) ||
        dictionary_getdictionary(d, syms().instance_attributes, &sub) != KERNEL_ERR_NONE || !sub)
        return;
    each_plain_entry(b, reinterpret_cast<t_dictionary *>(sub), "instance_attributes",
                     [b](t_symbol *name, long count, t_atom *atoms) { add_instance_attribute(b, name, count, atoms); });
}

void read_frozen_names(t_jbox *b, t_dictionary *d, const SavedKeys &keys)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!keys.has(syms().frozen_box_attributes) ||
        dictionary_getatoms(d, syms().frozen_box_attributes, &count, &atoms) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < count; ++k)
        if (atoms[k].a_type == ATOMTYPE_SYM)
            jbox_markattributefrozen(b, atom_getsym(atoms + k));
}

void cache_attr_attributes(t_jbox *b, t_dictionary *d, const SavedKeys &keys)
{
    t_object *sub = nullptr;
    if (!keys.has(syms().saved_attribute_attributes) ||
        dictionary_getdictionary(d, syms().saved_attribute_attributes, &sub) != KERNEL_ERR_NONE || !sub)
        return;
    t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(sub));
    if (copy)
        object_obex_store(b, syms().saved_attribute_attributes, reinterpret_cast<t_object *>(copy));
}

void link_into_patcher(t_jbox *b, const Saved &saved)
{
    jpatcher_linkbox(b->b_patcher, &b->b_ob);
    if (saved.orderbefore && saved.orderbefore != &b->b_ob)
        jbox_orderbefore(b, saved.orderbefore);
    else if (saved.orderfront)
        jbox_bringtofront(b);
}

/* A box shown at once takes the lines it had when saved; a deferred one
   leaves that to the patcher, which fits it before first showing it. */
void fit_saved_layout(t_jbox *b, const Saved &saved)
{
    if (b->b_state & JBOX_STATE_DEFERRED)
        return;
    jbox_fitsavedlayout(b, static_cast<long>(saved.fixwidth), static_cast<long>(saved.linecount),
                        static_cast<long>(saved.presentation_linecount));
}

bool registers_itself(t_jbox *b)
{
    t_symbol *cls = object_classname(b);
    return cls != _sym_(newobj) && cls != _sym_(message) && cls != _sym_(comment);
}

void freeze_pending(t_jbox *b)
{
    t_object *list = nullptr;
    if (object_obex_lookup(b, syms().frozen_pendingattrs, &list) != KERNEL_ERR_NONE || !list)
        return;
    auto *names = reinterpret_cast<t_linklist *>(list);
    for (t_atom_long k = 0; k < linklist_getsize(names); ++k) {
        auto *name = static_cast<t_symbol *>(linklist_getindex(names, k));
        object_attr_freeze(&b->b_ob, name, 1);
    }
    object_obex_chuck(b, syms().frozen_pendingattrs);
    object_free(names);
}

/* Each entry of "saved_attribute_attributes" that is a dictionary sets
   the attributes of the box's attribute of that name. */
void apply_saved_attributes(t_jbox *b)
{
    t_object *found = nullptr;
    if (object_obex_lookup(b, syms().saved_attribute_attributes, &found) != KERNEL_ERR_NONE || !found)
        return;
    object_obex_chuck(b, syms().saved_attribute_attributes);
    auto *saved = reinterpret_cast<t_dictionary *>(found);
    long nkeys = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(saved, &nkeys, &keys);
    for (long k = 0; k < nkeys; ++k) {
        t_object *sub = nullptr;
        if (dictionary_getdictionary(saved, keys[k], &sub) != KERNEL_ERR_NONE || !sub)
            continue;
        t_symbol *attrname = keys[k];
        each_plain_entry(b, reinterpret_cast<t_dictionary *>(sub), "saved_attribute_attributes",
                         [b, attrname](t_symbol *name, long count, t_atom *atoms) {
                             object_attr_addattr_atoms(&b->b_ob, attrname->s_name, name->s_name, gensym("atom"), 0,
                                                       count, atoms);
                         });
    }
    if (keys)
        dictionary_freekeys(saved, nkeys, keys);
    object_free(saved);
}

} // namespace

/* The frozen text is an attribute of the box's own: a box without
   instance attributes (most boxes) has none to free. */
void free_frozen_text(t_jbox *b)
{
    t_object *own = nullptr;
    if (object_obex_lookup(b, _sym_(attributes), &own) != KERNEL_ERR_NONE || !own)
        return;
    t_object *text = object_attr_get(&b->b_ob, syms().frozen_text) ? object_attr_getobj(b, syms().frozen_text) : nullptr;
    if (!text)
        return;
    object_attr_setobj(b, syms().frozen_text, nullptr);
    object_free(text);
}

} // namespace vyl::boxes

using namespace vyl::boxes;

t_kernel_err jbox_new(t_jbox *b, t_atom_long flags, long argc, t_atom *argv)
{
    if (!b)
        return KERNEL_ERR_INVALID_PTR;
    void *newest = newest_object();
    std::memset(reinterpret_cast<char *>(b) + offsetof(t_jbox, b_patcher), 0, sizeof(t_jbox) - offsetof(t_jbox, b_patcher));
    t_dictionary *d = nullptr;
    if (!find_arguments(b, argc, argv, &d))
        return KERNEL_ERR_GENERIC;
    object_obex_chuck(b, _sym_(pound_B));
    object_obex_store(b, _sym_(pound_B), &b->b_ob);
    b->b_hidden = jpatcher_get_createhidden(b->b_patcher);
    b->b_name = b->b_id = b->b_prototypename = _sym_(nothing);
    init_flags(b, flags);
    b->b_fontname = jpatcher_get_default_fontname(b->b_patcher);
    b->b_fontsize = jpatcher_get_default_fontsize(b->b_patcher);
    b->b_fontface = static_cast<char>(jpatcher_get_default_fontface(b->b_patcher));
    if (flags & BOXFLAG_TEXTATOMS)
        b->b_textatoms = atombuf_new(0, nullptr);
    if (jpatcher_get_visibleviewcount(b->b_patcher) < 1)
        b->b_state |= JBOX_STATE_DEFERRED;
    Saved saved;
    SavedKeys keys(d);
    if (d)
        read_dictionary(b, d, keys, &saved);
    take_id(b, saved.id);
    if (d) {
        read_instance_attributes(b, d, keys);
        read_frozen_names(b, d, keys);
        cache_attr_attributes(b, d, keys);
        // The contained-view attributes are made only once the object says
        // it shows a view, after this: their saved values wait until then.
        if (zgetfn(&b->b_ob, syms().displaycontainingview))
            cache_view_attributes(&b->b_ob, d, keys);
    }
    if ((flags & BOXFLAG_TEXTFIELD) && textfield_may_wait(b, saved)) {
        b->b_state |= k_state_textfield_waits;
    } else if (flags & BOXFLAG_TEXTFIELD) {
        make_textfield(b, saved.text);
        if (d)
            read_textfield_entries(b, d, keys);
        fit_saved_layout(b, saved);
    }
    link_into_patcher(b, saved);
    set_newest_object(newest);
    vyldebug_count(_sym_(jbox_instances), _sym_(jbox_bytecount), 1, static_cast<long>(object_class(b)->c_size));
    if (registers_itself(b)) {
        object_register(_sym_(box), symbol_unique(), b);
        if (object_class(b)->c_flags & CLASS_FLAG_NEWDICTIONARY)
            object_attach_byptr(b, b);
    }
    return KERNEL_ERR_NONE;
}

void jbox_ready(t_jbox *b)
{
    if (!b)
        return;
    freeze_pending(b);
    apply_saved_attributes(b);
    jboxview_restorejboxviewattributes(&b->b_ob);
    jbox_io(b);
    if (b->b_textfield)
        textfield_setready(b->b_textfield);
    object_obex_autostimulate_set(b, 1);
    jbox_validaterects(b);
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, syms().newobject);
    _sym_(g_vyl_newest_box)->s_thing = &b->b_ob;
    b->b_state |= JBOX_STATE_READY;
}

void jbox_free(t_jbox *b)
{
    if (!b)
        return;
    jbox_forgetdrop(b);
    // Only a box that jbox_new made has a name, "" at the least.
    if (b->b_name)
        vyldebug_count(_sym_(jbox_instances), _sym_(jbox_bytecount), -1, static_cast<long>(object_class(b)->c_size));
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, _sym_(free));
    jpatcher_unlinkbox(b->b_patcher, &b->b_ob);
    jboxview_freeforbox(&b->b_ob);
    if (_sym_(g_vyl_newest_box)->s_thing == &b->b_ob)
        _sym_(g_vyl_newest_box)->s_thing = nullptr;
    free_frozen_text(b);
    if (b->b_textfield)
        object_free(b->b_textfield);
    b->b_textfield = nullptr;
    atombuf_free(b->b_textatoms);
    b->b_textatoms = nullptr;
    sysmem_freeptr(b->b_annotation);
    b->b_annotation = nullptr;
    sysmem_freeptr(b->b_hint);
    b->b_hint = nullptr;
    // The slots cache the wrapped object's inlets and outlets, which are
    // the object's to free, not the box's.
    if (b->b_firstin)
        b->b_ob.o_inlet = nullptr, b->b_ob.o_outlet = nullptr;
}

void jbox_io(t_jbox *b)
{
    if (!b)
        return;
    // A box that is its own object keeps its inlets and outlets in these
    // slots; only a box that wraps an object caches the object's here.
    if (b->b_firstin) {
        b->b_ob.o_inlet = reinterpret_cast<t_inlet *>(inlet_nth(b->b_firstin, 1));
        b->b_ob.o_outlet = b->b_firstin->o_outlet;
    }
    jbox_updateinletxpos(b);
}

void jbox_iosetup(t_jbox *b, t_object *object)
{
    if (!b)
        return;
    if (object && inlet_hasleftmost(object))
        b->b_drawfirstin = 1;
    jbox_io(b);
}

void jbox_dynlet_begin(t_jbox *)
{
    critical_enter(nullptr);
}

void jbox_dynlet_update(t_jbox *b)
{
    if (!b)
        return;
    jbox_io(b);
    jpatcher_applytolines(b->b_patcher, as_method(jbox_updatelineifattachedtoinlet), b);
    jpatcher_applytolines(b->b_patcher, as_method(jbox_updatelineifattachedtooutlet), b);
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, syms().inletoutlet);
    jbox_redraw(b);
}

void jbox_dynlet_end(t_jbox *b)
{
    jbox_dynlet_update(b);
    critical_exit(nullptr);
}

long jbox_updatelineifattachedtoinlet(t_object *line, t_jbox *b)
{
    if (jpatchline_get_box2(line) == &b->b_ob)
        jpatchline_updateinletnum(line, 1);
    return 0;
}

long jbox_updatelineifattachedtooutlet(t_object *line, t_jbox *b)
{
    if (jpatchline_get_box1(line) == &b->b_ob)
        jpatchline_updateoutletnum(line, 1);
    return 0;
}

void jbox_markattributefrozen(t_jbox *b, t_symbol *name)
{
    if (!b || !name)
        return;
    t_object *list = nullptr;
    if (object_obex_lookup(b, syms().frozen_pendingattrs, &list) != KERNEL_ERR_NONE || !list) {
        t_linklist *made = linklist_new();
        linklist_flags(made, OBJ_FLAG_DATA);
        object_obex_storeflags(b, syms().frozen_pendingattrs, reinterpret_cast<t_object *>(made), OBJ_FLAG_DATA);
        list = reinterpret_cast<t_object *>(made);
    }
    linklist_append(reinterpret_cast<t_linklist *>(list), name);
}

void jbox_processlegacydefaults(t_jbox *, t_dictionary *, t_atom_long)
{
    // Legacy defaults belong to documents written before the modern
    // interface.  The document reader does not load such documents yet,
    // and a box made outside a load counts as modern: nothing to add.
}
