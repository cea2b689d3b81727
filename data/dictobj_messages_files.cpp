/*
 * The file messages of "dict": reading and writing JSON and YAML files, the
 * suffix rule that picks the format from the name, remembering the file last
 * read or written (for "readagain", "writeagain" and the file watcher), and
 * handing all file work to the main thread.  Names are looked up along the
 * search path, a missing name asks the open or save dialog, and the file
 * last read or written is watched so that an outside change reads it again.
 */
#include <climits>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/fileformat.h"
#include "vyl/filewatch.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

// Only the YAML code is tested for when a file is read or written, so any other type, 0 included,
// goes through dictionary_read or dictionary_write.
constexpr uint32_t kTypeJSON = vyl_fourcc("JSON");
constexpr uint32_t kTypeYAML = vyl_fourcc("YAML");

// Gives the text from the last dot on, dot included, or an empty string, so the result can go
// straight to strcmp. "a.b.yml" gives ".yml". The pointer leads into name itself and lasts no
// longer than that buffer.
const char *suffix_of(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    return dot ? dot : "";
}

// The comparison is exact in case: ".YAML" does not count as YAML.
bool is_yaml_suffix(const char *suffix) { return !std::strcmp(suffix, ".yaml") || !std::strcmp(suffix, ".yml"); }

// A found file is read as JSON or YAML by its suffix unless the file-type
// table itself says JSON or YAML: the table knows ".yaml" only when a
// start-up file adds it, and guesses other types from the first bytes.
uint32_t type_of_file(const char *name, uint32_t found)
{
    if (found == kTypeJSON || found == kTypeYAML)
        return found;
    const char *suffix = suffix_of(name);
    if (is_yaml_suffix(suffix))
        return kTypeYAML;
    // An unknown suffix keeps the table's answer, which read_file then treats as JSON.
    return !std::strcmp(suffix, ".json") ? kTypeJSON : found;
}

// pathid and type are written only on success; on 1 they keep the values the caller gave them.
short locate_file(char *name, short *pathid, uint32_t *type)
{
    t_pathid found = 0;
    t_fourcc found_type = 0;
    if (locatefile_extended(name, &found, &found_type, nullptr, 0) != 0)
        return 1;
    *pathid = found;
    *type = type_of_file(name, found_type);
    return 0;
}

short choose_file_to_open(char *name, short *pathid, uint32_t *type)
{
    t_fourcc chosen = 0;
    if (short cancelled = open_dialog(name, pathid, &chosen, nullptr, 0))
        return cancelled;
    *type = type_of_file(name, chosen);
    return 0;
}

// A type of "DICT" matches no branch of dictobj_enforce_filesuffix, so the name stays as typed and
// dictionary_write does the export.
short choose_file_to_save(char *name, short *pathid, uint32_t *type)
{
    static const t_fourcc types[] = {vyl_fourcc("DICT"), kTypeJSON, kTypeYAML};
    saveas_promptset("Export as file...");
    return saveasdialog_extended(name, pathid, type, types, 3);
}

t_symbol *readany_symbol() { return gensym("readany"); }
t_symbol *readagain_symbol() { return gensym("readagain"); }

// The deferred call hands over a short count and the import takes a long; this adapter has the
// signature the queue calls.
void run_import(t_dictobj *x, t_symbol *selector, short count, t_atom *atoms)
{
    dictobj_doimport(x, selector, count, atoms);
}

void run_export(t_dictobj *x, t_symbol *name, short, t_atom *) { dictobj_doexport(x, name); }

t_kernel_err read_file(const char *name, short pathid, uint32_t type, t_dictionary **out)
{
    return type == kTypeYAML ? dictionary_read_yaml(name, pathid, out) : dictionary_read(name, pathid, out);
}

void dict_read(t_dictobj *x, t_symbol *s, long count, t_atom *atoms) { defer_read(x, s, count, atoms); }
void dict_write(t_dictobj *x, t_symbol *name) { defer_write(x, name); }
void dict_readagain(t_dictobj *x) { defer_readagain(x); }
void dict_writeagain(t_dictobj *x) { defer_writeagain(x); }

