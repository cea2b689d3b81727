/*
 * The timeline class "itm": start-up of the musical-time classes, the name
 * table (one timeline per name and scheduler), making and freeing
 * timelines, references, the class's attributes and its "notify" method,
 * and the dump.  The transport itself (position, tempo, seeking, time
 * signatures) is itm_transport.cpp; task lists are itm_clock.cpp; clock
 * sources itm_clocksource.cpp.
 */
#include <atomic>
#include <cstring>

#include "itm_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::itm;

t_class *s_itm_class = nullptr;
// Maps a name to one timeline, the head of its same-name group. The other members are reached
// through the samename list that the whole group shares.
t_hashtab *s_names = nullptr;
t_itm *s_global = nullptr;
// Atomic, like s_translate, so that a reader on another thread gets a whole value without taking a
// lock.
std::atomic<double> s_resolution{480.0};
std::atomic<t_itm_translate_fn> s_translate{nullptr};
bool s_initialised = false;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

bool is_default_name(t_symbol *s)
{
    return !s || s == _sym_(nothing) || s == sym("") || s == sym("<default>");
}

t_linklist *data_list()
{
    t_linklist *l = linklist_new();
    linklist_flags(l, OBJ_FLAG_DATA);
    return l;
}

t_kernel_err get_sr(t_itm *t, t_object *, long *count, t_atom **atoms)
{
    return out_float(count, atoms, sr_of(t));
}

// Setter of "sr": the rate is worked out by sr_of, so a write is answered with an error and
// changes nothing.
t_kernel_err refuse(t_itm *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

t_kernel_err get_tempo(t_itm *t, t_object *, long *count, t_atom **atoms)
{
    return out_float(count, atoms, tempo_of(t));
}

// The count is tested before the first atom is read; further atoms are ignored.
t_kernel_err set_tempo_attr(t_itm *t, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    return set_tempo(t, atom_getfloat(atoms));
}

t_kernel_err get_clocksource(t_itm *t, t_object *, long *count, t_atom **atoms)
{
    return out_sym(count, atoms, t->sourcename);
}

// A call without atoms still switches the source, to the one the fallback symbol selects. The
// answer is success either way.
t_kernel_err set_clocksource(t_itm *t, t_object *, long count, t_atom *atoms)
{
    switch_source(t, count > 0 && atoms ? atom_getsym(atoms) : sym(""));
    return KERNEL_ERR_NONE;
}

t_kernel_err get_externalsync(t_itm *t, t_object *, long *count, t_atom **atoms)
{
    t_atom a;
    atom_setlong(&a, is_internal(t) ? 0 : 1);
    return out_atom(count, atoms, a);
}

// Acts only on notices from the clock source that itm_new attached to. Other senders are ignored
// without an error, since a timeline may be told about objects it does not follow.
t_kernel_err itm_notify(t_itm *t, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (sender && sender == static_cast<void *>(t->source) && !is_internal(t))
        source_notify(t, msg, data);
    return KERNEL_ERR_NONE;
}

void add_attr(t_class *c, const char *name, t_symbol *type, method get, method set, long flags = 0)
{
    class_addattr(c, attribute_new(name, type, flags, get, set));
}

void itm_free(t_itm *t);

void make_class()
{
    t_class *c = class_new("itm", nullptr, as_method(itm_free), sizeof(t_itm), nullptr, 0);
    class_addmethod(c, as_method(itm_notify), "notify", ATOMTYPE_CANT, 0);
    add_attr(c, "sr", _sym_(float64), as_method(get_sr), as_method(refuse));
    add_attr(c, "tempo", _sym_(float64), as_method(get_tempo),
             as_method(set_tempo_attr));
    add_attr(c, "clocksource", _sym_(symbol), as_method(get_clocksource),
             as_method(set_clocksource));
    // Null accessors and an offset: the attribute reads and writes the field in the record
    // directly, so no code here runs when it changes.
    class_addattr(c, attr_offset_new("resetbarcount", _sym_(char), 0, nullptr, nullptr,
                                     offsetof(t_itm, resetbarcount)));
    // Has no setter, and both opaque flags close it to writes: the value follows from whether the
    // current source is the internal one.
    add_attr(c, "externalsync", _sym_(char), as_method(get_externalsync), nullptr,
             ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER);
    class_register(_sym_(nobox), c);
    s_itm_class = c;
}

/* Joins the same-name list of the timeline already named so, or starts
   one. */
void enter_name(t_itm *t)
{
    t_object *first = nullptr;
    if (hashtab_lookup(s_names, t->name, &first) == KERNEL_ERR_NONE && first) {
        // Every member points at the same list object. With A and then B named "x", the table maps
        // "x" to A, and both hold the list [A, B].
        t->samename = reinterpret_cast<t_itm *>(first)->samename;
    } else {
        t->samename = data_list();
        hashtab_store(s_names, t->name, reinterpret_cast<t_object *>(t));
    }
    linklist_append(t->samename, t);
}

void leave_name(t_itm *t)
{
    // Null means the timeline never entered a group or has already left it.
    if (!t->samename)
        return;
    // Must come before the successor is picked, or index 0 could be the timeline that is leaving.
    linklist_chuckobject(t->samename, t);
    t_object *first = nullptr;
    // Only the head is in the table. When A leaves [A, B], "x" is remapped to B; when B leaves,
    // the entry for A stays as it is.
    if (hashtab_lookup(s_names, t->name, &first) == KERNEL_ERR_NONE && first == reinterpret_cast<t_object *>(t)) {
        hashtab_chuckkey(s_names, t->name);
        if (void *next = linklist_getindex(t->samename, 0))
            hashtab_store(s_names, t->name, static_cast<t_object *>(next));
    }
    // The last member frees the list. Before that, the remaining members still use it.
    if (linklist_getsize(t->samename) == 0)
        object_free(t->samename);
    t->samename = nullptr;
}

void itm_free(t_itm *t)
{
    // The name goes first, so that no lookup can find a timeline that is partly torn down.
    leave_name(t);
    if (t->source && !is_internal(t))
        object_detach_byptr(t, t->source);
    // Both clocks carry this timeline as their argument, so they are freed before the task lists
    // and the record go.
    object_free(t->regularclock);
    object_free(t->permanentclock);
    free_lists(t);
    if (t->hostsync) {
        // The symbol is cleared only if it is bound to this record; freeing another timeline
        // leaves the global one's binding alone.
        if (gensym("##plugsync_host##")->s_thing == reinterpret_cast<t_object *>(t->hostsync))
            gensym("##plugsync_host##")->s_thing = nullptr;
        sysmem_freeptr(t->hostsync);
    }
}

t_itm_clocksource *source_named(t_symbol *csname)
{
    if (is_default_name(csname))
        return default_source();
    return itm_clocksource_getnamed(csname, 1);
}

} // namespace

