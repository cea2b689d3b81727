/*
 * The package registry: the package roots, the scan that reads each
 * package folder's "package-info.json", the choice of one copy of every
 * package name by domain and version, the platform check, the translation
 * overlay, case folding and logical names, and the packages' share of the
 * search path.  Each build replaces the package infos whole.  Main thread
 * only; path names reach the packages from any thread through a lookup
 * table of their own.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "packages_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/extras.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/semver.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/strings.h"
#include "vyl/sysinfo.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"

namespace vyl::packages {

namespace {

// Names are compared by symbol, so the spelling must match exactly. add_builtins registers each of
// them even without a folder, and domain_of gives them their own domain when a copy sits in a
// factory or application root.
const char *const kBuiltinNames[] = {"Vyl", "Qex", "Vorlem", "Vyl for Sorn", "Zyv"};
// Only the first 512 bytes of a name take part in folding, so two longer names that agree that far
// count as the same spelling.
constexpr size_t kFoldedLength = 512;

/* What path names of the "Package:/" root read, on any thread: each
   lower-cased name with the folder of the first key that spells it so. */
struct Lookup {
    // Held for each access to folders: the reader may be on any thread, while publish_lookup and
    // packages_new_run change the map.
    std::mutex lock;
    std::unordered_map<std::string, t_pathid> folders;
};

Lookup &lookup()
{
    // Allocated once and not destroyed, so a thread that still resolves a path name during exit
    // finds the mutex and the map alive.
    static Lookup &l = *new Lookup;
    return l;
}

