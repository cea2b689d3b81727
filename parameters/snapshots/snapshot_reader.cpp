/*
 * The snapshot reader: a snapshot dictionary checked (a "filetype" and a
 * "type" symbol, a "version" long no newer than 2, a "name" symbol) and its
 * fields read, from a dictionary, from a ".vylsnap" file, from the name a
 * user gives or chooses, or from the file a "fileref" names; whether it
 * fits an object's payload types, and copies of its parts.
 */
#include "snapshot_records.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/atomarray.h"
#include "vyl/path.h"
#include "vyl/sysfile.h"

namespace vyl::snapshots {
namespace {

// Turns snapshot dictionaries into reader objects and answers questions about them. Dictionaries,
// files, user paths and filerefs all end in reader_of, which lets parse_into validate and copy out
// the fields before the reader takes the dictionary over. The payload and list fields point into
// that dictionary, so they live exactly as long as it does, and callers are given clones. When a
// reader has no payload or list of its own, the getters open the file its "fileref" names and ask
// a temporary reader for it.
t_class *s_class = nullptr;

// Only the dictionary is freed: the payload and list are parts of it.
void reader_free(Reader *x)
{
    if (x->dictionary)
        object_free(x->dictionary);
    x->dictionary = nullptr;
}

t_class *reader_class()
{
    if (!s_class) {
        s_class = class_new("snapshotreader", nullptr, as_method(reader_free), sizeof(Reader), nullptr, 0);
        class_register(_sym_(nobox), s_class);
    }
    return s_class;
}

t_kernel_err parse_into(Reader *x, t_dictionary *d);

/* A reader owning the dictionary, or null (the dictionary freed) when it
   does not validate. */
t_object *reader_of(t_dictionary *d)
{
    // The null test lets callers pass on a failed clone or parse directly.
    if (!d)
        return nullptr;
    auto *x = static_cast<Reader *>(object_alloc(reader_class()));
    if (!x) {
        object_free(d);
        return nullptr;
    }
    // The field stays null until parsing succeeds. On failure d is freed here by itself, and
    // reader_free would free it a second time if the reader already held it.
    x->dictionary = nullptr;
    if (parse_into(x, d) != KERNEL_ERR_NONE) {
        object_free(d);
        object_free(x);
        return nullptr;
    }
    x->dictionary = d;
    return &x->ob;
}

// The type must be exactly long: a float such as 1.0 counts as missing. The value is left alone on
// failure, so callers set their own default.
bool long_at(t_dictionary *d, t_symbol *key, t_atom_long *value)
{
    t_atom a;
    if (dictionary_getatom(d, key, &a) != KERNEL_ERR_NONE || a.a_type != ATOMTYPE_LONG)
        return false;
    *value = atom_getlong(&a);
    return true;
}

// Stricter than symbol_at, since a string object is not accepted and a missing entry is an error.
bool symbol_entry(t_dictionary *d, t_symbol *key, t_symbol **value)
{
    return dictionary_getsym(d, key, value) == KERNEL_ERR_NONE && *value;
}

// Fields are written as they are checked, so after an error some of them may already be changed.
// The dictionary is neither copied nor kept; the payload and list fields point into it.
t_kernel_err parse_into(Reader *x, t_dictionary *d)
{
    const Keys &k = keys();
    if (!x || !d || !symbol_entry(d, k.filetype, &x->filetype) || !symbol_entry(d, k.type, &x->type) ||
        !long_at(d, k.version, &x->version))
        return KERNEL_ERR_GENERIC;
    if (!long_at(d, k.minorversion, &x->minorversion))
        x->minorversion = 0;
    // Version 2 passes and version 3 is refused.
    if (x->version > 2 || !symbol_entry(d, k.name, &x->name))
        return KERNEL_ERR_GENERIC;
    x->origin = symbol_at(d, k.origin);
    x->subtype = symbol_at(d, k.subtype);
    if (!long_at(d, k.zipped, &x->zipped))
        x->zipped = 0;
    x->payload = dictionary_at(d, k.snapshot);
    x->list = dictionary_at(d, k.snapshotlist);
    t_dictionary *ref = dictionary_at(d, k.fileref);
    x->filename = ref ? symbol_at(ref, k.filename) : k.empty;
    x->folder = ref ? symbol_at(ref, k.filepath) : k.empty;
    // -1 stands for no position, the same value snapshotreader_from_userpath writes for a file.
    if (!ref || !long_at(ref, k.filepos, &x->position))
        x->position = -1;
    return KERNEL_ERR_NONE;
}

/* Whether the list's valid entries all have one of the types; a list
   without entries fits anything. */
bool entries_fit(t_dictionary *list, long count, t_symbol **types)
{
    t_object *entries = nullptr;
    long size = 0;
    t_atom *atoms = nullptr;
    // A missing, unreadable or empty "entries" array ends here as a fit, before a type is
    // compared.
    if (!list || dictionary_getatomarray(list, keys().entries, &entries) != KERNEL_ERR_NONE || !entries ||
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entries), &size, &atoms) != KERNEL_ERR_NONE || size < 1)
        return true;
    for (long k = 0; k < size; ++k) {
        // Atoms that are no dictionaries, and below those that do not parse, are passed over and
        // do not make the list unfit.
        if (!atomisdictionary(atoms + k))
            continue;
        // A plain local record, used only for its parsed fields. It owns nothing, and the entry
        // stays with the list.
        Reader probe{};
        auto *d = static_cast<t_dictionary *>(atom_getobj(atoms + k));
        if (parse_into(&probe, d) != KERNEL_ERR_NONE)
            continue;
        bool known = false;
        // With types A and B, entries of type A, B, A fit, while a single valid entry of type C
        // refuses the whole list. With no types given, one valid entry is enough to refuse it.
        for (long t = 0; t < count && !known; ++t)
            known = types[t] == probe.type;
        if (!known)
            return false;
    }
    return true;
}

