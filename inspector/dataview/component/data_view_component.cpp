/*
 * The data view's component (data_view_component.h): its life, showing in
 * a patcher view and leaving it, fitting the canvas, the sections it
 * answers from the data view, focus, drops, and the questions the data
 * view asks its first view.
 */
#include "data_view_component.h"

#include "data_table_component.h"
#include "floating_parts.h"
#include "vyl/dictionary.h"
#include "vyl/internal/indexmap.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/zoom_controller.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

using vyl::editor::HierarchicalTableListBox;

namespace {

// The table carries sections as untyped pointers; they are the t_jsection pointers that
// getSectionAtIndex handed it, so a plain cast brings them back.
t_jsection *section_of(void *section)
{
    return static_cast<t_jsection *>(section);
}

DataViewPeer *make_component(t_jdataview *dv, t_object *box)
{
    return new DataViewComponent(dv, box);
}

} // namespace

DataViewPeerMaker dataview_defaultpeermaker()
{
    return make_component;
}

long dataview_doubleclick_interval()
{
    return juce::MouseEvent::getDoubleClickTimeout();
}

// Only the links and the font name are set here. The table comes with patchervis, which is why so
// many methods below test the table first and answer 0, false or nothing without one.
DataViewComponent::DataViewComponent(t_jdataview *dv, t_object *box)
    : vyl::editor::DragRecipient(this), dataview(dv), box(box)
{
    fontName = systemfontsym();
}

// The order matters: listeners come off while the table's header still exists, then the data view
// drops this peer, and the parts go last. Resetting the parts here, not leaving them to member
// destruction, keeps members such as the font, the hovered cell and the editing cell alive while
// the table is torn down.
DataViewComponent::~DataViewComponent()
{
    patcherinvis(nullptr);
    if (dataview)
        jdataview_forgetpeer(dataview, this);
    clickScreen.reset();
    infoButton.reset();
    captionTracker.reset();
    table.reset();
}

// With the pointer cleared, the destructor no longer calls jdataview_forgetpeer on a data view
// that is gone. The table itself stays, but getNumSections then answers 0 and the colours fall
// back to fixed ones.
void DataViewComponent::forgetDataView()
{
    dataview = nullptr;
    stopListening();
}

// Call this after any change to fontName, fontSize or pixelHeightFont, as the font is not derived
// again elsewhere in this group of methods. The size is first taken as a height in pixels; with
// pixelHeightFont off, the same number is applied as a point size instead.
void DataViewComponent::rebuildFont()
{
    const juce::String name = juce::String::fromUTF8(fontName ? fontName->s_name : "");
    font = juce::Font(name, fontSize, juce::Font::plain);
    if (!pixelHeightFont)
        font = font.withPointHeight(fontSize);
}

void DataViewComponent::lookAndFeelChanged()
{
    if (!dataview || !dataview->d_usesystemfont)
        return;
    fontName = systemfontsym();
    rebuildFont();
}

// ---- Showing ----

void DataViewComponent::patchervis(t_object *view)
{
    // The data view must still be attached at this point, since its fields are read below without
    // a test. Showing again replaces the earlier table with a new one.
    patcherview = view;
    fontName = systemfontsym();
    rebuildFont();
    table = std::make_unique<HierarchicalTableListBox>(juce::String(), this);
    addAndMakeVisible(*table);
    table->setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    table->setMouseClickGrabsKeyboardFocus(false);
    table->setRowHeight(juce::roundToInt(rowHeight));
    table->setHeaderHeight(juce::roundToInt(dataview->d_columnheaderheight));
    table->getHeader().addListener(this);
    captionTracker = std::make_unique<TableHeaderCaptionTracker>(*this);
    // The first flag is the vertical bar, the second the horizontal. When the right column sizes
    // itself, the header is stretched to the width below, so there is nothing to scroll sideways.
    table->getViewport()->setScrollBarsShown(true, !dataview->d_autosizerightcolumn);
    table->setOutlineThickness(int(dataview->d_borderthickness));
    table->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    if (dataview->d_autosizerightcolumn)
        table->getHeader().setStretchToFitActive(true);
    selectionIsCircular = false;
    topIsSelectable = false;
    juce::Component *canvas = nullptr;
    // The view writes its canvas component through the pointer. If it writes none, canvas stays
    // null and the component simply does not follow any canvas size.
    object_method(view, gensym("patchercomponent"), &canvas);
    patcherComponent = canvas;
    if (canvas) {
        canvas->addComponentListener(this);
        fitContainer(canvas->getWidth(), canvas->getHeight());
    }
    context = dataview->d_context;
    // fitContainer may leave the size as it was, and the toolkit calls resized only on a change.
    // Without this call the new table could be left with empty bounds.
    resized();
}

