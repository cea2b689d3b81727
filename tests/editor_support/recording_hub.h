// A parameter hub for tests: stands in the patcher tree's hub holder, says
// whether it holds parameters, gives the values it was set up with and
// keeps what it is given back.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_HUB_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_HUB_H

#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct RecordingHub {
    t_object ob;
    bool has_parameters;
    std::vector<t_object *> *values_given; // a copy of each "setvaluedictionary" dictionary, owned
    long windows_shown;                     // how many "show_window" it was sent
};

// Makes the hub of the patcher's hub holder (which frees it).  It answers
// "hasparameters" with has_parameters, fills "getvaluedictionary" with
// "parameter_values" {"gain": 0.5}, keeps a copy of what each
// "setvaluedictionary" gives it, and counts each "show_window".
RecordingHub *install_recording_hub(t_object *patcher, bool has_parameters);

} // namespace editorsupport

#endif
