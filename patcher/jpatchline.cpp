/*
 * Patchlines: the class "jpatchline".  A line is made from its patcher
 * and either its two ends (box, outlet number, box, inlet number) or a
 * saved "patchline" dictionary; it checks that the outlet and inlet exist,
 * plugs the kernel connection in, re-sorts the outlet's sending order and
 * enters the patcher's line list.  A line that cannot be plugged in posts
 * why and is freed.  Freeing unplugs it and leaves the list.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jpatcher_lineindex.h"
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace {

t_class *s_class = nullptr;

/* A trail longer than this is cut: documents are outside input. */
constexpr long k_most_midpoints = 512;

using vyl::patcher::as_line;

t_symbol *sym_linechanged()
{
    static t_symbol *const s = gensym("linechanged");
    return s;
}

/* A box named by a symbol: through the paste's renaming, then by id, then
   by scripting name. */
t_object *box_named(t_jpatcher *p, t_symbol *name)
{
    t_symbol *id = jpatcher_getnamechange(&p->p_ob, name);
    if (t_object *box = jpatcher_getboxfromid(&p->p_ob, id))
        return box;
    t_object *named = nullptr;
    if (p->p_names && hashtab_lookup(p->p_names, name, &named) == KERNEL_ERR_NONE)
        return named;
    return nullptr;
}

/* An end given as a null object stays loose: a cord drawn from an inlet
   has no source yet. */
bool is_loose_end(const t_atom *atoms)
{
    return atoms[0].a_type == ATOMTYPE_OBJ && !atom_getobj(atoms);
}

/* One end from two atoms; false when it names a box that is not found. */
/* An outlet or inlet number as the record keeps it: one past what any box
   has stays past it, a negative one stays negative. */
int32_t end_index(t_atom_long n)
{
    return static_cast<int32_t>(std::clamp<t_atom_long>(n, INT32_MIN, INT32_MAX));
}

bool read_end_atoms(t_jpatcher *p, const t_atom *atoms, t_object **box, int32_t *index)
{
    if (atoms[0].a_type == ATOMTYPE_OBJ)
        *box = static_cast<t_object *>(atom_getobj(atoms));
    else if (atoms[0].a_type == ATOMTYPE_SYM)
        *box = box_named(p, atom_getsym(atoms));
    else
        return false;
    *index = end_index(atom_getlong(atoms + 1));
    return *box != nullptr;
}

/* Reports a saved entry of the wrong type, naming the line by its source
   box, so that a damaged document says what it lost. */
void post_wrong_entry(t_dictionary *d, t_symbol *key, const char *outcome)
{
    long count = 0;
    t_atom *atoms = nullptr;
    const char *source = dictionary_getatoms(d, gensym("source"), &count, &atoms) == KERNEL_ERR_NONE && count >= 1 &&
                                 atoms[0].a_type == ATOMTYPE_SYM
                             ? atoms[0].a_w.w_sym->s_name
                             : "?";
    error("patchline from %s: saved entry \"%s\" has the wrong type; %s", source, key->s_name, outcome);
}

bool is_end(long count, const t_atom *atoms)
{
    return count >= 2 && atoms[0].a_type == ATOMTYPE_SYM && atoms[1].a_type == ATOMTYPE_LONG;
}

bool all_numbers(long count, const t_atom *atoms)
{
    for (long k = 0; k < count; ++k)
        if (atoms[k].a_type != ATOMTYPE_LONG && atoms[k].a_type != ATOMTYPE_FLOAT)
            return false;
    return true;
}

bool is_flag(long count, const t_atom *atoms)
{
    return count == 1 && all_numbers(count, atoms);
}

bool is_integer(long count, const t_atom *atoms)
{
    return count == 1 && atoms[0].a_type == ATOMTYPE_LONG;
}

bool is_colour(long count, const t_atom *atoms)
{
    return count >= 4 && all_numbers(count, atoms);
}

bool is_trail(long count, const t_atom *atoms)
{
    return (count == 0 || count >= 2) && all_numbers(count, atoms);
}

