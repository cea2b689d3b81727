/*
 * The cell operations the cell components call: a cell's values read from
 * and written to the client, the begin and end of a change, whether it may
 * be edited, and a click or contextual click reported by a component.
 * Each maps the column id to its name and the row to its row id; without
 * either, or without a client, it does nothing and answers its default.
 */
#include "data_view_component.h"

#include <memory>

#include "vyl/atom_format.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

// first_value sizes its array by this and hands the same number to the client as the incoming
// count, so the two must stay equal; a larger count would announce room that the stack array does
// not have.
constexpr long k_value_room = 16;

} // namespace

// count goes in as the room in values and comes back as the number of atoms. An unresolved cell
// answers -1 and leaves both as they were, so a caller has to look at the result before it trusts
// count.
long DataViewComponent::getSectionCellValues(void *section, int row, int columnId, long *count, t_atom *values)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return -1;
    return jdataview_getcellvalue(dataview, colname, rowid, count, values);
}

/* The first of the cell's value atoms, 0 without one. */
static bool first_value(DataViewComponent &owner, void *section, int row, int columnId, t_atom &first)
{
    t_atom values[k_value_room] = {};
    long count = k_value_room;
    // Both tests are needed: for an unresolved cell count still holds its starting 16, and a call
    // that succeeds may still deliver no atoms. Only the first atom is used, so a cell holding 3 4
    // 5 reads as 3.
    if (owner.getSectionCellValues(section, row, columnId, &count, values) != 0 || count <= 0)
        return false;
    first = values[0];
    return true;
}

// The answer 0 stands both for a stored zero and for a cell without a value; a caller that must
// tell them apart has to use getSectionCellValues and its result.
int DataViewComponent::getSectionCellIntegerValue(void *section, int row, int columnId)
{
    t_atom first;
    return first_value(*this, section, row, columnId, first) ? int(atom_getlong(&first)) : 0;
}

double DataViewComponent::getSectionCellDoubleValue(void *section, int row, int columnId)
{
    t_atom first;
    return first_value(*this, section, row, columnId, first) ? double(atom_getfloat(&first)) : 0.0;
}

// The other setters all end here, so the cell is looked up in one place. A cell that does not
// resolve drops the value silently, with nothing returned to the caller.
void DataViewComponent::setSectionCellValues(void *section, int row, int columnId, long count, t_atom *values)
{
    t_rowref rowid;
    t_symbol *colname;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_setcellvalue(dataview, colname, rowid, count, values);
}

void DataViewComponent::setSectionCellIntegerValue(void *section, int row, int columnId, int value)
{
    t_atom a;
    atom_setlong(&a, value);
    setSectionCellValues(section, row, columnId, 1, &a);
}

void DataViewComponent::setSectionCellDoubleValue(void *section, int row, int columnId, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    setSectionCellValues(section, row, columnId, 1, &a);
}

// asString wins when both flags are set. With neither, the text is parsed into atoms: "1 2.5 foo"
// is stored as an integer, a float and a symbol, while asSymbol keeps the same text as one symbol.
void DataViewComponent::setSectionCellTextValue(void *section, int row, int columnId, const char *text, bool asSymbol,
                                               bool asString)
{
    t_atom a;
    if (asString) { // the client copies what it keeps
        t_object *string = reinterpret_cast<t_object *>(string_new(text));
        atom_setobj(&a, string);
        setSectionCellValues(section, row, columnId, 1, &a);
        // The atom holds just a pointer to the string object, so the object may be released only
        // after the set call has returned.
        object_free(string);
        return;
    }
    if (asSymbol) {
        atom_setsym(&a, gensym(text));
        setSectionCellValues(section, row, columnId, 1, &a);
        return;
    }
    long count = 0;
    t_atom *values = nullptr;
    // Starting from count 0 and a null pointer makes the parser supply the array itself, which is
    // why it is freed below, once the cell has been given the values.
    atom_setparse(&count, &values, text);
    setSectionCellValues(section, row, columnId, count, values);
    if (values)
        sysmem_freeptr(values);
}

void DataViewComponent::notifyBeginChange(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_begincellchange(dataview, colname, rowid);
}

/* Once the data view is being freed, no change ends. */
void DataViewComponent::notifyEndChange(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!wantFree && cellOf(section, row, columnId, rowid, colname))
        jdataview_endcellchange(dataview, colname, rowid);
}

// Only a resolved cell can be refused. Answering true for the rest changes nothing in the client,
// because the setters look the cell up the same way and drop the value.
bool DataViewComponent::canEditSectionCell(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return true;
    return jdataview_getcelleditable(dataview, colname, rowid) != 0;
}

// Both outputs are cleared before the lookup, so a caller that gets -1 finds an empty list and no
// stale pointer.
long DataViewComponent::getSectionCellUnitSyms(void *section, int row, int columnId, long *count, t_atom **units)
{
    t_rowref rowid;
    t_symbol *colname;
    *count = 0;
    *units = nullptr;
    return cellOf(section, row, columnId, rowid, colname)
               ? jdataview_getcellunitsyms(dataview, colname, rowid, count, units)
               : -1;
}

