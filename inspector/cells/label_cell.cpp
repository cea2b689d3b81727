/*
 * The text cell (label_cell.h).
 */
#include "label_cell.h"

#include <cstring>

#include "data_view_component.h"
#include "vyl/atom_format.h"
#include "vyl/dialogs.h"
#include "vyl/internal/box_editor_window.h"
#include "vyl/internal/dark_style_popup_menu.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/zoom_controller.h"
#include "vyl/jgraphics_image.h"
#include "vyl/memory.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::inspector {

namespace {

// Shows one cell's value in an editable label and writes changes back through the owning view.
// setState pulls the value into the label without a notification; typed text and the button's
// results go out again through labelTextChanged, and a menu choice through menuChosen, both by way
// of sendChange. The members section, row and columnId say which cell is read. In a cell with
// units the last atom of the value is the unit and the label holds only the atoms before it.
// buildMenu fills the item list that menuChosen indexes, so it has to run first.
constexpr long k_value_room = 16, k_menu_room = 128;
constexpr long k_text_room = 2048;
constexpr t_fourcc k_folder = 0x666f6c64; // 'fold'

juce::String tr(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

} // namespace

LabelCustomComponent::LabelCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol)
    : DataTableComponent(owner, options, cellSymbol), label(juce::String(), juce::String(), *this, *this)
{
    addAndMakeVisible(label);
    if (getOptions() & CellOptionReadOnly) {
        label.setEditable(false, false, false);
    } else {
        // Editing starts on a double click, not a single one; the last false keeps the typed text
        // when the editor loses focus.
        label.setEditable(false, true, false);
    }
    label.setFont(owner.getFont());
    if (getOptions() & CellOptionButton) {
        juce::String caption = "edit";
        buttonWidth = 40;
        // The options are tested in order of precedence; with none of them the button keeps the
        // caption "edit" and its 40 pixels.
        if (getOptions() & CellOptionChooseFile)
            caption = "choose", buttonWidth = 60;
        else if (getOptions() & CellOptionSetClear)
            caption = label.getText().isEmpty() ? "set" : "clear", buttonWidth = 60;
        else if (getOptions() & CellOptionView)
            caption = "view";
        else if (getOptions() & CellOptionScan)
            caption = "scan";
        textButton = std::make_unique<BoxyTextButton>(tr(caption.toRawUTF8()), juce::String());
        textButton->setWantsKeyboardFocus(false);
        addAndMakeVisible(*textButton);
        textButton->addListener(this);
    }
    // The integer option is tested first, so it wins in a cell that also has one of the other drag
    // options.
    if (getOptions() & CellOptionDragInteger)
        label.setDragging(true, false);
    else if (getOptions() & (CellOptionUnitsDraggable | CellOptionDragFloat))
        label.setDragging(true, true);
}

/* An open editor hands its text on while the cell is whole. */
LabelCustomComponent::~LabelCustomComponent()
{
    if (label.isBeingEdited())
        label.hideEditor(false);
    if (textButton)
        textButton->removeListener(this);
}

bool LabelCustomComponent::hasUnits() const
{
    return (options & (CellOptionUnitsDraggable | CellOptionUnits)) != 0;
}

// A short label leaves the rest of the cell free for arrows and a unit; only such cells have a
// menu.
bool LabelCustomComponent::isShortLabel() const
{
    return hasUnits() || (options & CellOptionMenu);
}

// Six tenths of the cell, at most 60 pixels: a cell 80 wide gives 48, one 200 wide gives 60.
// resized, paint and buildMenu all use it, which keeps label, arrows and menu in line.
int LabelCustomComponent::shortLabelWidth(int cellWidth)
{
    return juce::jmin(int(0.6 * cellWidth), 60);
}

