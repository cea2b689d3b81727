/*
 * The object-category database.  The application's lookup file and then
 * each package's are merged into one dictionary of entries (a key already
 * there is never replaced); each entry gets its "name", palette copies and
 * "flags", and joins its categories, kept in case-insensitive order of
 * name with their entries in case-insensitive order of "name".  A filter
 * hands out new category records holding retained entries.  At run time
 * the application object's messages "addobjecttocategory" and
 * "setbadgeforcategory" put an object into one more category and give a
 * category a badge.
 */
#include "vyl/internal/objdata.h"

#include <strings.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/path_folder.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

constexpr const char *k_lookupfile = "obj-qlookup.json";

t_class *s_category_class = nullptr;
t_dictionary *s_objects = nullptr;    // every entry, owned

/* What a filter reads of an entry, kept beside it in case-insensitive
   order of name: a walk over all of them touches one array, not every
   entry's dictionary, and fills category lists in order by appending
   (inserting each in order would cost the square of a list's size). */
struct Listed {
    // Borrowed from s_objects; objdata_clear empties s_order before it frees that dictionary, so
    // no pointer here outlives its entry.
    t_dictionary *entry;
    t_symbol *name, *digest;
    // A copy of the entry's "flags" taken by prepare_entries; a later change to the dictionary
    // does not reach filters by itself.
    t_atom_long flags;
    std::vector<t_symbol *> categories; // those a filter lists it under
};
std::vector<Listed> s_order;
t_linklist *s_categories = nullptr;   // t_objdata_category records, owned
// Finds a record by name without walking s_categories. Both hold the same records, so a new one
// must go into both, as database_category does.
t_hashtab *s_category_table = nullptr; // name to record, references
t_hashtab *s_badges = nullptr;         // category name to badge, not owned

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* ---- Category records ---- */

void release_entry(void *entry, void *)
{
    object_release(static_cast<t_object *>(entry));
}

/* One walk: reaching each entry by its index would walk the list again
   for every one. */
void category_free(t_objdata_category *x)
{
    if (!x->objects)
        return;
    linklist_funall(x->objects, as_method(release_entry), nullptr);
    // Freed only after the walk above, which needs the list to reach each entry and give up the
    // record's reference.
    object_free(x->objects);
}

void category_initclass()
{
    // The class is made on the first call and kept for later ones, since category_new comes here
    // for each record.
    if (s_category_class)
        return;
    t_class *c = class_new("objdata_category", nullptr, as_method(category_free), sizeof(t_objdata_category), nullptr,
                           0);
    class_register(sym("nobox"), c);
    s_category_class = c;
}

