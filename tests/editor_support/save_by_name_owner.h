// A test-only owner of the save-by-name prompt (class "tsavebyname",
// namespace "nobox"): it answers the prompt's questions from its fields and
// records every message it is sent, with the name it came with.
#ifndef VYL_TESTS_EDITOR_SUPPORT_SAVE_BY_NAME_OWNER_H
#define VYL_TESTS_EDITOR_SUPPORT_SAVE_BY_NAME_OWNER_H

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct SaveByNameOwner {
    t_object ob;
    int64_t count;
    std::string *name;               // proposed by "gettext"
    std::vector<std::string> *heard; // "selector" or "selector text"
    long disappeared;                // "disappeartime" calls
};

// A new owner proposing the name, with that many items; free it with
// object_free.
SaveByNameOwner *save_by_name_owner_new(const char *name, int64_t count);

} // namespace editorsupport

#endif
