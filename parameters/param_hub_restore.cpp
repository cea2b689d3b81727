/*
 * A device's values saved and given back as a whole: between
 * "beginrestore" and "endrestore" every value handed to the hub is kept in
 * the restore table, and the end applies them, record by record in hub
 * order.  The value dictionary holds the automatable parameters' values by
 * long name, then "blob" (what is stored rather than automated) and
 * "fileref" (the paths of the file parameters the host keeps); the device
 * blob is "blob" alone as JSON text.  A host device's preset ends
 * inside a context of its own.
 */
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"

namespace vyl::params {
namespace {

using Atoms = std::vector<t_atom>;

enum class Host { PLAIN, SORN, AVYD };

// A device that neither test recognizes counts as plain, the same as no device at all.
Host host_of(t_param_hub *x)
{
    if (!x->plug_device)
        return Host::PLAIN;
    if (param_plugdevice_is_Sorn(x->plug_device))
        return Host::SORN;
    return object_classname(x->plug_device) == gensym("vyltilde_plugdevice") ? Host::AVYD : Host::PLAIN;
}

// Holds only while the number types have the lowest values of the type enumeration, with TYPE_ENUM
// as the last of them.
bool numeric(const t_param_object *r)
{
    return r->parameter_type <= TYPE_ENUM;
}

bool owner_in_sorn(const t_param_object *r)
{
    return r->owner && object_parameter_is_in_Sorn(r->owner);
}


// An initial value that is enabled but holds no atoms does not count.
bool has_initial(const t_param_object *r)
{
    return r->parameter_initial_enable && r->initial_value && r->initial_value->ac > 0;
}

// The result has its own block of atoms, so the source array can be freed afterwards, as
// prestored_value does. A negative count gives an empty vector.
Atoms stored(const t_atom *atoms, long count)
{
    Atoms out(size_t(std::max(count, 0L)));
    for (long k = 0; k < count; ++k)
        parameter_atom_fix_objects(atoms + k, &out[size_t(k)], 0);
    return out;
}

// Records without an owner are left out because callers reach through r->owner. The vector is a
// copy in hub order, so a loop over it does not depend on the set's own list staying unchanged
// while values are applied.
std::vector<t_param_object *> owned_records(t_param_hub *x)
{
    std::vector<t_param_object *> out;
    if (x->state->current)
        for (t_param_object *r : x->state->current->list)
            if (r->owner)
                out.push_back(r);
    return out;
}

// Decides which records have a value in the restore table before any is handed in; a value handed
// in later for the same long name replaces it.
bool prestores(t_param_hub *x, Host host, const t_param_object *r)
{
    switch (host) {
    case Host::PLAIN: return has_initial(r);
    case Host::SORN:
        // Only the first restore puts values in beforehand here; hub_endrestore sets the flag, and
        // an invalidated restore leaves it as it was.
        if (x->state->restored_once)
            return false;
        if (r->parameter_invisible == VIS_HIDDEN)
            return has_initial(r);
        // Hidden records were dealt with above, so for the rest this is the same choice as
        // param_hub_stored_in_blob: the values a blob would bring.
        return (numeric(r) && r->parameter_invisible == VIS_STORED_ONLY) || r->parameter_type == TYPE_BLOB ||
               (r->parameter_type == TYPE_FILE && !owner_in_sorn(r));
    // Leaves out only hidden records that have no initial value.
    case Host::AVYD: return has_initial(r) || r->parameter_invisible != VIS_HIDDEN;
    }
    return false;
}

// An enabled initial value wins over the owner's present one. The result is empty when the owner
// gives no value, and the record then gets no entry in the table.
Atoms prestored_value(t_param_object *r)
{
    if (r->parameter_initial_enable && r->initial_value)
        return stored(r->initial_value->av, long(r->initial_value->ac));
    long count = 0;
    t_atom *atoms = nullptr;
    Atoms out;
    if (object_attr_getvalueof(r->owner, psym().valueof, &count, &atoms) == KERNEL_ERR_NONE && count > 0) {
        out = stored(atoms, count);
        // The owner answers with the real value, while apply_automation stores and sends the
        // linear one, so the present value is converted before it enters the table.
        if (param_object_is_automated(r))
            atom_setfloat(&out[0], param_object_real2linear(r, atom_getfloat(&out[0])));
    }
    sysmem_freeptr(atoms);
    return out;
}

void hub_beginrestore(t_param_hub *x)
{
    HubState *s = x->state;
    // A second begin before the end starts over: what was collected so far is dropped and the
    // table is filled anew.
    if (s->restoring) {
        cpost("param hub restore -- recursive restore: THIS IS BAD\n");
        s->restore.clear();
    }
    if (s->applying) {
        cpost("param hub restore -- recursive restore (inrestore): THIS IS BAD\n");
        s->applying = false;
    }
    s->restoring = true;
    s->restore.clear();
    Host host = host_of(x);
    for (t_param_object *r : owned_records(x)) {
        // Marks the record as taking part in the restore until hub_endrestore sets it back to 1.
        r->restore_idle = 0;
        if (!prestores(x, host, r))
            continue;
        Atoms value = prestored_value(r);
        if (!value.empty())
            s->restore[r->parameter_longname] = value;
    }
}

// The automation value is in place and the rate is zero before the value is sent on. The busy
// count and the setting state are each raised and ended around the send; param_end_setting_state
// names no record, so the pairs must nest.
void apply_automation(t_param_object *r, double v)
{
    r->parameter_automation_value = v;
    r->automation_rate = 0.0;
    __atomic_add_fetch(&r->output_busy, 1, __ATOMIC_ACQ_REL);
    param_begin_setting_state(r, SETTING_DIRECT, 1);
    param_object_parameter_setsornval(r, v);
    param_end_setting_state();
    __atomic_sub_fetch(&r->output_busy, 1, __ATOMIC_ACQ_REL);
}

void set_valueof(t_param_object *r, Atoms &atoms)
{
    object_attr_setvalueof(r->owner, psym().valueof, long(atoms.size()), atoms.data());
}

// The value must not be empty, as its first atom is read unchecked; hub_endrestore tests for that.
// The order of the cases matters: a hidden File record travels under "fileref" and is caught by
// the second case, before the last one for hidden records. An automated number with index -1 is
// set through its owner like any other visible value.
void apply_entry(t_param_object *r, Atoms &value)
{
    if (numeric(r) && r->parameter_index >= 0 && r->parameter_invisible == VIS_AUTOMATED) {
        apply_automation(r, atom_getfloat(&value[0]));
    } else if (param_hub_in_fileref_dictionary(r)) {
        if (!param_hub_decoding(r))
            param_hub_set_path_as_host(r, atom_getsym(&value[0]));
    } else if (r->parameter_invisible != VIS_HIDDEN) {
        set_valueof(r, value);
    } else {
        // A hidden record gets its value directly, inside a direct setting state, instead of
        // through its owner's "valueof".
        param_begin_setting_state(r, SETTING_DIRECT, 1);
        object_attr_setvalueof(&r->ob, gensym("parameter_vylval"), long(value.size()), value.data());
        param_end_setting_state();
    }
}

void hub_endrestore(t_param_hub *x)
{
    HubState *s = x->state;
    if (!s->restoring) {
        cpost("param hub restore -- end restore called without begin: THIS IS BAD\n");
        return;
    }
    std::map<t_symbol *, Atoms> applying;
    // The table is moved out and the restore closed before any value is applied. Whatever a value
    // sets off then finds no restore open: a blob given meanwhile is set at once and does not
    // alter the table being applied.
    applying.swap(s->restore);
    s->restoring = false;
    s->applying = true;
    s->restored_once = true;
    Host host = host_of(x);
    // Goes by the records in hub order, not by the map, whose order is that of symbol pointers.
    // Values under a name that no owned record has are dropped.
    for (t_param_object *r : owned_records(x)) {
        // Every record leaves the restore, also when nothing came for it.
        r->restore_idle = 1;
        auto found = applying.find(r->parameter_longname);
        if (found != applying.end() && !found->second.empty())
            apply_entry(r, found->second);
        else if (host == Host::AVYD && numeric(r) && r->parameter_invisible != VIS_HIDDEN && !applying.empty())
            apply_automation(r, r->parameter_sornval);
        else if (host == Host::SORN && r->parameter_type == TYPE_FILE && !param_hub_decoding(r))
            param_hub_set_path_as_host(r, r->parameter_fileref_path);
    }
    s->applying = false;
    s->blob_copy.clear();
}

/* A host device's preset ends as any restore does, inside a context that
   tells the parameters the values are the device's own, so they begin no
   gestures of their own. */
void hub_endrestorepreset(t_param_hub *x)
{
    eventcontext_begin(EVENTCONTEXT_CLASS_PARAMETER, SETTING_PRESET_END | SETTING_NOTIFY_BIT, 0, x->plug_device);
    hub_endrestore(x);
    eventcontext_end();
}

// Gives up an open restore without applying anything. It does nothing outside one, and
// restored_once keeps its value.
void hub_endrestorepreset_invalid(t_param_hub *x)
{
    if (!x->state->restoring)
        return;
    x->state->restore.clear();
    x->state->blob_copy.clear();
    x->state->restoring = x->state->applying = false;
}

/* Stored values as the blob dictionary; null when none has one. */
t_dictionary *blob_dictionary(t_param_hub *x)
{
    t_dictionary *d = nullptr;
    for (t_param_object *r : owned_records(x)) {
        if (!param_hub_stored_in_blob(r) || r->parameter_bogus != BOGUS_ACTIVE)
            continue;
        systhread_mutex_lock(r->stored_value_lock);
        // The owner is asked when no value was stored yet, or each time for a record that opts out
        // of the cache.
        if (!r->stored_value || r->parameter_noblobcache) {
            long count = 0;
            t_atom *atoms = nullptr;
            if (object_getvalueof_ext(r->owner, &count, &atoms, &r->ob) == KERNEL_ERR_NONE && count > 0) {
                // The lock is released around the call that stores the value and taken again
                // afterwards. Another thread may store a value in between, so stored_value is read
                // afresh below and not assumed to be these atoms.
                systhread_mutex_unlock(r->stored_value_lock);
                param_object_parameter_setblobval(r, count, atoms);
                systhread_mutex_lock(r->stored_value_lock);
            }
            sysmem_freeptr(atoms);
        }
        // Copied while the lock is held, since the stored atoms may be replaced as soon as it is
        // released.
        Atoms value = r->stored_value ? stored(r->stored_value->av, long(r->stored_value->ac)) : Atoms{};
        systhread_mutex_unlock(r->stored_value_lock);
        if (value.empty())
            continue;
        // Made only for the first value found, so that null tells callers there is nothing:
        // hub_getblob then answers -1 and the saved dictionary gets no "blob".
        if (!d)
            d = dictionary_new();
        dictionary_appendatoms(d, r->parameter_longname, long(value.size()), value.data());
    }
    return d;
}

/* Whole numbers round in double, halves away from zero: a float atom
   keeps every integer it can hold. */
void whole_numbers(Atoms &atoms)
{
    // 2.5 becomes 3 and -2.5 becomes -3; atoms that are not floats stay as they are.
    for (t_atom &a : atoms)
        if (atom_gettype(&a) == ATOMTYPE_FLOAT)
            atom_setlong(&a, round_half_away(atom_getfloat(&a)));
}

void setblob_dictionary(t_param_hub *x, t_dictionary *blob)
{
    std::map<t_symbol *, Atoms> fresh;
    // During a restore the values join its table and wait for the end; otherwise they are
    // collected here and set before the function returns.
    auto &target = x->state->restoring ? x->state->restore : fresh;
    if (!x->state->current)
        return;
    for (t_param_object *r : x->state->current->list) {
        long count = 0;
        t_atom *atoms = nullptr;
        // The blob cannot set just any parameter: an entry counts only if its record is one stored
        // in the blob, and only if it is a non-empty list of atoms.
        if (!param_hub_stored_in_blob(r) || !dictionary_entryisatomarray(blob, r->parameter_longname) ||
            dictionary_getatoms(blob, r->parameter_longname, &count, &atoms) != KERNEL_ERR_NONE || count <= 0)
            continue;
        Atoms copy(atoms, atoms + count);
        if (r->parameter_type == TYPE_INT || r->parameter_type == TYPE_ENUM)
            whole_numbers(copy);
        target[r->parameter_longname] = copy;
    }
    if (x->state->restoring)
        return;
    // The values are set only after all have been read. Whether the record belongs in the blob is
    // asked again, as an earlier value in this loop may have changed it.
    for (t_param_object *r : owned_records(x)) {
        auto found = fresh.find(r->parameter_longname);
        if (found != fresh.end() && param_hub_stored_in_blob(r))
            set_valueof(r, found->second);
    }
}

t_atom_long hub_saveparamstodictionary(t_param_hub *x, t_dictionary *d)
{
    if (!d)
        return -1;
    // Gathers and swaps on every save, so the values written are those of the records as they
    // stand now.
    param_hub_gather(x, 0);
    param_hub_swap(x);
    // The conditional yields a copy of the list, so the loop does not depend on the set. A record
    // whose owner is gone still gets its key, with the value 0.0.
    for (t_param_object *r : x->state->current ? x->state->current->automatable : std::vector<t_param_object *>{})
        if (r && r->parameter_longname)
            dictionary_appendfloat(d, r->parameter_longname, r->owner ? r->parameter_automation_value : 0.0);
    // Appending hands the inner dictionary over to the outer one, so it is not freed here; the
    // same goes for "fileref" below.
    if (t_dictionary *blob = blob_dictionary(x))
        dictionary_appenddictionary(d, gensym("blob"), reinterpret_cast<t_object *>(blob));
    if (t_dictionary *refs = param_hub_fileref_dictionary(x))
        dictionary_appenddictionary(d, gensym("fileref"), reinterpret_cast<t_object *>(refs));
    return 0;
}

t_atom_long hub_restoreparamsfromdictionary(t_param_hub *x, t_dictionary *d)
{
    if (!d)
        return -1;
    // The begin fills the table with its own starting values, the three parts of the dictionary
    // then overwrite what they name, and only the end applies anything. A parameter the dictionary
    // lacks keeps what the begin put there, if anything.
    hub_beginrestore(x);
    for (t_param_object *r : x->state->current ? x->state->current->automatable : std::vector<t_param_object *>{}) {
        double v = 0.0;
        if (r && dictionary_getfloat(d, r->parameter_longname, &v) == KERNEL_ERR_NONE) {
            t_atom a;
            atom_setfloat(&a, param_object_clip_and_step(r, v));
            x->state->restore[r->parameter_longname] = Atoms{a};
        }
    }
    t_object *blob = nullptr;
    // The entry's type is tested first, so something else stored under this name is passed over.
    if (dictionary_entryisdictionary(d, gensym("blob")) &&
        dictionary_getdictionary(d, gensym("blob"), &blob) == KERNEL_ERR_NONE)
        setblob_dictionary(x, reinterpret_cast<t_dictionary *>(blob));
    t_object *refs = nullptr;
    if (dictionary_entryisdictionary(d, gensym("fileref")) &&
        dictionary_getdictionary(d, gensym("fileref"), &refs) == KERNEL_ERR_NONE)
        param_hub_setfileref_dictionary(x, reinterpret_cast<t_dictionary *>(refs));
    hub_endrestore(x);
    return 0;
}

/* The caller owns the text, which the pointer must not hold yet. */
t_atom_long hub_saveparamstojson(t_param_hub *x, char **text)
{
    if (!text || *text)
        return -1;
    t_dictionary *d = dictionary_new();
    hub_saveparamstodictionary(x, d);
    *text = param_hub_json_text(d);
    object_free(d);
    return *text ? 0 : -1;
}

t_atom_long hub_restoreparamsfromjson(t_param_hub *x, const char *text)
{
    return param_hub_from_json(x, text, hub_restoreparamsfromdictionary);
}

t_atom_long hub_getvaluedictionary(t_param_hub *x, t_dictionary *d)
{
    if (!d)
        return -1;
    t_dictionary *values = dictionary_new();
    t_atom_long result = hub_saveparamstodictionary(x, values);
    // Freed only on failure; once appended under "parameter_values" it belongs to the caller's
    // dictionary.
    if (result != 0) {
        object_free(values);
        return result;
    }
    dictionary_appenddictionary(d, gensym("parameter_values"), reinterpret_cast<t_object *>(values));
    return 0;
}

bool holds_orphan(const HubSet *set)
{
    for (const t_param_object *r : set->automatable)
        if (r && param_hub_is_orphan(r))
            return true;
    return false;
}

t_atom_long hub_setvaluedictionary(t_param_hub *x, t_dictionary *d)
{
    t_object *values = nullptr;
    if (!d || !dictionary_entryisdictionary(d, gensym("parameter_values")) ||
        dictionary_getdictionary(d, gensym("parameter_values"), &values) != KERNEL_ERR_NONE)
        return -1;
    HubSet *set = x->state->current;
    // Gathers only if there is no set, its count is still -1 or an automatable record has become
    // an orphan; otherwise the present set is used as it is.
    if (!set || set->automatable_count < 0 || holds_orphan(set)) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
    }
    return hub_restoreparamsfromdictionary(x, reinterpret_cast<t_dictionary *>(values));
}

/* The block stays the hub's until the next call. */
t_atom_long hub_getblob(t_param_hub *x, char **block, t_ptr_size *size)
{
    // Cleared before anything else, so the block from the call before is gone even if this one
    // fails.
    x->state->handed_out.clear();
    if (!block || !size)
        return -1;
    *block = nullptr;
    *size = 0;
    // The values of a blob given during a restore are not applied yet, so reading the records
    // would give old ones; the bytes received are handed back instead.
    if (x->state->restoring && !x->state->blob_copy.empty()) {
        x->state->handed_out = x->state->blob_copy;
    } else {
        t_dictionary *blob = blob_dictionary(x);
        if (!blob)
            return -1;
        t_handle written = nullptr;
        if (dictionary_serializeblob(blob, &written) == KERNEL_ERR_NONE && written) {
            // The bytes are copied into the hub's own buffer so that the handle can be freed at
            // once.
            x->state->handed_out.assign(*written, *written + sysmem_handlesize(written));
            sysmem_freehandle(written);
        }
        object_free(blob);
        if (x->state->handed_out.empty())
            return -1;
    }
    *block = x->state->handed_out.data();
    *size = t_ptr_size(x->state->handed_out.size());
    return 0;
}

t_atom_long hub_setblob(t_param_hub *x, const char *block, t_ptr_size size)
{
    // An empty block is not an error: nothing changes and the answer is 0.
    if (!block || size == 0)
        return 0;
    // The bytes come from outside: read as text of exactly their size.
    std::string text(block, size_t(size));
    // Kept so that hub_getblob can return the same bytes until the restore ends.
    if (x->state->restoring)
        x->state->blob_copy.assign(block, block + size);
    t_dictionary *blob = dictionary_new();
    // Raised for the whole reading, which outside a restore includes setting the values on their
    // owners.
    x->state->in_setblob = true;
    if (dictionary_deserializeblob(blob, long(size), text.c_str()) == KERNEL_ERR_NONE)
        setblob_dictionary(x, blob);
    x->state->in_setblob = false;
    object_free(blob);
    return 0;
}

// Sends the hub's blob through a whole restore: what is written out is read back in, and the end
// applies it.
void hub_blobtest(t_param_hub *x)
{
    hub_beginrestore(x);
    char *block = nullptr;
    t_ptr_size size = 0;
    if (hub_getblob(x, &block, &size) == 0) {
        // Copied because the block belongs to the hub and lasts only until the next hub_getblob.
        std::vector<char> copy(block, block + size);
        hub_setblob(x, copy.data(), t_ptr_size(copy.size()));
    }
    hub_endrestore(x);
}

} // namespace

