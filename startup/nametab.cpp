/*
 * The object-name table and the help categories.  Entries are made once and
 * kept for the run: a later entry of the same object name replaces the
 * name's link, while the earlier one stays in its file's list.  Help
 * categories map a class name, a box's first word, a patcher tag or a
 * general-help name to categories, and each category to its help files
 * and items; a category reached twice lists its files twice.
 */
#include "vyl/internal/nametab.h"

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/textfield.h"
#include "vyl/typelist.h"
#include "vyl/internal/fileformat.h"

namespace {

// Answers which file and which help belong to an object name, and which help files suit a box.
// nametab_add makes one Entry and indexes it by object name, by file and by explicit help name;
// the lookups read those indexes. Help categories are a separate two-step store: the define
// functions record key to category and category to help file, and nametab_generalhelpforbox
// follows both steps for one box. nametab_appmessage feeds both stores from messages.
struct Entry {
    t_symbol *object, *file, *help, *helptab;
};

using Symbols = std::vector<t_symbol *>;

// by_name and by_file point into entries, which is a deque because push_back there leaves the
// addresses of existing elements valid; a vector would move them as it grows and leave both maps
// dangling.
struct Tables {
    bool made = false;
    std::deque<Entry> entries;                   // owns every entry ever made
    std::map<t_symbol *, Entry *> by_name;       // object name -> entry
    std::map<t_symbol *, std::vector<Entry *>> by_file;
    std::map<t_symbol *, t_symbol *> help_to_file;
    // by_name is sorted by symbol address, which means nothing to a reader, so nametab_getmatches
    // walks this list instead.
    std::vector<t_symbol *> name_order;          // object names, first-added order
};

// The first four maps lead to categories, the last two from a category to its files and items,
// where position k in one belongs to position k in the other. A flag turns true at the first
// define call of its kind and lets nametab_generalhelpforbox skip a source that has had none;
// class names have no flag.
struct Categories {
    std::map<t_symbol *, Symbols> classname, text, tag, general;
    std::map<t_symbol *, Symbols> help_files, help_items;
    bool has_text = false, has_tag = false, has_general = false;
};

Tables &tables()
{
    static Tables t;
    return t;
}

Categories &categories()
{
    static Categories c;
    return c;
}

bool is_empty(t_symbol *s)
{
    return !s || !s->s_name[0];
}

/* The entries of a file, its name taken without the suffix of a plug-in,
   patcher or text type. */
const std::vector<Entry *> *file_entries(const char *filename)
{
    if (!filename)
        return nullptr;
    // The suffix is cut in place, hence the copy. nametab_add stores file names as given, so a
    // file is found here when it was registered without its suffix.
    char name[256];
    strncpy_zero(name, filename, sizeof name);
    const t_fourcc types[] = {vyl_fourcc("????"), vyl_fourcc("iLaF"), vyl_fourcc("vylb"),
                              vyl_fourcc("TEXT"), vyl_fourcc("iLaX"), vyl_fourcc("vy64")};
    fileformat_stripsuffix(name, types, short(sizeof types / sizeof types[0]));
    auto it = tables().by_file.find(gensym(name));
    return it == tables().by_file.end() ? nullptr : &it->second;
}

t_symbol **new_array(const Symbols &from)
{
    // Nothing found gives a null array. Otherwise the caller receives its own block of symbol
    // pointers and must free it.
    if (from.empty())
        return nullptr;
    auto *out = reinterpret_cast<t_symbol **>(sysmem_newptr(t_ptr_size(from.size() * sizeof(t_symbol *))));
    if (out)
        std::memcpy(out, from.data(), from.size() * sizeof(t_symbol *));
    return out;
}

void append_category(std::map<t_symbol *, Symbols> &table, t_symbol *key, t_symbol *category)
{
    if (key && category)
        table[key].push_back(category);
}

void collect(const std::map<t_symbol *, Symbols> &table, t_symbol *key, Symbols &found)
{
    if (!key)
        return;
    auto it = table.find(key);
    if (it != table.end())
        found.insert(found.end(), it->second.begin(), it->second.end());
}

/* The first word of an object box's text. */
t_symbol *first_word(t_object *box)
{
    t_object *field = jbox_get_textfield(box);
    const char *text = field ? textfield_gettext(field) : nullptr;
    if (!text)
        return nullptr;
    size_t length = std::strcspn(text, " \t\r\n");
    return gensym(std::string(text, length).c_str());
}

/* An application message's arguments must all be symbols: at least
   `least` of them, at most `most`. */
bool symbols(t_symbol *selector, long argc, t_atom *argv, long least, long most, t_symbol **out)
{
    if (argc < least || argc > most || (argc && !argv)) {
        error("%s: expected %ld to %ld symbols", selector->s_name, least, most);
        return false;
    }
    // The loop runs to most, not argc, so omitted trailing arguments become ps_: with 2 arguments
    // and most 4, out[2] and out[3] are filled that way.
    for (long k = 0; k < most; ++k) {
        if (k < argc && argv[k].a_type != ATOMTYPE_SYM) {
            error("%s: argument %ld is not a symbol", selector->s_name, k + 1);
            return false;
        }
        out[k] = k < argc ? atom_getsym(argv + k) : ps_;
    }
    return true;
}

} // namespace

