/*
 * The parameter record "param_object": its class, its life from the
 * owner's parameter code to its free, the notifications it hears from its
 * owner, hub holder and hub, and the lookups it caches (hub, host device,
 * the owner's "valueof" attribute).
 */
#include <cstdio>
#include <cstring>

#include "object_parameter.h"
#include "param_hub.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// Builds and tears down the record attached to a parameter's owner, and turns what the owner, its
// box and its patchers announce into record state. param_object_initclass has to run before the
// first record is made, since allocation and is_record both depend on the class pointer.
// Notifications enter through param_object_notify, which sorts them into attribute changes, value
// changes, loading and teardown. Lookups of the hub, device and "valueof" attribute are kept in
// the record until clear_caches drops them. Several threads read these pointers, so they pass
// through load_cached and store_cached.
t_class *s_class = nullptr;

t_object *obex_object(t_object *x, t_symbol *key)
{
    t_object *value = nullptr;
    // A null object skips the lookup and falls through to the null set above, so callers may pass
    // an owner's patcher or scheduler without testing first.
    if (x && object_obex_lookup(x, key, &value) != KERNEL_ERR_NONE)
        return nullptr;
    return value;
}

void *param_object_new(t_object *owner)
{
    if (!owner)
        return nullptr;
    auto *x = static_cast<t_param_object *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Stored by reference: the scheduler belongs to the owner's surroundings, and the record's own
    // table must not free it.
    if (t_object *scheduler = obex_object(owner, psym().scheduler))
        object_obex_storeflags(x, psym().scheduler, scheduler, OBJ_FLAG_REF);
    x->owner = owner;
    x->parameter_index = -1;
    x->parameter_type_enable = 1;
    x->parameter_longname = _sym_(nothing);
    x->parameter_shortname = _sym_(nothing);
    x->parameter_mmax = 127.0;
    x->parameter_lmax = 127.0;
    x->parameter_modmax = 127.0;
    x->parameter_unitstyle = UNIT_NATIVE;
    x->parameter_exponent = 1.0;
    x->parameter_speedlim = 1.0;
    x->parameter_units = _sym_(nothing);
    x->parameter_info = _sym_(nothing);
    // Names start as the empty symbol, not null, because later code compares against it:
    // param_object_toplevelpatcher fills table_name only while it still equals this symbol.
    x->table_name = _sym_(nothing);
    x->parameter_annotation_name = _sym_(nothing);
    x->parameter_assignment_text_midi = _sym_(nothing);
    x->parameter_assignment_text_key = _sym_(nothing);
    x->parameter_assignment_text_macro = _sym_(nothing);
    x->parameter_fileref_path = _sym_(nothing);
    x->parameter_fileref_displaypath = _sym_(nothing);
    x->parameter_fileref_displayname = _sym_(nothing);
    x->report_change = 1;
    // Must start at 1: hub_restoring reads 0 as a restore in progress, and owner_value_changed
    // would then drop each change the owner reports.
    x->restore_idle = 1;
    x->range_watch = object_parameter_minmax_watched(owner);
    systhread_mutex_new(&x->stored_value_lock, 0);
    critical_new(&x->value_lock);
    x->gesture_qelem = qelem_new(x, as_method(param_object_sorn_gesture_begin_qfn));
    // The record is registered under a unique name before the owner attaches to it, so that it can
    // send notifications to the owner.
    object_register(_sym_(nobox), symbol_unique(), x);
    object_attach_byptr(owner, x);
    // An owner without a patcher still gets a record; toppatcher then stays unset, and the free
    // function skips that detach.
    if (t_object *patcher = obex_object(owner, _sym_(pound_P))) {
        object_attach_byptr_register(x, patcher, _sym_(nobox));
        x->toppatcher = patcher;
    }
    return x;
}

void free_atoms(t_atom **atoms, t_atom_long *count)
{
    // Takes the addresses of the fields so that pointer and count are reset together; a later loop
    // over the count then finds nothing to visit.
    sysmem_freeptr(*atoms);
    *atoms = nullptr;
    *count = 0;
}

