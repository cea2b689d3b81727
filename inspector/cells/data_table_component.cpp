/*
 * The base of the cell components (data_table_component.h), and the one
 * place that makes a component for a kind.
 */
#include "data_table_component.h"

#include "check_box_cell.h"
#include "color_cell.h"
#include "data_view_component.h"
#include "label_cell.h"
#include "menu_cell.h"
#include "slider_cell.h"
#include "vyl/atom_format.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

constexpr uint32_t k_label_gone_ms = 50;

} // namespace

/* The cell hears its own crossings from the toolkit: the listener passes
   on those of its children. */
void DataTableMouseListener::mouseEnter(const juce::MouseEvent &e)
{
    if (e.eventComponent != &cell)
        cell.mouseEnter(e);
}

void DataTableMouseListener::mouseExit(const juce::MouseEvent &e)
{
    if (e.eventComponent != &cell)
        cell.mouseExit(e);
}

DataTableComponent::DataTableComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol)
    : owner(owner), options(uint32_t(options)), mouseListener(std::make_unique<DataTableMouseListener>(*this)),
      labelGoneTime(juce::Time::getApproximateMillisecondCounter()), cellSymbol(cellSymbol)
{
    // The true extends the listening to children at every depth, so a cell's editors and labels
    // need no listener of their own.
    addMouseListener(mouseListener.get(), true);
}

DataTableComponent::~DataTableComponent()
{
    // The listener is a member and dies before the juce::Component base, which would otherwise
    // still hold a pointer to it.
    removeMouseListener(mouseListener.get());
}

void DataTableComponent::setSectionRowAndColumn(void *s, int r, int c)
{
    // The position is stored before setState, which asks the client for the value by section, row
    // and column. A new component shows no value until this has been called; setState is pure
    // virtual here, so the constructor could not do it.
    section = s;
    row = r;
    columnId = c;
    setState();
}

void DataTableComponent::notifyClicked()
{
    owner.notifySectionCellClicked(section, row, columnId);
}

void DataTableComponent::notifyContextualClicked()
{
    owner.notifySectionCellContextualClicked(section, row, columnId);
}

void DataTableComponent::mouseEnter(const juce::MouseEvent &e)
{
    // The event may come from a child and carry that child's coordinates, so it is converted to
    // the cell's.
    owner.mouseEnteredSectionCell(section, row, columnId, e.getEventRelativeTo(this));
}

void DataTableComponent::mouseExit(const juce::MouseEvent &e)
{
    owner.mouseExitedSectionCell(section, row, columnId, e.getEventRelativeTo(this));
}

void DataTableComponent::paint(juce::Graphics &g)
{
    // No colour is set here: the separator takes the one the derived class's paint left in the
    // context. The colour cell calls this last, so its line has the colour of the swatch's
    // outline.
    if (owner.shouldDrawBottomLine(section, row, columnId))
        g.fillRect(0, getHeight() - 1, getWidth(), 1);
}

void DataTableComponent::labelWentAway()
{
    labelGoneTime = juce::Time::getApproximateMillisecondCounter();
}

bool DataTableComponent::labelJustWentAway() const
{
    // The unsigned difference stays right when the counter wraps: gone at 4294967290 and asked at
    // 10 gives 16, still below 50.
    return juce::Time::getApproximateMillisecondCounter() - labelGoneTime < k_label_gone_ms;
}

juce::Rectangle<int> DataTableComponent::calculateScreenRect(juce::Rectangle<int> rect, int tickedIndex, int xOffset,
                                                             float fontHeight, int extraLines)
{
    if (tickedIndex < 0)
        return rect;
    // Only the height of the sample item is used; it stands for the height of each item above the
    // ticked one.
    int itemWidth = 0, itemHeight = 0;
    juce::LookAndFeel::getDefaultLookAndFeel().getIdealPopupMenuItemSize("Foo", false, int(1.6f * fontHeight),
                                                                         itemWidth, itemHeight);
    rect.setX(rect.getX() + xOffset);
    // Moves up past the items before the ticked one, plus half a font height for each extra line
    // and 2 pixels. With item height 20, index 3, font height 12 and one extra line, that is 60 +
    // 8, so y 200 becomes 132. The height of 1 set next makes the target a line at that y.
    rect.setY(rect.getY() + int(-(tickedIndex * itemHeight) - (fontHeight * 0.5 * extraLines + 2.0)));
    rect.setHeight(1);
    return rect;
}

void DataTableComponent::drawArrows(juce::Graphics &g, float x, bool)
{
    // All sizes follow the cell's height: at 20 the bases lie at y 8 and 12 and are 5.2 wide, with
    // the tips at 4 and 16.
    const float h = float(getHeight()), m = h * 0.5f;
    juce::Colour colour = juce::Colours::black;
    jcolor_getjucecolor(gensym("vylwindow_posttext"), colour);
    g.setColour(colour);
    juce::Path arrows;
    arrows.addTriangle(x, m - 0.1f * h, x + 0.26f * h, m - 0.1f * h, x + 0.13f * h, m - 0.3f * h);
    arrows.addTriangle(x, m + 0.1f * h, x + 0.26f * h, m + 0.1f * h, x + 0.13f * h, m + 0.3f * h);
    g.fillPath(arrows);
}

/* The client may rebuild its table in answer to the value: the end of the
   change goes only to an owner that remains, the refresh only to a cell
   that remains. */
void DataTableComponent::sendChange(const std::function<void(void *, int, int)> &send, bool refresh)
{
    juce::Component::SafePointer<juce::Component> self(this), keeper(&owner);
    // Copied because send may delete this cell or give it another position, and the end has to
    // name the same cell as the begin.
    void *const s = section;
    const int r = row, c = columnId;
    owner.notifyBeginChange(s, r, c);
    send(s, r, c);
    if (keeper)
        static_cast<DataViewComponent *>(keeper.getComponent())->notifyEndChange(s, r, c);
    if (refresh && self) {
        setState();
        repaint();
    }
}

juce::String atom_text(long count, const t_atom *atoms)
{
    if (count <= 0 || !atoms)
        return {};
    char *text = nullptr;
    long size = 0;
    atom_gettext(count, atoms, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
    const juce::String result = juce::String::fromUTF8(text ? text : "");
    // The buffer came from atom_gettext and is released once the String has its own copy.
    if (text)
        sysmem_freeptr(text);
    return result;
}

DataTableComponent *make_cell_component(long kind, DataViewComponent &owner, long options, t_symbol *cellSymbol)
{
    // The caller owns the new component and must be ready for null, which CellKindNone gives as
    // well.
    switch (kind) {
    case CellKindCheckBox:
        return new CheckBoxCustomComponent(owner, options, cellSymbol);
    case CellKindText:
        return new LabelCustomComponent(owner, options, cellSymbol);
    case CellKindSlider:
        return new SliderCustomComponent(owner, options, cellSymbol);
    case CellKindColour:
        return new ColorCustomComponent(owner, options, cellSymbol);
    case CellKindMenu:
        return new MenuCustomComponent(owner, options, cellSymbol);
    default:
        return nullptr;
    }
}

} // namespace vyl::inspector