// Makes an empty record that belongs to no list or table yet; the caller must store it. Answers
// null when the allocation fails, which callers test for.
t_objdata_category *category_new(t_symbol *name)
{
    category_initclass();
    auto *x = static_cast<t_objdata_category *>(object_alloc(s_category_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->objects = linklist_new();
    // Marks the entries as plain data to the list: the record holds counted references, which
    // category_free gives up itself.
    linklist_flags(x->objects, OBJ_FLAG_DATA);
    return x;
}

// Answers the empty symbol, not null, for an entry without a "name", so the comparison functions
// can read s_name without a test.
t_symbol *entry_name(t_dictionary *entry)
{
    t_symbol *name = nullptr;
    return dictionary_getsym(entry, sym("name"), &name) == KERNEL_ERR_NONE && name ? name : sym("");
}

/* The record keeps the entry until the record goes. */
void category_insert(t_objdata_category *c, t_dictionary *entry, bool retain)
{
    // Pass false only when the caller hands over its own reference, as filter_role does with a
    // dictionary it has just made; category_free releases the entry in either case.
    if (retain)
        object_retain(entry);
    linklist_insert_sorted(c->objects, entry, objdata_checkinsert_objectname);
}

/* ---- Reading ---- */

bool contains(t_symbol *name, const char *part)
{
    // Matches anywhere in the name and minds case: "Audio" is found in "My Audio Tools" but not in
    // "audio".
    return std::strstr(name->s_name, part) != nullptr;
}

// Finds or makes the record of a name, so entries naming the same category share one record.
// Unlike existing_category it adds to the database, and so serves only while entries are being
// read.
t_objdata_category *database_category(t_symbol *name)
{
    t_object *found = nullptr;
    if (hashtab_lookup(s_category_table, name, &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_objdata_category *>(found);
    t_objdata_category *c = category_new(name);
    if (!c)
        return nullptr;
    linklist_insert_sorted(s_categories, c, objdata_checkinsert_objcategory);
    // The table keeps a mere reference because s_categories owns the record; owning it in both
    // would free it twice in objdata_clear.
    hashtab_storeflags(s_category_table, name, &c->ob, OBJ_FLAG_REF);
    return c;
}

/* The entry's category atoms, newly allocated (sysmem_freeptr). */
long entry_categories(t_dictionary *entry, t_atom_long flags, t_atom **atoms)
{
    long count = 0;
    *atoms = nullptr;
    t_object *palette = nullptr;
    t_dictionary *from = entry;
    // An entry with a palette is filed by the palette's "category" and its own is not consulted,
    // even when the palette has none. The flag must therefore be set before this is called.
    if ((flags & OBJDATA_FLAG_PALETTE) && dictionary_getdictionary(entry, sym("palette"), &palette) == KERNEL_ERR_NONE)
        from = reinterpret_cast<t_dictionary *>(palette);
    if (!from || dictionary_copyatoms(from, sym("category"), &count, atoms) != KERNEL_ERR_NONE)
        return 0;
    return count;
}

/* The categories a filter lists the entry under: its categories but empty
   names and "Unlisted" (only that one). */
std::vector<t_symbol *> filter_categories(t_dictionary *entry, t_atom_long flags)
{
    static t_symbol *const unlisted = sym("Unlisted");
    t_atom *atoms = nullptr;
    const long n = entry_categories(entry, flags, &atoms);
    std::vector<t_symbol *> shown;
    for (long k = 0; k < n; ++k) {
        // Atoms that are not symbols, such as numbers, become null here and are skipped.
        t_symbol *category = atom_gettype(atoms + k) == ATOMTYPE_SYM ? atom_getsym(atoms + k) : nullptr;
        if (category && category->s_name[0] && category != unlisted)
            shown.push_back(category);
    }
    sysmem_freeptr(atoms);
    return shown;
}

/* The entry's database categories (into), in order; answers its category
   flags. */
t_atom_long file_entry(std::vector<t_objdata_category *> &into, t_dictionary *entry, t_symbol *name,
                       t_atom_long flags)
{
    t_atom *atoms = nullptr;
    const long count = entry_categories(entry, flags, &atoms);
    for (long i = 0; i < count; ++i) {
        t_symbol *category = atom_gettype(atoms + i) == ATOMTYPE_SYM ? atom_getsym(atoms + i) : nullptr;
        // An empty or non-symbol category is reported and passed over; the ones after it still
        // count.
        if (!category || !category->s_name[0]) {
            cpost("%s has an empty category\n", name->s_name);
            continue;
        }
        // Flags add up over the categories, on top of those passed in, so one matching name is
        // enough to mark the entry.
        if (contains(category, "Qex") || contains(category, "Audio"))
            flags |= OBJDATA_FLAG_AUDIO;
        if (contains(category, "Vorlem"))
            flags |= OBJDATA_FLAG_VORLEM;
        // Ends the reading at the first name containing "Unlisted". With "Math", "Unlisted",
        // "Audio" the entry joins Math alone, and the audio flag is not set by the last name.
        if (contains(category, "Unlisted"))
            break;
        if (t_objdata_category *c = database_category(category))
            into.push_back(c);
    }
    sysmem_freeptr(atoms);
    return flags;
}

// Copies one palette symbol to the entry under another key. When the palette lacks it the fallback
// is written instead, and without a fallback the key is not written at all.
void copy_palette_key(t_dictionary *palette, const char *key, t_dictionary *entry, const char *as, t_symbol *fallback)
{
    t_symbol *value = nullptr;
    if (palette && dictionary_getsym(palette, sym(key), &value) == KERNEL_ERR_NONE && value)
        dictionary_appendsym(entry, sym(as), value);
    else if (fallback)
        dictionary_appendsym(entry, sym(as), fallback);
}

// Fills in the keys that the rest of the database reads from an entry, and collects in "into" the
// records it belongs to. It does not insert the entry there: prepare_entries does that after
// sorting.
void prepare_entry(std::vector<t_objdata_category *> &into, t_symbol *name, t_dictionary *entry)
{
    dictionary_appendsym(entry, sym("name"), name);
    t_atom_long flags = 0;
    t_object *palette = nullptr;
    if (dictionary_getdictionary(entry, sym("palette"), &palette) == KERNEL_ERR_NONE && palette) {
        auto *p = reinterpret_cast<t_dictionary *>(palette);
        flags |= OBJDATA_FLAG_PALETTE;
        copy_palette_key(p, "action", entry, "palette_action", nullptr);
        // The name stands in for a missing caption, so an entry with a palette gets a
        // "palette_caption" either way.
        copy_palette_key(p, "caption", entry, "palette_caption", name);
        copy_palette_key(p, "pic", entry, "pic", nullptr);
    }
    // file_entry runs before the append, and needs the palette bit set above to know which
    // category list to read; its answer is that bit plus the category flags.
    dictionary_appendlong(entry, sym("flags"), file_entry(into, entry, name, flags));
}

/* The record keeps the entry until the record goes. */
void category_append(t_objdata_category *c, t_dictionary *entry)
{
    object_retain(entry);
    linklist_append(c->objects, entry);
}

/* Entries are objects; any other value is dropped.  Entries are prepared
   in the file's order (so are empty categories reported), then join
   their categories in name order. */
void prepare_entries()
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(s_objects, &count, &keys) != KERNEL_ERR_NONE)
        return;
    // Pairs each listing with its records, so that the sort below moves both together.
    std::vector<std::pair<Listed, std::vector<t_objdata_category *>>> prepared;
    for (long i = 0; i < count; ++i) {
        t_object *entry = nullptr;
        if (dictionary_getdictionary(s_objects, keys[i], &entry) != KERNEL_ERR_NONE || !entry) {
            // The keys were gathered before the loop, so removing an entry does not upset the
            // walk.
            dictionary_deleteentry(s_objects, keys[i]);
            continue;
        }
        auto *d = reinterpret_cast<t_dictionary *>(entry);
        std::vector<t_objdata_category *> into;
        prepare_entry(into, keys[i], d);
        t_symbol *digest = nullptr;
        t_atom_long flags = 0;
        dictionary_getsym(d, sym("digest"), &digest);
        dictionary_getlong(d, sym("flags"), &flags);
        // The flags were read back from the entry after prepare_entry wrote them, so
        // filter_categories picks the same source list, palette or entry, as file_entry did.
        prepared.push_back({{d, keys[i], digest, flags, filter_categories(d, flags)}, std::move(into)});
    }
    dictionary_freekeys(s_objects, count, keys);
    // Stable, so names that differ only in case, such as "Abs" and "abs", keep the order in which
    // their keys were listed.
    std::stable_sort(prepared.begin(), prepared.end(), [](const auto &a, const auto &b) {
        return strcasecmp(a.first.name->s_name, b.first.name->s_name) < 0;
    });
    for (auto &[listed, into] : prepared) {
        // Entries arrive in name order, so appending alone leaves each category's list sorted, as
        // the later sorted insertions of category_insert expect.
        for (t_objdata_category *c : into)
            category_append(c, listed.entry);
        // The move empties "listed", so it must come after the loop that still reads its entry.
        s_order.push_back(std::move(listed));
    }
}

void merge_package_folder(t_pathid folder)
{
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        // Any file name containing the lookup name will do, so a package may carry
        // "extra-obj-qlookup.json" or several such files.
        if (!std::strstr(name, k_lookupfile))
            continue;
        t_dictionary *d = nullptr;
        if (dictionary_read(name, folder, &d) != KERNEL_ERR_NONE || !d) {
            post("objdata_init: error reading dictionary %s", name);
            // An unreadable file is reported and skipped; the others in the folder are still
            // merged.
            continue;
        }
        // Adds only keys not yet present, so the application's entry wins over a package's, and an
        // earlier package's over a later one's.
        dictionary_copyunique(s_objects, d);
        object_free(d);
    }
    path_closefolder(state);
}

void merge_packages()
{
    t_linklist *packages = packages_createsubpathlist("interfaces", 0);
    if (!packages)
        return;
    // The list's items are folder ids stored in pointer-sized slots, not objects, hence the cast
    // through an integer.
    for (t_atom_long i = 0; i < linklist_getsize(packages); ++i)
        merge_package_folder(static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(linklist_getindex(packages, i))));
    object_free(packages);
}

