/*
 * The mapping table of a top-level patcher, kept in its extension record
 * under "##parameter_maps##": which control (a source type, "midi" or
 * "key", and a source name) drives which parameter (by long name).  At
 * most one mapping exists per source type and parameter; the mappings of
 * one control are found by a hash of its name.  The table keeps its
 * records under a read-write lock (MIDI events read it on the scheduler
 * thread), follows the parameters it maps as they are renamed, narrowed or
 * removed, and holds them in patcher documents under "parameter_map".
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "param_hub_internal.h"
#include "param_object.h"
#include "parameter_map_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/qelem.h"

namespace vyl::params {

void map_global_init();

namespace {

/* The mappings of one source type. */
struct TypeMaps {
    t_symbol *type;
    // Each MapInfo has its own allocation, so its address holds while the vector grows. The
    // pointers in bysource depend on that.
    std::vector<std::unique_ptr<MapInfo>> made; /* in the order they were made */
    // These pointers own nothing. An entry has to leave this index before its MapInfo is destroyed
    // in made, and a source with no mappings left has no entry.
    std::unordered_map<t_symbol *, std::vector<MapInfo *>> bysource;
};

// The lock covers types and the mappings inside it. The attachments are handled outside the lock,
// the three atomics are read and written without it, and feedback is set once when the table is
// made.
struct TableState {
    std::shared_mutex lock;
    std::vector<TypeMaps> types; /* in the order the types were first mapped */
    // A parameter has one entry here however many source types map it, so the entry may go only
    // when its last mapping goes.
    std::map<t_symbol *, t_object *> attached; /* parameter long name -> its record */
    std::atomic<bool> mapping_mode{false};
    std::atomic<t_symbol *> learning{nullptr};
    std::atomic<t_symbol *> focus{nullptr};
    FeedbackSet *feedback = nullptr;
};

// The kernel allocates this struct as a plain object, so the members that need constructors live
// behind state, which table_new creates and table_free deletes.
struct t_parameter_map {
    t_object ob;
    t_object *patcher;
    TableState *state;
    // Changes set this queue element instead of notifying directly, so several changes in a row
    // can end in a single refresh.
    t_qelem *refresh;
};

t_class *s_class = nullptr;

t_symbol *sym_table()
{
    static t_symbol *const s = gensym("##parameter_maps##");
    return s;
}

t_parameter_map *as_table(t_object *x)
{
    return reinterpret_cast<t_parameter_map *>(x);
}

using ReadLock = std::shared_lock<std::shared_mutex>;
using WriteLock = std::unique_lock<std::shared_mutex>;

// The pointer leads into a vector and is void once a type is added or erased. The caller holds the
// lock for as long as it uses the result.
TypeMaps *type_maps(TableState *s, t_symbol *type)
{
    for (TypeMaps &t : s->types)
        if (t.type == type)
            return &t;
    return nullptr;
}

// Within one source type the destination identifies a mapping, so the first match is the only one.
// The caller must hold the lock, shared or exclusive.
MapInfo *find_stored(TableState *s, t_symbol *type, t_symbol *destination)
{
    TypeMaps *t = type_maps(s, type);
    if (!t)
        return nullptr;
    for (auto &m : t->made)
        if (m->destination == destination)
            return m.get();
    return nullptr;
}

bool mapped_anywhere(TableState *s, t_symbol *destination)
{
    for (TypeMaps &t : s->types)
        for (auto &m : t.made)
            if (m->destination == destination)
                return true;
    return false;
}

/* Under the write lock; false when there was no such mapping. */
bool erase_stored(TableState *s, t_symbol *type, t_symbol *destination)
{
    TypeMaps *t = type_maps(s, type);
    if (!t)
        return false;
    auto it = std::find_if(t->made.begin(), t->made.end(),
                           [&](const std::unique_ptr<MapInfo> &m) { return m->destination == destination; });
    if (it == t->made.end())
        return false;
    // Taken before anything is erased, since the index is searched by this address and by the
    // source stored behind it.
    MapInfo *stored = it->get();
    auto refs = t->bysource.find(stored->source);
    if (refs == t->bysource.end() || std::find(refs->second.begin(), refs->second.end(), stored) == refs->second.end())
        cpost("parameter_map: error deleting REF %s -> %s (%s)\n", stored->source->s_name,
                 destination->s_name, type->s_name);
    else {
        // The index entry goes before the record in made, because erasing there destroys the
        // MapInfo that the index points to.
        refs->second.erase(std::find(refs->second.begin(), refs->second.end(), stored));
        if (refs->second.empty())
            t->bysource.erase(refs);
    }
    t->made.erase(it);
    // A type without mappings is removed, and its index is found by pointer distance: the second
    // type lies 1 past data(), so begin() + 1 is erased. Pointers to a TypeMaps must not be used
    // afterwards.
    if (t->made.empty())
        s->types.erase(s->types.begin() + (t - s->types.data()));
    return true;
}