namespace vyl {
namespace itm {

// Holds the critical region that the scheduler keeps while it runs clocks, for as long as the
// object lives. The region is looked up once and stored, so the destructor leaves the same one
// even if the scheduler is chained or unchained in between.
Excluded::Excluded(t_itm *t) : region_(scheduler_get_timer_critical(t->scheduler))
{
    critical_enter(region_);
}

Excluded::~Excluded()
{
    critical_exit(region_);
}

// Null stands for the global timeline. The result is still null before itm_initclass has made that
// one, so callers test it again.
t_itm *or_global(t_itm *t)
{
    return t ? t : s_global;
}

void notify_global(t_symbol *word)
{
    if (s_global)
        object_notify(s_global, word, nullptr);
}

t_kernel_err out_atom(long *count, t_atom **atoms, const t_atom &value)
{
    char alloc = 0;
    // Null arguments give the same error as a failed allocation, and nothing is written in either
    // case.
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    **atoms = value;
    return KERNEL_ERR_NONE;
}

t_kernel_err out_float(long *count, t_atom **atoms, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return out_atom(count, atoms, a);
}

t_kernel_err out_sym(long *count, t_atom **atoms, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return out_atom(count, atoms, a);
}

t_symbol *translate(const char *text)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    t_itm_translate_fn fn = s_translate.load();
    return fn ? fn(text) : gensym(text);
}

} // namespace itm
} // namespace vyl

void itm_settranslation(t_itm_translate_fn fn)
{
    s_translate.store(fn);
}

void itm_setresolution(double ticksperquarter)
{
    // Zero, negative, infinite and NaN values are dropped silently and the previous resolution
    // stays.
    if (ticksperquarter > 0.0 && std::isfinite(ticksperquarter))
        s_resolution.store(ticksperquarter);
}

double itm_getresolution(void)
{
    return s_resolution.load();
}

void itm_initclass(void)
{
    if (s_initialised)
        return;
    // Set before the work below, because itm_new calls back into this function while the flag is
    // clear and would recurse without end.
    s_initialised = true;
    s_names = hashtab_new(0);
    hashtab_flags(s_names, OBJ_FLAG_DATA);
    initclock_class();
    inittime_class();
    make_class();
    initsource_class();
    s_global = itm_new(gensym("internal"), scheduler_getglobal(), nullptr);
    // These references are never released here, so balanced use by others cannot bring the count
    // to zero and free the timeline that or_global hands out.
    itm_reference(s_global);
    itm_reference(s_global);
    gensym("##plugsync_host##")->s_thing = reinterpret_cast<t_object *>(s_global->hostsync);
}

