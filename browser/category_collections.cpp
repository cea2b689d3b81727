/*
 * The collection testers: for each collection of the user's folder and
 * of the packages, the file names it holds (a file list's own entries, a
 * stored search's rows), so that the image, video and snippet owners can
 * ask which collections hold a file.  They are built before the first
 * owner is looked up and again after each change the collection manager
 * announces (a small listener of our own marks them stale, so the next
 * test reads the files again).
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/class.h"
#include "vyl/collection.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/registration.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"
#include "vyl/syslog.h"
#include "vyl/unibrowser_search.h"

namespace {

// Symbols are compared by address, which works because gensym gives one symbol per text. The map's
// order is therefore not alphabetical. built false means stale, and listening keeps the listener
// from being made twice.
struct Testers {
    std::map<t_symbol *, std::set<t_symbol *>> files; /* collection name to file names */
    bool built = false;
    bool listening = false;
};

Testers &testers()
{
    // Made on the heap and not freed, so it outlasts the static destructors at quit.
    static auto *t = new Testers();
    return *t;
}

const long kScope = COLLECTION_SCOPE_USER | COLLECTION_SCOPE_PACKAGES;

// Only the names count: the paths are dropped and a name listed twice is kept once.
std::set<t_symbol *> files_of(t_collection *c)
{
    std::set<t_symbol *> names;
    for (const categoryowner_file &f : categoryowner_collectionfiles(c))
        names.insert(gensym(f.name.c_str()));
    return names;
}

// Starts from nothing each time, so deleted collections vanish as well.
void build()
{
    Testers &t = testers();
    t.files.clear();
    t_atomarray *names = nullptr;
    if (collection_getallnames(&names, kScope) == 0 && names) {
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(names, &count, &atoms);
        for (long i = 0; i < count; ++i) {
            // A name that no longer leads to a collection is passed over.
            t_collection *c = collection_findnamed(atom_getsym(atoms + i), kScope);
            if (!c)
                continue;
            t.files[c->name] = files_of(c);
            // The map holds symbols only, so nothing in it depends on the collection after this.
            object_free(c);
        }
        object_free(names);
    }
    // Set even when no names came back; otherwise each test would search the folders again.
    t.built = true;
}

/* The listener on the collection manager: every write and delete makes
   the testers stale. */
void *listener_notify(t_object *, t_symbol *, t_symbol *, t_object *, void *data)
{
    // collection_write sends the collection's name as data; a notice without data leaves the
    // testers as they are.
    if (data)
        testers().built = false;
    return nullptr;
}

// Does nothing while the manager does not exist yet, and is tried again on later calls. listening
// is set at the very end, so the class is registered once.
void listen()
{
    Testers &t = testers();
    if (t.listening)
        return;
    auto *manager = static_cast<t_object *>(gensym("##collectionmanager##")->s_thing);
    if (!manager)
        return;
    t_class *c = class_new("categoryowner_collectionlistener", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    object_attach_byptr(object_alloc(c), manager);
    t.listening = true;
}

// Listens before it builds, so that with a manager in place a write after the build is noticed.
void ensure()
{
    listen();
    if (!testers().built)
        build();
}

} // namespace

// A file list gives names with an empty path, a stored search gives names and paths, and a
// container or an unknown type gives nothing.
std::vector<categoryowner_file> categoryowner_collectionfiles(t_collection *c)
{
    std::vector<categoryowner_file> files;
    if (!c || !c->contents)
        return files;
    if (c->type == COLLECTION_FILELIST) {
        // An entry may be a symbol or a string object; other atoms are left out.
        for (const t_atom &a : *c->contents) {
            if (atom_gettype(&a) == ATOMTYPE_SYM)
                files.push_back({atom_getsym(&a)->s_name, ""});
            else if (atom_gettype(&a) == ATOMTYPE_OBJ && object_classname(atom_getobj(&a)) == gensym("string"))
                files.push_back({string_getptr(static_cast<t_string *>(atom_getobj(&a))), ""});
        }
        return files;
    }
    if (c->type != COLLECTION_QUERY)
        return files;
    long size = 0;
    char *text = nullptr;
    // Joins the stored words into one search text: the atoms a and b become "a b". With a null
    // text and size 0 the call allocates the buffer, which is freed at the end.
    atom_gettext(long(c->contents->size()), c->contents->data(), &size, &text, 0);
    t_dictionary *answer = dictionary_new();
    // A failed search leaves the list empty and still reaches the clean-up below.
    if (text && unibrowser_search_dosearch(text, answer) == 0) {
        long count = 0;
        t_atom *rows = nullptr;
        dictionary_getatoms(answer, gensym("sqlresult"), &count, &rows);
        for (long i = 0; i < count; ++i) {
            if (atom_gettype(rows + i) != ATOMTYPE_OBJ)
                continue;
            auto *row = static_cast<t_dictionary *>(atom_getobj(rows + i));
            const char *name = "", *path = "";
            // A row without the column gives an empty text instead of a null pointer.
            dictionary_getdefstring(row, gensym("_filename"), &name, "");
            dictionary_getdefstring(row, gensym("_path"), &path, "");
            files.push_back({name, path});
        }
    }
    object_free(answer);
    sysmem_freeptr(text);
    return files;
}

void categoryowner_setupcollections(void)
{
    ensure();
}

// Builds again even when nothing is marked stale, unlike categoryowner_setupcollections, which
// each owner lookup calls.
void categoryowner_reinitializecollections(void)
{
    testers().built = false;
    ensure();
}

void categoryowner_attachtocollections(t_object *owner)
{
    // Creates the manager if need be; both listen and the attach below look it up by its symbol.
    collection_initclass();
    listen();
    if (auto *manager = static_cast<t_object *>(gensym("##collectionmanager##")->s_thing))
        object_attach_byptr(owner, manager);
}

// Gives 1 only for a notice of the collection manager that names a collection. On 0 the caller has
// to deal with the notice itself.
long categoryowner_handlecollectionnotify(t_object *, t_object *sender, t_symbol *message, void *data)
{
    if (!sender || object_classname(sender) != gensym("collectionmanager") || !data)
        return 0;
    const std::string line = std::string("collections_categoryowner_notify: collection ") +
                             static_cast<t_symbol *>(data)->s_name + ": " + (message ? message->s_name : "") + "\n";
    cocoa_utils_outputdebugstring(line.c_str());
    // Repeats what the listener does, so it does not matter which of the two hears the notice
    // first.
    testers().built = false;
    return 1;
}

// Adds to the list without clearing it, so a caller can gather over many files: with A in the list
// and a file held by A and B, only B is added. The order follows symbol addresses, so sort before
// showing.
void categoryowner_testcollectionmembership(t_object *, t_symbol *filename, std::vector<t_symbol *> &list)
{
    ensure();
    for (const auto &[name, files] : testers().files)
        if (files.count(filename) && std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
}

// An unknown collection gives 0, the same as a file that is not in it.
long categoryowner_isfileincollection(t_symbol *filename, t_symbol *collection)
{
    ensure();
    auto found = testers().files.find(collection);
    return found != testers().files.end() && found->second.count(filename) ? 1 : 0;
}

void categoryowner_sortcollectionlist(std::vector<t_symbol *> &list)
{
    // Compares bytes, so capitals come first: "Zoo" (Z is 90) stands before "apple" (a is 97).
    std::sort(list.begin(), list.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
}