// Queues a new read of the remembered path instead of reading at once. The reported file is used
// only when none is remembered, and nothing is queued when no path can be made from it.
void dict_filechanged(t_dictobj *x, const char *filename, short pathid)
{
    if (!x->d_file_path && filename)
        dictobj_cache_filepath(x, pathid, filename);
    if (!x->d_file_path)
        return;
    t_atom args[2];
    atom_setsym(args, x->d_file_path);
    // A marker whose value is not read: it brings the count to 2, by which dictobj_doimport knows
    // to leave the watcher in place.
    atom_setlong(args + 1, 1);
    defer_medium(x, as_method(run_import), nullptr, 2, args);
}

} // namespace

namespace vyl::dictobj_detail {

void defer_read(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms)
{
    // The queue takes a short count. Cast directly, 40000 atoms would wrap to a negative number,
    // so the count is cut to 32767; the import reads only the first atom anyway.
    short n = static_cast<short>(count > SHRT_MAX ? SHRT_MAX : count);
    defer_medium(x, as_method(run_import), selector, n, atoms);
}

void defer_readagain(t_dictobj *x)
{
    if (!x->d_file_path) {
        // No atoms means the open dialog, so "readagain" with no file remembered asks for one.
        defer_medium(x, as_method(run_import), _sym_(read), 0, nullptr);
        return;
    }
    t_atom path;
    atom_setsym(&path, x->d_file_path);
    // The "readagain" selector keeps the import from adding a suffix, so a remembered "a.txt" is
    // looked up as it stands.
    defer_medium(x, as_method(run_import), readagain_symbol(), 1, &path);
}

void defer_write(t_dictobj *x, t_symbol *name) { defer_medium(x, as_method(run_export), name, 0, nullptr); }

// With no file remembered the name is null, which leads dictobj_doexport to the save dialog.
void defer_writeagain(t_dictobj *x) { defer_write(x, x->d_file_path); }

// Clears the three fields together so that they describe one file or none; a null d_file_path is
// the sign that none is remembered.
void forget_file(t_dictobj *x)
{
    x->d_file_path = nullptr;
    x->d_file_pathid = 0;
    x->d_file_name = nullptr;
}

void add_file_messages(t_class *c)
{
    for (const char *name : {"read", "readany", "import"})
        class_addmethod(c, as_method(dict_read), name, ATOMTYPE_GIMME, 0);
    for (const char *name : {"write", "export"})
        class_addmethod(c, as_method(dict_write), name, ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(dict_readagain), "readagain", 0);
    class_addmethod(c, as_method(dict_writeagain), "writeagain", 0);
    class_addmethod(c, as_method(dict_filechanged), "filechanged", ATOMTYPE_CANT, 0);
}

} // namespace vyl::dictobj_detail

// Brings name and type into agreement. With type 0 the name decides: "a.yml" stays and becomes
// YAML, while "a.txt" turns into "a.txt.json" and JSON. With a type given, the type decides:
// "a.txt" as YAML becomes "a.txt.yaml". Other types leave both alone.
void dictobj_enforce_filesuffix(char *name, long size, uint32_t *type)
{
    if (!name || !type)
        return;
    const char *suffix = suffix_of(name);
    if (*type == kTypeJSON) {
        if (std::strcmp(suffix, ".json"))
            strncat_zero(name, ".json", size);
    } else if (*type == kTypeYAML) {
        if (!is_yaml_suffix(suffix))
            strncat_zero(name, ".yaml", size);
    } else if (*type == 0) {
        if (is_yaml_suffix(suffix)) {
            *type = kTypeYAML;
        } else {
            if (std::strcmp(suffix, ".json"))
                strncat_zero(name, ".json", size);
            *type = kTypeJSON;
        }
    }
}

