/*
 * The process-wide side of mappings: the registry of source types ("midi"
 * first, then "key"), the list of every mapping table, and the dispatch
 * that hands one control's event to every table.  The registry listens to
 * the event notifier for key presses and releases; MIDI arrives through
 * parameter_map_global_midievent from the MIDI input path.
 */
#include <algorithm>
#include <mutex>
#include <vector>

#include "parameter_map_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/parameter.h"

namespace vyl::params {
namespace {

constexpr long k_no_source = 2;

struct Registry {
    t_object ob;
};

/* Sources are registered at start-up on the main thread and never
   removed, so readers need no lock once they are in. */
std::vector<MapSource> &sources()
{
    static std::vector<MapSource> all;
    return all;
}

std::recursive_mutex &tables_lock()
{
    static std::recursive_mutex m;
    return m;
}

std::vector<t_object *> &tables()
{
    static std::vector<t_object *> all;
    return all;
}

t_class *s_registry_class = nullptr;
t_object *s_registry = nullptr;
bool s_hears_keys = false;
long s_colour_counter = 0;

void source_colour(MapSource &s)
{
    static const double cycle[9][3] = {{1, 0, 0},     {0, 1, 0},     {0, 0, 1},     {1, 1, 0},    {1, 0, 1},
                                       {0, 1, 1},     {1, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 1}};
    long palette = s.type == gensym("midi") ? 15 : s.type == gensym("key") ? 14 : -1;
    if (palette >= 0) {
        t_jrgba c = {0, 0, 0, 1};
        sorn_default_color_rgba(&c, palette);
        s.rgb[0] = c.red;
        s.rgb[1] = c.green;
        s.rgb[2] = c.blue;
        return;
    }
    const double *rgb = cycle[s_colour_counter++ % 9];
    for (int k = 0; k < 3; ++k)
        s.rgb[k] = rgb[k];
}

/* The key notification: character, key code, modifiers, special code. */
void registry_notify(Registry *, t_symbol *, t_symbol *msg, void *, void *data)
{
    static t_symbol *const key = gensym("key"), *const keyup = gensym("keyup");
    if ((msg != key && msg != keyup) || !data)
        return;
    const auto *values = static_cast<const t_atom_long *>(data);
    t_atom_long code = values[3] < 0 ? values[3] : values[1];
    map_source_key_newevent(code, values[2], msg == key);
}

void *registry_new(void)
{
    return object_alloc(s_registry_class);
}

} // namespace

const MapSource *map_global_getsource(t_symbol *type)
{
    for (const MapSource &s : sources())
        if (s.type == type)
            return &s;
    return nullptr;
}

long map_global_doregister(const MapSource &source)
{
    const char *name = source.type ? source.type->s_name : "";
    if (map_global_getsource(source.type)) {
        error("parameter mapping source %s already registered", name);
        return -1;
    }
    if (!source.type || !*name || !source.getreadablename || !source.setreadablename) {
        error("could not register parameter mapping source %s: invalid arguments", name);
        return -1;
    }
    MapSource made = source;
    source_colour(made);
    sources().push_back(made);
    return 0;
}

void map_global_addtable(t_object *table)
{
    std::lock_guard<std::recursive_mutex> lock(tables_lock());
    tables().push_back(table);
    // The event notifier is made at start-up; a registry made before it
    // attaches with the first table.
    t_object *notifier = gensym("##eventnotifier##")->s_thing;
    if (!s_hears_keys && s_registry && notifier) {
        object_attach_byptr_register(s_registry, notifier, _sym_(nobox));
        s_hears_keys = true;
    }
}

void map_global_removetable(t_object *table)
{
    std::lock_guard<std::recursive_mutex> lock(tables_lock());
    auto &all = tables();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (*it == table) {
            all.erase(it);
            return;
        }
}

/* The list stays locked through the dispatch, so that a table is never
   freed while another thread hands it an event. */
long map_global_sourceevent(t_symbol *type, t_symbol *name, const t_midi_eventnotification *raw,
                            t_atom_long rawvalue, double value, long flags)
{
    const MapSource *source = map_global_getsource(type);
    if (!source)
        return k_no_source;
    SourceEvent e{type, name, raw, rawvalue, value, source, flags == -1 ? source->flags : uint32_t(flags), 0};
    std::lock_guard<std::recursive_mutex> lock(tables_lock());
    const std::vector<t_object *> listed = tables();
    for (t_object *table : listed)
        if (std::find(tables().begin(), tables().end(), table) != tables().end())
            map_table_event(table, e);
    return e.result;
}

void map_global_init()
{
    if (s_registry_class)
        return;
    t_class *c = class_new("parameter_map_global", as_method(registry_new), nullptr, sizeof(Registry), nullptr, 0);
    class_addmethod(c, as_method(registry_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_registry_class = c;
    s_registry = static_cast<t_object *>(registry_new());
    map_global_doregister(map_source_midi());
    map_global_doregister(map_source_key());
    if (t_object *notifier = gensym("##eventnotifier##")->s_thing) {
        object_attach_byptr_register(s_registry, notifier, _sym_(nobox));
        s_hears_keys = true;
    }
}

} // namespace vyl::params

using namespace vyl::params;

t_atom_long parameter_map_global_midievent(t_midi_eventnotification *event)
{
    return event ? map_source_midi_newevent(event) : -1;
}

long parameter_map_global_verify_srctype(t_symbol *type)
{
    return map_global_getsource(type) ? 1 : 0;
}

t_symbol *parameter_map_global_getsrctype(long index)
{
    const auto &all = sources();
    return index >= 0 && size_t(index) < all.size() ? all[size_t(index)].type : gensym("");
}

t_symbol *parameter_map_readablesrcname_fromsrcname(t_symbol *type, t_symbol *name)
{
    const MapSource *s = map_global_getsource(type);
    return s && s->getreadablename ? s->getreadablename(name) : name;
}

long parameter_map_global_sourceevent_flags(t_symbol *type, t_symbol *name, t_atom_long rawvalue, double value,
                                            long flags)
{
    return map_global_sourceevent(type, name, nullptr, rawvalue, value, flags);
}
