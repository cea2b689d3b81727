/*
 * One cell of the thumbnail grid: its picture (a thumbnail made once, an
 * SVG file, or the "no" picture when none can be made), the hover overlay
 * with the title, the play button of moving previews, and its presses:
 * menus, selection, preview and drags.
 */
#include <cstdint>
#include <cstring>

#include "photogrid.h"
#include "vyl/internal/dark_style_popup_menu.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Paints one grid cell and turns mouse events on it into calls to the content and messages to the
// box. Painting settles on an SVG, a thumbnail or the placeholder, then lays the hover overlay,
// title, play button and selection frame over it. Entering and leaving start a timer that fades
// the overlay in steps, while presses go to the menu, the play button or the selection. The
// content pointer can be null, so it is tested before use.
constexpr float k_overlay_most = 0.4f;
constexpr float k_overlay_step = 0.2f;
constexpr int k_fade_ms = 100;

void *as_arg(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

juce::Colour named_colour(const char *id, juce::Colour otherwise)
{
    juce::Colour colour = otherwise;
    jcolor_getjucecolor(gensym(id), colour);
    return colour;
}

// A null name counts as no SVG, which the constructor relies on since it passes the raw name. The
// match is case-sensitive: "a.svg" passes, "a.SVG" does not.
bool ends_with_svg(const char *name)
{
    const size_t n = name ? std::strlen(name) : 0;
    return n >= 4 && std::strcmp(name + n - 4, ".svg") == 0;
}

} // namespace

Photo2Component::Photo2Component(PhotoGrid2ContentComponent *content, int index, const char *name, short path)
    : content(content), index(index), name(name ? name : ""), path(path), svg(ends_with_svg(name))
{
    t_photogrid2 *box = content ? content->owner() : nullptr;
    // Copied once when the cell is made; a later change of "playpreview" does not reach a cell
    // that already exists.
    playButton = box && box->playpreview;
}

Photo2Component::~Photo2Component() = default;

// The square around the circle that drawPlayPause draws, so the two must change together. At width
// 80 the middle is 40, and x from 28 to 51 and y from 20 to 43 hit.
bool Photo2Component::inPlayButton(int width, juce::Point<int> p)
{
    const int m = width / 2;
    return p.x >= m - 12 && p.x < m + 12 && p.y >= 20 && p.y < 44;
}

void Photo2Component::play()
{
    playing = true;
    if (content)
        content->playPreview(index, name.c_str(), path, 1);
}

void Photo2Component::pause()
{
    playing = false;
    if (content)
        content->playPreview(index, name.c_str(), path, 0);
}

// ---- Painting ----

void Photo2Component::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    // drawSVG may find that nothing loads; it then sets the placeholder flag and draws the "no"
    // picture itself, hence the second test and the early return.
    if (svg && !placeholder) {
        drawSVG(g);
        if (placeholder)
            return;
    } else if (!thumbnail.isValid() && !placeholder && content) {
        // Asked for while there is no valid thumbnail; afterwards the same image is scaled to
        // whatever size the cell has.
        content->getImage(index, name.c_str(), path, w - 2, h - 2, thumbnail);
    }
    // This sticks: no code in the class clears the flag, so the cell does not ask for its picture
    // again and gives no drag description.
    if (!svg && !thumbnail.isValid())
        placeholder = true;
    if (placeholder) {
        drawBogus(g);
        return;
    }
    if (!svg) {
        juce::Image shown = thumbnail;
        // An active preview asks for a frame on each paint and falls back to the thumbnail. When
        // no frame comes and no read is pending, playing ends, so the button shows its triangle
        // again.
        if (playButton && previewActive && content) {
            juce::Image frame;
            if (content->getImage(index, name.c_str(), path, w - 2, h - 2, frame))
                shown = frame;
            else if (!content->owner() || !content->owner()->readpending)
                playing = false;
        }
        g.drawImage(shown, 1, 1, w - 2, h - 2, 0, 0, shown.getWidth(), shown.getHeight());
    }
    if (overlayAlpha > 0) {
        g.setColour(juce::Colour(40, 40, 40).withAlpha(overlayAlpha));
        g.fillRect(0, 0, w - 2, h - 2);
    }
    if (hover) {
        drawTitle(g, juce::Colours::white);
        if (playButton)
            drawPlayPause(g);
    }
    // The test for a negative index lets getDragImage paint the cell without its selection frame.
    if (content && index >= 0 && content->isItemSelected(index)) {
        g.setColour(named_colour("patcher_box_selection", juce::Colours::blue));
        g.drawRect(0, 0, static_cast<int>(w - 1.5), static_cast<int>(h - 1.5), 3);
    }
}

