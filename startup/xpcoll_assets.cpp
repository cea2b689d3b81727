/*
 * A collective's assets: what cannot be used from inside it is made into
 * real files when it opens (entries flagged for extraction, class files
 * other programs read, zipped folders, unpacked by "vylzlib"), with an
 * index of the temporary folder that lookups ask first.  External bundles
 * stored in a collective are written out of their zipped or split form
 * and loaded, but only when the user allows native code from documents.
 * Every name taken from a document must be plain before it names a file.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "standalone.h"
#include "startup_internal.h"
#include "vyl/internal/external.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/typelist.h"

namespace fs = std::filesystem;

namespace {

constexpr t_fourcc k_folder = vyl_fourcc("fold");
constexpr t_fourcc k_external = vyl_fourcc("iLaX");

const char *name_of(t_xpcoll *x)
{
    return x && x->c_name ? x->c_name->s_name : "unknown";
}

std::string folder_text(short folder)
{
    char where[MAX_PATH_CHARS] = {};
    path_topathname(folder, "", where);
    return where;
}

/* The entry's bytes, read whole; false when it does not open. */
bool read_entry(t_xpcoll *x, t_xpcentry *e, t_handle *bytes)
{
    t_filehandle file = nullptr;
    *bytes = nullptr;
    if (xpcoll_openentry(x, e, &file) != 0)
        return false;
    const bool read = sysfile_readtohandle(file, bytes) == KERNEL_ERR_NONE;
    sysfile_close(file);
    return read;
}

/* A file of the name in the folder holding the bytes; a failed write
   leaves no half file and keeps a file of that name that was there. */
bool write_file(const char *name, short folder, t_fourcc type, t_handle bytes)
{
    t_filehandle file = nullptr;
    if (!plain_name(name) || path_createsysfile(name, folder, type, &file) != 0)
        return false;
    t_ptr_size count = t_ptr_size(sysmem_handlesize(bytes));
    const bool written =
        sysfile_write(file, &count, *bytes) == KERNEL_ERR_NONE && count == t_ptr_size(sysmem_handlesize(bytes));
    return sysfile_close(file) == KERNEL_ERR_NONE && written;
}

/* The entry's bytes as a file in the folder. */
bool copy_entry(t_xpcoll *x, t_xpcentry *e, const char *name, short folder, t_fourcc type)
{
    t_handle bytes = nullptr;
    const bool copied = read_entry(x, e, &bytes) && write_file(name, folder, type, bytes);
    if (bytes)
        sysmem_freehandle(bytes);
    return copied;
}

t_xpcentry *entry_named(t_xpcoll *x, const char *pattern, const std::string &part)
{
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, pattern, part.c_str());
    return xpcoll_getnamedentry(x, gensym(name));
}

/* Unpacks the zip stored in the entry into the destination through a
   "vylzlib" object; the archive is copied into the temporary folder
   first, under a plain name of its own, and deleted again. */
bool unzip_entry(t_xpcoll *x, t_xpcentry *e, const std::string &archive, short destination)
{
    const short temp = path_tempfolder();
    if (!e || !plain_name(archive.c_str()))
        return false;
    if (!copy_entry(x, e, archive.c_str(), temp, 0)) {
        cpost("error creating file '%s' in temporary folder '%s'\n", archive.c_str(), folder_text(temp).c_str());
        return false;
    }
    bool unzipped = false;
    char from[MAX_PATH_CHARS] = {}, to[MAX_PATH_CHARS] = {};
    auto *zip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
    if (zip && path_topathname(temp, archive.c_str(), from) == 0 && path_topathname(destination, "", to) == 0)
        unzipped = object_method(zip, gensym("unzip"), from, to) == nullptr;
    if (zip)
        object_free(zip);
    path_deletefile(archive.c_str(), temp);
    return unzipped;
}

