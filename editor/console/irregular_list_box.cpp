/*
 * The irregular list box (irregular_list_box.h): its viewport, the
 * recycled row components, row geometry, selection, keys, mouse and the
 * drag of selected rows.
 */
#include "irregular_list_box.h"

#include <algorithm>
#include <climits>

namespace juce {

// One line is the default, so a model whose rows are all alike need not override this. An answer
// of n makes the row n times the list's line height.
int IrregularListBoxModel::getLinesForRow(int)
{
    return 1;
}
// With null the row has no child component and is drawn by paintListBoxItem alone.
Component *IrregularListBoxModel::refreshComponentForRow(int, bool, Component *)
{
    return nullptr;
}
void IrregularListBoxModel::listBoxItemClicked(int, const MouseEvent &) {}
void IrregularListBoxModel::listBoxItemDoubleClicked(int, const MouseEvent &) {}
void IrregularListBoxModel::listBoxItemMouseMoved(int, const MouseEvent &) {}
void IrregularListBoxModel::backgroundClicked(const MouseEvent &) {}
void IrregularListBoxModel::selectedRowsChanged(int) {}
void IrregularListBoxModel::deleteKeyPressed(int) {}
void IrregularListBoxModel::returnKeyPressed(int) {}
void IrregularListBoxModel::listWasScrolled() {}
// A void description tells RowComponent::mouseDrag that these rows cannot be dragged.
var IrregularListBoxModel::getDragSourceDescription(const SparseSet<int> &)
{
    return {};
}
String IrregularListBoxModel::getTooltipForRow(int)
{
    return {};
}
MouseCursor IrregularListBoxModel::getMouseCursorForRow(int)
{
    return MouseCursor::NormalCursor;
}
void IrregularListBoxModel::paintBackground(Graphics &, int, int, int, int) {}

//==============================================================================
class IrregularListBox::RowComponent : public Component, public TooltipClient {
public:
    explicit RowComponent(IrregularListBox &list) : owner(list) {}

    // Binds this recycled component to a row. The repaint is skipped when row and selection are
    // unchanged, but the model is still asked for the cursor and the custom component on each
    // layout, since its data may have changed.
    void update(int newRow, bool isSelected)
    {
        if (row != newRow || selected != isSelected) {
            repaint();
            row = newRow;
            selected = isSelected;
        }
        IrregularListBoxModel *m = owner.model;
        if (!m)
            return;
        setMouseCursor(m->getMouseCursorForRow(row));
        Component *made = m->refreshComponentForRow(row, selected, custom.get());
        // The row owns the custom component. The model gets the current one and answers the same
        // pointer to keep it, another to replace it or null to drop it; reset() deletes the old
        // one, so the model must not delete it too.
        if (made != custom.get()) {
            custom.reset(made);
            if (custom) {
                addAndMakeVisible(custom.get());
                // Adding a child does not size it, and the row's own bounds may not change
                // afterwards, so it is fitted here.
                resized();
            }
        }
    }

    int getRow() const noexcept
    {
        return row;
    }

    void paint(Graphics &g) override
    {
        if (owner.model)
            owner.model->paintListBoxItem(row, g, getWidth(), getHeight(), selected);
    }

    void resized() override
    {
        if (custom)
            custom->setBounds(getLocalBounds());
    }

    // An unselected row is selected on the press. The selection waits for the release when the row
    // is already selected, so that several selected rows can be dragged together, or when dragging
    // scrolls the view.
    void mouseDown(const MouseEvent &e) override
    {
        dragging = draggingToScroll = selectOnMouseUp = false;
        if (!isEnabled())
            return;
        Viewport &v = *owner.getViewport();
        Viewport::ScrollOnDragMode mode = v.getScrollOnDragMode();
        bool dragScrolls = mode == Viewport::ScrollOnDragMode::all ||
                           (mode == Viewport::ScrollOnDragMode::nonHover && !e.source.canHover());
        bool scrollsOnDrag = dragScrolls && (v.canScrollVertically() || v.canScrollHorizontally());
        if (!selected && !scrollsOnDrag)
            select(e, false);
        else
            selectOnMouseUp = true;
    }

