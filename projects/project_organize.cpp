/*
 * Keeping a project folder organised: every file found in the folder tree
 * goes into the folder of its category ("patchers", "media", ...), except
 * the project file, "openactions.txt", the package files and hidden ones;
 * filtered folders (hidden, ".vylignore", packages, "duplicates" ...) are
 * left alone.  A file whose name the category folder already holds is
 * merged when the two are the same bytes; a different file from the root
 * is put aside in "duplicates/duplicates_<date>", any other is reported
 * and left.  An emptied category folder goes; other folders stay.  No
 * file is deleted that is not the same as the one kept.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "project_internal.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/sysfile.h"

namespace {

struct Organizing {
    t_project *x;
    t_pathid root;
    std::string duplicates; /* the dated folder inside "duplicates" */
    bool force;
};

} // namespace

bool project_file_stays_in_root(const char *name)
{
    return name[0] == '.' || std::strcmp(name, "openactions.txt") == 0 || std::strstr(name, ".avyd") ||
           std::strstr(name, ".vylproj") || std::strcmp(name, "package.json") == 0 ||
           std::strcmp(name, "package-lock.json") == 0;
}

/* Links are left out: they stay where they are and are never followed,
   so that organising never reaches into the folder one names, nor goes
   round a link back up the tree. */
std::vector<t_folder_entry> project_folder_entries(t_pathid folder)
{
    std::vector<t_folder_entry> out;
    if (t_folderstate *state = path_openfolder_flags(folder, PATH_FOLDER_NO_ALIASES)) {
        char name[MAX_PATH_CHARS];
        t_fourcc type = 0;
        t_path_fileinfo info;
        while (path_foldernextfile(state, &type, name, 0))
            if (path_fileinfo(name, folder, &info) == 0 && !(info.flags & PATH_FILEINFO_ALIAS))
                out.push_back({name, type == vyl_fourcc("fold")});
        path_closefolder(state);
    }
    return out;
}

bool project_folder_is_empty(t_pathid folder)
{
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return false;
    const bool none = !path_foldernextfile(state, nullptr, nullptr, 0);
    path_closefolder(state);
    return none;
}

namespace {

std::string duplicates_name()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "duplicates_%.4u-%.2u-%.2u_%.2u-%.2u-%.2u", unsigned(local.tm_year + 1900),
                  unsigned(local.tm_mon + 1), unsigned(local.tm_mday), unsigned(local.tm_hour), unsigned(local.tm_min),
                  unsigned(local.tm_sec));
    return text;
}

/* A read that ends the file answers what it got. */
bool read_some(t_filehandle f, char *bytes, t_ptr_size &count)
{
    const t_kernel_err err = sysfile_read(f, &count, bytes);
    return err == KERNEL_ERR_NONE || err == SYSFILE_ERR_EOF;
}

bool same_bytes(t_pathid a, t_pathid b, const char *name)
{
    t_filehandle fa = nullptr, fb = nullptr;
    bool same = path_opensysfile(name, a, &fa, PATH_READ_PERM) == 0 && path_opensysfile(name, b, &fb, PATH_READ_PERM) == 0;
    char ba[8192], bb[8192];
    for (t_ptr_size na = 1; same && na > 0;) {
        na = sizeof ba;
        t_ptr_size nb = sizeof bb;
        same = read_some(fa, ba, na) && read_some(fb, bb, nb) && na == nb && std::memcmp(ba, bb, na) == 0;
    }
    for (t_filehandle f : {fa, fb})
        if (f)
            sysfile_close(f);
    return same;
}

/* Two files of one name: the same modification date and size, and the
   same bytes. */
bool identical(t_pathid a, t_pathid b, const char *name)
{
    uint64_t ma = 0, mb = 0, sa = 0, sb = 0;
    return path_getfiledatesandsize(name, a, nullptr, &ma, nullptr, &sa) == 0 &&
           path_getfiledatesandsize(name, b, nullptr, &mb, nullptr, &sb) == 0 && ma == mb && sa == sb &&
           same_bytes(a, b, name);
}

/* Moves a file into its category folder; the item of that name, if any,
   watches it where it ends up. */
