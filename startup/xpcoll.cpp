/*
 * Collective volumes: the registry of collectives, their volume ids, the
 * "xpcoll" objects with their temporary folders, references and delayed
 * closing, opening a collective from a file or from memory, and loading
 * its patchers.  Main thread only.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "loader_types.h"
#include "standalone.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/attr_args.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"
#include "vyl/special_folders.h"

namespace {

using vyl::loader::k_collective;
// xpcoll_dereference restarts a clock of this length for a collective that has one, so data asked
// for again within a minute is still found by xpcoll_fromnameddata instead of being copied in
// anew.
constexpr long k_close_delay_ms = 60000;

t_class *s_class = nullptr;
// Plain pointers, not owners: xpcoll_new adds an object and xpcoll_free takes it out before
// tearing down the rest, so a lookup cannot meet one that is half freed.
std::vector<t_xpcoll *> s_registry; /* in creation order */
// An int, so that it can step to 32768 once the last id, 32767, is given out; from then on
// xpcoll_nextvolume answers 0, which the opening functions treat as failure.
int s_next_volume = 10;
// Stays 0 until createtempfolder has written a test file there. While it is 0, make_temp_folder
// does nothing and collectives run without a temporary folder.
short s_folder = 0; /* the collectives folder */

// Cuts the last suffix and makes the rest usable as one folder name: "a/b.coll" becomes "a_b". A
// dot in first place is no suffix, so ".hidden" stays whole.
std::string temp_stem(const char *name)
{
    std::string stem(name ? name : "");
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot != 0)
        stem.resize(dot);
    /* The stem becomes a folder name: a name from a document must not
       leave the collectives folder. */
    for (char &c : stem)
        if (c == '/' || c == '\\')
            c = '_';
    // Checked after the cut because cutting can produce these names: ".." loses its last dot,
    // becomes "." and ends as "_".
    return stem == "." || stem == ".." ? "_" : stem;
}

/* Another running instance may mount collectives into the same folder:
   its process number keeps the names apart. */
std::string temp_name(t_xpcoll *x)
{
    char made[MAX_PATH_CHARS];
    std::snprintf(made, sizeof made, "%s_coll_%ld_%s", temp_stem(x->c_name ? x->c_name->s_name : "").c_str(),
                  long(getpid()), symbol_unique()->s_name);
    return made;
}

// The name holds a fresh unique symbol and cannot be computed a second time, so it is stored for
// delete_temp_folder. On failure c_tempfolder stays 0 and the collective works on without a
// folder.
void make_temp_folder(t_xpcoll *x)
{
    if (!s_folder)
        return;
    const std::string name = temp_name(x);
    t_pathid made = 0;
    if (path_createnewfolder(s_folder, name.c_str(), &made) == 0) {
        x->c_tempfolder = made;
        x->c_contents->temp_name = name;
    }
}

/* The folder goes, and its id with it: a run that mounts collectives
   again and again keeps a table of the same size. */
void delete_temp_folder(t_xpcoll *x)
{
    // The id is forgotten only when the folder was really deleted; the collective drops its own
    // reference to it in either case.
    if (x->c_tempfolder && s_folder && path_deletefolder(s_folder, x->c_contents->temp_name.c_str()) == 0)
        path_forgetfolder(x->c_tempfolder);
    x->c_tempfolder = 0;
}

// The order matters: delete_temp_folder reads the folder's name from c_contents, and the index
// hangs there too, so the contents go last.
void xpcoll_free(t_xpcoll *x)
{
    s_registry.erase(std::remove(s_registry.begin(), s_registry.end(), x), s_registry.end());
    xpcoll_closefile(x);
    delete_temp_folder(x);
    if (x->c_contents->temp_index)
        pathcache_fast_free(x->c_contents->temp_index);
    delete x->c_contents;
    x->c_contents = nullptr;
}

// Runs when the close clock fires. The clock also starts when a dereference leaves holders behind:
// going from 2 references to 1 starts it, and this test then keeps the object alive until the last
// holder lets go.
void xpcoll_latefree(t_xpcoll *x)
{
    if (x->c_references <= 0)
        object_free(&x->c_ob);
}

void *xpcoll_fopen(t_xpcoll *x)
{
    xpcoll_reference(x);
    return nullptr;
}

void *xpcoll_fclose(t_xpcoll *x)
{
    xpcoll_dereference(x);
    return nullptr;
}

/* The entry messages answer through the method's pointer-sized result. */
void *xpcoll_msg_haslowpriority(t_xpcoll *x)
{
    return reinterpret_cast<void *>(t_ptr_int(xpcoll_haslowpriority(x)));
}