void Photo2Component::drawRemapped(juce::Graphics &g, const juce::Drawable *drawable,
                                   std::unique_ptr<DrawableRemapper> &made, juce::Rectangle<float> area)
{
    // The remapper is made on first use and kept by the caller's pointer, so the background colour
    // is looked up at that moment and not on later paints.
    if (!made) {
        made = std::make_unique<DrawableRemapper>(drawable);
        made->setMapColor(juce::Colours::black,
                          named_colour("patcherbrowser_results_lightrowbg", juce::Colour::greyLevel(0.97f)));
    }
    if (std::unique_ptr<juce::Drawable> copy = made->createRemappedCopy())
        copy->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
}

void Photo2Component::drawSVG(juce::Graphics &g)
{
    // Loaded at the first paint and kept as a plain pointer that this class does not delete.
    // Drawing uses a recoloured copy.
    if (!svgDrawable) {
        void *found = nullptr;
        jsvg_load_drawable(gensym(name.c_str()), &found);
        svgDrawable = static_cast<const juce::Drawable *>(found);
    }
    if (!svgDrawable) {
        placeholder = true;
        drawBogus(g);
        return;
    }
    drawRemapped(g, svgDrawable, remapper, getLocalBounds().toFloat());
}

void Photo2Component::drawBogus(juce::Graphics &g)
{
    void *found = nullptr;
    jsvg_load_drawable(gensym("no.svg"), &found);
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    if (!found)
        return;
    // Takes the middle of the cell: a 100 by 100 cell gives a 60 by 60 area starting at 20, 20.
    drawRemapped(g, static_cast<const juce::Drawable *>(found), bogusRemapper, {0.2f * w, 0.2f * h, 0.6f * w, 0.6f * h});
    drawTitle(g, juce::Colours::white);
}

void Photo2Component::drawTitle(juce::Graphics &g, juce::Colour colour)
{
    juce::String title, subtitle;
    if (content)
        content->getInfoText(index, title, subtitle);
    const float w = static_cast<float>(getWidth()), half = (getHeight() - 2) / 2.0f;
    g.setColour(colour);
    g.setFont(juce::Font("Arial", 12.0f, juce::Font::bold));
    // With a subtitle the title takes the upper half and the subtitle the lower; alone, the title
    // goes in the lower half. A height of 82 makes each half 40.
    if (subtitle.isNotEmpty()) {
        g.drawFittedText(title, juce::Rectangle<float>(1, 1, w - 2, half).toNearestInt(), juce::Justification::centred,
                         2);
        g.setFont(juce::Font("Arial", 12.0f, juce::Font::plain));
        g.drawFittedText(subtitle, juce::Rectangle<float>(1, half, w - 2, half).toNearestInt(),
                         juce::Justification::centred, 2);
    } else {
        g.drawFittedText(title, juce::Rectangle<float>(1, half, w - 2, half).toNearestInt(),
                         juce::Justification::centred, 2);
    }
}

void Photo2Component::drawPlayPause(juce::Graphics &g)
{
    const int m = getWidth() / 2;
    g.setColour(juce::Colours::white.withAlpha(overPlayButton ? 0.8f : 0.6f));
    g.drawEllipse(static_cast<float>(m - 12), 20.0f, 24.0f, 24.0f, 4.0f);
    const float x = static_cast<float>(m - 5);
    if (previewActive && playing) {
        g.fillRect(x, 27.0f, 4.0f, 10.0f);
        g.fillRect(x + 6, 27.0f, 4.0f, 10.0f);
    } else {
        juce::Path triangle;
        triangle.addTriangle(x + 1, 27, x + 10, 32, x + 1, 37);
        g.fillPath(triangle);
    }
}

juce::Image Photo2Component::getDragImage()
{
    const int h = juce::jmax(1, getHeight());
    juce::Image image(juce::Image::ARGB, h, h, true);
    juce::Graphics g(image);
    const int keptIndex = index;
    const bool keptHover = hover;
    // paint reads these members, so they are changed for one call to leave out the selection
    // frame, title and button, then put back.
    index = -1;
    hover = false;
    paint(g);
    index = keptIndex;
    hover = keptHover;
    return image;
}

juce::String Photo2Component::getDragSourceDescription()
{
    if (placeholder || !content)
        return {};
    return content->getDragDescriptionForSelectedItems();
}

