/*
 * The chooser filling its list by itself: from the prefix folder (with
 * sub-folders to a depth, filtered by file types, a filter text and
 * hidden names) or from the file database (a collection's members or the
 * files of a kind), and the "Files" attributes that start it.
 */
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "chooser_internal.h"
#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/collection.h"
#include "vyl/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/types.h"
#include "vyl/locatefile.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/unibrowser_search.h"

namespace vyl::inspector::chooser {

namespace {

// The enumeration values of "collection" and "filekind", with the counts
// they were made from; shared by every chooser.
long s_collections_seen = -1;
long s_filekinds_seen = -1;
// Stored by add_file_attributes. The two refresh functions write their menu values to the class,
// not to a single box.
t_class *s_class = nullptr;

// Three cases: no filter passes each name, a single character must be the name's first, and a
// longer text may stand anywhere in it. So "k" passes "kick.wav" but not "snack.wav", while "ck"
// passes both. Upper and lower case differ.
bool filter_matches(Chooser *x, const char *name)
{
    const char *filter = x->filtertext ? x->filtertext->s_name : "";
    if (!*filter)
        return true;
    if (!filter[1])
        return name[0] == filter[0];
    return std::strstr(name, filter) != nullptr;
}

// With an empty type list this is false for each type, so callers test typecount first and skip
// the question when no types are set.
bool type_wanted(Chooser *x, t_fourcc type)
{
    for (long i = 0; i < x->typecount; i++)
        if (x->types[i] == type)
            return true;
    return false;
}

/* A folder's identity on disk: links to it lead to the same text. */
std::string real_folder(const char *text)
{
    char resolved[PATH_MAX];
    return ::realpath(text, resolved) ? std::string(resolved) : std::string(text);
}

// Carried by reference through the whole recursion, so that all levels share one record of visited
// folders and one result list.
struct Walk {
    Chooser *x;
    std::set<std::string> seen; // each real folder is searched once
    std::vector<std::string> found;
};

// Lists one folder and goes down into its sub-folders. The text is the folder's full path with a
// slash at its end, level is 0 for the prefix folder, and folder is the same place as a path id.
void walk_folder(Walk &w, const std::string &text, long level, t_pathid folder)
{
    Chooser *x = w.x;
    // The depth is tested first, so a folder that lies too deep is not recorded as visited. The
    // insert fails for a folder already visited, which ends a loop made by links.
    if (level > x->depth || !w.seen.insert(real_folder(text.c_str())).second)
        return;
    t_folderstate *state = path_openfolder(folder);
    // A folder that cannot be opened is reported and skipped; the levels above carry on with their
    // next entry.
    if (!state) {
        object_error(&x->box.b_ob, "no folder");
        return;
    }
    const size_t prefixlength = std::strlen(x->prefix->s_name);
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        const bool isfolder = type == vyl_fourcc("fold");
        bool listed = name[0] != '.' || x->showdotfiles;
        // Types are looked at only when some are set. A file whose type came back as 0 is asked
        // for again with the wanted types as a hint; if that fails it stays 0.
        if (listed && x->typecount) {
            t_fourcc actual = type;
            if (!actual) {
                t_path_fileinfo info{};
                if (path_extendedfileinfo(name, folder, &info, x->types, short(x->typecount), 0) == 0)
                    actual = info.type;
            }
            listed = type_wanted(x, actual);
        }
        // Items below the prefix folder keep their path relative to it. With the prefix "/a/b/"
        // and the folder "/a/b/c/", the file "x.wav" is listed as "c/x.wav". The cut relies on the
        // prefix ending in a slash, which set_prefix sees to.
        if (listed && filter_matches(x, name))
            w.found.push_back(level == 0 ? std::string(name)
                                         : text.substr(std::min(prefixlength, text.size())) + name);
        // Going down does not depend on the entry being listed: a sub-folder that the type or text
        // filter rejects is still searched, as it may hold files that pass.
        if (isfolder && x->depth != 0) {
            std::string inner = text;
            if (inner.empty() || inner.back() != '/')
                inner += '/';
            inner += name;
            inner += '/';
            t_pathid innerpath = 0;
            char rest[MAX_PATH_CHARS] = "";
            // A sub-folder whose path does not resolve is left out without a message.
            if (path_frompathname(inner.c_str(), &innerpath, rest) == 0)
                walk_folder(w, inner, level + 1, innerpath);
        }
    }
    // Closed only after the sub-folders are done, so one folder per level is open during the walk.
    path_closefolder(state);
}

// Appends to the list and empties nothing, so callers clear it beforehand. The strings are moved
// out, which is why the count is taken first and found must not be read afterwards.
long fill(Chooser *x, std::vector<std::string> &found)
{
    const long added = long(found.size());
    {
        // The inner block releases the lock before the view update is asked for. update_view locks
        // the same mutex in item_count, and one thread cannot lock it twice.
        std::lock_guard<std::mutex> lock(*x->mutex);
        x->items->insert(x->items->end(), std::make_move_iterator(found.begin()),
                         std::make_move_iterator(found.end()));
    }
    ask_view_update(x);
    return added;
}

// The walk collects into its own list without holding the lock, so the box can still answer the
// view's questions during a long search.
long pathpopulate(Chooser *x)
{
    Walk w{x, {}, {}};
    walk_folder(w, x->prefix->s_name, 0, x->prefixpath);
    return fill(x, w.found);
}

/* The query names the collection or the kind in double quotes when it
   holds a blank; a name that holds a double quote itself cannot be put in
   a query without changing what it asks, so it lists nothing. */
long dbpopulate(Chooser *x)
{
    // When both are set the collection wins and the kind is not asked for.
    const bool bycollection = x->collection != gensym("");
    t_symbol *name = bycollection ? x->collection : x->filekind;
    if (std::strchr(name->s_name, '"')) {
        object_error(&x->box.b_ob, "chooser: cannot search for %s", name->s_name);
        return 0;
    }
    // For example, the collection "my drums" gives collection:"my drums", and the kind audio with
    // factory content on gives kind:audio factory:true.
    std::string query = bycollection ? "collection:" : "kind:";
    const bool blank = std::strchr(name->s_name, ' ') != nullptr;
    query += blank ? std::string("\"") + name->s_name + "\"" : std::string(name->s_name);
    if (x->factorycontent)
        query += " factory:true";
    if (query.size() > 2047)
        query.resize(2047);
    t_dictionary *result = dictionary_new();
    std::vector<std::string> found;
    t_object *rows = nullptr;
    // If the search or the reading of its rows fails, found stays empty and the list is still
    // cleared below, so old items do not outlast a failed query.
    if (unibrowser_search_dosearch(query.c_str(), result) == KERNEL_ERR_NONE &&
        dictionary_getatomarray(result, gensym("sqlresult"), &rows) == KERNEL_ERR_NONE && rows) {
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(rows), &count, &atoms);
        for (long i = 0; i < count; i++) {
            // The pointer is only taken here. The tests that follow stop at the first failure, so
            // it is not used as a dictionary until the atom is known to hold an object of that
            // class.
            t_dictionary *row = reinterpret_cast<t_dictionary *>(atom_getobj(atoms + i));
            t_symbol *filename = nullptr, *type = nullptr, *path = nullptr;
            if (atom_gettype(atoms + i) != ATOMTYPE_OBJ || object_classname(row) != gensym("dictionary") ||
                dictionary_getsym(row, gensym("_filename"), &filename) != KERNEL_ERR_NONE ||
                dictionary_getsym(row, gensym("_path"), &path) != KERNEL_ERR_NONE ||
                dictionary_getsym(row, gensym("_type"), &type) != KERNEL_ERR_NONE)
                continue;
            if (filename->s_name[0] == '.' && !x->showdotfiles)
                continue;
            if (x->typecount) {
                // Shorter types are filled up with blanks to four characters, just as set_types
                // does, so "AB" matches "AB" on both sides.
                char code[5] = "    ";
                std::memcpy(code, type->s_name, std::min<size_t>(4, std::strlen(type->s_name)));
                if (!type_wanted(x, vyl_fourcc(code)))
                    continue;
            }
            if (filter_matches(x, filename->s_name))
                found.push_back(filename->s_name);
        }
    }
    // The rows belong to the result, and the names have been copied into found, so the result can
    // go now.
    object_free(result);
    {
        // The old items stay until the query is finished, so the list is not blank while it runs.
        std::lock_guard<std::mutex> lock(*x->mutex);
        x->items->clear();
    }
    return fill(x, found);
}

