/*
 * The user at the data view's component: clicks on cells, double clicks
 * and clicks on the background; the selection reported to the client
 * ("selected", "selectedrow", "unselected"); Return, Delete and typing,
 * which selects the row whose search-column text best matches the
 * characters typed within a second of each other; the pointer over cells;
 * and the components that edit cells, made by the kind the client asks
 * for and kept while their cell shows the same row.
 */
#include "data_table_component.h"
#include "data_view_component.h"
#include "floating_parts.h"
#include "vyl/internal/dark_style_popup_menu.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

constexpr uint32_t k_typing_pause_ms = 1000;

} // namespace

void DataViewComponent::selectedRowsChangedInSection(void *section, int row)
{
    // A negative row is no row at all and is not reported.
    if (dataview && row >= 0)
        jdataview_selectedrow(dataview, jdataview_id2row(dataview, static_cast<t_jsection *>(section), row));
}

void DataViewComponent::allRowsUnselected()
{
    if (dataview)
        jdataview_unselected(dataview);
}

// ---- Typing ----

bool DataViewComponent::ignoreAllKeyPresses()
{
    return ignoreKeys != 0;
}

/* A key more than a second after the last starts the typed text anew;
   the key goes on to the enclosing components. */
bool DataViewComponent::otherKeyPressedInSection(const juce::KeyPress &key, void *section, int)
{
    if (!dataview)
        return false;
    const uint32_t now = juce::Time::getApproximateMillisecondCounter();
    // The subtraction is unsigned, so it stays right when the millisecond counter wraps: from
    // 4294967000 to 500 gives 796, still within the pause. The check comes before the key is
    // examined, so a Tab after a long pause also ends the old search.
    if (now - lastKeyTime > k_typing_pause_ms) {
        typedText.clear();
        jdataview_keynavigate(dataview, "");
    }
    // These are the keys that do not go on: Tab is used up here in any case, Space only when a
    // row's section is given. Space with nothing selected falls through to the test below and is
    // passed on.
    if ((section && key.getKeyCode() == juce::KeyPress::spaceKey) || key.getKeyCode() == juce::KeyPress::tabKey)
        return true;
    const juce::juce_wchar c = key.getTextCharacter();
    // Keys without a printable character, and white space, neither join the search text nor renew
    // lastKeyTime, so they do not prolong the second.
    if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n')
        return false;
    // The client gets the whole text each time, not the new character. Typing a, then b after 400
    // ms sends "a" and "ab"; c after another 1200 ms starts again with "c".
    typedText += juce::String::charToString(c);
    lastKeyTime = now;
    jdataview_keynavigate(dataview, typedText.toRawUTF8());
    return false;
}

bool DataViewComponent::keyPressedWhenNothingSelected(const juce::KeyPress &key)
{
    // Return is left to the enclosing components and does not touch the typed text; other keys are
    // handled as for a row, but without a section.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
        return false;
    return otherKeyPressedInSection(key, nullptr, 0);
}

// ---- The cells' components ----

long DataViewComponent::cellKindOf(void *section, int row, int columnId, long &options, t_symbol *&extra)
{
    // options and extra are given defaults before anything can fail, so callers may read them
    // whatever kind comes back.
    long kind = 0;
    options = 0;
    extra = gensym("");
    t_jcolumn *column = dataview ? jdataview_id2column(dataview, columnId) : nullptr;
    t_rowref rowid;
    t_symbol *colname;
    if (!column || !cellOf(section, row, columnId, rowid, colname))
        return 0;
    // Without a component message the column has one kind for all its rows, and options and extra
    // stay at their defaults. With one, the client decides cell by cell, and kind stays 0 if it
    // writes nothing.
    if (!column->c_rowcomponentmsg)
        return column->c_component;
    jdataview_getcellcomponent(dataview, colname, rowid, &kind, &options, &extra);
    return kind;
}