void param_object_free(t_param_object *x)
{
    // The timers go first, while the fields their callbacks work on still exist.
    if (x->speedlim_clock)
        object_free(x->speedlim_clock);
    if (x->defer_qelem)
        object_free(x->defer_qelem);
    if (x->owner) {
        object_detach_byptr(x->owner, x);
        object_detach_byptr(x, x->owner);
        t_object *mine = nullptr;
        // The owner's entry is removed only if it still names this record. If another record has
        // taken the key, that one keeps its place.
        if (object_obex_lookup(x->owner, psym().record, &mine) == KERNEL_ERR_NONE && mine == &x->ob)
            object_obex_chuck(x->owner, psym().record);
    }
    if (x->toppatcher) {
        object_detach_byptr(x, x->toppatcher);
        x->toppatcher = nullptr;
    }
    object_unregister(x);
    free_atoms(&x->enum_items, &x->enum_count);
    free_atoms(&x->enum_icons, &x->enum_icon_count);
    if (x->initial_value)
        object_free(x->initial_value);
    // These steps still read the record's fields, so they come before the stored value and the
    // locks are released.
    param_object_free_cachedvalue(x);
    param_hub_uncache(x);
    drop_from_tables(x);
    if (x->stored_value)
        object_free(x->stored_value);
    systhread_mutex_free(x->stored_value_lock);
    critical_free(x->value_lock);
    qelem_free(x->gesture_qelem);
    if (x->overrides)
        object_free(x->overrides);
}

t_symbol *attribute_name(void *attr)
{
    // A notification can arrive without an attribute; null then travels on, and
    // owner_attribute_changed stops at it.
    return attr ? static_cast<t_symbol *>(object_method(attr, _sym_(getname))) : nullptr;
}

bool starts_with(t_symbol *s, const char *prefix)
{
    return s && std::strncmp(s->s_name, prefix, std::strlen(prefix)) == 0;
}

/* A read-only record remembers what the user changed on the owner's
   dummy attributes, so the holder can save it as an override. */
void remember_override(t_param_object *x, t_symbol *name)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // The atoms come back in memory this function must release, on the failing path as well as
    // after the append.
    if (object_attr_getvalueof(x->owner, name, &count, &atoms) != KERNEL_ERR_NONE) {
        sysmem_freeptr(atoms);
        return;
    }
    // Made on the first change, so a null pointer means that nothing has been overridden;
    // param_object_free releases it.
    if (!x->overrides)
        x->overrides = dictionary_new();
    // Skips the leading underscore of the dummy attribute's name: a change of "_parameter_mmin" is
    // kept under "parameter_mmin".
    dictionary_appendatoms(x->overrides, gensym(name->s_name + 1), count, atoms);
    sysmem_freeptr(atoms);
}

/* The owner's scripting name and annotation are its box's attributes; the
   box also passes on every change of an object box's object, which the
   record hears from the object itself. */
void owner_attribute_changed(t_param_object *x, t_object *sender, void *attr)
{
    t_symbol *name = attribute_name(attr);
    if (!name)
        return;
    // The box's name becomes the long name only if names are linked, and not while setting_varname
    // is raised, which keeps a name being set from coming straight back. It is set through the
    // owner's "valueof" attribute rather than written into the field.
    if (name == _sym_(varname) && x->parameter_linknames && !x->setting_varname) {
        t_object *box = owner_box(x->owner);
        t_object *valueof = param_object_get_valueof(x);
        if (box && valueof)
            object_attr_setsym(valueof, gensym("parameter_longname"), jbox_get_varname(box));
    } else if (name == _sym_(annotation)) {
        x->parameter_info = object_attr_getsym(sender, name);
        if (!x->parameter_info)
            x->parameter_info = _sym_(nothing);
        // The field was written directly, so the touch is what tells listeners that the attribute
        // changed.
        object_attr_touch(&x->ob, gensym("parameter_info"));
    } else if (name == _sym_(annotation_name)) {
        x->parameter_annotation_name = object_attr_getsym(sender, name);
        if (!x->parameter_annotation_name)
            x->parameter_annotation_name = _sym_(nothing);
        object_attr_touch(&x->ob, gensym("parameter_annotation_name"));
    }
    // Annotations are taken from either sender, but overrides and range changes count only when
    // the owner itself reports them, not when its box passes them on.
    if (sender != x->owner)
        return;
    // Waits for loaded, so attributes set while the owner is still being built are not taken for
    // changes by the user.
    if (x->loaded && x->readonly && starts_with(name, "_parameter_"))
        remember_override(x, name);
    if (name == x->range_watch)
        object_parameter_minmax_watch(x->owner, name);
}

