/*
 * The system side of the shared colour panel.  Linux has no system colour
 * panel, so it is a floating window titled "Colors" holding a colour
 * selector with swatches and alpha; it sends its receiver "colorchanged"
 * for each colour the user picks and "panelclosing" when it closes.  A
 * colour set from code never comes back as "colorchanged".
 */
#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"
#include "vyl/internal/colorpanel.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

struct Target {
    bool made = false;
    t_object *receiver = nullptr;
    bool guard = false; // on while a colour is being applied
};

Target &target()
{
    static Target t;
    return t;
}

class ColorsWindow : public juce::DocumentWindow, public juce::DeletedAtShutdown, private juce::ChangeListener {
public:
    ColorsWindow()
        : juce::DocumentWindow("Colors", juce::Colour::greyLevel(0.9f), juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar(true);
        selector_ = new ColourSelectorWithSwatches(31, 4, 7);
        selector_->setEmbedded(true); // the window moves, not the selector in it
        selector_->addChangeListener(this);
        setContentOwned(selector_, true);
        setAlwaysOnTop(true);
        setResizable(false, false);
        centreWithSize(getWidth(), getHeight());
    }
    ~ColorsWindow() override
    {
        selector_->removeChangeListener(this);
        clearSingletonInstance();
    }
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(ColorsWindow)

    void closeButtonPressed() override
    {
        setVisible(false);
        if (t_object *receiver = target().receiver)
            object_method(receiver, gensym("panelclosing"));
    }
    void showColour(const t_jrgba &c)
    {
        target().guard = true;
        selector_->setCurrentColour(colour_of(c), true);
        target().guard = false;
    }
    ColourSelectorWithSwatches &selector() { return *selector_; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster *) override
    {
        Target &t = target();
        if (t.guard || !t.receiver)
            return;
        const juce::Colour c = selector_->getCurrentColour();
        double components[4] = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
        t.guard = true;
        object_method(t.receiver, gensym("colorchanged"), components);
        t.guard = false;
    }

    ColourSelectorWithSwatches *selector_;
};

JUCE_IMPLEMENT_SINGLETON(ColorsWindow)

} // namespace

void cocoa_utils_colorpanel_init(t_object *receiver)
{
    target().made = true;
    target().receiver = receiver;
}

void cocoa_utils_colorpanel_show(const t_jrgba *color, long)
{
    if (!target().made || !color)
        return;
    ColorsWindow *window = ColorsWindow::getInstance();
    window->showColour(*color);
    window->setVisible(true);
    window->toFront(true);
}

void cocoa_utils_colorpanel_setcolor(const t_jrgba *color)
{
    ColorsWindow *window = ColorsWindow::getInstanceWithoutCreating();
    if (window && color && !target().guard)
        window->showColour(*color);
}

void colorpanel_window_close(void)
{
    if (ColorsWindow *window = ColorsWindow::getInstanceWithoutCreating())
        if (window->isVisible())
            window->closeButtonPressed();
}
