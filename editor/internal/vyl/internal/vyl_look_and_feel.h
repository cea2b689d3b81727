/*
 * The application's look-and-feel: scroll bars without arrow buttons, popup
 * menus, tabs, table headers, toolbars, buttons and the one-pixel text
 * caret drawn in the named interface colours of the current theme; the
 * painters of bars, list rows and section headers other components call;
 * and the patcher canvas's look-and-feel, which carries the user's "Show
 * Scroll Bars" choice.  Main thread only.
 */
#ifndef VYL_INTERNAL_VYL_LOOK_AND_FEEL_H
#define VYL_INTERNAL_VYL_LOOK_AND_FEEL_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

/* Appends one closed sub-path, clockwise from the top-left, with a quarter
   arc at each corner whose flag is set. */
void createRoundedPath(juce::Path &path, float x, float y, float width, float height, float radius, bool curveTopLeft,
                       bool curveTopRight, bool curveBottomLeft, bool curveBottomRight);

/* A button that reacts to nothing and paints nothing. */
class DummyButton : public juce::Button {
public:
    explicit DummyButton(const juce::String &name) : juce::Button(name) {}

    void mouseMove(const juce::MouseEvent &) override {}
    void mouseDown(const juce::MouseEvent &) override {}
    void mouseDrag(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}
    void triggerClick() override {}
    void paintButton(juce::Graphics &, bool, bool) override {}
};

/* A caret one pixel wide. */
class VylCaretComponent : public juce::CaretComponent {
public:
    explicit VylCaretComponent(juce::Component *owner) : juce::CaretComponent(owner) {}

    void setCaretPosition(const juce::Rectangle<int> &rect) override;
};

class VylLookAndFeel : public juce::LookAndFeel_V1 {
public:
    enum { popupMenuFillColourId = 0x2740001 };

    VylLookAndFeel();

    /* 0 for scroll bars that stay; the canvas's own choice may fade them.
       The patched toolkit's scroll bars ask it (a toolkit build without
       the patches keeps it as the look's own and never fades). */
    virtual int getScrollbarFadeOutTime()
    {
        return 0;
    }

    void drawScrollbarButton(juce::Graphics &, juce::ScrollBar &, int, int, int, bool, bool, bool) override {}
    void drawScrollbar(juce::Graphics &g, juce::ScrollBar &bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    juce::ImageEffectFilter *getScrollbarEffect() override
    {
        return nullptr;
    }
    int getDefaultScrollbarWidth() override
    {
        return 15;
    }
    int getScrollbarButtonSize(juce::ScrollBar &) override
    {
        return 0;
    }
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font &font) override;
    void playAlertSound() override {}
    void drawButtonBackground(juce::Graphics &g, juce::Button &button, const juce::Colour &, bool mouseOver,
                              bool mouseDown) override;
    void drawButtonText(juce::Graphics &g, juce::TextButton &button, bool mouseOver, bool mouseDown) override;
    /* The ring around a control that has the keyboard and asks to show it. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent(juce::Component &) override;
    juce::CaretComponent *createCaretComponent(juce::Component *owner) override;
    void drawPopupMenuBackground(juce::Graphics &g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics &g, const juce::Rectangle<int> &area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String &text,
                           const juce::String &shortcutKeyText, const juce::Drawable *icon,
                           const juce::Colour *textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator, int standardHeight, int &width,
                                   int &height) override;
    int getMenuWindowFlags() override
    {
        return 0x40000000 | 0x100;
    }
    int getPopupMenuBorderSize() override
    {
        return 1;
    }
    juce::Label *createSliderTextBox(juce::Slider &slider) override;
    /* The toolkit's placement, then the say of the editor's tooltip client
       under the mouse. */
    juce::Rectangle<int> getTooltipBounds(const juce::String &tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawResizableWindowBorder(juce::Graphics &g, int w, int h, const juce::BorderSize<int> &border,
                                   juce::ResizableWindow &) override;
    int getTabButtonSpaceAroundImage() override
    {
        return 0;
    }
    int getTabButtonOverlap(int) override
    {
        return 0;
    }
    int getTabButtonBestWidth(juce::TabBarButton &button, int depth) override;
    void drawTabButton(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver, bool mouseDown) override;
    void drawTabButtonText(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver, bool mouseDown) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar &, juce::Graphics &, int, int) override {}
    void createTabButtonShape(juce::TabBarButton &button, juce::Path &path, bool, bool) override;
    void fillTabButtonShape(juce::TabBarButton &button, juce::Graphics &g, const juce::Path &path, bool, bool) override;
    void drawTableHeaderBackground(juce::Graphics &g, juce::TableHeaderComponent &header) override;
    void drawTableHeaderColumn(juce::Graphics &g, juce::TableHeaderComponent &, const juce::String &name, int,
                               int width, int height, bool mouseOver, bool mouseDown, int flags) override;
    void paintToolbarBackground(juce::Graphics &g, int width, int height, juce::Toolbar &) override;
    juce::Button *createToolbarMissingItemsButton(juce::Toolbar &) override;
    void paintToolbarButtonBackground(juce::Graphics &, int, int, bool, bool, juce::ToolbarItemComponent &) override {}

    // Painters other components call after checking the default look.
    void paintBarBackground(juce::Graphics &g, int width, int height, bool, bool);
    void paintRowItem(juce::Graphics &g, int width, int height, bool, bool, const juce::Font &font,
                      const juce::Image &icon, const juce::Image &secondIcon, const juce::String &text,
                      juce::String &rightText, bool dashSeparator);
    void paintSectionHeader(juce::Graphics &g, int width, int height, bool selected, const juce::String &title,
                            bool hasTriangle, bool open, const juce::Font &font, const juce::String &countText,
                            bool bottomLine);
    void fillHeaderBackground(juce::Graphics &g, int width, int height, bool darker, bool bottomLine);
    void drawDisclosureTriangle(juce::Graphics &g, juce::Colour colour, int width, int height, bool open, bool);

    /* The named interface colour, transparent black for a name no colour
       carries. */
    static juce::Colour namedColour(const char *name);
    static juce::Font systemFont(float height, int styleFlags);

    double itemHeightFactor = 1.5;
    int itemSideMargin = 0; // 0: the item height
};

/* The canvas's scroll bars: 15 pixels and no fading when they are always
   shown, else 11 pixels fading out over 700 ms.  One instance, deleted at
   shutdown. */
class PatcherLookAndFeel : public VylLookAndFeel, public juce::DeletedAtShutdown {
public:
    ~PatcherLookAndFeel() override;

    static PatcherLookAndFeel *getInstance();

    int getDefaultScrollbarWidth() override;
    int getScrollbarFadeOutTime() override;

private:
    PatcherLookAndFeel() = default;
};

/* 1 when the system shows scroll bars always (so on Linux), 0 for overlay
   scroll bars. */
long cocoa_utils_getscrollbarpreference();

} // namespace vyl::editor

#endif