// Duplicates are not looked for. Callers first erase the mapping with the same type and
// destination, which keeps the limit of one mapping for the pair.
void insert_stored(TableState *s, const MapInfo &m)
{
    TypeMaps *t = type_maps(s, m.type);
    if (!t) {
        s->types.push_back(TypeMaps{m.type, {}, {}});
        // push_back may have moved the vector, so the pointer is taken anew from its last element.
        t = &s->types.back();
    }
    t->made.push_back(std::make_unique<MapInfo>(m));
    t->bysource[m.source].push_back(t->made.back().get());
}

/* The record of a parameter of the patcher's tree by long name. */
t_object *record_named(t_object *patcher, t_symbol *longname)
{
    t_param_object *r = param_hub_record_named(patcher, longname);
    return r ? &r->ob : nullptr;
}

// Makes the table follow the record that now bears the name. It can be called again for the same
// record without effect, and it moves the attachment when another record has taken the name.
// Without a record the mapping stays unattached until map_record_registered sees one.
void attach(t_parameter_map *x, t_symbol *destination)
{
    TableState *s = x->state;
    t_object *record = record_named(x->patcher, destination);
    auto it = s->attached.find(destination);
    if (it != s->attached.end()) {
        if (it->second == record)
            return;
        object_detach_byptr(x, it->second);
        s->attached.erase(it);
    }
    // The entry is made only when attaching succeeded, so detach and detach_all meet nothing that
    // was never attached.
    if (record && object_attach_byptr_register(x, record, _sym_(nobox)) == KERNEL_ERR_NONE)
        s->attached[destination] = record;
}

void detach(t_parameter_map *x, t_symbol *destination)
{
    auto it = x->state->attached.find(destination);
    if (it == x->state->attached.end())
        return;
    object_detach_byptr(x, it->second);
    x->state->attached.erase(it);
}

void detach_all(t_parameter_map *x)
{
    for (auto &entry : x->state->attached)
        object_detach_byptr(x, entry.second);
    x->state->attached.clear();
}

/* The source types mapped now; erasing a type's last mapping drops it. */
std::vector<t_symbol *> types_of(TableState *s)
{
    // The symbols are copied out because callers erase mappings while they go through the types,
    // and that can remove elements from the vector itself.
    std::vector<t_symbol *> types;
    for (TypeMaps &t : s->types)
        types.push_back(t.type);
    return types;
}

/* Every mapping of the long name goes, for every source type. */
void delete_parameter(t_parameter_map *x, t_symbol *longname)
{
    {
        // The lock ends with this block, before the table detaches and asks for a refresh, so
        // neither runs while the event thread is kept out.
        WriteLock lock(x->state->lock);
        for (t_symbol *type : types_of(x->state))
            erase_stored(x->state, type, longname);
    }
    detach(x, longname);
    map_schedule_refresh(&x->ob);
}

// The record already bears its new name when this runs; the old one comes from the caller and is
// the key under which the mappings and the attachment are still stored.
void rename_parameter(t_parameter_map *x, t_object *record, t_symbol *old)
{
    t_symbol *now = as_record(record)->parameter_longname;
    if (!now || now == old)
        return;
    bool moved = false;
    {
        WriteLock lock(x->state->lock);
        for (t_symbol *type : types_of(x->state)) {
            MapInfo *stored = find_stored(x->state, type, old);
            if (!stored)
                continue;
            // A copy is needed because erasing the old mapping frees the one that stored points
            // to.
            MapInfo m = *stored;
            m.destination = now;
            erase_stored(x->state, type, old);
            // A mapping of the same type that already uses the new name gives way to the renamed
            // one, otherwise two would share a type and destination.
            erase_stored(x->state, type, now);
            insert_stored(x->state, m);
            moved = true;
        }
    }
    // If no mapping used the old name, the attachments are left as they are and no refresh is
    // asked for.
    if (!moved)
        return;
    detach(x, old);
    attach(x, now);
    map_schedule_refresh(&x->ob);
}

/* A mapping reaching outside a narrowed range takes the whole new range;
   an inverted mapping stays inverted. */
