/*
 * The application's look-and-feel: what it draws differently from the
 * toolkit's first look, in the named colours of the current theme (read at
 * each paint, so a theme change recolours the interface), with the system
 * font; the rounded path of its buttons; the inert button of a toolbar's
 * overflow; the one-pixel caret.
 */
#include "../lists/disclosure_triangle.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/internal/tooltip_client.h"
#include "vyl/jpatcher.h"

namespace vyl::editor {

namespace {

constexpr float pi = juce::MathConstants<float>::pi;

float text_width(const juce::Font &font, const juce::String &text)
{
    return font.getStringWidthFloat(text);
}

} // namespace

// Walks clockwise from the left edge. A rounded corner ends its line one radius short and lets a
// quarter arc finish the turn; a square one runs to the corner itself. With a radius of 10 on a
// 100 by 40 box at the origin, the path starts at (0, 10), arcs to (10, 0) and goes on to (90, 0).
// The radius is not clamped, so beyond half of a side the arcs would overlap.
void createRoundedPath(juce::Path &path, float x, float y, float width, float height, float radius, bool curveTopLeft,
                       bool curveTopRight, bool curveBottomLeft, bool curveBottomRight)
{
    float d = 2 * radius, r = x + width, b = y + height;
    path.startNewSubPath(x, curveTopLeft ? y + radius : y);
    // Path angles run clockwise from twelve o'clock, so 1.5 pi is the left of the circle and 2 pi
    // its top. Each arc must begin where the previous line stopped, or a stray segment would join
    // them.
    if (curveTopLeft)
        path.addArc(x, y, d, d, 1.5f * pi, 2 * pi);
    path.lineTo(curveTopRight ? r - radius : r, y);
    if (curveTopRight)
        path.addArc(r - d, y, d, d, 0, 0.5f * pi);
    path.lineTo(r, curveBottomRight ? b - radius : b);
    if (curveBottomRight)
        path.addArc(r - d, b - d, d, d, 0.5f * pi, pi);
    path.lineTo(curveBottomLeft ? x + radius : x, b);
    if (curveBottomLeft)
        path.addArc(x, b - d, d, d, pi, 1.5f * pi);
    path.closeSubPath();
}

void VylCaretComponent::setCaretPosition(const juce::Rectangle<int> &rect)
{
    // The base call keeps the blinking and visibility going but sets its own, wider bounds, so the
    // one-pixel bounds have to come after it.
    juce::CaretComponent::setCaretPosition(rect);
    setBounds(rect.getX(), rect.getY(), 1, rect.getHeight());
}

VylLookAndFeel::VylLookAndFeel()
{
    setColour(juce::PopupMenu::headerTextColourId, juce::Colours::grey);
    // The menu window itself stays clear so that the corners outside the rounded fill show what
    // lies behind. The visible grey has its own id, which drawPopupMenuBackground reads.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
    setColour(popupMenuFillColourId, juce::Colour(198, 198, 198).withAlpha(0.95f));
}

juce::Colour VylLookAndFeel::namedColour(const char *name)
{
    // This starting value is what the caller gets if the lookup writes nothing: an unresolved name
    // then paints nothing instead of an arbitrary colour.
    juce::Colour colour = juce::Colours::transparentBlack;
    jcolor_getjucecolor(gensym(name), colour);
    return colour;
}

juce::Font VylLookAndFeel::systemFont(float height, int styleFlags)
{
    t_symbol *name = systemfontsym();
    // A null symbol falls back to the toolkit's default sans serif name, so a font can be built
    // either way.
    return juce::Font(name ? juce::String::fromUTF8(name->s_name) : juce::Font::getDefaultSansSerifFontName(), height,
                      styleFlags);
}

juce::Typeface::Ptr VylLookAndFeel::getTypefaceForFont(const juce::Font &font)
{
    // The one lookup of the system: "Sans Serif" is the default sans face.
    return jgraphics_typeface_for_font(font);
}

void VylLookAndFeel::drawScrollbar(juce::Graphics &g, juce::ScrollBar &bar, int x, int y, int, int, bool vertical,
                                   int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    // The fade time doubles as the style switch: above 0 the bar gets a thin, themed thumb with an
    // outline, at 0 a plain grey one. PatcherLookAndFeel answers 700 or 0.
    bool fading = getScrollbarFadeOutTime() > 0;
    if (thumbSize <= 0)
        return;
    // A bar that does not fade stays on screen, so it is left empty when everything is already
    // visible, for example a limit of 300 with 300 in view.
    if (!fading && bar.getRangeLimit().getLength() <= bar.getCurrentRange().getLength())
        return;
    // These fit the widths in PatcherLookAndFeel::getDefaultScrollbarWidth: 2 + 7 leaves 2 of the
    // 11 pixels free when fading, 4 + 8 leaves 3 of the 15 otherwise.
    float inset = fading ? 2.0f : 4.0f, thickness = fading ? 7.0f : 8.0f;
    juce::Rectangle<float> thumb =
        vertical ? juce::Rectangle<float>(x + inset, thumbStart + 4.0f, thickness, thumbSize - 8.0f)
                 : juce::Rectangle<float>(thumbStart + 4.0f, y + inset, thumbSize - 8.0f, thickness);
    bool hot = mouseOver || mouseDown;
    if (fading) {
        g.setColour(namedColour(hot ? "scrollbar_fading_mouseover" : "scrollbar_fading_nonmouseover"));
        g.fillRoundedRectangle(thumb, 4.0f);
        g.setColour(juce::Colours::white.withAlpha(0.92f));
        g.drawRoundedRectangle(thumb, 4.0f, 0.4f);
        return;
    }
    g.setColour(hot ? juce::Colour(125, 125, 125) : juce::Colour(193, 193, 193));
    g.fillRoundedRectangle(thumb, 4.0f);
}

void VylLookAndFeel::drawButtonBackground(juce::Graphics &g, juce::Button &button, const juce::Colour &, bool mouseOver,
                                          bool)
{
    // Under the mouse the stroke doubles to 2 pixels and the path moves in by half a pixel, so the
    // line thickens inwards and its outer edge stays put. For a button 30 high the top line is
    // centred at 2.5, then at 3; both strokes begin at 2.
    float e = mouseOver ? 0.5f : 0.0f;
    float height = button.getHeight() - 2 * (2.5f + e);
    // A button joined on its right gets one more pixel of width. At rest its right edge then falls
    // just outside the component and is clipped, so the neighbour's left edge serves as the single
    // dividing line.
    float width = button.getWidth() - 2 * e - (button.isConnectedOnRight() ? 0.0f : 1.0f);
    juce::Path path;
    // Joined sides get square corners, so a row of buttons is rounded at its two outer ends only.
    // At 0.43 of the height the radius stays under half of it, and the arcs on one side cannot
    // meet.
    createRoundedPath(path, 0.5f + e, 2.5f + e, width, height, 0.43f * height, !button.isConnectedOnLeft(),
                      !button.isConnectedOnRight(), !button.isConnectedOnLeft(), !button.isConnectedOnRight());
    juce::Colour colour = namedColour("vylwindow_posttext");
    // The cast gives null when the button's top-level component is not a window of this type; such
    // a button is dimmed like one in an inactive window. The disabled state is tested first and
    // dims further.
    auto *window = dynamic_cast<juce::TopLevelWindow *>(button.getTopLevelComponent());
    if (!button.isEnabled())
        colour = colour.withAlpha(0.5f);
    else if (!window || !window->isActiveWindow())
        colour = colour.withAlpha(0.85f);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(mouseOver ? 2.0f : 1.0f));
}

