// A test-only downloader, class "vylurl" (namespace "box"), standing for
// the one the application asks to fetch a web address: "set_dictionary"
// records the request's address and output file, the completion function
// and the name, and downloads nothing.  A test calls the completion itself.
#ifndef VYL_TESTS_EDITOR_SUPPORT_URL_DOWNLOADER_H
#define VYL_TESTS_EDITOR_SUPPORT_URL_DOWNLOADER_H

#include <string>

#include "vyl/dictionary.h"
#include "vyl/types.h"

namespace editorsupport {

using UrlCompletion = void (*)(t_symbol *name, t_dictionary *result);

struct UrlRequest {
    std::string url, filename_out;
    long overwrite = 0;
    UrlCompletion done = nullptr;
    t_symbol *name = nullptr;
    int count = 0; // requests heard
};

// Registers the class once; every instance records into the one request.
void url_downloader_init();
UrlRequest &url_downloader_last();

} // namespace editorsupport

#endif
