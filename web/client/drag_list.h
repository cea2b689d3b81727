/*
 * The list of files dragged over a page, as the text a page reads:
 * [ { "kind" : "file", "path" : "..." }, ... ] with the paths in the
 * system's own form.
 */
#ifndef VYL_WEB_DRAG_LIST_H
#define VYL_WEB_DRAG_LIST_H

#include <string>
#include <vector>

namespace vyl::web {

/* Names that no longer resolve to a file or folder are left out. */
std::string drag_list_text(const std::vector<std::string> &names);
/* The text as a JSON string: quoted, quotation marks and backslashes escaped. */
std::string json_quoted(const char *text);

} // namespace vyl::web

#endif
