/*
 * Menus filled at run time for their clients: the files of a folder (with
 * its folders as submenus; in database mode the files the file database
 * knows there), and items a callback supplies one by one.  A
 * client's table maps each item's menu id to what the item stands for: a
 * "jenum" record of the file for a folder listing, the callback's value
 * for data.  Hidden entries (a name beginning with ".") are never listed.
 */
#include "vyl/internal/jmenu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jcommand.h"

#include "vyl/class.h"
#include "vyl/fileformat.h"
#include "vyl/hashtab.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/path_folder.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"

namespace {

// The object header has to stay first: the table stores &record->ob, and the lookups cast that
// pointer back to the whole record.
struct t_jenum {
    t_object ob;
    t_symbol *name;
    short path;
    t_fourcc type;
    long extra;
};

t_class *s_enum_class = nullptr;

// The first character lands in the top byte, so the value is 0x666F6C64 and compares directly with
// the types the folder walk reports.
constexpr t_fourcc kFolder = ('f' << 24) | ('o' << 16) | ('l' << 8) | 'd';

// The table is keyed by symbols, so an id becomes its decimal text: 1234 gives the symbol "1234".
// Storing and looking up must both go through here to meet on the same key.
t_symbol *key_of(long id)
{
    return gensym(std::to_string(id).c_str());
}

// One request, built by jmenu_enumerate_path_ext and handed unchanged through the recursion. The
// menu being filled and its folder travel as separate arguments because they differ at each level.
struct Listing {
    t_jmenu *menu;
    t_jcommand *command;
    long flags;
    t_jmenu_filefilter filter;
    t_jmenu_filefilter folderfilter;
    t_fourcc types[APPSHELL_TYPELIST_MAX];
    short count;
    bool typed;
    t_hashtab *table;
    long dbmode;
    const char *name;
};

// An untyped request accepts everything, while a typed one with a count of 0 accepts nothing; the
// typed flag keeps these two cases apart.
bool listed_type(const Listing &l, t_fourcc type)
{
    if (!l.typed)
        return true;
    for (short i = 0; i < l.count; ++i)
        if (l.types[i] == type)
            return true;
    return false;
}

void list_file(const Listing &l, t_jmenu *menu, t_fourcc type, const char *name, short path)
{
    // A filter hides an entry by returning nonzero.
    if (!listed_type(l, type) || (l.filter && l.filter(type, name, path)))
        return;
    char text[MAX_PATH_CHARS];
    std::snprintf(text, sizeof text, "%s", name);
    if (l.flags & JMENU_ENUMPATH_STRIPSUFFIX) // the suffix of its own type when no list is given
        fileformat_stripsuffix(text, l.typed ? l.types : &type, l.typed ? l.count : 1);
    // The ellipsis goes on after the suffix is stripped, since the suffix must still be at the end
    // to be found: "kick.wav" becomes "kick" and then "kick...".
    std::string shown = text;
    if (l.flags & JMENU_ENUMPATH_ELLIPSIS)
        shown += "...";
    const long id = jmenu_addenum2(menu, l.command, shown.c_str(), nullptr);
    // Without a table, or with id 0, no record is made, though the add call has already been done.
    if (!l.table || !id)
        return;
    auto *record = static_cast<t_jenum *>(object_alloc(s_enum_class));
    if (!record)
        return;
    // The record keeps the name as it was passed in, not the shortened menu text, so a lookup
    // gives back the real file name.
    record->name = gensym(name);
    record->path = path;
    record->type = type;
    hashtab_store(l.table, key_of(id), &record->ob);
}

void list_folder(const Listing &l, t_jmenu *menu, short path);

/* A file the file database lists for a folder. */
struct DatabaseListing {
    const Listing *listing;
    t_jmenu *menu;
    short path;
};

void list_row(void *context, const char *name, uint32_t type)
{
    auto *rows = static_cast<DatabaseListing *>(context);
    list_file(*rows->listing, rows->menu, type, name, rows->path);
}

void list_subfolder(const Listing &l, t_jmenu *menu, const char *folder, short path)
{
    if (l.folderfilter && l.folderfilter(kFolder, folder, path))
        return;
    // For the folder "Drums" in path 7 and the client name "files" this gives
    // "enumeratepath_Drums_files_7". Listing again finds the earlier submenu by that name and
    // frees it before making a new one, so clients showing the same folder need different names.
    std::string name = std::string("enumeratepath_") + folder + "_" + l.name + "_" + std::to_string(path);
    if (t_jmenu *old = jmenu_lookup(gensym(name.c_str()))) {
        jmenu_clearitems(old);
        object_free(old);
    }
    t_jmenu *submenu = jmenu_new(gensym(name.c_str()), gensym(folder), gensym(""), nullptr, nullptr, nullptr, nullptr,
                                 nullptr, 0, JMENU_FLAG_FOLDER, 0, nullptr);
    t_pathid inner = 0;
    if (!submenu)
        return;
    if (path_getpath(path, folder, &inner) != 0) {
        object_free(submenu);
        return;
    }
    list_folder(l, submenu, inner);
    // Only a submenu that received items is attached. The test runs after the recursion, so
    // emptiness travels upwards: if "A" holds only an empty folder "B", B is freed first and then
    // A.
    if (linklist_getsize(submenu->items) > 0)
        jmenu_addcommandsubmenu(menu, submenu, l.command);
    else
        object_free(submenu);
}

// Calls itself through list_subfolder, with each level keeping its own folder open until its walk
// ends. A folder that cannot be opened adds nothing.
void list_folder(const Listing &l, t_jmenu *menu, short path)
{
    t_folderstate *folder = path_openfolder(path);
    if (!folder)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(folder, &type, name, 0)) {
        // This also covers "." and "..", which would otherwise send the recursion back into the
        // same folder or its parent.
        if (name[0] == '.')
            continue;
        if (!l.dbmode)
            list_file(l, menu, type, name, path);
        if ((l.flags & JMENU_ENUMPATH_FOLDERS) && type == kFolder)
            list_subfolder(l, menu, name, path);
    }
    path_closefolder(folder);
}

} // namespace