    void mouseUp(const MouseEvent &e) override
    {
        // A press that turned into a row drag or a scroll leaves the selection as it was.
        if (isEnabled() && selectOnMouseUp && !dragging && !draggingToScroll)
            select(e, true);
    }

    void mouseDrag(const MouseEvent &e) override
    {
        IrregularListBoxModel *m = owner.model;
        if (m && isEnabled() && e.mouseWasDraggedSinceMouseDown() && !dragging) {
            SparseSet<int> rows = owner.getSelectedRows();
            if (rows.size() > 0) {
                var description = m->getDragSourceDescription(rows);
                // A void or empty string description means that nothing is to be dragged; other
                // values start the drag once, as `dragging` blocks later mouse moves of the same
                // press.
                if (!(description.isVoid() || (description.isString() && description.toString().isEmpty()))) {
                    dragging = true;
                    owner.startDragAndDrop(e, rows, description, true);
                }
            }
        }
        draggingToScroll = owner.getViewport()->isCurrentlyScrollingOnDrag();
    }

    void mouseDoubleClick(const MouseEvent &e) override
    {
        if (owner.model && isEnabled())
            owner.model->listBoxItemDoubleClicked(row, e);
    }

    void mouseMove(const MouseEvent &e) override
    {
        if (owner.model && isEnabled())
            owner.model->listBoxItemMouseMoved(row, e);
    }

    void mouseExit(const MouseEvent &e) override
    {
        // Row -1 tells the model that the mouse is over no row.
        if (owner.model && isEnabled())
            owner.model->listBoxItemMouseMoved(-1, e);
    }

    String getTooltip() override
    {
        return owner.model ? owner.model->getTooltipForRow(row) : String();
    }

private:
    void select(const MouseEvent &e, bool isMouseUp)
    {
        // The selection changes before the model hears of the click, so listBoxItemClicked already
        // sees the new selection.
        owner.selectRowsBasedOnModifierKeys(row, e.mods, isMouseUp);
        if (owner.model)
            owner.model->listBoxItemClicked(row, e);
    }

    IrregularListBox &owner;
    std::unique_ptr<Component> custom;
    int row = -1;
    bool selected = false, dragging = false, draggingToScroll = false, selectOnMouseUp = false;
};

//==============================================================================
class IrregularListBox::ListViewport : public Viewport {
public:
    explicit ListViewport(IrregularListBox &list) : owner(list)
    {
        setWantsKeyboardFocus(false);
        auto *content = new Component();
        content->setWantsKeyboardFocus(false);
        // The viewport deletes the content component, as the second argument hands it over.
        // Neither takes the keyboard focus, which belongs to the list box.
        setViewedComponent(content, true);
    }

    // Finds the row covering a content position, or -1 above the first or below the last row. With
    // starts 0, 14, 56, 84 a y of 14 gives row 1, since a boundary belongs to the lower row here,
    // and 84 gives -1. Rows of no height are passed over.
    int rowContaining(int y) const
    {
        const std::vector<int> &s = owner.starts;
        if (owner.totalRows < 1 || y < s.front())
            return -1;
        auto last = s.begin() + owner.totalRows + 1;
        int row = int(std::upper_bound(s.begin(), last, y) - s.begin()) - 1;
        return row < owner.totalRows ? row : -1;
    }

    /* The first row whose bottom reaches y; the upper row on a boundary, the
       last row when none reaches it. */
    int firstVisibleRow(int y) const
    {
        if (owner.totalRows < 1)
            return -1;
        const std::vector<int> &s = owner.starts;
        auto bottoms = s.begin() + 1, last = s.begin() + owner.totalRows + 1;
        auto found = std::lower_bound(bottoms, last, y);
        return found == last ? owner.totalRows - 1 : int(found - bottoms);
    }

