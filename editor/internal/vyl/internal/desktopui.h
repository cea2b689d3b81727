/*
 * The component behind a desktop drawing surface (vyl/jdesktopui.h): a
 * toolkit component on the desktop as a temporary window that ignores
 * keys, with the timer of its fades.  The fades read the time from a
 * millisecond counter that tests may replace.
 */
#ifndef VYL_INTERNAL_DESKTOPUI_H
#define VYL_INTERNAL_DESKTOPUI_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/jdesktopui.h"

class DesktopUIComponent : public juce::Component, public juce::Timer {
public:
    DesktopUIComponent(t_object *owner, t_jdesktopui_flags flags);
    ~DesktopUIComponent() override;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics &g) override;
    void timerCallback() override;

    /* Shows or hides, at once or through a fade. */
    void setShown(bool shown);
    void setFadeTimes(int32_t in, int32_t out);
    t_jgraphics *context() const { return paintContext; }
    float getPaintOpacity() const { return opacity; }
    t_jdesktopui_flags getFlags() const { return flags; }
    /* The owner was freed: nothing more goes to it. */
    void forgetOwner() { owner = nullptr; }

    /* The millisecond counter of the fades (the toolkit's by default). */
    static void setClock(uint32_t (*now)());

private:
    void sendMouse(const char *selector, const juce::MouseEvent &e);

    t_object *owner;
    t_jdesktopui_flags flags;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
    t_jgraphics *paintContext = nullptr;
    float opacity = 1.0f;
    float fadeTarget = 1.0f;
    uint32_t fadeEnd = 0;
    t_object *link = nullptr; /* learns of the owner's end */
};

#endif