std::unique_ptr<juce::FocusOutline> VylLookAndFeel::createFocusOutlineForComponent(juce::Component &)
{
    struct Ring : juce::FocusOutline::OutlineWindowProperties {
        juce::Rectangle<int> getOutlineBounds(juce::Component &c) override
        {
            // The outline is a window of its own, hence screen coordinates. The 2 extra pixels on
            // each side hold the ring: a 100 by 20 component gets a 104 by 24 window.
            return c.getScreenBounds().expanded(2);
        }
        void drawOutline(juce::Graphics &g, int width, int height) override
        {
            g.setColour(namedColour("patcher_box_selection").withAlpha(1.0f));
            // A 2-pixel stroke centred 1 pixel in covers exactly the outer 2 pixels, so the ring
            // surrounds the component without covering it.
            g.drawRoundedRectangle(juce::Rectangle<float>(float(width), float(height)).reduced(1.0f), 4.0f, 2.0f);
        }
    };
    return std::make_unique<juce::FocusOutline>(std::make_unique<Ring>());
}

void VylLookAndFeel::drawButtonText(juce::Graphics &g, juce::TextButton &button, bool mouseOver, bool mouseDown)
{
    juce::Colour colour = namedColour("vylwindow_posttext");
    if (mouseOver && button.isEnabled())
        colour = colour.brighter(0.1f);
    // The base drawing takes its text colour from the button, so the theme's colour is stored
    // there first, replacing one set by the button's owner. Both ids are set to make the toggle
    // state irrelevant. Storing an unchanged colour triggers no repaint, so painting does not keep
    // restarting itself.
    button.setColour(juce::TextButton::textColourOffId, colour);
    button.setColour(juce::TextButton::textColourOnId, colour);
    juce::LookAndFeel_V2::drawButtonText(g, button, mouseOver, mouseDown);
}

