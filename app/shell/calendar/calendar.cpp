/*
 * The calendar object: its days, the file it is read from and saved to
 * after every new event, and adding an event.  Its clients hear
 * "modified" whenever its events change, also when the file could not be
 * written, so that no view keeps pointing at an event that was freed.
 */
#include "calendar_record.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "vyl/atomarray.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/fileformat.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/types.h"

namespace {

// Keeps one calendar object in s_calendar, filled from a JSON file in the preferences folder and
// written back as a whole after an event is added. On reading, each value becomes an event in the
// days map or a clone in the kept values; on writing, both are merged again under their keys. An
// added event sets dirty, and calendar_autosave then writes the file and notifies clients. The
// reading flag holds that save back while a dictionary is being loaded. The class must be
// registered before a calendar can be made, so both calendar_init and calendar_open see to it.
const char k_file[] = "vylcalendar.json";

t_class *s_class = nullptr;
t_calendar *s_calendar = nullptr;

// The class's free method, reached through object_free. Deleting days also frees its events
// through EventFree. Clearing s_calendar keeps calendar_get from returning a freed object.
void calendar_free(t_calendar *x)
{
    delete x->days;
    delete x->kept;
    if (s_calendar == x)
        s_calendar = nullptr;
}

t_calendar *calendar_new()
{
    auto *x = static_cast<t_calendar *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->days = new std::map<std::string, vyl::calendar::Day>;
    x->kept = new vyl::calendar::KeptValues;
    x->dirty = 0;
    x->reading = 0;
    object_register(_sym_(nobox), symbol_unique(), x);
    return x;
}

void register_class()
{
    // Both calendar_init and calendar_open come through here, so a second call must not register
    // the class again.
    if (s_class)
        return;
    t_class *c = class_new("calendar", nullptr, as_method(calendar_free), sizeof(t_calendar), nullptr, 0, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

/* One value of a day from the file: an event, or kept aside. */
void read_value(t_calendar *x, t_symbol *key, const t_atom &value, vyl::calendar::Day &day,
                vyl::calendar::ResolvedFiles &files)
{
    // The class name is tested before the cast, since an atom's object may also be an array. When
    // event_from refuses the dictionary, control falls through to the last line and the value is
    // kept.
    if (atom_gettype(&value) == ATOMTYPE_OBJ && object_classname(static_cast<t_object *>(atom_getobj(&value))) == gensym("dictionary"))
        if (t_datedevent *event =
                vyl::calendar::event_from(reinterpret_cast<t_dictionary *>(atom_getobj(&value)), key, files)) {
            day.emplace_back(event);
            return;
        }
    x->kept->keep(key->s_name, value);
}

/* Saves when dirty; the clients hear of the change even when the file
   could not be written. */
void calendar_autosave(t_calendar *x)
{
    if (!x->dirty)
        return;
    t_dictionary *d = calendar_todictionary(x);
    short folder = 0;
    if (preferences_path("", 1, &folder) == 0)
        dictionary_write(d, k_file, folder);
    object_free(d);
    // Cleared whatever came of the write. The events stay in memory, and the next added event
    // writes the whole calendar again.
    x->dirty = 0;
    object_notify(x, gensym("modified"), nullptr);
}

/* A value kept alone under its key: the dictionary takes it over. */
void append_single(t_dictionary *d, t_symbol *key, const t_atom &value)
{
    // The last branch may assume an array because clone_value lets only dictionaries and
    // atomarrays through as objects.
    if (atom_gettype(&value) != ATOMTYPE_OBJ) {
        dictionary_appendatom(d, key, &value);
        return;
    }
    auto *object = static_cast<t_object *>(atom_getobj(&value));
    if (object_classname(object) == gensym("dictionary"))
        dictionary_appenddictionary(d, key, object);
    else
        dictionary_appendatomarray(d, key, object);
}

// Replaces the system clock when set; null goes back to systime_seconds.
uint32_t (*s_now)(void) = nullptr;

uint32_t now_seconds()
{
    return s_now ? s_now() : systime_seconds();
}

} // namespace

namespace vyl::calendar {

KeptValues::~KeptValues()
{
    clear();
}

void KeptValues::keep(const std::string &key, const t_atom &value)
{
    // Cloned because the dictionary the value comes from is freed after reading. Values under one
    // key stay in the order they were read.
    kept[key].push_back(clone_value(value));
}

// The caller owns the cloned objects; the originals stay here for the next save.
void KeptValues::copy_into(const std::string &key, std::vector<t_atom> &out) const
{
    auto found = kept.find(key);
    if (found != kept.end())
        for (const t_atom &value : found->second)
            out.push_back(clone_value(value));
}

std::vector<std::string> KeptValues::keys() const
{
    std::vector<std::string> names;
    for (const auto &entry : kept)
        names.push_back(entry.first);
    return names;
}

void KeptValues::clear()
{
    // Atoms do not free their objects when the vector goes, so this must happen before the map is
    // emptied.
    for (auto &entry : kept)
        for (t_atom &value : entry.second)
            if (atom_gettype(&value) == ATOMTYPE_OBJ)
                object_free(static_cast<t_object *>(atom_getobj(&value)));
    kept.clear();
}

} // namespace vyl::calendar

// A window class hook must be set before this call to be used in place of the fallback.
// calendar_addevent comes here again as long as there is no calendar, so these steps can run more
// than once.
void calendar_init(void)
{
    if (g_appshell_hooks.calendarwindow_initclass)
        g_appshell_hooks.calendarwindow_initclass();
    else
        calendarwindow_unavailable_initclass();
    saveastemplatewindow_initclass();
    register_class();
    calendar_open();
}

void calendar_open(void)
{
    register_class();
    short folder = 0;
    // A calendar already open is not read again. Without a preferences folder s_calendar stays
    // null.
    if (s_calendar || preferences_path("", 1, &folder) != 0)
        return;
    s_calendar = calendar_new();
    t_dictionary *d = nullptr;
    // If the file cannot be read, the new calendar simply stays empty.
    if (s_calendar && dictionary_read(k_file, folder, &d) == KERNEL_ERR_NONE && d) {
        calendar_fromdictionary(s_calendar, d);
        object_free(d);
    }
}

uint32_t calendar_now(void)
{
    return now_seconds();
}

t_calendar *calendar_get(void)
{
    return s_calendar;
}

// Drops the calendar without saving; the next calendar_open reads the file afresh.
void calendar_forget(void)
{
    if (s_calendar)
        object_free(s_calendar);
    s_calendar = nullptr;
}

void calendar_setclock(uint32_t (*now)(void))
{
    s_now = now;
}

// The caller owns the result and frees it.
t_dictionary *calendar_todictionary(t_calendar *x)
{
    t_dictionary *d = dictionary_new();
    std::vector<std::string> keys = x->kept->keys();
    for (const auto &day : *x->days)
        keys.push_back(day.first);
    std::sort(keys.begin(), keys.end());
    // A date with both events and kept values is listed twice, and unique only drops neighbours,
    // hence the sort first.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const std::string &key : keys) {
        std::vector<t_atom> values;
        auto day = x->days->find(key);
        if (day != x->days->end())
            for (const auto &event : day->second) {
                t_atom value;
                atom_setobj(&value, datedevent_todictionary(event.get()));
                values.push_back(value);
            }
        // Must be taken before the kept values are appended, or it could not tell them from
        // events.
        const bool only_kept = values.empty();
        x->kept->copy_into(key, values);
        if (values.empty())
            continue;
        // Only a single kept value is written bare. One event goes into an array of one; one event
        // plus one kept value makes an array of two.
        if (only_kept && values.size() == 1) {
            append_single(d, gensym(key.c_str()), values[0]); // as it was read
            continue;
        }
        t_atomarray *array = atomarray_new(long(values.size()), values.data());
        // Makes the array own the event dictionaries and clones, so freeing the outer dictionary
        // releases them too.
        atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
        dictionary_appendatomarray(d, gensym(key.c_str()), reinterpret_cast<t_object *>(array));
    }
    return d;
}

// Adds to what the calendar already holds. The dictionary stays the caller's.
void calendar_fromdictionary(t_calendar *x, t_dictionary *d)
{
    if (!x || !d)
        return;
    x->reading = 1;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    vyl::calendar::ResolvedFiles files;
    for (long k = 0; k < count; ++k) {
        long size = 0;
        t_atom *values = nullptr;
        if (dictionary_getatoms(d, keys[k], &size, &values) != KERNEL_ERR_NONE || size < 1)
            continue;
        t_datetime date;
        if (!vyl::calendar::parse_datekey(keys[k]->s_name, &date)) {
            for (long i = 0; i < size; ++i)
                x->kept->keep(keys[k]->s_name, values[i]);
            continue;
        }
        // The day is made even if all its values end up kept; readers treat an empty day like a
        // missing one.
        vyl::calendar::Day &day = (*x->days)[keys[k]->s_name];
        for (long i = 0; i < size; ++i)
            read_value(x, keys[k], values[i], day, files);
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    x->reading = 0;
}

void calendar_addevent(const char *pathname, const char *name, t_symbol *type, t_symbol *kind)
{
    if (recent_initializing())
        return;
    if (!s_calendar)
        calendar_init();
    t_calendar *x = s_calendar;
    if (!x)
        return; // no preferences folder: nothing is recorded
    // Read once, so that the event's time and its day key agree even around midnight.
    const uint32_t now = calendar_now();
    t_datedevent *made = datedevent_new(now, pathname, name, type, kind);
    if (!made)
        return;
    vyl::calendar::Event event(made);
    t_datetime date;
    systime_secondstodate(now, &date);
    t_symbol *key = nullptr;
    calendar_getdatekey(x, &date, &key);
    vyl::calendar::Day &day = (*x->days)[key->s_name];
    // A file used twice in a day leaves one event: opened at 9:00 and 15:00, only the 15:00 one
    // remains, at the end of the list. The erase comes before the push, since the new event would
    // match itself.
    day.erase(std::remove_if(day.begin(), day.end(),
                             [&](const vyl::calendar::Event &old) { return datedevent_compare(old.get(), made); }),
              day.end());
    day.push_back(std::move(event));
    if (x->reading)
        return;
    x->dirty = 1;
    calendar_autosave(x);
}

void calendar_openevent(const t_datedevent *event)
{
    if (!event)
        return;
    t_fourcc type = 0;
    fileformat_symtofiletype(event->type, &type);
    char filename[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (path_frompathname(event->pathname.c_str(), &folder, filename) != 0 || !filename[0])
        return;
    char native[MAX_PATH_CHARS] = "";
    // With an error code, exists does not throw; a failed check gives false and nothing is opened.
    std::error_code ignored;
    if (path_toabsolutesystempath(folder, filename, native) != 0 || !std::filesystem::exists(native, ignored))
        return; // deleted since: nothing to open
    recent_openfile(filename, short(folder), type);
}