// This can run more than once, as from forgetDataView and again from the destructor. The canvas is
// held by a SafePointer, so a canvas deleted earlier reads as null here and is not touched.
void DataViewComponent::stopListening()
{
    if (patcherComponent)
        patcherComponent->removeComponentListener(this);
    patcherComponent = nullptr;
    if (table)
        table->getHeader().removeListener(this);
}

void DataViewComponent::patcherinvis(t_object *view)
{
    stopListening();
    obscuring(view, false);
}

/* A cell's popup closes with its view. */
void DataViewComponent::obscuring(t_object *, bool closing)
{
    // The owner is taken out and popupOwner cleared before ownerClosing is called, so a call that
    // leads back here finds no owner and does not close the popup twice. A cell already deleted
    // reads as null.
    auto *owner = dynamic_cast<DataTableComponent *>(popupOwner.getComponent());
    popupOwner = nullptr;
    if (owner)
        owner->ownerClosing(closing);
}

void DataViewComponent::setPopupOwner(DataTableComponent *cell)
{
    popupOwner = cell;
}

// The scroll record is used for two flags here: size shows or hides the vertical bar, start the
// horizontal one.
void DataViewComponent::applyScrollBars(const t_setscroll &flags)
{
    if (table)
        table->getViewport()->setScrollBarsShown(flags.size != 0, flags.start != 0);
}

// ---- Sizing ----

void DataViewComponent::fitContainer(int canvasWidth, int canvasHeight)
{
    if (!dataview)
        return;
    // The present size goes in as the starting value and the data view overwrites what it wants
    // changed. A nonzero answer means the result is to be applied, and setSize then lays the table
    // out through resized.
    double width = getWidth(), height = getHeight();
    if (jdataview_containersize(dataview, box, &width, &height, canvasWidth, canvasHeight))
        setSize(juce::roundToInt(width), juce::roundToInt(height));
}

void DataViewComponent::resized()
{
    if (!table)
        return;
    const int inset = dataview ? int(dataview->d_inset) : 0;
    // The inset is taken from each side: at 200 by 100 with an inset of 2, the table gets 196 by
    // 96, placed at 2, 2.
    table->setBounds(getLocalBounds().reduced(inset));
}

void DataViewComponent::componentMovedOrResized(juce::Component &component, bool, bool wasResized)
{
    if (wasResized)
        fitContainer(component.getWidth(), component.getHeight());
}

// ---- Sections ----

int DataViewComponent::getNumSections()
{
    return dataview ? int(jdataview_numsections(dataview)) : 0;
}

void *DataViewComponent::getSectionAtIndex(int index)
{
    return dataview ? jdataview_getnthsection(dataview, index) : nullptr;
}

int DataViewComponent::getNumRowsForSection(void *section)
{
    return section ? int(indexmap_getsize(section_of(section)->rows)) : 0;
}

bool DataViewComponent::isSectionOpen(void *section)
{
    return section && section_of(section)->open;
}

// The open state lives in the data view's section, where isSectionOpen reads it; nothing is stored
// in this component.
void DataViewComponent::sectionSetOpen(void *section, bool open)
{
    if (dataview)
        jdataview_section_setopen(dataview, section_of(section), open);
}

bool DataViewComponent::isSectionHeaderVisible(void *section)
{
    return section && section_of(section)->headervisible;
}

juce::String DataViewComponent::getSectionHeaderName(void *section)
{
    return section ? juce::String::fromUTF8(section_of(section)->name->s_name) : juce::String();
}

