/*
 * The component a list box hands each patcher view: one hierarchical list
 * over a model the component owns, on a transparent background, filling
 * the component.  While the list shows the model, the model's "list" is
 * that list.
 */
#ifndef VYL_INTERNAL_LIST_BOX_COMPONENT_H
#define VYL_INTERNAL_LIST_BOX_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/hierarchical_list_box.h"

namespace vyl::editor {

template <typename Model>
class ListBoxComponent : public juce::Component {
public:
    /* The model is made for the box. */
    template <typename Box>
    explicit ListBoxComponent(Box *box) : model(box), list(juce::String(), &model)
    {
        list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        model.list = &list;
        addAndMakeVisible(list);
    }
    ~ListBoxComponent() override
    {
        model.list = nullptr;
    }

    void resized() override
    {
        list.setBounds(getLocalBounds());
    }

    HierarchicalListBox &getList()
    {
        return list;
    }
    Model &getModel()
    {
        return model;
    }

private:
    Model model; // made before the list, which is gone before it
    HierarchicalListBox list;
};

} // namespace vyl::editor

#endif