bool hub_restoring(t_param_object *x)
{
    return !x->restore_idle;
}

/* A change the owner made itself reaches the stored value or the value
   path, whichever keeps that kind of parameter. */
void owner_value_changed(t_param_object *x)
{
    // While the hub restores values, the owner's reports are ignored.
    if (hub_restoring(x))
        return;
    // The owner taking the record's own output says so too: that change is
    // the record's, already stored and announced.
    long state = param_get_setting_state(x);
    if (state == SETTING_RECORD_OUTPUT || state == SETTING_OWNER_OUTPUT)
        return;
    // Numbers go to the stored value only at visibility 1; blobs do at 0 and 1. Files do too,
    // unless the device is one that param_plugdevice_is_Sorn recognises. A float at visibility 0
    // therefore takes the numeric branch below.
    bool stored = (is_numeric(x) && x->parameter_invisible == VIS_STORED_ONLY) ||
                  (x->parameter_type == TYPE_BLOB && x->parameter_invisible != VIS_HIDDEN) ||
                  (x->parameter_type == TYPE_FILE && x->parameter_invisible != VIS_HIDDEN &&
                   !param_plugdevice_is_Sorn(param_object_get_plugdevice(x)));
    if (stored) {
        // The owner allocates the atoms and this function frees them, whether or not the read
        // succeeded.
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_getvalueof_ext(x->owner, &count, &atoms, x) == KERNEL_ERR_NONE)
            param_object_parameter_setblobval(x, count, atoms);
        sysmem_freeptr(atoms);
    } else if (is_numeric(x) && __atomic_load_n(&x->output_busy, __ATOMIC_ACQUIRE) == 0 &&
               object_class_has_value_methods(x->owner)) {
        double value = 0.0;
        if (read_owner_number(x, &value)) {
            double distance = 0.0;
            object_parameter_value_set(x->owner, 4, &distance, &value, x->report_change);
        }
    }
    // Runs after either branch, and also when neither applied or the owner could not be read.
    param_object_update_values(x);
}

void param_object_notify(t_param_object *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    // A dying owner leads to param_object_bogusify, run through the hub's wrapper, while the
    // record itself lives on. For a dying patcher the pointer is cleared as well, so that
    // param_object_free does not detach from it again.
    if (msg == _sym_(free)) {
        if (from == x->owner) {
            param_hub_without_calls(x, param_object_bogusify);
        } else if (from == x->toppatcher) {
            object_detach_byptr(x, from);
            x->toppatcher = nullptr;
        } else {
            object_detach_byptr(x, from);
        }
        return;
    }
    static t_symbol *const loadbang_parameter = gensym("loadbang_parameter");
    // Handled before the owner test, so this message reaches param_object_loadfn even on a record
    // without an owner.
    if (msg == loadbang_parameter) {
        param_object_loadfn(x);
        return;
    }
    // Everything below follows the owner, and owner_box needs one.
    if (!x->owner)
        return;
    // The scripting name of an object in an object box is its box's.
    // The owner's value changing is the record's own output, heard with
    // every value: nothing to follow.
    if (msg == _sym_(attr_modified) && data == load_cached(&x->valueof_attr))
        return;
    // Attribute changes count from the owner or its box, value changes from the owner alone. The
    // box is looked up at each notification, so no box pointer is kept that could go stale.
    if (msg == _sym_(attr_modified) && (from == x->owner || from == owner_box(x->owner)))
        owner_attribute_changed(x, from, data);
    else if (from == x->owner && (msg == _sym_(modified) || msg == _sym_(setvalueof)))
        owner_value_changed(x);
}

void forward_to_clients(t_param_object *x, const char *message, void *data)
{
    // With no clients counted, neither the symbol lookup nor the notification takes place, which
    // keeps automation cheap when nobody listens.
    if (x->autoclient_count != 0)
        object_notify(x, gensym(message), data);
}

void param_object_automate(t_param_object *x, void *data)
{
    forward_to_clients(x, "param_automate", data);
}

void param_object_modulate(t_param_object *x, void *data)
{
    forward_to_clients(x, "param_modulate", data);
}

