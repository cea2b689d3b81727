/*
 * Bubbles: the small floating balloon windows of the editor (assistance,
 * size read-outs, probes, watchpoints, object popups).  This file holds
 * the family: BubbleComponent (outline, placement beside a target on
 * the side with room, painting frame), BubbleContentComponent (fading,
 * lifetime, following a target component), BubbleMessageComponent (a
 * line or a wrapped paragraph of text, with an optional activity dot).
 * All coordinates given to the placement calls are screen pixels; the
 * screen's user area is read through one seam so that placement can be
 * worked out without a display.  Main thread only.
 */
#ifndef VYL_EDITOR_BUBBLE_COMPONENT_H
#define VYL_EDITOR_BUBBLE_COMPONENT_H

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class BubbleComponent : public juce::Component {
public:
    enum CircleConnectionPlace { CircleConnectionNone, CircleConnectionLeft, CircleConnectionRight };

    BubbleComponent();
    ~BubbleComponent() override;
    void paint(juce::Graphics &g) override;
    /* A bubble on the desktop that ignores clicks lets them through to
       the window beneath. */
    void addToDesktop(int styleFlags, void *nativeWindowToAttachTo = nullptr) override;
    virtual void getContentSize(int &width, int &height) = 0;
    virtual void paintContent(juce::Graphics &g, int width, int height) = 0;

    void setMargins(int horizontal, int vertical, int below);
    void setMinimumWidth(int width)
    {
        minimumWidth = width;
    }
    void setRound(double radius)
    {
        cornerRadius = float(radius);
    }
    void setShowBubble(bool show)
    {
        showBubble = show;
    }
    void setShowArrow(bool show)
    {
        showArrow = show;
    }
    void setBias(int b)
    {
        bias = b;
    }
    void setColours(juce::Colour top, juce::Colour bottom, juce::Colour outline);
    void setUseCircle(bool on, double radius, double margin, CircleConnectionPlace place, bool alternateColour);
    void setPosition(const juce::Rectangle<int> &target);
    void setPosition(int x, int y, const juce::Rectangle<int> &area);
    void setPositionUsingCenterMode(int x, int y, const juce::Rectangle<int> &area, int width, int height);

    /* The user area (the screen without panels) of the display holding a
       screen point; replaceable so that placement is testable headless. */
    static std::function<juce::Rectangle<int>(juce::Point<int>)> userAreaAt;

    juce::Path outline;
    juce::Rectangle<int> content;
    float cornerRadius = 3.0f;
    int marginX = 16, marginY = 16;
    int distance = 10;
    bool useCircle = false;
    float circleRadius = 0.0f;
    float outlineMargin = 3.0f;
    int extraBelow = 0;
    int minimumWidth = 0;
    juce::Path circleArea;
    bool showBubble = true;
    int bias = 0;
    bool showArrow = false;
    juce::Colour gradientTop, gradientBottom, outlineColour;
    bool useColours = false;
    bool centreMode = false;
    /* Where the arrow points, in screen pixels, after the last placement. */
    juce::Point<int> tip;

protected:
    /* The content size with the margins and the minimum width. */
    void getBubbleSize(int &width, int &height);
    void updatePathAndBounds(int tipX, int tipY, juce::Rectangle<int> area);
};

class BubbleContentComponent : public BubbleComponent, public juce::ComponentListener, public juce::Timer {
public:
    ~BubbleContentComponent() override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void timerCallback() override
    {
        fadeOutAndDelete();
    }
    void componentMovedOrResized(juce::Component &, bool, bool) override
    {
        updatePosition();
    }
    void componentBeingDeleted(juce::Component &) override
    {
        forgetTargetAndDelete();
    }
    void componentVisibilityChanged(juce::Component &c) override;
    void componentParentHierarchyChanged(juce::Component &c) override;

    void setFadeTimes(int in, int out);
    void setDuration(int ms)
    {
        duration = ms;
    }
    void showContentAt(int x, int y, const juce::Rectangle<int> &area);
    bool showContentAt(juce::Component *newTarget);
    void fadeIn();
    void fadeOutAndDelete();
    void updatePosition();
    juce::Component *getTarget() const
    {
        return target;
    }

    /* Whether the whole of a target shows on the screen: the topmost
       window at each corner; replaceable for tests without windows. */
    static std::function<bool(BubbleContentComponent *bubble, juce::Component *target, bool replaced)>
        targetIsUncovered;

    int fadeInTime = 0, fadeOutTime = 0, duration = 0;
    bool mouseIsOver = false;

private:
    void forgetTargetAndDelete();
    juce::Component *target = nullptr;
};

class BubbleMessageComponent;

/* The dot beside a message bubble's text, lit for 175 ms after each new
   text. */
class ActivityIndicator : public juce::Timer {
public:
    ActivityIndicator(BubbleMessageComponent *owner, juce::Colour active, juce::Colour idle, bool ring)
        : owner(owner), activeColour(active), idleColour(idle), ringStyle(ring)
    {}
    void paint(juce::Graphics &g, int width, int height);
    void timerCallback() override;

    BubbleMessageComponent *owner;
    juce::Colour activeColour, idleColour;
    int phase = 0;
    bool ringStyle;
};

class BubbleMessageComponent : public BubbleContentComponent {
public:
    BubbleMessageComponent();
    ~BubbleMessageComponent() override;
    void getContentSize(int &width, int &height) override;
    void paintContent(juce::Graphics &g, int width, int height) override;
    virtual void paintExtraContent(juce::Graphics &) {}

    void showAt(int x, int y, const juce::Rectangle<int> &area, const juce::String &newText);
    void showAt(const juce::Rectangle<int> &target, const juce::String &newText);
    bool showAt(juce::Component *target, const juce::String &newText);
    void setText(const juce::String &newText);
    void setUseActivityIndicator(bool on, juce::Colour active, juce::Colour idle, bool ringStyle);
    ActivityIndicator *getIndicator() const
    {
        return indicator.get();
    }

    juce::Colour textColour;
    juce::Font font;
    juce::String text;
    int textWidth = 0;
    juce::TextLayout layout;

private:
    void updateTextLayout(const juce::String &newText);
    void flash();
    std::unique_ptr<ActivityIndicator> indicator;
};

/* Makes a bubble window let clicks through to the window beneath it. */
void bubble_ignore_clicks(juce::Component *bubble);

} // namespace vyl::editor

#endif