void *xpcoll_msg_getentryflags(t_xpcoll *x, t_symbol *name)
{
    return reinterpret_cast<void *>(t_ptr_int(xpcoll_getentryflags(x, name)));
}

void *xpcoll_msg_setentryflags(t_xpcoll *x, t_symbol *name, t_ptr_int flags)
{
    xpcoll_setentryflags(x, name, uint64_t(flags));
    return nullptr;
}

void *xpcoll_msg_renameentry(t_xpcoll *x, t_symbol *name, t_symbol *newname)
{
    xpcoll_renameentry(x, name, newname);
    return nullptr;
}

// Called from both xpcoll_init and xpcoll_new, so the class is registered once, by whichever comes
// first. s_class is set last and serves as the mark that this is done.
void make_class()
{
    if (s_class)
        return;
    t_class *c = class_new("xpcoll", nullptr, as_method(xpcoll_free), sizeof(t_xpcoll), nullptr, 0);
    class_addmethod(c, as_method(xpcoll_fopen), "fopen", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(xpcoll_fclose), "fclose", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(xpcoll_msg_haslowpriority), "haslowpriority", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(xpcoll_msg_getentryflags), "getentryflags", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(xpcoll_msg_setentryflags), "setentryflags", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(xpcoll_msg_renameentry), "renameentry", ATOMTYPE_CANT, 0);
    xpcoll_addmergemethods(c);
    class_register(gensym("nobox"), c);
    s_class = c;
}

// Finds or makes the folder "vyt" inside the temporary folder and proves it writable before
// s_folder is set. Every failure posts a message and returns, which leaves collectives without
// temporary folders but does not stop the start.
void createtempfolder()
{
    const t_pathid temp = path_tempfolder();
    if (!temp) {
        cpost("error locating temporary folder\n");
        return;
    }
    // Another running instance may have its collectives in the folder
    // already (one alone found the temporary folder emptied): it is kept.
    t_pathid made = 0;
    if (short err = path_getpath(temp, "vyt", &made) == 0 ? 0 : path_createfolder(temp, "vyt", &made)) {
        char where[MAX_PATH_CHARS] = {};
        path_topathname(temp, "", where);
        cpost("error %d creating folder '%s' in '%s'\n", err, "vyt", where);
        return;
    }
    // Writes a single zero byte as a test. The count goes in as 1 and comes back as the number
    // written; a failed close sets it to 0, so one test below covers creating, writing and
    // closing.
    t_filehandle probe = nullptr;
    t_ptr_size one = 1;
    const char zero = 0;
    const bool written = path_createsysfile("oobo", made, 0, &probe) == 0 && sysfile_write(probe, &one, &zero) == 0;
    if (probe && sysfile_close(probe) != 0)
        one = 0;
    if (!written || one != 1) {
        char where[MAX_PATH_CHARS] = {};
        path_topathname(made, "", where);
        cpost("could not write file in temporary folder '%s'\n", where);
        return;
    }
    s_folder = made;
}

/* Opening, then the directory: the collective is freed on failure. */
t_xpcoll *with_directory(t_xpcoll *x, const char *name)
{
    // object_free runs xpcoll_free, which also closes the file and removes the temporary folder,
    // so the caller has nothing left to clean up.
    if (long err = xpcoll_loaddirectory(x)) {
        error("%s: error %ld making directory", name, err);
        object_free(&x->c_ob);
        return nullptr;
    }
    return x;
}

// The count is changed directly, not through xpcoll_reference and xpcoll_dereference, because the
// latter could free the object at the end. The hold protects a load in progress: if a loaded
// object takes a reference and drops it, the count goes 0, 1, 2, 1; without the hold it would go
// 1, 0 and free the collective under the loop.
void load_held(t_xpcoll *x, long load, short argc, t_atom *argv)
{
    if (!load)
        return;
    ++x->c_references;
    xpcoll_loadpatchers(x, argc, argv);
    --x->c_references;
}

bool is_patcher_type(t_fourcc type)
{
    using namespace vyl::loader;
    return type == k_json || type == k_binary || type == k_text;
}

// The volume id tells fileload_type which collective to read from. With a client callback the
// result is handed over even when it is null, and the client decides what to do; otherwise the
// loaded object is sent "frontcoll".
void loadentry(t_xpcoll *x, t_xpcentry *e)
{
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", e->e_name ? e->e_name->s_name : "");
    t_object *loaded = fileload_type(name, x->c_volume, long(e->e_type));
    if (x->c_clientfn) {
        x->c_clientfn(x->c_client, x, loaded);
        return;
    }
    if (!loaded || !x->c_loading)
        return;
    // Becomes 1 only when both the preference is set and single_check answers true.
    const t_atom_long noclose = preferences_getlong("cantclosetoplevelpatchers") && single_check() ? 1 : 0;
    object_method(loaded, gensym("frontcoll"), x, noclose);
}

} // namespace

