// A test-only stand-in for the text box "comment" (namespace "box") that a
// Console search row builds: it records the last text each box was given
// with "set" or "setwithtruncation" (with the width asked and the suffix
// kept).
#ifndef VYL_TESTS_EDITOR_SUPPORT_SEARCH_ROW_BOXES_H
#define VYL_TESTS_EDITOR_SUPPORT_SEARCH_ROW_BOXES_H

#include <map>
#include <string>

#include "vyl/types.h"

namespace editorsupport {

struct ShownText {
    std::string text;
    long width; // -1 for "set"
    std::string suffix;
};

std::map<t_object *, ShownText> &shown_texts();
void search_row_boxes_init();

} // namespace editorsupport

#endif