void param_object_autoclient_add(t_param_object *x)
{
    // Counts clients rather than setting a flag, so with two added and one removed, forwarding
    // goes on. Each add needs its matching remove.
    ++x->autoclient_count;
}

void param_object_autoclient_remove(t_param_object *x)
{
    --x->autoclient_count;
}

} // namespace

const ParamSymbols &psym()
{
    // The initialisers follow the field order of ParamSymbols; reordering either side alone would
    // silently swap names. They are interned on the first call, so the symbol table must be ready
    // by then.
    static const ParamSymbols s = {gensym("valueof"), gensym("_parameter"), gensym("_parameter_hub"), gensym("#S"),
                                   gensym("parameter_sornval")};
    return s;
}

t_class *param_object_class()
{
    return s_class;
}

bool is_record(t_object *x)
{
    // Before the class is set up there can be no records, so the answer is false for any object.
    return x && s_class && object_class(x) == s_class;
}

bool is_numeric(const t_param_object *x)
{
    // Relies on the order of ParamType: float 0, int 1 and enum 2 pass, while blob 3 and file 4 do
    // not.
    return x->parameter_type >= TYPE_FLOAT && x->parameter_type <= TYPE_ENUM;
}

t_object *load_cached(t_object *const *field)
{
    // Acquire pairs with the release in store_cached: a thread that sees the pointer also sees
    // what was written before it was published.
    return __atomic_load_n(field, __ATOMIC_ACQUIRE);
}

void store_cached(t_object **field, t_object *value)
{
    __atomic_store_n(field, value, __ATOMIC_RELEASE);
}

void clear_caches(t_param_object *x)
{
    // The hub's pointer is left to param_hub_uncache; the other two caches are emptied here, and
    // their next getter call looks them up afresh.
    param_hub_uncache(x);
    store_cached(&x->plugdevice, nullptr);
    x->plugdevice_known = 0;
    store_cached(&x->valueof_attr, nullptr);
    x->valueof_known = 0;
}

void param_object_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("param_object", as_method(param_object_new), as_method(param_object_free),
                           sizeof(t_param_object), nullptr, ATOMTYPE_CANT, 0);
    // Tells the class where the record keeps its attribute table, which param_object_new already
    // uses to store the scheduler.
    class_obexoffset_set(c, offsetof(t_param_object, obex));
    class_addmethod(c, as_method(param_object_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_object_automate), "param_automate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_object_modulate), "param_modulate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_object_autoclient_add), "parameter_autoclient_add", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_object_autoclient_remove), "parameter_autoclient_remove", ATOMTYPE_CANT, 0);
    param_object_addattrs(c);
    class_register(_sym_(nobox), c);
    // Set last, so the class is published only once its methods and attributes are complete; it
    // also makes a second call return at once.
    s_class = c;
}

t_object *param_object_get_hub(t_param_object *x)
{
    // The flag is read first, with acquire, and only then the pointer it vouches for.
    if (__atomic_load_n(&x->hub_known, __ATOMIC_ACQUIRE))
        return load_cached(&x->hub);
    if (!x->owner)
        return nullptr;
    t_object *hub = object_parameter_get_hub(x->owner);
    // Only a hub that was found is cached. A null answer is asked for again next time, since the
    // hub may appear later.
    if (hub)
        param_hub_cache_in(hub, x);
    return hub;
}

t_object *param_object_get_valueof(t_param_object *x)
{
    if (x->valueof_known)
        return load_cached(&x->valueof_attr);
    if (!x->owner)
        return nullptr;
    t_object *attr = object_attr_get(x->owner, psym().valueof);
    // A missing attribute is not remembered, so a record asked too early finds it on a later call.
    if (attr) {
        store_cached(&x->valueof_attr, attr);
        x->valueof_known = 1;
    }
    return attr;
}

t_object *param_object_get_plugdevice(t_param_object *x)
{
    if (x->plugdevice_known)
        return load_cached(&x->plugdevice);
    t_object *device = nullptr;
    object_parameter_getplugdevice(&x->ob, &device);
    // Here a null answer is cached too: a record without a device does not search again until
    // clear_caches runs.
    store_cached(&x->plugdevice, device);
    x->plugdevice_known = 1;
    return device;
}