void clamp_to_range(t_parameter_map *x, t_param_object *r)
{
    bool changed = false;
    {
        WriteLock lock(x->state->lock);
        for (TypeMaps &t : x->state->types)
            for (auto &m : t.made) {
                if (m->destination != r->parameter_longname)
                    continue;
                // The ends are sorted first, because an inverted mapping has its larger value in
                // min, and comparing the fields directly would misjudge it.
                const double lo = std::min(m->min, m->max), hi = std::max(m->min, m->max);
                if (lo >= r->parameter_mmin && hi <= r->parameter_mmax)
                    continue;
                const bool inverted = m->min > m->max;
                // With a range narrowed to 0..50, a mapping from 100 to 0 has hi 100 and is out of
                // range. It is inverted, so min becomes 50 and max 0. A mapping from 10 to 40 fits
                // and is left alone.
                m->min = inverted ? r->parameter_mmax : r->parameter_mmin;
                m->max = inverted ? r->parameter_mmin : r->parameter_mmax;
                changed = true;
            }
    }
    if (changed)
        map_schedule_refresh(&x->ob);
}

bool patcher_freeing(t_parameter_map *x)
{
    return x->patcher && jpatcher_isfreeing(x->patcher);
}

// Keeps the table in step with the records it is attached to: freeing, deactivation, range changes
// and renaming each arrive here as a message. Senders of another class are ignored, because the
// code below casts the sender to a parameter record.
void table_notify(t_parameter_map *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    if (!from || object_classname(from) != gensym("param_object"))
        return;
    // While the patcher is being freed its parameters vanish one by one, and that must not delete
    // the mappings. Only the attachment of a freed record is dropped, so that detach_all does not
    // later detach from an object that is gone.
    if (patcher_freeing(x)) {
        if (msg == _sym_(free))
            for (auto it = x->state->attached.begin(); it != x->state->attached.end(); ++it)
                if (it->second == from) {
                    // Erasing makes the iterator invalid, so the loop has to end here.
                    x->state->attached.erase(it);
                    break;
                }
        return;
    }
    t_param_object *r = as_record(from);
    t_symbol *longname = r->parameter_longname;
    if (msg == _sym_(free)) {
        for (auto it = x->state->attached.begin(); it != x->state->attached.end(); ++it)
            if (it->second == from) {
                // The key of the attachment is used and not the name in the record, since the
                // mappings are stored under the name the table attached with.
                longname = it->first;
                x->state->attached.erase(it);
                break;
            }
        // When a record was replaced and another now bears the name, the mappings stay and the
        // table follows the successor. In the other cases the parameter is gone and its mappings
        // go with it.
        t_object *successor = record_named(x->patcher, longname);
        if (r->parameter_bogus == BOGUS_REPLACED && successor && successor != from)
            attach(x, longname);
        else
            delete_parameter(x, longname);
    } else if (msg == _sym_(attr_modified) && data) {
        // The data of this message is the changed attribute, which is asked for its name to tell
        // which kind of change it was.
        auto *name = static_cast<t_symbol *>(object_method(data, _sym_(getname)));
        // A replaced record is passed over here, because its mappings may pass to a successor; the
        // free message decides that.
        if (name == gensym("parameter_bogus") && r->parameter_bogus != BOGUS_ACTIVE &&
            r->parameter_bogus != BOGUS_REPLACED)
            delete_parameter(x, longname);
        else if (name == gensym("parameter_range") || name == gensym("parameter_mmin") ||
                 name == gensym("parameter_mmax"))
            clamp_to_range(x, r);
    } else if (msg == _sym_(rename) && data) {
        // The message carries the old name. An empty one means the record had no name before, so
        // no mapping can be stored under it.
        auto *old = static_cast<t_symbol *>(data);
        if (old->s_name[0])
            rename_parameter(x, from, old);
    }
}

/* Every open window hears "updatewindow"; the views repaint the learning
   focus. */
void table_refresh(t_parameter_map *x)
{
    object_notify(x, gensym("updatewindow"), nullptr);
    map_tell_views(x->patcher, gensym("repaintlearningfocusbox"), 0, nullptr);
}

/* A window asking to be filled: emptied, then handed copies of every
   mapping in table order. */
void table_fillwindow(t_parameter_map *x, t_object *window)
{
    if (!window)
        return;
    std::vector<MapInfo> all = map_getmaps(&x->ob, gensym("all"));
    // The rows are a second copy in the public record type. They live until this method returns,
    // which covers the call that hands them to the window.
    std::vector<t_parameter_mapinfo> rows(all.begin(), all.end());
    object_method(window, gensym("clear"));
    object_method(window, gensym("addsomerows"), reinterpret_cast<void *>(long(rows.size())), rows.data());
}