std::string lowered(const char *name)
{
    std::string out(name, strnlen(name, kFoldedLength));
    // std::tolower is undefined for negative values other than EOF, so a plain char above 127 has
    // to pass through unsigned char first.
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_builtin(t_symbol *name)
{
    for (const char *builtin : kBuiltinNames)
        if (name == gensym(builtin))
            return true;
    return false;
}

long domain_of(t_symbol *name, t_pathid root)
{
    const State &s = state();
    // Tested first because a root that was not found is itself held as PACKAGES_NO_FOLDER and
    // would otherwise compare equal to an unset root below.
    if (root == PACKAGES_NO_FOLDER || root == 0)
        return 0;
    if (root == s.factory || root == s.application)
        return is_builtin(name) ? PACKAGE_DOMAIN_BUILTIN : PACKAGE_DOMAIN_FACTORY;
    // A root that is neither the factory's, the application's nor the user's gives domain 0, which
    // mark_copy treats as not removable.
    return root == s.user ? PACKAGE_DOMAIN_USER : 0;
}

void set_symbol(t_dictionary *d, const char *key, const char *value)
{
    dictionary_appendsym(d, gensym(key), gensym(value));
}

void set_long(t_dictionary *d, const char *key, t_atom_long value)
{
    dictionary_appendlong(d, gensym(key), value);
}

/* ---- Roots ---- */

t_pathid resolve_folder(const char *pathname)
{
    // Succeeds only for a path that names a folder: text left over in file means the last part was
    // not one, and only negative ids are taken. 0 means not found.
    t_pathid id = 0;
    char file[MAX_PATH_CHARS] = "";
    if (path_frompathname(pathname, &id, file) != 0 || file[0] || id >= 0)
        return 0;
    return id;
}

void resolve_roots()
{
    State &s = state();
    // Set before the roots are looked up, so a folder that is not there is not searched for again
    // until packages_new_run resets the state.
    s.roots_resolved = true;
    // Must come before the first add_root, which hands each new root to the watchers. The order of
    // the add_root calls is also the order in which packages_path_build scans.
    watchers_make();
    if (t_pathid factory = resolve_folder("Wuz:/packages/")) {
        s.factory = factory;
        add_root(factory);
    }
    if (t_pathid application = resolve_folder("./packages/")) {
        s.application = application;
        add_root(application);
    }
    packages_userroot(0);
}

/* ---- Case folding ---- */

void refresh_folded()
{
    State &s = state();
    if (!s.folded_stale)
        return;
    s.folded.clear();
    s.folded_stale = false;
    long count = 0;
    t_symbol **keys = nullptr;
    if (!s.infos || dictionary_getkeys_ordered(s.infos, &count, &keys) != 0)
        return;
    // emplace leaves an existing entry alone, so the first key of a spelling keeps it. The map
    // holds borrowed symbols, not infos.
    for (long i = 0; i < count; ++i)
        s.folded.emplace(lowered(keys[i]->s_name), keys[i]);
    dictionary_freekeys(s.infos, count, keys);
}

t_symbol *folded_key(t_symbol *name)
{
    State &s = state();
    if (!name || !s.infos)
        return nullptr;
    // An exact key wins over the folded map. With "Foo" and "foo" both registered, each finds
    // itself, while "FOO" gets the one that came first in key order.
    if (dictionary_hasentry(s.infos, name))
        return name;
    refresh_folded();
    auto found = s.folded.find(lowered(name->s_name));
    return found == s.folded.end() ? nullptr : found->second;
}

// The registry owns info from here on. A new key is also added to the folded map while that map is
// current, so a scan need not rebuild it for each package; a stale map is left for refresh_folded.
void store_info(t_symbol *name, t_dictionary *info)
{
    State &s = state();
    const bool fresh = !dictionary_hasentry(s.infos, name);
    dictionary_appenddictionary(s.infos, name, reinterpret_cast<t_object *>(info));
    if (fresh && !s.folded_stale)
        s.folded.emplace(lowered(name->s_name), name);
}

// Runs on any thread, so it reads only the locked table and must not touch state(), which belongs
// to the main thread.
t_pathid lookup_package_folder(t_symbol *name)
{
    if (!name)
        return 0;
    std::lock_guard<std::mutex> guard(lookup().lock);
    auto found = lookup().folders.find(lowered(name->s_name));
    return found == lookup().folders.end() ? 0 : found->second;
}

/* ---- Adding a copy ---- */

/* The registry's own keys: set for every copy, whatever the file said. */
void mark_copy(t_symbol *name, t_dictionary *info, long domain)
{
    if (domain & (PACKAGE_DOMAIN_BUILTIN | PACKAGE_DOMAIN_FACTORY))
        set_long(info, "wuzinstall", 1);
    set_long(info, "domain", domain);
    set_long(info, "removable", domain == PACKAGE_DOMAIN_USER ? 1 : 0);
    // enabled() reads this entry later, so the choice made here decides whether the package's
    // folders join the search path.
    set_long(info, "enable", packages_getenable(name));
    set_symbol(info, "type", "package");
}

/* Whether a copy of the name already registered stays in place of the new
   one: a copy outside the factory domains never displaces one while the
   factory's copy is newer; otherwise the user's chosen domain wins, and
   else the lower (or equal) domain value. */
bool keeps_registered(t_symbol *name, t_dictionary *registered, t_dictionary *info, long domain)
{
    // The factory's version is read from its folder on disk, not from the registry, so the answer
    // does not depend on whether that copy has been scanned yet. With no out pointer the copy read
    // is freed inside the call.
    if (!(domain & (PACKAGE_DOMAIN_BUILTIN | PACKAGE_DOMAIN_FACTORY)) &&
        packages_is_domain_newer_than_info(name, PACKAGE_DOMAIN_FACTORY, info, nullptr))
        return true;
    t_atom_long held = 0;
    // Suppose the registered copy holds domain value 2 and a new one has 4: the registered copy
    // stays unless 4 is the active domain. For equal values the comparison is false, so the later
    // copy replaces the earlier one.
    return dictionary_getlong(registered, gensym("domain"), &held) == 0 && domain != packages_getactivedomain(name) &&
           domain > held;
}

// Takes ownership of info: it is either stored or freed. Whichever copy stays, "domains" collects
// the bits of both, so copies with values 1 and 4 leave 5 on the survivor.
void append_packageinfo(t_symbol *name, t_dictionary *info, long domain)
{
    mark_copy(name, info, domain);
    t_dictionary *registered = info_of(name);
    // Read before store_info, because storing under the same key replaces the registered
    // dictionary.
    const long domains = registered ? long_of(registered, "domains", 0) : 0;
    if (registered && keeps_registered(name, registered, info, domain)) {
        set_long(registered, "domains", domains | domain);
        object_free(info);
        return;
    }
    set_long(info, "domains", domains | domain);
    store_info(name, info);
}

// Hands out a clone because the registry marks its copy and frees it with the next build, while
// the overlay has to last for later builds. The caller owns the result; null means the overlay has
// no entry under exactly this name.
t_dictionary *translated_copy(t_symbol *name)
{
    const State &s = state();
    t_object *found = nullptr;
    if (!s.translated || dictionary_getdictionary(s.translated, name, &found) != 0)
        return nullptr;
    return dictionary_clone(reinterpret_cast<t_dictionary *>(found));
}

/* The package's name from its file: logged when it is not the folder's. */
t_symbol *declared_name(t_dictionary *file, const char *folder, t_pathid root)
{
    // The declared name wins over the folder's, and a difference in case alone is not logged.
    // Without a file or a non-empty "name" the folder's name is used.
    t_symbol *given = file ? symbol_of(file, "name") : nullptr;
    if (!given)
        return gensym(folder);
    if (strcasecmp(given->s_name, folder) != 0) {
        cpost("packages: package name (%s) is different from folder name (%s)\n", given->s_name, folder);
        t_dictionary *known = info_of(given);
        // The fallback of -1 equals no domain, so an entry without one is not reported. A copy in
        // another domain is normal and is left to append_packageinfo to settle.
        if (known && long_of(known, "domain", -1) == domain_of(given, root))
            cpost("packages: package of the same name (%s) is already installed\n", given->s_name);
    }
    return given;
}

void scan_package(t_pathid root, t_pathid path, const char *folder)
{
    t_dictionary *file = read_package_info(path);
    // Maps the name to the key already registered in another case, so a second copy called "foo"
    // competes with "Foo" instead of becoming a separate package.
    t_symbol *name = packages_checkduplicatepackagename(declared_name(file, folder, root));
    const std::string where = absolute_name(path);
    t_dictionary *info = translated_copy(name);
    // The translated copy keeps its own "path" and "vol", set by packages_settranslation, and gets
    // the scanned folder as "basepath" and "basevol". The file read from that folder served only
    // to find the name.
    if (info) {
        if (file)
            object_free(file);
        set_symbol(info, "basepath", where.c_str());
        set_long(info, "basevol", path);
    } else {
        // The file's dictionary itself becomes the info and is not freed here. "path" and "vol"
        // are overwritten below, so the file cannot point the package at another folder.
        info = file ? file : dictionary_new();
        if (!file)
            dictionary_appendsym(info, gensym("name"), name);
        // Only a translated copy has a folder of its own beside this one.
        dictionary_deleteentry(info, gensym("basepath"));
        dictionary_deleteentry(info, gensym("basevol"));
        set_symbol(info, "path", where.c_str());
        set_long(info, "vol", path);
    }
    // Checked before registering, so a copy that cannot run here neither displaces one that can
    // nor adds its bit to "domains".
    if (!packages_verifyversions(name, info)) {
        object_free(info);
        return;
    }
    append_packageinfo(name, info, domain_of(name, root));
}

void scan_root(t_pathid root)
{
    each_entry(root, [root](t_fourcc type, char *name) {
        // Hidden folders are no packages (the installer's work folder is one).
        t_pathid path = 0;
        if (type == kFolderType && name[0] != '.' && path_getpath(root, name, &path) == 0)
            scan_package(root, path, name);
        // Answering false keeps each_entry going; true would end the scan after this entry.
        return false;
    });
}

// These infos have no "vol", so folder_of gives 0 for them. When the factory root holds a folder
// of the same name, that copy has the same domain value, the comparison in keeps_registered is
// false, and the folder's info takes the place of this one.
void add_builtins()
{
    for (const char *builtin : kBuiltinNames) {
        t_dictionary *info = dictionary_new();
        set_symbol(info, "name", builtin);
        append_packageinfo(gensym(builtin), info, PACKAGE_DOMAIN_BUILTIN);
    }
}

// Has to follow the scans. An entry of domain 0 registered first would hold its place against a
// later copy of a higher value, unless that copy's domain were the active one.
void add_translation_only()
{
    State &s = state();
    long count = 0;
    t_symbol **keys = nullptr;
    if (!s.translated || dictionary_getkeys_ordered(s.translated, &count, &keys) != 0)
        return;
    for (long i = 0; i < count; ++i)
        if (!dictionary_hasentry(s.infos, keys[i]))
            append_packageinfo(keys[i], translated_copy(keys[i]), 0);
    dictionary_freekeys(s.translated, count, keys);
}

/* ---- The search path ---- */

bool enabled(t_symbol *name)
{
    t_dictionary *info = info_of(name);
    // A package without an "enable" entry counts as enabled; a name that is not registered counts
    // as disabled.
    return info && long_of(info, "enable", 1) != 0;
}

/* The logical name of the enabled package a folder of a package belongs
   to; null when that package, or the one its logical name names, is
   disabled. */
t_symbol *enabled_logical_name(t_pathid path)
{
    // For a folder of no known package this is the empty symbol, which enabled() turns down unless
    // a package is registered under it.
    t_symbol *name = packages_getpackagename_frompath(path);
    if (!enabled(name))
        return nullptr;
    t_symbol *logical = packages_getlogicalname(name);
    return logical == name || enabled(logical) ? logical : nullptr;
}

template <typename Each>
void each_enabled_folder(const char *sub, Each each)
{
    t_linklist *folders = packages_createsubpathlist(sub, 0);
    for (t_atom_long i = 0; i < linklist_getsize(folders); ++i) {
        // The list carries folder ids in its pointers. The cast goes through a signed integer of
        // pointer width, so negative ids come back unchanged.
        const auto path = static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(linklist_getindex(folders, i)));
        if (t_symbol *logical = enabled_logical_name(path))
            each(path, logical);
    }
    object_free(folders);
}