juce::Image DataViewComponent::getSectionHeaderIcon(void *section)
{
    t_jsurface *icon = section ? section_of(section)->icon : nullptr;
    return icon ? jgraphics_image_from_surface(icon) : juce::Image();
}

bool DataViewComponent::sectionShowsAll(void *)
{
    return true;
}

int DataViewComponent::getSectionDefaultShowingItemCount(void *)
{
    return 0;
}

bool DataViewComponent::sectionHeaderDrawsGradient(void *)
{
    return dataview && !dataview->d_headersolidcolor;
}

void DataViewComponent::getSectionHeaderOutline(bool &top, bool &bottom)
{
    top = dataview && dataview->d_drawheadertopline;
    bottom = dataview && dataview->d_drawheaderbottomline;
}

juce::Colour DataViewComponent::getSectionHeaderBackgroundColour(void *, bool)
{
    return dataview ? juce_color_from_jrgba(&dataview->d_headerbgcolor) : juce::Colours::transparentBlack;
}

/* A data view's header text colour starts all zero, which would leave the
   section names unreadable: until a client sets one they are painted in
   the default cell text colour. */
juce::Colour DataViewComponent::getSectionHeaderTextColour(void *, bool)
{
    if (!dataview)
        return juce::Colours::black;
    // This is a copy, so the default never gets written into the data view and is looked up afresh
    // at each call. Alpha counts in the test: opaque black (0 0 0 1) is a real choice and is kept.
    t_jrgba colour = dataview->d_headertextcolor;
    if (colour.red == 0 && colour.green == 0 && colour.blue == 0 && colour.alpha == 0)
        jdataview_getdefaulttextcolor(&colour);
    return juce_color_from_jrgba(&colour);
}

juce::Colour DataViewComponent::getSectionHeaderOutlineColour(void *, bool)
{
    return dataview ? juce_color_from_jrgba(&dataview->d_headerlinecolor) : juce::Colours::transparentBlack;
}

juce::Font DataViewComponent::getSectionHeaderFont(void *)
{
    return juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), 15.0f, juce::Font::plain);
}

// Callers must check the result before using the two outputs: without a data view or section they
// are left untouched, and otherwise either may be null when the answer is false.
bool DataViewComponent::cellOf(void *section, int row, int columnId, t_rowref &rowid, t_symbol *&colname)
{
    if (!dataview || !section)
        return false;
    rowid = jdataview_id2row(dataview, section_of(section), row);
    colname = jdataview_id2colname(dataview, columnId);
    return rowid && colname;
}

// ---- Focus and drops ----

void DataViewComponent::focusGained(FocusChangeType)
{
    if (dataview && dataview->d_keyfocusable)
        jdataview_focusgained(dataview, patcherview);
    repaint();
}

void DataViewComponent::focusLost(FocusChangeType)
{
    if (dataview && dataview->d_keyfocusable)
        jdataview_focuslost(dataview, patcherview);
    repaint();
}

t_object *DataViewComponent::getDragReceiver()
{
    return dataview ? jdataview_getdragreceiver(dataview) : nullptr;
}

t_object *DataViewComponent::getDragReference()
{
    return patcherview;
}

vyl::editor::ZoomController *DataViewComponent::getZoomController()
{
    juce::Component *shown = nullptr;
    if (patcherview)
        object_method(patcherview, gensym("getcomponent"), &shown);
    // A view whose component cannot zoom, or that gave none, yields null here, and
    // getZoomTransform then answers the identity.
    auto *zoomable = dynamic_cast<vyl::editor::ZoomableComponent *>(shown);
    return zoomable ? zoomable->zoomController : nullptr;
}

juce::AffineTransform DataViewComponent::getZoomTransform()
{
    vyl::editor::ZoomController *zoom = getZoomController();
    return zoom ? juce::AffineTransform::scale(float(zoom->zoomFactor)) : juce::AffineTransform();
}

// ---- The data view's questions ----