/* The atoms of an entry when it is there and has the right shape; one of
   another shape is reported and left unused. */
bool entry_of_shape(t_dictionary *d, t_symbol *key, bool (*fits)(long, const t_atom *), const char *outcome,
                    long *count, t_atom **atoms)
{
    if (dictionary_getatoms(d, key, count, atoms) == KERNEL_ERR_NONE && fits(*count, *atoms))
        return true;
    if (dictionary_hasentry(d, key))
        post_wrong_entry(d, key, outcome);
    return false;
}

/* A saved end.  A saved line always has both: only a drag in the editor
   makes a pending line, and a document's half cord would be kept unseen
   and never saved. */
bool read_end(t_jpatcher *p, t_dictionary *d, t_symbol *key, t_object **box, int32_t *index)
{
    long count = 0;
    t_atom *atoms = nullptr;
    return entry_of_shape(d, key, is_end, "the cord is not made", &count, &atoms) &&
           read_end_atoms(p, atoms, box, index);
}

bool read_ends(t_jpatchline *x, t_jpatcher *p, long argc, t_atom *argv, t_dictionary **saved)
{
    bool found = true;
    if (argc >= 2 && atomisdictionary(argv + 1)) {
        *saved = static_cast<t_dictionary *>(atom_getobj(argv + 1));
        static t_symbol *const source = gensym("source"), *const destination = gensym("destination");
        found = read_end(p, *saved, source, &x->l_box1, &x->l_outletnum) &&
                read_end(p, *saved, destination, &x->l_box2, &x->l_inletnum);
    } else {
        if (argc >= 3)
            found = is_loose_end(argv + 1) || read_end_atoms(p, argv + 1, &x->l_box1, &x->l_outletnum);
        if (found && argc >= 5)
            found = is_loose_end(argv + 3) || read_end_atoms(p, argv + 3, &x->l_box2, &x->l_inletnum);
    }
    return found && (x->l_box1 || x->l_box2) && !(x->l_box1 && x->l_outletnum < 0) &&
           !(x->l_box2 && x->l_inletnum < 0);
}

/* The optional entries of a saved line whose two ends were read. */
void read_format(t_jpatchline *x, t_jpatcher *p, t_dictionary *d)
{
    // Most saved lines hold their two ends only (the entry list's size is
    // cheaper to read than four look-ups that miss).
    if (linklist_getsize(d->d_entries) <= 2)
        return;
    static t_symbol *const sym_disabled = gensym("disabled"), *const sym_color = gensym("color"),
                           *const sym_midpoints = gensym("midpoints");
    long count = 0;
    t_atom *atoms = nullptr;
    if (entry_of_shape(d, sym_disabled, is_flag, "ignored", &count, &atoms))
        vyl::patcher::patchline_setdisabled(x, atom_getlong(atoms) != 0);
    if (entry_of_shape(d, _sym_(hidden), is_flag, "ignored", &count, &atoms))
        x->l_hidden = atom_getlong(atoms) ? 1 : 0;
    if (entry_of_shape(d, sym_color, is_colour, "ignored", &count, &atoms)) {
        vyl::patcher::patchline_set_color(&x->l_ob, {atom_getfloat(atoms), atom_getfloat(atoms + 1),
                                                     atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)});
    }
    // The sending order is written for other readers; nothing here reads
    // it, but a damaged one is still reported.
    static t_symbol *const sym_order = gensym("order");
    entry_of_shape(d, sym_order, is_flag, "ignored", &count, &atoms);
    static t_symbol *const sym_watchid = gensym("watchpoint_id"), *const sym_watchflags = gensym("watchpoint_flags");
    t_atom *flags = nullptr;
    if (entry_of_shape(d, sym_watchid, is_integer, "ignored", &count, &atoms) &&
        entry_of_shape(d, sym_watchflags, is_integer, "ignored", &count, &flags))
        jpatchline_addwiretap(&x->l_ob, atom_getlong(atoms), atom_getlong(flags));
    if (entry_of_shape(d, sym_midpoints, is_trail, "ignored", &count, &atoms) && count >= 2) {
        long n = count / 2 > k_most_midpoints ? k_most_midpoints : count / 2;
        t_pt *points = reinterpret_cast<t_pt *>(sysmem_newptr(static_cast<long>(n * sizeof(t_pt))));
        for (long k = 0; points && k < n; ++k)
            points[k] = {atom_getfloat(atoms + 2 * k) + p->p_offset.x, atom_getfloat(atoms + 2 * k + 1) + p->p_offset.y};
        vyl::patcher::patchline_set_midpoints(&x->l_ob, points ? n : 0, points);
        sysmem_freeptr(points);
    }
}