/* The standard folders of the enabled packages join the search path; their
   "projects" folders are given to the file database as projects of the
   package. */
void build_search_path()
{
    State &s = state();
    // While this table exists packages_getlogicalname caches in it. It lasts for this function
    // only, since a later build may change what a package extends.
    s.logical = hashtab_new(0);
    // The table stores symbols, which it does not own; the flag keeps object_free from freeing
    // them as objects.
    hashtab_flags(s.logical, OBJ_FLAG_DATA);
    t_pathlink **search = path_listhead(PATHLIST_SEARCH);
    for (const char *const *sub = packages_getsearchpaths(); *sub; ++sub)
        each_enabled_folder(*sub, [search](t_pathid path, t_symbol *) { path_build(search, path, 1); });
    each_enabled_folder("projects", [](t_pathid path, t_symbol *logical) {
        vyldb_addfolder_kind_package(path, gensym("project"), logical);
    });
    object_free(s.logical);
    s.logical = nullptr;
}

/* Entries without a "name" first, then by name without regard to case. */
void sort_infos()
{
    // Replaces s.infos with a new dictionary but moves the infos themselves, so pointers to single
    // infos stay valid while a saved copy of s.infos does not.
    State &s = state();
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(s.infos, &count, &keys) != 0)
        return;
    std::vector<std::pair<std::string, t_symbol *>> order;
    for (long i = 0; i < count; ++i) {
        t_symbol *name = symbol_of(info_of(keys[i]), "name");
        // The prefix puts each named entry after the empty string. Names "Beta" and "alpha" and
        // one entry without a name come out as: no name, "alpha", "Beta".
        order.emplace_back(name ? "\1" + lowered(name->s_name) : std::string(), keys[i]);
    }
    dictionary_freekeys(s.infos, count, keys);
    // The stable sort keeps entries with equal folded names in the order they had before.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    t_dictionary *sorted = dictionary_new();
    for (const auto &entry : order) {
        t_object *info = nullptr;
        dictionary_getdictionary(s.infos, entry.second, &info);
        // Takes the entry out without freeing it. The info then belongs to sorted alone, and
        // freeing the old dictionary below does not destroy it.
        dictionary_chuckentry(s.infos, entry.second);
        dictionary_appenddictionary(sorted, entry.second, info);
    }
    object_free(s.infos);
    s.infos = sorted;
}