t_atom_long param_hub_from_json(t_param_hub *x, const char *text, t_atom_long (*restore)(t_param_hub *, t_dictionary *))
{
    t_dictionary *d = text ? dictionary_fromjson(text) : nullptr;
    if (!d)
        return -1;
    t_atom_long result = restore(x, d);
    // The dictionary goes as soon as the restore returns, so the function passed in must copy
    // whatever it wants to keep.
    object_free(d);
    return result;
}

char *param_hub_json_text(t_dictionary *d)
{
    t_handle written = nullptr;
    if (dictionary_serializeblob(d, &written) != KERNEL_ERR_NONE || !written)
        return nullptr;
    long size = long(sysmem_handlesize(written));
    // One byte more than the written size, for the zero that ends the text.
    char *text = sysmem_newptr(size + 1);
    if (text) {
        std::memcpy(text, *written, size_t(size));
        text[size] = 0;
    }
    sysmem_freehandle(written);
    return text;
}

// A number belongs here only as stored-only, a blob or file whenever it is not hidden. A File
// record whose owner runs in the host program is left out, as its path travels under "fileref".
bool param_hub_stored_in_blob(const t_param_object *r)
{
    return (numeric(r) && r->parameter_invisible == VIS_STORED_ONLY) ||
           (r->parameter_invisible != VIS_HIDDEN &&
            (r->parameter_type == TYPE_BLOB || (r->parameter_type == TYPE_FILE && !owner_in_sorn(r))));
}

// With nothing handed in between, the end works from what the begin put in the table. It also sets
// restored_once, so this counts as the first restore.
void param_hub_restore_once(t_param_hub *x)
{
    hub_beginrestore(x);
    hub_endrestore(x);
}

// These names are how the host and other objects reach the functions above. The begin and end
// messages must come in pairs: an end alone only posts a message and returns.
void param_hub_addrestoremethods(t_class *c)
{
    class_addmethod(c, as_method(hub_beginrestore), "beginrestore", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_endrestore), "endrestore", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_endrestorepreset), "endrestorepreset", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_endrestorepreset_invalid), "endrestorepreset_invalid", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_saveparamstodictionary), "saveparamstodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restoreparamsfromdictionary), "restoreparamsfromdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_saveparamstojson), "saveparamstojson", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restoreparamsfromjson), "restoreparamsfromjson", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getvaluedictionary), "getvaluedictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_setvaluedictionary), "setvaluedictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getblob), "getblob", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_setblob), "setblob", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_blobtest), "blobtest", ATOMTYPE_CANT, 0);
}

} // namespace vyl::params
