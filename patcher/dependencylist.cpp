/*
 * The dependency list of a patcher (class "dependencylist", namespace
 * "nobox"): every file, folder and package its tree needs, found by
 * walking the patcher, its subpatchers, the patcher files its author
 * declared and the files they load, recursively.  Objects report the files
 * they use as "#CX" messages ("addfile" and its siblings), evaluated while
 * "#CX" names the list being built.  A refresh keeps the previous entries
 * so that a patcher file that has not changed since is not loaded again:
 * its dependents are copied over instead, each file's once.  Entries that
 * a listed folder holds go at consolidation.
 */
#include "vyl/internal/dependencylist.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "dependency_record.h"
#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/locatefile.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

using vyl::patcher::as_dependency;
using vyl::patcher::dependency_addsource;
using vyl::patcher::dependency_hassource;
using vyl::patcher::dependency_make;

namespace {

using Entries = std::vector<t_dependency *>;

// The running state of one list. During a walk, source and infolder are context that the adding
// code reads, so code that changes either one puts the old value back when it is done. The list
// owns the objects in entries and previous, but only refers to the patcher, which has to stay
// alive for as long as the list may be refreshed. previous and copied have a use only between the
// start and the end of refresh.
struct t_dependencylist {
    t_object ob;
    t_object *patcher;
    Entries *entries;
    t_symbol *source;
    char infolder;
    Entries *previous; /* the last refresh's entries, during a refresh */
    std::unordered_set<t_symbol *> *copied; /* files whose dependents were copied, during a refresh */
};

// Null until dependencylist_initclass has run; until then as_list answers null for every object.
t_class *s_class = nullptr;
// Every hook is tested before it is called. Without them the type sets are empty and no patcher
// file is loaded, but the walk still runs.
t_dependencylist_hooks s_hooks = {};

constexpr uint32_t k_folder = vyl_fourcc("fold");
constexpr uint32_t k_package = vyl_fourcc("pkg@");
// Bits that are or-ed into one mask for the types hook; all four together make 1 + 2 + 8 + 32 =
// 43.
constexpr long k_kind_patchers = 1, k_kind_externals = 2, k_kind_devices = 8, k_kind_generated = 32;

// The file types a search accepts; only the first count codes are valid. An empty set does not
// mean "nothing": find_name then matches exact names only, and add_dependency passes no type list
// to the file search.
struct Types {
    uint32_t codes[32] = {};
    short count = 0;
};

Types types_of(long kinds)
{
    Types t;
    if (s_hooks.types)
        s_hooks.types(kinds, t.codes, &t.count);
    return t;
}

// A type of 0 stands for "not known" and gives the empty set, not a set that holds the code 0.
Types one_type(uint32_t type)
{
    Types t;
    if (type) {
        t.codes[0] = type;
        t.count = 1;
    }
    return t;
}

/* The types the "add" messages accept. */
const Types &addable_types()
{
    // Asked of the hook once, at first use, and kept for the life of the process. The hooks
    // therefore have to be set before the first "add" message arrives; setting others later does
    // not change this set.
    static const Types t = types_of(k_kind_patchers | k_kind_devices | k_kind_generated | k_kind_externals);
    return t;
}

t_symbol *empty()
{
    return gensym("");
}

bool is_empty(t_symbol *s)
{
    return !s || !s->s_name[0];
}

// The gate for the public functions: null or an object of another class gives null, which they
// turn into 0, null or no action. The pointer still has to be null or a live object, because its
// class is read.
t_dependencylist *as_list(t_object *list)
{
    return list && s_class && object_class(list) == s_class ? reinterpret_cast<t_dependencylist *>(list) : nullptr;
}

void free_entries(Entries *entries)
{
    if (!entries)
        return;
    // The vector holds plain pointers, so deleting it alone would leave the entry objects behind.
    for (t_dependency *e : *entries)
        object_free(&e->ob);
    delete entries;
}

/* The system path of a file in a folder, or "" when it has none. */
std::string system_path(t_pathid path, const char *name)
{
    char full[MAX_PATH_CHARS], system[MAX_PATH_CHARS];
    if (!path || path_topathname(path, name, full) != 0 ||
        path_nameconform(full, system, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
        return "";
    return system;
}

/* The file's date and size on disk; false (both 0) when it is not there. */
bool read_disk(t_pathid path, const char *name, uint64_t &date, uint64_t &size)
{
    if (path && path_getfiledatesandsize(name, path, nullptr, &date, nullptr, &size) == 0)
        return true;
    // A date of 0 marks a file that could not be read. The refresh code relies on this: an entry
    // with date 0 is never taken as unchanged.
    date = size = 0;
    return false;
}

// True when the entry is the name plus a suffix that belongs to one of the types. For the name
// "foo" and the entry "foo.json", n is 3 and the rest is ".json", which has to equal a whole
// suffix; "foobar.json" fails because its character at 3 is not a dot.
bool suffixed_match(t_symbol *entry, t_symbol *name, const Types &types)
{
    const size_t n = std::strlen(name->s_name);
    if (std::strncmp(entry->s_name, name->s_name, n) != 0 || entry->s_name[n] != '.')
        return false;
    for (short k = 0; k < types.count; ++k) {
        t_symbol *suffixes[32];
        long count = 0;
        fileformat_typetosuffix(types.codes[k], suffixes, &count);
        for (long s = 0; s < count; ++s)
            if (std::strcmp(entry->s_name + n, suffixes[s]->s_name) == 0)
                return true;
    }
    return false;
}

// The first match in list order wins. Folders are not compared, so two files of the same name in
// different folders share one entry. The suffix rule works one way: "foo" can find the entry
// "foo.json", but "foo.json" does not find an entry "foo".
t_dependency *find_name(const Entries &entries, t_symbol *name, const Types &types)
{
    for (t_dependency *e : entries)
        if (e->name == name || suffixed_match(e->name, name, types))
            return e;
    return nullptr;
}

void investigate(t_dependencylist *x, t_dependency *entry);

/* Adds the dependency, or the source and flags to the entry that matches;
   answers the entry (null only when none can be made). */
t_dependency *add_dependency(t_dependencylist *x, t_symbol *name, t_pathid folder, const Types &types,
                             t_atom_long flags, t_symbol *source, bool investigating)
{
    if (is_empty(name))
        return nullptr;
    t_dependency *entry = find_name(*x->entries, name, types);
    if (!entry) {
        char found[MAX_PATH_CHARS];
        // The lookup works on a local copy, since a symbol's text is shared by everything that
        // uses the symbol. The entry below takes its name from this copy.
        std::strncpy(found, name->s_name, sizeof found - 1);
        found[sizeof found - 1] = '\0';
        uint32_t type = 0;
        t_pathid path = 0;
        bool is_folder = false;
        for (short k = 0; k < types.count; ++k)
            is_folder = is_folder || types.codes[k] == k_folder;
        // A folder is taken as given, without a search: path is its parent, and the entry's name
        // is the folder's own name.
        if (is_folder) {
            type = k_folder;
            path = folder;
        } else if (folder) {
            // With a folder given there is no search elsewhere. If the file is not found there,
            // the entry keeps the folder but has type 0.
            t_path_fileinfo info = {};
            if (path_extendedfileinfo(found, folder, &info, types.codes, types.count, 0) == 0)
                type = info.type;
            path = folder;
        } else if (locatefile_extended(found, &path, &type, types.count ? types.codes : nullptr, types.count) != 0) {
            // A file that is not found is still listed, with path 0 and the first accepted type,
            // so that the missing dependency shows up in the list.
            path = 0;
            type = types.count ? types.codes[0] : 0;
        }
        uint64_t date = 0, size = 0;
        if (path && type != k_folder)
            read_disk(path, found, date, size);
        entry = dependency_make(gensym(found), type, path, date, size, x->infolder ? DEPENDENCY_FLAG_FROMONLYFOLDER : 0);
        if (!entry)
            return nullptr;
        // The entry has to be in the list before it is investigated. If its file leads back to it,
        // find_name then finds it and the recursion ends. The pointer stays good while the vector
        // grows, because the vector holds pointers and not the entries themselves.
        x->entries->push_back(entry);
        if (investigating)
            investigate(x, entry);
    }
    entry->flags |= flags;
    // One use from outside a folder walk is enough to clear the mark, whichever comes first; a
    // later folder walk does not set it again on an existing entry.
    if (!x->infolder)
        entry->flags &= ~t_atom_long(DEPENDENCY_FLAG_FROMONLYFOLDER);
    dependency_addsource(entry, is_empty(source) ? nullptr : source);
    return entry;
}

void append_patcher(t_dependencylist *x, t_object *patcher, t_symbol *source, bool explicit_list);

/* Evaluates a file-usage report with "#CX" naming the list. */
void evaluate_usage(t_dependencylist *x, t_binbuf *usage)
{
    // The symbol's binding is saved and put back because evaluations nest: an "addfile" in this
    // report may load a patcher whose objects have reports of their own. The messages land in the
    // msg_ functions below, which credit x->source, so the caller sets that first.
    t_symbol *context = gensym("#CX");
    t_object *before = context->s_thing;
    context->s_thing = &x->ob;
    binbuf_eval(usage, 0, nullptr, nullptr);
    context->s_thing = before;
}

/* An entry of the last refresh whose file has not changed, added again
   as it was found then, for the source. */
void copy_entry(t_dependencylist *x, const t_dependency *old, uint64_t size, t_symbol *source)
{
    // Another file may have brought this entry in already during this refresh; then it only gains
    // a source.
    t_dependency *entry = find_name(*x->entries, old->name, one_type(old->type));
    if (!entry) {
        entry = dependency_make(old->name, old->type, old->path, old->moddate, size,
                                x->infolder ? DEPENDENCY_FLAG_FROMONLYFOLDER : 0);
        if (!entry)
            return;
        x->entries->push_back(entry);
    }
    if (!x->infolder)
        entry->flags &= ~t_atom_long(DEPENDENCY_FLAG_FROMONLYFOLDER);
    dependency_addsource(entry, source);
}

/* The files of a patcher file that has not changed since the last
   refresh: what the last refresh found through it, copied over, each
   file's dependents once per refresh (two files may name each other). */
void copy_dependents(t_dependencylist *x, t_symbol *name)
{
    // Marking the name before the loop ends cycles. If A and B name each other, copying A reaches
    // B, copying B reaches A again, and that second call returns here at once.
    if (!x->copied->insert(name).second)
        return;
    const Entries previous = *x->previous;
    for (t_dependency *old : previous) {
        if (!dependency_hassource(old, name))
            continue;
        uint64_t date = 0, size = 0;
        read_disk(old->path, old->name->s_name, date, size);
        // A file with another date, or one that had no date, is added as if new, and investigated
        // when it has no entry yet. A file that has gone reads as date 0, which differs from its
        // old date, so it takes this way too and keeps its old folder.
        if (!old->moddate || date != old->moddate) {
            add_dependency(x, old->name, old->path, one_type(old->type), 0, name, true);
            continue;
        }
        copy_entry(x, old, size, name);
        if (old->type == vyl_fourcc("JSON"))
            copy_dependents(x, old->name);
    }
}

void investigate_patcher(t_dependencylist *x, t_dependency *entry)
{
    // The short way for a refresh: with the same name, type and nonzero date as last time, the
    // file is not loaded and its old dependents are copied. Types{} makes the match exact, so a
    // suffixed namesake cannot stand in for it.
    if (x->previous) {
        t_dependency *old = find_name(*x->previous, entry->name, Types{});
        if (old && old->type == entry->type && old->moddate && old->moddate == entry->moddate) {
            copy_dependents(x, entry->name);
            return;
        }
    }
    if (!s_hooks.load || !entry->path)
        return;
    char name[MAX_PATH_CHARS];
    std::strncpy(name, entry->name->s_name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    t_object *loaded = s_hooks.load(name, entry->path, entry->type);
    if (!loaded)
        return;
    // The loaded patcher is needed only for this walk. Entries keep symbols, ids and numbers but
    // no pointer into it, so it can be freed straight after.
    append_patcher(x, loaded, entry->name, false);
    object_free(loaded);
}

void investigate_folder(t_dependencylist *x, t_dependency *entry)
{
    t_pathid folder = 0;
    if (nameinpath(entry->name->s_name, &folder) != 0)
        return;
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return;
    // The names are collected and the folder closed before any is added, because adding can load
    // patchers and walk further folders.
    std::vector<std::pair<std::string, uint32_t>> files;
    char name[MAX_PATH_CHARS];
    uint32_t type = 0;
    while (path_foldernextfile(state, &type, name, 0))
        if (type != k_folder && type != vyl_fourcc("APPL") && name[0] != '.')
            files.emplace_back(name, type);
    path_closefolder(state);
    for (const auto &[file, code] : files) {
        // Saved rather than simply cleared afterwards, since a folder walk can start inside
        // another. The mark also covers what is found through the folder's files, because
        // add_dependency investigates them before it returns.
        const char before = x->infolder;
        x->infolder = 1;
        add_dependency(x, gensym(file.c_str()), folder, one_type(code), 0, entry->name, true);
        x->infolder = before;
    }
}

bool is_patcher_file(t_dependency *entry)
{
    // The type test comes first and settles most entries without asking for the file's kind. Kinds
    // are compared by pointer, which works because gensym gives one symbol for each text.
    if (entry->type != vyl_fourcc("JSON") && entry->type != vyl_fourcc("TEXT") && entry->type != vyl_fourcc("vylb"))
        return false;
    t_symbol *kind = nullptr;
    return filekind_getname_fromfilename(entry->name->s_name, entry->type, &kind) == 0 && kind == gensym("patcher");
}

// Called only for an entry that was just made, so each entry is investigated at most once in a
// refresh, however many sources name it.
void investigate(t_dependencylist *x, t_dependency *entry)
{
    if (entry->type == k_folder)
        investigate_folder(x, entry);
    else if (is_patcher_file(entry))
        investigate_patcher(x, entry);
}

/* The file a subpatcher was loaded from, when it was. */
void add_subpatcher_file(t_dependencylist *x, t_jpatcher *sub)
{
    t_symbol *file = !is_empty(sub->p_filename) ? sub->p_filename : sub->p_oldfilename;
    if (!sub->p_path || is_empty(file))
        return;
    uint64_t date = 0, size = 0;
    // If the file is no longer in the folder it was loaded from, folder 0 makes add_dependency
    // search for it by name. It is not investigated from disk, because append_box walks the
    // subpatcher that is already in memory.
    const bool exists = read_disk(sub->p_path, file->s_name, date, size);
    add_dependency(x, file, exists ? sub->p_path : 0, types_of(k_kind_patchers), 0, x->source, false);
}

void append_box(t_dependencylist *x, t_object *box)
{
    t_object *object = jbox_get_object(box);
    if (!object)
        return;
    t_class *c = object_class(object);
    // Only a class with both a file name and a path counts as an external; a patcher object is
    // left to the subpatcher walk below.
    const bool external = c && c->c_filename && class_getpath(c) != 0 && !vyl::patcher::as_patcher(object);
    if (external)
        add_dependency(x, c->c_filename, 0, types_of(k_kind_externals), 0, x->source, true);
    if (zgetfn(object, gensym("fileusage"))) {
        t_binbuf *usage = binbuf_new();
        if (usage) {
            object_method(object, gensym("fileusage"), usage);
            t_symbol *before = x->source;
            // Files the object reports are credited to its class's own file when that is listed,
            // so the external has to be added before this point. Otherwise they stay credited to
            // the patcher that holds the box.
            t_symbol *classfile = c && c->c_filename ? c->c_filename : object_classname(object);
            if (t_dependency *owner = find_name(*x->entries, classfile, types_of(k_kind_externals)))
                x->source = owner->name;
            evaluate_usage(x, usage);
            x->source = before;
            object_free(usage);
        }
    }
    vyl::patcher::for_each_subpatcher(box, [x](t_object *sub) {
        t_jpatcher *p = vyl::patcher::as_patcher(sub);
        add_subpatcher_file(x, p);
        // A subpatcher with a file name becomes the source of what it holds; one without passes on
        // the source of the patcher around it.
        append_patcher(x, sub, !is_empty(p->p_filename) ? p->p_filename : x->source, false);
        return false;
    });
}

void append_declared(t_dependencylist *x, t_object *patcher, t_symbol *source, bool explicit_list)
{
    // Only dependencies declared by the list's own patcher, or by a caller that asks for it, are
    // marked explicit. Those declared by patchers further down get no flag.
    const t_atom_long flags = patcher == x->patcher || explicit_list ? DEPENDENCY_FLAG_EXPLICIT : 0;
    const long declared = jpatcher_getnumdependencies(patcher);
    for (long k = 0; k < declared; ++k) {
        t_symbol *name = nullptr;
        uint32_t type = 0;
        jpatcher_getdependencyat(patcher, k, &name, &type);
        // A declaration without a type gets one from its file name; if that fails too, the type
        // stays 0 and the search has no type filter.
        if (!type && name)
            fileformat_type(name->s_name, &type);
        add_dependency(x, name, 0, one_type(type), flags, source, true);
    }
}

void append_snapshot_files(t_dependencylist *x, t_jpatcher *patcher)
{
    t_binbuf *usage = binbuf_new();
    if (!usage)
        return;
    vyl::patcher::snapshots_fileusage(patcher, usage);
    evaluate_usage(x, usage);
    object_free(usage);
}

void append_patcher(t_dependencylist *x, t_object *patcher, t_symbol *source, bool explicit_list)
{
    t_jpatcher *p = vyl::patcher::as_patcher(patcher);
    // Patchers of another class namespace are passed over whole, with their boxes and
    // declarations.
    if (!p || (p->p_classnamespace && p->p_classnamespace != gensym("box")))
        return;
    // While a patcher that came from a file is walked, its folder is the default one, so that
    // names in it are looked up from there. The old default is put back at the end, which matters
    // because this function calls itself through append_box.
    const t_pathid default_folder = path_getdefault();
    if (p->p_path) {
        if (!is_empty(p->p_filename))
            source = p->p_filename;
        else if (is_empty(source))
            source = x->source;
        path_setdefault(p->p_path, 0);
    }
    t_symbol *before = x->source;
    // append_box and the "add" messages read the source from the list, not from an argument, so it
    // has to be set before the steps below and restored after them.
    x->source = source ? source : empty();
    append_declared(x, patcher, x->source, explicit_list);
    append_snapshot_files(x, p);
    for (t_object *box : p->p_boxes->items())
        append_box(x, box);
    x->source = before;
    if (p->p_path)
        path_setdefault(default_folder, 0);
}

/* The folder an entry stands for: a folder entry's named folder, else
   the folder that holds the file; 0 when it cannot be found. */
t_pathid folder_of(const t_dependency *e)
{
    if (e->type != k_folder)
        return e->path;
    t_pathid found = 0;
    // For a folder entry, path is the parent, so the folder itself is looked up by name inside it;
    // without a parent the search path is used.
    if (e->path)
        return path_getpath(e->path, e->name->s_name, &found) == 0 ? found : 0;
    return nameinpath(e->name->s_name, &found) == 0 ? found : 0;
}

bool lies_inside(t_pathid inner, t_pathid outer)
{
    if (inner == outer)
        return true;
    const std::string a = system_path(inner, ""), b = system_path(outer, "");
    if (a.empty() || b.empty())
        return false;
    // The closing slash keeps siblings apart: with outer "/a/b" the prefix is "/a/b/", so "/a/b/c"
    // lies inside and "/a/bc" does not.
    const std::string prefix = b.back() == '/' ? b : b + "/";
    return a.compare(0, prefix.size(), prefix) == 0;
}

// Works in two passes, marking first and removing after, because the loops run over the vector and
// a folder may come before or after what it holds. Only entries flagged as a folder or as inside
// one can go; a file that merely happens to lie in a listed folder stays.
void consolidate(t_dependencylist *x)
{
    Entries &entries = *x->entries;
    constexpr t_atom_long marked = DEPENDENCY_FLAG_CONSOLIDATED;
    for (t_dependency *f : entries) {
        if (f->type != k_folder)
            continue;
        const t_pathid named = folder_of(f);
        for (t_dependency *e : entries) {
            if (e == f || (e->flags & marked) || !(e->flags & (DEPENDENCY_FLAG_FOLDER | DEPENDENCY_FLAG_INSIDEFOLDER)))
                continue;
            const t_pathid held = folder_of(e);
            if (held && named && lies_inside(held, named))
                e->flags |= marked;
        }
    }
    // Runs from the end so that an erase moves only entries already looked at. The object is freed
    // first, while the vector still holds its pointer.
    for (size_t k = entries.size(); k-- > 0;)
        if (entries[k]->flags & marked) {
            object_free(&entries[k]->ob);
            entries.erase(entries.begin() + static_cast<long>(k));
        }
}

// Builds the new list beside the old one, which has to live until the walk is over because
// copy_dependents reads it. Afterwards the old entries are freed, so a pointer from
// dependencylist_getindex or dependencylist_getnamed must not be kept across a refresh.
// Consolidation comes last, when all folders are known.
void refresh(t_dependencylist *x)
{
    if (!x->patcher)
        return;
    x->previous = x->entries;
    x->entries = new Entries;
    x->copied = new std::unordered_set<t_symbol *>;
    x->source = empty();
    append_patcher(x, x->patcher, empty(), false);
    free_entries(x->previous);
    x->previous = nullptr;
    delete x->copied;
    x->copied = nullptr;
    consolidate(x);
}

/* The "add" messages of a report: flags, name and (for "addfile") the
   folder; wrong-typed atoms add nothing. */
t_atom_long entry_flags(t_atom_long flags)
{
    // Only bits 1 and 4 are read: 5 gives both flags, 2 gives none.
    return (flags & 1 ? DEPENDENCY_FLAG_ADDED : 0) | (flags & 4 ? DEPENDENCY_FLAG_INSIDEFOLDER : 0);
}

void msg_addfile(t_dependencylist *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || atom_gettype(argv + 1) != ATOMTYPE_SYM)
        return;
    add_dependency(x, atom_getsym(argv + 1), static_cast<t_pathid>(atom_getlong(argv + 2)), addable_types(),
                   entry_flags(atom_getlong(argv)), x->source, true);
}

void msg_addfiletype(t_dependencylist *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 4 || atom_gettype(argv + 1) != ATOMTYPE_SYM || atom_gettype(argv + 3) != ATOMTYPE_SYM)
        return;
    // Stays 0 if the symbol gives no type, and then the file is looked up without a type filter.
    uint32_t type = 0;
    fileformat_symtofiletype(atom_getsym(argv + 3), &type);
    add_dependency(x, atom_getsym(argv + 1), static_cast<t_pathid>(atom_getlong(argv + 2)), one_type(type),
                   entry_flags(atom_getlong(argv)), x->source, true);
}

// Folder 0 leaves finding the file to the search. The class also binds this to "addpathname".
void msg_addfilename(t_dependencylist *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || atom_gettype(argv + 1) != ATOMTYPE_SYM)
        return;
    add_dependency(x, atom_getsym(argv + 1), 0, addable_types(), entry_flags(atom_getlong(argv)), x->source, true);
}

void msg_addpackage(t_dependencylist *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    if (is_empty(name))
        return;
    // Packages are compared by name and type, so a file of the same name does not count as one. A
    // package that is listed already is left as it is, without a further source.
    for (t_dependency *e : *x->entries)
        if (e->name == name && e->type == k_package)
            return;
    if (t_dependency *e = dependency_make(name, k_package, 0, 0, 0, DEPENDENCY_FLAG_PACKAGE)) {
        if (argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM)
            dependency_addsource(e, atom_getsym(argv + 1));
        x->entries->push_back(e);
    }
}

void msg_addfolder(t_dependencylist *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1)
        return;
    char name[MAX_PATH_CHARS] = "";
    t_pathid parent = 0;
    // Splits the folder's id into its name and its parent, the form in which folder entries are
    // kept.
    if (path_getname(static_cast<t_pathid>(atom_getlong(argv)), name, &parent) != 0 || !name[0])
        return;
    const bool whole = argc > 1 && atom_getlong(argv + 1) != 0;
    // Not investigated: the files inside get no entries of their own from this message.
    add_dependency(x, gensym(name), parent, one_type(k_folder),
                   DEPENDENCY_FLAG_FOLDER | (whole ? DEPENDENCY_FLAG_WHOLEFOLDER : 0), x->source, false);
}

