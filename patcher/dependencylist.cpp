/*
 * The computed dependency list of a patcher: every file its tree uses,
 * the files and folders its author declared and the abstraction files of
 * its nested patchers, each once, with its type, flags (declared; found
 * as a folder only), folder, modification time, size on disk and the
 * patchers that use it.  The patcher makes it on first demand and keeps it
 * until "cleardependencylist", an abstraction reload inside it or its
 * end; "dependency dumpall" posts it and "dependency build" writes its
 * files into a collective.
 */
#include "vyl/internal/dependencylist.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/systime.h"

namespace {

struct Entry {
    t_symbol *name;
    t_fourcc type;
    long flags;
    t_pathid path;
    uint64_t modtime;
    long size;
    std::vector<t_symbol *> sources;
};

struct t_dependencylist {
    t_object ob;
    t_object *owner;
    std::vector<Entry> *entries;
};

t_class *s_class = nullptr;
t_dependencylist_collective_hooks s_collective = {};

t_symbol *key()
{
    static t_symbol *const s = gensym("##dependencylist##");
    return s;
}

t_symbol *name_of(t_object *patcher)
{
    t_symbol *name = jpatcher_get_filename(patcher);
    if (!name || !name->s_name[0])
        name = jpatcher_get_name(patcher);
    return name ? name : gensym("");
}

/* The size and date of the file on disk; both 0 when it is not found. */
void read_disk(Entry &e)
{
    e.size = 0;
    e.modtime = 0;
    char full[MAX_PATH_CHARS], system[MAX_PATH_CHARS];
    if (!e.path || path_topathname(e.path, e.name->s_name, full) != 0 ||
        path_nameconform(full, system, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
        return;
    std::error_code error;
    auto size = std::filesystem::file_size(system, error);
    e.size = error ? 0 : static_cast<long>(size);
    path_getfilemoddate(e.name->s_name, e.path, &e.modtime);
}

void add(std::vector<Entry> &entries, t_symbol *name, t_fourcc type, long flags, t_pathid path, t_symbol *source)
{
    for (Entry &e : entries)
        if (e.name == name && e.path == path) {
            e.flags |= flags;
            for (t_symbol *s : e.sources)
                if (s == source)
                    return;
            if (source->s_name[0])
                e.sources.push_back(source);
            return;
        }
    Entry e = {name, type, flags, path, 0, 0, {}};
    if (source->s_name[0])
        e.sources.push_back(source);
    read_disk(e);
    entries.push_back(e);
}

/* An abstraction: a nested patcher read from a file of its own. */
long add_abstraction(t_object *patcher, void *arg)
{
    auto &entries = *static_cast<std::vector<Entry> *>(arg);
    t_object *parent = jpatcher_getparentpatcher(patcher);
    t_symbol *file = jpatcher_get_filename(patcher);
    short path = jpatcher_get_path(patcher);
    if (!parent || !file || !file->s_name[0] || !path)
        return 0;
    t_fourcc type = 0;
    fileformat_type(file->s_name, &type);
    add(entries, file, type, 0, path, name_of(parent));
    return 0;
}

/* The files of the owner's snapshots, from the file-usage messages its
   snapshot list writes ("#CX addfile flags name folder;"). */
void add_snapshot_files(t_dependencylist *x)
{
    t_jpatcher *owner = vyl::patcher::as_patcher(x->owner);
    t_binbuf *usage = owner ? binbuf_new() : nullptr;
    if (!usage)
        return;
    vyl::patcher::snapshots_fileusage(owner, usage);
    std::vector<t_atom> atoms;
    long typeindex = 0, valueoffset = 0;
    t_atom a;
    while (binbuf_getatom(usage, &typeindex, &valueoffset, &a) == 0)
        atoms.push_back(a);
    for (size_t k = 0; k + 4 < atoms.size(); ++k) {
        if (atom_getsym(&atoms[k]) != gensym("#CX") || atom_getsym(&atoms[k + 1]) != gensym("addfile"))
            continue;
        t_symbol *name = atom_getsym(&atoms[k + 3]);
        t_fourcc type = 0;
        fileformat_type(name->s_name, &type);
        add(*x->entries, name, type, 0, static_cast<t_pathid>(atom_getlong(&atoms[k + 4])), name_of(x->owner));
    }
    object_free(usage);
}

void fill(t_dependencylist *x)
{
    x->entries->clear();
    t_object *owner = x->owner;
    const long declared = jpatcher_getnumdependencies(owner);
    for (long k = 0; k < declared; ++k) {
        t_symbol *name = nullptr;
        uint32_t type = 0;
        jpatcher_getdependencyat(owner, k, &name, &type);
        const long flags = 1 | (type == vyl_fourcc("fold") ? 2 : 0);
        add(*x->entries, name, type, flags, jpatcher_get_path(owner), name_of(owner));
    }
    long result = 0;
    jpatcher_traverse(owner, add_abstraction, x->entries, &result);
    add_snapshot_files(x);
}

void free_list(t_dependencylist *x)
{
    delete x->entries;
    x->entries = nullptr;
}

void post_flags(long flags)
{
    std::string text = "    flags=";
    if (flags & 1)
        text += "DEPENDENCY_FLAG_EXPLICIT";
    if (flags & 2)
        text += ", DEPENDENCY_FLAG_FROMONLYFOLDER";
    post("%s", text.c_str());
}

void post_entry(const Entry &e)
{
    post("  name=%s", e.name->s_name);
    post("    type=%lld", static_cast<long long>(e.type));
    post_flags(e.flags);
    t_datetime d = {};
    systime_secondstodate(static_cast<uint32_t>(e.modtime), &d);
    post("    diskfilemodtime=%.4d-%.2d-%.2d %.2d:%.2d:%.2d", int(d.year), int(d.month), int(d.day), int(d.hour),
         int(d.minute), int(d.second));
    post("    diskfilesize=%ld", e.size);
    std::string sources = "    sources=[";
    for (size_t k = 0; k < e.sources.size(); ++k)
        sources += (k ? ", " : "") + std::string(e.sources[k]->s_name);
    post("%s]", sources.c_str());
}

} // namespace

void dependencylist_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("dependencylist", nullptr, as_method(free_list), sizeof(t_dependencylist), nullptr, 0, 0);
    class_register(gensym("nobox"), s_class);
}

t_object *dependencylist_new(t_object *owner)
{
    dependencylist_initclass();
    auto *x = static_cast<t_dependencylist *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->entries = new std::vector<Entry>;
    fill(x);
    return &x->ob;
}

void dependencylist_refresh(t_object *list)
{
    if (list && object_class(list) == s_class)
        fill(reinterpret_cast<t_dependencylist *>(list));
}

long dependencylist_getsize(t_object *list)
{
    if (!list || object_class(list) != s_class)
        return 0;
    return static_cast<long>(reinterpret_cast<t_dependencylist *>(list)->entries->size());
}

t_symbol *dependencylist_getname(t_object *list, long index)
{
    if (index < 0 || index >= dependencylist_getsize(list))
        return nullptr;
    return (*reinterpret_cast<t_dependencylist *>(list)->entries)[static_cast<size_t>(index)].name;
}

void dependencylist_post(t_object *list)
{
    const long n = dependencylist_getsize(list);
    post("dependencies: %ld total", n);
    for (long k = 0; k < n; ++k)
        post_entry((*reinterpret_cast<t_dependencylist *>(list)->entries)[static_cast<size_t>(k)]);
}

t_object *jpatcher_getdependencylist(t_object *patcher)
{
    if (!patcher)
        return nullptr;
    t_object *list = nullptr;
    if (object_obex_lookup(patcher, key(), &list) == KERNEL_ERR_NONE && list) {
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
    object_obex_chuck(patcher, key());
    object_free(list);
}

void dependencylist_set_collective_hooks(const t_dependencylist_collective_hooks *hooks)
{
    s_collective = hooks ? *hooks : t_dependencylist_collective_hooks{};
}

void dependencylist_buildcollective(t_object *list, t_object *collective, long)
{
    if (!collective || !s_collective.add || dependencylist_getsize(list) == 0)
        return;
    for (const Entry &e : *reinterpret_cast<t_dependencylist *>(list)->entries)
        if (e.path && e.size > 0)
            s_collective.add(collective, e.name->s_name, e.path, e.type);
}

void jpatcher_builddependencies(t_object *patcher)
{
    t_object *list = patcher ? dependencylist_new(patcher) : nullptr; // fresh, not the kept one
    if (!list)
        return;
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = vyl_fourcc("vy@c");
    const t_fourcc types[] = {vyl_fourcc("vy@c"), vyl_fourcc("APPL")};
    dialog_setkey(vyl_fourcc("cbld"));
    saveas_autoextension(1);
    saveas_setselectedtype(vyl_fourcc("vy@c"));
    if (saveasdialog_extended(name, &path, &type, types, 2) == 0 && s_collective.begin) {
        if (t_object *collective = s_collective.begin(name, path)) {
            dependencylist_buildcollective(list, collective, 0);
            if (s_collective.end)
                s_collective.end(collective);
        }
    }
    object_free(list);
}