void *table_new(t_object *patcher)
{
    auto *x = static_cast<t_parameter_map *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->patcher = patcher;
    x->state = new TableState;
    x->state->feedback = map_feedback_new();
    x->refresh = qelem_new(x, as_method(table_refresh));
    // The table is announced globally last, when its state, feedback and queue element exist, so
    // that events reaching it find it complete.
    map_global_addtable(&x->ob);
    return x;
}

void table_free(t_parameter_map *x)
{
    // The reverse of table_new: the table first leaves the global list so that no further events
    // are sent to it, then the queue element goes so that no pending refresh runs on it. The state
    // is deleted last, because detaching and the feedback still need it.
    map_global_removetable(&x->ob);
    qelem_free(x->refresh);
    detach_all(x);
    map_feedback_free(x->state->feedback);
    delete x->state;
}

// A missing or unreadable key leaves the field as it was, so the caller's initial value serves as
// the default.
template <typename T> void read_long(t_dictionary *d, const char *key, T &field)
{
    t_atom_long value = 0;
    if (dictionary_getlong(d, gensym(key), &value) == KERNEL_ERR_NONE)
        field = static_cast<T>(value);
}

void read_float(t_dictionary *d, const char *key, double &field)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) == KERNEL_ERR_NONE &&
        (atom_gettype(&a) == ATOMTYPE_FLOAT || atom_gettype(&a) == ATOMTYPE_LONG))
        field = atom_getfloat(&a);
}

/* Numbers where numbers belong: a mapping with text for a number is no
   mapping. */
bool numeric_fields(t_dictionary *d)
{
    // Missing keys are accepted; what fails is a key that is present with another kind of value.
    // Without this check the readers would skip such a value and quietly keep the default.
    for (const char *key : {"min", "max", "scale", "steps", "flags", "active", "relative", "trigger", "toggle",
                            "pickup"}) {
        t_atom a;
        if (dictionary_getatom(d, gensym(key), &a) == KERNEL_ERR_NONE && atom_gettype(&a) != ATOMTYPE_FLOAT &&
            atom_gettype(&a) != ATOMTYPE_LONG)
            return false;
    }
    return true;
}

bool finite(const MapInfo &m)
{
    return std::isfinite(m.min) && std::isfinite(m.max) && std::isfinite(m.scale);
}

/* One source type's mappings of a saved "parameter_map". */
void read_type(t_parameter_map *x, t_symbol *type, t_dictionary *byname, bool onlyexisting)
{
    long count = 0;
    t_symbol **names = nullptr;
    dictionary_getkeys_ordered(byname, &count, &names);
    for (long k = 0; k < count; ++k) {
        t_object *entry = nullptr;
        MapInfo m;
        // An unreadable entry is reported and passed over, and the loop goes on, so one bad
        // mapping does not cost the document the others.
        if (dictionary_getdictionary(byname, names[k], &entry) != KERNEL_ERR_NONE || !entry ||
            !map_fromdictionary(x->patcher, type, names[k], reinterpret_cast<t_dictionary *>(entry), &m)) {
            object_error(x->patcher, "parameter_map: mapping of %s is not readable: left out", names[k]->s_name);
            continue;
        }
        // With onlyexisting set, a mapping whose parameter has no box in the patcher is skipped
        // without a message. Otherwise it is stored and waits for its parameter.
        if (onlyexisting && !parameter_api_box_fromparamname(x->patcher, names[k]))
            continue;
        map_docreate_direct(&x->ob, m);
    }
    if (names)
        dictionary_freekeys(byname, count, names);
}

} // namespace

/* ---- Reading and writing records ---- */

bool map_fromdictionary(t_object *patcher, t_symbol *type, t_symbol *destination, t_dictionary *d, MapInfo *out)
{
    // The fields are collected in a local record and copied out at the end, so a failure leaves
    // the caller's record unchanged. A type or destination passed in goes before the dictionary; a
    // null one must be found under "srctype" or "dstname".
    MapInfo m;
    m.patcher = patcher;
    m.type = type;
    m.destination = destination;
    if (!d || dictionary_getsym(d, gensym("srcname"), &m.source) != KERNEL_ERR_NONE || !m.source ||
        !m.source->s_name[0] || !numeric_fields(d))
        return false;
    if (!m.type && dictionary_getsym(d, gensym("srctype"), &m.type) != KERNEL_ERR_NONE)
        return false;
    if (!m.destination && dictionary_getsym(d, gensym("dstname"), &m.destination) != KERNEL_ERR_NONE)
        return false;
    if (!m.type || !m.destination || !m.destination->s_name[0])
        return false;
    read_long(d, "flags", m.flags);
    read_float(d, "min", m.min);
    read_float(d, "max", m.max);
    read_float(d, "scale", m.scale);
    // Steps may be saved as a float, so they are read as one and cut to an integer: 7.9 gives 7. A
    // value that is not finite becomes 0, since converting it to an integer is undefined.
    double steps = 0;
    read_float(d, "steps", steps);
    m.steps = std::isfinite(steps) ? t_atom_long(steps) : 0;
    read_long(d, "active", m.active);
    m.active = m.active ? 1 : 0;
    read_long(d, "relative", m.relative);
    // Both keys fill the same field, and "toggle" counts only when "trigger" is absent.
    // map_todictionary writes "trigger" alone.
    if (dictionary_hasentry(d, gensym("trigger")))
        read_long(d, "trigger", m.trigger);
    else
        read_long(d, "toggle", m.trigger);
    read_long(d, "pickup", m.pickup);
    if (!finite(m))
        return false;
    *out = m;
    return true;
}