void LabelCustomComponent::resized()
{
    label.setBounds(getLocalBounds());
    // The icon is drawn by paint in the 20 pixels kept free here. The jmax calls keep a very
    // narrow column from giving the label a negative width.
    if (options & CellOptionIcon) {
        label.setBounds(20, 0, juce::jmax(0, getWidth() - 20), getHeight());
    } else if (options & CellOptionButton) {
        if (textButton)
            textButton->setBounds(0, 0, buttonWidth, getHeight());
        label.setBounds(buttonWidth, 0, juce::jmax(0, getWidth() - buttonWidth), getHeight());
    } else if (isShortLabel()) {
        label.setBounds((options & CellOptionMenu) ? 10 : 0, 0, shortLabelWidth(getWidth()), getHeight());
    }
}

void LabelCustomComponent::lookAndFeelChanged()
{
    // This puts the owner's font back; the next paint sets the cell's own style on it again.
    label.setFont(owner.getFont());
}

void LabelCustomComponent::setState()
{
    juce::String text;
    if (hasUnits()) {
        // The last atom is the unit, which paint draws beside the label, so the text is made from
        // the atoms before it: 100 ms shows as 100.
        t_atom values[k_value_room] = {};
        long count = k_value_room;
        if (owner.getSectionCellValues(section, row, columnId, &count, values) == 0)
            text = atom_text(count - 1, values);
    } else {
        // Three cases: a stated length of 5 gives a buffer of 6 bytes, a stated length of 0 leaves
        // the text empty without asking for it, and an unstated length falls back to k_text_room,
        // which cuts the text at 2047 bytes.
        int length = -1;
        const bool stated = owner.getSectionCellTextLength(section, row, columnId, &length) == 0 && length >= 0;
        if (!stated || length > 0) {
            std::vector<char> buffer(size_t(stated ? length + 1 : k_text_room), 0);
            owner.getSectionCellText(section, row, columnId, buffer.data(), long(buffer.size()));
            // Ends the string even if the text filled the whole buffer.
            buffer.back() = 0;
            text = juce::String::fromUTF8(buffer.data());
        }
    }
    // Without a notification, or loading the cell would count as an edit and be written straight
    // back.
    label.setText(text, juce::dontSendNotification);
    if (textButton && (options & CellOptionSetClear))
        textButton->setButtonText(text.isEmpty() ? "set" : "clear");
}

void LabelCustomComponent::paint(juce::Graphics &g)
{
    t_jdataview *dv = owner.getDataView();
    t_jcolumn *column = dv ? jdataview_id2column(dv, columnId) : nullptr;
    // A column with its own paint method draws the whole cell, and nothing below runs.
    // shouldNotPaint makes the same test, so the two must agree.
    if (column && column->c_custompaint) {
        const bool selected = owner.getTable() && owner.getTable()->isRowSelectedInSection(section, row);
        owner.customPaint(column->c_custompaint, g, section, row, columnId, getWidth(), getHeight(), selected);
        return;
    }
    juce::Colour colour;
    owner.getSectionCellTextColour(section, row, columnId, colour);
    // The label is a child component and is painted after this method, so the colour and style set
    // here already apply to it in the same pass.
    label.setColour(juce::Label::textColourId, colour);
    long style = 0;
    owner.getSectionCellTextStyle(section, row, columnId, style);
    if (label.getFont().getStyleFlags() != int(style))
        label.setFont(label.getFont().withStyle(int(style)));
    if (options & CellOptionIcon) {
        t_jsurface *icon = nullptr;
        if (owner.getSectionCellIcon(section, row, columnId, &icon) == 0 && icon)
            g.drawImageAt(jgraphics_image_from_surface(icon), 1, 1);
    }
    if (hasUnits()) {
        t_atom values[k_value_room] = {};
        long count = k_value_room;
        if (owner.getSectionCellValues(section, row, columnId, &count, values) == 0 && count > 0) {
            // In a cell 200 wide the label ends at 60, the arrows stand at 72, and the unit starts
            // at 78 with 122 pixels left for it.
            const int x = shortLabelWidth(getWidth()) + 22;
            const juce::Colour unit = isEnabled() ? colour : colour.withMultipliedAlpha(0.5f);
            owner.drawTextInCell(g, unit, atom_text(1, values + count - 1), x - 4, getWidth() - (x - 4), getHeight(), 0,
                                 false);
        }
        drawArrows(g, float(shortLabelWidth(getWidth()) + 12), false);
    } else if (options & CellOptionMenu) {
        drawArrows(g, 6.0f, false);
    }
    DataTableComponent::paint(g);
}

