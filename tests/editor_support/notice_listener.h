// A test-only client, class "tnotices" (namespace "nobox"), that attaches
// itself to an object and records every notification the object sends:
// its name and data pointer, in order.
#ifndef VYL_TESTS_EDITOR_SUPPORT_NOTICE_LISTENER_H
#define VYL_TESTS_EDITOR_SUPPORT_NOTICE_LISTENER_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct Notice {
    std::string name;
    void *data;
};

struct NoticeListener {
    t_object ob;
    std::vector<Notice> *notices;
};

// A listener attached to the object; freeing it (object_free) detaches it
// from an object still there.
NoticeListener *notice_listener_new(t_object *watched, std::vector<Notice> *notices);
// The names alone, leaving out the attribute notices every object sends.
std::vector<std::string> notice_names(const std::vector<Notice> &notices);

} // namespace editorsupport

#endif
