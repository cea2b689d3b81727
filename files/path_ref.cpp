/*
 * Folder and file identities.  What the file manager of other platforms
 * calls a reference is here the device and inode number of the item, which
 * survive renames, kept with the path the item had when it was referenced.
 * A reference whose path no longer names the same item has moved: renamed
 * in place, it is found again among its old parent's entries; moved
 * elsewhere, it names nothing until a probe names it anew.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "path_internal.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

/* FSRef bytes have no alignment of their own: they are copied, not cast. */
void store(FSRef &ref, const vyl::files::RefData &d)
{
    std::memcpy(ref.hidden, &d, sizeof d);
}

bool identity_of(const std::string &posix, struct stat &st)
{
    return !posix.empty() && stat(posix.c_str(), &st) == 0;
}

bool same_item(const std::string &posix, const vyl::files::RefData &d)
{
    struct stat st;
    return identity_of(posix, st) && st.st_dev == d.dev && st.st_ino == d.ino;
}

/* The new name of an item renamed inside its folder, "" when it is gone. */
std::string renamed_in_parent(const vyl::files::RefData &d)
{
    const std::string old = d.path->s_name;
    const size_t slash = old.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= old.size())
        return "";
    const std::string parent = old.substr(0, slash);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(parent.empty() ? "/" : parent.c_str()), closedir);
    if (!dir)
        return "";
    while (const dirent *entry = readdir(dir.get())) {
        if (entry->d_ino != d.ino || !std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        const std::string candidate = parent + "/" + entry->d_name;
        if (same_item(candidate, d))
            return candidate;
    }
    return "";
}

} // namespace

namespace vyl::files {

bool make_ref(const std::string &posix, FSRef *ref)
{
    struct stat st;
    const std::string found = on_disk(posix);
    if (!ref || !identity_of(found, st))
        return false;
    std::memset(ref, 0, sizeof *ref);
    RefData d{};
    d.dev = st.st_dev;
    d.ino = st.st_ino;
    d.path = gensym(found.c_str());
    d.mode = st.st_mode;
    d.valid = 1;
    store(*ref, d);
    return true;
}

RefData ref_data(const FSRef &ref)
{
    RefData d;
    std::memcpy(&d, ref.hidden, sizeof d);
    return d;
}

bool ref_is_folder(const FSRef &ref)
{
    const RefData d = ref_data(ref);
    return d.valid && S_ISDIR(d.mode);
}

bool same_ref(const FSRef &a, const FSRef &b)
{
    const RefData x = ref_data(a), y = ref_data(b);
    return x.valid && y.valid && x.dev == y.dev && x.ino == y.ino;
}

std::string ref_live_path(const FSRef &ref)
{
    const RefData d = ref_data(ref);
    if (!d.valid || !d.path)
        return "";
    return same_item(d.path->s_name, d) ? d.path->s_name : renamed_in_parent(d);
}

std::string current_name(t_pathobject *po)
{
    if (!ref_data(po->po_ref).valid)
        return po->po_name;
    char path[MAX_PATH_CHARS];
    if (FSRefMakePathFormC(&po->po_ref, path, sizeof path) != 0)
        return "";
    if (std::strcmp(path, po->po_name) != 0) {
        copy_name(path, po->po_name);
        po->po_key = pathobject_revlowerhash(po->po_name);
    }
    return po->po_name;
}

void ref_moved_to(FSRef *ref, const std::string &posix)
{
    RefData d = ref_data(*ref);
    d.path = gensym(posix.c_str());
    store(*ref, d);
}

} // namespace vyl::files