/* In a "quop" patcher cords are made and saved but their outlets carry
   nothing. */
void apply_namespace_rule(t_jpatchline *x)
{
    t_jpatcher *p = vyl::patcher::as_patcher(x->l_patcher);
    static t_symbol *const quop = gensym("quop");
    if (p && p->p_classnamespace == quop && x->l_outlet)
        outlet_enable(x->l_outlet, 0);
}

/* Kind 0 disconnected, 1 connected, 2 reordered: each end's object that
   asks is told, the source first. */
void tell_ends(t_jpatchline *x, long kind)
{
    static t_symbol *const patchlineupdate = gensym("patchlineupdate");
    t_object *source = jbox_get_object(x->l_box1), *destination = jbox_get_object(x->l_box2);
    for (t_object *o : {source, destination})
        if (o && zgetfn(o, patchlineupdate))
            object_method(o, patchlineupdate, x, reinterpret_cast<void *>(kind), source,
                          reinterpret_cast<void *>(x->l_outletnum), destination,
                          reinterpret_cast<void *>(x->l_inletnum));
}

/* Connecting and disconnecting are told to the ends and to the views. */
void connection_update(t_jpatchline *x, long kind)
{
    static t_symbol *const connected = gensym("lineconnected"), *const disconnected = gensym("linedisconnected");
    tell_ends(x, kind);
    jpatcher_linenotify(x->l_patcher, &x->l_ob, kind ? connected : disconnected);
}

bool plug_in(t_jpatchline *x)
{
    if (!x->l_box1 || !x->l_box2)
        return false;
    auto *b1 = reinterpret_cast<t_jbox *>(x->l_box1);
    auto *b2 = reinterpret_cast<t_jbox *>(x->l_box2);
    x->l_outlet = static_cast<t_outlet *>(jbox_getoutlet(b1, static_cast<long>(x->l_outletnum)));
    if (!x->l_outlet && jbogus_makeoutlet(x->l_box1, static_cast<long>(x->l_outletnum)))
        x->l_outlet = static_cast<t_outlet *>(jbox_getoutlet(b1, static_cast<long>(x->l_outletnum)));
    if (!x->l_outlet) {
        object_error(x->l_box1, "%s", str_tr("patchcord outlet out of range: deleting patchcord"));
        return false;
    }
    x->l_destination = static_cast<t_object *>(jbox_getinlet(b2, static_cast<long>(x->l_inletnum)));
    if (!x->l_destination && jbogus_makeinlet(x->l_box2, static_cast<long>(x->l_inletnum)))
        x->l_destination = static_cast<t_object *>(jbox_getinlet(b2, static_cast<long>(x->l_inletnum)));
    if (!x->l_destination) {
        object_error(x->l_box2, "%s", str_tr("patchcord inlet out of range: deleting patchcord"));
        x->l_outlet = nullptr;
        return false;
    }
    if (!x->l_disabled && outlet_add(x->l_outlet, x->l_destination) != 0) {
        t_symbol *cls = object_classname(jbox_get_object(x->l_box2));
        object_error(jbox_get_object(x->l_box1), "error connecting outlet %lld to %s inlet %lld",
                     static_cast<long long>(x->l_outletnum + 1), cls ? cls->s_name : "?",
                     static_cast<long long>(x->l_inletnum + 1));
        x->l_outlet = nullptr;
        x->l_destination = nullptr;
        return false;
    }
    x->l_plugged = 1;
    vyl::patcher::patchline_plugwiretap(x);
    vyl::patcher::patchline_note_outletserial(x);
    vyl::patcher::patchline_initpaintmethod(x);
    apply_namespace_rule(x);
    jbox_sort_outlet(x->l_box1, x->l_outlet);
    jpatcher_linenotify(x->l_patcher, &x->l_ob, sym_linechanged());
    connection_update(x, 1);
    return true;
}

