// A document owner for closing and saving tests: it stands where a
// patcher view owns a window, answers the window object's questions as
// the test sets them, records what it is asked, and frees its window when
// told to close.  Its "patcher" is another of these (or null), whose
// "parentpatcher" links subpatchers to their parents.
#ifndef VYL_TESTS_DOCUMENT_OWNER_H
#define VYL_TESTS_DOCUMENT_OWNER_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct DocumentOwner {
    t_object ob;
    t_symbol *filename, *name, *title, *filepath, *savefilepath;
    char dirty, visible;
    t_object *patcher, *parentpatcher;
    long refcountoverride, forbidclose, saveto_result;
    short okclose_answer; // 0: the owner has no answer of its own
    t_object *window;     // freed by "close"
    bool closed;
    std::vector<std::string> *heard;
};

/* A new owner with empty names; window is set by the test. */
DocumentOwner *document_owner_new();

} // namespace editorsupport

#endif