void LabelCustomComponent::mouseDown(const juce::MouseEvent &)
{
    // The menu runs its own event loop, so a press can arrive while it is open; the owner's flag
    // keeps a second menu from opening.
    if (labelJustWentAway() || owner.isCellMenuShown())
        return;
    doMouseDown(false);
}

void LabelCustomComponent::notifyDrag()
{
    if (options & CellOptionMenu)
        doMouseDown(false);
}

// False means that an editor was already open and nothing was done. menuChosen also calls this to
// let the user type a value of their own.
bool LabelCustomComponent::returnKeyPressed()
{
    if (label.isBeingEdited())
        return false;
    label.openEditor();
    return true;
}

void LabelCustomComponent::edit()
{
    label.openEditor();
}

bool LabelCustomComponent::isEditing()
{
    return label.isBeingEdited();
}

bool LabelCustomComponent::shouldNotPaint()
{
    t_jdataview *dv = owner.getDataView();
    t_jcolumn *column = dv ? jdataview_id2column(dv, columnId) : nullptr;
    return column && column->c_custompaint;
}

void LabelCustomComponent::labelTextChanged(juce::Label *)
{
    const juce::String text = label.getText();
    // The text is captured by value, so the callback does not depend on what the label shows by
    // the time it runs.
    sendChange([this, text](void *, int, int) { changeValueInternal(text); }, false);
}

// Writes the value directly, without the sendChange that labelTextChanged goes through.
void LabelCustomComponent::changeValue(const juce::String &text)
{
    changeValueInternal(text);
}

/* With units the typed atoms keep the unit the value had; a value without
   atoms has no unit to keep, and the typed atoms go alone. */
void LabelCustomComponent::changeValueInternal(const juce::String &text)
{
    if (!hasUnits()) {
        owner.setSectionCellTextValue(section, row, columnId, text.toRawUTF8(), (options & CellOptionOneSymbol) != 0,
                                      (options & CellOptionStringObject) != 0);
        return;
    }
    t_atom current[k_value_room] = {};
    long currentCount = k_value_room;
    if (owner.getSectionCellValues(section, row, columnId, &currentCount, current) != 0)
        currentCount = 0;
    long count = 0;
    t_atom *typed = nullptr;
    atom_setparse(&count, &typed, text.toRawUTF8());
    // Text that parses to no atoms leaves the value as it was. Otherwise typing 250 over 100 ms
    // stores 250 ms; the atoms are copied to a vector to make room for the unit.
    if (count > 0) {
        std::vector<t_atom> value(typed, typed + count);
        if (currentCount > 0)
            value.push_back(current[currentCount - 1]);
        owner.setSectionCellValues(section, row, columnId, long(value.size()), value.data());
    }
    if (typed)
        sysmem_freeptr(typed);
}

