/*
 * The file messages of "dict": reading and writing JSON and YAML files, the
 * suffix rule that picks the format from the name, remembering the file last
 * read or written (for "readagain", "writeagain" and the file watcher), and
 * handing all file work to the main thread.
 *
 * The files layer does not yet have a search path, file dialogs or file
 * watchers: files are found by name in the default folder (path id 0), a
 * dialog counts as cancelled, and no watcher is started.
 */
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

constexpr uint32_t kTypeJSON = vyl_fourcc("JSON");
constexpr uint32_t kTypeYAML = vyl_fourcc("YAML");
constexpr short kDialogCancelled = 1;

const char *suffix_of(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    return dot ? dot : "";
}

bool is_yaml_suffix(const char *suffix) { return !std::strcmp(suffix, ".yaml") || !std::strcmp(suffix, ".yml"); }

// The file type of a found file, from its suffix: the files layer has no
// table of types yet.
uint32_t type_of_file(const char *name)
{
    const char *suffix = suffix_of(name);
    if (is_yaml_suffix(suffix))
        return kTypeYAML;
    return !std::strcmp(suffix, ".json") ? kTypeJSON : 0;
}

// Finds a file by name; the search path comes with the files layer.
short locate_file(const char *name, short *pathid, uint32_t *type)
{
    std::string resolved;
    if (!vyl::files::resolve(0, name, resolved) || access(resolved.c_str(), R_OK) != 0)
        return 1;
    *pathid = 0;
    *type = type_of_file(name);
    return 0;
}

// The open and save dialogs are interface of the application shell; without
// one every dialog is cancelled.
short choose_file_to_open(char *, short *, uint32_t *) { return kDialogCancelled; }
short choose_file_to_save(char *, short *, uint32_t *) { return kDialogCancelled; }

t_symbol *readany_symbol() { return gensym("readany"); }
t_symbol *readagain_symbol() { return gensym("readagain"); }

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

void dict_filechanged(t_dictobj *x, const char *filename, short pathid)
{
    if (!x->d_file_path && filename)
        dictobj_cache_filepath(x, pathid, filename);
    if (!x->d_file_path)
        return;
    t_atom args[2];
    atom_setsym(args, x->d_file_path);
    atom_setlong(args + 1, 1);
    defer_medium(x, as_method(run_import), nullptr, 2, args);
}

} // namespace

namespace vyl::dictobj_detail {

void defer_read(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms)
{
    short n = static_cast<short>(count > SHRT_MAX ? SHRT_MAX : count);
    defer_medium(x, as_method(run_import), selector, n, atoms);
}

void defer_readagain(t_dictobj *x)
{
    if (!x->d_file_path) {
        defer_medium(x, as_method(run_import), _sym_(read), 0, nullptr);
        return;
    }
    t_atom path;
    atom_setsym(&path, x->d_file_path);
    defer_medium(x, as_method(run_import), readagain_symbol(), 1, &path);
}

void defer_write(t_dictobj *x, t_symbol *name) { defer_medium(x, as_method(run_export), name, 0, nullptr); }

void defer_writeagain(t_dictobj *x) { defer_write(x, x->d_file_path); }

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
    dictionary_clone_to_existing(read, x->d_dictionary);
    object_free(read);
    dictobj_modify(x, nullptr);
    bool from_watcher = count == 2;
    if (dictobj_cache_filepath(x, pathid, name) == 0 && !from_watcher)
        dictobj_watch_begin(x, pathid, name);
}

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
    forget_file(x);
    if (err != 0)
        return err;
    if (dictobj_cache_filepath(x, pathid, file) == 0)
        dictobj_watch_begin(x, pathid, file);
    return 0;
}

short dictobj_cache_filepath(t_dictobj *x, short pathid, const char *filename)
{
    std::string resolved;
    char absolute[PATH_MAX];
    if (!x || !filename || !vyl::files::resolve(pathid, filename, resolved) ||
        !realpath(resolved.c_str(), absolute)) {
        if (x)
            forget_file(x);
        return 1;
    }
    x->d_file_path = gensym(absolute);
    x->d_file_pathid = pathid;
    x->d_file_name = gensym(filename);
    return 0;
}

// The file watcher of the files layer attaches here; until it exists a
// changed file is read again only by "readagain".
void dictobj_watch_begin(t_dictobj *x, short, const char *)
{
    if (x && x->d_watcher) {
        object_free(x->d_watcher);
        x->d_watcher = nullptr;
    }
}
