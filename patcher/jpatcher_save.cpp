/*
 * Saving a patcher to its file: the document built, written as JSON text
 * through the file layer's replacing of whole files (so a crash or a full
 * disk in the middle leaves the old document whole, and a read-only one
 * is refused), and the patcher given the file's name and folder.  A failed
 * write is reported and the patcher keeps its name, folder and "dirty"
 * flag.
 */
#include <cerrno>
#include <cstring>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/vyldb.h"

using vyl::patcher::as_patcher;

namespace {

t_object *file_owner(t_object *patcher)
{
    t_object *p = patcher;
    // Nesting is short; the bound guards a holder chain looped by hand.
    for (int depth = 0; depth < 4096; ++depth) {
        if (jpatcher_get_path(p) != 0 || !jpatcher_get_box(p))
            return p;
        t_object *parent = jpatcher_getparentpatcher(p);
        if (!parent)
            return p;
        p = parent;
    }
    return p;
}

/* The document's JSON text in a new handle, or null. */
t_handle document_text(t_object *patcher)
{
    t_dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(patcher, d);
    t_jsonwriter *writer = jsonwriter_new();
    t_handle text = nullptr;
    if (writer && jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(d)) == KERNEL_ERR_NONE &&
        jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text)
        jsonwriter_detachoutput(writer, 1);
    else
        text = nullptr;
    if (writer)
        object_free(writer);
    object_free(d);
    return text;
}

bool is_plain_name(const char *name)
{
    return name && name[0] && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

/* The file's full POSIX path; false when it cannot be made whole (a path
   cut short would name another file). */
bool full_path_of(const char *name, short path, char *full)
{
    char potential[MAX_PATH_CHARS];
    if (path_topotentialname(path, name, potential, 0) != 0 ||
        std::strlen(potential) + 1 >= sizeof potential)
        return false;
    if (!std::strchr(potential, ':'))
        std::memcpy(full, potential, std::strlen(potential) + 1);
    else if (path_nameconform(potential, full, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
        return false;
    size_t length = std::strlen(full);
    return full[0] == '/' && length + 1 < MAX_PATH_CHARS &&
           std::strcmp(full + length - std::strlen(name), name) == 0;
}

void remember_in_path_cache(t_object *patcher, const char *name, short path)
{
    if (!preferences_getchar("savesingletons") || jpatcher_filetype(patcher) == 0x6D536E70 /* 'mSnp' */)
        return;
    if (t_pathcache_fast *cache = path_getcache())
        pathcache_fast_addfile(cache, name, path, jpatcher_filetype(patcher));
}

/* A file saved into a folder of the search path gets its row now, without
   waiting for the folder's watcher. */
void tell_file_database(const char *name, short path)
{
    char full[MAX_PATH_CHARS];
    if (path_topathname(path, name, full) == 0)
        vyldb_addfile(full);
}

/* After a successful write: the patcher takes the file when it is its
   own (a subpatcher saved under a new file keeps its identity). */
void take_file(t_jpatcher *x, const char *name, short path, bool another)
{
    x->p_converted = 0;
    if (x->p_editedabstraction || !another || !jpatcher_getparentpatcher(&x->p_ob)) {
        jpatcher_filename(&x->p_ob, name, path);
        vyl::patcher::mark_saved(x);
        // Its windows drop their unsaved mark.
        jpatcher_patchernotify(&x->p_ob, gensym("dirty"));
    }
}

bool is_another_file(t_jpatcher *x, const char *name, short path)
{
    return !x->p_filename || x->p_filename->s_name[0] == 0 || std::strcmp(x->p_filename->s_name, name) != 0 ||
           path != x->p_path;
}

/* A saver object (a project's) may take the save over: true when it did. */
bool saver_took_over(t_jpatcher *x, t_object *patcher)
{
    if (!x->p_saver)
        return false;
    t_handle handle = sysmem_newhandle(0);
    long done = 0;
    object_method(x->p_saver, gensym("goandsave"), patcher, handle, &done);
    sysmem_freehandle(handle);
    return done != 0;
}

} // namespace

t_atom_long jpatcher_saveto(t_object *patcher, t_object *view, const char *name, short path, long flags)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !name)
        return -1;
    if ((flags & 1) && x->p_path == 0 && x->p_box) {
        t_object *owner = file_owner(patcher);
        if (owner != patcher) {
            t_symbol *file = jpatcher_get_filename(owner);
            return jpatcher_saveto(owner, view, file ? file->s_name : "", jpatcher_get_path(owner), flags & ~1L);
        }
    }
    x->p_savingview = view;
    if (saver_took_over(x, patcher)) {
        x->p_savingview = nullptr;
        return 0;
    }
    bool another = is_another_file(x, name, path);
    vyl::patcher::filewatch_before_save(x, name, path);
    x->p_savefolder = path;
    // The document goes straight to the file layer's replacing of whole files.
    char full[MAX_PATH_CHARS];
    t_handle text = nullptr;
    int err = ENOENT;
    if (is_plain_name(name) && full_path_of(name, path, full))
        err = (text = document_text(patcher)) ? static_cast<int>(sysfile_replace(full, *text, std::strlen(*text)))
                                              : ENOMEM;
    sysmem_freehandle(text);
    x->p_savefolder = 0;
    x->p_savingview = nullptr;
    if (err) {
        vyl::patcher::filewatch_after_save(x, name, path, false);
        if (err != PATH_ERR_READ_ONLY) // a read-only file was said already
            object_error(patcher, "jpatcher_saveto: error %d writing %s", err, name);
        return err;
    }
    remember_in_path_cache(patcher, name, path);
    tell_file_database(name, path);
    take_file(x, name, path, another);
    if (another)
        vyl::patcher::snapshots_renamed(x);
    jpatcher_savebang(patcher);
    vyl::patcher::filewatch_after_save(x, name, path, true);
    return 0;
}

t_atom_long jpatcher_savetohandle(t_object *patcher, char **handle)
{
    if (!as_patcher(patcher) || !handle)
        return -1;
    t_handle text = document_text(patcher);
    if (!text)
        return -1;
    size_t size = std::strlen(*text) + 1;
    t_kernel_err err = sysmem_resizehandle(handle, static_cast<long>(size));
    if (err == KERNEL_ERR_NONE)
        std::memcpy(*handle, *text, size);
    sysmem_freehandle(text);
    return err == KERNEL_ERR_NONE ? 0 : -1;
}
