/*
 * The lessons of every enabled package.  The "lessons" folder of each
 * package (and the system's own, first) is searched through its
 * sub-folders; each file whose name holds ".vyllesson" is read, its cover
 * image loaded, and the list kept in lesson order.  A rescan frees the
 * list and gathers again; a lesson open at that moment stays until its
 * work patcher goes.
 */
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/lessonstore.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/quittask.h"
#include "vyl/internal/simpleprefs.h"

namespace vyl::learning {
namespace {

// Keeps the gathered lessons, their cover images and the ids of lessons seen before in one shared
// store. The first lessonstore_lessons call gathers: it loads the known ids, walks the package
// folders, opens each lesson unshown and sorts the list. The ids have to be loaded before lessons
// are added, since isnew is derived from them. A rescan frees the list and repeats this; at quit
// the ids are saved and the store emptied.
struct Store {
    bool gathered = false;
    bool quit_installed = false;
    std::vector<t_lesson *> lessons;
    std::unordered_map<const t_lesson *, void *> images;
    t_dictionary *known = nullptr;
    t_object *global = nullptr; // the rescan's target
};

Store &store()
{
    static Store s;
    return s;
}

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The store keeps a clone, which it can change and free without touching the preferences. A rescan
// comes here again, so the previous clone is freed first.
void load_known()
{
    Store &s = store();
    if (s.known)
        object_free(s.known);
    t_object *stored = nullptr;
    t_dictionary *prefs = simpleprefs_dictionary();
    if (prefs && dictionary_entryisdictionary(prefs, sym("knownlessons")) &&
        dictionary_getdictionary(prefs, sym("knownlessons"), &stored) == 0 && stored)
        s.known = dictionary_clone(reinterpret_cast<t_dictionary *>(stored));
    else
        s.known = dictionary_new();
}

void load_image(t_lesson *x)
{
    if (!x->coverimage || !x->coverimage->s_name[0])
        return;
    char name[MAX_PATH_CHARS];
    std::strncpy(name, x->coverimage->s_name, sizeof name - 1);
    // strncpy writes no end when the name fills the buffer.
    name[sizeof name - 1] = 0;
    t_pathid path = x->path;
    t_fourcc type = 0;
    // Beside the lesson first, then wherever the search path finds it.
    if (!path_nameinpath(name, x->path, &path) && locatefile_extended(name, &path, &type, nullptr, 0) != 0)
        return;
    if (!lesson_drawing()->load_image)
        return;
    if (void *image = lesson_drawing()->load_image(name, path))
        store().images[x] = image;
}

void add_lesson(t_lesson *x)
{
    Store &s = store();
    s.lessons.push_back(x);
    load_image(x);
    // Known ids are read here but not added, so a lesson stays new until lessonstore_saveknown has
    // run and the lessons are gathered again.
    x->isnew = !(x->id && s.known && dictionary_hasentry(s.known, x->id));
}

void check_folder(t_pathid folder, int depth)
{
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        // The name is tested before the type, so a folder whose name holds ".vyllesson" is tried
        // as a lesson and not searched.
        if (std::strstr(name, ".vyllesson")) {
            if (t_lesson *x = lesson_open(name, folder, 0))
                add_lesson(x);
        } else if (type == vyl_fourcc("fold") && depth < 16) {
            // The starting folder has depth 0, and a folder at depth 16 is read without its
            // sub-folders. This bounds the recursion if a link leads back up.
            t_pathid sub = 0;
            if (path_getpath(folder, name, &sub) == 0 && sub)
                check_folder(sub, depth + 1);
        }
    }
    path_closefolder(state);
}

void save_at_quit(void *)
{
    // Saving comes first because clearing frees both the lessons and the known ids it reads.
    lessonstore_saveknown();
    lessonstore_clear();
}

void gather()
{
    Store &s = store();
    // Set before any file is read, so that a call of lessonstore_lessons during the walk doesn't
    // start a second one.
    s.gathered = true;
    load_known();
    // This flag outlives a rescan, so the quit task is installed once.
    if (!s.quit_installed) {
        quittask_install(as_method(save_at_quit), nullptr);
        s.quit_installed = true;
    }
    std::vector<t_pathid> found;
    if (t_linklist *folders = packages_createsubpathlist("lessons", 1)) {
        // The list carries folder ids in place of pointers; they are copied out before the list is
        // freed.
        for (t_atom_long i = 0, n = linklist_getsize(folders); i < n; ++i)
            found.push_back(t_pathid(reinterpret_cast<intptr_t>(linklist_getindex(folders, i))));
        object_free(folders);
    }
    lessonstore_gatherfrom(found);
}

void free_lessons()
{
    Store &s = store();
    for (auto &image : s.images)
        if (lesson_drawing()->free_image)
            lesson_drawing()->free_image(image.second);
    s.images.clear();
    for (t_lesson *x : s.lessons) {
        // An open lesson is marked and dropped from the list, and its own notify method frees it
        // when the patcher goes. Freeing it here would take it from under its window.
        if (x->workpatcher)
            x->orphaned = 1;
        else
            object_free(x);
    }
    s.lessons.clear();
    s.gathered = false;
}

void rescan_deferred(t_object *)
{
    lessonstore_rescan();
}

} // namespace