juce::CaretComponent *VylLookAndFeel::createCaretComponent(juce::Component *owner)
{
    return new VylCaretComponent(owner);
}

void VylLookAndFeel::drawPopupMenuBackground(juce::Graphics &g, int width, int height)
{
    g.setColour(findColour(popupMenuFillColourId));
    g.fillRoundedRectangle(0, 0, float(width), float(height), 3.0f);
}

juce::Font VylLookAndFeel::getPopupMenuFont()
{
    return systemFont(14.0f, juce::Font::bold);
}

void VylLookAndFeel::drawPopupMenuItem(juce::Graphics &g, const juce::Rectangle<int> &area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String &text, const juce::String &shortcutKeyText,
                                       const juce::Drawable *icon, const juce::Colour *textColour)
{
    // Restores the origin, font and opacity changed below at every return, including the early one
    // for separators.
    juce::Graphics::ScopedSaveState kept(g);
    g.setOrigin(area.getPosition());
    float w = float(area.getWidth()), h = float(area.getHeight()), m = h / 2;
    if (isSeparator) {
        g.setColour(juce::Colour(0x33000000u));
        // A dark line with a light one a pixel beneath it gives an engraved groove; in an item 10
        // high they lie at 5 and 6.
        g.drawLine(5.5f, m, w - 5.5f, m);
        g.setColour(juce::Colour(0x66FFFFFFu));
        g.drawLine(5.5f, m + 1, w - 5.5f, m + 1);
        return;
    }
    juce::Colour colour = textColour ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (isHighlighted) {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(1.0f, 1.0f, w - 2, h - 2);
        // The highlight wins over a colour given for the item, since the text has to read against
        // the highlighted background.
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // Has to follow setColour, which would bring back full opacity. It carries on to the tick, the
    // text, the shortcut and the submenu arrow; the icon gets its own alpha below.
    if (!isActive)
        g.setOpacity(0.3f);
    juce::Font font = getPopupMenuFont();
    // Keeps the text inside low items: one 13 high allows a font height of 10 at most.
    if (font.getHeight() > h / 1.3f)
        font.setHeight(h / 1.3f);
    g.setFont(font);
    // The column kept for the icon or tick, a square of the item's height when no side margin is
    // set. The text begins where it ends.
    float left = itemSideMargin != 0 ? float(itemSideMargin) : h;
    if (icon) {
        DrawableRemapper remapper(icon);
        // The icon is recoloured to the text's colour, so it follows the highlight and the
        // disabled state. It also takes precedence: a ticked item with an icon shows no tick.
        remapper.setSingleMapColor(isActive ? colour : colour.withAlpha(0.3f));
        std::unique_ptr<juce::Drawable> tinted = remapper.createRemappedCopy();
        tinted->drawWithin(g, {2, 2, h - 4, h - 4},
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    } else if (isTicked) {
        float a = font.getAscent();
        juce::Path tick = getTickShape(1.0f);
        // Fitted to the column less 4 pixels and to the font's ascent, centred on the middle line;
        // the last argument keeps the proportions.
        g.fillPath(tick, tick.getTransformToScaleToFit(2, m - a / 2, left - 4, a, true));
    }
    g.drawFittedText(text, juce::Rectangle<float>(left, 0, w - left - 4, h).toNearestInt(),
                     juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty()) {
        juce::Font small = font.withHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, juce::Rectangle<float>(left, 0, w - left - 8, h), juce::Justification::centredRight,
                   true);
    }
    if (hasSubMenu) {
        // Sized from the menu font before any shrinking. In an item 200 wide and 20 high the
        // arrow's upright side stands at 188 and it points right.
        float a = getPopupMenuFont().getAscent() * 0.6f, x0 = w - 0.6f * h;
        juce::Path arrow;
        arrow.addTriangle(x0, m - a / 2, x0, m + a / 2, x0 + 0.6f * a, m);
        g.fillPath(arrow);
    }
}

void VylLookAndFeel::getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator, int standardHeight,
                                               int &width, int &height)
{
    if (isSeparator) {
        width = 50;
        // A separator takes half the standard height, 12 for 24, or 10 when there is none.
        height = standardHeight > 0 ? standardHeight / 2 : 10;
        return;
    }
    juce::Font font = getPopupMenuFont();
    if (standardHeight > 0) {
        height = standardHeight;
        // A fixed height limits the font, as 18 allows 12. Without one the font decides the height
        // instead.
        if (font.getHeight() > standardHeight / 1.5f)
            font.setHeight(standardHeight / 1.5f);
    } else {
        height = juce::roundToInt(font.getHeight() * itemHeightFactor);
    }
    // Reserves the left column of drawPopupMenuItem and as much again on the right. The height
    // stands in for a missing margin, so it must be settled before this line.
    width = font.getStringWidth(text) + 2 * (itemSideMargin != 0 ? itemSideMargin : height);
}

