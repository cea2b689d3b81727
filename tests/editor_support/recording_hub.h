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
};

// Makes the hub of the patcher's hub holder (which frees it).  It answers
// "hasparameters" with has_parameters, fills "getvaluedictionary" with
// "parameter_values" {"gain": 0.5}, and keeps a copy of what each
// "setvaluedictionary" gives it.
RecordingHub *install_recording_hub(t_object *patcher, bool has_parameters);

} // namespace editorsupport

#endif