// Finds the file by name or dialog, reads it into a new dictionary, copies that into the object's
// own, then remembers and watches the file. Each failure returns before the copy, so the old
// contents survive it.
void dictobj_doimport(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms)
{
    if (!x || !x->d_dictionary)
        return;
    char name[KEY_TEXT_LIMIT] = "";
    short pathid = 0;
    uint32_t type = 0;
    if (count >= 1 && atoms) {
        t_symbol *sent = atom_getsym(atoms);
        strncpy_zero(name, sent->s_name, sizeof name);
        if (selector != readany_symbol() && selector != readagain_symbol()) {
            // Starts at 0 so that the name alone decides the suffix: "read setup" looks for
            // "setup.json". The type found here is dropped, as locate_file works out its own.
            uint32_t enforced = 0;
            dictobj_enforce_filesuffix(name, sizeof name, &enforced);
        }
        if (locate_file(name, &pathid, &type) != 0) {
            object_error(&x->d_ob, "file not found: %s", sent->s_name);
            return;
        }
    } else if (choose_file_to_open(name, &pathid, &type) != 0) {
        return;
    }
    t_dictionary *read = nullptr;
    t_kernel_err err = read_file(name, pathid, type, &read);
    if (err != 0 || !read) {
        object_error(&x->d_ob, "cannot read dictionary: %ld", static_cast<long>(err));
        return;
    }
    // The contents are copied into the existing dictionary, which keeps its identity for whoever
    // refers to it; the one just read is still owned here and must be freed.
    dictionary_clone_to_existing(read, x->d_dictionary);
    object_free(read);
    dictobj_modify(x, nullptr);
    bool from_watcher = count == 2;
    if (dictobj_cache_filepath(x, pathid, name) == 0 && !from_watcher)
        dictobj_watch_begin(x, pathid, name);
}

// Returns 0 on success, -1 without an object or dictionary, and otherwise the dialog's or the
// writer's code. A null or empty name asks the dialog.
t_kernel_err dictobj_doexport(t_dictobj *x, t_symbol *name)
{
    if (!x || !x->d_dictionary)
        return -1;
    char file[KEY_TEXT_LIMIT] = "";
    short pathid = 0;
    uint32_t type = 0;
    if (name && name->s_name[0]) {
        strncpy_zero(file, name->s_name, sizeof file);
    } else if (short cancelled = choose_file_to_save(file, &pathid, &type)) {
        return cancelled;
    }
    dictobj_enforce_filesuffix(file, sizeof file, &type);
    t_kernel_err err = type == kTypeYAML ? dictionary_write_yaml(x->d_dictionary, file, pathid)
                                         : dictionary_write(x->d_dictionary, file, pathid);
    // Forgotten before the result is checked: after a failed write no file is remembered, and the
    // next "writeagain" asks for a name.
    forget_file(x);
    if (err != 0)
        return err;
    if (dictobj_cache_filepath(x, pathid, file) == 0)
        dictobj_watch_begin(x, pathid, file);
    return 0;
}

short dictobj_cache_filepath(t_dictobj *x, short pathid, const char *filename)
{
    char absolute[MAX_PATH_CHARS];
    short err = x && filename ? path_toabsolutesystempath(pathid, filename, absolute) : short(1);
    if (!x)
        return err;
    if (err != 0) {
        // An old path must not outlive a failed lookup, or "readagain" would read a file other
        // than the last one used.
        forget_file(x);
        return err;
    }
    x->d_file_path = gensym(absolute);
    x->d_file_pathid = pathid;
    x->d_file_name = gensym(filename);
    return 0;
}

// The watcher is given the remembered file's own folder and name, since a
// file written under a full name in the default folder has no path id of
// its own.
void dictobj_watch_begin(t_dictobj *x, short pathid, const char *filename)
{
    if (!x)
        return;
    // The old watcher goes first, so an object has at most one.
    if (x->d_watcher)
        object_free(x->d_watcher);
    x->d_watcher = nullptr;
    t_pathid folder = pathid;
    char leaf[MAX_PATH_CHARS];
    // filename may now point into leaf, so leaf has to stay in scope until filewatcher_new has
    // been called.
    if (x->d_file_path && path_frompathname(x->d_file_path->s_name, &folder, leaf) == 0)
        filename = leaf;
    x->d_watcher = static_cast<t_object *>(filewatcher_new(&x->d_ob, folder, filename));
    if (x->d_watcher)
        filewatcher_start(x->d_watcher);
}
