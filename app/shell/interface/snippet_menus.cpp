/*
 * The snippet menus of the patchers' context menus: one submenu per
 * "clippings" folder and per "snippets" folder of the packages (the user's
 * snippets first), each listing the files that fit the kind of patcher the
 * menu is for.  A snippet file says its kind at "patcher" > "snippetinfo"
 * > "type".
 */
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jmenu.h"

#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/path_startup.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/special_folders.h"
#include "vyl/symbol.h"

namespace {

bool ends_with(const char *name, const char *suffix)
{
    const size_t n = std::strlen(name), k = std::strlen(suffix);
    return n >= k && std::strcmp(name + n - k, suffix) == 0;
}

t_symbol *snippet_type(const char *name, short path)
{
    t_symbol *type = gensym("");
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return type;
    t_object *patcher = nullptr, *info = nullptr;
    t_symbol *found = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &patcher) == KERNEL_ERR_NONE && patcher &&
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(patcher), gensym("snippetinfo"), &info) ==
            KERNEL_ERR_NONE &&
        info && dictionary_getsym(reinterpret_cast<t_dictionary *>(info), gensym("type"), &found) == KERNEL_ERR_NONE &&
        found)
        type = found;
    object_free(d);
    return type;
}

long keeps_snippet_of(const char *name, short path, const char *type)
{
    return ends_with(name, ".vylsnip") && snippet_type(name, path) == gensym(type) ? 0 : 1;
}

/* The full name of a folder, "" when it has none. */
std::string folder_name(short folder)
{
    char full[MAX_PATH_CHARS] = "";
    return folder && path_topathname(folder, "", full) == 0 ? std::string(full) : std::string();
}

bool lies_in(const std::string &folder, short root)
{
    const std::string r = folder_name(root);
    return !r.empty() && folder.compare(0, r.size(), r) == 0 &&
           (folder.size() == r.size() || folder[r.size()] == '/' || r.back() == '/');
}

std::string label_of(short folder)
{
    std::string full = folder_name(folder);
    if (lies_in(full, path_uservylfolder()))
        return "User Snippets";
    if (lies_in(full, path_getsupportpath()))
        return "Wuz";
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    const size_t slash = full.rfind('/');
    const std::string up = slash == std::string::npos ? std::string() : full.substr(0, slash);
    const size_t before = up.rfind('/');
    return before == std::string::npos ? up : up.substr(before + 1);
}

/* The folders in listing order: every package's clippings, then the user's
   snippets and every package's. */
std::vector<short> snippet_folders()
{
    std::vector<short> folders;
    auto take = [&folders](t_linklist *list) {
        for (t_atom_long k = 0; list && k < linklist_getsize(list); ++k)
            folders.push_back(static_cast<short>(reinterpret_cast<intptr_t>(linklist_getindex(list, k))));
        if (list)
            object_free(list);
    };
    take(packages_createsubpathlist("clippings", 1));
    t_pathid user = 0;
    if (path_uservylfolder() && path_getpath(path_uservylfolder(), "snippets", &user) == 0)
        folders.push_back(static_cast<short>(user));
    take(packages_createsubpathlist("snippets", 0));
    return folders;
}

} // namespace

long interface_clippingfilter_box(t_fourcc, const char *name, short path)
{
    if (std::strstr(name, ".vylpat"))
        return 0;
    return keeps_snippet_of(name, path, "");
}

long interface_clippingfilter_dsp(t_fourcc, const char *name, short path)
{
    return keeps_snippet_of(name, path, "zyvaudio");
}

long interface_clippingfilter_qiv(t_fourcc, const char *name, short path)
{
    return keeps_snippet_of(name, path, "zyvvorlem");
}

void interface_clippingfolders(void (*fn)(short folder, const char *label, void *arg), void *arg)
{
    if (!fn)
        return;
    for (short folder : snippet_folders())
        fn(folder, label_of(folder).c_str(), arg);
}

namespace {

struct SnippetListing {
    t_jmenu *menu;
    t_jcommand *owner;
    t_hashtab *table;
    t_jmenu_filefilter filter;
    t_symbol *registry;
};

/* One folder's submenu, made or refilled. */
void list_snippet_folder(short folder, const char *label, void *arg)
{
    const auto &l = *static_cast<SnippetListing *>(arg);
    const std::string name =
        std::string("enumeratepath_") + label + "_" + l.registry->s_name + "_" + std::to_string(static_cast<long>(folder));
    t_jmenu *submenu = jmenu_lookup(gensym(name.c_str()));
    const bool made = !submenu;
    if (made)
        submenu = jmenu_new(gensym(name.c_str()), gensym(label), gensym(""), nullptr, nullptr, nullptr, nullptr, nullptr,
                            0, JMENU_FLAG_FOLDER, 0, nullptr);
    if (!submenu)
        return;
    if (!made)
        jmenu_clearitems(submenu);
    jmenu_enumerate_path(submenu, l.owner, folder, 11, l.filter, 0, l.table, l.registry);
    if (made)
        jmenu_addcommandsubmenu(l.menu, submenu, l.owner);
}

} // namespace

void interface_listclippings_withhashtab_andfilter(t_jmenu *menu, t_jcommand *owner, t_hashtab **table,
                                                   t_jmenu_filefilter filter, t_symbol *registry)
{
    if (!menu || !table || !registry)
        return;
    if (*table)
        object_free(*table);
    *table = hashtab_new(0);
    SnippetListing listing = {menu, owner, *table, filter, registry};
    interface_clippingfolders(list_snippet_folder, &listing);
}