/* The external's name without its suffix. */
std::string bundle_stem(const char *name)
{
    char stem[MAX_PATH_CHARS];
    std::snprintf(stem, sizeof stem, "%s", name ? name : "");
    const t_fourcc types[] = {k_external};
    fileformat_stripsuffix(stem, types, 1);
    return stem;
}

/* A folder of the name in the parent (an existing one is used). */
short make_folder(short parent, const char *name)
{
    t_pathid made = 0;
    return parent && path_createfolder(parent, name, &made) == 0 ? short(made) : 0;
}

/* The bundle folder made anew and its "Contents" folder, whose id is
   answered.  The path layer takes a bundle for one file, so the folders
   are made by their system path. */
short make_bundle(short destination, const char *destname)
{
    char where[MAX_PATH_CHARS] = {};
    if (path_toabsolutesystempath(destination, destname, where) != 0)
        return 0;
    const std::string contents = std::string(where) + "/Contents";
    std::error_code failed;
    fs::remove_all(where, failed);
    fs::create_directories(contents, failed);
    t_pathid id = 0;
    char rest[MAX_PATH_CHARS] = {};
    return !failed && path_frompathname((contents + "/").c_str(), &id, rest) == 0 && !rest[0] ? short(id) : 0;
}

/* The resource parts of a split external: its resource entry and the
   files named after "%s/resfile/". */
void write_resources(t_xpcoll *x, t_xpcentry *external, t_xpcentry *resource, const std::string &b,
                     const std::string &d, short contents)
{
    t_xpcentry **files = nullptr;
    long count = 0;
    const std::string pattern = xpcoll_key((b + "/resfile/").c_str())->s_name;
    xpcoll_getmatchingentries(x, gensym(pattern.c_str()), &files, &count);
    if (resource || count) {
        const short resources = make_folder(contents, "Resources");
        auto report = [&] {
            cpost("error creating file '%s' in temporary folder '%s'\n", external->e_name->s_name,
                  folder_text(resources).c_str());
        };
        if (resource && !copy_entry(x, resource, (d + ".rsrc").c_str(), resources, 0))
            report();
        for (long i = 0; i < count; ++i) {
            const char *key = files[i]->e_key->s_name;
            const char *rest = std::strstr(key, pattern.c_str()) + pattern.size();
            const char *stored = files[i]->e_name->s_name + (rest - key);
            if (!resources || !copy_entry(x, files[i], stored, resources, 0))
                report();
        }
    }
    if (files)
        sysmem_freeptr(files);
}

/* The split form: executable, property list, resources.  -1 without an
   executable that opens, and then nothing is written. */
long write_split_bundle(t_xpcoll *x, t_xpcentry *external, const char *name, const char *destname, short destination,
                        long setdate)
{
    const std::string b = bundle_stem(name), d = bundle_stem(destname);
    t_xpcentry *plist = entry_named(x, "%s/plist", b);
    t_xpcentry *executable = entry_named(x, "%s/executable", b);
    t_xpcentry *resource = entry_named(x, "%s/resource", b);
    t_handle code = nullptr, info = nullptr;
    if (plist && !read_entry(x, plist, &info))
        error("%s: error opening Info.plist in collective", destname);
    if (resource) {
        t_handle probe = nullptr;
        if (!read_entry(x, resource, &probe))
            error("%s: error opening Resource file in collective", destname);
        if (probe)
            sysmem_freehandle(probe);
    }
    if (!executable || !read_entry(x, executable, &code)) {
        if (code)
            sysmem_freehandle(code);
        if (info)
            sysmem_freehandle(info);
        return -1;
    }
    const short contents = make_bundle(destination, destname);
    // This platform's loader reads a bundle's code from "Contents/Linux".
    if (const short code_folder = make_folder(contents, "Linux"))
        write_file((d + ".so").c_str(), code_folder, 0, code);
    if (contents && info) {
        write_file("Info.plist", contents, 0, info);
        t_handle kind = sysmem_newhandle(8);
        std::memcpy(*kind, "iLaX????", 8);
        write_file("PkgInfo", contents, 0, kind);
        sysmem_freehandle(kind);
    }
    if (contents)
        write_resources(x, external, resource, b, d, contents);
    if (contents && setdate && external->e_date)
        path_setfilemoddate(destname, destination, external->e_date);
    sysmem_freehandle(code);
    if (info)
        sysmem_freehandle(info);
    return 0;
}

