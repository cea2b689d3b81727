/*
 * The value menu: its items and selection, its painting (the label in the
 * system font with a down arrow) and the popup a click opens, whose
 * choice becomes the selection.
 */
#include "vyl/internal/basic_menu.h"

#include <algorithm>

#include "vyl/internal/jpopupmenu.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"
#include "vyl/registration.h"

namespace vyl::editor {

namespace {

// Keeps a list of items and one selected index, where -1 means none, and draws the selected label
// on a component it does not inherit from. A click builds a popup from the list, and the returned
// id becomes the new index before the item is told. Item positions, popup ids and the selection
// share one numbering that includes separators. Painting also records the font height, which the
// next popup uses for its place.
constexpr float kMenuFontPoints = 13.0f;
constexpr int kCtrlFlag = 2, kRightButtonFlag = 32;

// Asks the target for its window and the window for its associated object; a missing target or
// window gives null.
t_object *associated_object(t_object *target)
{
    if (!target)
        return nullptr;
    t_object *wind = nullptr;
    object_method(target, gensym("getwind"), &wind);
    return wind ? static_cast<t_object *>(object_method(wind, gensym("getassoc"))) : nullptr;
}

} // namespace

bool is_edit_click(const juce::MouseEvent &e)
{
    // Tests the raw flags, so a Ctrl click counts as an edit click on every platform, just like a
    // right click.
    return (e.mods.getRawFlags() & (kCtrlFlag | kRightButtonFlag)) != 0;
}

BasicMenu::BasicMenu(juce::Component *ownerComponent, t_object *obj, t_object *targetObject)
    : lastFontHeight(kMenuFontPoints), owner(ownerComponent), object(obj), target(targetObject)
{
}

void BasicMenu::addMenuItem(const std::string &label, double value)
{
    items.push_back({label, value, false});
}

void BasicMenu::addMenuSeparator()
{
    items.push_back({std::string(), 0, true});
}

void BasicMenu::clearMenu()
{
    // The selection goes with the items, since an old index could point past the end of a refilled
    // list.
    items.clear();
    selected = -1;
}

void BasicMenu::setSelectedItem(int64_t index)
{
    // An index outside the list clears the selection instead of being clamped. Separators count as
    // positions.
    selected = index >= 0 && index < int64_t(items.size()) ? index : -1;
    repaintOwner();
}

bool BasicMenu::setSelectedItemByValue(double value)
{
    // Separators carry the value 0, so they are skipped, or a search for 0 could select one. The
    // comparison is exact, and the first of several equal values wins.
    const auto found = std::find_if(items.begin(), items.end(),
                                    [value](const MenuItem &item) { return !item.separator && item.value == value; });
    if (found == items.end())
        return false;
    setSelectedItem(found - items.begin());
    return true;
}

bool BasicMenu::setSelectedItemByValueWithText(double value, const juce::String &text)
{
    if (setSelectedItemByValue(value))
        return true;
    // The fallback text is displayed only while nothing is selected, so the selection is cleared
    // along with setting it.
    selected = -1;
    fallbackText = text;
    repaintOwner();
    return false;
}

// A result of 0 can mean either no selection or an item whose value is 0.
double BasicMenu::getSelectedValue() const
{
    return selected >= 0 ? items[size_t(selected)].value : 0;
}

juce::String BasicMenu::getDisplayedText() const
{
    return selected >= 0 ? juce::String::fromUTF8(items[size_t(selected)].label.c_str()) : fallbackText;
}

juce::Font BasicMenu::menuFont() const
{
    return juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), kMenuFontPoints, juce::Font::bold);
}

void BasicMenu::paintMenu(juce::Graphics &g, juce::Colour colour)
{
    if (!owner)
        return;
    const juce::Font font = menuFont();
    lastFontHeight = font.getHeight();
    const juce::String text = getDisplayedText();
    const int width = owner->getWidth(), height = owner->getHeight();
    // Leaves 12 pixels for the arrow; an owner narrower than that gets no room rather than a
    // negative one.
    const int textRoom = std::max(0, width - 12);
    g.setColour(colour);
    g.setFont(font);
    g.drawText(text, arrowGap, 0, textRoom, height, juce::Justification::centredLeft, useEllipsis);

    // A text cut short ends at its room, and the arrow stays on the owner.
    const float textWidth = std::min(font.getStringWidthFloat(text), float(textRoom));
    // This is the x of the arrow's tip. On an owner 100 wide it is normally 92; with placement 1
    // and a 40 pixel text it is 48 plus arrowGap, but at most 92.
    const float a = arrowPlacement == 1 ? std::min(textWidth + float(arrowGap) + 8.0f, float(width) - 8.0f)
                                        : float(width) - 8.0f;
    // The y of the tip, a little below the middle: height 20 and font height 13 give 9.1 + 3.5 =
    // 12.6, and the arrow's flat top is 5 higher at 7.6.
    const float b = 0.7f * lastFontHeight + (float(height) / 2.0f - lastFontHeight / 2.0f);
    juce::Path arrow;
    arrow.addTriangle(a, b, a - 3.0f, b - 5.0f, a + 3.0f, b - 5.0f);
    g.fillPath(arrow);
}

void BasicMenu::mouseDownMenu(const juce::MouseEvent &e)
{
    if (is_edit_click(e) || !owner)
        return;
    t_object *assoc = associated_object(target);
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    // Ids are the index plus one, because 0 means nothing was chosen. A separator uses up a number
    // too: in A, separator, B, the item B has id 3 and index 2.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].separator)
            jpopupmenu_addseparator(menu);
        else
            jpopupmenu_additem(menu, int(i) + 1, items[i].label.c_str(), nullptr, int64_t(i) == selected, 0, nullptr);
    }
    // The popup is placed in screen coordinates, against the text line rather than the owner's
    // full height.
    const juce::Point<int> at = owner->getScreenPosition();
    const t_rect below = {double(at.x + 10), at.y + owner->getHeight() / 2.0 - lastFontHeight / 2.0,
                          double(owner->getWidth() - 10), double(lastFontHeight)};
    // With no selection this passes -1 + 1 = 0, which matches no item.
    const int id = jpopupmenu_popup_belowrect(menu, int(selected + 1), below);
    jpopupmenu_destroy(menu);
    chosen(id, assoc);
}

void BasicMenu::chosen(int id, t_object *assoc)
{
    // A dismissed popup ends here, leaving the selection as it was and telling nobody.
    if (id < 1 || id > int(items.size()))
        return;
    // The item object hears of the associated object from now on; one that
    // is not registered has nothing to tell (and attaching would complain).
    t_symbol *space = nullptr, *name = nullptr;
    if (object && assoc && object_findregisteredbyptr(&space, &name, assoc) == KERNEL_ERR_NONE)
        object_attach_byptr(object, assoc);
    // Set before itemSelected, so that the handler already reads the new value.
    selected = id - 1;
    itemSelected();
    repaintOwner();
}

void BasicMenu::repaintOwner()
{
    if (owner)
        owner->repaint();
}

} // namespace vyl::editor
