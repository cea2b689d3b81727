/*
 * The addresses of a web view box: the escapes of page and file URLs,
 * the messages a page sends by requesting "vylmessage:" and "vyl:" URLs,
 * the portable form of file URLs kept in documents and the full path
 * they load, and the search-results address of the reference page.
 */
#ifndef VYL_WEB_JWEB_URLS_H
#define VYL_WEB_JWEB_URLS_H

#include <string>

#include "vyl/pathobject.h"
#include "vyl/types.h"

namespace vyl::web {

/* "%" and two hexadecimal digits become that byte, but "%00" (a symbol
   never holds a NUL); every other "%" stays.  With plus_is_blank, "+"
   becomes a blank. */
std::string decode_escapes(const std::string &text, bool plus_is_blank);

/* Every byte but letters, digits, "-", ".", "_", "~" and "/" as "%XX". */
std::string escape_url(const std::string &text);

/* The form kept in the box's "url": a file URL whose folder is the top
   patcher's (vol, 0 for none) or in the search path becomes "file://"
   and the file name alone; any other URL is kept. */
std::string stored_url(const std::string &url, t_pathid patcher_folder);

/* What a component loads: a file URL with a bare name becomes the
   absolute file URL of the file of that name in the top patcher's folder
   (vol, 0 for none) or else on the search path; any other URL, or a name
   not found, loads unchanged. */
std::string loaded_url(const std::string &url, t_pathid patcher_folder);

/* The rewritten box URL that makes the reference page show the search
   results of the query (the last part of the path), or "" when the box's
   URL holds no "file://" (error set when its folder did not resolve). */
std::string search_results_url(const std::string &url, const std::string &path, bool *error);

} // namespace vyl::web

#endif