void unplug(t_jpatchline *x)
{
    vyl::patcher::patchline_dropwiretap(x);
    if (x->l_plugged && x->l_outlet && x->l_destination) {
        x->l_plugged = 0;
        connection_update(x, 0);
        if (!x->l_disabled)
            outlet_rm(x->l_outlet, x->l_destination);
        x->l_outlet = nullptr;
        x->l_destination = nullptr;
    }
    x->l_plugged = 0;
}

t_jpatchline *make_line(t_jpatcher *p)
{
    auto *x = static_cast<t_jpatchline *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->l_patcher = &p->p_ob;
    x->l_outletnum = -1;
    x->l_inletnum = -1;
    return x;
}

void *patchline_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || argv[0].a_type != ATOMTYPE_OBJ) {
        if (argc >= 1)
            error("jpatchline_new: missing patcher");
        return nullptr;
    }
    t_jpatcher *p = vyl::patcher::as_patcher(static_cast<t_object *>(atom_getobj(argv)));
    if (!p) {
        error("jpatchline_new: missing patcher");
        return nullptr;
    }
    t_jpatchline *x = make_line(p);
    if (!x)
        return nullptr;
    t_dictionary *saved = nullptr;
    if (!read_ends(x, p, argc, argv, &saved) || (x->l_box1 && x->l_box2 && !plug_in(x))) {
        object_free(x);
        return nullptr;
    }
    if (!x->l_plugged)
        vyl::patcher::patchline_initpaintmethod(x); // a pending cord looks like what it will carry
    if (saved) {
        read_format(x, p, saved);
        vyl::patcher::carry_line_entries(&x->l_ob, saved);
    }
    static t_symbol *const newobject = gensym("newobject");
    jpatcher_linkline(x->l_patcher, &x->l_ob);
    jpatcher_linenotify(x->l_patcher, &x->l_ob, newobject);
    return x;
}

void patchline_free(t_jpatchline *x)
{
    jpatchline_cancelanimations(&x->l_ob);
    vyl::patcher::patchline_forgetprobes(x);
    vyl::patcher::patchline_dropwiretap(x);
    bool live = x->l_patcher && vyl::patcher::is_live_patcher(x->l_patcher);
    if (live)
        unplug(x);
    else if (x->l_plugged && !x->l_disabled && x->l_outlet && x->l_destination)
        outlet_rm(x->l_outlet, x->l_destination);
    x->l_plugged = 0;
    if (live) {
        jpatcher_linenotify(x->l_patcher, &x->l_ob, _sym_(free));
        jpatcher_unlinkline(x->l_patcher, &x->l_ob);
    }
    sysmem_freeptr(x->l_midpoints);
    x->l_midpoints = nullptr;
    vyl::patcher::patchline_droppath(x);
    vyl::patcher::forget_line_entries(&x->l_ob);
    sysmem_freerecord(x->l_extras);
    x->l_extras = nullptr;
}

void append_color(t_dictionary *d, t_symbol *key, const t_jrgba &c)
{
    t_atom values[4];
    atom_setfloat(values, c.red);
    atom_setfloat(values + 1, c.green);
    atom_setfloat(values + 2, c.blue);
    atom_setfloat(values + 3, c.alpha);
    dictionary_appendatoms(d, key, 4, values);
}

/* The position of the line's connection in its outlet's chain; -1 when
   the outlet has one connection or the line's is not found. */