// The table hands over existing and takes ownership of what is returned. So existing has to be
// either returned or deleted on every path, and must not be used by the table after a different
// answer.
juce::Component *DataViewComponent::refreshComponentForSectionCell(void *section, int row, int columnId, bool,
                                                                   juce::Component *existing)
{
    long options = 0;
    t_symbol *extra = nullptr;
    const long kind = cellKindOf(section, row, columnId, options, extra);
    if (kind == CellKindNone) {
        delete existing;
        return nullptr;
    }
    const t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), row);
    auto *cell = dynamic_cast<DataTableComponent *>(existing);
    // Read before existing may be deleted, since cell points to the same object. It lets a cell
    // that was being edited when the table refreshed go back into editing, even in a new
    // component.
    const bool wasEditing = cell && cell->isEditing();
    // Rows are compared by row id, not by index: after a sort, row 3 may show another record, and
    // its old component must not write into that one. A component of a foreign type fails the cast
    // and is replaced as well.
    if (existing && (!cell || cell->getRowRef() != static_cast<void *>(rowid))) {
        delete existing;
        cell = nullptr;
    }
    // Kind, options and extra take effect only when a component is made; one that is kept goes on
    // with those it was made with. By now existing is null or deleted, so returning null for a
    // kind that yields no component leaks nothing.
    if (!cell) {
        cell = make_cell_component(kind, *this, options, extra);
        if (!cell)
            return nullptr;
        if (uint32_t(options) & CellOptionDisabled)
            cell->setEnabled(false);
    }
    // A click on the row would otherwise move the keyboard focus to the row's component, away from
    // an editor in one of its cells.
    if (table)
        if (juce::Component *rowComponent = table->getSectionRowComponent(section, row))
            rowComponent->setMouseClickGrabsKeyboardFocus(false);
    // Also done for a kept component, as the same row id may now sit at another index. The address
    // and row id are in place before initialize runs, and editing resumes only after that.
    cell->setSectionRowAndColumn(section, row, columnId);
    cell->setRowRef(rowid);
    cell->initialize();
    if (wasEditing)
        cell->edit();
    return cell;
}

/* The table keeps the component it was last given for a cell: a refresh of
   its own may only keep it; where the cell needs another (or none), the
   table makes the cells anew. */
void DataViewComponent::refreshInPlace(void *section, int row, int columnId, juce::Component *existing)
{
    long options = 0;
    t_symbol *extra = nullptr;
    const long kind = cellKindOf(section, row, columnId, options, extra);
    auto *cell = dynamic_cast<DataTableComponent *>(existing);
    const t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), row);
    // This repeats the condition under which refreshComponentForSectionCell keeps its component,
    // so the call cannot delete existing while the table still holds it. The two conditions have
    // to be changed together.
    if (kind != CellKindNone && cell && cell->getRowRef() == static_cast<void *>(rowid))
        refreshComponentForSectionCell(section, row, columnId, false, existing);
    else if (table)
        table->updateContent();
}

void DataViewComponent::editSectionCell(void *section, int row, int columnId)
{
    if (!table)
        return;
    auto *cell = dynamic_cast<DataTableComponent *>(table->getSectionCellComponent(section, row, columnId));
    // A row out of view may have no components yet. Scrolling it into view lets the table make
    // them, so a second lookup can succeed; if it does not, nothing is edited.
    if (!cell) {
        table->scrollToEnsureSectionRowIsOnscreen(section, row);
        cell = dynamic_cast<DataTableComponent *>(table->getSectionCellComponent(section, row, columnId));
    }
    if (cell)
        cell->edit();
}

// ---- Clicks ----

void DataViewComponent::sectionCellClicked(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!table || !cellOf(section, row, columnId, rowid, colname))
        return;
    // The menu runs to its end before the click is reported, so the client hears of a chosen menu
    // item before it hears of the selection.
    if (t_jcolumn *column = jdataview_id2column(dataview, columnId); column && column->c_custommenuresult)
        doColumnCustomMenu(section, row, columnId);
    if (!dataview || !table)
        return;
    table->reportRowInSection(section, row);
    table->grabKeyboardFocus();
    repaint();
    const bool selected = table->isRowSelectedInSection(section, row);
    if (selected)
        jdataview_selected(dataview, colname, rowid);
    t_jcolumn *column = jdataview_id2column(dataview, columnId);
    // The click is reported even when the row is not selected, but then with a null row id, so the
    // client's handler has to accept one.
    if (column && column->c_cellclickmsg)
        jdataview_cellclick(dataview, colname, selected ? rowid : nullptr, e.x, e.y);
}

