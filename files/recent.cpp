/*
 * Recent items: the recent files and the recent projects, newest first,
 * each file once and at most 20 a list.  They are written at quit as the
 * "recentfile" lines of "recentitems.txt" in the preferences folder and
 * read back at the next start, where an entry whose file is gone is
 * dropped.  Opening by type picks the action from the file's kind and
 * reaches the loaders through the files hooks.
 */
#include "vyl/internal/recent.h"

#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathobject.h"
#include "vyl/preferences.h"
#include "vyl/textpreferences.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"

#include <cstring>
#include <deque>

namespace {

// Keeps two static deques of entries and finds, lists, saves and opens what they hold. record() is
// the one way in, used for files just opened and for "recentfile" messages alike, and it keeps
// names unique and the length bounded. Lookups, listings and recent_add first call recent_init,
// which reads the saved file once; saving and setting command numbers do not, and work on what is
// already there.
constexpr size_t kLongestList = 20;

struct Entry {
    t_recent_entry entry;
    t_fourcc type;
};

struct Lists {
    std::deque<Entry> files, projects;
};

Lists &lists()
{
    static Lists l;
    return l;
}

bool s_initialised = false;
// True only during the read in recent_init; it makes recent_recentfile append instead of putting
// the entry first.
bool s_reading = false;

bool is_lesson(const char *name, t_fourcc type)
{
    // The name is enough without the type, and the suffix may stand anywhere in it.
    return type == vyl_fourcc("mLsn") || (name && std::strstr(name, ".vyllesson"));
}

std::deque<Entry> &list_for(t_fourcc type)
{
    // Only "mPrj" selects the projects; every other type, 0 included, goes to the files.
    return type == vyl_fourcc("mPrj") ? lists().projects : lists().files;
}

/* Newest first while in use; the file, written newest first, is read in
   its order, so each line read goes last. */
void record(const char *name, short path, t_fourcc type, bool newest)
{
    char full[MAX_PATH_CHARS] = "";
    if (!name || !name[0] || path_topathname(path, name, full) != 0)
        return;
    std::deque<Entry> &list = list_for(type);
    // Full names are compared as symbols, so two entries are the same only if their resolved paths
    // are spelled alike.
    t_symbol *fullname = gensym(full);
    for (auto at = list.begin(); at != list.end(); ++at)
        if (at->entry.re_fullname == fullname) {
            // In a file read newest first, the earlier of two equal lines is the newer, so the
            // later one is ignored. In use, the old entry is removed and goes back in at the
            // front.
            if (!newest)
                return;
            list.erase(at);
            break;
        }
    const Entry e = {{gensym(name), path, 0, fullname}, type};
    if (newest)
        list.push_front(e);
    else if (list.size() < kLongestList)
        list.push_back(e);
    // With 20 entries, a new name makes 21 and the oldest goes; a repeated name was erased first,
    // making 19 and then 20, so nothing is lost.
    if (list.size() > kLongestList)
        list.pop_back();
}

void *from_command(std::deque<Entry> &list, long command)
{
    recent_init();
    for (Entry &e : list)
        if (e.entry.re_command == command)
            return &e.entry;
    // An unmatched command falls back to the last, oldest entry; null means an empty list. The
    // pointer leads into the deque, so it must not be kept across a later change of the list.
    return list.empty() ? nullptr : &list.back().entry;
}

void *from_name(std::deque<Entry> &list, const char *fullname)
{
    recent_init();
    for (Entry &e : list)
        if (fullname && std::strcmp(e.entry.re_fullname->s_name, fullname) == 0)
            return &e.entry;
    return nullptr;
}

void get_list(std::deque<Entry> &list, long *count, t_atom **atoms)
{
    recent_init();
    if (count)
        *count = 0;
    // Both results are cleared first, so an empty list or a failed allocation leaves a count of 0
    // and a null array.
    if (atoms)
        *atoms = nullptr;
    if (list.empty() || !count || !atoms)
        return;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(t_ptr_size(sizeof(t_atom) * list.size())));
    if (!*atoms)
        return;
    for (const Entry &e : list)
        atom_setsym(*atoms + (*count)++, e.entry.re_fullname);
}

} // namespace