long ismember_thing(t_symbol *name, t_symbol *category)
{
    return objdata_ismemberofcategory(name, category);
}

/* ---- Filtering ---- */

t_objdata_category *result_category(t_hashtab *result, t_symbol *name)
{
    // Several entries, and roles whose label equals a category's name, share one record of the
    // result.
    t_object *found = nullptr;
    if (hashtab_lookup(result, name, &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_objdata_category *>(found);
    t_objdata_category *c = category_new(name);
    // Stored without OBJ_FLAG_REF, unlike in the database's table: this record is in no other
    // list, so the result is its only holder.
    if (c)
        hashtab_store(result, name, &c->ob);
    return c;
}

// Runs over s_order, which is sorted by name, so the result's lists come out sorted by appending.
// An accepted entry with no listed category appears nowhere in the result.
void filter_entries(t_hashtab *result, t_objdata_filter filter, void *arg)
{
    static t_symbol *const object = sym("object");
    for (const Listed &listed : s_order) {
        if (!filter(arg, listed.name, listed.digest, listed.flags, object))
            continue;
        for (t_symbol *category : listed.categories)
            if (t_objdata_category *c = result_category(result, category))
                category_append(c, listed.entry);
    }
}

// Asks the role for its names and files the accepted ones under its label as small new entries,
// made for this result and not added to s_objects. A role without a label or names adds nothing.
void filter_role(t_hashtab *result, t_objdata_filter filter, void *arg, t_object *role)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr, **rolenames = nullptr;
    t_symbol *label = nullptr;
    object_method(role, sym("execute"), &count, &names, &rolenames, nullptr, nullptr);
    object_method(role, sym("getlabel"), &label);
    t_objdata_category *c = nullptr;
    for (t_atom_long i = 0; label && names && i < count; ++i) {
        t_symbol *rolename = rolenames ? rolenames[i] : sym("");
        // Role names have no digest, so a filter must accept null there.
        if (!names[i] || !filter(arg, names[i], nullptr, OBJDATA_FLAG_ROLE, rolename))
            continue;
        t_dictionary *item = dictionary_new();
        dictionary_appendsym(item, sym("name"), names[i]);
        dictionary_appendlong(item, sym("flags"), OBJDATA_FLAG_ROLE);
        dictionary_appendsym(item, sym("rolename"), rolename);
        // Made at the first accepted name, so a role whose names are all refused leaves no empty
        // category behind.
        if (!c)
            c = result_category(result, label);
        if (c)
            category_insert(c, item, false);
        else
            object_free(item);
    }
    sysmem_freeptr(names);
    sysmem_freeptr(rolenames);
}

// Answers null for an argument that is missing or not a symbol, so the message handlers need only
// test the result.
t_symbol *symbol_arg(long argc, t_atom *argv, long i)
{
    return i < argc && atom_gettype(argv + i) == ATOMTYPE_SYM ? atom_getsym(argv + i) : nullptr;
}

/* "addobjecttocategory NAME CATEGORY" of the application object. */
void app_addobjecttocategory(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = symbol_arg(argc, argv, 0), *category = symbol_arg(argc, argv, 1);
    if (name && category)
        objdata_addobjecttocategory(name, category);
}

/* "setbadgeforcategory CATEGORY BADGE" (an object, or nothing to forget
   the badge). */
void app_setbadgeforcategory(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *category = symbol_arg(argc, argv, 0);
    if (!category)
        return;
    t_object *badge = argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_OBJ
                          ? static_cast<t_object *>(atom_getobj(argv + 1))
                          : nullptr;
    objdata_setcategorybadge(category, badge);
}

void add_application_messages()
{
    static bool added = false;
    t_class *app = preferences_class();
    // Added once per run, since objdata_init_from may be called again. When the application's
    // class does not exist yet, "added" stays false and the next call tries again.
    if (added || !app)
        return;
    class_addmethod(app, as_method(app_addobjecttocategory), "addobjecttocategory", ATOMTYPE_GIMME, 0);
    class_addmethod(app, as_method(app_setbadgeforcategory), "setbadgeforcategory", ATOMTYPE_GIMME, 0);
    added = true;
}

t_object *getcategorybadge_thing(t_symbol *category)
{
    return objdata_getcategorybadge(category);
}

} // namespace

