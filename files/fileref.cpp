/*
 * File references: one existing file or folder named independently of the
 * path table, with what has been learnt about it.  Path objects hand them
 * out when they parse names.  A symbolic link plays the part of an alias:
 * resolving it makes the reference name the link's target.
 */
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "path_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

/* The POSIX form of an absolute path text in any style, normalised to form
   C and cut to 2,047 characters; empty when it cannot be made. */
std::string posix_from_text(const char *text)
{
    char conformed[MAX_PATH_CHARS];
    std::strncpy(conformed, text, sizeof conformed - 1);
    conformed[sizeof conformed - 1] = '\0';
    locatefile_conformname(conformed);
    char posix[MAX_PATH_CHARS];
    if (path_nameconform(conformed, posix, PATH_STYLE_NATIVE, PATH_TYPE_PATH) != 0 || !posix[0])
        return "";
    std::string out = posix;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

long from_text(t_fileref *ref, const char *text, bool resolve)
{
    if (!ref || !text)
        return -1;
    std::memset(ref, 0, sizeof *ref);
    const std::string posix = posix_from_text(text);
    if (posix.empty() || !vyl::files::make_ref(posix, &ref->fr_ref))
        return -1;
    long isfolder = 0, wasalias = 0;
    if (resolve)
        fileref_resolvealias(ref, 1, &isfolder, &wasalias);
    if (vyl::files::ref_is_folder(ref->fr_ref))
        ref->fr_flags |= FILEREF_FOLDER;
    return 0;
}

} // namespace

extern "C" {

long fileref_fromstring(t_fileref *ref, const char *text)
{
    return from_text(ref, text, true);
}

long fileref_fromstring_no_alias_resolution(t_fileref *ref, const char *text)
{
    return from_text(ref, text, false);
}

/* make_ref follows links already; what is left is to name the target. */
long fileref_resolvealias(t_fileref *ref, long, long *isfolder, long *wasalias)
{
    if (!ref)
        return -1;
    if (wasalias)
        *wasalias = 0;
    const vyl::files::RefData d = vyl::files::ref_data(ref->fr_ref);
    struct stat st;
    if (d.valid && d.path && lstat(d.path->s_name, &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        if (realpath(d.path->s_name, target)) {
            vyl::files::make_ref(target, &ref->fr_ref);
            ref->fr_name = nullptr;
        }
        if (wasalias)
            *wasalias = 1;
    }
    if (isfolder)
        *isfolder = vyl::files::ref_is_folder(ref->fr_ref) ? 1 : 0;
    return 0;
}

long fileref_getname(t_fileref *ref, char *out)
{
    if (!ref || !out)
        return -1;
    if (!ref->fr_name) {
        const vyl::files::RefData d = vyl::files::ref_data(ref->fr_ref);
        if (!d.valid || !d.path)
            return -1;
        char last[MAX_PATH_CHARS];
        path_lastname(d.path->s_name, last);
        locatefile_conformname(last);
        ref->fr_name = gensym(last);
    }
    std::strncpy(out, ref->fr_name->s_name, MAX_PATH_CHARS - 1);
    out[MAX_PATH_CHARS - 1] = '\0';
    return 0;
}

long fileref_isfolder(t_fileref *ref)
{
    return ref && (ref->fr_flags & FILEREF_FOLDER) && !(ref->fr_flags & FILEREF_FORCEPACKAGE) ? 1 : 0;
}

} // extern "C"