long order_in_outlet(t_jpatchline *x)
{
    if (!x->l_outlet || !x->l_outlet->o_dll || !x->l_outlet->o_dll->d_next)
        return -1;
    long k = 0;
    for (t_dll *d = x->l_outlet->o_dll; d; d = d->d_next, ++k)
        if (d->d_x == x->l_destination)
            return k;
    return -1;
}

} // namespace

namespace vyl::patcher {

t_jpatchline *as_line(t_object *x)
{
    return x && object_class(x) == s_class ? reinterpret_cast<t_jpatchline *>(x) : nullptr;
}

t_class *patchline_class()
{
    return s_class;
}

void patchline_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("jpatchline", as_method(patchline_new), as_method(patchline_free),
                           sizeof(t_jpatchline), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatchline_completeconnection), "completeconnection", ATOMTYPE_OBJ,
                    ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(patchline_animate), "animate", ATOMTYPE_CANT, 0);
    patchline_addattributes(c);
    patchline_addgeometry(c);
    patchline_addroute(c);
    patchline_addpath(c);
    patchline_addprobes(c);
    patchline_addpaint(c);
    patchline_addwiretaps(c);
    class_register(_sym_(nobox), c);
    s_class = c;
}

const t_patchline_extras &patchline_extras(const t_jpatchline *x)
{
    static const t_patchline_extras none = [] {
        t_patchline_extras defaults{};
        defaults.straightthresh = 6.0;
        return defaults;
    }();
    return x->l_extras ? *x->l_extras : none;
}

t_patchline_extras *patchline_extras_made(t_jpatchline *x)
{
    if (x->l_extras)
        return x->l_extras;
    auto *made = static_cast<t_patchline_extras *>(sysmem_newrecord(sizeof(t_patchline_extras)));
    if (made) {
        *made = patchline_extras(x);
        x->l_extras = made;
    }
    return made;
}

/* A cord whose patcher is going shows the colour a new patcher gives its
   cords. */
t_jrgba patchline_defaultcolor(const t_jpatchline *x)
{
    t_jpatcher *p = as_patcher(x->l_patcher);
    return p ? p->p_default_plcolor : k_new_patcher_cordcolor;
}

t_jrgba patchline_color(const t_jpatchline *x)
{
    return x->l_owncolor ? patchline_extras(x).color : patchline_defaultcolor(x);
}

/* A disabled line stays plugged and saved but makes no kernel connection;
   enabling it connects again without re-making the line. */
void patchline_setdisabled(t_jpatchline *x, bool disabled)
{
    if (disabled == (x->l_disabled != 0))
        return;
    x->l_disabled = disabled ? 1 : 0;
    if (x->l_plugged && x->l_outlet && x->l_destination) {
        if (disabled)
            outlet_rm(x->l_outlet, x->l_destination);
        else if (outlet_add(x->l_outlet, x->l_destination) == 0)
            jbox_sort_outlet(x->l_box1, x->l_outlet);
        outlet_notify(x->l_outlet);
    } else if (!disabled && x->l_box1 && x->l_box2) {
        plug_in(x);
    }
    jpatcher_linenotify(x->l_patcher, &x->l_ob, sym_linechanged());
}

void patchline_set_hidden(t_object *line, bool hidden)
{
    if (t_jpatchline *x = as_line(line))
        x->l_hidden = hidden ? 1 : 0;
}

/* The colour is the line's own (and saved) only when it differs from its
   patcher's. */
void patchline_set_color(t_object *line, const t_jrgba &color)
{
    if (t_jpatchline *x = as_line(line)) {
        t_jrgba d = patchline_defaultcolor(x);
        bool own = color.red != d.red || color.green != d.green || color.blue != d.blue || color.alpha != d.alpha;
        t_patchline_extras *extras = own ? patchline_extras_made(x) : nullptr;
        if (extras)
            extras->color = color;
        x->l_owncolor = extras ? 1 : 0;
    }
}