bool LabelCustomComponent::buildMenu(juce::PopupMenu &menu, int &ticked, int &xOffset)
{
    ticked = -1;
    xOffset = 0;
    // Emptied before any early return, so menuChosen cannot pick from the items of an earlier
    // menu.
    menuAtoms.clear();
    menuCount = 0;
    if (!isEnabled() || !isShortLabel())
        return false;
    if (hasUnits()) {
        long count = 0;
        t_atom *units = nullptr;
        owner.getSectionCellUnitSyms(section, row, columnId, &count, &units);
        t_atom values[k_value_room] = {};
        long valueCount = k_value_room;
        if (owner.getSectionCellValues(section, row, columnId, &valueCount, values) != 0)
            valueCount = 0;
        for (long i = 0; i < count && units; ++i) {
            menuAtoms.push_back(units[i]);
            // The unit in the value's last atom gets the tick; testing ticked < 0 keeps the first
            // match if a unit is listed twice.
            if (ticked < 0 && valueCount > 0 && atom_getsym(units + i) == atom_getsym(values + valueCount - 1))
                ticked = int(i);
        }
        if (units)
            sysmem_freeptr(units);
        // The same offset at which paint draws the arrows, so the menu opens there.
        xOffset = shortLabelWidth(getWidth()) + 12;
    } else {
        t_atom items[k_menu_room] = {};
        long count = k_menu_room;
        char *enabled = nullptr;
        owner.getSectionCellMenu(section, row, columnId, &count, items, &enabled, &ticked);
        if (enabled)
            sysmem_freeptr(enabled);
        menuAtoms.assign(items, items + count);
    }
    menuCount = int(menuAtoms.size());
    if (menuCount == 0)
        return false;
    // Item numbers start at 1 because JUCE returns 0 for a menu closed without a choice; ticked
    // stays an index from 0.
    for (int i = 0; i < menuCount; ++i)
        menu.addItem(i + 1, atom_text(1, &menuAtoms[size_t(i)]), true, i == ticked);
    if (options & CellOptionMenu) {
        // A value that is not among the suggestions counts as "Other...". With three suggestions
        // and none ticked, that item has number 4 and ticked becomes 3, its index.
        const bool noneTicked = ticked < 0 || ticked >= menuCount;
        menu.addItem(menuCount + 1, tr("Other..."), true, noneTicked);
        if (noneTicked)
            ticked = menuCount;
    }
    return true;
}

void LabelCustomComponent::doMouseDown(bool)
{
    if (!isEnabled() || !isShortLabel())
        return;
    // Both notifyClicked and the open menu can run code that deletes this cell, so self is tested
    // after each before a member is used.
    juce::Component::SafePointer<juce::Component> self(this);
    notifyClicked();
    if (!self)
        return;
    vyl::editor::DarkStylePopupMenu menu;
    menu.look().setColour(juce::PopupMenu::headerTextColourId,
                          vyl::editor::VylLookAndFeel::namedColour("inspector_menuheader"));
    juce::PopupMenu items;
    int ticked = -1, xOffset = 0;
    if (!buildMenu(items, ticked, xOffset))
        return;
    menu = items;
    const juce::Rectangle<int> place =
        calculateScreenRect(getScreenBounds(), ticked, xOffset, menu.look().getPopupMenuFont().getHeight(), 0);
    owner.setCellMenuShown(true);
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withTargetScreenArea(place));
    if (!self)
        return;
    owner.setCellMenuShown(false);
    if (chosen)
        menuChosen(chosen);
}

void LabelCustomComponent::menuChosen(int chosen)
{
    // The number after the last suggestion is "Other...", which opens the editor instead of
    // writing a value.
    if ((options & CellOptionMenu) && chosen == menuCount + 1) {
        returnKeyPressed();
        return;
    }
    if (chosen < 1 || chosen > menuCount)
        return;
    t_atom values[k_value_room] = {};
    long count = k_value_room;
    if (owner.getSectionCellValues(section, row, columnId, &count, values) != 0 || count <= 0)
        return;
    // Only the last atom is replaced: choosing Hz for 100 ms gives 100 Hz, and a value of one atom
    // is replaced whole. A cell without a value has no atom to replace and was left above.
    values[count - 1] = menuAtoms[size_t(chosen - 1)];
    DataViewComponent &view = owner;
    // The callback writes to the cell it is handed. It refers to values by reference, so it must
    // run before sendChange returns.
    sendChange([&view, count, &values](void *s, int r, int c) { view.setSectionCellValues(s, r, c, count, values); },
               true);
}

