/*
 * A scrolling list whose rows are each a whole number of text lines high:
 * the model says how many rows there are and how many lines each takes and
 * paints them; the list keeps a selection of one or several rows, moves it
 * with the keyboard, reports clicks, double-clicks and hovering, and can
 * drag the selected rows out.  It follows the toolkit's own list box where
 * it can; the differences are that heights vary by row, the keyboard page
 * is counted in rows of the current view, and a click on a tall row at the
 * edge of the view does not scroll.  The console's event viewer shows its
 * wrapped rows in it.
 */
#ifndef VYL_EDITOR_CONSOLE_IRREGULAR_LIST_BOX_H
#define VYL_EDITOR_CONSOLE_IRREGULAR_LIST_BOX_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace juce {

class IrregularListBoxModel {
public:
    virtual ~IrregularListBoxModel() = default;
    virtual int getNumRows() = 0;
    virtual int getLinesForRow(int row);
    virtual void paintListBoxItem(int row, Graphics &g, int width, int height, bool selected) = 0;
    /* The component to show over a row (or null); the list owns what comes
       back and hands it in again as `existing`. */
    virtual Component *refreshComponentForRow(int row, bool selected, Component *existing);
    virtual void listBoxItemClicked(int row, const MouseEvent &e);
    virtual void listBoxItemDoubleClicked(int row, const MouseEvent &e);
    /* Row -1: the mouse is over no row. */
    virtual void listBoxItemMouseMoved(int row, const MouseEvent &e);
    virtual void backgroundClicked(const MouseEvent &e);
    virtual void selectedRowsChanged(int lastRowSelected);
    virtual void deleteKeyPressed(int lastRowSelected);
    virtual void returnKeyPressed(int lastRowSelected);
    virtual void listWasScrolled();
    /* A void answer (or an empty string) starts no drag. */
    virtual var getDragSourceDescription(const SparseSet<int> &rows);
    virtual String getTooltipForRow(int row);
    virtual MouseCursor getMouseCursorForRow(int row);
    /* Paints the list's background (the area no row covers), in the
       viewport's coordinates. */
    virtual void paintBackground(Graphics &g, int x, int y, int width, int height);
};

class IrregularListBox : public Component, public SettableTooltipClient {
public:
    /* The background colour; the toolkit list box's identifier, so the
       look-and-feel's default applies. */
    enum ColourIds { backgroundColourId = 0x1002800 };

    IrregularListBox(const String &name, IrregularListBoxModel *model);
    ~IrregularListBox() override;

    /* Reads the row count again and lays the rows out; after rows were
       added, removed or measured again. */
    void updateContent();
    /* Reads the row count again, for selections and positions, and leaves
       the layout to a later updateContent. */
    void updateRowCount();
    /* Rows were taken from the top or put there, moving the others by
       `by`: the selection stays with its rows, and those taken leave it. */
    void rowsMoved(int by);
    void setLineHeight(int height);
    /* With reporting on, the model's owner tells the list where line counts
       changed (`rowHeightsChanged`) and an update measures only from there
       and the rows appended; off (the default), every update measures every
       row. */
    void setRowHeightsReported(bool reported) noexcept
    {
        heightsReported = reported;
    }
    /* Rows from `row` on may have a new line count. */
    void rowHeightsChanged(int row);
    int getLineHeight() const noexcept
    {
        return lineHeight;
    }
    void setMultipleSelectionEnabled(bool enabled) noexcept
    {
        multipleSelection = enabled;
    }

    SparseSet<int> getSelectedRows() const
    {
        return selected;
    }
    /* The index-th selected row in ascending order, -1 outside the selection. */
    int getSelectedRow(int index) const;
    int getLastRowSelected() const noexcept
    {
        return lastRowSelected;
    }
    void selectRangeOfRows(int first, int last, bool dontScroll);
    void flipRowSelection(int row);
    void deselectRow(int row);
    void deselectAllRows();
    void selectRowsBasedOnModifierKeys(int row, ModifierKeys mods, bool isMouseUp);

    /* The row under a point of the list, -1 for none. */
    int getRowContainingPosition(int x, int y) const;
    Rectangle<int> getRowPosition(int row, bool relativeToComponentTopLeft) const;
    int getRowHeight(int row) const;
    int getVisibleRowWidth() const;
    void scrollToEnsureRowIsOnscreen(int row);
    void repaintRow(int row);
    Viewport *getViewport() const noexcept;

    void startDragAndDrop(const MouseEvent &e, const SparseSet<int> &rows, const var &description,
                          bool allowDraggingToOtherWindows);
    virtual Image createSnapshotOfRows(const SparseSet<int> &rows, int &x, int &y);

    void mouseMove(const MouseEvent &) override;
    void mouseExit(const MouseEvent &) override;
    void mouseUp(const MouseEvent &) override;
    void mouseWheelMove(const MouseEvent &, const MouseWheelDetails &) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(Graphics &) override;
    bool keyPressed(const KeyPress &) override;
    bool keyStateChanged(bool isKeyDown) override;
    void resized() override;
    void colourChanged() override;

private:
    class ListViewport;
    class RowComponent;
    friend class ListViewport;
    friend class RowComponent;

    /* Where each row starts: starts[r] for r in [0, total rows], the last
       entry the total height; the first `measuredRows` rows are known to
       match the model.  Every position question answers from it as a walk
       over the model's line counts would; rows past the end are asked of
       the model. */
    int rowStart(int row) const;
    int totalHeight() const;
    void measureRows();
    /* True when rows past the end left the selection. */
    bool countRows();

    void selectRowInternal(int row, bool dontScroll, bool deselectOthersFirst, bool isMouseClick);
    void scrollToSelectedRow(int row, bool dontScroll, int previousLast, bool isMouseClick);
    void selectPlain(int row);
    void sizeViewedComponent(bool layOutRows);
    void layOutRows();

    IrregularListBoxModel *model;
    std::unique_ptr<ListViewport> viewport;
    SparseSet<int> selected;
    std::vector<int> starts{0};
    int totalRows = 0;
    int lineHeight = 22;
    int lastRowSelected = -1;
    bool multipleSelection = false;
    bool initialUpdateDone = false;
    bool heightsReported = false;
    int measuredRows = 0;

    JUCE_DECLARE_NON_COPYABLE(IrregularListBox)
};

} // namespace juce

#endif