void msg_nothing(t_dependencylist *, t_symbol *, long, t_atom *) {}

void *msg_getsize(t_dependencylist *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->entries->size()));
}

void *msg_getfilteredsize(t_dependencylist *x, t_ptr_int flags)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(dependencylist_getfilteredsize(&x->ob, long(flags))));
}

void *msg_getindex(t_dependencylist *x, t_ptr_int index)
{
    return dependencylist_getindex(&x->ob, long(index));
}

void *msg_getnamed(t_dependencylist *x, t_symbol *name, const uint32_t *types, t_ptr_int count)
{
    return dependencylist_getnamed(&x->ob, name, types, static_cast<short>(count));
}

void msg_funall(t_dependencylist *x, method fn, void *arg)
{
    if (!fn)
        return;
    // Runs over a copy, so the function may add entries without upsetting the loop. The copy holds
    // the same pointers, so it must not free entries or refresh the list.
    const Entries entries = *x->entries;
    for (t_dependency *e : entries)
        fn(&e->ob, arg);
}

void *msg_buildcollective(t_dependencylist *x, t_object *collective, t_ptr_int flags)
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(dependencylist_buildcollective(&x->ob, collective, long(flags))));
}

void *msg_buildtofile(t_dependencylist *)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
}

// Frees what the list owns; the patcher is not touched.
void list_free(t_dependencylist *x)
{
    free_entries(x->entries);
    x->entries = nullptr;
}