// Treats text set by code like text typed by the user: the notification takes it to the label's
// listeners, which setState avoids.
void LabelCustomComponent::setTextEdited(const juce::String &text)
{
    label.setText(text, juce::sendNotification);
    label.textWasEdited();
}

/* A file found along the search path by its name alone is stored by that
   name; any other by its absolute path. */
void LabelCustomComponent::chooseFile(bool folders)
{
    long count = 0;
    t_fourcc *types = nullptr;
    char allocated = 0;
    owner.getSectionCellFileTypes(section, row, columnId, &count, &types, &allocated);
    // A folder is asked for only if the caller allows it and the client names the folder type and
    // no other; any other list goes to the file dialog.
    const bool folder = folders && count == 1 && types && types[0] == k_folder;
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    bool chosen = false;
    if (folder) {
        chosen = getfolder(&path) == 0;
    } else {
        chosen = open_dialog(name, &path, &type, types, short(count)) == 0;
    }
    // Freed before the test for a cancelled dialog, so that this way out does not leak the list.
    if (allocated && types)
        sysmem_freeptr(types);
    if (!chosen)
        return;
    char full[MAX_PATH_CHARS] = "";
    if (path_toabsolutesystempath(path, name, full) != 0)
        return;
    if (!folder) {
        // The search gets a copy, so name is still as chosen when it is stored. strncpy does not
        // end a string that fills the buffer, hence the explicit zero.
        char bare[MAX_PATH_CHARS];
        std::strncpy(bare, name, sizeof bare - 1);
        bare[sizeof bare - 1] = 0;
        t_pathid found = 0;
        t_fourcc foundType = 0;
        char foundFull[MAX_PATH_CHARS] = "";
        // Finding the name is not enough, it must lead to the same file: if kick.wav was chosen in
        // one folder and the search finds another kick.wav first, the absolute path is stored.
        if (locatefile_extended(bare, &found, &foundType, nullptr, 0) == 0 &&
            path_toabsolutesystempath(found, bare, foundFull) == 0 && std::strcmp(foundFull, full) == 0) {
            setTextEdited(juce::String::fromUTF8(name));
            return;
        }
    }
    setTextEdited(juce::String::fromUTF8(full));
}

void LabelCustomComponent::openLargeText()
{
    char description[k_text_room] = "";
    owner.getSectionCellDescription(section, row, columnId, description);
    // The window starts with the label's text and stays alive past its modal run, because the
    // result is read from it afterwards.
    vyl::editor::ModalEditorWindow window(&owner, juce::String::fromUTF8(description), label.getText(), false);
    t_jdataview *dv = owner.getDataView();
    if (dv)
        jdataview_entermodalstate(dv, 1);
    juce::Component::SafePointer<juce::Component> self(this);
    const int result = vyl::editor::run_modal_editor(window);
    if (dv && owner.getDataView())
        jdataview_entermodalstate(dv, 0);
    // Any result but 1 leaves the cell's text as it was, and so does a cell deleted while the
    // window was open.
    if (result != 1 || !self)
        return;
    juce::String text;
    window.getEditorText(text);
    setTextEdited(text);
}

/* A "view" button does nothing. */
void LabelCustomComponent::buttonClicked(juce::Button *)
{
    if (options & CellOptionChooseFile) {
        chooseFile(true);
    } else if (options & CellOptionSetClear) {
        // The label's text decides, as it does for the caption in setState: "clear" empties the
        // value, "set" opens the file dialog, without the choice of a folder.
        if (label.getText().isNotEmpty())
            setTextEdited({});
        else
            chooseFile(false);
    } else if (options & CellOptionView) {
    } else if (options & CellOptionLargeText) {
        openLargeText();
    } else if (options & CellOptionScan) {
        // The text is written as the cell's new value, like an edit; nothing else is started here.
        setTextEdited(tr("scanning..."));
    }
}

} // namespace vyl::inspector