// The setters call this after they have stored their new value, since the search reads the fields.
// It also reports the count through the outlet.
void populate_if_auto(Chooser *x)
{
    if (x->autopopulate)
        chooser_dopopulate(x, true);
}

// The text and the path id are reset together; a path id of 0 is what tells the rest of the code
// that there is no folder.
void clear_prefix(Chooser *x)
{
    x->prefix = gensym("");
    x->prefixpath = 0;
}

// Rebuilds the menu values of the collection attribute when the number of collections differs from
// the last one seen. The names array is released on both ways out.
void refresh_collection_names()
{
    t_atomarray *names = nullptr;
    const long count = collection_getallnames(&names, 0);
    if (count == s_collections_seen) {
        if (names)
            object_free(names);
        return;
    }
    s_collections_seen = count;
    std::vector<t_symbol *> symbols;
    long n = 0;
    t_atom *atoms = nullptr;
    if (names)
        atomarray_getatoms(names, &n, &atoms);
    for (long i = 0; i < n; i++)
        if (atom_gettype(atoms + i) == ATOMTYPE_SYM)
            symbols.push_back(atom_getsym(atoms + i));
    // The empty name joins the list before the sort, so that the menu offers a way to choose no
    // collection.
    symbols.push_back(gensym(""));
    symbolarray_sort(long(symbols.size()), symbols.data());
    std::vector<t_atom> values(symbols.size());
    for (size_t i = 0; i < symbols.size(); i++)
        atom_setsym(&values[i], symbols[i]);
    class_attr_addattr_atoms(s_class, "collection", "enumvals", gensym("atom"), 0, long(values.size()), values.data());
    if (names)
        object_free(names);
}