bool lists_x64(t_dictionary *requirements)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(requirements, gensym("platform"), &count, &atoms) != 0)
        return false;
    // Works for a single text as well as an array, since both arrive as atoms. The match is exact:
    // "X64" would not count.
    for (long i = 0; i < count; ++i)
        if (const char *text = text_of(atoms + i); text && !std::strcmp(text, "x64"))
            return true;
    return false;
}

/* A "min_version" above the running kernel's release; "none", texts that
   are no version and major 0 ask for nothing. */
bool above_running_os(t_dictionary *requirements)
{
    t_symbol *wanted = symbol_of(requirements, "min_version");
    if (!wanted || wanted == gensym("none"))
        return false;
    t_semver least = {};
    const bool parsed = semver_parse(wanted->s_name, &least) == 0 && least.major != 0;
    semver_free(&least);
    if (!parsed)
        return false;
    long major = 0, minor = 0, patch = 0;
    sysinfo_getosversion(&major, &minor, &patch);
    t_semver running = {};
    running.major = static_cast<int32_t>(major);
    running.minor = static_cast<int32_t>(minor);
    running.patch = static_cast<int32_t>(patch);
    // With a running release of 5.4.0, a "min_version" of "5.10.0" compares as greater and is
    // refused, while "5.4.0" compares equal and passes. The parts are compared as numbers, so 10
    // is above 4.
    return semver_compare(least, running) > 0;
}

} // namespace