t_symbol *param_object_get_boxpath(t_param_object *x)
{
    t_object *box = x->owner ? owner_box(x->owner) : nullptr;
    t_symbol *path = box ? jbox_get_boxpath(box) : nullptr;
    return path ? path : _sym_(nothing);
}

t_object *param_object_toplevelpatcher(t_param_object *x)
{
    t_object *patcher = x->owner ? obex_object(x->owner, _sym_(pound_P)) : nullptr;
    t_object *holder = patcher ? jpatcher_get_hubholder(patcher) : nullptr;
    // The getter also names the holder's table, once: a name already set is kept, even if a later
    // call finds another holder.
    if (holder && x->table_name == _sym_(nothing))
        x->table_name = param_object_patcher_to_hashtab_name(holder);
    return holder;
}

t_symbol *param_object_patcher_to_hashtab_name(t_object *patcher)
{
    if (!patcher)
        return _sym_(nothing);
    char name[256];
    // Built from the address, so two holders alive at the same time get different names. It
    // differs between runs and is of no use in saved data.
    std::snprintf(name, sizeof name, "__parameter_%p", static_cast<void *>(patcher));
    return gensym(name);
}

long param_object_determine_readonly(t_param_object *x)
{
    t_object *patcher = x->owner ? obex_object(x->owner, _sym_(pound_P)) : nullptr;
    t_object *holder = patcher ? jpatcher_get_hubholder(patcher) : nullptr;
    // Climbs from the owner's patcher up to the holder, leaving the holder out. An owner directly
    // in the holder gives 0, while one inside a patcher loaded from its own file gives 1. The
    // depth limit ends the walk if the parent chain never does.
    for (int depth = 0; patcher && patcher != holder && depth < 4096; ++depth) {
        t_symbol *file = object_attr_getsym(patcher, gensym("filepath"));
        if (file && file->s_name[0])
            return 1;
        patcher = jpatcher_getparentpatcher(patcher);
    }
    return 0;
}

double param_object_parameter_do_mmin_get(t_param_object *x)
{
    return x->parameter_type == TYPE_ENUM ? 0.0 : x->parameter_mmin;
}

double param_object_parameter_do_mmax_get(t_param_object *x)
{
    // An enum's range is its item indices, whatever the range fields hold: three items give 0 to
    // 2.
    return x->parameter_type == TYPE_ENUM ? double(x->enum_count - 1) : x->parameter_mmax;
}

bool param_plugdevice_is_Sorn(t_object *device)
{
    t_symbol *name = device ? object_classname(device) : nullptr;
    return name && (name == gensym("sornowner") || name == gensym("vfs_device"));
}

void param_object_free_cachedvalue(t_param_object *x)
{
    // Freeing the array alone would leave its objects behind, so the cached atoms own them and
    // each is freed first.
    for (t_atom_long k = 0; k < x->cached_count; ++k)
        if (atom_gettype(x->cached_atoms + k) == ATOMTYPE_OBJ && atom_getobj(x->cached_atoms + k))
            object_free(atom_getobj(x->cached_atoms + k));
    free_atoms(&x->cached_atoms, &x->cached_count);
}

void parameter_atom_fix_objects(const t_atom *source, t_atom *destination, long freeflag)
{
    // Numbers and symbols hold no object and are copied as they are, so freeflag has no effect on
    // them.
    if (atom_gettype(source) != ATOMTYPE_OBJ) {
        *destination = *source;
        return;
    }
    auto *value = static_cast<t_object *>(atom_getobj(source));
    t_symbol *name = value ? object_classname(value) : nullptr;
    if (name == gensym("string")) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(value));
        // The text is interned before the string is freed, because it points into the string. With
        // freeflag set, the source atom must not be used afterwards.
        atom_setsym(destination, gensym(text ? text : ""));
        if (freeflag)
            object_free(value);
    } else if (name == gensym("dictionary")) {
        // Held for the length of the copy, so that it cannot vanish halfway; the destination gets
        // a clone of its own.
        object_retain(value);
        atom_setobj(destination, dictionary_clone(reinterpret_cast<t_dictionary *>(value)));
        object_release(value);
    } else {
        // A null object or one of another class cannot be kept as a value and becomes the empty
        // symbol.
        atom_setsym(destination, _sym_(nothing));
    }
}

} // namespace vyl::params