// A scale of 1, zero steps, flags and modes, and an active state of on are left out to keep the
// dictionary short. Reading it back gives the same mapping only if those are the initial values of
// a MapInfo, so a changed default there has to be matched here.
t_dictionary *map_todictionary(const MapInfo &m, bool keys)
{
    t_dictionary *d = dictionary_new();
    // The type and destination are written as fields when the record stands alone. In a saved
    // document they are already the keys around it, so keys is false there.
    if (keys) {
        dictionary_appendsym(d, gensym("srctype"), m.type);
        dictionary_appendsym(d, gensym("dstname"), m.destination);
    }
    dictionary_appendsym(d, gensym("srcname"), m.source);
    dictionary_appendfloat(d, gensym("min"), m.min);
    dictionary_appendfloat(d, gensym("max"), m.max);
    if (std::fabs(m.scale - 1) > k_map_epsilon)
        dictionary_appendfloat(d, gensym("scale"), m.scale);
    if (m.steps)
        dictionary_appendfloat(d, gensym("steps"), static_cast<double>(m.steps));
    if (m.flags)
        dictionary_appendlong(d, gensym("flags"), m.flags);
    if (!m.active)
        dictionary_appendlong(d, gensym("active"), 0);
    const std::pair<const char *, int32_t> modes[] = {
        {"relative", m.relative}, {"trigger", m.trigger}, {"pickup", m.pickup}};
    for (const auto &mode : modes)
        if (mode.second)
            dictionary_appendlong(d, gensym(mode.first), mode.second);
    return d;
}

/* ---- The table ---- */

t_object *map_table_of(t_object *patcher, bool create)
{
    // Any patcher of a tree leads to the one table of its top patcher. Before the class is
    // registered the result is null, whatever create says.
    t_object *top = patcher && s_class ? jpatcher_get_toppatcher(patcher) : nullptr;
    if (!top)
        return nullptr;
    t_object *found = nullptr;
    if (object_obex_lookup(top, sym_table(), &found) == KERNEL_ERR_NONE && found)
        return found;
    if (!create)
        return nullptr;
    auto *made = static_cast<t_parameter_map *>(table_new(top));
    if (made)
        object_obex_store(top, sym_table(), &made->ob);
    return made ? &made->ob : nullptr;
}

t_object *map_table_patcher(t_object *table)
{
    return as_table(table)->patcher;
}

FeedbackSet *map_table_feedback(t_object *table)
{
    return as_table(table)->state->feedback;
}

// The mapping is copied out under the lock, so the caller never holds a pointer that another
// thread could erase. A null out just asks whether the mapping exists.
bool map_lookup(t_object *table, t_symbol *type, t_symbol *destination, MapInfo *out)
{
    TableState *s = as_table(table)->state;
    ReadLock lock(s->lock);
    const MapInfo *m = find_stored(s, type, destination);
    if (m && out)
        *out = *m;
    return m != nullptr;
}

// Returns copies taken under the shared lock. The name "all" gathers the types one after another
// in table order; another name with no mappings gives an empty list.
std::vector<MapInfo> map_getmaps(t_object *table, t_symbol *type)
{
    TableState *s = as_table(table)->state;
    std::vector<MapInfo> out;
    ReadLock lock(s->lock);
    for (TypeMaps &t : s->types)
        if (type == gensym("all") || t.type == type)
            for (auto &m : t.made)
                out.push_back(*m);
    return out;
}

// The index by source makes this cheap for the event path. Inactive mappings stay stored but are
// left out here, so an event does not reach their parameters.
std::vector<MapInfo> map_of_source(t_object *table, t_symbol *type, t_symbol *source)
{
    TableState *s = as_table(table)->state;
    std::vector<MapInfo> out;
    ReadLock lock(s->lock);
    TypeMaps *t = type_maps(s, type);
    if (!t)
        return out;
    auto found = t->bysource.find(source);
    if (found != t->bysource.end())
        for (const MapInfo *m : found->second)
            if (m->active)
                out.push_back(*m);
    return out;
}