t_symbol *key()
{
    static t_symbol *const s = gensym("##dependencylist##");
    return s;
}

} // namespace

void dependencylist_initclass(void)
{
    if (s_class)
        return;
    // The entry class has to be ready first, since a new list makes entries as soon as it is
    // created.
    dependency_initclass();
    t_class *c = class_new("dependencylist", nullptr, as_method(list_free), sizeof(t_dependencylist), nullptr, 0, 0);
    class_addmethod(c, as_method(dependencylist_refresh), "refresh", 0);
    class_addmethod(c, as_method(msg_getsize), "getsize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getfilteredsize), "getfilteredsize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getindex), "getindex", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getnamed), "getnamed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_funall), "funall", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_buildcollective), "buildcollective", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_buildtofile), "buildtofile", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_addfile), "addfile", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_addfiletype), "addfiletype", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_addfilename), "addfilename", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_addfilename), "addpathname", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_nothing), "copyfolder", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_nothing), "makefolder", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_addpackage), "addpackage", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_addfolder), "addfolder", ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

t_object *dependencylist_new(t_object *patcher)
{
    dependencylist_initclass();
    auto *x = static_cast<t_dependencylist *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->patcher = patcher;
    // refresh takes the current vector as the previous entries, so there has to be one, even if
    // empty. With nothing in it, the first walk finds nothing to copy and loads every patcher file
    // it can.
    x->entries = new Entries;
    x->source = empty();
    refresh(x);
    return &x->ob;
}

