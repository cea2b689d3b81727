/*
 * The numbered search-path slots users edit in the File Preferences
 * window, the help and startup names beside them, and the handlers of the
 * application's "setsearchpath" and "paths" messages.  Slots 1 to 4 belong
 * to the full edition's built-in folders: lines read from the preference
 * file land from slot 5 on, in the first free slot.
 */
#include <mutex>
#include <string>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/path_names.h"
#include "vyl/path_singlefiles.h"
#include "vyl/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/preferences.h"
#include "vyl/textpreferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

namespace {

// The table gets at least this many slots when path_expandsearchnames finds it empty, so it is not
// filled until the first path is set.
constexpr long kInitialSlots = 16;
constexpr long kGrowth = 10;
// Used twice: read lines are moved up to this slot at the lowest, and path_saveprefpaths starts
// writing from it. Changing it shifts both together, so slots below it stay out of the saved file.
constexpr long kFirstReadSlot = 5;
constexpr const char *kSlotFile = "vylsearchpaths.txt";

// Neither symbol is null once stored: an empty path or label holds the none() symbol, so readers
// can hand them out unchecked.
struct Slot {
    t_symbol *path;
    t_symbol *label;
    long flags;
};

// The lock is recursive because path_setprefstring holds it while it calls path_expandsearchnames
// and path_saveprefpaths, which both take it again; a plain mutex would deadlock there.
struct Slots {
    std::recursive_mutex lock;
    std::vector<Slot> table; /* slot n at n - 1 */
    t_symbol *help = nullptr;
    t_symbol *startup = nullptr;
    bool reading = false;
};

// Allocated once and never deleted, so the table can still be used by code that runs while static
// objects are destroyed at exit.
Slots &slots()
{
    static Slots &s = *new Slots;
    return s;
}

// The mark for an empty path or label. It is compared by pointer throughout, which relies on
// gensym giving one symbol for equal text.
t_symbol *none()
{
    return gensym("<none>");
}

// Lengthens the table but never shortens it, so slots already handed out keep their numbers.
void grow_to(Slots &s, long count)
{
    while (static_cast<long>(s.table.size()) < count)
        s.table.push_back({none(), none(), 0});
}

// Needs a start of 1 or more, since slot n is read at n - 1. A slot with a label but no path
// counts as free; 0 means there is none from the start slot on.
long first_free(const Slots &s, long from)
{
    for (long n = from; n <= static_cast<long>(s.table.size()); ++n)
        if (s.table[static_cast<size_t>(n - 1)].path == none())
            return n;
    return 0;
}

/* A path name in the system's own form; the name itself when it cannot be
   rewritten. */
t_symbol *conformed(t_symbol *name, bool report)
{
    // Null is accepted because the help name stays null until it is set.
    if (!name || name == none())
        return none();
    char out[MAX_PATH_CHARS];
    if (path_nameconform(name->s_name, out, PATH_STYLE_SYSTEM, PATH_TYPE_IGNORE) != 0) {
        if (report)
            error("path_getprefstring: path_nameconform");
        return name;
    }
    return gensym(out);
}

long clamp(const Slots &s, long slot)
{
    // With 16 slots, 0 becomes 1 and 20 becomes 16. On an empty table slot 1 would become 0 and
    // index before the start, which is why slot_at tests for that first.
    const long count = static_cast<long>(s.table.size());
    return slot < 1 ? 1 : slot > count ? count : slot;
}

// The pointer goes into the vector, which may move when it grows: use it only while the lock is
// held.
const Slot *slot_at(Slots &s, long slot)
{
    if (s.table.empty())
        return nullptr;
    return &s.table[static_cast<size_t>(clamp(s, slot) - 1)];
}

/* The application object's messages of the path lists. */
void vyl_setsearchpath(t_object *, t_symbol *, long argc, t_atom *argv)
{
    path_setsearchpath(1, argc, argv);
}

void vyl_setsearchpath_nonrecursive(t_object *, t_symbol *, long argc, t_atom *argv)
{
    path_setsearchpath(0, argc, argv);
}

void vyl_sethelppath(t_object *, t_symbol *pathname)
{
    path_sethelppath(pathname);
}

void vyl_setactionpath(t_object *, t_symbol *pathname)
{
    path_setactionpath(pathname);
}

void vyl_sendapppath(t_object *, t_symbol *receiver)
{
    path_sendapppath(receiver);
}

void vyl_pathtest(t_object *, t_symbol *name)
{
    path_pathtest(name);
}

void vyl_paths(t_object *)
{
    path_printpaths();
}

void vyl_addfiletosearchpath(t_object *, t_symbol *pathname)
{
    path_addfile(pathname->s_name);
}

void vyl_removefilefromsearchpath(t_object *, t_symbol *pathname)
{
    path_removefile(pathname->s_name);
}

} // namespace