void map_store_last(t_object *table, const MapInfo &m)
{
    TableState *s = as_table(table)->state;
    WriteLock lock(s->lock);
    // The caller works on a copy, and the table may have changed meanwhile. The last value is kept
    // only if the mapping still exists with the same source, and no other field is written back.
    if (MapInfo *stored = find_stored(s, m.type, m.destination); stored && stored->source == m.source)
        stored->last = m.last;
}

// Creating a mapping for a type and parameter that already have one replaces it. The source type
// must be known globally, and the patcher in the given record is overwritten with the table's own.
long map_docreate_direct(t_object *table, const MapInfo &given)
{
    auto *x = as_table(table);
    if (!map_global_getsource(given.type) || !given.source || !given.destination)
        return -1;
    MapInfo m = given;
    m.patcher = x->patcher;
    {
        WriteLock lock(x->state->lock);
        erase_stored(x->state, m.type, m.destination);
        insert_stored(x->state, m);
    }
    // Attaching follows the unlocking. If the parameter does not exist yet, the mapping is stored
    // all the same.
    attach(x, m.destination);
    map_schedule_refresh(table);
    return 0;
}

long map_dodelete_direct(t_object *table, t_symbol *type, t_symbol *destination)
{
    auto *x = as_table(table);
    bool still_mapped = false;
    {
        WriteLock lock(x->state->lock);
        if (!erase_stored(x->state, type, destination))
            return -1;
        // If a parameter is mapped by both "midi" and "key" and the "midi" mapping is deleted, the
        // "key" one still needs the attachment. The other types are therefore checked while the
        // lock is held.
        still_mapped = mapped_anywhere(x->state, destination);
    }
    if (!still_mapped)
        detach(x, destination);
    map_schedule_refresh(table);
    return 0;
}

// The key finds the mapping and made supplies the new values. The type and destination are taken
// from the stored record, so an update cannot move a mapping to another parameter.
long map_doupdate_direct(t_object *table, const MapInfo &key, const MapInfo &made)
{
    auto *x = as_table(table);
    {
        WriteLock lock(x->state->lock);
        MapInfo *stored = find_stored(x->state, key.type, key.destination);
        if (!stored)
            return -1;
        // The limits are applied only when min or max was edited. Changing the steps, for example,
        // does not alter a range that was stored earlier.
        const bool range_changed =
            std::fabs(stored->min - made.min) > k_map_epsilon || std::fabs(stored->max - made.max) > k_map_epsilon;
        MapInfo m = made;
        m.patcher = x->patcher;
        m.type = stored->type;
        m.destination = stored->destination;
        ApiInfo info = {};
        if (range_changed && parameter_api_getinfo(x->patcher, m.destination, &info) == 0) {
            // The parameter's ends are sorted because std::clamp needs the lower bound first. For
            // a parameter of 0..127, a mapping edited to 200 and -5 becomes 127 and 0, which keeps
            // it inverted.
            m.min = std::clamp(m.min, std::min(info.mmin, info.mmax), std::max(info.mmin, info.mmax));
            m.max = std::clamp(m.max, std::min(info.mmin, info.mmax), std::max(info.mmin, info.mmax));
        }
        // A new source means another list in the index, so the mapping is erased and inserted
        // again and moves to the end of its type. With the same source it is overwritten in place
        // and keeps its position. After the erase, stored is no longer valid.
        if (m.source != stored->source) {
            erase_stored(x->state, stored->type, stored->destination);
            insert_stored(x->state, m);
        } else {
            *stored = m;
        }
    }
    map_schedule_refresh(table);
    return 0;
}

long map_set_active(t_object *table, const MapInfo &key, bool on)
{
    TableState *s = as_table(table)->state;
    {
        WriteLock lock(s->lock);
        MapInfo *stored = find_stored(s, key.type, key.destination);
        if (!stored)
            return -1;
        stored->active = on ? 1 : 0;
    }
    map_schedule_refresh(table);
    return 0;
}

// The mappings are dropped under the lock and the attachments after it. The index goes together
// with the records it points to, since both belong to the cleared types.
void map_clear(t_object *table)
{
    auto *x = as_table(table);
    {
        WriteLock lock(x->state->lock);
        x->state->types.clear();
    }
    detach_all(x);
    map_schedule_refresh(table);
}

void map_schedule_refresh(t_object *table)
{
    qelem_set(as_table(table)->refresh);
}