void move_into(Organizing &o, t_pathid from, const char *name, t_catref *cat)
{
    t_dataspec *item = nullptr;
    project_itemname_is_unique(o.x, gensym(name), &item);
    if (item)
        project_unwatch_dataspec(item);
    t_pathid target = project_getpathforcategory(o.x, cat);
    if (!target)
        return;
    if (!path_exists(target, name)) {
        path_movefile(from, name, target, name);
    } else if (identical(from, target, name)) {
        object_warn(&o.x->ob, "Multiple identical files named %s were found in the project folder. Merged to %s.", name,
                    cat->name->s_name);
        path_movefile(from, name, target, name);
    } else if (from == o.root) {
        t_pathid duplicates = 0, dated = 0;
        if (project_makefolder(o.root, "duplicates", &duplicates) == 0 &&
            project_makefolder(duplicates, o.duplicates.c_str(), &dated) == 0 &&
            path_movefile(from, name, dated, name) == 0)
            object_warn(&o.x->ob,
                        "Multiple files named %s were found in the project folder. The copy in the root was disabled "
                        "to %s.",
                        name, o.duplicates.c_str());
    } else {
        object_bug(&o.x->ob,
                   "Multiple files named %s were found in the project folder (this one in %s). Please remove or "
                   "rename any unused copies.",
                   name, cat->name->s_name);
    }
    if (item)
        project_watch_dataspec_forfile(o.x, item, target);
}

bool organize_folder(Organizing &o, t_pathid folder, const std::string &folder_name, bool &changed);

struct Plan {
    std::vector<std::string> deletions;
    std::vector<std::pair<std::string, t_catref *>> moves;
};

void plan_subfolder(Organizing &o, t_pathid folder, const std::string &name, Plan &plan, bool &changed)
{
    t_pathid sub = 0;
    if (name == "_ConsolidateTemp" || project_folder_filtered_impl(o.x, folder, name.c_str(), 1) ||
        path_getpath(folder, name.c_str(), &sub) != 0)
        return;
    std::string lower = name;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (organize_folder(o, sub, name, changed) && project_category_named(lower.c_str()))
        plan.deletions.push_back(name);
}

void plan_file(Organizing &o, t_pathid folder, const std::string &folder_name, const std::string &name, Plan &plan)
{
    t_dataspec *item = nullptr;
    if (project_file_stays_in_root(name.c_str()) || (!o.force && project_itemname_is_unique(o.x, gensym(name.c_str()), &item)))
        return;
    t_symbol *kind = nullptr;
    filekind_getname(name.c_str(), folder, &kind);
    t_catref *cat = project_category_for_kind(kind ? kind : gensym("file"));
    if (cat && folder_name != cat->name->s_name)
        plan.moves.emplace_back(name, cat);
}

/* Organises a folder (subfolders first); true when it is empty after. */
bool organize_folder(Organizing &o, t_pathid folder, const std::string &folder_name, bool &changed)
{
    if (!o.force && !project_has_path(o.x))
        return false;
    Plan plan;
    for (const t_folder_entry &e : project_folder_entries(folder)) {
        if (e.folder)
            plan_subfolder(o, folder, e.name, plan, changed);
        else
            plan_file(o, folder, folder_name, e.name, plan);
    }
    if (!plan.deletions.empty() || !plan.moves.empty())
        changed = true;
    for (const std::string &name : plan.deletions) {
        t_pathid sub = 0;
        if (path_getpath(folder, name.c_str(), &sub) == 0 && project_folder_is_empty(sub))
            path_deletefolder(folder, name.c_str());
    }
    for (const auto &[name, cat] : plan.moves)
        move_into(o, folder, name.c_str(), cat);
    return project_folder_is_empty(folder);
}

} // namespace

long project_organize(t_project *x, long force)
{
    if (!x || !project_has_path(x) || (!force && x->opencount > 0))
        return 0;
    const t_pathid root = project_getprojectfolder(x);
    if (!root)
        return 0;
    project_filewatchers_stop(x);
    Organizing o{x, root, duplicates_name(), force != 0};
    bool changed = false;
    organize_folder(o, root, x->name->s_name, changed);
    if (changed)
        project_pathcache_rebuild(x);
    project_filewatchers_start(x);
    return changed ? 1 : 0;
}

void project_organize_setup(t_project *x, long force)
{
    if (!x || !x->pathcache)
        return;
    if (x->autoorganize)
        project_organize(x, force);
    else
        project_filewatchers_free(x);
}