State &state()
{
    static State &s = *new State;
    return s;
}

bool inactive()
{
    return g_vyl_safemode || state().suspended;
}

// Looks for the exact key; use folded_key first when case may differ. The pointer is good until
// the entry is replaced or removed, or the next build frees the old infos.
t_dictionary *info_of(t_symbol *name)
{
    const State &s = state();
    t_object *info = nullptr;
    if (!s.infos || !name || dictionary_getdictionary(s.infos, name, &info) != 0)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(info);
}

t_pathid folder_of(t_dictionary *info)
{
    return static_cast<t_pathid>(long_of(info, "vol", 0));
}

long long_of(t_dictionary *d, const char *key, long fallback)
{
    t_atom_long value = fallback;
    // The value is set again on failure, so the fallback holds even if the failed read wrote to
    // it. A null dictionary gives the fallback too, which lets callers pass the result of info_of
    // unchecked.
    if (d && dictionary_getlong(d, gensym(key), &value) != 0)
        value = fallback;
    return static_cast<long>(value);
}

const char *text_of(const t_atom *a)
{
    if (atom_gettype(a) == ATOMTYPE_SYM)
        return atom_getsym(a)->s_name;
    if (atomisstring(a))
        return string_getptr(reinterpret_cast<t_string *>(atom_getobj(a)));
    return nullptr;
}

t_symbol *symbol_of(t_dictionary *d, const char *key)
{
    t_atom a;
    if (!d || dictionary_getatom(d, gensym(key), &a) != 0)
        return nullptr;
    const char *text = text_of(&a);
    return text && text[0] ? gensym(text) : nullptr;
}

t_dictionary *read_package_info(t_pathid folder)
{
    t_dictionary *info = nullptr;
    if (folder && dictionary_read("package-info.json", folder, &info) != 0)
        info = nullptr;
    return info;
}

std::string absolute_name(t_pathid folder, const char *name)
{
    char out[MAX_PATH_CHARS];
    return path_topotentialname(folder, name, out, 0) == 0 ? out : "";
}

t_pathid preferences_folder()
{
    short prefs = 0;
    return preferences_path("", 1, &prefs) == 0 ? prefs : 0;
}

void publish_lookup()
{
    State &s = state();
    // Filled before the lock is taken, so readers on other threads wait only for the swap. The old
    // map is destroyed after the lock is released.
    std::unordered_map<std::string, t_pathid> folders;
    long count = 0;
    t_symbol **keys = nullptr;
    if (s.infos && dictionary_getkeys_ordered(s.infos, &count, &keys) == 0) {
        for (long i = 0; i < count; ++i)
            if (t_pathid vol = folder_of(info_of(keys[i])))
                folders.emplace(lowered(keys[i]->s_name), vol);
        dictionary_freekeys(s.infos, count, keys);
    }
    std::lock_guard<std::mutex> guard(lookup().lock);
    lookup().folders.swap(folders);
}