void jmenu_enumerate_initclass(void)
{
    if (s_enum_class)
        return;
    s_enum_class = class_new("jenum", nullptr, nullptr, sizeof(t_jenum), nullptr, 0);
    class_register(_sym_(nobox), s_enum_class);
}

void jmenu_enumerate_path(t_jmenu *menu, t_jcommand *command, short path, long flags, t_jmenu_filefilter filter,
                          long types, t_hashtab *table, t_symbol *name)
{
    if (!(flags & JMENU_ENUMPATH_KEEPITEMS))
        jmenu_clearcommands(menu, command);
    // The extended call does not clear the command's earlier items itself; that happens only
    // above, so its direct callers add to what the menu holds.
    jmenu_enumerate_path_ext(menu, command, path, flags, filter, nullptr, types, table, 0, name);
}

void jmenu_enumerate_path_ext(t_jmenu *menu, t_jcommand *command, short path, long flags, t_jmenu_filefilter filter,
                              t_jmenu_filefilter folderfilter, long types, t_hashtab *table, long dbmode,
                              t_symbol *name)
{
    // The record class must be registered first through jmenu_enumerate_initclass, or nothing is
    // listed.
    if (!menu || !command || !s_enum_class)
        return;
    Listing l = {menu, command, flags, filter, folderfilter, {}, 0, false, table, dbmode, name ? name->s_name : ""};
    // Zero means no type restriction. If the hook is not set, the count stays 0 and no file
    // matches.
    if (types) {
        l.typed = true;
        if (g_appshell_hooks.typelist_make)
            g_appshell_hooks.typelist_make(l.types, types, &l.count);
    }
    list_folder(l, menu, path);
    // In database mode the files come from the file database, the folder
    // submenus from the walk above.
    if (dbmode && (!l.typed || l.count > 0)) {
        DatabaseListing rows = {&l, menu, path};
        vyldb_enumerate_path(path, l.typed ? l.types : nullptr, l.typed ? l.count : 0, nullptr, list_row, &rows);
    }
}

// Each output pointer may be null, and none is written on an error. The table must come from a
// folder listing, because the value found is taken to be a jenum record.
t_kernel_err jmenu_enumerate_getfile(t_hashtab *table, long id, t_fourcc *type, char *name, short *path, long *extra)
{
    t_object *found = nullptr;
    t_kernel_err err = table ? hashtab_lookup(table, key_of(id), &found) : t_kernel_err(KERNEL_ERR_GENERIC);
    if (err != KERNEL_ERR_NONE)
        return err;
    if (!found)
        return KERNEL_ERR_GENERIC;
    auto *record = reinterpret_cast<t_jenum *>(found);
    if (type)
        *type = record->type;
    if (name)
        std::strcpy(name, record->name->s_name);
    if (path)
        *path = record->path;
    if (extra)
        *extra = record->extra;
    return KERNEL_ERR_NONE;
}

namespace {

struct ByName {
    t_symbol *name;
    t_jenum *found;
};

void find_by_name(t_hashtab_entry *entry, void *arg)
{
    auto *search = static_cast<ByName *>(arg);
    // This test comes before the class check because a data value need not be an object that can
    // be asked for its class.
    if (entry->flags & OBJ_FLAG_DATA) // a client's own value, not a file
        return;
    auto *record = reinterpret_cast<t_jenum *>(entry->value);
    // Names are compared as symbols, by pointer. The walk goes on after a match but keeps the
    // first one, so among equal names from different subfolders the table's order decides.
    if (!search->found && record && object_classname(record) == gensym("jenum") && record->name == search->name)
        search->found = record;
}

} // namespace

long jmenu_enumerate_getfilebyname(t_hashtab *table, t_symbol *name, t_fourcc *type, char *namebuf, short *path,
                                   long *extra)
{
    ByName search = {name, nullptr};
    if (table)
        hashtab_funall(table, as_method(find_by_name), &search);
    if (!search.found)
        return -1;
    if (type)
        *type = search.found->type;
    if (namebuf)
        std::strcpy(namebuf, search.found->name->s_name);
    if (path)
        *path = search.found->path;
    if (extra)
        *extra = search.found->extra;
    return 0;
}

void jmenu_enumerate_data(t_jmenu *menu, t_jcommand *command, long, t_jmenu_datacallback callback, void *data,
                          t_hashtab *table)
{
    if (!menu || !command || !callback)
        return;
    jmenu_clearcommands(menu, command);
    char name[SYSMENU_TEXT_MAX + 1];
    void *value = nullptr;
    // The callback is asked for index 0, 1, 2 and so on until it returns 0; if it first does so at
    // index 3, three items are added.
    for (long i = 0;; ++i) {
        // Both outputs are reset on each round, so a callback that leaves one untouched does not
        // repeat the previous item's name or value.
        name[0] = '\0';
        value = nullptr;
        if (!callback(i, data, name, &value))
            break;
        const long id = jmenu_addenum(menu, command, name);
        // The flag marks the value as the client's own data, which find_by_name relies on to skip
        // it. A null value gets no entry.
        if (table && value && id)
            hashtab_storeflags(table, key_of(id), static_cast<t_object *>(value), OBJ_FLAG_DATA);
    }
}
