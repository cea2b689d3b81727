/*
 * The off-screen child of a web component (offscreen_web_component.h).
 */
#include "offscreen_web_component.h"

#include "page_input.h"
#include "page_still.h"
#include "web_component.h"

#include <cmath>

namespace vyl::web {

namespace {

constexpr PageButton kButtons[] = {PageButton::left, PageButton::middle, PageButton::right};

bool button_held(const juce::ModifierKeys &mods, int i)
{
    return i == 0 ? mods.isLeftButtonDown() : i == 1 ? mods.isMiddleButtonDown() : mods.isRightButtonDown();
}

} // namespace

unsigned page_modifiers(juce::ModifierKeys modifiers)
{
    unsigned flags = 0;
    if (modifiers.isShiftDown())
        flags |= kPageShift;
    if (modifiers.isCtrlDown() || modifiers.isCommandDown())
        flags |= kPageControl;
    if (modifiers.isAltDown())
        flags |= kPageAlt;
    if (modifiers.isLeftButtonDown())
        flags |= kPageLeftButton;
    if (modifiers.isRightButtonDown())
        flags |= kPageRightButton;
    if (modifiers.isMiddleButtonDown())
        flags |= kPageMiddleButton;
    return flags;
}

OffscreenWebComponent::OffscreenWebComponent(WebComponent &owner, std::shared_ptr<BrowserClient> client,
                                             std::shared_ptr<ImageRenderer> renderer)
    : owner_(owner), client_(std::move(client)), renderer_(std::move(renderer))
{
    setOpaque(false);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
    renderer_->add_listener(this);
}

OffscreenWebComponent::~OffscreenWebComponent()
{
    release_keys(true);
    renderer_->remove_listener(this);
}

void OffscreenWebComponent::mouseMove(const juce::MouseEvent &e)
{
    page_mouse_move(*client_, e.x, e.y, page_modifiers(e.mods), false);
}

void OffscreenWebComponent::mouseEnter(const juce::MouseEvent &e)
{
    page_mouse_move(*client_, e.x, e.y, page_modifiers(e.mods), false);
}

void OffscreenWebComponent::mouseExit(const juce::MouseEvent &e)
{
    page_mouse_move(*client_, 0, 0, page_modifiers(e.mods), true);
}

void OffscreenWebComponent::mouseDrag(const juce::MouseEvent &e)
{
    page_mouse_move(*client_, e.x, e.y, page_modifiers(e.mods), false);
}

void OffscreenWebComponent::mouseDown(const juce::MouseEvent &e)
{
    for (int i = 0; i < 3; i++) {
        if (!button_held(e.mods, i) || down_[i])
            continue;
        down_[i] = true;
        page_mouse_click(*client_, e.x, e.y, kButtons[i], false, e.getNumberOfClicks(), page_modifiers(e.mods));
    }
}

// One release ends every button pressed on the page.
void OffscreenWebComponent::mouseUp(const juce::MouseEvent &e)
{
    const unsigned keys = page_modifiers(e.mods.withoutMouseButtons());
    for (int i = 0; i < 3; i++) {
        if (!down_[i])
            continue;
        down_[i] = false;
        page_mouse_click(*client_, e.x, e.y, kButtons[i], true, e.getNumberOfClicks(), keys);
    }
}

void OffscreenWebComponent::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    // The toolkit's wheel steps are fractions; a notch is some 50 pixels.
    constexpr float kPixelsPerUnit = 256.0f;
    page_mouse_wheel(*client_, e.x, e.y, juce::roundToInt(wheel.deltaX * kPixelsPerUnit),
                     juce::roundToInt(wheel.deltaY * kPixelsPerUnit), page_modifiers(e.mods));
}

void OffscreenWebComponent::paint(juce::Graphics &g)
{
    paint_page_image(g, renderer_->image(), getLocalBounds(), owner_.getBackground());
}

// Keys with the command key are the menus'.
bool OffscreenWebComponent::keyPressed(const juce::KeyPress &key)
{
    if (key.getModifiers().isCommandDown())
        return false;
    if (!client_->GetBrowser())
        return true;
    const int character = static_cast<int>(key.getTextCharacter() & 0xFFFF);
    const int code = key.getKeyCode() & 0xFFFF;
    page_key(*client_, PageKey::down, code, character, page_modifiers(key.getModifiers()));
    held_.insert({code, character});
    return true;
}

// A key let go is let go in the page too.
bool OffscreenWebComponent::keyStateChanged(bool)
{
    release_keys(false);
    return false;
}

void OffscreenWebComponent::release_keys(bool all)
{
    for (auto it = held_.begin(); it != held_.end();) {
        if (!all && juce::KeyPress::isKeyCurrentlyDown(it->first)) {
            ++it;
            continue;
        }
        page_key(*client_, PageKey::up, it->first, it->second, 0);
        it = held_.erase(it);
    }
}

void OffscreenWebComponent::focusGained(FocusChangeType)
{
    page_focus(*client_, true);
}

void OffscreenWebComponent::focusLost(FocusChangeType)
{
    release_keys(true);
    page_focus(*client_, false);
}

void OffscreenWebComponent::resized()
{
    client_->WasResized();
}

juce::Rectangle<int> image_area_in_component(juce::Rectangle<int> rect, juce::Rectangle<int> image,
                                             juce::Rectangle<int> component)
{
    if (image.isEmpty())
        return {};
    const double sx = static_cast<double>(component.getWidth()) / image.getWidth();
    const double sy = static_cast<double>(component.getHeight()) / image.getHeight();
    const int left = static_cast<int>(std::floor(rect.getX() * sx));
    const int top = static_cast<int>(std::floor(rect.getY() * sy));
    const int right = static_cast<int>(std::ceil(rect.getRight() * sx));
    const int bottom = static_cast<int>(std::ceil(rect.getBottom() * sy));
    return {left, top, right - left, bottom - top};
}

void OffscreenWebComponent::painted(ImageRenderer &renderer, const juce::RectangleList<int> &region)
{
    for (const juce::Rectangle<int> &rect : region)
        repaint(image_area_in_component(rect, renderer.image().getBounds(), getLocalBounds()));
}

void OffscreenWebComponent::fileDragEnter(const juce::StringArray &files, int, int)
{
    std::vector<std::string> names;
    for (const juce::String &file : files)
        names.push_back(file.toStdString());
    client_->set_dragged_files(names);
}

} // namespace vyl::web