long DataViewComponent::getSelection(t_rowref **rows)
{
    *rows = nullptr;
    if (!table || !dataview)
        return 0;
    // The selection is in table row numbers, which run over headers and rows together. Each is
    // turned into a section and a row within it; headers and rows without an id are dropped, so
    // the count can be lower than selectedRowCount.
    const juce::SparseSet<int> selected = table->getSelectedRows();
    std::vector<t_rowref> ids;
    for (int k = 0; k < selected.size(); ++k) {
        void *section = nullptr;
        int row = 0;
        bool header = false;
        table->rowToSectionAndRow(selected[k], &section, row, header);
        if (t_rowref rowid = section && !header ? jdataview_id2row(dataview, section_of(section), row) : nullptr)
            ids.push_back(rowid);
    }
    if (ids.empty())
        return 0;
    *rows = reinterpret_cast<t_rowref *>(sysmem_newptrclear((ids.size() + 1) * sizeof(t_rowref)));
    if (!*rows)
        return 0;
    // The buffer was cleared and has one entry more than there are ids, so the list ends in a
    // null: three ids fill entries 0 to 2 of four. It is not kept here; the caller must free it.
    std::copy(ids.begin(), ids.end(), *rows);
    return long(ids.size());
}

long DataViewComponent::selectedRowCount()
{
    return table ? table->getNumSelectedRows() : 0;
}

bool DataViewComponent::hasSelection()
{
    return selectedRowCount() > 0;
}

void DataViewComponent::deselect()
{
    if (table)
        table->deselectAllRows();
}

void DataViewComponent::selectRow(t_rowref rowid, bool exclusive)
{
    t_jsection *section = nullptr;
    const long index = dataview ? jdataview_row2id(dataview, rowid, &section) : 0;
    // The index is turned back into a row id, and the row is selected only if that gives the same
    // id. An index that does not lead back to rowid therefore selects nothing.
    if (table && jdataview_id2row(dataview, section, index) == rowid)
        table->selectRowInSection(section, int(index), false, exclusive);
}

void DataViewComponent::scrollToSection(t_jsection *section)
{
    if (table)
        table->scrollToSectionHeader(section);
}

// The table first scrolls vertically to the row; then the view moves sideways only as far as
// needed. With a view 300 wide at 0, a cell from 350 to 450 moves it to 450 - 300 = 150, while a
// cell already in view leaves it alone.
void DataViewComponent::forceCellVisible(t_celldesc *cell)
{
    if (!table || !cell || cell->row < 0)
        return;
    table->scrollToEnsureSectionRowIsOnscreen(cell->section, int(cell->row));
    juce::Viewport *viewport = table->getViewport();
    const juce::Rectangle<int> place = table->getSectionCellPosition(cell->section, int(cell->row), int(cell->column), false);
    const int left = viewport->getViewPositionX(), width = viewport->getViewWidth();
    if (place.getX() < left)
        viewport->setViewPosition(place.getX(), viewport->getViewPositionY());
    else if (place.getRight() > left + width)
        viewport->setViewPosition(juce::jmax(0, place.getRight() - width), viewport->getViewPositionY());
}

bool DataViewComponent::getScrollValues(bool horizontal, double values[4])
{
    if (!table)
        return false;
    juce::ScrollBar &bar = horizontal ? table->getHorizontalScrollBar() : table->getVerticalScrollBar();
    const juce::Range<double> range = bar.getRangeLimit(), shown = bar.getCurrentRange();
    // The order is the limit's start and end, then the visible start and length: 500 of content
    // with 200 shown from 50 gives 0, 500, 50, 200. Without a table the array is left unwritten.
    values[0] = range.getStart();
    values[1] = range.getEnd();
    values[2] = shown.getStart();
    values[3] = shown.getLength();
    return true;
}

void DataViewComponent::setScrollValues(bool horizontal, double start, double size)
{
    if (!table)
        return;
    juce::ScrollBar &bar = horizontal ? table->getHorizontalScrollBar() : table->getVerticalScrollBar();
    // The bar keeps the range within its limits: start 400 and size 200 in a limit of 0 to 500
    // become 300 to 500. Listeners hear of it later from the message loop, so the content has not
    // necessarily moved when this returns.
    bar.setCurrentRange(start, size, juce::sendNotificationAsync);
}

} // namespace vyl::inspector
