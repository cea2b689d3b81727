/*
 * The small operations on path names: splitting, joining, inspecting and
 * resolving dot components.  "/", ":" and "\" all count as separators.
 * Every output is a path-name buffer of MAX_PATH_CHARS bytes and is cut to
 * fit it.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/sysdateformat.h"

namespace {

using vyl::files::is_separator;


// Copies at most MAX_PATH_CHARS - 1 bytes and does not look for a terminator beyond them. Because
// it is a copy, callers can write to the buffer they read from.
std::string bounded(const char *name)
{
    return std::string(name, strnlen(name, MAX_PATH_CHARS - 1));
}

// Looks for "." or ".." as a whole component that has a separator before it. A leading "./"
// therefore does not count, and neither does a component such as "...".
bool needs_normalizing(const std::string &s, char sep)
{
    const std::string dot = std::string(1, sep) + "." + sep, dots = std::string(1, sep) + ".." + sep;
    auto ends = [&](const std::string &tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    return s.find(dot) != std::string::npos || s.find(dots) != std::string::npos || ends(std::string(1, sep) + ".") ||
           ends(std::string(1, sep) + "..");
}

} // namespace

namespace vyl::files {

// size counts the terminator and must be at least 1, since size - 1 would wrap around at zero.
void copy_name(const std::string &text, char *out, size_t size)
{
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// An empty folder gives the name alone, and a folder ending in "/" gains no second one, so "/" and
// "x" make "/x".
std::string posix_join(const std::string &folder, const char *name)
{
    if (!name || !*name)
        return folder;
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

} // namespace vyl::files

extern "C" {

// Resolves dot components in place. "Data:/a/../b" splits into "Data:", "a", ".." and "b"; ".."
// removes "a", leaving "Data:/b". Names without dot components return early and keep even doubled
// separators, which the rebuild would drop along with a trailing one.
void path_normalize(char *name, char separator)
{
    if (!name)
        return;
    const std::string s = bounded(name);
    if (!needs_normalizing(s, separator))
        return;
    std::vector<std::string> kept;
    size_t start = 0;
    bool stopped = false;
    while (start <= s.size() && !stopped) {
        size_t end = s.find(separator, start);
        if (end == std::string::npos)
            end = s.size();
        std::string part = s.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        // The first component is kept whatever it is, because it holds the volume, the symbolic
        // root or the "." of a relative name.
        if (kept.empty())
            kept.push_back(part);
        else if (part == "..") {
            // With just the first component left there is nothing to climb out of, so the scan
            // ends and what follows is not read: "Data:/../x" gives "Data:/".
            if (kept.size() == 1)
                stopped = true;
            else
                kept.pop_back();
        } else if (part != ".")
            kept.push_back(part);
    }
    std::string out = s[0] == separator ? std::string(1, separator) : "";
    for (size_t i = 0; i < kept.size(); ++i)
        out += (i ? std::string(1, separator) : "") + kept[i];
    // A lone component gets its separator back, so "Data:/." becomes "Data:/" and still reads as a
    // volume.
    if (kept.size() == 1)
        out += separator;
    vyl::files::copy_name(out, name);
}

// Judges by whichever of "/" and ":" comes first, and after a colon by the next character:
// "Data:/x" is slash, "C:\x" backslash and "Data:x" colon. With neither character present the
// answer is -1, even if there are backslashes.
long path_getstyle(const char *name)
{
    if (!name)
        return -1;
    const char *colon = std::strchr(name, ':');
    const char *slash = std::strchr(name, '/');
    if (slash && (!colon || slash < colon))
        return PATH_STYLE_SLASH;
    if (!colon)
        return -1;
    return colon[1] == '/' ? PATH_STYLE_SLASH : colon[1] == '\\' ? PATH_STYLE_BACKSLASH : PATH_STYLE_COLON;
}

char path_getseparator(const char *name)
{
    const char *found = name ? std::strpbrk(name, "/\\:") : nullptr;
    if (!found)
        return 0;
    // In "Data:/x" the colon belongs to the volume form, so the slash after it is the separator
    // reported.
    return *found == ':' && found[1] == '/' ? '/' : *found;
}

short path_namehasseparators(const char *name, short *kind)
{
    if (kind)
        *kind = 0;
    if (!name)
        return 0;
    bool relative = name[0] == '.' && (name[1] == '/' || name[1] == '\\');
    const char *found = std::strpbrk(name, "/\\:");
    if (!found && !relative)
        return 0;
    // kind stays 0 for a name like "a/b", whose first separator is a slash further in; a leading
    // separator or a first ":" or "\" sets it to 1.
    if (kind)
        *kind = relative || found == name || *found == ':' || *found == '\\' ? 1 : 0;
    return 1;
}

// kind tells the two spellings apart: 2 for "./" or ".\", 1 for a leading colon. A name starting
// with "../" is not relative here, unlike in read_name.
short path_nameisrelative(const char *name, short *kind)
{
    if (kind)
        *kind = 0;
    if (!name)
        return 0;
    if (name[0] == '.' && (name[1] == '/' || name[1] == '\\')) {
        if (kind)
            *kind = 2;
        return 1;
    }
    if (name[0] == ':') {
        if (kind)
            *kind = 1;
        return 1;
    }
    return 0;
}

// Trailing separators are ignored, so "a/b//" gives "b". The length returned is that of the text
// written, after any cut.
long path_lastname(const char *name, char *out)
{
    if (!name || !out)
        return 0;
    std::string s = bounded(name);
    while (!s.empty() && is_separator(s.back()))
        s.pop_back();
    size_t start = s.size();
    while (start > 0 && !is_separator(s[start - 1]))
        --start;
    vyl::files::copy_name(s.substr(start), out);
    return static_cast<long>(std::strlen(out));
}

// Unlike path_lastname, a trailing separator counts here: "a/b/" gives an empty name.
void path_namefrompathname(const char *name, char *out)
{
    if (!name || !out)
        return;
    const std::string s = bounded(name);
    size_t last = s.find_last_of("/:\\");
    vyl::files::copy_name(last == std::string::npos ? s : s.substr(last + 1), out);
}

void path_splitnames(const char *name, char *folder, char *last)
{
    if (!name)
        return;
    const std::string s = bounded(name);
    /* The last separator before the final character. */
    size_t cut = s.size() < 2 ? std::string::npos : s.find_last_of("/:\\", s.size() - 2);
    // With nothing to split, the whole name goes to folder and last is emptied. Either output may
    // be null.
    if (cut == std::string::npos) {
        std::string whole = s;
        while (!whole.empty() && is_separator(whole.back()))
            whole.pop_back();
        if (folder)
            vyl::files::copy_name(whole, folder);
        if (last)
            last[0] = '\0';
        return;
    }
    std::string tail = s.substr(cut + 1);
    while (!tail.empty() && is_separator(tail.back()))
        tail.pop_back();
    if (folder)
        vyl::files::copy_name(s.substr(0, cut), folder);
    if (last)
        vyl::files::copy_name(tail, last);
}

