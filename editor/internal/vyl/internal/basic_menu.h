/*
 * The value menu that toolbar items and other small controls show: a list
 * of labelled values, one of them selected, painted as the selected label
 * with a small arrow and opened as a popup menu on a click.  A class mixes
 * it in beside its component and hears of a choice through itemSelected().
 * Main thread only.
 */
#ifndef VYL_INTERNAL_BASIC_MENU_H
#define VYL_INTERNAL_BASIC_MENU_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/object.h"

namespace vyl::editor {

/* One entry of a value menu: its label (UTF-8), its value, or a separator. */
struct MenuItem {
    std::string label;
    double value = 0;
    bool separator = false;
};

/* A click with Control held or with the right button: such clicks belong
   to the editing of the toolbar that holds a control, not to the control. */
bool is_edit_click(const juce::MouseEvent &e);

class BasicMenu {
public:
    /* owner: the component that shows the menu; obj: the object attached to
       the target window's associated object on a choice; target: the
       object whose window the menu belongs to (each may be null). */
    BasicMenu(juce::Component *owner, t_object *obj, t_object *target);
    virtual ~BasicMenu() = default;

    /* Runs after a choice from the popup has become the selection. */
    virtual void itemSelected() {}

    void addMenuItem(const std::string &label, double value);
    void addMenuSeparator();
    /* Removes every item and clears the selection. */
    void clearMenu();

    /* Selects by index; an index outside the items selects nothing. */
    void setSelectedItem(int64_t index);
    /* Selects the first item of exactly that value; false, and the
       selection unchanged, when none has it. */
    bool setSelectedItemByValue(double value);
    /* Like setSelectedItemByValue; when none matches, nothing is selected
       and the text shows instead. */
    bool setSelectedItemByValueWithText(double value, const juce::String &text);
    /* The selected item's value; 0 when nothing is selected. */
    double getSelectedValue() const;
    int64_t getSelectedIndex() const { return selected; }
    const std::vector<MenuItem> &getMenuItems() const { return items; }
    /* The selected item's label, else the fallback text. */
    juce::String getDisplayedText() const;

    /* Draws the displayed text and the arrow in the colour over the owner. */
    void paintMenu(juce::Graphics &g, juce::Colour colour);
    /* Opens the popup below the owner's text; edit clicks open nothing. */
    void mouseDownMenu(const juce::MouseEvent &e);

protected:
    std::vector<MenuItem> items;
    float lastFontHeight;
    juce::Component *owner;
    t_object *object;
    t_object *target;
    int64_t selected = -1;
    juce::String fallbackText;
    /* 1: the arrow right after the text; otherwise at the owner's right edge. */
    int arrowPlacement = 1;
    int arrowGap = 8;
    bool useEllipsis = true;

private:
    juce::Font menuFont() const;
    void repaintOwner();
    void chosen(int id, t_object *assoc);
};

} // namespace vyl::editor

#endif