bool map_mapping_mode(t_object *table, t_symbol **learning)
{
    TableState *s = as_table(table)->state;
    if (learning)
        *learning = s->learning.load();
    return s->mapping_mode.load();
}

void map_set_mapping_mode(t_object *table, bool on, t_symbol *learning)
{
    TableState *s = as_table(table)->state;
    // Switching the mode off clears the learned type as well. The two are separate atomics and do
    // not change in one step, which is why parameter_map_ismapping tests both before it reports a
    // type.
    s->learning.store(on ? learning : nullptr);
    s->mapping_mode.store(on);
}

t_symbol *map_focus_parameter(t_object *table)
{
    return as_table(table)->state->focus.load();
}

void map_set_focus_parameter(t_object *table, t_symbol *name)
{
    as_table(table)->state->focus.store(name);
}

// Learning gets the event first, and an event it takes is not also applied to existing mappings. A
// table whose patcher sits in a vyltilde ignores events altogether.
void map_table_event(t_object *table, SourceEvent &e)
{
    auto *x = as_table(table);
    if (jpatcher_is_in_vyltilde(x->patcher))
        return;
    if (x->state->mapping_mode.load() && map_learn_event(table, e))
        return;
    // The copies let the event be applied after the shared lock is released. map_store_last needs
    // the exclusive lock, and taking that while holding the shared one would block the thread on
    // itself.
    std::vector<MapInfo> maps = map_of_source(table, e.type, e.name);
    if (!maps.empty())
        map_apply_event(table, e, maps);
}

// A mapping can be stored before its parameter exists, for instance while a document loads. When a
// record registers under a mapped name, the table starts following it here; a patcher without a
// table gets none made.
void map_record_registered(t_object *holder, t_param_object *record)
{
    t_object *table = holder ? map_table_of(holder, false) : nullptr;
    if (!table || !record->parameter_longname)
        return;
    auto *x = as_table(table);
    bool mapped = false;
    {
        // The shared lock covers the search alone and is released before attaching.
        ReadLock lock(x->state->lock);
        mapped = mapped_anywhere(x->state, record->parameter_longname);
    }
    if (mapped)
        attach(x, record->parameter_longname);
}

} // namespace vyl::params

using namespace vyl::params;

// The class pointer doubles as the mark that this has run, so a second call does nothing. It is
// set before the global part and the box are initialised, which lets map_table_of work from then
// on.
void parameter_map_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("_parameter_map", as_method(table_new), as_method(table_free), sizeof(t_parameter_map),
                           nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(table_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(table_fillwindow), "updatewindow", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
    map_global_init();
    map_box_init();
}

t_object *parameter_map_initpatcher(t_object *patcher)
{
    return map_table_of(patcher, true);
}

t_kernel_err parameter_map_fromdictionary_direct(t_object *patcher, t_dictionary *d, long onlyexisting)
{
    // Only a top-level patcher reads mappings, because the table covers the whole tree below it; a
    // subpatcher is refused with -1.
    if (!patcher || jpatcher_get_toppatcher(patcher) != patcher || !d)
        return -1;
    t_object *table = map_table_of(patcher, true);
    if (!table)
        return -1;
    // A document without the entry is a success, and mappings already in the table stay. The table
    // has been created by then.
    if (!dictionary_hasentry(d, gensym("parameter_map")))
        return 0;
    t_object *saved = nullptr;
    if (dictionary_getdictionary(d, gensym("parameter_map"), &saved) != KERNEL_ERR_NONE || !saved) {
        object_error(patcher, "\"parameter_map\" is not a dictionary: left out");
        return -1;
    }
    // Emptying waits until the saved entry has proved to be a dictionary, so an entry of the wrong
    // kind leaves the current mappings in place.
    map_clear(table);
    auto *bytype = reinterpret_cast<t_dictionary *>(saved);
    long count = 0;
    t_symbol **types = nullptr;
    dictionary_getkeys_ordered(bytype, &count, &types);
    for (long k = 0; k < count; ++k) {
        t_object *byname = nullptr;
        // A source type that is unknown, or whose value is not a dictionary, is reported and left
        // out, and the remaining types are still read.
        if (map_global_getsource(types[k]) &&
            dictionary_getdictionary(bytype, types[k], &byname) == KERNEL_ERR_NONE && byname)
            read_type(as_table(table), types[k], reinterpret_cast<t_dictionary *>(byname), onlyexisting != 0);
        else
            object_error(patcher, "parameter_map: source type %s is not known: left out", types[k]->s_name);
    }
    if (types)
        dictionary_freekeys(bytype, count, types);
    return 0;
}

t_kernel_err parameter_map_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || jpatcher_get_toppatcher(patcher) != patcher)
        return -1;
    t_object *table = map_table_of(patcher, false);
    if (!table || !d)
        return -1;
    std::vector<MapInfo> all = map_getmaps(table, gensym("all"));
    // An empty table writes no entry and still counts as success, unlike a patcher that has no
    // table, which returns -1.
    if (all.empty())
        return 0;
    t_dictionary *bytype = dictionary_new();
    // Builds two levels, first the source type and then the parameter's long name. Two "midi"
    // mappings and one "key" mapping give two inner dictionaries, with two entries and one. Each
    // inner one is made when its type first turns up.
    for (const MapInfo &m : all) {
        t_object *byname = nullptr;
        if (dictionary_getdictionary(bytype, m.type, &byname) != KERNEL_ERR_NONE || !byname) {
            byname = reinterpret_cast<t_object *>(dictionary_new());
            dictionary_appenddictionary(bytype, m.type, byname);
        }
        dictionary_appenddictionary(reinterpret_cast<t_dictionary *>(byname), m.destination,
                                    reinterpret_cast<t_object *>(map_todictionary(m, false)));
    }
    dictionary_appenddictionary(d, gensym("parameter_map"), reinterpret_cast<t_object *>(bytype));
    return 0;
}