juce::Label *VylLookAndFeel::createSliderTextBox(juce::Slider &slider)
{
    // In this style the text lies over the bar itself, so the label has no background and its
    // editor is partly transparent to let the bar show through.
    bool bar = slider.getSliderStyle() == juce::Slider::LinearBar;
    auto *label = new juce::Label("n", {});
    label->setJustificationType(juce::Justification::centred);
    label->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack
                                                          : slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::Label::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    // The label never draws with the TextEditor ids; it passes them on to the editor it opens when
    // the value is edited.
    label->setColour(juce::TextEditor::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::TextEditor::backgroundColourId,
                     slider.findColour(juce::Slider::textBoxBackgroundColourId).withAlpha(bar ? 0.7f : 1.0f));
    label->setColour(juce::TextEditor::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setFont(juce::Font("Arial", 14.0f, juce::Font::plain));
    return label;
}

juce::Rectangle<int> VylLookAndFeel::getTooltipBounds(const juce::String &tipText, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    // The default bounds come first so that the client has them to work from. With no component
    // under the mouse the cast yields null and they are returned as they are.
    juce::Rectangle<int> bounds = juce::LookAndFeel_V1::getTooltipBounds(tipText, screenPos, parentArea);
    juce::Component *under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (auto *client = dynamic_cast<VylTooltipClient *>(under))
        client->updateTooltipBounds(tipText, screenPos, parentArea, bounds);
    return bounds;
}

void VylLookAndFeel::drawResizableWindowBorder(juce::Graphics &g, int w, int h, const juce::BorderSize<int> &border,
                                               juce::ResizableWindow &)
{
    // The top border's thickness serves for all four sides. Inset by half of it, the stroke fills
    // the border exactly: with 4, it is centred at 2 and covers 0 to 4.
    float t = float(border.getTop());
    g.setColour(juce::Colours::darkgrey);
    g.drawRoundedRectangle(t / 2, t / 2, w - t, h - t, 15.0f, t);
}

int VylLookAndFeel::getTabButtonBestWidth(juce::TabBarButton &button, int depth)
{
    juce::String text = button.getButtonText().trim();
    int width = juce::roundToInt(text_width(juce::Font("Lucida Grande", 13.6f, juce::Font::bold), text)) + 30 +
                2 * getTabButtonOverlap(depth);
    // Titles of two or more characters get at least 60 pixels; an empty or one-character title
    // keeps its natural width. A text 20 wide with no overlap comes to 50 and is raised to 60.
    return width < 60 && text.length() > 1 ? 60 : width;
}

void VylLookAndFeel::drawTabButton(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver, bool mouseDown)
{
    juce::Path shape;
    // The shape is built once and handed to the fill, which takes its line positions from the
    // shape's bounds. The text comes last, or the fill would cover it.
    createTabButtonShape(button, shape, mouseOver, mouseDown);
    fillTabButtonShape(button, g, shape, mouseOver, mouseDown);
    drawTabButtonText(button, g, mouseOver, mouseDown);
}

void VylLookAndFeel::createTabButtonShape(juce::TabBarButton &button, juce::Path &path, bool, bool)
{
    path.addRectangle(0.0f, 0.0f, float(button.getWidth()), float(button.getHeight()));
}

void VylLookAndFeel::fillTabButtonShape(juce::TabBarButton &button, juce::Graphics &g, const juce::Path &path, bool,
                                        bool)
{
    juce::Rectangle<float> r = path.getBounds();
    bool front = button.isFrontTab();
    g.setColour(namedColour(front ? "patcher_active_tab" : "patcher_inactive_tab"));
    g.fillPath(path);
    g.setColour(namedColour("patcher_tab_top_line"));
    g.drawLine(r.getX(), r.getY() + 1, r.getRight(), r.getY() + 1, 1.0f);
    // Only back tabs get a divider on the right, stopping 3 pixels short at both ends.
    if (!front)
        g.drawLine(r.getRight(), r.getY() + 3, r.getRight(), r.getBottom() - 3, 1.0f);
    g.setColour(namedColour("patcher_tab_bottom_line"));
    g.drawLine(r.getX(), r.getBottom() - 1, r.getRight(), r.getBottom() - 1, 1.0f);
}

void VylLookAndFeel::drawTabButtonText(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver, bool mouseDown)
{
    bool across = button.getTabbedButtonBar().isVertical();
    int length = across ? button.getHeight() : button.getWidth();
    int depth = across ? button.getWidth() : button.getHeight();
    juce::Font font = systemFont(12.6f, juce::Font::bold);
    // The underline marks keyboard focus; false counts the button's own focus and not that of a
    // child.
    font.setUnderline(button.hasKeyboardFocus(false));
    juce::Colour colour =
        button.isFrontTab() ? namedColour("patcher_tab_text_active") : namedColour("patcher_tab_text_inactive");
    if (!button.isFrontTab() && (mouseOver || mouseDown))
        colour = colour.brighter(0.37f);
    g.setColour(colour);
    g.setFont(font);
    // Allows one line of text per 12 pixels of depth and never fewer than one: a depth of 30 gives
    // 2 lines, 10 still gives 1.
    g.drawFittedText(button.getButtonText().trim(), 0, 0, length, depth, juce::Justification::centred,
                     juce::jmax(1, depth / 12));
}

void VylLookAndFeel::drawTableHeaderBackground(juce::Graphics &g, juce::TableHeaderComponent &header)
{
    int width = header.getWidth(), height = header.getHeight();
    g.fillAll(namedColour("toolbar_background_active"));
    g.setColour(juce::Colours::white.withAlpha(0.2f));
    g.fillRect(0, height - 1, width, 1);
    // Counts visible columns only, as getColumnPosition expects. Each divider stops a pixel above
    // the bottom, because the translucent white would look brighter where it crossed the line
    // already drawn there.
    for (int i = header.getNumColumns(true); --i >= 0;)
        g.fillRect(header.getColumnPosition(i).getRight() - 1, 0, 1, height - 1);
}

void VylLookAndFeel::drawTableHeaderColumn(juce::Graphics &g, juce::TableHeaderComponent &, const juce::String &name,
                                           int, int width, int height, bool, bool mouseDown, int flags)
{
    if (mouseDown)
        g.fillAll(namedColour("toolbar_background_active"));
    // The limit for the name's right end; a sort triangle moves it left to the triangle's own edge
    // so that the two do not overlap.
    float rightEnd = float(width - 6);
    bool forwards = (flags & juce::TableHeaderComponent::sortedForwards) != 0;
    bool backwards = (flags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards) {
        // At a height of 20 the triangle is 6 wide. Sorted forwards, k is 8: the flat side lies at
        // 12 and the tip at 8, pointing up. Backwards, k is 12, the two change places and it
        // points down.
        float base = 0.3f * height, x0 = rightEnd - 1.25f * base, k = (forwards ? 0.4f : 0.6f) * height;
        juce::Path triangle;
        triangle.addTriangle(x0, height - k, x0 + 0.15f * height, k, x0 + base, height - k);
        g.setColour(namedColour("toolbar_enabled_on"));
        g.fillPath(triangle);
        rightEnd = x0;
    }
    if (name.isEmpty())
        return;
    g.setColour(namedColour("vylwindow_posttext"));
    g.setFont(systemFont(14.0f, juce::Font::bold));
    g.drawFittedText(name, 8, 0, int(rightEnd) - 8, height, juce::Justification::centredLeft, 1);
}

void VylLookAndFeel::paintToolbarBackground(juce::Graphics &g, int width, int height, juce::Toolbar &)
{
    paintBarBackground(g, width, height, false, false);
}

juce::Button *VylLookAndFeel::createToolbarMissingItemsButton(juce::Toolbar &)
{
    auto *button = new DummyButton("DummyToolbarMissingItemsButton");
    // Keeps keyboard focus from stopping on a button that does nothing. The toolbar takes
    // ownership of the returned pointer.
    button->setWantsKeyboardFocus(false);
    return button;
}

void VylLookAndFeel::paintBarBackground(juce::Graphics &g, int width, int height, bool, bool)
{
    g.fillAll(namedColour("patcher_inactive_tab"));
    g.setColour(namedColour("patcher_tab_top_line"));
    g.drawLine(0, 1, float(width), 1, 1.0f);
    g.setColour(namedColour("patcher_tab_bottom_line"));
    g.drawLine(0, float(height - 1), float(width), float(height - 1), 1.0f);
}

void VylLookAndFeel::paintRowItem(juce::Graphics &g, int width, int height, bool, bool, const juce::Font &font,
                                  const juce::Image &icon, const juce::Image &secondIcon, const juce::String &text,
                                  juce::String &rightText, bool dashSeparator)
{
    // Fills with whatever colour the caller left set in g, so the row's background must be chosen
    // before the call.
    g.fillRect(0, 0, width, height);
    g.setColour(namedColour("vylwindow_posttext"));
    // The text starts at 36 whether or not the first icon is there, which keeps rows aligned; a
    // second icon takes that place and pushes it to 54.
    int start = 36;
    if (icon.isValid())
        g.drawImageAt(icon, 18, 4);
    if (secondIcon.isValid()) {
        g.drawImageAt(secondIcon, 36, 4);
        start = 54;
    }
    if (start >= width)
        return;
    juce::Font bold = font.boldened();
    g.setFont(bold);
    g.drawText(text, start, 0, width - start, height, juce::Justification::centredLeft, true);
    // Measured in the bold font the title was drawn with, so the second text follows directly
    // after it.
    int end = start + bold.getStringWidth(text);
    if (end >= width || rightText.isEmpty())
        return;
    // Changes the caller's string: "3 items" comes back as " - 3 items". Pass a fresh string on
    // each call, or the separator piles up. When there is no room the string is left alone.
    rightText = (dashSeparator ? " - " : " ") + rightText;
    g.setFont(font);
    g.drawText(rightText, end, 0, width - end, height, juce::Justification::centredLeft, true);
}

void VylLookAndFeel::fillHeaderBackground(juce::Graphics &g, int width, int height, bool darker, bool bottomLine)
{
    auto shade = [darker](juce::uint8 r, juce::uint8 gr, juce::uint8 b) {
        juce::Colour c(r, gr, b);
        return darker ? c.darker(0.4f) : c;
    };
    juce::Colour c1 = shade(225, 228, 243), c2 = shade(153, 153, 153), c3 = shade(236, 237, 250);
    juce::Colour c4 = shade(189, 192, 212), c5 = shade(219, 221, 239);
    juce::ColourGradient gradient(c3, 0, 0, c4, 0, float(height - 1), false);
    // Two stops almost on top of each other make a sharp break halfway down, which gives the
    // glossy look. At a height of 21 the colour jumps between 10 and 10.2.
    gradient.addColour(0.5, c1);
    gradient.addColour(0.51, c5);
    g.setGradientFill(gradient);
    g.fillAll();
    g.setColour(c2);
    g.fillRect(0, 0, width, 1);
    if (bottomLine)
        g.fillRect(0, height - 1, width, 1);
}

void VylLookAndFeel::drawDisclosureTriangle(juce::Graphics &g, juce::Colour colour, int, int height, bool open, bool)
{
    g.setColour(colour);
    // The shape depends on the height and the open state alone, and is the one
    // HTLBSectionHeaderComponent draws, so both kinds of header match.
    g.fillPath(lists::disclosure_triangle(height, open));
}

void VylLookAndFeel::paintSectionHeader(juce::Graphics &g, int width, int height, bool selected,
                                        const juce::String &title, bool hasTriangle, bool open, const juce::Font &font,
                                        const juce::String &countText, bool bottomLine)
{
    fillHeaderBackground(g, width, height, selected, bottomLine);
    juce::Colour colour = namedColour(selected ? "toolbar_enabled_off" : "toolbar_disabled_active");
    if (hasTriangle)
        drawDisclosureTriangle(g, colour, width, height, open, false);
    // Leaves room for the triangle when there is one; the title starts here and the test for the
    // count below relies on it.
    int x = hasTriangle ? 23 : 4;
    g.setColour(colour);
    g.setFont(font);
    g.drawText(title, x, 0, width - x, height, juce::Justification::centredLeft, false);
    if (!open || countText.isEmpty())
        return;
    int countStart = width - font.getStringWidth(countText) - 5;
    // The count is dropped rather than drawn over the title. In a header 200 wide a count of 30
    // starts at 165: a title of 100 from 23 ends at 123 and leaves room, one of 150 ends at 173
    // and does not.
    if (x + font.getStringWidth(title) < countStart)
        g.drawText(countText, countStart, 0, width - countStart, height, juce::Justification::centredLeft, false);
}

} // namespace vyl::editor