void patchline_set_midpoints(t_object *line, long count, const t_pt *points)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return;
    patchline_droppath(x);
    sysmem_freeptr(x->l_midpoints);
    x->l_midpoints = nullptr;
    x->l_midcount = 0;
    if (count <= 0 || !points)
        return;
    x->l_midpoints = reinterpret_cast<t_pt *>(sysmem_newptr(static_cast<long>(count * sizeof(t_pt))));
    if (!x->l_midpoints)
        return;
    std::memcpy(x->l_midpoints, points, static_cast<size_t>(count) * sizeof(t_pt));
    x->l_midcount = count;
}

void patchline_tell_reordered(t_object *line)
{
    t_jpatchline *x = as_line(line);
    if (x && x->l_plugged)
        tell_ends(x, 2);
}

bool patchline_joins(t_object *line, t_object *box1, long outlet, t_object *box2, long inlet)
{
    t_jpatchline *x = as_line(line);
    return x && x->l_box1 == box1 && x->l_outletnum == outlet && x->l_box2 == box2 && x->l_inletnum == inlet;
}

} // namespace vyl::patcher

t_object *jpatchline_get_box1(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x ? x->l_box1 : nullptr;
}

long jpatchline_get_outletnum(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x ? static_cast<long>(x->l_outletnum) : -1;
}

t_object *jpatchline_get_box2(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x ? x->l_box2 : nullptr;
}

long jpatchline_get_inletnum(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x ? static_cast<long>(x->l_inletnum) : -1;
}

char jpatchline_get_hidden(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x ? x->l_hidden : 0;
}

void jpatchline_get_color(t_object *line, t_jrgba *color)
{
    t_jpatchline *x = as_line(line);
    if (x && color)
        *color = vyl::patcher::patchline_color(x);
}

long jpatchline_get_midpoints(t_object *line, t_pt *points, long most)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return 0;
    for (long k = 0; points && k < most && k < x->l_midcount; ++k)
        points[k] = x->l_midpoints[k];
    return static_cast<long>(x->l_midcount);
}

void jpatchline_updateinletnum(t_object *line, long)
{
    t_jpatchline *x = as_line(line);
    if (!x || !x->l_plugged || !x->l_box2)
        return;
    auto *b = reinterpret_cast<t_jbox *>(x->l_box2);
    for (long k = 0; k < jbox_numinlets(b); ++k)
        if (jbox_getinlet(b, k) == x->l_destination) {
            x->l_inletnum = end_index(k);
            return;
        }
    error("jpatchline_updateinletnum: inlet not found");
}

void jpatchline_updateoutletnum(t_object *line, long)
{
    t_jpatchline *x = as_line(line);
    if (!x || !x->l_plugged || !x->l_box1)
        return;
    auto *b = reinterpret_cast<t_jbox *>(x->l_box1);
    for (long k = 0; k < jbox_numoutlets(b); ++k)
        if (jbox_getoutlet(b, k) == x->l_outlet) {
            x->l_outletnum = end_index(k);
            return;
        }
    error("jpatchline_updateoutletnum: outlet not found");
}

long jpatchline_uses(t_object *line, void *record)
{
    t_jpatchline *x = as_line(line);
    return x && record && (static_cast<void *>(x->l_outlet) == record || x->l_destination == record) ? 1 : 0;
}

/* The loose end of a pending line follows the mouse: a drop on an inlet
   (outlet) names the box and index of the missing end.  A drop the user
   made with the mouse wiggles the cord into place. */