void add_root(t_pathid root)
{
    State &s = state();
    int n = 0;
    // Roots fill the array from the front up to the 0 that ends it. A root already there returns
    // before watchers_add, so it is not handed to the watchers twice.
    for (; s.roots[n]; ++n)
        if (s.roots[n] == root)
            return;
    // The array has 17 slots for 16 roots: the last root goes to index 15 and its 0 to index 16. A
    // further root is ignored.
    if (n == kMaxRoots)
        return;
    s.roots[n] = root;
    s.roots[n + 1] = 0;
    watchers_add(root);
}

} // namespace vyl::packages

using namespace vyl::packages;

void packages_initpaths(void)
{
    if (inactive())
        return;
    if (!state().roots_resolved)
        resolve_roots();
    packages_class_init();
}

void packages_path_build(void)
{
    if (inactive())
        return;
    packages_initpaths();
    if (inactive())
        return;
    State &s = state();
    // The old infos are set aside until the new ones are complete, while info_of and the other
    // readers already see the new dictionary.
    t_dictionary *old = s.infos;
    s.infos = dictionary_new();
    s.folded.clear();
    // The map is empty and so is the dictionary, so the two agree; store_info keeps them in step
    // during the scan.
    s.folded_stale = false;
    add_builtins();
    for (const t_pathid *root = s.roots; *root; ++root)
        scan_root(*root);
    add_translation_only();
    // A scan can register a forgotten name again, so it is taken out afterwards. The folded map
    // may still hold the deleted key and is marked stale before build_search_path looks up names.
    for (t_symbol *gone : s.removed)
        if (dictionary_deleteentry(s.infos, gone) == 0)
            s.folded_stale = true;
    if (old)
        object_free(old);
    build_search_path();
    sort_infos();
    vyldb_config();
    // The sort may change which key comes first among those of one folded spelling, so the map has
    // to be rebuilt. publish_lookup runs last for the same reason: it takes the first key in the
    // new order.
    s.folded_stale = true;
    publish_lookup();
}

void packages_rebuild(long notify)
{
    // The build comes first, so that extras and the manager see the new infos.
    packages_path_build();
    extras_update();
    if (notify)
        packages_notifymanager();
}

long packages_suspend_startup(void)
{
    State &s = state();
    // Once start-up has run, suspending is refused with -1 and nothing changes.
    if (s.started)
        return -1;
    s.suspended = true;
    return 0;
}

void packages_resume_startup(void)
{
    // Has to be cleared first, because packages_path_build returns at once while inactive() is
    // true.
    state().suspended = false;
    packages_startup();
    packages_path_build();
}

void packages_settranslation(t_symbol *name, t_pathid folder)
{
    State &s = state();
    // The first overlay of a run stays: s.translated is set even when the folder has no "packages"
    // folder, and later calls then return here until packages_new_run.
    if (s.translated || !name || !folder)
        return;
    s.translation = name;
    s.translation_folder = folder;
    s.translated = dictionary_new();
    t_pathid packages = 0;
    if (path_getpath(folder, "packages", &packages) != 0)
        return;
    each_entry(packages, [&s, packages](t_fourcc type, char *entry) {
        t_pathid path = 0;
        if (type != kFolderType || path_getpath(packages, entry, &path) != 0)
            return false;
        t_dictionary *info = read_package_info(path);
        if (!info) {
            info = dictionary_new();
            set_symbol(info, "name", entry);
        }
        set_symbol(info, "path", absolute_name(path).c_str());
        set_long(info, "vol", path);
        // Keyed by folder name, while translated_copy asks for the registered package name. An
        // overlay folder "Foo" therefore serves the package "Foo" but not one registered as "foo".
        dictionary_appenddictionary(s.translated, gensym(entry), reinterpret_cast<t_object *>(info));
        return false;
    });
}

t_pathid packages_getpackagepath(const char *name)
{
    return name ? folder_of(info_of(gensym(name))) : 0;
}

t_pathid packages_getpackagepath_caseinsensitive(const char *name)
{
    // An unknown name passes through as null: folded_key, info_of and long_of each accept it, and
    // the result is 0.
    return name ? folder_of(info_of(folded_key(gensym(name)))) : 0;
}

// Unlike packages_verifypackagename, an unknown name comes back as it was and nothing is logged,
// because a package being scanned is not registered yet.
t_symbol *packages_checkduplicatepackagename(t_symbol *name)
{
    t_symbol *key = folded_key(name);
    return key ? key : name;
}

