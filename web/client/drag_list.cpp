/*
 * The dragged files' list (drag_list.h).
 */
#include "drag_list.h"

#include "vyl/path_names.h"
#include "vyl/pathobject.h"

namespace vyl::web {

// The text must not be null. For example, a"b\c becomes "a\"b\\c" with its outer quotes; every
// other byte is copied as it is.
std::string json_quoted(const char *text)
{
    std::string quoted = "\"";
    for (const char *c = text; *c; c++) {
        if (*c == '"' || *c == '\\')
            quoted += '\\';
        quoted += *c;
    }
    return quoted + "\"";
}

std::string drag_list_text(const std::vector<std::string> &names)
{
    std::string text = "[ ";
    bool first = true;
    for (const std::string &name : names) {
        t_pathid folder = 0;
        char file[MAX_PATH_CHARS] = "";
        // The name is split into folder and file part; a file part left empty marks the entry as a
        // folder below.
        if (path_frompathname(name.c_str(), &folder, file) != 0)
            continue;
        char conformed[MAX_PATH_CHARS] = "";
        if (path_nameconform(name.c_str(), conformed, PATH_STYLE_NATIVE, PATH_TYPE_DATABASE) != 0)
            continue;
        if (!first)
            text += ", ";
        // Cleared only once a name has passed both checks, so skipped names leave no stray comma.
        first = false;
        text += std::string("{ \"kind\" : ") + (*file ? "\"file\"" : "\"folder\"") + ", \"path\" : " +
                json_quoted(conformed) + " }";
    }
    return text + " ]";
}

} // namespace vyl::web