/* Loads a bundle written into the collectives folder; a copy on the search
   path is preferred when the written one is older than the program. */
short external_load_written(char *name, short folder, t_symbol **classname)
{
    if (classfilename_verify_version(name, folder, const_cast<char *>((*classname)->s_name), 0) == -1) {
        char found[MAX_PATH_CHARS];
        std::snprintf(found, sizeof found, "%s", name);
        t_fourcc types[TYPELIST_MAX];
        short count = 0;
        typelist_make(types, TYPELIST_EXTERNALS, &count);
        t_pathid where = 0;
        t_fourcc type = 0;
        if (locatefile_extended_flags(found, &where, &type, types, count, LOCATEFILE_NOCOLLECTIVES) == 0 &&
            classfilename_verify_version(found, short(where), const_cast<char *>((*classname)->s_name), 0) != -1)
            return external_bundleload(nullptr, found, const_cast<char *>((*classname)->s_name), short(where));
    }
    return external_bundleload(nullptr, name, const_cast<char *>((*classname)->s_name), folder);
}

bool java_kind(t_xpcentry *e)
{
    t_symbol *kind = nullptr;
    return e->e_name && filekind_getname_fromfilename(e->e_name->s_name, e->e_type, &kind) == 0 && kind &&
           std::strcmp(kind->s_name, "java") == 0;
}

void add_folder_tree(t_pathcache_fast *cache, short folder)
{
    if (pathcache_fast_addfolder(cache, folder) != 0)
        return;
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return;
    std::vector<short> subfolders;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0))
        if (type == k_folder && !path_folder_filtered_by_name(name)) {
            t_pathid sub = 0;
            if (path_getpath(folder, name, &sub) == 0)
                subfolders.push_back(short(sub));
        }
    path_closefolder(state);
    for (short sub : subfolders)
        add_folder_tree(cache, sub);
}

/* Whether the external may be written out of the collective: the user's
   choice, told once per collective and external when it refuses. */
bool externals_allowed(t_xpcoll *x, const char *classname, const char *name)
{
    if (preferences_getlong("loadcollectiveexternals") == 1)
        return true;
    const std::string told = std::string(name_of(x)) + "\n" + name;
    if (x->c_contents->refused_externals.insert(told).second)
        error("%s: not loading external %s stored in collective %s (native code from a document); set the "
              "preference \"loadcollectiveexternals\" to 1 to allow it",
              classname, name, name_of(x));
    return false;
}

} // namespace