void nametab_init(void)
{
    tables().made = true;
}

void nametab_add(t_symbol *objectname, t_symbol *filename, t_symbol *helpname, t_symbol *helptab)
{
    if (!objectname || !filename)
        return;
    Tables &t = tables();
    if (!t.made)
        nametab_init();
    t.entries.push_back({objectname, filename, is_empty(helpname) ? filename : helpname, helptab ? helptab : ps_});
    Entry *e = &t.entries.back();
    // This test must precede the assignment below, which would make the name look known and keep
    // it out of name_order. A replaced name keeps its first place.
    if (!t.by_name.count(objectname))
        t.name_order.push_back(objectname);
    t.by_name[objectname] = e;
    t.by_file[filename].push_back(e);
    // The file name that stands in for a missing help name is not indexed, so
    // nametab_filename_for_helpname finds explicitly given help names alone. The latest file to
    // claim a help name wins.
    if (!is_empty(helpname))
        t.help_to_file[helpname] = filename;
}

// An unknown object name is itself copied out with result 0, so out holds a usable name either
// way; out needs room for 512 characters.
short nametab_filename(char *out, t_symbol *objectname)
{
    if (!out || !objectname)
        return 0;
    auto it = tables().by_name.find(objectname);
    bool found = it != tables().by_name.end();
    strncpy_zero(out, found ? it->second->file->s_name : objectname->s_name, 512);
    return found ? 1 : 0;
}

short nametab_helpname(char *out, t_symbol *objectname)
{
    if (!out)
        return 0;
    out[0] = '\0';
    auto it = objectname ? tables().by_name.find(objectname) : tables().by_name.end();
    if (it == tables().by_name.end())
        return 0;
    strncpy_zero(out, it->second->help->s_name, 256);
    return 1;
}

// Null means the name is unknown; a known name registered without a tab gives ps_.
t_symbol *nametab_helptab(t_symbol *objectname)
{
    auto it = objectname ? tables().by_name.find(objectname) : tables().by_name.end();
    return it == tables().by_name.end() ? nullptr : it->second->helptab;
}

t_symbol *nametab_filename_for_helpname(t_symbol *helpname)
{
    auto it = helpname ? tables().help_to_file.find(helpname) : tables().help_to_file.end();
    return it == tables().help_to_file.end() ? nullptr : it->second;
}

short nametab_objectname(char *filename, t_symbol **out)
{
    if (!filename || !out)
        return 0;
    // The first entry registered for the file decides, even if its object name has since been
    // linked to another file.
    if (const auto *entries = file_entries(filename); entries && !entries->empty()) {
        *out = entries->front()->object;
        return 1;
    }
    char name[256];
    strncpy_zero(name, filename, sizeof name);
    // For a file without entries the answer is the name itself minus an external or patcher
    // suffix; result 0 tells the caller it was not looked up.
    t_typelist externals;
    short count = 0;
    typelist_make(externals, TYPELIST_EXTERNALS | TYPELIST_PATCHERS, &count);
    fileformat_stripsuffix(name, externals, count);
    *out = gensym(name);
    return 0;
}

long nametab_objectcount(char *filename)
{
    const auto *entries = file_entries(filename);
    // One more than the number of entries: 3 entries give 4, and an unknown or null file gives 1.
    return entries ? long(entries->size()) + 1 : 1;
}

void nametab_makealiases(t_symbol *filename)
{
    const auto *entries = filename ? file_entries(filename->s_name) : nullptr;
    if (!entries)
        return;
    // The class being installed takes its own name without an alias.
    t_install_record *installing = install_current();
    // Outside an install this is null, which equals no entry's object because nametab_add refuses
    // null names.
    t_symbol *own = installing ? installing->r_class.c_sym : nullptr;
    for (Entry *e : *entries)
        if (e->object != own && !class_getifloaded_casefree(_sym_(box), e->object))
            alias(e->object->s_name);
}