// Usable at any time, also before the first init, as each pointer is tested and then reset. The
// records go before s_objects, because freeing a record releases its entries. Badges are forgotten
// too.
void objdata_clear(void)
{
    if (s_category_table)
        object_free(s_category_table);
    if (s_categories)
        object_free(s_categories);
    s_order.clear();
    if (s_objects)
        object_free(s_objects);
    if (s_badges)
        object_free(s_badges);
    s_badges = nullptr;
    s_category_table = nullptr;
    s_categories = nullptr;
    s_objects = nullptr;
}

long objdata_init_from(short interfaces)
{
    // Clearing comes before reading, so when the lookup file cannot be read the old database is
    // gone and queries find nothing.
    objdata_clear();
    t_dictionary *main = nullptr;
    if (dictionary_read(k_lookupfile, interfaces, &main) != KERNEL_ERR_NONE || !main) {
        cpost("no obj-qlookup.json in your interfaces folder\n");
        return -1;
    }
    s_objects = main;
    s_categories = linklist_new();
    s_category_table = hashtab_new(0);
    // Merging must end before entries are prepared: only entries present by then get their name,
    // flags and place in the categories.
    merge_packages();
    prepare_entries();
    // The symbol carries a function's address, not an object, so code holding the symbol can call
    // it without linking to it; it must cast back to the exact type of ismember_thing.
    sym("objdata_ismemberofcategory")->s_thing = reinterpret_cast<t_object *>(ismember_thing);
    sym("objdata_getcategorybadge")->s_thing = reinterpret_cast<t_object *>(getcategorybadge_thing);
    add_application_messages();
    return 0;
}

