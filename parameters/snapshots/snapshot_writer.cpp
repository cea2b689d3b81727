/*
 * The snapshot writer: the labels, payload, list and file of one snapshot,
 * built into a snapshot dictionary (with "fileref" when it has a file) or
 * into the JSON text of a ".vylsnap" file, and the writing of that file
 * through the file layer's replacing of whole files.
 */
#include <cstring>

#include "snapshot_records.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/vyldb.h"

namespace vyl::snapshots {
namespace {

// Gathers the labels, payload, list and file reference of one snapshot in a Writer object and
// turns them into a dictionary or JSON text on request. The setters only store fields; build()
// fills the writer's own dictionary from them anew each time, and both output calls start there.
// Writing a file first settles name and folder, then resolves them to a path, and ends in
// snapshotwriter_saveto, which takes its text from snapshotwriter_buildtohandle. The class is
// registered when the first writer is made, and as_writer checks the object given to each public
// call that takes a writer.
t_class *s_class = nullptr;

void free_owned(t_dictionary *&d)
{
    if (d)
        object_free(d);
    d = nullptr;
}

// Only the dictionaries belong to the writer. The symbol fields point at shared symbols and are
// left alone.
void writer_free(Writer *x)
{
    free_owned(x->dictionary);
    free_owned(x->payload);
    free_owned(x->list);
}

t_class *writer_class()
{
    if (!s_class) {
        s_class = class_new("snapshotwriter", nullptr, as_method(writer_free), sizeof(Writer), nullptr, 0);
        class_register(_sym_(nobox), s_class);
    }
    return s_class;
}

/* A copy of the dictionary, or null. */
t_dictionary *copy_of(t_dictionary *d)
{
    return d ? dictionary_clone(d) : nullptr;
}

// The old copy is freed before the new one is made, so d must not be the dictionary the slot
// already holds. A null d just empties the slot.
void keep_copy(t_dictionary *&slot, t_dictionary *d)
{
    free_owned(slot);
    slot = copy_of(d);
}

/* ".vylsnap" after a file name without any "." (within 512 bytes). */
t_symbol *with_suffix(t_symbol *filename)
{
    // A dot anywhere in the name counts as a suffix: "lead" becomes "lead.vylsnap", but "take.1"
    // stays as it is.
    if (!filename || !*filename->s_name || std::strchr(filename->s_name, '.'))
        return filename;
    std::string name = filename->s_name;
    // The suffix has 8 characters, so a name of 503 bytes still grows to 511, while one of 504 is
    // returned unchanged.
    if (name.size() + 8 >= 512)
        return filename;
    return gensym((name + ".vylsnap").c_str());
}

void build(Writer *x, bool withfileref)
{
    const Keys &k = keys();
    if (!x->dictionary)
        x->dictionary = dictionary_new();
    // Cleared first because "zipped", "snapshot", "snapshotlist" and the file reference are added
    // only under a condition; one left from an earlier build would otherwise stay.
    dictionary_clear(x->dictionary);
    t_dictionary *d = x->dictionary;
    dictionary_appendsym(d, k.filetype, gensym("WuzSnapshot"));
    dictionary_appendlong(d, k.version, 2);
    dictionary_appendlong(d, k.minorversion, 0);
    dictionary_appendsym(d, k.name, x->name);
    dictionary_appendsym(d, k.origin, x->origin);
    dictionary_appendsym(d, k.type, x->type);
    dictionary_appendsym(d, k.subtype, x->subtype);
    dictionary_appendlong(d, k.embed, x->embed);
    if (x->zipped)
        dictionary_appendlong(d, k.zipped, 1);
    // The tree gets a clone of its own, so clearing or freeing it later leaves x->payload intact
    // for the next build.
    if (x->payload)
        dictionary_appenddictionary(d, k.snapshot, &copy_of(x->payload)->d_ob);
    if (x->list)
        dictionary_appenddictionary(d, k.snapshotlist, &copy_of(x->list)->d_ob);
    // Without a file name no reference is written, even when the caller asks for one.
    if (withfileref && *x->filename->s_name)
        snapshot_append_fileref(d, x->name, x->filename, x->folder, x->origin, x->position);
}

/* The POSIX path of folder + "/" + file name, when it resolves. */
bool resolve(const Writer *x, t_pathid *path, char *filename)
{
    const std::string joined = std::string(x->folder->s_name) + "/" + x->filename->s_name;
    if (joined.size() >= 2048)
        return false;
    return path_frompotentialpathname(joined.c_str(), path, filename) == 0 && *filename;
}

} // namespace

Writer *as_writer(t_object *x)
{
    // Null until the first writer exists, as s_class is still unset. The cast relies on ob being
    // the first member of Writer.
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<Writer *>(x) : nullptr;
}

} // namespace vyl::snapshots

using namespace vyl::snapshots;

t_object *snapshotwriter_new(t_symbol *name, t_symbol *origin, const char *type, const char *subtype, char embed)
{
    if (!type || !subtype)
        return nullptr;
    auto *x = static_cast<Writer *>(object_alloc(writer_class()));
    if (!x)
        return nullptr;
    // Missing names become the empty symbol rather than null, so later code can read s_name
    // without a test.
    t_symbol *empty = keys().empty;
    x->name = name ? name : empty;
    x->origin = origin ? origin : empty;
    x->type = gensym(type);
    x->subtype = gensym(subtype);
    x->dictionary = dictionary_new();
    x->payload = x->list = nullptr;
    x->filename = x->folder = empty;
    x->position = -1;
    x->embed = embed ? 1 : 0;
    x->zipped = 0;
    return &x->ob;
}