void DataViewComponent::sectionCellDoubleClicked(void *section, int row, int columnId, const juce::MouseEvent &)
{
    t_rowref rowid;
    t_symbol *colname;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_doubleclick(dataview, colname, rowid);
}

void DataViewComponent::backgroundClicked(const juce::MouseEvent &)
{
    if (table)
        table->deselectAllRows();
}

// Item ids are the place in the client's list plus one, because JUCE returns 0 for a dismissed
// menu. Separators use up a place as well: A, -, B gives the ids 1 and 3. Without an enabled array
// the items are shown but cannot be chosen.
void DataViewComponent::fillColumnMenu(juce::PopupMenu &menu, long count, const t_atom *items, const char *enabled)
{
    for (long i = 0; i < count && items; ++i) {
        const juce::String item = atom_text(1, items + i);
        if (item == "-")
            menu.addSeparator();
        else
            menu.addItem(int(i + 1), item, enabled && enabled[i] != 0);
    }
}

/* The client's items, which it owns. */
void DataViewComponent::doColumnCustomMenu(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return;
    long count = 0;
    t_atom *items = nullptr;
    char *enabled = nullptr;
    jdataview_getcolumnmenuforcell(dataview, colname, rowid, &count, &items, &enabled);
    vyl::editor::DarkStylePopupMenu menu;
    menu.look().setColour(juce::PopupMenu::headerTextColourId,
                          vyl::editor::VylLookAndFeel::namedColour("inspector_menuheader"));
    fillColumnMenu(menu, count, items, enabled);
    // The menu blocks while messages go on being handled, so this component can be deleted before
    // showMenu returns. The pointer then turns null, and no member, cellMenu included, may be
    // touched.
    juce::Component::SafePointer<juce::Component> self(this);
    cellMenu = 1;
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withMousePosition());
    if (!self)
        return;
    cellMenu = 0;
    // 0 means that the menu was dismissed. The number sent is the one-based item id, so the third
    // entry of the client's list arrives as 3.
    if (chosen > 0 && dataview)
        jdataview_cellcolumnmenuresult(dataview, colname, rowid, chosen);
}

// ---- Return and Delete ----

/* The return-key column's component, else each visible column's in turn
   until one uses the key. */
void DataViewComponent::returnKeyPressedInSection(void *section, int row)
{
    // A row that is not selected ignores the key, so Return cannot act on a row the user does not
    // see as chosen.
    if (!dataview || !table || !table->isRowSelectedInSection(section, row))
        return;
    auto cellAt = [&](int columnId) {
        return dynamic_cast<DataTableComponent *>(table->getSectionCellComponent(section, row, columnId));
    };
    // A return-key column settles the matter: if its cell has no component, the key does nothing
    // and the other columns are not tried.
    if (t_jcolumn *column = dataview->d_returnkeycolumn) {
        if (DataTableComponent *cell = cellAt(column->c_id))
            cell->returnKeyPressed();
        return;
    }
    juce::TableHeaderComponent &header = table->getHeader();
    // Goes in the header's visible order, so after the user rearranges columns another cell may
    // get the key first. Cells without a component are passed over.
    for (int i = 0, n = header.getNumColumns(true); i < n; ++i)
        if (DataTableComponent *cell = cellAt(header.getColumnIdOfIndex(i, true)))
            if (cell->returnKeyPressed())
                return;
}

// The section and row of the key press are ignored: the deletion covers the data view's whole
// selection, and only where d_enabledeletekey allows it.
void DataViewComponent::deleteKeyPressedInSection(void *, int)
{
    if (dataview && dataview->d_enabledeletekey)
        jdataview_deleteselectedrows(dataview);
}

// ---- The pointer over cells ----

