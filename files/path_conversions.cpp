/*
 * Conversions between path names, references and URLs.
 */
#include <cstring>
#include <string>

#include "path_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

/* Callers of the system-path form hand it buffers of this size. */
constexpr size_t kSystemPathChars = 512;

} // namespace

extern "C" {

// Fills buffer with the reference's current path and returns 0, or returns -1. size counts the
// terminating zero: with size 512 a path of 511 bytes fits and one of 512 is refused, since a cut
// path could name another file.
long FSRefMakePathFormC(const FSRef *ref, char *buffer, long size)
{
    if (!ref || !buffer || size <= 0)
        return -1;
    std::string path = vyl::files::ref_live_path(*ref);
    if (path.empty() || path.size() >= static_cast<size_t>(size))
        return -1;
    vyl::files::copy_name(path, buffer, static_cast<size_t>(size));
    char *composed = nullptr;
    long length = 0;
    // When the name can't be conformed, the plain path copied just above stays in the buffer and
    // the call still succeeds.
    if (vylstring_conform(buffer, static_cast<long>(path.size()), &composed, &length)) {
        vyl::files::copy_name(composed, buffer, static_cast<size_t>(size));
        sysmem_freeptr(composed);
    }
    return 0;
}

short pathname_fromfsref(t_pathid *path, char *name, const FSRef *ref)
{
    if (!path || !name || !ref)
        return -1;
    char posix[MAX_PATH_CHARS];
    if (FSRefMakePathFormC(ref, posix, sizeof posix) != 0)
        return -1;
    // The id is gathered in a local, so *path keeps its old value on each failure.
    t_pathid id = 0;
    if (path_frompathname(posix, &id, name) != 0)
        return -1;
    *path = id;
    return 0;
}

// Rewrites the name in place, so the caller's buffer must hold MAX_PATH_CHARS bytes, not just the
// text. When the conversion fails the name is left as it was.
void locatefile_conformname(char *name)
{
    char *composed = nullptr;
    long length = 0;
    if (!name || !vylstring_conform(name, static_cast<long>(strnlen(name, MAX_PATH_CHARS - 1)), &composed, &length))
        return;
    vyl::files::copy_name(composed, name, MAX_PATH_CHARS);
    sysmem_freeptr(composed);
}

short path_tourl(const char *name, char *url)
{
    if (!name || !url)
        return -1;
    // Emptied before name is read, so the two must be different buffers; later failures leave an
    // empty string here.
    url[0] = '\0';
    std::string located(name, strnlen(name, MAX_PATH_CHARS - 1));
    size_t cut = located.find('#');
    if (cut == std::string::npos)
        cut = located.find('?');
    // The part from the mark on isn't in the file's name, so it is held back from the lookup:
    // "help.html#top" looks for "help.html" and keeps "#top".
    const std::string tail = cut == std::string::npos ? "" : located.substr(cut);
    located = located.substr(0, cut);
    char filename[MAX_PATH_CHARS];
    vyl::files::copy_name(located, filename, sizeof filename);
    t_pathid path = 0;
    t_fourcc type = 0;
    std::string posix;
    if (locatefile_extended(filename, &path, &type, nullptr, 0) != 0 || !vyl::files::posix_of(path, filename, posix))
        return -1;
    char boot[MAX_PATH_CHARS];
    if (path_nameconform(posix.c_str(), boot, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
        return -1;
    std::string out = "file://";
    for (const char *p = boot; *p; ++p)
        out += *p == ' ' ? std::string("%20") : std::string(1, *p);
    // The tail joins after the loop, so only the path has its spaces escaped: "my help.html#top"
    // ends as "my%20help.html#top".
    vyl::files::copy_name(out + tail, url, MAX_PATH_CHARS);
    return 0;
}

/* The boot volume "/" has no place under /Volumes on this platform, so the
   system path is the boot form, where other volumes do live under it. */
short path_toabsolutesystempath(t_pathid path, const char *name, char *out)
{
    if (!out)
        return -1;
    char absolute[MAX_PATH_CHARS];
    if (path_topotentialname(path, name, absolute, 0) != 0) {
        out[0] = '\0';
        return -1;
    }
    // Without a colon there is no volume name to convert, so a path such as "/tmp/a.txt" is copied
    // as it is, up to 511 bytes.
    if (!std::strchr(absolute, ':')) {
        // A cut name would point at some other file: refuse it whole.
        if (std::strlen(absolute) >= kSystemPathChars) {
            out[0] = '\0';
            return -1;
        }
        vyl::files::copy_name(absolute, out, kSystemPathChars);
        return 0;
    }
    return path_nameconform(absolute, out, PATH_STYLE_SLASH, PATH_TYPE_BOOT);
}

short path_topotentialunicodename(t_pathid path, const char *name, unsigned short **text, long *length)
{
    // On success *text is a new string that passes to the caller; on failure it is null.
    if (!text || !length)
        return -1;
    *text = nullptr;
    *length = 0;
    std::string posix;
    char boot[MAX_PATH_CHARS];
    if (!vyl::files::posix_of(path, name, posix) ||
        path_nameconform(posix.c_str(), boot, PATH_STYLE_NATIVE, PATH_TYPE_PATH) != 0)
        return -1;
    *text = UTF8ToUnicode(boot, length);
    return *text ? 0 : -1;
}

short path_fromunicodepathname(const unsigned short *text, t_pathid *path, char *name, long mustexist)
{
    long length = 0;
    char *utf8 = UnicodeToUTF8(text, 0, &length);
    if (!utf8)
        return -1;
    // The result is held in err so that the converted text is freed on success and failure alike.
    short err = mustexist ? path_frompathname(utf8, path, name) : path_frompotentialpathname(utf8, path, name);
    sysmem_freeptr(utf8);
    return err;
}

} // extern "C"