void dependencylist_refresh(t_object *list)
{
    if (t_dependencylist *x = as_list(list))
        refresh(x);
}

long dependencylist_getsize(t_object *list)
{
    t_dependencylist *x = as_list(list);
    return x ? static_cast<long>(x->entries->size()) : 0;
}

t_object *dependencylist_getindex(t_object *list, long index)
{
    // Also covers a null or foreign list: its size is 0, so no index passes and as_list below
    // cannot give null.
    if (index < 0 || index >= dependencylist_getsize(list))
        return nullptr;
    return &(*as_list(list)->entries)[static_cast<size_t>(index)]->ob;
}

t_symbol *dependencylist_getname(t_object *list, long index)
{
    return dependency_getname(dependencylist_getindex(list, index));
}

t_object *dependencylist_getnamed(t_object *list, t_symbol *name, const uint32_t *types, short count)
{
    t_dependencylist *x = as_list(list);
    if (!x || !name)
        return nullptr;
    Types wanted;
    // Takes at most 32 codes, the room in Types. Without types only the exact name matches.
    for (short k = 0; types && k < count && k < 32; ++k)
        wanted.codes[wanted.count++] = types[k];
    t_dependency *e = find_name(*x->entries, name, wanted);
    return e ? &e->ob : nullptr;
}

