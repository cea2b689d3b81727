/*
 * A project's search path: the project folder itself (the self entry,
 * always first and searched with all its subfolders), then the folders
 * the user adds.  The search-path window addresses entries by slots from
 * 1.  An entry the project file names whose folder is missing keeps the
 * file's dictionary, so that every later rebuild of the path cache tries
 * it again and the file keeps it as it was.
 */
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"
#include "vyl/path_relative.h"

namespace {

using EntryPtr = std::unique_ptr<t_searchpathentry>;

t_symbol *empty()
{
    return gensym("");
}

std::vector<EntryPtr> &entries(t_project *x)
{
    return x->contents->searchpath;
}

/* The folder a path name names; 0 when it names none. */
t_pathid folder_named(const char *text)
{
    t_pathid folder = 0;
    char file[MAX_PATH_CHARS];
    // A folder id is negative here, so 0 or above counts as no folder; a file part left over means
    // the text named more than a folder.
    if (!text || !text[0] || path_frompathname(text, &folder, file) != 0 || file[0] || folder >= 0)
        return 0;
    return folder;
}

// Takes the first match out of the list and hands its ownership to the caller. Empty and
// unresolved entries share folder 0, so a call with 0 would take an unrelated one of them.
EntryPtr take_entry_of_folder(t_project *x, t_pathid folder)
{
    for (auto at = entries(x).begin(); at != entries(x).end(); ++at)
        if ((*at)->folder == folder) {
            EntryPtr taken = std::move(*at);
            entries(x).erase(at);
            return taken;
        }
    return nullptr;
}

// A negative index, or one at or past the end, appends: with three entries, index 1 puts the new
// one second, while -1 and 5 put it last.
void insert(t_project *x, EntryPtr entry, long index)
{
    auto &list = entries(x);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        list.push_back(std::move(entry));
    else
        list.insert(list.begin() + index, std::move(entry));
}

// Turns a slot counted from 1 into a list index: slot 1 gives 0, while slot 0 and slots past the
// end give -1.
long slot_index(t_project *x, void *slot)
{
    const long index = static_cast<long>(reinterpret_cast<t_ptr_int>(slot)) - 1;
    return index >= 0 && static_cast<size_t>(index) < entries(x).size() ? index : -1;
}

long as_long(void *value)
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(value));
}

void mark_changed(t_project *x)
{
    x->searchpathchanged = 1;
    project_changed(x);
}

/* ---- Slot messages of the search-path window ---- */

void *slot_getname(t_project *x, void *slot, t_symbol **out)
{
    const long index = slot_index(x, slot);
    if (!out || index < 0)
        return nullptr;
    // A slot without a label is named by its index, one less than the slot: slot 3 reads
    // "project_searchpath_2". The first slot's label is not consulted.
    if (index == 0) {
        *out = gensym("project default");
    } else if (t_symbol *label = entries(x)[index]->label; label && label->s_name[0]) {
        *out = label;
    } else {
        *out = gensym(("project_searchpath_" + std::to_string(index)).c_str());
    }
    return nullptr;
}

void *slot_setname(t_project *x, void *slot, t_symbol *label)
{
    const long index = slot_index(x, slot);
    if (index >= 0) {
        entries(x)[index]->label = label ? label : empty();
        mark_changed(x);
    }
    return nullptr;
}

void *slot_getpath(t_project *x, void *slot, t_symbol **out)
{
    const long index = slot_index(x, slot);
    if (out)
        *out = index >= 0 ? entries(x)[index]->path : empty();
    return nullptr;
}

// The slot is not checked against the end of the list, so one past it adds a new entry with
// default flags. An existing slot passes its flags and label on to the new folder.
void *slot_setpath(t_project *x, void *slot, t_symbol *path)
{
    const long index = as_long(slot) - 1;
    if (index < 0)
        return nullptr;
    char recursive = 0, enabled = 1, include = 0;
    t_symbol *label = empty();
    EntryPtr old;
    if (static_cast<size_t>(index) < entries(x).size()) {
        // The old entry leaves the list first, so that the new one takes its index and does not
        // push it down a slot. It is held until the outcome is known.
        old = std::move(entries(x)[index]);
        entries(x).erase(entries(x).begin() + index);
        recursive = old->recursive, enabled = old->enabled, include = old->includeincollective;
        label = old->label;
    }
    // Fails when the path names no folder; the old entry then goes back with its kept dictionary,
    // which is why that is freed after success only.
    if (project_searchpath_doadd(x, path, recursive, index, enabled, include, label, nullptr) != 0) {
        if (old)
            insert(x, std::move(old), index);
        return nullptr;
    }
    if (old && old->kept)
        object_free(old->kept);
    mark_changed(x);
    return nullptr;
}