extern "C" {

// Must run before collectives are opened: the registry and the volume counter start afresh here,
// and a collective made before createtempfolder gets no folder of its own.
void xpcoll_init(void)
{
    make_class();
    s_next_volume = 10;
    s_registry.clear();
    createtempfolder();
    xpcoll_installhooks();
}

short xpcoll_collectivesfolder(void)
{
    return s_folder;
}

short xpcoll_nextvolume(void)
{
    /* Ids only grow and never wrap into folder ids (negative) or the
       default path (0). */
    if (s_next_volume > 32767)
        return 0;
    return short(s_next_volume++);
}

// On success the object takes over the file and closes it when freed; on nullptr the file still
// belongs to the caller. A volume of 0, used for collectives being written, keeps the object out
// of reach of xpcoll_fromvolid.
t_xpcoll *xpcoll_new(t_symbol *name, short path, t_filehandle file, short volume)
{
    make_class();
    auto *x = static_cast<t_xpcoll *>(object_alloc(s_class));
    auto *contents = x ? new (std::nothrow) t_xpcoll_contents() : nullptr;
    if (!contents) {
        if (x)
            object_free(&x->c_ob);
        return nullptr;
    }
    x->c_contents = contents;
    x->c_name = name;
    x->c_path = path;
    x->c_file = file;
    x->c_volume = volume;
    x->c_stale = 1;
    s_registry.push_back(x);
    make_temp_folder(x);
    return x;
}

short xpcoll_gettemppath_forinstance(t_xpcoll *x)
{
    return x ? x->c_tempfolder : 0;
}

// The clock goes first so that it cannot fire later on a freed object. Both fields are cleared, so
// a second call does nothing; without its clock, the collective is freed at once by its last
// dereference.
void xpcoll_closefile(t_xpcoll *x)
{
    if (x->c_closeclock) {
        object_free(x->c_closeclock);
        x->c_closeclock = nullptr;
    }
    if (x->c_file)
        sysfile_close(x->c_file);
    x->c_file = nullptr;
}

t_xpcoll *xpcoll_open(const char *name, short path, t_fourcc type, long load, short argc, t_atom *argv)
{
    if (!name)
        return nullptr;
    if (type != k_collective) {
        error("%s: old resource collectives cannot be opened here", name);
        return nullptr;
    }
    t_filehandle file = nullptr;
    // An id is drawn only after the file has opened, so failed opens do not use up the limited
    // range.
    const short volume = path_opensysfile(name, path, &file, PATH_READ_PERM) == 0 ? xpcoll_nextvolume() : 0;
    t_xpcoll *x = volume ? xpcoll_new(gensym(name), path, file, volume) : nullptr;
    if (!x) {
        // Reached with an open file when the ids have run out or the object could not be made;
        // nobody else would close it.
        if (file)
            sysfile_close(file);
        error("%s: error opening file", name);
        return nullptr;
    }
    if (!with_directory(x, name))
        return nullptr;
    // Assets are unpacked before loading, so the patchers can already find the files they need in
    // the temporary folder.
    xpcoll_copyassets(x);
    load_held(x, load, argc, argv);
    return x;
}

// The file must be open already. It passes to the collective on success and stays the caller's on
// every failure.
t_xpcoll *xpcoll_opensysfile(const char *name, t_fourcc type, t_filehandle file, long load, short argc, t_atom *argv)
{
    const char *shown = name ? name : "";
    const short volume = file ? xpcoll_nextvolume() : 0;
    t_xpcoll *x = volume ? xpcoll_new(gensym(shown), XPCOLL_MEMORY_PATH, file, volume) : nullptr;
    if (!x) {
        error("%s: error opening file", shown);
        return nullptr;
    }
    // These three types carry a directory. Anything else is treated as a single file and becomes
    // the one entry, starting at offset 0 and flagged for loading.
    if (type == k_collective || type == vyl_fourcc("vylc") || type == vyl_fourcc("vyfr")) {
        if (long err = xpcoll_loaddirectory(x)) {
            error("%s: error %ld making directory", shown, err);
            x->c_file = nullptr; /* the caller's still */
            object_free(&x->c_ob);
            return nullptr;
        }
    } else {
        xpcoll_addentry(x, shown, type, file, 0);
    }
    xpcoll_copyassets(x);
    load_held(x, load, argc, argv);
    return x;
}

// Answers the collective that already holds the name, or else wraps a copy of the data in a new
// one kept in memory. It comes back without a reference and with its clock not yet running, so the
// delayed closing begins with the first dereference.
t_xpcoll *xpcoll_fromnameddata(t_handle data, long flag, t_symbol *name)
{
    if (!name)
        return nullptr;
    if (t_xpcoll *holder = xpcoll_fromname(name))
        return holder;
    if (!data || !flag)
        return nullptr;
    t_handle block = sysmem_newhandleclear(16);
    t_filehandle file = nullptr, source = nullptr;
    const short volume = block ? xpcoll_nextvolume() : 0;
    if (!volume || sysfile_openhandle(block, SYSFILE_WRITEABLE | SYSFILE_GROWABLE | SYSFILE_OWNED, &file) != 0) {
        // Once the file is open it owns the block, so the block is freed here only when no file
        // was made.
        if (block && !file)
            sysmem_freehandle(block);
        return nullptr;
    }
    t_xpcoll *x = xpcoll_new(symbol_unique(), XPCOLL_MEMORY_PATH, file, volume);
    if (!x) {
        sysfile_close(file);
        return nullptr;
    }
    x->c_closeclock = static_cast<t_clock *>(clock_new(x, as_method(xpcoll_latefree)));
    const char *dot = std::strrchr(name->s_name, '.');
    // The suffix, dot included, decides the entry's type; a name without a dot gets type 0.
    const t_fourcc type = dot ? fileformat_suffixtotype(gensym(dot)) : 0;
    if (sysfile_openhandle(data, SYSFILE_LEAVE_MEMORY, &source) == 0) {
        xpcoll_addfilehandle(x, name->s_name, source, type, 0, 0);
        sysfile_close(source);
    }
    return x;
}

void xpcoll_load(t_xpcoll *x, short argc, t_atom *argv)
{
    if (x)
        load_held(x, 1, argc, argv);
}

// Taking a reference stops a pending delayed close.
void xpcoll_reference(t_xpcoll *x)
{
    if (!x)
        return;
    ++x->c_references;
    if (x->c_closeclock)
        clock_unset(x->c_closeclock);
}

void xpcoll_dereference(t_xpcoll *x)
{
    if (!x)
        return;
    // The old count decides: with 1, or with 0 for an object that was never referenced, it is
    // freed at once unless it has a clock. The caller must not use x afterwards.
    const int64_t before = x->c_references--;
    if (x->c_closeclock) {
        clock_unset(x->c_closeclock);
        clock_delay(x->c_closeclock, k_close_delay_ms);
    } else if (before <= 1) {
        object_free(&x->c_ob);
    }
}

void xpcoll_setclientcallback(t_xpcoll *x, t_object *client, method fn)
{
    if (!x)
        return;
    x->c_client = client;
    x->c_clientfn = fn;
}

short xpcoll_getvol(t_xpcoll *x)
{
    return x ? x->c_volume : 0;
}

t_xpcoll *xpcoll_fromvolid(short volume)
{
    // Ids below 1 are folders, the default path or collectives being written, so they match
    // nothing.
    if (volume <= 0)
        return nullptr;
    for (t_xpcoll *x : s_registry)
        if (x->c_volume == volume)
            return x;
    return nullptr;
}

// The buffer must hold MAX_PATH_CHARS characters; longer names are cut.
long xpcoll_voltoname(short volume, char *name)
{
    t_xpcoll *x = xpcoll_fromvolid(volume);
    if (!x || !name)
        return -1;
    std::snprintf(name, MAX_PATH_CHARS, "%s", x->c_name ? x->c_name->s_name : "");
    return 0;
}

// Loads text entries named "init*" first, then the patchers flagged for loading, so that the init
// files take effect before a patcher opens. A negative argc counts as no arguments.
void xpcoll_loadpatchers(t_xpcoll *x, short argc, t_atom *argv)
{
    x->c_contents->load_arguments.assign(argv, argv + std::max<short>(argc, 0));
    x->c_loading = 1;
    /* The list may grow while entries load; walk it by position. */
    const auto &entries = x->c_contents->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The pointer stays good while the list grows, because the list holds owning pointers and
        // the entries themselves do not move.
        t_xpcentry *e = entries[i].get();
        // The star is compared as a plain character: "init*.txt" matches, "initial.txt" does not.
        // The key is in lower case, so "Init*.txt" matches as well.
        if (e->e_type == vyl_fourcc("TEXT") && e->e_key && std::strncmp(e->e_key->s_name, "init*", 5) == 0)
            loadentry(x, e);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        t_xpcentry *e = entries[i].get();
        if ((e->e_flags & XPCENTRY_LOAD) && is_patcher_type(e->e_type))
            loadentry(x, e);
    }
    x->c_loading = 0;
}

// Lets a caller walk the registry by position; nullptr marks the end.
t_xpcoll *xpcoll_registry_at(size_t i)
{
    return i < s_registry.size() ? s_registry[i] : nullptr;
}

} // extern "C"