long dependencylist_isexcludedfromcollective(t_object *entry, long flags)
{
    t_dependency *e = as_dependency(entry);
    if (!e || !s_hooks.class_property)
        return 0;
    const Types externals = types_of(k_kind_externals);
    bool external = false;
    for (short k = 0; k < externals.count; ++k)
        external = external || e->type == externals.codes[k];
    if (!external)
        return 0;
    t_symbol *yes = gensym("yes");
    // Bit 1 of flags adds a test; the exclusion property below is asked whatever the flags are.
    // Files that are not externals have already been kept above.
    if ((flags & 1) && s_hooks.class_property(e->name, e->path, gensym("wuzfactoryexternal")) == yes)
        return 1;
    return s_hooks.class_property(e->name, e->path, gensym("wuzexcludefromcollectives")) == yes;
}

long dependencylist_getfilteredsize(t_object *list, long flags)
{
    t_dependencylist *x = as_list(list);
    long n = 0;
    // A folder entry counts only when its folder cannot be found.
    for (t_dependency *e : x ? *x->entries : Entries{})
        if (!dependencylist_isexcludedfromcollective(&e->ob, flags) && !(e->type == k_folder && folder_of(e)))
            ++n;
    return n;
}

t_object *vyl::patcher::dependencylist_patcher(t_object *list)
{
    t_dependencylist *x = as_list(list);
    return x ? x->patcher : nullptr;
}