void DataViewComponent::mouseEnteredSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return;
    // The client hears of the entry before hovered is recorded; mouseMovedInSectionCell compares
    // against that record to tell whether the entry has been reported.
    jdataview_cellenter(dataview, colname, rowid, e.x, e.y);
    hovered = {section, row, columnId};
    updateInfoButton(section, row, columnId);
}

/* Only in the active window; the button shows after its delay. */
void DataViewComponent::updateInfoButton(void *section, int row, int columnId)
{
    // dataview must be set: the caller has already resolved the cell through it.
    t_jcolumn *column = jdataview_id2column(dataview, columnId);
    juce::Component *window = getTopLevelComponent();
    if (!table || !column || !column->c_showinfobutton || !window || !window->getPeer() ||
        !window->getPeer()->isFocused())
        return;
    // Moving back onto the same cell keeps its button; making a new one would start the delay
    // again.
    if (infoButton && infoButton->belongsTo(section, row, columnId))
        return;
    infoButton.reset();
    const juce::Rectangle<int> cell = table->getSectionCellPosition(section, row, columnId, true);
    juce::Colour text;
    getSectionCellTextColour(section, row, columnId, text);
    // White stands in when the client gives the row no colour.
    t_jrgba background = {1, 1, 1, 1};
    jdataview_getrowcolor(dataview, jdataview_id2row(dataview, static_cast<t_jsection *>(section), row),
                          parityOf(section, row), &background);
    // The button's place is relative to the cell, so the table's screen position and the cell's
    // place in the table are added to get screen coordinates. A button at 80, 2 in a cell at 100,
    // 40 of a table at 300, 200 lands at 482, 244 with the 2 pixel offset.
    const juce::Rectangle<int> place =
        getSectionCellInfoButtonRect(section, row, columnId, cell.getWidth(), cell.getHeight()) +
        table->getScreenPosition() + cell.getPosition() + juce::Point<int>(2, 2);
    infoButton = std::make_unique<InfoButtonComponent>(*this, place, text, juce_color_from_jrgba(&background));
    // The button carries its cell's address so that a later entry can be matched against it.
    infoButton->section = section;
    infoButton->row = row;
    infoButton->columnId = columnId;
    repaint();
}

void DataViewComponent::mouseMovedInSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return;
    // A move can arrive for a cell whose entry was not seen. The entry is made up for first, so
    // the client gets a cellenter before any cellmove in that cell.
    if (hovered.section != section || hovered.row != row || hovered.columnId != columnId)
        mouseEnteredSectionCell(section, row, columnId, e);
    jdataview_cellmove(dataview, colname, rowid, e.x, e.y);
}

/* Leaving a cell into its info button keeps the button. */
void DataViewComponent::mouseExitedSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    // Cleared before the lookup, so it is reset even when the cell no longer resolves, and the
    // next move counts as a new entry.
    hovered = {};
    if (infoButton &&
        !infoButton->getLocalBounds().contains(infoButton->getLocalPoint(nullptr, e.getScreenPosition()))) {
        infoButton.reset();
        repaint();
    }
    t_rowref rowid;
    t_symbol *colname;
    // The client is told of the exit even when the pointer went into the info button and the
    // button stays.
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_cellexit(dataview, colname, rowid, e.x, e.y);
}

// ---- Tooltips and dragging rows out ----

juce::String DataViewComponent::getSectionCellTooltip(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!table || !cellOf(section, row, columnId, rowid, colname))
        return {};
    const juce::Rectangle<int> place = table->getSectionCellPosition(section, row, columnId, true);
    // The rectangle is given as x, y, width and height in the table's coordinates, not as two
    // corners.
    t_rect rect = {double(place.getX()), double(place.getY()), double(place.getWidth()), double(place.getHeight())};
    char text[2048];
    // text is not initialised, so it may be read only after the client has answered 0.
    if (jdataview_getcelltooltip(dataview, colname, rowid, &rect, text, sizeof text) != 0)
        return {};
    return juce::String::fromUTF8(text);
}