t_symbol *packages_verifypackagename(t_symbol *name)
{
    if (t_symbol *key = folded_key(name))
        return key;
    cpost("packages: unknown package root found: '%s'\n", name ? name->s_name : "");
    return gensym("");
}

// Climbs from path itself towards the top, so the nearest enabled package wins. A disabled
// package's folder is passed over and the search goes on above it. Null when none is found.
t_symbol *packages_getpackage_holding(t_pathid path)
{
    State &s = state();
    long count = 0;
    t_symbol **keys = nullptr;
    if (!path || !s.infos || dictionary_getkeys_ordered(s.infos, &count, &keys) != 0)
        return nullptr;
    t_symbol *found = nullptr;
    for (t_pathid at = path; at && !found;) {
        for (long i = 0; i < count && !found; ++i)
            if (folder_of(info_of(keys[i])) == at && enabled(keys[i]))
                found = packages_getlogicalname(keys[i]);
        char name[MAX_PATH_CHARS];
        t_pathid parent = 0;
        // Ends the climb at the top, where there is no parent or a folder is its own parent;
        // without the second test the loop would not end there.
        if (path_getname(at, name, &parent) != 0 || parent == at)
            break;
        at = parent;
    }
    dictionary_freekeys(s.infos, count, keys);
    return found;
}

// Expects a folder directly inside a package: for "Foo/projects" the parent "Foo" is taken as the
// package. A deeper folder would have its own parent taken for the package instead.
t_symbol *packages_getpackagename_frompath(t_pathid path)
{
    char sub[MAX_PATH_CHARS], folder[MAX_PATH_CHARS];
    t_pathid package = 0, root = 0;
    if (path_getname(path, sub, &package) != 0 || !package || path_getname(package, folder, &root) != 0)
        return gensym("");
    t_dictionary *file = read_package_info(package);
    t_symbol *declared = symbol_of(file, "name");
    t_symbol *name = declared ? declared : gensym(folder);
    // The name is a symbol and outlives the dictionary it was read from, so it can still be used
    // after this.
    if (file)
        object_free(file);
    return packages_verifypackagename(name);
}

t_symbol *packages_getlogicalname(t_symbol *name)
{
    State &s = state();
    t_object *cached = nullptr;
    if (s.logical && hashtab_lookup(s.logical, name, &cached) == 0 && cached)
        return reinterpret_cast<t_symbol *>(cached);
    // Follows one step only: if A extends B and B extends C, A's logical name is B. The base must
    // be registered and have a non-zero "extensible", else the package keeps its own name.
    t_symbol *extended = symbol_of(info_of(name), "extends");
    t_dictionary *base = extended ? info_of(extended) : nullptr;
    if (!base || long_of(base, "extensible", 0) == 0)
        return name;
    if (s.logical)
        hashtab_store(s.logical, name, reinterpret_cast<t_object *>(extended));
    return extended;
}

t_dictionary *packages_getinfo(t_symbol *name)
{
    return info_of(name);
}

// The caller owns the result. With versions_only each info is replaced by its version text, or by
// an empty one, and built-in or factory packages without a version are dropped.
t_dictionary *packages_cloneinfo(long versions_only)
{
    State &s = state();
    if (!s.infos)
        return dictionary_new();
    t_dictionary *copy = dictionary_clone(s.infos);
    if (!versions_only)
        return copy;
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(copy, &count, &keys) != 0)
        return copy;
    for (long i = 0; i < count; ++i) {
        t_object *entry = nullptr;
        dictionary_getdictionary(copy, keys[i], &entry);
        auto *info = reinterpret_cast<t_dictionary *>(entry);
        // Taken before the entry is overwritten, since storing the version under the same key
        // replaces info.
        t_symbol *version = symbol_of(info, "version");
        const bool factory_only = long_of(info, "wuzinstall", 0) == 1 && long_of(info, "removable", 0) == 0;
        if (!version && factory_only)
            dictionary_deleteentry(copy, keys[i]);
        else
            dictionary_appendsym(copy, keys[i], version ? version : gensym(""));
    }
    dictionary_freekeys(copy, count, keys);
    return copy;
}