namespace vyl::files {

// Leaves the table with no slots at all; the next path_expandsearchnames builds it again.
void slots_clear()
{
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.table.clear();
    s.help = nullptr;
    s.startup = nullptr;
    s.reading = false;
}

} // namespace vyl::files

extern "C" {

void path_vylclass(t_class *c)
{
    if (!c)
        return;
    // path_saveprefpaths writes these two message names as the selectors of its lines, so a change
    // here must be made there too, and would leave files already saved with the old names.
    class_addmethod(c, as_method(vyl_setsearchpath), "setsearchpath", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_setsearchpath_nonrecursive), "setsearchpath_nonrecursive", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_sethelppath), "sethelppath", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_setactionpath), "setactionpath", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_sendapppath), "sendapppath", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_pathtest), "pathtest", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_paths), "paths", 0);
    class_addmethod(c, as_method(vyl_addfiletosearchpath), "addfiletosearchpath", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_removefilefromsearchpath), "removefilefromsearchpath", ATOMTYPE_SYM, 0);
}

// While this is on, slot numbers are treated as wishes: path_setprefstring looks for a free slot
// from the wanted one on instead of replacing what is there.
void path_setreadingprefs(long on)
{
    std::lock_guard<std::recursive_mutex> guard(slots().lock);
    slots().reading = on != 0;
}

// Turns a wanted slot number into the one to use and makes sure it exists. The result is at least
// 1 and within the table, and path_setprefstring indexes with it unchecked.
long path_expandsearchnames(long slot, long reading, long flags)
{
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.table.empty())
        grow_to(s, slot > kInitialSlots ? slot : kInitialSlots);
    // With 16 empty slots, a line read for slot 2 goes to 5, and the next one for slot 2, once 5
    // has a path, to 6. When 5 to 16 are all taken the result is 17, which the last grow_to adds.
    // Fixed slots keep their number.
    if (reading && !(flags & PATHSLOT_FIXED)) {
        if (slot < kFirstReadSlot)
            slot = kFirstReadSlot;
        long free = first_free(s, slot);
        slot = free ? free : static_cast<long>(s.table.size()) + 1;
    }
    if (slot == 0)
        slot = 1;
    // A negative number asks for a free slot, searched from 1 and so including the first four.
    // While reading, it has already been raised above.
    if (slot < 0) {
        slot = first_free(s, 1);
        if (!slot) {
            grow_to(s, static_cast<long>(s.table.size()) + kGrowth);
            slot = static_cast<long>(s.table.size());
        }
    }
    grow_to(s, slot);
    return slot;
}

// Help and startup have one name each, so slot, flags, label and save count for the search list
// alone. There the chosen slot is replaced whole: path, label and flags.
void path_setprefstring(long kind, long slot, t_symbol *pathsym, long flags, t_symbol *label, long save)
{
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    t_symbol *path = conformed(pathsym, false);
    if (kind == PATHLIST_HELP) {
        s.help = path;
        return;
    }
    if (kind == PATHLIST_STARTUP) {
        s.startup = path;
        return;
    }
    if (kind != PATHLIST_SEARCH)
        return;
    const long chosen = path_expandsearchnames(slot, s.reading ? 1 : 0, flags);
    // A path that landed in another slot than the one asked for is saved even if the caller passed
    // 0. A slot of -1 therefore leads to a save in the full edition.
    if (chosen != slot)
        save = 1;
    s.table[static_cast<size_t>(chosen - 1)] = {path, label ? label : none(), flags};
    if (save && (g_vyl_target_flags & VYL_EDITION_FULL))
        path_saveprefpaths();
}

short path_getprefstring(long kind, long slot, t_symbol **out)
{
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    t_symbol *name = none();
    if (kind == PATHLIST_HELP)
        name = conformed(s.help, true);
    else if (kind == PATHLIST_STARTUP)
        name = gensym("vyl-startup"); /* a folder name, not a path name */
    else if (const Slot *entry = kind == PATHLIST_SEARCH ? slot_at(s, slot) : nullptr)
        name = conformed(entry->path, true);
    if (out)
        *out = name;
    return name == none() ? 1 : 0;
}

void path_getpreflabel(long kind, long slot, t_symbol **out)
{
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const Slot *entry = kind == PATHLIST_SEARCH ? slot_at(s, slot) : nullptr;
    if (out)
        *out = entry ? entry->label : none();
}

void path_getprefflags(long kind, long slot, long *flags)
{
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const Slot *entry = kind == PATHLIST_SEARCH ? slot_at(s, slot) : nullptr;
    if (flags)
        *flags = entry ? entry->flags : 0;
}