// ---- Hover ----

void Photo2Component::mouseEnter(const juce::MouseEvent &)
{
    if (content)
        content->handleMouseTrack(index);
    hover = true;
    overlayAlpha = k_overlay_step;
    alphaStep = k_overlay_step;
    startTimer(k_fade_ms);
    repaint();
}

void Photo2Component::mouseExit(const juce::MouseEvent &)
{
    // The button highlight is cleared here too, because no mouseMove follows once the pointer has
    // left the cell.
    hover = overPlayButton = false;
    alphaStep = -k_overlay_step;
    startTimer(k_fade_ms);
    repaint();
}

void Photo2Component::timerCallback()
{
    // Entering starts at 0.2, the first tick reaches 0.4 and the second stops the timer; leaving
    // goes 0.4, 0.2, 0 and then stops. The small tolerance absorbs float rounding in the sums.
    if (alphaStep > 0 ? overlayAlpha >= k_overlay_most - 1e-4f : overlayAlpha <= 1e-4f) {
        overlayAlpha = alphaStep > 0 ? k_overlay_most : 0;
        stopTimer();
        return;
    }
    overlayAlpha = juce::jlimit(0.0f, k_overlay_most, overlayAlpha + alphaStep);
    repaint();
}

void Photo2Component::mouseMove(const juce::MouseEvent &e)
{
    const bool over = playButton && inPlayButton(getWidth(), e.getPosition());
    if (over != overPlayButton) {
        overPlayButton = over;
        repaint();
    }
}

// ---- Presses ----

void Photo2Component::mouseDown(const juce::MouseEvent &e)
{
    // The right button: Ctrl is the Command key of selections here.
    if (e.mods.isPopupMenu()) {
        auto menu = std::make_shared<DarkStylePopupMenu>(0, nullptr);
        if (content && content->getContextMenu(index, *menu)) {
            const juce::Point<int> at = e.getScreenPosition();
            // The menu answers later, when the cell may be deleted or renumbered. The callback
            // therefore holds a pointer that turns null with the cell, the index as it was at the
            // press, and a share in the menu. A choice of 0 means dismissed; choice 1 is sent as
            // 0.
            juce::Component::SafePointer<Photo2Component> self(this);
            const int shownIndex = index;
            menu->showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}),
                                [self, menu, shownIndex](int chosen) {
                                    t_photogrid2 *box = self && self->content ? self->content->owner() : nullptr;
                                    if (chosen > 0 && box)
                                        object_method(&box->box.b_ob, gensym("contextmenu"), as_arg(shownIndex),
                                                      as_arg(chosen - 1));
                                });
        }
    } else if (playButton && inPlayButton(getWidth(), e.getPosition())) {
        if (playing) {
            pause();
        } else {
            // Bars are drawn when both flags are set. pause does not clear this one itself, so a
            // paused cell can go on showing a preview frame.
            previewActive = true;
            play();
        }
    } else if (content) {
        content->handleMouse(index, e.getNumberOfClicks(), e.mods, true);
    }
    repaint();
}

void Photo2Component::mouseUp(const juce::MouseEvent &e)
{
    if (content) {
        content->handleMouse(index, 0, e.mods, false);
        // Sent on each release that has a box, even if no drag began, so a "dragstart" is answered
        // here without tracking whether one was sent.
        if (t_photogrid2 *box = content->owner())
            object_method(&box->box.b_ob, gensym("dragend"));
    }
    dragging = false;
    repaint();
}

void Photo2Component::mouseDrag(const juce::MouseEvent &e)
{
    if (dragging || !e.mouseWasDraggedSinceMouseDown() || !content)
        return;
    dragging = true; // once per press, whatever comes of it
    const juce::String description = getDragSourceDescription();
    if (description.isEmpty())
        return;
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (!container)
        return;
    juce::Point<int> grab;
    juce::Image image = content->getDragImageForSelectedItems(index, grab);
    image.multiplyAllAlphas(0.6f);
    // The offset runs from the mouse to the image's corner, hence the minus: a grab of 10, 5 and a
    // press position of 20, 15 give -30, -20.
    const juce::Point<int> offset = -(grab + e.getPosition());
    if (t_photogrid2 *box = content->owner())
        object_method(&box->box.b_ob, gensym("dragstart"));
    container->startDragging(description, this, juce::ScaledImage(image), true, &offset);
}

} // namespace vyl::editor