t_object *snapshotwriter_fromsnapshot(t_dictionary *d)
{
    if (!d)
        return nullptr;
    t_atom_long embed = 0;
    dictionary_getdeflong(d, keys().embed, &embed, 0);
    t_object *made = snapshotwriter_new(snapshot_getname(d), snapshot_getorigin(d), snapshot_gettype(d)->s_name,
                                        snapshot_getsubtype(d)->s_name, embed ? 1 : 0);
    Writer *x = as_writer(made);
    // Also catches a failed snapshotwriter_new, since as_writer turns null into null.
    if (!x)
        return nullptr;
    t_symbol *folder = nullptr, *filename = nullptr;
    snapshot_getfilepathandname(d, &folder, &filename);
    t_atom_long position = -1;
    // The position is looked up inside the file reference, not at the top level; it stays -1 when
    // there is no reference.
    if (t_dictionary *ref = dictionary_at(d, keys().fileref))
        dictionary_getdeflong(ref, keys().filepos, &position, -1);
    x->filename = filename;
    x->folder = folder;
    x->position = position;
    if (t_object *reader = snapshotreader_from_dictionary(d)) {
        // Both slots are filled directly, without keep_copy. They belong to the writer from here
        // on: the reader is freed at once, and writer_free releases them.
        snapshotreader_getpayload(reader, &x->payload);
        snapshotreader_getlist(reader, &x->list);
        object_free(reader);
    }
    return made;
}

void snapshotwriter_addpayload(t_object *writer, t_dictionary *payload)
{
    if (Writer *x = as_writer(writer))
        keep_copy(x->payload, payload);
}

void snapshotwriter_addlist(t_object *writer, t_dictionary *list)
{
    if (Writer *x = as_writer(writer))
        keep_copy(x->list, list);
}

void snapshotwriter_addfileref(t_object *writer, t_symbol *filename, t_symbol *folder, t_atom_long position)
{
    Writer *x = as_writer(writer);
    if (!x)
        return;
    x->filename = with_suffix(filename ? filename : keys().empty);
    x->folder = folder ? folder : keys().empty;
    x->position = position;
}

void snapshotwriter_setembed(t_object *writer, char embed)
{
    if (Writer *x = as_writer(writer))
        x->embed = embed ? 1 : 0;
}

void snapshotwriter_setorigin(t_object *writer, t_symbol *origin)
{
    if (Writer *x = as_writer(writer))
        x->origin = origin ? origin : keys().empty;
}

void snapshotwriter_resetfilename(t_object *writer)
{
    // The folder is kept, so the next snapshotwriter_writefilesnapshot picks a new name in the
    // same folder.
    if (Writer *x = as_writer(writer))
        x->filename = keys().empty;
}

t_kernel_err snapshotwriter_buildtodictionary(t_object *writer, t_dictionary **out)
{
    Writer *x = as_writer(writer);
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    // The caller receives a clone that it must free; the writer keeps its own dictionary for later
    // builds.
    build(x, true);
    *out = copy_of(x->dictionary);
    return *out ? KERNEL_ERR_NONE : KERNEL_ERR_OUT_OF_MEM;
}

t_kernel_err snapshotwriter_buildtohandle(t_object *writer, t_handle *out)
{
    Writer *x = as_writer(writer);
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    *out = nullptr;
    build(x, false);
    t_jsonwriter *json = jsonwriter_new();
    if (!json)
        return KERNEL_ERR_OUT_OF_MEM;
    t_kernel_err err = jsonwriter_writedictionary(json, &x->dictionary->d_ob);
    // The text has to outlive the JSON writer freed just below, so it is detached once it has been
    // fetched.
    if (err == KERNEL_ERR_NONE && (err = jsonwriter_getoutput(json, out)) == KERNEL_ERR_NONE && *out)
        jsonwriter_detachoutput(json, 1);
    object_free(json);
    // No text counts as an error even if the calls reported none, which lets snapshotwriter_saveto
    // dereference the handle after a success.
    return *out ? err : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err snapshotwriter_saveto(t_object *writer, const char *filename, short path)
{
    char posix[MAX_PATH_CHARS];
    // The path is converted before anything is built, so a bad destination ends the call early.
    if (!as_writer(writer) || !filename || path_toabsolutesystempath(path, filename, posix) != 0)
        return KERNEL_ERR_GENERIC;
    t_handle text = nullptr;
    t_kernel_err err = snapshotwriter_buildtohandle(writer, &text);
    if (err == KERNEL_ERR_NONE)
        err = sysfile_replace(posix, *text, std::strlen(*text));
    sysmem_freehandle(text);
    // The file is added to the database only after it was written in full.
    if (err == KERNEL_ERR_NONE)
        vyldb_addfile(posix);
    return err;
}

t_kernel_err snapshotwriter_writefilesnapshot(t_object *writer)
{
    Writer *x = as_writer(writer);
    if (!x)
        return -1;
    // A new file name makes any stored position meaningless, so it goes back to -1.
    if (!*x->filename->s_name) {
        x->filename = snapshot_newname(writer);
        x->position = -1;
    }
    if (!*x->folder->s_name)
        x->folder = snapshot_snapshotfolder();
    // Needed here too, because the name may come from snapshot_newname or
    // snapshotwriter_fromsnapshot, which skip the suffix step of snapshotwriter_addfileref. A name
    // that already has a dot is not changed.
    x->filename = with_suffix(x->filename);
    t_pathid path = 0;
    char filename[MAX_PATH_CHARS];
    if (!*x->filename->s_name || !resolve(x, &path, filename))
        return -1;
    // A failed write is the caller's to report: the snapshot then keeps
    // its payload inside the dictionary.
    return snapshotwriter_saveto(writer, filename, path);
}
