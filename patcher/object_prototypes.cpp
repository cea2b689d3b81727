/*
 * Object prototypes: gathered once from the "object-prototypes" folders of
 * the packages into a table by class, each class with the folders its
 * prototypes lie in and an entry per prototype name (the first folder's
 * file wins).  While old-form prototype files are read, "#XXX" names an
 * object that absorbs what they send it.
 */
#include "vyl/internal/object_prototypes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "package_files.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct ClassRecord {
    t_symbol *name;
    std::vector<t_prototype_entry> entries;
    std::vector<short> folders;
};

struct Gathered {
    bool done = false;
    std::vector<ClassRecord> classes; // in the order they were met
};

Gathered &gathered()
{
    static auto *made = new Gathered;
    return *made;
}

constexpr t_fourcc k_folder = 0x666F6C64; // 'fold'

/* Absorbs what old-form files send to "#XXX" while they are read. */
void make_catcher()
{
    static t_class *c = [] {
        t_class *made = class_new("protoxxx", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(+[](t_object *, t_symbol *, long, t_atom *) {}), "anything", ATOMTYPE_GIMME, 0);
        return made;
    }();
    t_symbol *xxx = gensym("#XXX");
    if (!xxx->s_thing)
        xxx->s_thing = static_cast<t_object *>(object_alloc(c));
}

/* The subfolders of a folder, by name and path id. */
std::vector<std::pair<std::string, short>> subfolders_of(short folder)
{
    std::vector<std::pair<std::string, short>> found;
    t_folderstate *state = path_openfolder(folder);
    char file[2048];
    t_fourcc type = 0;
    while (state && path_foldernextfile(state, &type, file, 0)) {
        t_pathid inner = 0;
        char full[2048], rest[2048];
        if (type == k_folder && path_topathname(folder, file, full) == 0 &&
            path_frompathname(full, &inner, rest) == 0 && !rest[0])
            found.emplace_back(file, static_cast<short>(inner));
    }
    if (state)
        path_closefolder(state);
    return found;
}

/* Every file of a prototype type in the folder and below it. */
void find_files(ClassRecord &record, short folder)
{
    t_folderstate *state = path_openfolder(folder);
    char file[2048];
    t_fourcc type = 0;
    // Sniffed, so that an old-form text file is known by its contents.
    while (state && path_foldernextfile(state, &type, file, PATH_NEXT_SNIFF)) {
        // A ".vylproto" dictionary is known by its name: the file types
        // leave it out, so that no open dialog offers it as a patcher.
        if (!vyl::patcher::is_patcher_file_type(type) && !std::strstr(file, ".vylproto"))
            continue;
        t_symbol *name = gensym(vyl::patcher::file_stem(file).c_str());
        auto taken = std::find_if(record.entries.begin(), record.entries.end(),
                                  [name](const t_prototype_entry &e) { return e.name == name; });
        if (taken == record.entries.end())
            record.entries.push_back({gensym(file), name, folder});
    }
    if (state)
        path_closefolder(state);
    for (const auto &sub : subfolders_of(folder))
        find_files(record, sub.second);
}

ClassRecord &record_of(t_symbol *name)
{
    auto &classes = gathered().classes;
    auto found = std::find_if(classes.begin(), classes.end(), [name](const ClassRecord &r) { return r.name == name; });
    if (found != classes.end())
        return *found;
    classes.push_back({name, {}, {}});
    return classes.back();
}

/* Adds a folder of the class's prototypes and rescans all of them, in order. */
void update(t_symbol *class_name, short folder)
{
    ClassRecord &record = record_of(class_name);
    if (std::find(record.folders.begin(), record.folders.end(), folder) == record.folders.end())
        record.folders.push_back(folder);
    for (short each : record.folders)
        find_files(record, each);
}

void gather(short folder)
{
    for (const auto &[name, inner] : subfolders_of(folder)) {
        if (name != "vyl" && name != "v4s") {
            update(gensym(name.c_str()), inner);
            continue;
        }
        for (const auto &[class_name, class_folder] : subfolders_of(inner))
            update(gensym(class_name.c_str()), class_folder);
    }
}

const ClassRecord *class_named(t_symbol *name)
{
    for (const ClassRecord &r : gathered().classes)
        if (r.name == name)
            return &r;
    return nullptr;
}

const t_prototype_entry *entry_in(const ClassRecord &record, t_symbol *name)
{
    for (const t_prototype_entry &e : record.entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace

void prototype_init5(void)
{
    if (gathered().done)
        return;
    gathered().done = true;
    t_linklist *list = packages_createsubpathlist("object-prototypes", 0);
    std::vector<short> folders;
    for (t_atom_long k = 0; list && k < linklist_getsize(list); ++k)
        folders.push_back(static_cast<short>(reinterpret_cast<intptr_t>(linklist_getindex(list, k))));
    if (list)
        object_free(list);
    if (folders.empty())
        return;
    make_catcher();
    for (short folder : folders) {
        gather(folder);
        // Prototype files are never to be found as abstractions by name.
        path_removepath(folder);
    }
}

const t_prototype_entry *prototype_getnamed(t_symbol *class_name, t_symbol *name)
{
    const ClassRecord *record = class_name && name ? class_named(class_name) : nullptr;
    return record ? entry_in(*record, name) : nullptr;
}

t_atom_long prototype_getdictionary(t_symbol *class_name, t_symbol *name, t_dictionary **d)
{
    if (!d)
        return -1;
    *d = nullptr;
    const t_prototype_entry *entry = nullptr;
    if (class_name)
        entry = prototype_getnamed(class_name, name);
    else
        for (const ClassRecord &r : gathered().classes)
            if ((entry = entry_in(r, name)))
                break;
    if (!entry || !std::strstr(entry->file->s_name, ".vylproto") || std::strlen(entry->file->s_name) >= 512)
        return -1;
    t_path_fileinfo info{};
    if (path_fileinfo(entry->file->s_name, entry->folder, &info) != 0)
        return -1;
    if (dictionary_read(entry->file->s_name, entry->folder, d) != KERNEL_ERR_NONE || !*d) {
        *d = nullptr;
        return -1;
    }
    return 0;
}

short prototype_getbinbuf(t_symbol *class_name, t_symbol *name, t_binbuf **b)
{
    if (!b)
        return -1;
    *b = nullptr;
    const t_prototype_entry *entry = prototype_getnamed(class_name, name);
    if (!entry)
        return -1;
    *b = binbuf_new();
    return *b ? binbuf_read(*b, entry->file->s_name, entry->folder, 0) : -1;
}

void prototype_forget(void)
{
    gathered().done = false;
    gathered().classes.clear();
}