// Bit 1 is recursive and bit 256 is includeincollective, so a later slot with both reads 257. The
// first slot does not report 256, and a bad slot leaves out untouched.
void *slot_getflags(t_project *x, void *slot, long *out)
{
    const long index = slot_index(x, slot);
    if (out && index >= 0) {
        const t_searchpathentry &entry = *entries(x)[index];
        *out = (entry.recursive ? 1 : 0) | (index > 0 && entry.includeincollective ? 256 : 0);
    }
    return nullptr;
}

void *slot_setflags(t_project *x, void *slot, void *flags)
{
    const long index = slot_index(x, slot);
    if (index < 0)
        return nullptr;
    t_searchpathentry &entry = *entries(x)[index];
    entry.recursive = as_long(flags) & 1 ? 1 : 0;
    entry.includeincollective = index > 0 && (as_long(flags) & 256) ? 1 : 0;
    mark_changed(x);
    return nullptr;
}

// Answers two messages, "pathslot_isreadonly" and "pathslot_isincludedincollective", from the slot
// number alone; the list is not looked at.
void *slot_isfirst(t_project *, void *slot)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(as_long(slot) == 1));
}

void *slot_getprefsize(t_project *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(entries(x).size()));
}

// A new entry starts enabled. Slot 0 becomes index -1 and so appends, and a path that names no
// folder adds nothing and marks no change.
void *slot_addslot(t_project *x, void *slot, t_symbol *path, void *flags, t_symbol *label)
{
    const long index = as_long(slot) - 1;
    const long include = index > 0 && (as_long(flags) & 256) ? 1 : 0;
    if (project_searchpath_doadd(x, path, as_long(flags) & 1, index, 1, include, label, nullptr) == 0)
        mark_changed(x);
    return nullptr;
}

void *slot_removeslot(t_project *x, void *slot)
{
    const long index = slot_index(x, slot);
    if (index < 0 || entries(x)[index]->self)
        return nullptr;
    EntryPtr gone = std::move(entries(x)[index]);
    entries(x).erase(entries(x).begin() + index);
    if (gone->kept)
        object_free(gone->kept);
    mark_changed(x);
    return nullptr;
}

/* Every entry's folder and, after a recursive one, its subfolders; one
   absolute name a line, then a zero byte. */
void *slot_listpaths(t_project *x)
{
    std::string text;
    char name[MAX_PATH_CHARS];
    auto line = [&](t_pathid folder) {
        if (project_folder_pathname(folder, name))
            text += std::string(name) + "\n";
    };
    // The enabled flag is not consulted, so disabled entries are listed too.
    for (const EntryPtr &entry : entries(x)) {
        if (entry->path == project_sym_none() || !entry->folder)
            continue;
        line(entry->folder);
        if (!entry->recursive)
            continue;
        std::vector<t_pathid> below;
        // Given the project, this passes over a subfolder that is, or contains, the folder of an
        // entry other than the self entry; that entry's folder has its own line.
        project_subfolders(x, entry->folder, below);
        for (t_pathid folder : below)
            line(folder);
    }
    t_handle handle = sysmem_newhandle(static_cast<t_ptr_int>(text.size() + 1));
    if (handle)
        std::memcpy(*handle, text.c_str(), text.size() + 1);
    return handle;
}

} // namespace

// Made once and compared by pointer wherever an empty slot is tested for, so the text itself need
// not be compared.
t_symbol *project_sym_none()
{
    static t_symbol *const none = gensym("<none>");
    return none;
}

bool project_folder_pathname(t_pathid folder, char *out)
{
    return folder && path_topathname(folder, "", out) == 0;
}