// Reads the file from the domain's root rather than the registry, so it also finds a copy that
// lost to another. The folder must bear the package's name; the caller frees the result.
t_dictionary *packages_getinfo_fordomain(t_symbol *name, long domain)
{
    const State &s = state();
    t_pathid root = 0;
    if (domain == PACKAGE_DOMAIN_BUILTIN || domain == PACKAGE_DOMAIN_FACTORY)
        root = s.factory;
    else if (domain == PACKAGE_DOMAIN_USER || domain == PACKAGE_DOMAIN_SHARED)
        root = s.user;
    t_pathid folder = 0;
    if (!name || root == 0 || root == PACKAGES_NO_FOLDER || path_getpath(root, name->s_name, &folder) != 0)
        return nullptr;
    return read_package_info(folder);
}

long packages_is_domain_newer_than_info(t_symbol *name, long domain, t_dictionary *info, t_dictionary **out)
{
    t_dictionary *copy = packages_getinfo_fordomain(name, domain);
    if (!copy)
        return 0;
    t_symbol *mine = symbol_of(info, "version"), *theirs = symbol_of(copy, "version");
    // Holding "1.2.0" against "1.3.0" in the domain counts as newer. A copy there without a
    // version never does, while one with a version beats an info that has none.
    const bool newer = theirs && (!mine || versioncmp(mine->s_name, theirs->s_name) == 1);
    if (newer && out) {
        set_long(copy, "domain", PACKAGE_DOMAIN_FACTORY);
        *out = copy;
    } else {
        // Not handed over, so freed here; out is written only when the copy is newer and the
        // caller then owns it.
        object_free(copy);
    }
    return newer ? 1 : 0;
}

// Answers 1 when the package may load. No "os" entry means no limits, but an "os" without a
// "linux" dictionary is refused. An empty "linux" dictionary passes, as each further test needs
// its own key. The caller keeps info either way.
long packages_verifyversions(t_symbol *name, t_dictionary *info)
{
    if (!dictionary_hasentry(info, gensym("os")))
        return 1;
    t_object *os = nullptr, *linux_os = nullptr;
    if (dictionary_getdictionary(info, gensym("os"), &os) != 0 ||
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(os), gensym("linux"), &linux_os) != 0) {
        object_warn(nullptr, "Could not load package '%s', unsupported platform '%s'.", name->s_name, "linux");
        return 0;
    }
    auto *requirements = reinterpret_cast<t_dictionary *>(linux_os);
    if (above_running_os(requirements)) {
        object_warn(nullptr, "Could not load package '%s', OS version unsupported.", name->s_name);
        return 0;
    }
    if (dictionary_hasentry(requirements, gensym("platform")) && !lists_x64(requirements)) {
        object_warn(nullptr, "Could not load package '%s', %s architecture unsupported.", name->s_name, "64-bit");
        return 0;
    }
    return 1;
}

void packages_notifymanager(void)
{
    if (t_object *manager = gensym("##tessaline_pman##")->s_thing)
        object_method(manager, gensym("package_changed"));
}

const char *const *packages_getsearchpaths(void)
{
    // The array ends with a null pointer, which build_search_path relies on to stop.
    return path_packagefoldernames();
}

void packages_install_hooks(void)
{
    g_files_hooks.packages_path_build = packages_path_build;
    g_files_hooks.packages_suspend_startup = packages_suspend_startup;
    g_files_hooks.packages_resume_startup = packages_resume_startup;
    g_files_hooks.packages_createsubpathlist = subpath_list;
    g_files_hooks.packages_settranslation = packages_settranslation;
    // Given to path names separately from the hooks because it may be called on any thread.
    path_setpackagelookup(lookup_package_folder);
}

void packages_new_run(void)
{
    State &s = state();
    watchers_free();
    // Freed before the state is reset below, which would lose the pointers.
    for (t_dictionary *d : {s.infos, s.choices, s.translated})
        if (d)
            object_free(d);
    t_object *packages = s.packages;
    // Resets the flags as well: the roots are resolved again on the next packages_initpaths, and
    // suspending is possible again. Only the "packages" object is carried over.
    s = State();
    s.packages = packages;
    std::lock_guard<std::mutex> guard(lookup().lock);
    // Otherwise path names would still resolve to folders of the run before until the next build
    // publishes its own.
    lookup().folders.clear();
}
