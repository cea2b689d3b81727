/*
 * The small floating parts of a data view's component: the caption over a
 * column of the header, shown while the pointer is on that column when
 * the client's headline for it says more than its name; the "i" button
 * over a cell that asks for one, whose bubble shows the cell's clue; and
 * the click screen, a transparent cover that takes the next click while a
 * cell's popup is open and tells a kernel object.  Captions and the info
 * button are temporary windows of their own (on X11 override-redirect,
 * which the window manager does not manage).  Main thread only.
 */
#ifndef VYL_INSPECTOR_FLOATING_PARTS_H
#define VYL_INSPECTOR_FLOATING_PARTS_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "vyl/internal/types.h"

namespace vyl::editor {
class BubbleMessageComponent;
}

namespace vyl::inspector {

class DataViewComponent;

class TableHeaderCaptionComponent : public juce::Component {
public:
    explicit TableHeaderCaptionComponent(const juce::String &text) : text(text) {}
    void paint(juce::Graphics &g) override;
    const juce::String &getText() const { return text; }

private:
    juce::String text;
};

class TableHeaderCaptionTracker : public juce::MouseListener, public juce::ComponentListener {
public:
    /* Listens to the owner's table header and its children. */
    explicit TableHeaderCaptionTracker(DataViewComponent &owner);
    ~TableHeaderCaptionTracker() override;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void componentBeingDeleted(juce::Component &component) override;

    void showCaption();
    void hideCaption();
    /* Above the column's header, centred on it, 14 pixels wider than the
       headline. */
    static juce::Rectangle<int> determineCaptionPosition(juce::Rectangle<int> column, const juce::String &headline);
    TableHeaderCaptionComponent *getCaption() const { return caption.get(); }

private:
    int columnAt(const juce::MouseEvent &e) const;

    DataViewComponent &owner;
    juce::Component::SafePointer<juce::Component> header;
    int columnId = 0;
    std::unique_ptr<TableHeaderCaptionComponent> caption;
};

class InfoButtonComponent : public juce::Component, public juce::Timer {
public:
    /* bounds in screen pixels */
    InfoButtonComponent(DataViewComponent &owner, juce::Rectangle<int> bounds, juce::Colour fillColour,
                        juce::Colour letterColour);
    ~InfoButtonComponent() override;

    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseUp(const juce::MouseEvent &) override {}
    void paint(juce::Graphics &g) override;
    /* Shows the button as a window of its own, once. */
    void timerCallback() override;
    void showBubble();

    bool belongsTo(void *s, int r, int c) const { return section == s && row == r && columnId == c; }

    void *section = nullptr;
    int row = -1;
    int columnId = 0;

private:
    DataViewComponent &owner;
    juce::Colour fillColour, letterColour;
    std::unique_ptr<vyl::editor::BubbleMessageComponent> bubble;
};

class DataViewClickScreenComponent : public juce::Component {
public:
    DataViewClickScreenComponent(DataViewComponent &owner, t_object *target);
    ~DataViewClickScreenComponent() override;

    void mouseDown(const juce::MouseEvent &) override;

private:
    DataViewComponent &owner;
    t_object *target;
};

} // namespace vyl::inspector

#endif
