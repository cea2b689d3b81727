/*
 * The sectioned list (vyl/internal/hierarchical_list_box.h): the toolkit's
 * flat rows mapped to sections on every call, rows and headers painted by
 * asking the model, clicks, double-clicks, keys and selection notices
 * routed to the model by section, and the selection moved past headers
 * that cannot be selected.
 */
#include "vyl/internal/hierarchical_list_box.h"

#include "section_rows.h"

namespace vyl::editor {

namespace {

// Item text starts at 36, clear of the icon drawn at 16, and header titles start at 26, clear of
// the triangle. k_triangleRight is the last x that toggles a header, so a click at 17 toggles it
// and a click at 18 does not.
constexpr int k_itemTextX = 36, k_titleX = 26, k_triangleRight = 17;

using Rows = lists::SectionRows<HierarchicalListBoxModel>;

} // namespace

// The model member is set in the initialiser list, before setModel() runs, because the toolkit
// asks for the row count from within setModel(). Without a model the toolkit's own row height
// stays.
HierarchicalListBox::HierarchicalListBox(const juce::String &name, HierarchicalListBoxModel *model)
    : juce::ListBox(name, nullptr), model(model)
{
    // The list is its own row model; handed over once both bases stand.
    setModel(this);
    if (model)
        setRowHeight(model->getRowHeight());
}

// A list without a model has no rows. The methods below use the model without testing it, so they
// may be called only when there is one.
int HierarchicalListBox::getNumRows()
{
    return model ? Rows(*model).total() : 0;
}

int HierarchicalListBox::sectionRowCount(void *section)
{
    return Rows(*model).rowCount(section);
}

void HierarchicalListBox::rowToSectionAndRow(int row, void **section, int &rowInSection, bool &isHeader)
{
    Rows(*model).locate(row, section, rowInSection, isHeader);
}

// Skips the header rows of the section: if it starts at flat row 5 with one header row, its row 2
// is flat row 5 + 2 + 1 = 8. A section that is not found gives 0, which is also a real flat row,
// so the caller cannot tell the two apart. Whether the section is open is not looked at.
void HierarchicalListBox::sectionAndRowToRow(void *section, int rowInSection, int &row)
{
    Rows rows(*model);
    int start = 0;
    row = rows.startOf(section, start) ? start + rowInSection + rows.headerRows(section) : 0;
}

const juce::SparseSet<int> &HierarchicalListBox::transformRows(const juce::SparseSet<int> &rows, void **section)
{
    return Rows(*model).transform(rows, section);
}

juce::String HierarchicalListBox::sectionHeaderTitle(void *section)
{
    juce::String title = model->getSectionHeaderName(section);
    // A negative count from the model is shown as 0: "Files" with 12 rows reads "Files (12)", with
    // -1 rows "Files (0)".
    if (model->getSectionHeaderShowItemCount(section))
        title << " (" << juce::jmax(0, model->getNumRowsForSection(section)) << ")";
    return title;
}

// A row is an item, a header (a section but no item) or neither; in the last case nothing is
// drawn.
void HierarchicalListBox::paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool rowIsSelected)
{
    const lists::Place place = Rows(*model).at(row);
    if (place.item())
        paintItem(place.section, place.row, g, width, height, rowIsSelected);
    else if (place.section)
        paintHeader(place.section, g, width, height, rowIsSelected);
}

void HierarchicalListBox::paintItem(void *section, int row, juce::Graphics &g, int width, int height, bool selected)
{
    // The model may paint the whole row itself and return true; the default painting below is for
    // models that return false.
    if (model->paintSectionRowItem(section, row, g, width, height, selected))
        return;
    g.fillAll(model->getSectionItemBackgroundColour(section, row, selected));
    const juce::Font font = model->getSectionItemFont(section, row), bold = font.boldened();
    g.setColour(model->getSectionItemTextColour(section, row, selected));
    juce::Image icon;
    juce::String text, secondText;
    // The list has no use for a second icon and passes null, so an override of getSectionItem()
    // must test that pointer before writing through it.
    model->getSectionItem(section, row, icon, nullptr, text, secondText);
    if (icon.isValid())
        g.drawImageAt(icon, 16, 4);
    g.setFont(bold);
    g.drawText(text, k_itemTextX, 0, width - k_itemTextX, height, juce::Justification::centredLeft, true);
    if (secondText.isEmpty())
        return;
    // The first text is drawn in bold, so it has to be measured in bold too: 80 pixels of text put
    // the second text at 36 + 80 = 116, and the space in front of it makes the gap.
    const int x = k_itemTextX + bold.getStringWidth(text);
    g.setFont(font);
    g.drawText(" " + secondText, x, 0, width - x, height, juce::Justification::centredLeft, true);
}