void vyl::patcher::dependencylist_consolidate(t_object *list)
{
    if (t_dependencylist *x = as_list(list))
        consolidate(x);
}

void dependencylist_set_hooks(const t_dependencylist_hooks *hooks)
{
    // The struct is copied, so the caller's may go; null clears all hooks.
    s_hooks = hooks ? *hooks : t_dependencylist_hooks{};
}

const t_dependencylist_hooks *dependencylist_get_hooks(void)
{
    return &s_hooks;
}

void dependencylist_post(t_object *list)
{
    t_dependencylist *x = as_list(list);
    post("dependencies: %ld total", dependencylist_getsize(list));
    for (const t_dependency *e : x ? *x->entries : Entries{})
        vyl::patcher::dependency_post(e);
}

t_object *jpatcher_getdependencylist(t_object *patcher)
{
    if (!patcher)
        return nullptr;
    t_object *list = nullptr;
    if (object_obex_lookup(patcher, key(), &list) == KERNEL_ERR_NONE && list) {
        // The kept list is walked again only when the patcher is dirty. A file that changed on
        // disk alone is not noticed here; that takes a call to dependencylist_refresh.
        if (jpatcher_get_dirty(patcher))
            dependencylist_refresh(list);
        return list;
    }
    list = dependencylist_new(patcher);
    if (list)
        object_obex_store(patcher, key(), list);
    return list;
}

void jpatcher_cleardependencylist(t_object *patcher)
{
    t_object *list = nullptr;
    if (!patcher || object_obex_lookup(patcher, key(), &list) != KERNEL_ERR_NONE || !list)
        return;
    // Taken out of the patcher before it is freed, so the patcher never holds a dead pointer. The
    // next request then builds a new list.
    object_obex_chuck(patcher, key());
    object_free(list);
}
