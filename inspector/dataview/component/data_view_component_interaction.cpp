/*
 * The user at the data view's component: the table's selection reported
 * to the client ("selectedrow", "unselected"), and typing, which selects
 * the row whose search-column text best matches the characters typed
 * within a second of each other.  The table's other notices (clicks on
 * cells and the background, Return and Delete, the pointer over cells,
 * dragging rows out, tooltips) and its cells' components are taken
 * without effect here: the cells' editors answer them.
 */
#include "data_view_component.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

constexpr uint32_t k_typing_pause_ms = 1000;

} // namespace

void DataViewComponent::selectedRowsChangedInSection(void *section, int row)
{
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
    if (now - lastKeyTime > k_typing_pause_ms) {
        typedText.clear();
        jdataview_keynavigate(dataview, "");
    }
    if ((section && key.getKeyCode() == juce::KeyPress::spaceKey) || key.getKeyCode() == juce::KeyPress::tabKey)
        return true;
    const juce::juce_wchar c = key.getTextCharacter();
    if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n')
        return false;
    typedText += juce::String::charToString(c);
    lastKeyTime = now;
    jdataview_keynavigate(dataview, typedText.toRawUTF8());
    return false;
}

bool DataViewComponent::keyPressedWhenNothingSelected(const juce::KeyPress &key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
        return false;
    return otherKeyPressedInSection(key, nullptr, 0);
}

// ---- Left to the cells' editors ----

juce::Component *DataViewComponent::refreshComponentForSectionCell(void *, int, int, bool, juce::Component *existing)
{
    delete existing;
    return nullptr;
}

void DataViewComponent::editSectionCell(void *section, int row, int)
{
    if (table)
        table->scrollToEnsureSectionRowIsOnscreen(section, row);
}

void DataViewComponent::sectionCellClicked(void *, int, int, const juce::MouseEvent &)
{
}

void DataViewComponent::sectionCellDoubleClicked(void *, int, int, const juce::MouseEvent &)
{
}

void DataViewComponent::backgroundClicked(const juce::MouseEvent &)
{
}

void DataViewComponent::returnKeyPressedInSection(void *, int)
{
}

void DataViewComponent::deleteKeyPressedInSection(void *, int)
{
}

juce::String DataViewComponent::getSectionCellTooltip(void *, int, int)
{
    return {};
}

juce::String DataViewComponent::getSectionDragSourceDescription(void *, const juce::SparseSet<int> &)
{
    return {};
}

void DataViewComponent::mouseEnteredSectionCell(void *, int, int, const juce::MouseEvent &)
{
}

void DataViewComponent::mouseExitedSectionCell(void *, int, int, const juce::MouseEvent &)
{
}

void DataViewComponent::mouseMovedInSectionCell(void *, int, int, const juce::MouseEvent &)
{
}

bool DataViewComponent::enableCellTextMenu(bool)
{
    return false;
}

void DataViewComponent::cellCut()
{
}

void DataViewComponent::cellCopy()
{
}

void DataViewComponent::cellPaste()
{
}

} // namespace vyl::inspector