long jpatchline_completeconnection(t_object *line, t_object *box, long index)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return -1;
    if (x->l_plugged) {
        error("jpatchline_completeconnection: connection already completed.");
        return -1;
    }
    t_eventcontext *event = eventcontext_get();
    double ms = event && event->ec_class == EVENTCONTEXT_CLASS_UI ? preferences_getlong("wiggletime") : 0;
    t_jpatcher *p = vyl::patcher::as_patcher(x->l_patcher);
    t_pt loose = {0, 0};
    bool endmoved = box && x->l_box1 && !x->l_box2;
    bool startmoved = box && !x->l_box1;
    if (box && p)
        vyl::patcher::lineindex_remove(p, line);
    if (endmoved || startmoved)
        vyl::patcher::patchline_take_loose_point(x, &loose);
    if (endmoved) {
        x->l_box2 = box;
        x->l_inletnum = end_index(index);
    } else if (startmoved) {
        x->l_box1 = box;
        x->l_outletnum = end_index(index);
    }
    if (box && p)
        vyl::patcher::lineindex_add(p, line);
    if (!x->l_box1 || !x->l_box2 || x->l_outletnum < 0 || x->l_inletnum < 0) {
        error("jpatchline_completeeconnection: not enough information.");
        return -1;
    }
    bool plugged = plug_in(x);
    if (plugged && ms > 0 && (endmoved || startmoved))
        vyl::patcher::patchline_wiggle_completion(x, ms, loose, endmoved);
    else
        jpatchline_cancelanimations(line);
    return plugged ? 0 : -1;
}

/* A pending line is not saved: it has no second end to name. */
void jpatchline_appendtodictionary(t_object *line, t_dictionary *d)
{
    t_jpatchline *x = as_line(line);
    if (!x || !d || !x->l_box1 || !x->l_box2)
        return;
    // A line has a few keys, and only the writing thread sees them: a small
    // table without a lock is cheaper to make and to free.
    t_dictionary *inner = dictionary_new_readonly(9);
    t_atom end[2];
    atom_setsym(end, jbox_get_id(x->l_box1));
    atom_setlong(end + 1, x->l_outletnum);
    dictionary_appendatoms(inner, gensym("source"), 2, end);
    atom_setsym(end, jbox_get_id(x->l_box2));
    atom_setlong(end + 1, x->l_inletnum);
    dictionary_appendatoms(inner, gensym("destination"), 2, end);
    if (x->l_hidden)
        dictionary_appendlong(inner, _sym_(hidden), 1);
    if (x->l_owncolor || jpatcher_get_imprint(x->l_patcher))
        append_color(inner, gensym("color"), vyl::patcher::patchline_color(x));
    if (x->l_midcount > 0) {
        t_atom *m = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(2 * x->l_midcount * sizeof(t_atom))));
        for (t_atom_long k = 0; m && k < x->l_midcount; ++k) {
            atom_setfloat(m + 2 * k, x->l_midpoints[k].x);
            atom_setfloat(m + 2 * k + 1, x->l_midpoints[k].y);
        }
        if (m)
            dictionary_appendatoms(inner, gensym("midpoints"), static_cast<long>(2 * x->l_midcount), m);
        sysmem_freeptr(m);
    }
    vyl::patcher::patchline_writewiretap(x, inner);
    if (x->l_disabled)
        dictionary_appendlong(inner, gensym("disabled"), 1);
    long order = order_in_outlet(x);
    if (order >= 0)
        dictionary_appendlong(inner, gensym("order"), order);
    vyl::patcher::write_line_entries(&x->l_ob, inner);
    dictionary_appenddictionary(d, gensym("patchline"), reinterpret_cast<t_object *>(inner));
}

t_dictionary *jpatchline_getformatting(t_object *line)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return nullptr;
    t_dictionary *d = dictionary_new();
    if (x->l_owncolor)
        append_color(d, gensym("patchlinecolor"), vyl::patcher::patchline_color(x));
    dictionary_appendlong(d, gensym("disabled"), x->l_disabled);
    dictionary_appendlong(d, _sym_(hidden), x->l_hidden);
    return d;
}

void jpatchline_applyformatting(t_object *line, t_dictionary *d)
{
    if (!as_line(line) || !d)
        return;
    for (const char *key : {"patchlinecolor", "hidden", "disabled"}) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, gensym(key), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
            object_attr_setvalueof(line, gensym(key), count, atoms);
    }
}

void jpatchline_restoreorder(t_object *line, long order)
{
    t_jpatchline *x = as_line(line);
    if (x && x->l_outlet && jbox_outlet_placeconnection(x->l_box1, x->l_outlet, x->l_destination, order))
        vyl::patcher::patchline_tell_reordered(line);
}
