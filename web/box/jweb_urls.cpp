/*
 * The addresses of a web view box: escapes, the portable file URLs of
 * documents and the paths they load, and the reference page's
 * search-results address.
 */
#include "jweb_urls.h"

#include <cctype>
#include <cstring>

#include "vyl/locatefile.h"
#include "vyl/path_names.h"
#include "vyl/path_relative.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/registration.h"
#include "vyl/special_folders.h"
#include "vyl/symbol.h"

namespace vyl::web {

namespace {

const char kFile[] = "file://";
// An array rather than a pointer, so sizeof counts the characters and the terminator: 8 - 1 = 7.
const size_t kFileLength = sizeof kFile - 1;
const size_t kTextLimit = 2047; // the path functions' buffers hold 2,048 bytes

// Gives 0 to 15, or -1 for any other character, which callers must test before combining digits.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool begins_with_file(const std::string &url)
{
    return url.compare(0, kFileLength, kFile) == 0;
}

// A fresh name for the results file, without digits (0 becomes a, 9 j).
std::string results_file_name()
{
    // Copied into a string because the loop rewrites characters, and the symbol's own text must
    // stay unchanged.
    std::string name = symbol_unique()->s_name;
    for (char &c : name)
        if (c >= '0' && c <= '9')
            c = char(c + 49);
    return name + ".json";
}

} // namespace

std::string decode_escapes(const std::string &text, bool plus_is_blank)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Two characters must follow the "%", so a cut-off "%4" at the end is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
            // "%2F" gives 2 * 16 + 15 = 47, a "/". "%00" stays as text, since a zero byte would
            // cut the result short for callers that pass c_str().
            if (high >= 0 && low >= 0 && (high | low) != 0) {
                out += char(high * 16 + low);
                // With the loop's own step this skips the whole escape, so decoded text is not
                // decoded again: "%2541" becomes "%41". An escaped plus likewise stays a plus.
                i += 2;
                continue;
            }
        }
        out += plus_is_blank && c == '+' ? ' ' : c;
    }
    return out;
}

std::string escape_url(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 are valid for isalnum and index the digit table correctly:
    // 0xC3 gives 12 and 3, written "%C3". Slashes are kept, so paths stay readable as paths.
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string stored_url(const std::string &url, t_pathid patcher_folder)
{
    if (!begins_with_file(url))
        return url;
    const std::string name = decode_escapes(url.substr(kFileLength), false);
    // Measured after decoding, as the decoded text is what the path functions receive.
    if (name.size() > kTextLimit)
        return url;
    t_pathid folder = 0;
    char filename[4096] = "";
    if (path_frompathname(name.c_str(), &folder, filename) != 0 || !filename[0])
        return url;
    // A patcher folder of 0 means none and must not count as a match.
    const bool portable = (patcher_folder != 0 && folder == patcher_folder) || path_insearchpath(folder);
    return portable ? std::string(kFile) + filename : url;
}

std::string loaded_url(const std::string &url, t_pathid patcher_folder)
{
    // Only bare names are looked up. A "/" after the prefix marks a path that is already absolute,
    // and the prefix alone names nothing.
    if (!begins_with_file(url) || url.size() == kFileLength || url[kFileLength] == '/')
        return url;
    const std::string name = decode_escapes(url.substr(kFileLength), false);
    if (name.size() > kTextLimit)
        return url;
    char found[4096] = "";
    std::strcpy(found, name.c_str());
    // The patcher's own folder first: a page kept by name beside it is
    // found there whether or not that folder is on the search path.
    t_pathid folder = patcher_folder;
    t_path_fileinfo info;
    t_fourcc type = 0;
    // When the file is in the patcher's folder, path_fileinfo returns 0, the search is skipped and
    // folder keeps its initial value. Otherwise locatefile_extended sets folder.
    if ((patcher_folder == 0 || path_fileinfo(found, patcher_folder, &info) != 0) &&
        locatefile_extended(found, &folder, &type, nullptr, 0) != 0)
        return url;
    char full[4096] = "";
    if (path_toabsolutesystempath(folder, found, full) != 0)
        return url;
    return std::string(kFile) + full;
}

// An empty result has two meanings: with *error false the url holds no file address, with *error
// true the paths could not be worked out.
std::string search_results_url(const std::string &url, const std::string &path, bool *error)
{
    *error = false;
    const std::string results = results_file_name();
    const size_t slash = path.rfind('/');
    // Only the last part is searched for: "a/b/cos~" gives "cos~".
    const std::string query = slash == std::string::npos ? path : path.substr(slash + 1);
    // Drops the results of an earlier search, so repeated searches do not pile up parameters; a
    // url without them is kept whole.
    std::string base = url.substr(0, url.find("?search_results"));
    const size_t file = base.find(kFile);
    if (file == std::string::npos)
        return std::string();
    const std::string page = base.substr(file + kFileLength);
    t_pathid folder = 0;
    char filename[4096] = "";
    char temp[4096] = "";
    char relative[4096] = "";
    // The length test comes first, so an overlong page path never reaches path_frompathname.
    const bool resolved = page.size() <= kTextLimit && path_frompathname(page.c_str(), &folder, filename) == 0 &&
                          path_toabsolutesystempath(path_tempfolder(), "", temp) == 0;
    const std::string target = std::string(temp) + "/" + results;
    if (!resolved || target.size() > kTextLimit || path_torelativepath(folder, target.c_str(), relative) != 0) {
        *error = true;
        return std::string();
    }
    // Escaping turns "&" within a value into "%26", so it cannot end the parameter early. The
    // results path is relative to the page's folder.
    return base + "?search_results=" + escape_url(relative) + "&query=" + escape_url(query);
}

} // namespace vyl::web