/* Each row's object joins the drag unless its "candrag" answers 0. */
juce::String DataViewComponent::getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows)
{
    if (!dataview || !dataview->d_dragenabled || rows.isEmpty())
        return {};
    static t_symbol *const candrag = gensym("candrag");
    t_object *drag = nullptr;
    // rows holds row numbers, and rows[i] is the i-th of them: for rows 2, 3 and 7, rows[2] is 7.
    // Rows without an id or an object are left out of the drag.
    for (int i = 0; i < rows.size(); ++i) {
        const t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), rows[i]);
        t_object *object = rowid ? jdataview_getrowobject(dataview, rowid) : nullptr;
        if (!object)
            continue;
        // An object without the method counts as draggable; only one that has it and answers 0 is
        // skipped.
        if (method fn = zgetfn(object, candrag); fn && !vyl::native::as<long (*)(t_object *)>(fn)(object))
            continue;
        // Made at the first object that qualifies. If none does, the description stays empty, and
        // JUCE starts no drag for an empty description.
        if (!drag)
            drag = jdrag_new();
        jdrag_addsource(drag, object, 0);
    }
    return drag ? juce::String::fromUTF8(jdrag_tostring(drag)) : juce::String();
}

// ---- The cell being edited and the clipboard ----

juce::String DataViewComponent::getCellClue(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    // The headline, named and usertext are fetched because the call fills them, but only text
    // decides the answer: a clue with a headline and no text gives an empty string.
    char *headline = nullptr, *text = nullptr, named = 0, usertext = 0;
    if (!cellOf(section, row, columnId, rowid, colname) ||
        jdataview_getcellclue(dataview, colname, rowid, &headline, &text, &named, &usertext) != 0 || !text)
        return {};
    return juce::String::fromUTF8(text);
}

juce::TextEditor *DataViewComponent::getSectionCellTextEditor(void *section, int row, int columnId)
{
    // The cell serves as a condition only: it must have a component in the table. The editor
    // returned is whichever text editor holds the keyboard focus, or null when the focus is
    // elsewhere.
    if (!table || row < 0 || columnId < 0 || !dynamic_cast<DataTableComponent *>(
                                                  table->getSectionCellComponent(section, row, columnId)))
        return nullptr;
    return dynamic_cast<juce::TextEditor *>(juce::Component::getCurrentlyFocusedComponent());
}

void DataViewComponent::setTextEditingCell(void *section, int row, int columnId)
{
    // Keeps the cell's address rather than a component, as the table may replace the component at
    // a refresh. The clipboard methods look it up again on each call.
    editing = {section, row, columnId};
}

bool DataViewComponent::enableCellTextMenu(bool whole)
{
    juce::TextEditor *editor = getSectionCellTextEditor(editing.section, editing.row, editing.columnId);
    // With whole set, a focused editor is enough; otherwise some of its text must be highlighted
    // too.
    return editor && (whole || !editor->getHighlightedRegion().isEmpty());
}

// Like copy and paste below, this does nothing unless the cell recorded by setTextEditingCell has
// a component and a text editor has the focus.
void DataViewComponent::cellCut()
{
    if (juce::TextEditor *editor = getSectionCellTextEditor(editing.section, editing.row, editing.columnId))
        editor->cutToClipboard();
}

void DataViewComponent::cellCopy()
{
    if (juce::TextEditor *editor = getSectionCellTextEditor(editing.section, editing.row, editing.columnId))
        editor->copyToClipboard();
}

void DataViewComponent::cellPaste()
{
    if (juce::TextEditor *editor = getSectionCellTextEditor(editing.section, editing.row, editing.columnId))
        editor->pasteFromClipboard();
}

// ---- The click screen ----

void DataViewComponent::addClickScreen(t_object *target)
{
    // The old screen is destroyed before the new one is constructed; the assignment alone would
    // build the new one while the old still existed.
    clickScreen.reset();
    clickScreen = std::make_unique<DataViewClickScreenComponent>(*this, target);
    // This raises the data view's own component, not the click screen.
    setAlwaysOnTop(true);
}

void DataViewComponent::removeClickScreen()
{
    // Harmless when there is no click screen, as resetting an empty pointer does nothing.
    clickScreen.reset();
}

} // namespace vyl::inspector