void nametab_getmatches(char *text, long *count, t_symbol ***names, long prefix)
{
    // A text under two characters leaves count and names untouched, so the caller must set both
    // beforehand.
    if (!text || !count || !names || std::strlen(text) < 2)
        return;
    Symbols kept;
    size_t length = std::strlen(text);
    for (t_symbol *name : tables().name_order) {
        // With the text "bc", the name abc matches when prefix is 0 but not otherwise; case
        // counts.
        bool keep = prefix ? std::strncmp(name->s_name, text, length) == 0 : std::strstr(name->s_name, text) != nullptr;
        if (keep)
            kept.push_back(name);
    }
    *count = long(kept.size());
    *names = new_array(kept);
}

void nametab_defineclassnamehelpcategory(t_symbol *classname, t_symbol *category)
{
    append_category(categories().classname, classname, category);
}

void nametab_definetexthelpcategory(t_symbol *text, t_symbol *category)
{
    categories().has_text = true;
    append_category(categories().text, text, category);
}

void nametab_definetaghelpcategory(t_symbol *tag, t_symbol *category)
{
    categories().has_tag = true;
    append_category(categories().tag, tag, category);
}

void nametab_definegeneralhelpcategory(t_symbol *name, t_symbol *category)
{
    categories().has_general = true;
    append_category(categories().general, name, category);
}

void nametab_definehelpnameforcategory(t_symbol *category, t_symbol *helpfile, t_symbol *item)
{
    if (!category)
        return;
    // Both lists get an element even when one argument is null; skipping one would shift every
    // later pairing of file and item.
    categories().help_files[category].push_back(helpfile ? helpfile : ps_);
    categories().help_items[category].push_back(item ? item : ps_);
}

void nametab_generalhelpforbox(t_object *box, long *count, t_symbol ***files, t_symbol ***items)
{
    Categories &c = categories();
    Symbols found, helpfiles, helpitems;
    t_object *object = box ? jbox_get_object(box) : nullptr;
    t_object *subject = object ? object : box;
    if (subject)
        collect(c.classname, object_classname(subject), found);
    // The method is looked up before it is called because a class need not have it; collect
    // ignores a null result.
    if (object && c.has_general && zgetfn(object, gensym("generalhelpname")))
        collect(c.general, static_cast<t_symbol *>(object_method(object, gensym("generalhelpname"))), found);
    if (box && c.has_text && object_classname(box) == _sym_(newobj))
        collect(c.text, first_word(box), found);
    if (subject && c.has_tag && object_classname(subject) == _sym_(jpatcher)) {
        t_symbol *tags = object_attr_getsym(subject, gensym("tags"));
        if (!is_empty(tags))
            collect(c.tag, tags, found);
    }
    // Both lists are filled from the same categories in the same order, so files[k] and items[k]
    // belong together and one count serves both.
    for (t_symbol *category : found) {
        collect(c.help_files, category, helpfiles);
        collect(c.help_items, category, helpitems);
    }
    if (count)
        *count = long(helpfiles.size());
    if (files)
        *files = new_array(helpfiles);
    if (items)
        *items = new_array(helpitems);
}

t_kernel_err nametab_appmessage(t_symbol *selector, long argc, t_atom *argv)
{
    if (!selector)
        return KERNEL_ERR_GENERIC;
    t_symbol *a[4] = {};
    const std::string s = selector->s_name;
    if (s == "objectfile") {
        if (!symbols(selector, argc, argv, 2, 4, a))
            return KERNEL_ERR_GENERIC;
        nametab_add(a[0], a[1], a[2], a[3]);
        return KERNEL_ERR_NONE;
    }
    using Define = void (*)(t_symbol *, t_symbol *);
    // These four share one signature and take exactly two symbols, so another such message needs
    // just a line here.
    static const std::map<std::string, Define> pairs = {
        {"classnamehelpcategory", nametab_defineclassnamehelpcategory},
        {"texthelpcategory", nametab_definetexthelpcategory},
        {"taghelpcategory", nametab_definetaghelpcategory},
        {"generalhelpcategory", nametab_definegeneralhelpcategory}};
    if (auto it = pairs.find(s); it != pairs.end()) {
        if (!symbols(selector, argc, argv, 2, 2, a))
            return KERNEL_ERR_GENERIC;
        it->second(a[0], a[1]);
        return KERNEL_ERR_NONE;
    }
    if (s == "categoryhelp") {
        if (!symbols(selector, argc, argv, 3, 3, a))
            return KERNEL_ERR_GENERIC;
        nametab_definehelpnameforcategory(a[0], a[1], a[2]);
        return KERNEL_ERR_NONE;
    }
    error("%s: not a message of the object-name table", selector->s_name);
    return KERNEL_ERR_GENERIC;
}
