// A test-only controller of result views, class "trescontroller"
// (namespace "nobox"), bound to a name as a view's "controllername" finds
// it.  It answers the result questions of the prefixes "results" and
// "filtertab" from a table of rows that the test fills, and logs every
// question and event in order ("results_count", "results_getitem 3 0",
// "results_itemselected 5", "results_itemsubmenupopup 1 10 20 100 22",
// "getnthresult 0", "enableclickscreen 1", ...).  Rows past the table get
// empty answers.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_CONTROLLER_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_CONTROLLER_H

#include <functional>
#include <string>
#include <vector>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace editorsupport {

struct ControllerRow {
    std::string text;
    std::string info;
    std::string filename;
    t_jrgba background = {0, 0, 0, 0};
    t_jrgba frame = {0, 0, 0, 0};
    t_jrgba textcolor = {0, 0, 0, 1};
    long submenus = 0;
    t_object *drag = nullptr;      // not owned
    std::vector<std::string> menu; // the context menu's items
    std::string folder;            // for "getnthresult": the metadata's "path"; empty: no result
    std::function<void *()> preview; // makes the row's preview component (the view owns it)
};

struct RecordingController {
    t_object ob;
    std::vector<std::string> *asked;
    std::vector<ControllerRow> *rows;
    long count;    // the answer to "count"; -1: the table's size
    char mustfree; // hand texts out as copies the view must free
    t_symbol *name;
    t_object *results; // "getnthresult" dictionaries made so far, freed with it
};

// A controller bound to the name; object_free unbinds and frees it.
RecordingController *recording_controller_new(const char *name, std::vector<std::string> *asked,
                                              std::vector<ControllerRow> *rows);
// The questions asked, leaving out those of the words given (e.g. the
// many paint questions).
std::vector<std::string> asked_without(const std::vector<std::string> &asked, const std::vector<std::string> &words);

} // namespace editorsupport

#endif