extern "C" {

long xpcentry_ismachosubfile(t_xpcentry *e)
{
    if (!e || !e->e_name)
        return 0;
    for (const char *part : {"/zipfile", "/plist", "/resfile", "/resource", "/executable"})
        if (std::strstr(e->e_name->s_name, part))
            return 1;
    return 0;
}

long xpcoll_extracttotempfolder(t_xpcoll *x, t_xpcentry *e)
{
    if (e->e_type == k_folder || (e->e_type == k_external && single_check()))
        return 0;
    if (!e->e_name) // a damaged directory's entry: nothing to name its file by
        return -1;
    t_handle bytes = nullptr;
    if (!read_entry(x, e, &bytes))
        return -1;
    long result = 0;
    if (!x->c_tempfolder) {
        cpost("error getting temporary path for '%s'\n", name_of(x));
        result = -1;
    } else if (!write_file(e->e_name->s_name, x->c_tempfolder, e->e_type, bytes)) {
        cpost("error creating file '%s' in temporary folder '%s'\n", e->e_name->s_name,
              folder_text(x->c_tempfolder).c_str());
        result = -1;
    }
    sysmem_freehandle(bytes);
    return result;
}

long xpcoll_unzipfolder(t_xpcoll *x, const char *folder, short destination)
{
    t_xpcentry *e = entry_named(x, "%s/zipfolder", folder ? folder : "");
    return e && plain_name(folder) && unzip_entry(x, e, std::string(folder) + ".zip", destination) ? 1 : 0;
}

long xpcoll_unzipmachoextern(t_xpcoll *x, const char *name, short destination)
{
    t_xpcentry *e = entry_named(x, "%s/zipfile", bundle_stem(name));
    return e && unzip_entry(x, e, std::string(name) + ".zip", destination) ? 1 : 0;
}

void xpcoll_buildpathcache(t_xpcoll *x)
{
    if (x->c_contents->temp_index)
        pathcache_fast_free(x->c_contents->temp_index);
    x->c_contents->temp_index = nullptr;
    if (!x->c_tempfolder)
        return;
    x->c_contents->temp_index = pathcache_fast_new(0);
    if (x->c_contents->temp_index)
        add_folder_tree(x->c_contents->temp_index, x->c_tempfolder);
}

void xpcoll_findassets_folders(t_xpcoll *x, short destination)
{
    const auto &entries = x->c_contents->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const t_xpcentry *e = entries[i].get();
        char folder[MAX_PATH_CHARS] = {}, rest[MAX_PATH_CHARS] = {};
        if (e->e_name && std::strlen(e->e_name->s_name) < MAX_PATH_CHARS &&
            std::sscanf(e->e_name->s_name, "%[^/]/%s", folder, rest) == 2 && std::strcmp(rest, "zipfolder") == 0 &&
            destination)
            xpcoll_unzipfolder(x, folder, destination);
    }
}

void xpcoll_copyassets(t_xpcoll *x)
{
    if (!x)
        return;
    ++x->c_references;
    const auto &entries = x->c_contents->entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (java_kind(entries[i].get()))
            xpcoll_extracttotempfolder(x, entries[i].get());
    xpcoll_findassets_folders(x, x->c_tempfolder);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->e_flags & XPCENTRY_EXTRACT)
            xpcoll_extracttotempfolder(x, entries[i].get());
    xpcoll_buildpathcache(x);
    --x->c_references;
}

short xpcoll_filesearch_tempfolder(t_xpcoll *x, const char *name, const t_fourcc *types, short count, short *path,
                                   t_fourcc *type)
{
    if (!x || !x->c_contents->temp_index || !name)
        return -1;
    char found[MAX_PATH_CHARS];
    std::snprintf(found, sizeof found, "%s", name);
    t_pathid where = 0;
    t_fourcc what = 0;
    if (pathcache_fast_locatefile(x->c_contents->temp_index, found, &where, &what, types, count) != 0)
        return -1;
    if (path)
        *path = short(where);
    if (type)
        *type = what;
    return 0;
}

long xpcoll_writemachoextern(t_xpcoll *x, t_xpcentry *e, const char *name, const char *destname, short destination,
                             long setdate)
{
    t_handle probe = nullptr;
    if (!read_entry(x, e, &probe))
        return -1;
    sysmem_freehandle(probe);
    if (!plain_name(destname))
        return -1;
    if (xpcoll_unzipmachoextern(x, destname, destination))
        return 0;
    return write_split_bundle(x, e, name, destname, destination, setdate);
}

short xpcoll_extload(char *name, t_symbol **classname, short volume)
{
    t_xpcoll *x = volume > 0 ? xpcoll_fromvolid(volume) : nullptr;
    t_xpcentry *e = x && name ? xpcoll_gettypenamedentry(x, gensym(name), k_external) : nullptr;
    const short folder = xpcoll_collectivesfolder();
    if (!e || single_check() || !classname || !*classname || !folder ||
        !externals_allowed(x, (*classname)->s_name, name))
        return -1;
    if (xpcoll_writemachoextern(x, e, e->e_name->s_name, name, folder, 0) != 0)
        return -1;
    return external_load_written(name, folder, classname);
}

} // extern "C"