void HierarchicalListBox::paintHeader(void *section, juce::Graphics &g, int width, int height, bool selected)
{
    if (model->paintSectionHeader(section, g, width, height, selected))
        return;
    // A header that cannot be selected keeps its unselected background, even while the toolkit
    // counts its row as selected.
    g.fillAll(model->getSectionHeaderBackgroundColour(section, selected && model->sectionHeaderIsSelectable(section)));
    const bool open = model->isSectionOpen(section);
    // The triangle comes before the font and colour are set, since drawing it changes the colour.
    // The title and the link both rely on the state set after it.
    model->drawDisclosureTriangle(section, g, width, height, open, selected, false);
    g.setFont(model->getSectionHeaderFont(section));
    g.setColour(model->getSectionHeaderTextColour(section, selected));
    const juce::String title = sectionHeaderTitle(section);
    g.drawText(title, k_titleX, 0, width - k_titleX, height, juce::Justification::centredLeft, true);
    if (!open || !model->sectionShowsMoreOrLess(section))
        return;
    // The link is left out where it would run into the title. With a width of 200 and a title of
    // 100 the room is 200 - 26 - 100 = 74, so a link of 73 is drawn and one of 74 is not.
    const juce::Font &font = g.getCurrentFont();
    if (font.getStringWidth(model->getSectionHeaderShowMoreText(section)) <
        (width - k_titleX) - font.getStringWidth(title))
        model->drawMoreOrLess(section, g, width, height);
}

void HierarchicalListBox::listBoxItemClicked(int row, const juce::MouseEvent &e)
{
    const lists::Place place = Rows(*model).at(row);
    if (place.item()) {
        model->sectionItemClicked(place.section, place.row, e);
        return;
    }
    // The model sees a header click first and stops the toggling below by returning true.
    if (!place.section || model->sectionHeaderClicked(place.section, e))
        return;
    // Right of the triangle the whole header row acts as the link, not just the link's text.
    if (e.x <= k_triangleRight)
        toggleHeaderOpen(place.section);
    else if (model->sectionShowsMoreOrLess(place.section))
        toggleMoreOrLess(place.section);
}

void HierarchicalListBox::listBoxItemDoubleClicked(int row, const juce::MouseEvent &e)
{
    const lists::Place place = Rows(*model).at(row);
    if (place.item())
        model->sectionItemDoubleClicked(place.section, place.row, e);
    else if (place.section)
        toggleHeaderOpen(place.section);
}

void HierarchicalListBox::toggleHeaderOpen(void *section)
{
    setHeaderOpen(section, !model->isSectionOpen(section));
}

void HierarchicalListBox::setHeaderOpen(void *section, bool open)
{
    Rows(*model).setOpen(*this, section, open);
}

void HierarchicalListBox::toggleMoreOrLess(void *section)
{
    // The notice to the model goes in as a member pointer because the list's model and the table's
    // model name it differently.
    Rows(*model).toggleShowsAll(*this, section, &HierarchicalListBoxModel::sectionShowingAllChanged);
}

void HierarchicalListBox::scrollToSectionHeader(void *section)
{
    Rows(*model).scrollToSection(*this, section);
}

void HierarchicalListBox::selectNext()
{
    Rows(*model).selectNext(*this, model->getSelectionIsCircular(), model->getTopIsSelectable());
}

void HierarchicalListBox::selectPrevious()
{
    Rows(*model).selectPrevious(*this, model->getSelectionIsCircular(), model->getTopIsSelectable());
}

bool HierarchicalListBox::otherKeyPressed(const juce::KeyPress &key, int lastRowSelected)
{
    // Stepping comes first; a key it has used never reaches the model.
    return lists::step_by_key(*this, key) || model->otherKeyPressed(key, lastRowSelected);
}

// There is no test for an item here or in returnKeyPressed(), so the model also hears of keys
// pressed on a selected header and has to tell the cases apart by the section and row.
void HierarchicalListBox::deleteKeyPressed(int lastRowSelected)
{
    const lists::Place place = Rows(*model).at(lastRowSelected);
    model->deleteKeyPressed(place.section, place.row);
}

void HierarchicalListBox::returnKeyPressed(int lastRowSelected)
{
    const lists::Place place = Rows(*model).at(lastRowSelected);
    model->returnKeyPressed(place.section, place.row);
}

void HierarchicalListBox::selectedRowsChanged(int lastRowSelected)
{
    const lists::Place place = Rows(*model).at(lastRowSelected);
    // Selecting a header sends the model no notice.
    if (place.item())
        model->selectedRowsChangedInSection(place.section, place.row);
}

juce::Component *HierarchicalListBox::refreshComponentForRow(int row, bool isRowSelected,
                                                             juce::Component *existingComponentToUpdate)
{
    const lists::Place place = Rows(*model).at(row);
    // The existing component passes to the model along with the call: the model must return it, or
    // delete it and return another one or null.
    if (place.item())
        return model->refreshComponentForSectionRow(place.section, place.row, isRowSelected,
                                                    existingComponentToUpdate);
    // Rows that are not items are only painted. The toolkit reuses row components, so one made for
    // an item can turn up here and would leak if it were not deleted.
    delete existingComponentToUpdate;
    return nullptr;
}

juce::var HierarchicalListBox::getDragSourceDescription(const juce::SparseSet<int> &rowsToDescribe)
{
    void *section = nullptr;
    const juce::SparseSet<int> rows = transformRows(rowsToDescribe, &section);
    return model->getSectionDragSourceDescription(section, rows);
}

} // namespace vyl::editor
