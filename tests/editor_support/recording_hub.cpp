// The recording parameter hub (recording_hub.h).
#include "recording_hub.h"

#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Plays the part of a patcher's parameter hub for a test, which then reads back what was asked of
// it. install_recording_hub allocates the object from the class that hub_class registers on first
// use, sets its fields and stores it in the holder; from then on it is reached by message name.
// What arrives is gathered in values_given and windows_shown, which the test reads through the
// returned pointer.
t_atom_long hub_hasparameters(RecordingHub *x)
{
    return x->has_parameters ? 1 : 0;
}

t_atom_long hub_getvaluedictionary(RecordingHub *, t_dictionary *d)
{
    // The values are nested inside the caller's d and are not released here once appended.
    t_dictionary *values = dictionary_new();
    dictionary_appendfloat(values, gensym("gain"), 0.5);
    dictionary_appenddictionary(d, gensym("parameter_values"), reinterpret_cast<t_object *>(values));
    return 0;
}

t_atom_long hub_setvaluedictionary(RecordingHub *x, t_dictionary *d)
{
    // A clone is kept, so the record does not change when the sender later edits or frees d. A
    // null d adds nothing and still answers 0.
    if (d)
        x->values_given->push_back(reinterpret_cast<t_object *>(dictionary_clone(d)));
    return 0;
}

void hub_show_window(RecordingHub *x)
{
    ++x->windows_shown;
}

void hub_free(RecordingHub *x)
{
    // The clones belong to the hub, so they go before the vector that lists them.
    for (t_object *d : *x->values_given)
        object_free(d);
    delete x->values_given;
}

t_class *hub_class()
{
    static t_class *c = [] {
        t_class *made = class_new("test_recording_hub", nullptr, as_method(hub_free), sizeof(RecordingHub), nullptr, 0);
        class_addmethod(made, as_method(hub_hasparameters), "hasparameters", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(hub_getvaluedictionary), "getvaluedictionary", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(hub_setvaluedictionary), "setvaluedictionary", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(hub_show_window), "show_window", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

RecordingHub *install_recording_hub(t_object *patcher, bool has_parameters)
{
    t_object *holder = jpatcher_get_hubholder(patcher);
    auto *x = holder ? static_cast<RecordingHub *>(object_alloc(hub_class())) : nullptr;
    // Null means that the patcher has no hub holder, in which case nothing was allocated, or that
    // the allocation failed.
    if (!x)
        return nullptr;
    x->has_parameters = has_parameters;
    x->windows_shown = 0;
    // Must exist before the hub is stored, as the methods use it without a check.
    x->values_given = new std::vector<t_object *>();
    object_obex_store(holder, gensym("_parameter_hub"), &x->ob);
    return x;
}

} // namespace editorsupport
