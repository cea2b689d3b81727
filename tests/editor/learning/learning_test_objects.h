// What the learning boxes' tests stand in for: a patcher view that keeps
// the component a box hands it, and an application object that writes
// down the documents it is asked to show.
#ifndef VYL_TESTS_EDITOR_LEARNING_TEST_OBJECTS_H
#define VYL_TESTS_EDITOR_LEARNING_TEST_OBJECTS_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "vyl/class.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace learningtest {

/* The component last handed to a contained-component view. */
inline juce::Component *&contained_component()
{
    static juce::Component *component = nullptr;
    return component;
}

/* A view that takes "setcontainedcomponent"; the test frees it. */
inline t_object *new_contained_view()
{
    static t_class *c = [] {
        t_class *made = class_new("tlearningview", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(+[](t_object *, t_object *, juce::Component *component) {
                            contained_component() = component;
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

/* The documents the stand-in application was asked to show. */
inline std::vector<std::string> &documents_shown()
{
    static std::vector<std::string> asked;
    return asked;
}

/* An application object that records "showdoc"; the test frees it. */
inline t_object *new_document_app()
{
    static t_class *c = [] {
        t_class *made = class_new("tlearningapp", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(+[](t_object *, t_symbol *file) { documents_shown().push_back(file->s_name); }),
                        "showdoc", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

} // namespace learningtest

#endif