// Numbered lessons come first, in rising order; -1 means no number, and those follow by title
// regardless of case. Sequences 2, -1, 0 sort as 0, 2, -1. Equal numbers are before neither way,
// so the stable sort keeps them in the order read.
bool lesson_before(const t_lesson *a, const t_lesson *b)
{
    if (a->sequence != -1)
        return b->sequence != -1 && a->sequence < b->sequence;
    if (b->sequence != -1)
        return true;
    return strcasecmp(a->title ? a->title->s_name : "", b->title ? b->title->s_name : "") < 0;
}

void lessons_sort(std::vector<t_lesson *> &lessons)
{
    std::stable_sort(lessons.begin(), lessons.end(), lesson_before);
}

// The reference is to the store's own list: a rescan changes it and frees lessons it held.
const std::vector<t_lesson *> &lessonstore_lessons()
{
    if (!store().gathered)
        gather();
    return store().lessons;
}

bool lessonstore_gathered()
{
    return store().gathered;
}

void *lessonstore_image(const t_lesson *x)
{
    auto found = store().images.find(x);
    return found == store().images.end() ? nullptr : found->second;
}

void lessonstore_gatherfrom(const std::vector<t_pathid> &folders)
{
    Store &s = store();
    s.gathered = true;
    // gather has just loaded the ids; a direct call loads them here when they are missing.
    if (!s.known)
        load_known();
    for (t_pathid folder : folders)
        check_folder(folder, 0);
    lessons_sort(s.lessons);
}

void lessonstore_rescan()
{
    free_lessons();
    gather();
    lesson_statuschanged(nullptr);
}

void lessonstore_saveknown()
{
    Store &s = store();
    t_dictionary *prefs = simpleprefs_dictionary();
    if (!s.known || !prefs)
        return;
    // Ids are added and none removed, so a lesson whose package is gone remains known.
    for (t_lesson *x : s.lessons)
        if (x->id && x->id->s_name[0])
            dictionary_appendlong(s.known, x->id, 1);
    dictionary_appenddictionary(prefs, sym("knownlessons"), reinterpret_cast<t_object *>(dictionary_clone(s.known)));
    // At quit the file is written now, not on the next deferral.
    simpleprefs_watcher_qfn();
}

void lessonstore_clear()
{
    free_lessons();
    Store &s = store();
    if (s.known)
        object_free(s.known);
    // Null makes the next gathering load the ids again and keeps them from being freed twice.
    s.known = nullptr;
}

} // namespace vyl::learning

using namespace vyl::learning;

void lessonbrowser_harvestlessons(void)
{
    Store &s = store();
    if (!s.global) {
        t_class *c = class_new("lessonbrowserglobal", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), c);
        s.global = static_cast<t_object *>(object_alloc(c));
    }
    // The rescan frees lessons, so it is deferred until the caller has returned.
    defer_low(s.global, as_method(rescan_deferred), nullptr, 0, nullptr);
}
