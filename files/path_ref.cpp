/*
 * Folder and file identities.  What the file manager of other platforms
 * calls a reference is here the device and inode number of the item, which
 * survive renames, kept with the path the item had when it was referenced.
 * A reference whose path no longer names the same item has moved; the path
 * table learns its new name from the next probe that names it.
 */
#include <sys/stat.h>

#include <cstring>

#include "path_internal.h"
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

} // namespace

namespace vyl::files {

bool make_ref(const std::string &posix, FSRef *ref)
{
    struct stat st;
    if (!ref || !identity_of(posix, st))
        return false;
    std::memset(ref, 0, sizeof *ref);
    RefData d{};
    d.dev = st.st_dev;
    d.ino = st.st_ino;
    d.path = gensym(posix.c_str());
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
    struct stat st;
    if (!d.valid || !d.path || !identity_of(d.path->s_name, st) || st.st_dev != d.dev || st.st_ino != d.ino)
        return "";
    return d.path->s_name;
}

void ref_moved_to(FSRef *ref, const std::string &posix)
{
    RefData d = ref_data(*ref);
    d.path = gensym(posix.c_str());
    store(*ref, d);
}

} // namespace vyl::files