void path_finalseparator(char *name, long style)
{
    if (!name)
        return;
    size_t n = strnlen(name, MAX_PATH_CHARS - 1);
    // Any kind of separator at the end is accepted, even one from another style. A full buffer is
    // left alone, as there is no room for one more character and the terminator.
    if ((n > 0 && is_separator(name[n - 1])) || n + 1 >= MAX_PATH_CHARS)
        return;
    name[n] = style == PATH_STYLE_COLON ? ':' : style == PATH_STYLE_BACKSLASH ? '\\' : '/';
    name[n + 1] = '\0';
}

void path_concat(char *dst, const char *folder, const char *name, char separator)
{
    if (!dst || !folder || !name)
        return;
    std::string f = bounded(folder);
    // An empty folder also gains the separator, so the result then starts with it.
    if (f.empty() || !is_separator(f.back()))
        f += separator;
    vyl::files::copy_name(f + bounded(name), dst);
}

void path_sanitizeplugname(const char *in, char *out)
{
    if (!in || !out)
        return;
    std::string s;
    // One separator grows to five characters, so "A/B" becomes "A&#47;B". The size test stops the
    // loop once the text has reached the buffer's size; copy_name makes the final cut.
    for (const char *p = in; *p && s.size() < MAX_PATH_CHARS; ++p)
        s += *p == '/' ? "&#47;" : *p == ':' ? "&#58;" : *p == '\\' ? "&#92;" : std::string(1, *p);
    vyl::files::copy_name(s, out);
}

void path_desanitizeplugname(const char *in, char *out)
{
    if (!in || !out)
        return;
    std::string s;
    for (const char *p = in; *p && s.size() < MAX_PATH_CHARS; ++p) {
        char *end = nullptr;
        // Requiring a digit keeps strtol from accepting the spaces or signs it would otherwise
        // skip.
        if (p[0] == '&' && p[1] == '#' && p[2] >= '0' && p[2] <= '9') {
            long code = std::strtol(p + 2, &end, 10);
            // The code must fit one byte, and zero is refused because it would end the string
            // early. Anything else is copied as plain text from the "&" on.
            if (*end == ';' && code > 0 && code < 256) {
                s += static_cast<char>(code);
                // end points at the ";", which the loop's increment then steps over. Decoded
                // characters are not read again, so "&#38;#47;" gives "&#47;" and not a slash.
                p = end;
                continue;
            }
        }
        s += *p;
    }
    vyl::files::copy_name(s, out);
}

} // extern "C"