// The highest slot in use, not the table's length: with 16 slots of which 2 and 7 are filled it is
// 7. A slot with just a label counts, and an empty table still gives 1.
long path_getprefsize(long kind)
{
    if (kind != PATHLIST_SEARCH)
        return 1;
    Slots &s = slots();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    long highest = 1;
    for (long n = 1; n <= static_cast<long>(s.table.size()); ++n) {
        const Slot &entry = s.table[static_cast<size_t>(n - 1)];
        if (entry.path != none() || entry.label != none())
            highest = n;
    }
    return highest;
}

// Takes an optional slot number, path and label in that order. Each test moves on only when the
// type fits, so "/a/b docs" without a number leaves the slot at -1 and still reads path and label.
void path_setsearchpath(long recursive, long argc, t_atom *argv)
{
    long slot = -1;
    t_symbol *path = none(), *label = none();
    long i = 0;
    if (i < argc && atom_gettype(argv + i) == ATOMTYPE_LONG)
        slot = static_cast<long>(atom_getlong(argv + i++));
    if (i < argc && atom_gettype(argv + i) == ATOMTYPE_SYM)
        path = atom_getsym(argv + i++);
    if (i < argc && atom_gettype(argv + i) == ATOMTYPE_SYM)
        label = atom_getsym(argv + i++);
    // The folder joins the live search list here, apart from the slots. A path that does not
    // resolve is left out of that list but is still recorded in its slot below.
    if (path != none()) {
        t_pathobject po;
        if (pathobject_fromstring(&po, path->s_name) == 0)
            path_build(path_listhead(PATHLIST_SEARCH), pathobject_genpath(&po), recursive);
    }
    bool reading;
    {
        std::lock_guard<std::recursive_mutex> guard(slots().lock);
        reading = slots().reading;
    }
    path_setprefstring(PATHLIST_SEARCH, slot, path, recursive ? PATHSLOT_RECURSIVE : 0, label, reading ? 0 : 1);
}

// A name that does not resolve changes nothing, so the earlier help name stays.
void path_sethelppath(t_symbol *pathname)
{
    t_pathobject po;
    if (!pathname || pathobject_fromstring(&po, pathname->s_name) != 0)
        return;
    path_build(path_listhead(PATHLIST_HELP), pathobject_genpath(&po), 1);
    path_setprefstring(PATHLIST_HELP, 0, pathname, PATHSLOT_RECURSIVE, gensym("Help"), 0);
}

long path_setactionpath(t_symbol *)
{
    return 0;
}

// The folder's name is itself the message selector sent to the object bound to the receiver, not
// an argument of a message.
void path_sendapppath(t_symbol *receiver)
{
    char name[MAX_PATH_CHARS];
    const std::string folder = vyl::files::application_folder();
    if (!receiver || !receiver->s_thing ||
        path_nameconform(folder.c_str(), name, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE) != 0)
        return;
    path_finalseparator(name, PATH_STYLE_SYSTEM);
    object_method(receiver->s_thing, gensym(name));
}

void path_pathtest(t_symbol *name)
{
    char absolute[MAX_PATH_CHARS];
    const t_pathid vol = path_getdefault();
    const short result = name ? path_topathname(vol, name->s_name, absolute) : -1;
    post("result is %d", result);
    if (result == 0)
        post("filename is %s and vol is %d", absolute, vol);
}

// Writes one line per used slot, with the slot number first, in the order path_setsearchpath takes
// its arguments.
void path_saveprefpaths(void)
{
    if (!(g_vyl_target_flags & VYL_EDITION_FULL))
        return;
    short folder = 0;
    if (preferences_path("", 1, &folder) != 0)
        return;
    void *doc = textpreferences_open();
    {
        Slots &s = slots();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        for (long n = kFirstReadSlot; n <= static_cast<long>(s.table.size()); ++n) {
            const Slot &entry = s.table[static_cast<size_t>(n - 1)];
            if (entry.path == none() && entry.label == none())
                continue;
            // The recursive flag is kept through the choice of selector; other flag bits are not
            // written.
            t_symbol *selector =
                gensym(entry.flags & PATHSLOT_RECURSIVE ? "setsearchpath" : "setsearchpath_nonrecursive");
            textpreferences_add(doc, "slss", selector, static_cast<int>(n), entry.path, entry.label);
        }
    }
    textpreferences_close(doc, kSlotFile, folder);
}

void path_printpaths(void)
{
    post("-- startup paths:");
    path_printnamed("vyl-startup");
    const struct {
        const char *title;
        long kind;
    } sections[] = {{"-- search paths:", PATHLIST_SEARCH},
                    {"-- help paths:", PATHLIST_HELP},
                    {"-- action paths:", PATHLIST_ACTION},
                    {"-- current default paths:", PATHLIST_DEFAULT}};
    // Startup paths are printed above by folder name; these four kinds each have a list head to
    // walk.
    for (const auto &section : sections) {
        post("%s", section.title);
        path_printlist(path_listhead(section.kind));
    }
}

} // extern "C"