/* The payload or list of the file the reader's "fileref" names. */
t_kernel_err from_its_file(Reader *x, t_dictionary **out, bool list)
{
    t_object *file = *x->filename->s_name ? snapshotreader_from_fileref(&x->ob) : nullptr;
    if (!file)
        return KERNEL_ERR_GENERIC;
    t_kernel_err err = list ? snapshotreader_getlist(file, out) : snapshotreader_getpayload(file, out);
    // The temporary reader can go now, because what it put in *out is a clone.
    object_free(file);
    return err;
}

/* The file the name designates along the search path: 0 when found. */
short locate(t_symbol *name, char *filename, t_pathid *path)
{
    t_fourcc types[TYPELIST_MAX];
    const short count = snapshot_types(types);
    t_fourcc type = 0;
    snprintf(filename, 512, "%s", name->s_name);
    if (locatefile_extended(filename, path, &type, types, count) == 0)
        return 0;
    // A name with a dot is taken to have its suffix already. "kick" is searched for again as
    // "kick.vylsnap", but "kick.old" is not.
    if (std::strchr(name->s_name, '.'))
        return 1;
    snprintf(filename, 512, "%s.vylsnap", name->s_name);
    return locatefile_extended(filename, path, &type, types, count);
}

} // namespace

// The class is compared before the cast, so another kind of object gives null, as does a call
// before the first reader exists.
Reader *as_reader(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<Reader *>(x) : nullptr;
}

} // namespace vyl::snapshots

using namespace vyl::snapshots;

// Fills the fields from d without taking it over: d stays the caller's and must outlive the use of
// the payload and list fields.
t_kernel_err snapshotreader_parse(t_object *reader, t_dictionary *d)
{
    Reader *x = as_reader(reader);
    return x ? parse_into(x, d) : t_kernel_err(KERNEL_ERR_GENERIC);
}

// The reader gets a clone, so the caller keeps d and later changes to it do not reach the reader.
t_object *snapshotreader_from_dictionary(t_dictionary *d)
{
    return d ? reader_of(dictionary_clone(d)) : nullptr;
}

t_object *snapshotreader_from_filename(const char *filename, short path)
{
    t_filehandle file = nullptr;
    if (!filename || path_opensysfile(filename, path, &file, PATH_READ_PERM) != 0)
        return nullptr;
    t_handle text = sysmem_newhandle(0);
    // The text is asked for with a closing null because dictionary_fromjson below takes it as a C
    // string.
    const t_kernel_err err =
        text ? sysfile_readtextfile(file, text, 0, TEXT_NULL_TERMINATE) : t_kernel_err(KERNEL_ERR_GENERIC);
    sysfile_close(file);
    t_dictionary *d = err == KERNEL_ERR_NONE && *text ? dictionary_fromjson(*text) : nullptr;
    sysmem_freehandle(text);
    // A file that could not be read or parsed arrives here as null and gives a null reader.
    return reader_of(d);
}

