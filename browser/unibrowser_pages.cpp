/*
 * Where the browser windows' pages are: the versions of the pages that came
 * with the application ("docs/unibrowser/<kind>/info.json"), and each
 * kind's base address, the "file://" address of the "index.html" that
 * wins between the preferences folder's "Updates" and the application's
 * own "docs" folder.  Pages of an update are used only when they are at
 * least as new as the application's.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "vyl/atom.h"
#include "vyl/charset_convert.h"
#include "vyl/dictionary.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/preferences.h"
#include "vyl/strings.h"
#include "vyl/symbol.h"

namespace {

namespace fs = std::filesystem;

constexpr const char *k_version_folder = "8.1.11";

struct PageKind {
    const char *kind;   // the window kind
    const char *folder; // its folder under "unibrowser"
    char base[UNIBROWSER_ADDRESS_SIZE];
    char version[UNIBROWSER_VERSION_SIZE];
};

PageKind s_kinds[] = {{"docs", "docs", "", ""}, {"file", "file", "", ""}, {"pman", "package", "", ""}};
bool s_versions_found = false;

PageKind &kind_of(t_symbol *kind)
{
    for (PageKind &k : s_kinds)
        if (kind && std::strcmp(kind->s_name, k.kind) == 0)
            return k;
    return s_kinds[0];
}

bool is_folder(const fs::path &p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string absolute_name(t_pathid path)
{
    char name[MAX_PATH_CHARS] = "";
    if (path_toabsolutesystempath(path, "", name) != 0)
        return {};
    return name;
}

/* The folder, or its subfolder named by the application's version. */
fs::path versioned(const fs::path &root)
{
    return is_folder(root / k_version_folder) ? root / k_version_folder : root;
}

/* "version" of a folder's "info.json"; false when it cannot be read or
   holds no text there. */
bool read_version(const fs::path &folder, std::string &version)
{
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    if (!is_folder(folder) || path_frompathname(folder.c_str(), &path, rest) != 0)
        return false;
    t_dictionary *info = nullptr;
    if (dictionary_read("info.json", path, &info) != KERNEL_ERR_NONE || !info)
        return false;
    t_atom a;
    const bool found = dictionary_getatom(info, gensym("version"), &a) == KERNEL_ERR_NONE &&
                       atom_gettype(&a) == ATOMTYPE_SYM;
    if (found)
        version = atom_getsym(&a)->s_name;
    object_free(info);
    return found;
}

void find_versions()
{
    if (s_versions_found)
        return;
    s_versions_found = true;
    t_pathid docs = 0;
    if (path_sysnameinpath("docs", &docs) != 0)
        return;
    const fs::path pages = versioned(absolute_name(docs)) / "unibrowser";
    for (PageKind &k : s_kinds) {
        std::string version;
        if (read_version(pages / k.folder, version))
            std::snprintf(k.version, sizeof k.version, "%s", version.c_str());
    }
}

bool older(const fs::path &folder, const PageKind &k)
{
    std::string version;
    // versioncmp is positive when its first version is the lower one.
    return !read_version(folder, version) || versioncmp(version.c_str(), k.version) > 0;
}

/* "file://" and the encoded path, or false when it does not fit. */
bool make_base(const std::string &index, char *base)
{
    std::string encoded(index.size() * 3 + 1, '\0');
    charset_urlencode(index.c_str(), &encoded[0]);
    encoded.resize(std::strlen(encoded.c_str()));
    if (encoded.size() + std::strlen("file://") >= UNIBROWSER_ADDRESS_SIZE) {
        cpost("unibrowser: the pages' path is too long for an address: %s\n", index.c_str());
        return false;
    }
    std::snprintf(base, UNIBROWSER_ADDRESS_SIZE, "file://%s", encoded.c_str());
    return true;
}

void search_root(const fs::path &root)
{
    const fs::path pages = versioned(root) / "unibrowser";
    if (!is_folder(pages))
        return;
    for (PageKind &k : s_kinds) {
        const fs::path folder = pages / k.folder;
        std::error_code ec;
        if (k.base[0] || !fs::is_regular_file(folder / "index.html", ec) || older(folder, k))
            continue;
        make_base((folder / "index.html").string(), k.base);
    }
}

} // namespace

void unibrowser_findbases(void)
{
    for (PageKind &k : s_kinds)
        k.base[0] = '\0';
    find_versions();
    t_pathid prefs = 0;
    if (preferences_path(nullptr, 1, &prefs) == 0) {
        const fs::path updates = fs::path(absolute_name(prefs)) / "Updates";
        if (is_folder(updates))
            search_root(updates);
    }
    t_pathid docs = 0;
    if (path_sysnameinpath("docs", &docs) == 0)
        search_root(absolute_name(docs));
}

const char *unibrowser_base(t_symbol *kind)
{
    return kind_of(kind).base;
}

const char *unibrowser_version(t_symbol *kind)
{
    find_versions();
    return kind_of(kind).version;
}

void unibrowser_forgetversions(void)
{
    s_versions_found = false;
    for (PageKind &k : s_kinds)
        k.version[0] = '\0';
}