// Works like the collection refresh, but puts the empty choice in front and keeps the kinds in the
// order they came.
void refresh_filekind_names()
{
    long count = 0;
    t_symbol **names = nullptr;
    filekind_getnames(&count, &names);
    if (count != s_filekinds_seen) {
        s_filekinds_seen = count;
        std::vector<t_atom> values(size_t(count) + 1);
        atom_setsym(&values[0], gensym(""));
        for (long i = 0; i < count; i++)
            atom_setsym(&values[size_t(i) + 1], names[i]);
        class_attr_addattr_atoms(s_class, "filekind", "enumvals", gensym("atom"), 0, long(values.size()),
                                 values.data());
    }
    // Only the array is released. Symbols live on their own, so the values just stored stay good.
    sysmem_freeptr(names);
}

// Reads a missing argument or a number as the empty symbol, which the setters take as "none".
t_symbol *first_symbol(long argc, t_atom *argv)
{
    return argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
}

// ---- Setters ----

t_kernel_err set_autopopulate(Chooser *x, t_object *, long argc, t_atom *argv)
{
    // Switching on fills the list at once. Switching off leaves the items, because
    // populate_if_auto then sees the new 0.
    const char on = argc > 0 && atom_getlong(argv) ? 1 : 0;
    if (on != x->autopopulate) {
        x->autopopulate = on;
        populate_if_auto(x);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_prefix_mode(Chooser *x, t_object *, long argc, t_atom *argv)
{
    const t_atom_long mode = argc > 0 ? atom_getlong(argv) : 0;
    // Multiple selection blocks mode 1, and the mode then stays what it was.
    if (mode == 1 && x->multiselect) {
        object_error(&x->box.b_ob, "cannot use prefix mode 1 with multiple selection");
        return KERNEL_ERR_NONE;
    }
    // Forces the value into 0 to 2, the positions of the three menu names: -3 becomes 0 and 7
    // becomes 2.
    x->prefix_mode = mode < 1 ? 0 : mode == 1 ? 1 : 2;
    return KERNEL_ERR_NONE;
}

// Looks the name up as a folder and keeps its full path, or the name as given if none is found.
// The old prefix is dropped first, so each early return leaves no path id behind; those returns do
// not refill the list.
t_kernel_err set_prefix(Chooser *x, t_object *, long argc, t_atom *argv)
{
    clear_prefix(x);
    t_symbol *name = first_symbol(argc, argv);
    if (name == gensym(""))
        return KERNEL_ERR_NONE;
    char text[MAX_PATH_CHARS];
    // The search takes a writable buffer, and a symbol's own text must not be changed, so it works
    // on a copy.
    std::snprintf(text, sizeof text, "%s", name->s_name);
    t_pathid found = 0;
    t_fourcc type = 0;
    t_fourcc folder = vyl_fourcc("fold");
    char full[MAX_PATH_CHARS];
    if (locatefile_extended(text, &found, &type, &folder, 1) == 0 && path_topathname(found, "", full) == 0)
        x->prefix = gensym(full);
    else
        x->prefix = name;
    char rest[MAX_PATH_CHARS] = "";
    // Text left over in rest means the path does not end at a folder. The prefix then keeps its
    // text, but without a path id there is nothing to search.
    if (path_frompathname(x->prefix->s_name, &x->prefixpath, rest) != 0 || rest[0]) {
        x->prefixpath = 0;
        return KERNEL_ERR_NONE;
    }
    const size_t length = std::strlen(x->prefix->s_name);
    // The closing slash lets a file name be added directly, and walk_folder counts on it when it
    // cuts the prefix off.
    if (length && x->prefix->s_name[length - 1] != '/')
        x->prefix = gensym((std::string(x->prefix->s_name) + "/").c_str());
    // A collection left in place would send chooser_dopopulate to the database instead of the
    // folder.
    if (x->collection != gensym("")) {
        x->collection = gensym("");
        object_attr_touch(&x->box.b_ob, gensym("collection"));
    }
    populate_if_auto(x);
    return KERNEL_ERR_NONE;
}

// Joins all arguments into one name, so my drums sent as two words means the collection "my
// drums". A prefix folder and a file kind give way to the new collection.
t_kernel_err set_collection(Chooser *x, t_object *, long argc, t_atom *argv)
{
    std::string text;
    if (argc > 0) {
        char *joined = nullptr;
        long size = 0;
        atom_gettext(argc, argv, &size, &joined, ATOM_GETTEXT_RAW_SYMBOLS);
        text = joined ? joined : "";
        sysmem_freeptr(joined);
    }
    t_symbol *name = gensym(text.c_str());
    // The same name again does nothing, not even a new search.
    if (name == x->collection)
        return KERNEL_ERR_NONE;
    if (x->prefixpath)
        clear_prefix(x);
    if (name != gensym("") && x->filekind != gensym("")) {
        x->filekind = gensym("");
        object_attr_touch(&x->box.b_ob, gensym("filekind"));
    }
    x->collection = name;
    populate_if_auto(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_collection(Chooser *x, t_object *, long *argc, t_atom **argv)
{
    // Done on reading, so the menu values are brought up to date whenever the attribute's value is
    // asked for.
    refresh_collection_names();
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEMORY;
    atom_setsym(*argv, x->collection);
    return KERNEL_ERR_NONE;
}

// Keeps up to k_max_types codes. An argument that is not a symbol is passed over without using up
// a place: WAVE 3 AB stores two codes, the second padded to "AB" and two blanks.
t_kernel_err set_types(Chooser *x, t_object *, long argc, t_atom *argv)
{
    long count = 0;
    for (long i = 0; i < argc && count < k_max_types; i++) {
        if (atom_gettype(argv + i) != ATOMTYPE_SYM)
            continue;
        char code[5] = "    ";
        const char *name = atom_getsym(argv + i)->s_name;
        std::memcpy(code, name, std::min<size_t>(4, std::strlen(name)));
        x->types[count++] = vyl_fourcc(code);
    }
    x->typecount = count;
    populate_if_auto(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_types(Chooser *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    // Room for at least one atom is asked for even without types; the count returned at the end is
    // then 0.
    if (atom_alloc_array(x->typecount ? x->typecount : 1, argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEMORY;
    for (long i = 0; i < x->typecount; i++) {
        const t_fourcc t = x->types[i];
        // Takes the code apart from its highest byte down, which gives the four characters in
        // their written order, padding blanks included.
        const char code[5] = {char(t >> 24), char(t >> 16), char(t >> 8), char(t), 0};
        atom_setsym(*argv + i, gensym(code));
    }
    *argc = x->typecount;
    return KERNEL_ERR_NONE;
}

// The old kind is dropped first, so an empty or non-symbol argument just clears it and leaves the
// list as it is. A real kind replaces both the collection and the prefix folder.
t_kernel_err set_filekind(Chooser *x, t_object *, long argc, t_atom *argv)
{
    refresh_filekind_names();
    x->filekind = gensym("");
    t_symbol *kind = first_symbol(argc, argv);
    if (kind == gensym(""))
        return KERNEL_ERR_NONE;
    x->filekind = kind;
    if (x->collection != gensym("")) {
        x->collection = gensym("");
        object_attr_touch(&x->box.b_ob, gensym("collection"));
    }
    if (x->prefixpath)
        clear_prefix(x);
    populate_if_auto(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_depth(Chooser *x, t_object *, long argc, t_atom *argv)
{
    // A missing argument counts as -1 and is ignored like other negative depths. At 0 only the
    // prefix folder is listed, at 1 its direct sub-folders too.
    const t_atom_long depth = argc > 0 ? atom_getlong(argv) : -1;
    if (depth >= 0 && depth != x->depth) {
        x->depth = depth;
        populate_if_auto(x);
    }
    return KERNEL_ERR_NONE;
}

// One setter body for the on/off fields that affect the search. The field's offset is a template
// argument because the setter is not told otherwise which field it serves; it must be the offset
// of a char field.
template <size_t Offset> t_kernel_err set_flag(Chooser *x, t_object *, long argc, t_atom *argv)
{
    char &flag = *(reinterpret_cast<char *>(x) + Offset);
    const char on = argc > 0 && atom_getlong(argv) ? 1 : 0;
    if (on != flag) {
        flag = on;
        populate_if_auto(x);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_filtertext(Chooser *x, t_object *, long argc, t_atom *argv)
{
    t_symbol *text = first_symbol(argc, argv);
    if (text != x->filtertext) {
        x->filtertext = text;
        populate_if_auto(x);
    }
    return KERNEL_ERR_NONE;
}

// Adds the attribute first and then reads its name back from the object, so the settings cannot be
// attached under a name that differs from the one it was made with.
void file_attribute(t_class *c, t_object *attr, const char *label, const char *style)
{
    class_addattr(c, attr);
    auto *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    attr_attribute(c, name->s_name, "label", "symbol", label);
    attr_attribute(c, name->s_name, "category", "symbol", "Files");
    attr_attribute(c, name->s_name, "save", "long", "1");
    if (style)
        attr_attribute(c, name->s_name, "style", "symbol", style);
}

} // namespace

// Replaces the list and returns the number of items found. The folder is searched only when
// neither a collection nor a kind is set.
long chooser_dopopulate(Chooser *x, bool output)
{
    long added = 0;
    if (x->collection == gensym("") && x->filekind == gensym("")) {
        {
            std::lock_guard<std::mutex> lock(*x->mutex);
            x->items->clear();
        }
        // Asked for before the folder is known to exist, so the view is emptied without one too.
        // In that case the function ends here and sends no count.
        ask_view_update(x);
        if (!x->prefixpath)
            return 0;
        added = pathpopulate(x);
    } else
        added = dbpopulate(x);
    if (output) {
        t_atom n;
        atom_setlong(&n, added);
        outlet_anything(static_cast<t_outlet *>(x->outlets[5]), gensym("populate"), 1, &n);
    }
    return added;
}

// Called while the class is being built. The class pointer is stored first for the refresh
// functions, which run later from the getter and setter.
void add_file_attributes(t_class *c)
{
    s_class = c;
    file_attribute(c,
                   attr_offset_new("autopopulate", gensym("char"), 0, nullptr, as_method(set_autopopulate),
                                   offsetof(Chooser, autopopulate)),
                   " Auto-Populate", "onoff");
    file_attribute(c,
                   attr_offset_new("prefix_mode", gensym("long"), 0, nullptr, as_method(set_prefix_mode),
                                   offsetof(Chooser, prefix_mode)),
                   "Prefix Mode", "enumindex");
    attr_attribute(c, "prefix_mode", "enumvals", "atom", "Concatenate Prepend Ignore");
    file_attribute(c,
                   attr_offset_new("prefix", gensym("symbol"), 0, nullptr, as_method(set_prefix),
                                   offsetof(Chooser, prefix)),
                   "Prefix or Folder", "filefolder");
    // Made without an offset into the record, since its getter must refresh the menu and its
    // setter joins several atoms. types does the same because its value is a list of varying
    // length.
    file_attribute(c,
                   attribute_new("collection", gensym("symbol"), 0, as_method(get_collection),
                                 as_method(set_collection)),
                   "Collection Name", "enum");
    file_attribute(c, attribute_new("types", gensym("atom"), 0, as_method(get_types), as_method(set_types)),
                   "File Types", "text_large");
    file_attribute(c,
                   attr_offset_new("filekind", gensym("symbol"), 0, nullptr, as_method(set_filekind),
                                   offsetof(Chooser, filekind)),
                   "File Kind", "enum");
    file_attribute(c,
                   attr_offset_new("depth", gensym("long"), 0, nullptr, as_method(set_depth),
                                   offsetof(Chooser, depth)),
                   "Folder Depth", nullptr);
    file_attribute(c,
                   attr_offset_new("showdotfiles", gensym("char"), 0, nullptr,
                                   as_method(set_flag<offsetof(Chooser, showdotfiles)>),
                                   offsetof(Chooser, showdotfiles)),
                   "Show Dot Files", "onoff");
    file_attribute(c,
                   attr_offset_new("factorycontent", gensym("char"), 0, nullptr,
                                   as_method(set_flag<offsetof(Chooser, factorycontent)>),
                                   offsetof(Chooser, factorycontent)),
                   "Include Factory Content", "onoff");
    file_attribute(c,
                   attr_offset_new("filtertext", gensym("symbol"), 0, nullptr, as_method(set_filtertext),
                                   offsetof(Chooser, filtertext)),
                   "Filter Text", "text_onesymbol");
}

} // namespace vyl::inspector::chooser