    /* The keyboard page: the rows from the first visible one that fill the
       view's height, plus one. */
    int visibleRowCount() const
    {
        int first = firstVisibleRow(getViewPositionY());
        int height = getViewHeight();
        if (height < 1 || first >= owner.totalRows || first < 0)
            return 1;
        const std::vector<int> &s = owner.starts;
        // Looks for the first bottom one view height below the top of `first`. With starts 0, 14,
        // 56, 84, first 1 and height 30, the target is 44; row 1's bottom at 56 reaches it, so one
        // row is passed and the answer is 2.
        auto bottoms = s.begin() + first + 1, last = s.begin() + owner.totalRows + 1;
        auto reached = std::lower_bound(bottoms, last, s[size_t(first)] + height);
        int passed = reached == last ? owner.totalRows - first : int(reached - bottoms) + 1;
        return passed + 1;
    }

    // Lays out just enough row components to cover the view and binds each to its row. The indexes
    // stored here stay in use until the next layout, for scrolling and for componentForRow().
    void updateContents()
    {
        hasUpdated = true;
        int h = owner.lineHeight;
        if (h <= 0)
            return;
        int y = getViewPositionY();
        firstIndex = firstVisibleRow(y);
        firstWholeIndex = firstVisibleRow(y + h - 1);
        // The row at the view's last pixel, which may be cut off by the bottom edge. With starts
        // 0, 14, 56, 84, y 0 and a visible height of 50, the pixel 49 lies in row 1, so two
        // components are wanted.
        lastWholeIndex = firstVisibleRow(y + getMaximumVisibleHeight() - 1);
        // In an empty list all the indexes are -1 and this gives 1: a single component stays,
        // bound to row -1, so the model must accept -1 in its row calls.
        int wanted = lastWholeIndex - firstIndex + 1;
        Component *content = getViewedComponent();
        while (rows.size() > wanted)
            rows.removeLast();
        while (rows.size() < wanted) {
            auto *row = rows.add(new RowComponent(owner));
            content->addAndMakeVisible(row);
        }
        int top = owner.rowStart(firstIndex);
        for (int i = 0; i <= lastWholeIndex - firstIndex; i++) {
            int row = firstIndex + i;
            // A row keeps its component while the view scrolls. With three components, going from
            // rows 4 to 6 to rows 5 to 7 rebinds just the component of row 4 to row 7 (both 1
            // modulo 3). Adding the size before the second modulo brings row -1 into range.
            int index = ((row % jmax(1, rows.size())) + rows.size()) % jmax(1, rows.size());
            if (auto *component = rows[index]) {
                int height = owner.getRowHeight(row);
                component->setBounds(0, top, content->getWidth(), height);
                component->update(row, owner.selected.contains(row));
                top += height;
            }
        }
        repaint();
    }

    /* The row component showing a row, or null. */
    RowComponent *componentForRow(int row) const
    {
        // Uses the same modulo as updateContents(), so it holds for the rows of the last layout;
        // others are refused here, as their index would find another row's component.
        if (row < firstIndex || row >= firstIndex + rows.size())
            return nullptr;
        return rows[row % jmax(1, rows.size())];
    }

    void paint(Graphics &g) override
    {
        if (isOpaque())
            g.fillAll(owner.findColour(IrregularListBox::backgroundColourId));
        if (owner.model)
            owner.model->paintBackground(g, 0, 0, owner.getWidth(), owner.getHeight());
    }

    bool keyPressed(const KeyPress &key) override
    {
        // Returning false passes the key up to the list box. Shift is let through only with
        // multiple selection, where it extends the range; with other modifiers the viewport
        // scrolls by itself.
        if (Viewport::respondsToKey(key)) {
            int allowed = owner.multipleSelection ? ModifierKeys::shiftModifier : 0;
            if ((key.getModifiers().getRawFlags() & ~allowed) == 0)
                return false; // the list box moves the selection instead
        }
        return Viewport::keyPressed(key);
    }