// The new timeline is returned without a reference taken for the caller; whoever keeps it calls
// itm_reference.
t_itm *itm_new(t_symbol *name, t_scheduler *s, t_symbol *clocksourcename)
{
    if (!s_initialised)
        itm_initclass();
    auto *t = static_cast<t_itm *>(object_alloc(s_itm_class));
    if (!t)
        return nullptr;
    t->name = is_default_name(name) ? gensym("internal") : name;
    t->regular = data_list();
    t->permanent = data_list();
    t->scheduler = s ? s : scheduler_getglobal();
    object_obex_store(t, gensym("#S"), reinterpret_cast<t_object *>(t->scheduler));
    t->tasklimit = 300;
    t->tempo = k_default_tempo;
    t->num = 4;
    t->denom = 4;
    t->eventlists = hashtab_new(0);
    t->regularclock = clock_new_withscheduler(t, as_method(regular_pass), t->scheduler);
    t->permanentclock = clock_new_withscheduler(t, as_method(permanent_pass), t->scheduler);
    t->hostsync = hostsync_new(t);
    t->scheduledpermanent = -1.0;
    t->source = source_named(clocksourcename);
    t->sourcename = t->source->name;
    t->originbar = 1;
    t->originbeat = 1;
    t->lasttempo = k_default_tempo;
    derive_tempo(t);
    enter_name(t);
    object_register_unique(_sym_(nobox), t->name, t);
    // Attaching is what brings the source's notices to itm_notify. The internal source is not
    // attached, and itm_free makes the same test before detaching.
    if (!is_internal(t))
        object_attach_byptr(t, t->source);
    make_note_table();
    return t;
}

t_itm *itm_getglobal(void)
{
    return s_global;
}

// The clock source name matters only for a default name or when a timeline is made: one that
// already exists keeps its source. A null scheduler accepts the head of the name's group.
t_itm *itm_getnamed(t_symbol *name, t_scheduler *s, t_symbol *clocksourcename, long create)
{
    if (!s_initialised)
        itm_initclass();
    // An unnamed request takes the name of its clock source, so with source "foo" it finds or
    // makes the timeline "foo", and without one it gets "internal".
    if (is_default_name(name))
        name = is_default_name(clocksourcename) ? gensym("internal") : clocksourcename;
    t_object *found = nullptr;
    hashtab_lookup(s_names, name, &found);
    auto *t = reinterpret_cast<t_itm *>(found);
    // The head may belong to another scheduler, so the group is searched for a member on s. If
    // there is none, t becomes null and a new timeline can join the group: "x" on the global
    // scheduler and "x" on a host's are separate timelines.
    if (t && s && t->scheduler != s) {
        t_itm *mine = nullptr;
        for (void *item = linklist_getindex(t->samename, 0); item; linklist_next(t->samename, item, &item))
            if (static_cast<t_itm *>(item)->scheduler == s) {
                mine = static_cast<t_itm *>(item);
                break;
            }
        t = mine;
    }
    if (!t && create)
        t = itm_new(name, s, clocksourcename);
    return t;
}

/* A plug-in host's scheduler has an owner whose "##pluginterface##"
   entry says so; every other object shares the global scheduler's
   timelines. */
t_itm *itm_getfromarg(t_object *o, t_symbol *name)
{
    t_scheduler *s = nullptr;
    if (o) {
        t_scheduler *own = scheduler_fromobject(o);
        // The tests run left to right and each guards the next; if one fails, s stays null.
        t_object *plug = nullptr;
        if (own && own->s_owner &&
            object_obex_lookup(own->s_owner, gensym("##pluginterface##"), &plug) == KERNEL_ERR_NONE && plug &&
            object_attr_getlong(plug, gensym("plugcontext")) == 1)
            s = own;
    }
    // Stays null when the object has no patcher or the patcher names no default source.
    t_symbol *csname = nullptr;
    t_object *patcher = nullptr;
    if (o && object_obex_lookup(o, gensym("#P"), &patcher) == KERNEL_ERR_NONE && patcher)
        object_obex_lookupsym(patcher, gensym("##defaultclocksourcename##"), &csname);
    return itm_getnamed(name, s, csname, 1);
}

void itm_reference(t_itm *t)
{
    if (t)
        ++t->refcount;
}

void itm_dereference(t_itm *t)
{
    // The test is "zero or below", so a timeline that was never referenced is freed by its first
    // dereference.
    if (t && --t->refcount <= 0)
        object_free(t);
}

t_symbol *itm_getname(t_itm *t)
{
    t = or_global(t);
    return t ? t->name : nullptr;
}

t_itm_hostsync *itm_gethostsync(t_itm *t)
{
    t = or_global(t);
    return t ? t->hostsync : nullptr;
}

namespace {

void dump_list(t_itm *t, const char *title, t_linklist *list)
{
    post("%s %s:", t->name->s_name, title);
    for (void *item = linklist_getindex(list, 0); item; linklist_next(list, item, &item)) {
        auto *c = static_cast<t_itmclock *>(item);
        if (!c->owner)
            post("<no owner> %.2f", c->time);
        else if (object_isnogood(c->owner))
            post("BAD OWNER -- this is not good");
        else
            post("%s %.2f", object_classname(c->owner)->s_name, c->time);
    }
}

} // namespace

void itm_dump(t_itm *t)
{
    t = or_global(t);
    if (!t)
        return;
    dump_list(t, "regular list", t->regular);
    dump_list(t, "permanent list", t->permanent);
    if (t->currenteventlist)
        dump_list(t, "current eventlist", t->currenteventlist);
}