// Three outcomes: no path makes an empty slot, a folder that exists makes a working entry, and a
// path without a folder is accepted only with the dictionary d, which the entry then keeps.
// Otherwise the answer is -1 and the list is unchanged.
long project_searchpath_doadd(t_project *x, t_symbol *path, long recursive, long index, long enabled,
                              long includeincollective, t_symbol *label, t_dictionary *d)
{
    EntryPtr entry;
    t_pathid folder = 0;
    if (!path || !path->s_name[0] || path == project_sym_none()) {
        path = project_sym_none();
    } else if ((folder = folder_named(path->s_name)) != 0) {
        // A folder already listed is moved, not added twice: with self, A, B, adding A at index 2
        // takes it out and appends it, giving self, B, A. Its old flags and label are overwritten
        // below.
        entry = take_entry_of_folder(x, folder);
        char name[MAX_PATH_CHARS];
        if (project_folder_pathname(folder, name))
            path = gensym(name);
    } else if (!d) {
        return -1;
    }
    if (!entry)
        entry = std::make_unique<t_searchpathentry>();
    // The assignment below overwrites the pointer without freeing what it points to.
    if (entry->kept)
        object_free(entry->kept);
    *entry = t_searchpathentry{x,
                               path,
                               folder,
                               char(recursive != 0),
                               char(enabled != 0),
                               0,
                               char(includeincollective != 0),
                               label ? label : empty(),
                               nullptr};
    // The project folder overrides the arguments: whatever was asked for, it goes first, enabled
    // and recursive, and is not marked for collectives.
    if (folder && folder == project_getprojectfolder(x)) {
        entry->self = 1;
        entry->recursive = entry->enabled = 1;
        entry->includeincollective = 0;
        index = 0;
    }
    // A clone, because the entry holds it beyond this call and frees it itself.
    if (d && !folder)
        entry->kept = dictionary_clone(d);
    insert(x, std::move(entry), index);
    return 0;
}

void project_searchpath_addself(t_project *x)
{
    if (!project_has_path(x))
        return;
    auto &list = entries(x);
    // Walked from the end, so that an erase does not shift entries still to be visited. Old self
    // entries go first because they may name a folder that is no longer the project's.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->self) {
            if (list[i]->kept)
                object_free(list[i]->kept);
            list.erase(list.begin() + static_cast<long>(i));
        }
    char name[MAX_PATH_CHARS];
    if (project_folder_pathname(project_getprojectfolder(x), name))
        project_searchpath_doadd(x, gensym(name), 1, 0, 1, 0, nullptr, nullptr);
}

void project_searchpath_getproperties(t_project *x, t_dictionary *d)
{
    auto text = [d](const char *key) { return project_dictionary_text(d, key); };
    t_symbol *absolute = dictionary_hasentry(d, gensym("path")) ? text("path") : text("bootpath");
    t_symbol *relative = text("projectrelativepath");
    t_symbol *path = nullptr;
    // The path relative to the project wins over the absolute one, so an entry still resolves when
    // the project and its folders have moved together.
    if (relative && project_has_path(x)) {
        char file[MAX_PATH_CHARS], name[MAX_PATH_CHARS];
        t_pathid folder = 0;
        if (path_fromrelativepath(project_getprojectfolder(x), relative->s_name, file, &folder, 0) == 0 && !file[0] &&
            project_folder_pathname(folder, name))
            path = gensym(name);
    }
    if (!path && absolute && folder_named(absolute->s_name))
        path = absolute;
    // With the path dropped, the entry becomes an empty slot that still keeps d.
    if (project_is_frozendevice(x, nullptr))
        path = nullptr;
    t_symbol *label = text("label");
    t_atom_long recursive = 0, enabled = 0, include = 0;
    dictionary_getlong(d, gensym("recursive"), &recursive);
    dictionary_getlong(d, gensym("enabled"), &enabled);
    dictionary_getlong(d, gensym("includeincollective"), &include);
    // Index -1 appends, which keeps the order in which entries are read; passing d is what lets a
    // missing folder through.
    project_searchpath_doadd(x, path, recursive != 0, -1, enabled != 0, include != 0, label, d);
}

// Clearing the list frees the entries but not their kept dictionaries, which are raw pointers.
void project_searchpath_clear(t_project *x)
{
    for (EntryPtr &entry : entries(x))
        if (entry->kept)
            object_free(entry->kept);
    entries(x).clear();
}

// Slots count from 1; others give null. The list still owns the entry, and the pointer survives
// insertions around it, but not the entry's removal.
t_searchpathentry *project_searchpath_entry(t_project *x, long slot)
{
    const long index = slot - 1;
    return index >= 0 && static_cast<size_t>(index) < entries(x).size() ? entries(x)[index].get() : nullptr;
}

void project_searchpath_addmessages(t_class *c)
{
    class_addmethod(c, as_method(slot_getname), "pathslot_getname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_setname), "pathslot_setname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_getpath), "pathslot_getpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_setpath), "pathslot_setpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_getflags), "pathslot_getflags", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_setflags), "pathslot_setflags", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_isfirst), "pathslot_isreadonly", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_isfirst), "pathslot_isincludedincollective", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_getprefsize), "pathslot_getprefsize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_addslot), "pathslot_addslot", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_removeslot), "pathslot_removeslot", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slot_listpaths), "pathslot_listpaths", ATOMTYPE_CANT, 0);
}