t_kernel_err parameter_map_docreate_direct(t_object *patcher, t_dictionary *mapinfo)
{
    t_object *table = map_table_of(patcher, true);
    MapInfo m;
    // With both names null, the dictionary must bring "srctype", "dstname" and "srcname" itself,
    // otherwise nothing is created.
    if (!table || !map_fromdictionary(map_table_patcher(table), nullptr, nullptr, mapinfo, &m))
        return -1;
    return map_docreate_direct(table, m);
}

// Two fields suffice, since the source type and the parameter's name identify a mapping. No table
// is created for a deletion; without one the result is -1.
t_kernel_err parameter_map_dodelete_direct(t_object *patcher, t_dictionary *mapinfo)
{
    t_object *table = map_table_of(patcher, false);
    t_symbol *type = nullptr, *destination = nullptr;
    if (!table || !mapinfo || dictionary_getsym(mapinfo, gensym("srctype"), &type) != KERNEL_ERR_NONE ||
        dictionary_getsym(mapinfo, gensym("dstname"), &destination) != KERNEL_ERR_NONE)
        return -1;
    return map_dodelete_direct(table, type, destination);
}

t_kernel_err parameter_map_doupdate_direct(t_object *patcher, t_dictionary *old, t_dictionary *made)
{
    t_object *table = map_table_of(patcher, false);
    t_symbol *type = nullptr, *destination = nullptr;
    if (!table || !old || dictionary_getsym(old, gensym("srctype"), &type) != KERNEL_ERR_NONE ||
        dictionary_getsym(old, gensym("dstname"), &destination) != KERNEL_ERR_NONE)
        return -1;
    MapInfo key, m;
    key.type = type;
    key.destination = destination;
    // The type and destination come from the old dictionary, so differing ones in the new
    // dictionary are ignored. The new one still needs a source name.
    if (!map_fromdictionary(map_table_patcher(table), type, destination, made, &m))
        return -1;
    return map_doupdate_direct(table, key, m);
}

long parameter_map_ismapped(t_object *patcher, t_symbol *type, t_symbol *longname)
{
    t_object *table = map_table_of(patcher, false);
    return table && map_lookup(table, type, longname, nullptr) ? 1 : 0;
}

// When no type is being learned, the caller gets the empty symbol and not null. Without a table it
// returns 0 before the type is written, so the caller's variable keeps its value.
long parameter_map_ismapping(t_object *patcher, t_symbol **type)
{
    t_object *table = map_table_of(patcher, false);
    if (!table)
        return 0;
    t_symbol *learning = nullptr;
    bool on = map_mapping_mode(table, &learning);
    if (type)
        *type = on && learning ? learning : gensym("");
    return on ? 1 : 0;
}

// The type is passed to map_getmaps, so "all" counts the mappings of every type, inactive ones
// included.
long parameter_map_mapcount_forsource(t_object *patcher, t_symbol *type)
{
    t_object *table = map_table_of(patcher, false);
    return table ? long(map_getmaps(table, type).size()) : 0;
}

// The result is 0 whether or not there was a table to tell, so it says nothing about a mapping
// being present.
long parameter_map_valueof_set(t_object *patcher, t_symbol *longname)
{
    if (t_object *table = map_table_of(patcher, false))
        map_feedback_after_change(table, longname);
    return 0;
}
