/*
 * What a user does to a patcher's mappings: mapping mode and the learning
 * focus, learning a mapping by touching a control, Backspace deleting the
 * focused one, and the undoable edits (create, delete, change source or
 * destination, change settings, switch off, delete several) recorded by
 * the patcher controller under the category "parameter_map".  A mapping
 * learnt on the MIDI thread is made at once and recorded later on the main
 * thread.  Views are told of mapping mode and focus on the main thread
 * only; the MIDI thread reads the focused parameter's name the table
 * keeps.
 */
#include <cmath>

#include "param_hub_internal.h"
#include "parameter_map_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/patcherview.h"
#include "vyl/systhread.h"

namespace vyl::params {
namespace {

t_symbol *sym(const char *s)
{
    return gensym(s);
}

// Null when the table has no patcher. The edits below then return -1, while record_later records
// nothing.
t_object *controller_of(t_object *table)
{
    t_object *patcher = map_table_patcher(table);
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

// Packs a callback and its argument into one object, because the traversal hands each_view_of a
// single pointer.
struct ViewCall {
    void (*fn)(t_object *view, void *arg);
    void *arg;
};

long each_view_of(t_object *patcher, void *arg)
{
    auto *call = static_cast<ViewCall *>(arg);
    // The next view is read from the current one after the call, so fn must not destroy the view
    // it is given.
    for (t_object *view = jpatcher_get_firstview(patcher); view; view = patcherview_get_nextview(view))
        call->fn(view, call->arg);
    return 0;
}

void each_view(t_object *patcher, void (*fn)(t_object *view, void *arg), void *arg)
{
    if (!patcher)
        return;
    // This lives on the stack and is valid only while the traversal runs, so fn may not keep a
    // pointer to it.
    ViewCall call{fn, arg};
    long result = 0;
    jpatcher_traverse(patcher, each_view_of, &call, &result);
}

/* The main-thread record of a mapping that another thread made: the
   transactions are recorded without being performed. */
void record_later(t_object *table, t_symbol *, short argc, t_atom *argv)
{
    // The deferred call owns this dictionary: it was built in create_off_main_thread and is freed
    // at the end here, even when there is no controller or no "create" entry.
    auto *d = argc > 0 ? static_cast<t_dictionary *>(atom_getobj(argv)) : nullptr;
    t_object *controller = controller_of(table);
    t_object *made = nullptr, *old = nullptr;
    if (d && controller && dictionary_getdictionary(d, sym("create"), &made) == KERNEL_ERR_NONE && made) {
        // A "delete" entry is present only when the new mapping replaced one. The wrapper then
        // joins both transactions, so that the replacement is undone as a single step; a plain
        // create needs none.
        const bool both = dictionary_getdictionary(d, sym("delete"), &old) == KERNEL_ERR_NONE && old;
        if (both) {
            jpatchercontroller_wrapper_begin(controller, sym("mapping_create_wrapper"));
            // The last argument is 0 here and 1 in map_docreate and map_delete. The table was
            // already changed on the other thread, so performing the edit again would apply it
            // twice.
            jpatchercontroller_mapping_delete(controller, reinterpret_cast<t_dictionary *>(old), 0);
        }
        jpatchercontroller_mapping_create(controller, reinterpret_cast<t_dictionary *>(made), 0);
        if (both)
            jpatchercontroller_wrapper_end(controller, 0);
    }
    if (d)
        object_free(d);
}

// Changes the table directly, so that the mapping works at once, and gathers what was done in a
// dictionary for record_later. That dictionary holds the full old and new mappings, since the
// table may have changed again by the time the main thread gets to it.
long create_off_main_thread(t_object *table, const MapInfo &m)
{
    t_dictionary *later = dictionary_new();
    MapInfo old;
    // A mapping is found by its type and destination, so a parameter that already has one of this
    // type must lose it first. The lookup fills a copy, which is still usable for the record after
    // the direct delete.
    if (map_lookup(table, m.type, m.destination, &old)) {
        map_dodelete_direct(table, old.type, old.destination);
        dictionary_appenddictionary(later, sym("delete"), reinterpret_cast<t_object *>(map_todictionary(old, true)));
    }
    long result = map_docreate_direct(table, m);
    dictionary_appenddictionary(later, sym("create"), reinterpret_cast<t_object *>(map_todictionary(m, true)));
    t_atom a;
    atom_setobj(&a, later);
    defer_low(table, as_method(record_later), nullptr, 1, &a);
    return result;
}

// A source type may supply its own comparison, for which two different names can mean the same
// control. Without one the symbols are compared by pointer, which is enough because gensym returns
// one symbol per name.
bool same_source(const MapSource *source, t_symbol *mapped, t_symbol *incoming)
{
    return source && source->isequal ? source->isequal(mapped, incoming) : mapped == incoming;
}

bool is_backspace(const SourceEvent &e)
{
    // The whole source name must match, so a key event whose name differs in any part, such as the
    // number before "modifiers", is not taken as Backspace.
    return e.type == sym("key") && e.name == sym("0.modifiers.-7.code.key");
}

// Compares the settings only, not the type, source or destination. The floating-point fields must
// differ by more than k_map_epsilon, so rounding from an edit field does not count as a change;
// the other fields are compared exactly.
bool mapping_differs(const MapInfo &a, const MapInfo &b)
{
    return std::fabs(a.min - b.min) > k_map_epsilon || std::fabs(a.max - b.max) > k_map_epsilon ||
           std::fabs(a.scale - b.scale) > k_map_epsilon || a.steps != b.steps || a.relative != b.relative ||
           a.trigger != b.trigger || a.pickup != b.pickup;
}

// Tells whether two records name the same mapping, whatever their settings. Together with
// mapping_differs it limits parameter_map_updatemap to changes of settings.
bool same_mapping(const MapInfo &a, const MapInfo &b)
{
    return a.type == b.type && a.source == b.source && a.destination == b.destination;
}

/* "mappingenabled" with the learnt source's colour; off without a source. */
void tell_mapping_mode(t_object *view, void *arg)
{
    const auto *source = static_cast<const MapSource *>(arg);
    // Opaque red stands in when there is no source. A source replaces only the first three
    // entries, so alpha stays 1. The array is local, so a view that wants the colour later must
    // copy it during the call.
    double rgba[4] = {1, 0, 0, 1};
    if (source)
        for (int k = 0; k < 3; ++k)
            rgba[k] = source->rgb[k];
    object_method(view, sym("mappingenabled"), reinterpret_cast<void *>(t_atom_long(source ? 1 : 0)),
                  source ? source->type : sym(""), rgba);
}

// A null box is passed on as it is; parameter_map_setlearning_forparameter sends one when the name
// has no box.
void send_setlearningfocusbox(t_object *view, void *box)
{
    object_method(view, sym("setlearningfocusbox"), box);
}

void send_plain(t_object *view, void *message)
{
    object_method(view, static_cast<t_symbol *>(message));
}

} // namespace

// Sends the message without arguments to the views of the patcher and of the patchers the
// traversal reaches. The last two parameters are not used.
void map_tell_views(t_object *patcher, t_symbol *message, long, void **)
{
    each_view(patcher, send_plain, message);
}

// Makes a mapping from a complete record, replacing the one the same type already has for that
// destination. On the main thread the controller both performs and records the edit; on another
// thread the table is changed first and the recording follows. Callers fill in range and patcher
// beforehand, as map_create does.
long map_docreate(t_object *table, const MapInfo &m)
{
    if (!systhread_ismainthread())
        return create_off_main_thread(table, m);
    t_object *controller = controller_of(table);
    if (!controller)
        return -1;
    t_dictionary *made = map_todictionary(m, true);
    MapInfo old;
    long result = 0;
    if (map_lookup(table, m.type, m.destination, &old)) {
        t_dictionary *gone = map_todictionary(old, true);
        // Delete and create share one wrapper so that a single undo brings the old mapping back.
        // It is closed with a nonzero flag when the create failed.
        jpatchercontroller_wrapper_begin(controller, sym("mapping_create_wrapper"));
        jpatchercontroller_mapping_delete(controller, gone, 1);
        result = long(jpatchercontroller_mapping_create(controller, made, 1));
        jpatchercontroller_wrapper_end(controller, result != 0);
        object_free(gone);
    } else {
        result = long(jpatchercontroller_mapping_create(controller, made, 1));
    }
    // The controller calls do not take over the dictionaries, so both are freed here after use.
    object_free(made);
    map_schedule_refresh(table);
    return result;
}

// Checks a new mapping and gives it the parameter's full range before making it. The source type
// must be registered, source and destination must be non-empty, and the parameter must exist. The
// record is taken by value because its patcher, min and max are overwritten: for a parameter
// running from 0 to 127, whatever min and max the caller passed become 0 and 127.
long map_create(t_object *table, MapInfo m)
{
    t_object *patcher = map_table_patcher(table);
    ApiInfo info = {};
    if (!map_global_getsource(m.type) || !m.source || !m.source->s_name[0] || !m.destination ||
        !m.destination->s_name[0] || !parameter_api_verify_paramname(patcher, m.destination) ||
        parameter_api_getinfo(patcher, m.destination, &info) != 0)
        return -1;
    m.patcher = patcher;
    m.min = info.mmin;
    m.max = info.mmax;
    return map_docreate(table, m);
}

// Callers that delete several mappings, or delete as part of a larger edit, pass refresh as false
// and leave one refresh for the end. A failed delete schedules none.
long map_delete(t_object *table, const MapInfo &m, bool refresh)
{
    t_object *controller = controller_of(table);
    if (!map_global_getsource(m.type) || !controller)
        return -1;
    t_dictionary *d = map_todictionary(m, true);
    long result = long(jpatchercontroller_mapping_delete(controller, d, 1));
    object_free(d);
    if (refresh && result == 0)
        map_schedule_refresh(table);
    return result;
}

// Offers an incoming event to the learning mode. True means the event was used up here; false
// leaves it to the caller. Bit 1 of e.result is set when a mapping was deleted or a control was
// learnt.
bool map_learn_event(t_object *table, SourceEvent &e)
{
    t_symbol *learning = nullptr;
    map_mapping_mode(table, &learning);
    t_symbol *focus = map_focus_parameter(table);
    // Tested before the event type, so Backspace also deletes while "midi" is being learnt. With a
    // parameter in focus the key is used up even when there was nothing to delete, and so cannot
    // itself be learnt as a source.
    if (is_backspace(e) && focus) {
        MapInfo m;
        if (learning && map_lookup(table, learning, focus, &m) && map_delete(table, m, true) == 0)
            e.result |= 1;
        return true;
    }
    if (e.type != learning || !focus)
        return false;
    MapInfo m;
    if (map_lookup(table, e.type, focus, &m)) {
        // Touching the control that is already mapped changes nothing and returns false; otherwise
        // each further movement of it would record another edit.
        if (same_source(e.source, m.source, e.name))
            return false;
        // Only source and flags change. The looked-up record keeps its range and other settings,
        // which is why this goes to map_docreate and not to map_create, which would reset the
        // range.
        m.source = e.name;
        m.flags = e.flags;
        map_docreate(table, m);
    } else {
        m.type = e.type;
        m.source = e.name;
        m.destination = focus;
        m.flags = e.flags;
        map_create(table, m);
    }
    e.result |= 1;
    return true;
}

} // namespace vyl::params

using namespace vyl::params;

long parameter_map_deletemap_forsource(t_object *patcher, t_symbol *type, t_symbol *longname)
{
    t_object *table = map_table_of(patcher, false);
    MapInfo m;
    if (!table || !map_lookup(table, type, longname, &m))
        return -1;
    return map_delete(table, m, true);
}

// Deletes the given mappings, or the whole table when maps is null, as one undoable step. In the
// null case count is ignored. A single mapping that cannot be deleted does not stop the rest, and
// the result is still 0.
long parameter_map_deletemaps_list(t_object *patcher, const t_parameter_mapinfo *maps, long count)
{
    t_object *table = map_table_of(patcher, false);
    t_object *controller = table ? controller_of(table) : nullptr;
    if (!table || !controller)
        return -1;
    jpatchercontroller_wrapper_begin(controller, gensym("mapping_delete_wrapper"));
    if (maps) {
        for (long k = 0; k < count; ++k)
            map_delete(table, MapInfo(maps[k]), false);
    } else {
        // An empty "parameter_map" state replaces the whole set in one transaction instead of one
        // delete per mapping. The inner dictionary belongs to the outer one and is freed with it.
        t_dictionary *empty = dictionary_new();
        dictionary_appenddictionary(empty, gensym("parameter_map"), reinterpret_cast<t_object *>(dictionary_new()));
        jpatchercontroller_mapping_state(controller, empty);
        object_free(empty);
        map_clear(table);
    }
    jpatchercontroller_wrapper_end(controller, 0);
    map_schedule_refresh(table);
    return 0;
}

long parameter_map_deletemaps(t_object *patcher)
{
    return parameter_map_deletemaps_list(patcher, nullptr, 0);
}

long parameter_map_active(t_object *patcher, t_symbol *type, t_symbol *longname, long on)
{
    t_object *table = map_table_of(patcher, false);
    // Type and destination are enough to find a mapping, so the source stays unset.
    MapInfo key;
    key.type = type;
    key.destination = longname;
    if (!table || !parameter_api_verify_paramname(map_table_patcher(table), longname))
        return -1;
    return map_set_active(table, key, on != 0);
}

// Moves a mapping to another source or parameter by deleting it and creating a changed copy, which
// keeps the settings. The text is a readable source name, or a parameter name when isdestination
// is set. On success out receives the mapping as the table now holds it.
long parameter_map_updatesrcdst(t_object *patcher, const t_parameter_mapinfo *given, t_symbol *text, long isdestination,
                                t_parameter_mapinfo *out)
{
    if (!given)
        return -1;
    const MapInfo m(*given);
    t_object *table = map_table_of(patcher, false);
    t_object *controller = table ? controller_of(table) : nullptr;
    const MapSource *source = map_global_getsource(m.type);
    if (!table || !controller || !source || !text)
        return -1;
    MapInfo changed = m;
    if (isdestination) {
        if (!parameter_api_verify_paramname(map_table_patcher(table), text))
            return -1;
        changed.destination = text;
    } else {
        // The source type turns the readable text into its own source name. A null result means
        // the text names no source, and is refused before the wrapper is opened.
        changed.source = source->setreadablename(text);
        if (!changed.source)
            return -1;
    }
    jpatchercontroller_wrapper_begin(controller, gensym("mapping_update_wrapper"));
    // The delete comes first because a new source leaves type and destination unchanged. If the
    // new destination is already mapped, map_docreate replaces that mapping too, inside this same
    // wrapper.
    long result = map_delete(table, m, false);
    if (result == 0)
        result = map_docreate(table, changed);
    jpatchercontroller_wrapper_end(controller, result != 0);
    MapInfo stored;
    if (result == 0 && out && map_lookup(table, changed.type, changed.destination, &stored))
        *out = stored;
    return result;
}

long parameter_map_updatemap(t_object *patcher, const t_parameter_mapinfo *old, const t_parameter_mapinfo *made)
{
    t_object *table = map_table_of(patcher, false);
    t_object *controller = table ? controller_of(table) : nullptr;
    // Both records must name the same mapping and differ in some setting. Identical settings
    // return -1, so no undo step is recorded for an edit that changes nothing.
    if (!table || !controller || !old || !made || !same_mapping(MapInfo(*old), MapInfo(*made)) ||
        !mapping_differs(MapInfo(*old), MapInfo(*made)))
        return -1;
    t_dictionary *a = map_todictionary(MapInfo(*old), true), *b = map_todictionary(MapInfo(*made), true);
    long result = long(jpatchercontroller_mapping_update(controller, a, b));
    object_free(a);
    object_free(b);
    return result;
}

long parameter_map_mappingenabled(t_object *patcher, t_symbol *type, long on)
{
    t_object *table = map_table_of(patcher, true);
    const MapSource *source = on ? map_global_getsource(type) : nullptr;
    // Switching on needs a registered type. Switching off ignores the type and leaves source null,
    // which tell_mapping_mode turns into a 0 for the views.
    if (!table || (on && !source))
        return -1;
    map_set_mapping_mode(table, on != 0, on ? type : nullptr);
    if (on && type == gensym("midi"))
        if (const t_parameter_map_midi_calls *calls = parameter_map_midi_calls(); calls && calls->openports)
            calls->openports();
    each_view(map_table_patcher(table), tell_mapping_mode, const_cast<MapSource *>(source));
    // Leaving the mode drops the focus, so a later touch or Backspace has no parameter to act on.
    if (!on)
        map_set_focus_parameter(table, nullptr);
    else
        object_notify(table, gensym("updatefilter"), type);
    return 0;
}

// Moves the focus to a parameter by name, in mapping mode only. A name without a box clears the
// focus, and the views are told so with a null box.
void parameter_map_setlearning_forparameter(t_object *patcher, t_symbol *longname)
{
    t_object *table = map_table_of(patcher, false);
    if (!table || !map_mapping_mode(table, nullptr))
        return;
    t_object *box = parameter_api_box_fromparamname(map_table_patcher(table), longname);
    map_set_focus_parameter(table, box ? longname : nullptr);
    each_view(map_table_patcher(table), send_setlearningfocusbox, box);
}

// The reverse direction: a view reports the box it has focused, and its parameter's name is kept
// for the learning code. No box, a box without an object or an empty name clears the focus.
void parameter_map_learningfocus_changed(t_object *patcher, t_object *box)
{
    t_object *table = patcher ? map_table_of(patcher, false) : nullptr;
    if (!table)
        return;
    t_object *object = box ? jbox_get_object(box) : nullptr;
    t_symbol *name = object ? parameter_api_getparamname(object, box) : nullptr;
    map_set_focus_parameter(table, name && name->s_name[0] ? name : nullptr);
}

// parameter_map_mappingenabled reaches only the views that exist when it is called, so a view
// opened while mapping mode is on is told here.
void parameter_map_view_made(t_object *patcher, t_object *view)
{
    t_object *table = patcher ? map_table_of(patcher, false) : nullptr;
    t_symbol *learning = nullptr;
    if (table && view && map_mapping_mode(table, &learning) && learning)
        tell_mapping_mode(view, const_cast<MapSource *>(map_global_getsource(learning)));
}