void recent_init(void)
{
    if (s_initialised)
        return;
    // Set before the read, so that a call coming back here during it returns at once instead of
    // reading again.
    s_initialised = true;
    s_reading = true;
    textpreferences_read("recentitems.txt", 0, 0);
    s_reading = false;
}

long recent_initializing(void)
{
    return s_initialised ? 0 : 1;
}

void recent_recentfile(t_object *, t_symbol *type, t_symbol *pathname, long)
{
    t_fourcc code = 0;
    if (type)
        fileformat_symtofiletype(type, &code);
    char name[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    char posix[MAX_PATH_CHARS];
    // The POSIX path itself is not used; only the success of the conversion decides whether the
    // entry is kept.
    if (pathname && path_frompathname(pathname->s_name, &path, name) == 0 && name[0] &&
        path_toposixfile(path, name, 1, posix) == 0)
        record(name, short(path), code, !s_reading);
}

long recent_add(const char *name, short path, t_fourcc type)
{
    recent_init();
    record(name, path, type, true);
    return 0;
}

void recent_save(void)
{
    // If the lists were never read they are empty, and writing them would wipe the saved items.
    if (!s_initialised)
        return;
    short folder = 0;
    if (preferences_path("", 1, &folder) != 0)
        return;
    void *doc = textpreferences_open();
    for (const std::deque<Entry> *list : {&lists().files, &lists().projects})
        for (const Entry &e : *list)
            textpreferences_add(doc, "sssl", gensym("recentfile"), fileformat_filetypetosym(e.type, nullptr),
                                e.entry.re_fullname, 0);
    textpreferences_close(doc, "recentitems.txt", folder);
}

void recent_setcommand(long index, long command)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index >= 0 && size_t(index) < lists().files.size())
        lists().files[size_t(index)].entry.re_command = command;
}

void recent_project_setcommand(long index, long command)
{
    if (index >= 0 && size_t(index) < lists().projects.size())
        lists().projects[size_t(index)].entry.re_command = command;
}

void recent_forget(void)
{
    lists().files.clear();
    lists().projects.clear();
    // Nothing is saved here; the next call of recent_init reads the file again.
    s_initialised = false;
}

void *recent_fromcmd(long command)
{
    return from_command(lists().files, command);
}

void *recent_project_fromcmd(long command)
{
    return from_command(lists().projects, command);
}

void *recent_fromname(const char *fullname)
{
    return from_name(lists().files, fullname);
}

void *recent_project_fromname(const char *fullname)
{
    return from_name(lists().projects, fullname);
}

void recent_getlist(long *count, t_atom **atoms)
{
    get_list(lists().files, count, atoms);
}

void recent_project_getlist(long *count, t_atom **atoms)
{
    get_list(lists().projects, count, atoms);
}

void recent_openfile(const char *name, short path, t_fourcc type)
{
    const t_files_hooks &h = g_files_hooks;
    if (!name || type == 0)
        return;
    if (type == vyl_fourcc("mZip")) {
        if (h.project_unpack)
            h.project_unpack(name, path);
    } else if (type == vyl_fourcc("vy@c") || type == vyl_fourcc("vylc")) {
        if (h.collective_open)
            h.collective_open(name, path, type);
    } else if (type == vyl_fourcc("mPrj")) {
        // Tested before the lesson's name, so a project stays a project whatever it is called. A
        // file "intro.vyllesson" of some other type goes on to the lesson branch, and does not
        // fall back to file_open when that hook is null.
        if (h.project_load)
            h.project_load(name, path);
    } else if (is_lesson(name, type)) {
        if (h.lesson_open)
            h.lesson_open(name, path);
    } else if (h.file_open) {
        h.file_open(name, path);
    }
}
