/*
 * Style files: each ".vylstyle" file holds one style dictionary.  The
 * application's "styles" folder gives the factory styles (its "greenroom"
 * folders the greenroom ones); the "styles" folders of packages and of the
 * preferences give the library styles, the preferences' last so that they
 * win over a package's style of the same name.  A library style is known
 * by its "name", not by its file name.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "style_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/path.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/pathlist.h"
#include "vyl/post.h"
#include "vyl/preferences.h"

namespace vyl::style {
namespace {

constexpr t_fourcc k_folder = ('f' << 24) | ('o' << 16) | ('l' << 8) | 'd';
constexpr int k_max_depth = 32;

void store_in(t_hashtab *table, t_style *style)
{
    t_object *old = nullptr;
    hashtab_lookup(table, style->s_name, &old);
    if (old)
        hashtab_chuckkey(table, style->s_name);
    hashtab_store(table, style->s_name, &style->s_ob);
    if (old && old != &style->s_ob)
        object_free(old);
}

void load_folder(t_pathid folder, bool factory, bool greenroom, int depth)
{
    t_folderstate *state = depth < k_max_depth ? path_openfolder(folder) : nullptr;
    if (!state)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (type == k_folder) {
            t_pathid inner = 0;
            char rest[MAX_PATH_CHARS];
            char full[MAX_PATH_CHARS];
            if (path_topathname(folder, name, full) == 0 && path_frompathname(full, &inner, rest) == 0 && !rest[0])
                load_folder(inner, factory, std::strcmp(name, "greenroom") == 0, depth + 1);
            continue;
        }
        if (!std::strstr(name, ".vylstyle"))
            continue;
        t_dictionary *d = nullptr;
        if (dictionary_read(name, folder, &d) != KERNEL_ERR_NONE || !d)
            continue;
        if (t_style *style = style_fromdictionary(d))
            store_in(!factory ? library_table() : greenroom ? greenroom_table() : factory_table(), style);
        object_free(d);
    }
    path_closefolder(state);
}

std::string posix_of(t_pathid folder)
{
    char name[MAX_PATH_CHARS];
    return folder && path_toabsolutesystempath(folder, "", name) == 0 ? name : "";
}

bool holds_only_hidden(const std::filesystem::path &folder)
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string()[0] != '.')
            return false;
    return !ec;
}

} // namespace

/* An entry whose name the target already holds stays where it was, so a
   newer style of the same name is never replaced by an old one, and the
   old folder then stays too. */
void move_old_library(const std::string &shared, const std::string &target)
{
    namespace fs = std::filesystem;
    if (shared.empty() || target.empty())
        return;
    const fs::path old = fs::path(shared) / "Packages" / "Vyl";
    const fs::path styles = old / "styles";
    std::error_code ec;
    t_pathid from = 0, into = 0;
    char rest[MAX_PATH_CHARS];
    if (fs::is_directory(styles, ec) && path_frompathname((styles.string() + "/").c_str(), &from, rest) == 0 &&
        path_frompathname((target + "/").c_str(), &into, rest) == 0) {
        for (const auto &entry : fs::directory_iterator(styles, ec)) {
            const std::string name = entry.path().filename().string();
            if (!fs::exists(fs::path(target) / name, ec))
                path_movefile(from, name.c_str(), into, name.c_str());
        }
        fs::remove(styles, ec); // only when it was emptied
    }
    if (fs::is_directory(old, ec) && holds_only_hidden(old))
        fs::remove_all(old, ec);
}

} // namespace vyl::style

using namespace vyl::style;

void style_fixup(short target)
{
    move_old_library(posix_of(path_systemvylfolder()), posix_of(target));
}

short style_prefslibrarypath(void)
{
    short path = 0;
    return preferences_path("styles", 1, &path) == 0 ? path : 0;
}

void style_loadstylesfromfolder(short folder, long factory, long greenroom)
{
    load_folder(folder, factory != 0, greenroom != 0, 0);
}

void style_storefactory(t_style *style, long greenroom)
{
    if (style)
        store_in(greenroom ? greenroom_table() : factory_table(), style);
}

void style_restorelibrary(void)
{
    t_pathid factory = 0;
    if (path_sysnameinpath("styles", &factory) == 0)
        style_loadstylesfromfolder(factory, 1, 0);
    short prefs = style_prefslibrarypath();
    if (prefs) {
        style_fixup(prefs);
        style_loadstylesfromfolder(prefs, 0, 0);
    }
    t_linklist *folders = packages_createsubpathlist("styles", 0);
    for (t_atom_long i = 0; folders && i < linklist_getsize(folders); ++i)
        style_loadstylesfromfolder(static_cast<short>(reinterpret_cast<t_ptr_int>(linklist_getindex(folders, i))), 0,
                                   0);
    if (folders)
        object_free(folders);
    if (prefs)
        style_loadstylesfromfolder(prefs, 0, 0);
}

void style_removelibraryfile(t_symbol *name)
{
    short prefs = style_prefslibrarypath();
    if (!prefs || !name)
        return;
    style_fixup(prefs);
    if (!is_plain_file_name(name->s_name)) {
        error("style %s: not a name a library file can have", name->s_name);
        return;
    }
    std::string file = std::string(name->s_name) + ".vylstyle";
    if (short err = path_deletefile(file.c_str(), prefs))
        error("error %d deleting style %s", err, name->s_name);
}