t_object *snapshotreader_from_userpath(t_symbol *name, long)
{
    char filename[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    // A null or empty name opens the file dialog; a nonzero result from it, as when the user
    // cancels, gives null.
    if (!name || !*name->s_name) {
        t_fourcc types[TYPELIST_MAX];
        const short count = snapshot_types(types);
        t_fourcc type = 0;
        dialog_setkey(vyl_fourcc("vy@s"));
        if (open_dialog(filename, &path, &type, types, count) != 0)
            return nullptr;
    } else if (locate(name, filename, &path) != 0) {
        return nullptr;
    }
    t_object *made = *filename ? snapshotreader_from_filename(filename, path) : nullptr;
    Reader *x = as_reader(made);
    char folder[MAX_PATH_CHARS];
    // Without a folder name the reader is still returned, only without a new "fileref".
    if (!x || path_topotentialname(path, "", folder, 0) != 0)
        return made;
    // This changes the dictionary alone. snapshotreader_getfileid looks there and sees the new
    // entry, while the filename and folder fields keep what was parsed from the file.
    snapshot_append_fileref(x->dictionary, x->name, gensym(filename), gensym(folder), x->origin, -1);
    return made;
}

// Looks only in the folder the "fileref" names; unlike snapshot_getfilenameandvol, it does not go
// on to the search path.
t_object *snapshotreader_from_fileref(t_object *reader)
{
    Reader *x = as_reader(reader);
    if (!x || !*x->folder->s_name)
        return nullptr;
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    if (path_frompathname(x->folder->s_name, &path, rest) != 0)
        return nullptr;
    return snapshotreader_from_filename(x->filename->s_name, path);
}

long snapshotreader_fitstype(t_object *reader, long count, t_symbol **types, long listflag)
{
    Reader *x = as_reader(reader);
    if (!x)
        return 0;
    // With listflag set, a list is judged by its entries. Without it, "list" has to be among the
    // types like any other type.
    if (listflag && x->type == _sym_(list))
        return entries_fit(x->list, types ? count : 0, types) ? 1 : 0;
    for (long t = 0; types && t < count; ++t)
        if (types[t] == x->type)
            return 1;
    return 0;
}

// The clone belongs to the caller, here and in the two getters below.
t_kernel_err snapshotreader_getsnapshot(t_object *reader, t_dictionary **out)
{
    Reader *x = as_reader(reader);
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    *out = dictionary_clone(x->dictionary);
    return KERNEL_ERR_NONE;
}

t_kernel_err snapshotreader_getpayload(t_object *reader, t_dictionary **out)
{
    Reader *x = as_reader(reader);
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    *out = x->payload ? dictionary_clone(x->payload) : nullptr;
    // *out is already null when the file is tried, so it stays null if there is no file to open.
    return *out ? t_kernel_err(KERNEL_ERR_NONE) : from_its_file(x, out, false);
}

t_kernel_err snapshotreader_getlist(t_object *reader, t_dictionary **out)
{
    Reader *x = as_reader(reader);
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    *out = x->list ? dictionary_clone(x->list) : nullptr;
    return *out ? t_kernel_err(KERNEL_ERR_NONE) : from_its_file(x, out, true);
}

t_symbol *snapshotreader_getname(t_object *reader)
{
    Reader *x = as_reader(reader);
    return x ? x->name : keys().empty;
}

t_symbol *snapshotreader_getorigin(t_object *reader)
{
    Reader *x = as_reader(reader);
    return x ? x->origin : keys().empty;
}

// Tells only of a payload inside the reader's own dictionary. A 0 does not rule out that
// snapshotreader_getpayload finds one through the "fileref".
long snapshotreader_haspayload(t_object *reader)
{
    Reader *x = as_reader(reader);
    return x && x->dictionary && x->payload ? 1 : 0;
}

long snapshotreader_haslist(t_object *reader)
{
    Reader *x = as_reader(reader);
    return x && x->dictionary && x->list ? 1 : 0;
}

t_symbol *snapshotreader_getfileid(t_object *reader)
{
    Reader *x = as_reader(reader);
    return x ? snapshot_getfileid(x->dictionary) : keys().empty;
}