// length is written only when 0 is returned. The client fills a long, which is then narrowed to
// the caller's int.
long DataViewComponent::getSectionCellTextLength(void *section, int row, int columnId, int *length)
{
    t_rowref rowid;
    t_symbol *colname;
    long answer = -1;
    if (!cellOf(section, row, columnId, rowid, colname) ||
        jdataview_getcelltextlength(dataview, colname, rowid, &answer) != 0)
        return -1;
    *length = int(answer);
    return 0;
}

// All three outputs are cleared first, so after -1 the caller finds no types and allocated at 0.
long DataViewComponent::getSectionCellFileTypes(void *section, int row, int columnId, long *count, t_fourcc **types,
                                                char *allocated)
{
    t_rowref rowid;
    t_symbol *colname;
    *count = 0;
    *types = nullptr;
    *allocated = 0;
    return cellOf(section, row, columnId, rowid, colname)
               ? jdataview_getcellfiletypes(dataview, colname, rowid, count, types, allocated)
               : -1;
}

// A cell that does not resolve and a client that answers no symbol both end as the empty string.
juce::String DataViewComponent::getSectionCellFilterVal(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    t_symbol *filter = cellOf(section, row, columnId, rowid, colname)
                           ? jdataview_getcellfilterval(dataview, colname, rowid)
                           : nullptr;
    return filter ? juce::String::fromUTF8(filter->s_name) : juce::String();
}

// buffer must not be null: its first byte is cleared before the cell is looked up, which leaves an
// empty text when the answer is -1.
long DataViewComponent::getSectionCellDescription(void *section, int row, int columnId, char *buffer)
{
    t_rowref rowid;
    t_symbol *colname;
    buffer[0] = 0;
    return cellOf(section, row, columnId, rowid, colname)
               ? jdataview_getcelldescription(dataview, colname, rowid, buffer)
               : -1;
}

long DataViewComponent::getSectionCellIcon(void *section, int row, int columnId, t_jsurface **icon)
{
    t_rowref rowid;
    t_symbol *colname;
    *icon = nullptr;
    return cellOf(section, row, columnId, rowid, colname) ? jdataview_getcellicon(dataview, colname, rowid, icon)
                                                          : -1;
}

long DataViewComponent::getSectionCellMenu(void *section, int row, int columnId, long *count, t_atom *items,
                                           char **enabled, int *current)
{
    t_rowref rowid;
    t_symbol *colname;
    // Starts at -1 so that current reports no ticked item when the client leaves it alone.
    long ticked = -1;
    // Here only count is reset; items, enabled and current keep what the caller had in them, so
    // the caller must go by the result or by the count.
    if (!cellOf(section, row, columnId, rowid, colname)) {
        *count = 0;
        return -1;
    }
    const long result = jdataview_getcellmenu(dataview, colname, rowid, count, items, enabled, &ticked);
    // current is optional and may be null.
    if (current)
        *current = int(ticked);
    return result;
}

/* With multiple selection Ctrl flips the row; otherwise the row is
   selected (Shift adding it to the others there). */
void DataViewComponent::notifySectionCellClicked(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!table || !cellOf(section, row, columnId, rowid, colname))
        return;
    const juce::ModifierKeys mods = juce::ModifierKeys::getCurrentModifiers();
    const bool multiple = dataview->d_canselectmultiple != 0;
    if (multiple && mods.isCtrlDown()) {
        table->flipRowSelectionInSection(section, row);
        // A flip can also switch the row off, so the state is read back: only a row that has just
        // become selected is reported to the client.
        if (table->isRowSelectedInSection(section, row))
            jdataview_selected(dataview, colname, rowid);
        return;
    }
    // The last argument clears the other rows first. Shift makes it false only where multiple
    // selection is allowed; with single selection, Shift-click gives !(false && true), which is
    // true, and still replaces the selection.
    table->selectRowInSection(section, row, false, !(multiple && mods.isShiftDown()));
    jdataview_selected(dataview, colname, rowid);
}

void DataViewComponent::notifySectionCellContextualClicked(void *section, int row, int columnId)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!table || !cellOf(section, row, columnId, rowid, colname))
        return;
    // Modifiers play no part here: the clicked row becomes the whole selection, and it does so
    // before the client is told, so the client answers the contextual click with this row
    // selected.
    table->selectRowInSection(section, row, false, true);
    jdataview_contextualclick(dataview, colname, rowid);
}

void DataViewComponent::setSectionCellEnabled(void *section, int row, int columnId, bool enabled)
{
    // The state is put on the component the table has now and is not stored here. A component made
    // later starts from the CellOptionDisabled option in refreshComponentForSectionCell instead.
    if (table)
        if (juce::Component *cell = table->getSectionCellComponent(section, row, columnId))
            cell->setEnabled(enabled);
}

} // namespace vyl::inspector