    void visibleAreaChanged(const Rectangle<int> &) override
    {
        // The content is sized without a layout because one follows at once. The model is told
        // last, when the row components match the new position.
        owner.sizeViewedComponent(false);
        updateContents();
        if (owner.model)
            owner.model->listWasScrolled();
    }

    int firstIndex = -1, firstWholeIndex = -1, lastWholeIndex = -1;
    bool hasUpdated = false; // set by a layout, cleared before a resize or scroll that may lay out

private:
    IrregularListBox &owner;
    OwnedArray<RowComponent> rows;
};

//==============================================================================
IrregularListBox::IrregularListBox(const String &name, IrregularListBoxModel *m)
    : Component(name), model(m), viewport(std::make_unique<ListViewport>(*this))
{
    addAndMakeVisible(viewport.get());
    setWantsKeyboardFocus(true);
    // Needs the viewport, whose opacity it sets along with the list's own.
    colourChanged();
}

// Defined here because ListViewport must be a complete type where its owner deletes it.
IrregularListBox::~IrregularListBox() = default;

Viewport *IrregularListBox::getViewport() const noexcept
{
    return viewport.get();
}

// Rebuilds `starts`, the running sum of row heights: starts[r] is the top of row r and
// starts[totalRows] the total height. With a line height of 14 and rows of 1, 3 and 2 lines it
// holds 0, 14, 56, 84. If the model reports height changes, rows measured before are kept and just
// the new ones are asked for; otherwise all are measured again.
void IrregularListBox::measureRows()
{
    int from = heightsReported ? jlimit(0, totalRows, measuredRows) : 0;
    starts.resize(size_t(totalRows) + 1);
    for (int r = from; r < totalRows; r++)
        starts[size_t(r) + 1] = starts[size_t(r)] + getRowHeight(r);
    measuredRows = totalRows;
}

// Measures again from the given row on, since a changed height moves all rows below it. Rows not
// measured yet need nothing, as the next count measures them. Neither the content's size nor the
// row components change here, so a layout has to follow.
void IrregularListBox::rowHeightsChanged(int row)
{
    if (row < measuredRows) {
        measuredRows = jmax(0, row);
        measureRows();
    }
}

int IrregularListBox::rowStart(int row) const
{
    if (row < 1)
        return 0;
    if (row <= totalRows)
        return starts[size_t(row)];
    // Past the end the sum goes on with the heights the model gives for those rows. With a total
    // of 84 and one line of 14 for each, row 5 of a three-row list would start at 112.
    int y = starts[size_t(totalRows)];
    for (int r = totalRows; r < row; r++)
        y += getRowHeight(r);
    return y;
}

int IrregularListBox::totalHeight() const
{
    return starts[size_t(totalRows)];
}

// Takes the row count from the model, a negative one as 0, and drops selected rows beyond it.
// Answers whether the selection lost rows; telling the model is left to the caller, so that
// updateContent() can lay out first.
bool IrregularListBox::countRows()
{
    initialUpdateDone = true;
    totalRows = model ? jmax(0, model->getNumRows()) : 0;
    measureRows();
    if (selected.isEmpty() || selected[selected.size() - 1] < totalRows)
        return false;
    selected.removeRange({totalRows, INT_MAX});
    // The anchor falls back to the first row still selected, or to -1.
    lastRowSelected = getSelectedRow(0);
    return true;
}

void IrregularListBox::updateRowCount()
{
    if (countRows() && model)
        model->selectedRowsChanged(lastRowSelected);
}

// Shifts the selection with its rows when rows are removed or added at the start. It has to run
// before the recount after a removal: with row 9 of 10 selected and three rows gone, a recount to
// 7 would drop it, while the shift turns it into row 6.
void IrregularListBox::rowsMoved(int by)
{
    SparseSet<int> moved;
    for (int k = 0; k < selected.getNumRanges(); k++) {
        const Range<int> range = selected.getRange(k);
        // By -2 the range 1 to 3 (end excluded) becomes 0 to 1: row 1 is gone and row 2 is now row
        // 0. A range wholly before the start becomes empty and is left out.
        const Range<int> kept(jmax(0, range.getStart() + by), jmax(0, range.getEnd() + by));
        if (!kept.isEmpty())
            moved.addRange(kept);
    }
    const bool lost = moved.size() != selected.size();
    selected = moved;
    if (lastRowSelected >= 0)
        lastRowSelected = lastRowSelected + by >= 0 ? lastRowSelected + by : getSelectedRow(0);
    if (lost && model)
        model->selectedRowsChanged(lastRowSelected);
}

void IrregularListBox::updateContent()
{
    const bool changed = countRows();
    // A hidden list is sized but not laid out directly here; visibilityChanged() does that later.
    sizeViewedComponent(isVisible());
    viewport->resized();
    if (changed && model)
        model->selectedRowsChanged(lastRowSelected);
}

void IrregularListBox::setLineHeight(int height)
{
    lineHeight = jmax(1, height);
    // Every offset in `starts` depends on the line height, so none may be kept.
    measuredRows = 0;
    viewport->setSingleStepSizes(20, lineHeight);
    updateContent();
}

// Fits the content to the total height and the view's width. With `layOut`, the rows are laid out
// even if the new bounds caused no scroll.
void IrregularListBox::sizeViewedComponent(bool layOut)
{
    Component *content = viewport->getViewedComponent();
    int total = totalHeight(), visible = viewport->getMaximumVisibleHeight();
    int y = content->getY();
    // The content's y is the negative scroll offset. When rows vanish, the content is pulled down
    // so that no gap stays below the last row: a total of 300 in a view of 100 at y -250 moves to
    // -200.
    if (total > visible && y + total < visible)
        y = visible - total;
    // setBounds may reach visibleAreaChanged(), which lays out and sets the flag again; clearing
    // it first shows whether a layout is still needed.
    viewport->hasUpdated = false;
    content->setBounds(content->getX(), y, viewport->getMaximumVisibleWidth(), total);
    if (layOut && !viewport->hasUpdated)
        viewport->updateContents();
}

void IrregularListBox::layOutRows()
{
    viewport->updateContents();
}

// The index counts through the selected rows in ascending order; it is not a row number.
int IrregularListBox::getSelectedRow(int index) const
{
    return isPositiveAndBelow(index, selected.size()) ? selected[index] : -1;
}

void IrregularListBox::selectRowInternal(int row, bool dontScroll, bool deselectOthersFirst, bool isMouseClick)
{
    if (!multipleSelection)
        deselectOthersFirst = true;
    // A row already selected is left alone, without scrolling or telling the model, unless other
    // selected rows have to go.
    if (selected.contains(row) && !(deselectOthersFirst && selected.size() > 1))
        return;
    if (!isPositiveAndBelow(row, totalRows)) {
        if (deselectOthersFirst)
            deselectAllRows();
        return;
    }
    int previous = lastRowSelected;
    if (deselectOthersFirst)
        selected.clear();
    selected.addRange({row, row + 1});
    // Without a size there is no view to scroll in, so the row is just selected.
    if (getWidth() == 0 || getHeight() == 0)
        dontScroll = true;
    scrollToSelectedRow(row, dontScroll, previous, isMouseClick);
    lastRowSelected = row;
    if (model)
        model->selectedRowsChanged(row);
}

// Brings a newly selected row into view and makes sure that the rows are laid out once, so that
// the selection shows even when nothing scrolls.
void IrregularListBox::scrollToSelectedRow(int row, bool dontScroll, int previous, bool isMouseClick)
{
    viewport->hasUpdated = false;
    if (!dontScroll) {
        int x = viewport->getViewPositionX();
        int firstWhole = viewport->firstWholeIndex, lastWhole = viewport->lastWholeIndex;
        bool tall = getRowHeight(row) > 1;
        if (row <= firstWhole) {
            // A click on a row at the view's edge does not scroll, so the row stays under the
            // mouse.
            if (!(row == firstWhole && isMouseClick && tall))
                viewport->setViewPosition(x, rowStart(row));
        } else if (row >= lastWhole) {
            int span = lastWhole - firstWhole;
            // A jump by about a page puts the row at the top: with rows 0 to 9 in view, span is 9,
            // and going from row 2 to row 12 of 100 scrolls to row 12. Near the end the top row is
            // held to totalRows - span. Smaller steps align the row's bottom with the view's.
            if (span < totalRows - 1 && row >= previous + span && !isMouseClick)
                viewport->setViewPosition(x, rowStart(jlimit(0, jmax(0, totalRows - span), row)));
            else if (!(row == lastWhole && isMouseClick && tall))
                viewport->setViewPosition(x, jmax(0, rowStart(row + 1) - viewport->getMaximumVisibleHeight()));
        }
    }
    if (!viewport->hasUpdated)
        layOutRows();
}

// Adds the rows between both ends, in either order, to what is selected. The ends are clamped,
// which lets select-all pass INT_MAX. The last row becomes the anchor from which the next range
// starts.
void IrregularListBox::selectRangeOfRows(int first, int last, bool dontScroll)
{
    if (multipleSelection && first != last) {
        int top = jmax(0, totalRows - 1);
        first = jlimit(0, top, first);
        last = jlimit(0, top, last);
        selected.addRange({jmin(first, last), jmax(first, last) + 1});
        // Taken out again because selectRowInternal() returns early for a selected row. For 2 to
        // 5, rows 2 to 4 stay and selecting 5 scrolls, moves the anchor and tells the model once
        // for the whole range.
        selected.removeRange({last, last + 1});
    }
    selectRowInternal(last, dontScroll, false, true);
}

void IrregularListBox::flipRowSelection(int row)
{
    if (selected.contains(row))
        deselectRow(row);
    else
        selectRowInternal(row, false, false, true);
}

void IrregularListBox::deselectRow(int row)
{
    if (!selected.contains(row))
        return;
    selected.removeRange({row, row + 1});
    // The anchor must not stay on a row that is no longer selected.
    if (row == lastRowSelected)
        lastRowSelected = getSelectedRow(0);
    layOutRows();
    if (model)
        model->selectedRowsChanged(lastRowSelected);
}

void IrregularListBox::deselectAllRows()
{
    if (selected.isEmpty())
        return;
    selected.clear();
    lastRowSelected = -1;
    layOutRows();
    if (model)
        model->selectedRowsChanged(-1);
}

// Command flips one row; shift extends from the anchor, if there is one; other clicks select the
// row alone. A popup click on a selected row keeps the selection, so that a menu can act on all of
// it.
void IrregularListBox::selectRowsBasedOnModifierKeys(int row, ModifierKeys mods, bool isMouseUp)
{
    if (multipleSelection && mods.isCommandDown()) {
        flipRowSelection(row);
    } else if (multipleSelection && mods.isShiftDown() && lastRowSelected >= 0) {
        selectRangeOfRows(lastRowSelected, row, false);
    } else if (!(mods.isPopupMenu() && selected.contains(row))) {
        // With rows 2, 3 and 4 selected, a press on 3 keeps all three, and the release without a
        // drag leaves 3 alone.
        bool keepOthers = multipleSelection && !isMouseUp && selected.contains(row);
        selectRowInternal(row, false, !keepOthers, true);
    }
}

int IrregularListBox::getRowContainingPosition(int x, int y) const
{
    if (!isPositiveAndBelow(x, getWidth()))
        return -1;
    // Turns the list's coordinate into one of the content by adding the scroll offset.
    return viewport->rowContaining(y + viewport->getViewPositionY() - viewport->getY());
}

Rectangle<int> IrregularListBox::getRowPosition(int row, bool relativeToComponentTopLeft) const
{
    int y = rowStart(row) + viewport->getY();
    if (relativeToComponentTopLeft)
        y -= viewport->getViewPositionY();
    return {viewport->getX(), y, viewport->getViewedComponent()->getWidth(), getRowHeight(row)};
}

// Asks the model anew, while `starts` holds what was measured earlier. A model that reports its
// height changes must therefore do so before the next layout, or the rows would not sit at their
// offsets.
int IrregularListBox::getRowHeight(int row) const
{
    return (model ? model->getLinesForRow(row) : 1) * lineHeight;
}

int IrregularListBox::getVisibleRowWidth() const
{
    return viewport->getViewWidth();
}

// Judges by the indexes of the last layout. The last one counts as off screen too, since its
// bottom may be cut off.
void IrregularListBox::scrollToEnsureRowIsOnscreen(int row)
{
    int x = viewport->getViewPositionX();
    if (row < viewport->firstWholeIndex)
        viewport->setViewPosition(x, rowStart(row));
    else if (row >= viewport->lastWholeIndex)
        viewport->setViewPosition(x, jmax(0, rowStart(row + 1) - viewport->getMaximumVisibleHeight()));
}

void IrregularListBox::repaintRow(int row)
{
    repaint(getRowPosition(row, true));
}

void IrregularListBox::selectPlain(int row)
{
    selectRowInternal(row, false, true, false);
}

bool IrregularListBox::keyPressed(const KeyPress &key)
{
    // p is the anchor, -1 without one; p0 is the same held to 0 for the plain moves.
    int p = lastRowSelected, p0 = jmax(0, p), last = totalRows - 1;
    int page = viewport->visibleRowCount();
    bool range = multipleSelection && p >= 0 && key.getModifiers().isShiftDown();
    int code = key.getKeyCode();
    // With shift held, `to` may lie outside the list, as selectRangeOfRows() clamps it. `plain` is
    // clamped by the caller: from row 5 with a page of 8 and a last row of 10, page down gives 10.
    auto move = [&](int to, int plain) {
        if (range)
            selectRangeOfRows(p, to, false);
        else
            selectPlain(plain);
    };
    if (code == KeyPress::upKey)
        move(p - 1, jmax(0, p - 1));
    else if (code == KeyPress::downKey)
        move(p + 1, jmin(last, p0 + 1));
    else if (code == KeyPress::pageUpKey)
        move(p - page, jmax(0, p0 - page));
    else if (code == KeyPress::pageDownKey)
        move(p + page, jmin(last, p0 + page));
    else if (code == KeyPress::homeKey)
        move(0, 0);
    else if (code == KeyPress::endKey)
        move(last, last);
    else if (code == KeyPress::returnKey && selected.contains(p)) {
        if (model)
            model->returnKeyPressed(p);
    } else if ((code == KeyPress::deleteKey || code == KeyPress::backspaceKey) && selected.contains(p)) {
        if (model)
            model->deleteKeyPressed(p);
    } else if (multipleSelection && key == KeyPress('a', ModifierKeys::commandModifier, 0))
        selectRangeOfRows(0, INT_MAX, false);
    else
        return false;
    return true;
}

// Answers true while one of the keys handled above is down, which keeps the change from being
// passed on to the parent components.
bool IrregularListBox::keyStateChanged(bool isKeyDown)
{
    return isKeyDown &&
           (KeyPress::isKeyCurrentlyDown(KeyPress::upKey) || KeyPress::isKeyCurrentlyDown(KeyPress::pageUpKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::downKey) || KeyPress::isKeyCurrentlyDown(KeyPress::pageDownKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::homeKey) || KeyPress::isKeyCurrentlyDown(KeyPress::endKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::returnKey));
}

void IrregularListBox::mouseMove(const MouseEvent &e)
{
    if (model)
        model->listBoxItemMouseMoved(-1, e);
}

void IrregularListBox::mouseExit(const MouseEvent &e)
{
    mouseMove(e);
}

void IrregularListBox::mouseUp(const MouseEvent &e)
{
    if (e.mouseWasClicked() && model)
        model->backgroundClicked(e);
}

void IrregularListBox::mouseWheelMove(const MouseEvent &e, const MouseWheelDetails &wheel)
{
    bool used = false;
    if (wheel.deltaX != 0.0f && viewport->getHorizontalScrollBar().isVisible()) {
        used = true;
        viewport->getHorizontalScrollBar().mouseWheelMove(e, wheel);
    }
    if (wheel.deltaY != 0.0f && viewport->getVerticalScrollBar().isVisible()) {
        used = true;
        viewport->getVerticalScrollBar().mouseWheelMove(e, wheel);
    }
    // When no visible scroll bar takes the movement, the base class hands it to the parent, so an
    // enclosing view can scroll.
    if (!used)
        Component::mouseWheelMove(e, wheel);
}

void IrregularListBox::visibilityChanged()
{
    sizeViewedComponent(true);
}

void IrregularListBox::parentHierarchyChanged()
{
    // Colours may be looked up through the parents, so a new parent can change the background.
    colourChanged();
}

void IrregularListBox::paint(Graphics &)
{
    // Makes the first count and layout if the owner has not asked for one before the list is
    // painted.
    if (!initialUpdateDone)
        updateContent();
}

void IrregularListBox::resized()
{
    viewport->setBoundsInset(BorderSize<int>(0));
    viewport->setSingleStepSizes(20, lineHeight);
    // No layout is forced here; a change of the visible area brings it about through
    // visibleAreaChanged().
    sizeViewedComponent(false);
}

void IrregularListBox::colourChanged()
{
    // A translucent background must not be declared opaque, or what lies behind the list would not
    // be painted. The viewport follows, as it fills its background only when opaque.
    setOpaque(findColour(backgroundColourId).isOpaque());
    viewport->setOpaque(isOpaque());
    repaint();
}

void IrregularListBox::startDragAndDrop(const MouseEvent &e, const SparseSet<int> &rows, const var &description,
                                        bool allowDraggingToOtherWindows)
{
    // Dragging needs a DragAndDropContainer among the parents; without one the call does nothing.
    auto *container = DragAndDropContainer::findParentDragContainerFor(this);
    if (!container)
        return;
    int x = 0, y = 0;
    Image snapshot = createSnapshotOfRows(rows, x, y);
    // The image's corner relative to the mouse: a snapshot at (0, 40) grabbed at (30, 52) gives
    // (-30, -12), which keeps the image where the rows were.
    Point<int> offset(x - e.getEventRelativeTo(this).x, y - e.getEventRelativeTo(this).y);
    container->startDragging(description, this, ScaledImage(snapshot), allowDraggingToOtherWindows, &offset, &e.source);
}

// Draws the given rows that have a component now into one image and answers its place in the list
// through x and y. Rows scrolled out of view are left out. The first pass finds the area, the
// second paints into it.
Image IrregularListBox::createSnapshotOfRows(const SparseSet<int> &rows, int &x, int &y)
{
    Rectangle<int> area;
    int first = getRowContainingPosition(0, viewport->getY());
    int page = viewport->visibleRowCount();
    for (int i = page + 1; --i >= 0;) {
        int row = first + i;
        if (!rows.contains(row))
            continue;
        if (auto *component = viewport->componentForRow(row))
            area = area.getUnion(getLocalArea(component, component->getLocalBounds()));
    }
    area = area.getIntersection(getLocalBounds());
    x = area.getX();
    y = area.getY();
    // At least one pixel each way, so that the image is valid even when no row is shown.
    Image snapshot(Image::ARGB, jmax(1, area.getWidth()), jmax(1, area.getHeight()), true);
    for (int i = page + 1; --i >= 0;) {
        int row = first + i;
        auto *component = rows.contains(row) ? viewport->componentForRow(row) : nullptr;
        if (!component)
            continue;
        // A new Graphics for each row starts with a fresh origin and clip region.
        Graphics g(snapshot);
        g.setOrigin(getLocalPoint(component, Point<int>()) - area.getPosition());
        if (g.reduceClipRegion(component->getLocalBounds())) {
            g.beginTransparencyLayer(0.6f);
            component->paintEntireComponent(g, false);
            g.endTransparencyLayer();
        }
    }
    return snapshot;
}

} // namespace juce