long objdata_init(void)
{
    short interfaces = 0;
    if (translation_getinterfacepath(k_lookupfile, &interfaces) != 0)
        return -1;
    char file[MAX_PATH_CHARS];
    // Only the answer counts here; the name written to "file" is not read, as objdata_init_from
    // takes the folder.
    if (path_topotentialname(interfaces, k_lookupfile, file, 1) != 0)
        return -1;
    return objdata_init_from(interfaces);
}

namespace {

// Looks up without making anything: null for an unknown category, a null name or a database not
// yet read.
t_objdata_category *existing_category(t_symbol *category)
{
    t_object *found = nullptr;
    if (!s_category_table || !category || hashtab_lookup(s_category_table, category, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_objdata_category *>(found);
}

} // namespace

long objdata_findbyname(void *entry, void *name)
{
    // Compares symbol pointers, which works because gensym gives one symbol per text; the match is
    // therefore exact in case, unlike the sorting.
    return entry && entry_name(static_cast<t_dictionary *>(entry)) == name;
}

long objdata_getobjectbynameincategory(t_symbol *category, t_symbol *name, t_dictionary **entry)
{
    t_objdata_category *c = existing_category(category);
    void *found = nullptr;
    if (c && name)
        linklist_findfirst(c->objects, &found, objdata_findbyname, name);
    // Writes null when nothing is found, so the caller's pointer is set either way. No reference
    // is added: a caller that keeps the entry must retain it.
    if (entry)
        *entry = static_cast<t_dictionary *>(found);
    return found != nullptr;
}

long objdata_ismemberofcategory(t_symbol *name, t_symbol *category)
{
    return objdata_getobjectbynameincategory(category, name, nullptr);
}

void objdata_addobjecttocategory(t_symbol *name, t_symbol *category)
{
    t_object *object = nullptr;
    t_objdata_category *c = existing_category(category);
    // Both must exist already: an unknown category is not created, and an unknown object is not
    // added.
    if (!c || !name || !s_objects || dictionary_getdictionary(s_objects, name, &object) != KERNEL_ERR_NONE || !object)
        return;
    // Once is enough: a second insertion would show the object twice.
    if (objdata_ismemberofcategory(name, category))
        return;
    auto *entry = reinterpret_cast<t_dictionary *>(object);
    category_insert(c, entry, true);
    // The palette's categories name it too.
    t_object *palette = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getdictionary(entry, sym("palette"), &palette) != KERNEL_ERR_NONE || !palette)
        return;
    auto *p = reinterpret_cast<t_dictionary *>(palette);
    if (dictionary_copyatoms(p, sym("category"), &count, &atoms) != KERNEL_ERR_NONE)
        return;
    // Copied into a vector so that one more can be added; "Math" becomes "Math", "Basic", and the
    // whole list is written back under the same key.
    std::vector<t_atom> categories(atoms, atoms + count);
    sysmem_freeptr(atoms);
    categories.emplace_back();
    atom_setsym(&categories.back(), category);
    dictionary_appendatoms(p, sym("category"), long(categories.size()), categories.data());
    for (Listed &listed : s_order)
        if (listed.entry == entry)
            listed.categories = filter_categories(entry, listed.flags);
}

t_object *objdata_getcategorybadge(t_symbol *category)
{
    t_object *badge = nullptr;
    if (s_badges && category)
        hashtab_lookup(s_badges, category, &badge);
    return badge;
}

void objdata_setcategorybadge(t_symbol *category, t_object *badge)
{
    if (!category)
        return;
    // Made on first use, so badges can be set before the database is read, though
    // objdata_init_from then clears them.
    if (!s_badges)
        s_badges = hashtab_new(0);
    // The old badge is dropped first in either case; a null badge thus simply leaves the category
    // without one. The table does not own badges, so whoever sets one must keep it alive.
    hashtab_chuckkey(s_badges, category);
    if (badge)
        hashtab_storeflags(s_badges, category, badge, OBJ_FLAG_REF);
}

// Answers a new table, from category name to record, that the caller must free, or null without a
// database or filter. Roles are consulted only when flags has the role bit, and null roles are
// skipped.
t_hashtab *objdata_performfilter(t_objdata_filter filter, void *arg, long flags, long rolecount, t_object **roles)
{
    if (!s_objects || !filter)
        return nullptr;
    t_hashtab *result = hashtab_new(0);
    filter_entries(result, filter, arg);
    if (flags & OBJDATA_FLAG_ROLE)
        for (long i = 0; roles && i < rolecount; ++i)
            if (roles[i])
                filter_role(result, filter, arg, roles[i]);
    return result;
}

long objdata_categoryname_sort(void *a, void *b)
{
    auto name = [](void *e) {
        auto *entry = static_cast<t_hashtab_entry *>(e);
        return entry && entry->key ? entry->key->s_name : "";
    };
    const char *left = name(a), *right = name(b);
    const bool leftbasic = !std::strcmp(left, "Basic"), rightbasic = !std::strcmp(right, "Basic");
    // "Basic" goes ahead of all other names; when both are "Basic" the answer is 1.
    if (leftbasic || rightbasic)
        return leftbasic;
    // Minds case, unlike the database's own order: "Zoom" comes before "audio", as capitals have
    // lower codes.
    return std::strcmp(left, right) <= 0;
}

// Answers 1 only when a's name comes strictly before b's, ignoring case: "audio" before "Math"
// gives 1, "math" against "Math" gives 0.
long objdata_checkinsert_objcategory(void *a, void *b)
{
    return strcasecmp(static_cast<t_objdata_category *>(a)->name->s_name,
                      static_cast<t_objdata_category *>(b)->name->s_name) < 0;
}

long objdata_checkinsert_objectname(void *a, void *b)
{
    return strcasecmp(entry_name(static_cast<t_dictionary *>(a))->s_name,
                      entry_name(static_cast<t_dictionary *>(b))->s_name) < 0;
}
