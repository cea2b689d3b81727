/*
 * The file parameters of a device: each gather lists the active File
 * records; the host opens and clears their files by long name, follows a
 * file's decoding and hears when a path changes.  The paths of the
 * Hidden ones and of those whose owner runs in the host program travel in
 * the value dictionary under "fileref"; a restore sets them, but never
 * the path of a record whose file is being decoded.
 */
#include <algorithm>

#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/typedcall.h"

namespace vyl::params {
namespace {

// Serves the File records of the current set, looked up by long name or by index. A host request
// changes a record's path texts or its decoding mark, or goes straight on to the owner. A new path
// takes one of two routes: into the restore table while a restore is open, otherwise to the owner
// at once. The decoding mark lives in the record's own obex under the symbol returned here, so
// begin, end and query have to share it. A path changed on the record's side travels the other
// way, to the device.
t_symbol *sym_indecode()
{
    static t_symbol *const s = gensym("fileref_indecode");
    return s;
}

/* The current set's File record of that long name with an owner, or null. */
t_param_object *fileref_named(t_param_hub *x, const char *longname)
{
    HubSet *set = x->state->current;
    if (!set || !longname)
        return nullptr;
    t_symbol *name = gensym(longname);
    // The first record with the name settles the search: without an owner it gives null, even if a
    // later record has the same name.
    for (t_param_object *r : set->filerefs)
        if (r->parameter_longname == name)
            return r->owner ? r : nullptr;
    return nullptr;
}

/* The path goes to the restore table while one is open, else to the
   owner's "valueof", as the host's own file change. */
void give_path(t_param_hub *x, t_param_object *r, t_symbol *path)
{
    t_atom a;
    atom_setsym(&a, path);
    // During a restore the owner hears nothing here. The entry replaces an earlier one for the
    // same long name, so the last path given wins.
    if (x->state->restoring) {
        x->state->restore[r->parameter_longname] = {a};
        return;
    }
    param_hub_set_path_as_host(r, path);
}

t_atom_long hub_openfileref(t_param_hub *x, const char *longname, const char *displayname, const char *displaypath,
                            const char *path)
{
    t_param_object *r = fileref_named(x, longname);
    if (!r)
        return 0;
    // The three texts are stored before give_path runs, so an owner that reads its record while
    // taking the path finds the new ones. A null text becomes the empty symbol.
    r->parameter_fileref_path = gensym(path ? path : "");
    r->parameter_fileref_displaypath = gensym(displaypath ? displaypath : "");
    r->parameter_fileref_displayname = gensym(displayname ? displayname : "");
    give_path(x, r, r->parameter_fileref_path);
    return 0;
}

t_atom_long hub_clearfileref(t_param_hub *x, const char *longname)
{
    t_param_object *r = fileref_named(x, longname);
    if (!r)
        return 0;
    r->parameter_fileref_path = r->parameter_fileref_displaypath = r->parameter_fileref_displayname = gensym("");
    give_path(x, r, r->parameter_fileref_path);
    return 0;
}

t_atom_long hub_filerefprogress(t_param_hub *x, const char *longname, t_atom_long progress)
{
    if (t_param_object *r = fileref_named(x, longname))
        object_attr_setlong(r->owner, gensym("filerefprogress"), progress);
    return 0;
}

t_atom_long hub_filerefdecodemode(t_param_hub *x, const char *longname, t_atom_long *mode)
{
    t_param_object *r = fileref_named(x, longname);
    // For an unknown name the caller's mode keeps the value it had, and the result is 0 all the
    // same.
    if (r && mode)
        *mode = object_attr_getlong(r->owner, gensym("decodemode"));
    return 0;
}

void hub_filerefdecode_begin(t_param_hub *x, const char *longname)
{
    // The mark is a flag and not a count: after two begins a single end clears it.
    if (t_param_object *r = fileref_named(x, longname))
        object_obex_storelong(&r->ob, sym_indecode(), 1);
}

void hub_filerefdecode_end(t_param_hub *x, const char *longname)
{
    if (t_param_object *r = fileref_named(x, longname))
        object_obex_storelong(&r->ob, sym_indecode(), 0);
}

t_atom_long hub_getfilerefcount(t_param_hub *x, t_atom_long *count)
{
    if (!count)
        return 0;
    *count = param_hub_ensure_current(x, &HubSet::fileref_count);
    return 0;
}

t_atom_long hub_getfilerefname(t_param_hub *x, t_atom_long index, t_symbol **out)
{
    if (!out)
        return 0;
    *out = gensym("");
    // Reads the current set as it stands, where getfilerefcount goes through
    // param_hub_ensure_current. With two records, indexes 0 and 1 give their names, and -1 or 2
    // leaves the empty symbol.
    HubSet *set = x->state->current;
    if (set && index >= 0 && size_t(index) < set->filerefs.size() && set->filerefs[size_t(index)]->parameter_longname)
        *out = set->filerefs[size_t(index)]->parameter_longname;
    return 0;
}

} // namespace

bool param_hub_in_fileref_dictionary(const t_param_object *r)
{
    // A Hidden record qualifies even without an owner; any other needs one, which is tested before
    // it is asked where it runs.
    return r->parameter_type == TYPE_FILE &&
           (r->parameter_invisible == VIS_HIDDEN || (r->owner && object_parameter_is_in_Sorn(r->owner)));
}

bool param_hub_decoding(t_param_object *r)
{
    t_atom_long decoding = 0;
    object_obex_lookuplong(&r->ob, sym_indecode(), &decoding);
    return decoding != 0;
}

void param_hub_set_path_as_host(t_param_object *r, t_symbol *path)
{
    t_atom a;
    atom_setsym(&a, path ? path : gensym(""));
    // The event context has to be open while the owner takes the path and closed after it. The
    // record must have an owner; give_path gets its records from fileref_named, which returns
    // owned ones.
    eventcontext_begin(EVENTCONTEXT_CLASS_PARAMETER, SETTING_FILE_PATH | SETTING_NOTIFY_BIT, 0, &r->ob);
    object_attr_setvalueof(r->owner, psym().valueof, 1, &a);
    eventcontext_end();
}

bool param_hub_gathers_fileref(const t_param_object *r)
{
    return r->parameter_type == TYPE_FILE && r->parameter_bogus == BOGUS_ACTIVE;
}

t_dictionary *param_hub_fileref_dictionary(t_param_hub *x)
{
    // Made on the first match, so a hub without such records returns null rather than an empty
    // dictionary. The hub keeps no pointer to it; it passes to the caller.
    t_dictionary *d = nullptr;
    if (x->state->current)
        for (t_param_object *r : x->state->current->list)
            if (param_hub_in_fileref_dictionary(r) && r->parameter_longname) {
                if (!d)
                    d = dictionary_new();
                dictionary_appendsym(d, r->parameter_longname,
                                     r->parameter_fileref_path ? r->parameter_fileref_path : gensym(""));
            }
    return d;
}

t_atom_long param_hub_setfileref_dictionary(t_param_hub *x, t_dictionary *refs)
{
    if (!x->state->restoring || !refs)
        return -1;
    // Looks up each File record's name in the dictionary, so entries that match no record are
    // passed over. The values wait in the restore table and no owner is told here.
    if (x->state->current)
        for (t_param_object *r : x->state->current->list) {
            t_atom a;
            if (r->parameter_type == TYPE_FILE && r->parameter_longname &&
                dictionary_getatom(refs, r->parameter_longname, &a) == KERNEL_ERR_NONE)
                x->state->restore[r->parameter_longname] = {a};
        }
    return 0;
}

void param_hub_addfilerefmethods(t_class *c)
{
    class_addmethod(c, as_method(hub_openfileref), "openfileref", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_clearfileref), "clearfileref", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_filerefprogress), "filerefprogress", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_filerefdecodemode), "filerefdecodemode", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_filerefdecode_begin), "filerefdecode_begin", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_filerefdecode_end), "filerefdecode_end", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getfilerefcount), "getfilerefcount", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getfilerefname), "getfilerefname", ATOMTYPE_CANT, 0);
}

/* A File parameter's path changed: its device hears it when it is one of
   the hub's file references. */
void param_object_fileref_changed(t_param_object *x)
{
    t_object *found = param_object_get_hub(x);
    if (!found || !as_hub(found)->plug_device || !as_hub(found)->state->current)
        return;
    t_param_hub *hub = as_hub(found);
    const auto &refs = hub->state->current->filerefs;
    // Compared by pointer, so a record that merely shares a long name with a listed one sends
    // nothing.
    if (std::find(refs.begin(), refs.end(), x) == refs.end())
        return;
    t_atom atoms[2];
    atom_setsym(atoms, x->parameter_longname ? x->parameter_longname : gensym(""));
    atom_setsym(atoms + 1, x->parameter_fileref_path ? x->parameter_fileref_path : gensym(""));
    object_method_typed(hub->plug_device, gensym("fileref_changed"), 2, atoms, nullptr);
}

} // namespace vyl::params
