/*
 * The base of the previews a browser category puts at the left of its
 * result rows: a component told whenever the row it sits in shows another
 * result (its component id then names the row's file).
 */
#ifndef VYL_EDITOR_BROWSER_PREVIEW_COMPONENT_H
#define VYL_EDITOR_BROWSER_PREVIEW_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

class PreviewComponent : public juce::Component {
public:
    ~PreviewComponent() override = default;
    /* Called after the row is pointed at another result and the
       component id set to its file name. */
    virtual void initializePreview() {}
};

#endif
