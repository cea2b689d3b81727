// What the path files share: the folder identity behind FSRef, the special
// folders that symbolic roots stand for, and the path table's lock.
#ifndef VYL_FILES_PATH_INTERNAL_H
#define VYL_FILES_PATH_INTERNAL_H

#include <string>

#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace vyl::files {

/* An FSRef on this platform: device and inode number, which survive a
   rename, and the path the item had when the reference was made. */
struct RefData {
    uint64_t dev;
    uint64_t ino;
    t_symbol *path; /* interned, never freed */
    uint32_t mode;
    uint32_t valid;
};
static_assert(sizeof(RefData) <= sizeof(FSRef), "a reference fits its record");

/* A reference to what a POSIX path names (symbolic links followed). */
bool make_ref(const std::string &posix, FSRef *ref);
RefData ref_data(const FSRef &ref);
bool ref_is_folder(const FSRef &ref);
bool same_ref(const FSRef &a, const FSRef &b);
/* The reference's path while it still names the same item; empty once the
   item was moved, renamed or replaced. */
std::string ref_live_path(const FSRef &ref);
/* Points the reference at a new path of the same item. */
void ref_moved_to(FSRef *ref, const std::string &posix);
/* A record's POSIX name where its folder is now ("" when the folder is
   gone); a record without a reference has only the name it was given. */
std::string current_name(t_pathobject *po);

/* Folders behind the symbolic roots, as POSIX paths (empty when unknown). */
std::string home_folder();
std::string desktop_folder();
std::string documents_folder();
/* The running executable, and the folder that holds it. */
std::string application_file();
std::string application_folder();
/* For tests: the application taken to be another file ("" the running one). */
void set_application_file(const std::string &posix);
/* The bundle's resources ("resources" beside the executable, the
   application folder itself when it is no bundle) and the Wuz root found
   from them. */
std::string resources_folder();
std::string support_folder();

/* The host program's edition.  The file that holds Vyl's code; the Vyl
   application found from an image's folder upwards ("" when none, logged);
   the same, looked for once per image; the plug-in library's location;
   for tests, the root that holds its location file. */
std::string running_image();
std::string find_host_application(const std::string &image);
std::string host_application_folder(const std::string &image);
std::string plugin_library_location();
void set_host_root(const std::string &root);
/* A folder whose "Contents/Info.plist" names Vyl's bundle identifier. */
bool is_vyl_application(const std::string &folder);
std::string preferences_folder();
std::string temporary_folder();
/* The user's Application Support: the XDG data folder. */
std::string appsupport_folder();
/* The system's shared data folder. */
std::string shared_folder();
std::string uservyl_folder();
bool is_folder(const std::string &posix);
/* The id of a folder, created with its parents when asked; 0 when missing. */
t_pathid folder_id(const std::string &posix, bool create = false);

/* The path of a name in a folder: a negative id through the path table, 0
   taking the name as a path of its own. */
bool posix_of(t_pathid path, const char *name, std::string &out);

/* "/", ":" and "\\" all separate path names. */
inline bool is_separator(char c)
{
    return c == '/' || c == ':' || c == '\\';
}

/* Copies a name into a buffer of `size` bytes, cut to fit. */
void copy_name(const std::string &text, char *out, size_t size = MAX_PATH_CHARS);

/* A file name joined to a POSIX folder path ("" names the folder). */
std::string posix_join(const std::string &folder, const char *name);

/* The path with each name that is not on disk as given replaced by the
   folder entry of the same composed (form C) name, where there is one. */
std::string on_disk(const std::string &posix);

/* The folder of a package by name, through the package layer's hook (0
   when there is no such package or no package layer). */
t_pathid package_path(t_symbol *name);

/* Tells the fast path cache that the search path changed (called without
   the lists' lock). */
void search_path_changed();

/* Appends a folder with the given top and parent as a recursive node and,
   when asked, scans its subfolders (the start-up's own builds). */
void path_build_below(t_pathlink **list, t_pathid path, t_pathid top, t_pathid parent, bool subfolders);
/* A folder that is the root of its volume. */
bool is_volume_root(t_pathid path);
/* Follows a changed folder of the search path that is still there: new
   subfolders are appended (with the folder's top), vanished ones leave. */
void search_path_rescan(t_pathid path);

/* The product folder in Documents was just made: the full edition copies
   the older version's packages into it on a thread of its own. */
void product_folder_made(const std::string &product_name);
/* Whether that copy was started in this run (it tells the file database
   when the folder is ready). */
bool packages_copy_started();

/* The type and creator stored with a file (0 when none). */
void stored_fileinfo(const std::string &posix, t_fourcc &type, t_fourcc &creator);

/* For tests: empties the search-path slots. */
void slots_clear();

/* For tests: the table's slot count. */
long path_table_slots();

} // namespace vyl::files

#endif
