/*
 * The view of a data view in one patcher view: a component holding a
 * sectioned table that it keeps in step with the data view by acting on
 * the data view's notifications, and whose model it is, answering the
 * table's questions about sections, rows, cells and colours from the data
 * view and its client.  The box's component owns it.  Main thread only.
 *
 * data_view_component.cpp: life, showing and sizing, sections, focus,
 * drops and the data view's questions; _notify.cpp: the notifications;
 * _columns.cpp: header columns, sorting and widths; _paint.cpp: rows and
 * cells; _interaction.cpp: clicks, keys, the pointer and the cells'
 * components; _cells.cpp: what the cell components ask of their cell.
 */
#ifndef VYL_INSPECTOR_DATA_VIEW_COMPONENT_H
#define VYL_INSPECTOR_DATA_VIEW_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "vyl/internal/drag_recipient.h"
#include "vyl/internal/hierarchical_table_list_box.h"
#include "vyl/internal/jdataview.h"

namespace vyl::editor {
class ZoomController;
}

namespace vyl::inspector {

class DataTableComponent;
class DataViewClickScreenComponent;
class InfoButtonComponent;
class TableHeaderCaptionTracker;

class DataViewComponent : public juce::Component,
                          public vyl::editor::HierarchicalTableListBoxModel,
                          public juce::ComponentListener,
                          public juce::TableHeaderComponent::Listener,
                          public vyl::editor::DragRecipient,
                          public DataViewPeer {
public:
    /* The view of dv for the client's box (which may be null). */
    DataViewComponent(t_jdataview *dv, t_object *box);
    ~DataViewComponent() override;

    vyl::editor::HierarchicalTableListBox *getTable() const { return table.get(); }
    t_jdataview *getDataView() const { return dataview; }
    const juce::Font &getFont() const { return font; }
    void *getContext() const { return context; }
    vyl::editor::ZoomController *getZoomController();

    // juce::Component
    void lookAndFeelChanged() override;
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;

    // DragRecipient
    t_object *getDragReceiver() override;
    t_object *getDragReference() override;

    // The table's model: sections
    int getNumRowsForSection(void *section) override;
    int getNumSections() override;
    void *getSectionAtIndex(int index) override;
    juce::Image getSectionHeaderIcon(void *section) override;
    bool isSectionOpen(void *section) override;
    void sectionSetOpen(void *section, bool open) override;
    bool sectionShowsAll(void *section) override;
    bool isSectionHeaderVisible(void *section) override;
    juce::String getSectionHeaderName(void *section) override;
    // ... painting (data_view_component_paint.cpp)
    void paintSectionRowBackground(juce::Graphics &g, void *section, int row, int width, int height,
                                   bool selected) override;
    void paintSectionCell(juce::Graphics &g, void *section, int row, int columnId, int width, int height,
                          bool selected) override;
    juce::Colour getSectionItemBackgroundColour(void *section, int row, bool selected) override;
    int getSectionDefaultShowingItemCount(void *section) override;
    void getSectionHeaderOutline(bool &top, bool &bottom) override;
    bool sectionHeaderDrawsGradient(void *section) override;
    juce::Colour getSectionHeaderBackgroundColour(void *section, bool selected) override;
    juce::Colour getSectionHeaderTextColour(void *section, bool selected) override;
    juce::Colour getSectionHeaderOutlineColour(void *section, bool selected) override;
    juce::Font getSectionHeaderFont(void *section) override;
    // ... the user and the cells (data_view_component_interaction.cpp, but
    // for the widths and the background painting)
    void sectionCellClicked(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    juce::String getSectionCellTooltip(void *section, int row, int columnId) override;
    void selectedRowsChangedInSection(void *section, int row) override;
    void allRowsUnselected() override;
    void sectionCellDoubleClicked(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void returnKeyPressedInSection(void *section, int row) override;
    bool otherKeyPressedInSection(const juce::KeyPress &key, void *section, int row) override;
    bool keyPressedWhenNothingSelected(const juce::KeyPress &key) override;
    bool ignoreAllKeyPresses() override;
    void sortOrderChanged(int columnId, bool forwards) override;
    juce::Component *refreshComponentForSectionCell(void *section, int row, int columnId, bool selected,
                                                    juce::Component *existing) override;
    juce::String getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows) override;
    int getColumnAutoSizeWidthForSection(void *section, int columnId) override;
    void deleteKeyPressedInSection(void *section, int row) override;
    void mouseEnteredSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void mouseExitedSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void mouseMovedInSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void paintBackground(juce::Graphics &g, int x, int y, int width, int height) override;
    void backgroundClicked(const juce::MouseEvent &e) override;

    // juce::ComponentListener: the canvas
    void componentMovedOrResized(juce::Component &component, bool wasMoved, bool wasResized) override;
    // juce::TableHeaderComponent::Listener
    void tableColumnsChanged(juce::TableHeaderComponent *header) override;
    void tableColumnsResized(juce::TableHeaderComponent *header) override;
    void tableSortOrderChanged(juce::TableHeaderComponent *header) override;

    // DataViewPeer
    void *getContainedComponent() override { return static_cast<juce::Component *>(this); }
    t_object *getPatcherView() override { return patcherview; }
    void handleNotification(t_jdataview *dv, t_symbol *name, void *data) override;
    void patchervis(t_object *view) override;
    void patcherinvis(t_object *view) override;
    void obscuring(t_object *view, bool closing) override;
    void forgetDataView() override;
    void repaintView() override { repaint(); }
    void applyScrollBars(const t_setscroll &flags) override;
    long getSelection(t_rowref **rows) override;
    long selectedRowCount() override;
    bool hasSelection() override;
    void deselect() override;
    void selectRow(t_rowref rowid, bool exclusive) override;
    void scrollToSection(t_jsection *section) override;
    void forceCellVisible(t_celldesc *cell) override;
    int getSortColumn() override;
    int getColumnIdOfIndex(int index, bool onlyVisible) override;
    int getVisibleIndexOfColumn(int columnId) override;
    void appendColumnInfo(struct dictionary *widths) override;
    bool getScrollValues(bool horizontal, double values[4]) override;
    void setScrollValues(bool horizontal, double start, double size) override;
    bool enableCellTextMenu(bool whole) override;
    void cellCut() override;
    void cellCopy() override;
    void cellPaste() override;

    // Columns and sorting (data_view_component_columns.cpp)
    void initializeTable();
    void addColumn(t_jcolumn *column);
    void moveColumn(t_jcolumn *column);
    /* The toolkit's header flags of the column. */
    static int determineColumnFlags(t_jcolumn *column);
    void sortColumn(int columnId, bool forwards);
    void resort();

    // Painting cells (data_view_component_paint.cpp), for the cell components too
    long getSectionCellText(void *section, int row, int columnId, char *text, long size);
    void getSectionCellTextColour(void *section, int row, int columnId, juce::Colour &colour);
    void getSectionCellTextStyle(void *section, int row, int columnId, long &style);
    double getSectionCellIndent(void *section, int row, int columnId);
    float getSectionCellTextWidth(void *section, int row, int columnId);
    float drawTextInCell(juce::Graphics &g, juce::Colour colour, const juce::String &text, double x, double width,
                         double height, long style, bool hasInfoButton);
    void customPaint(t_symbol *message, juce::Graphics &g, void *section, int row, int columnId, int width,
                     int height, bool selected);
    juce::Rectangle<int> getSectionCellInfoButtonRect(void *section, int row, int columnId, int width, int height);
    bool shouldDrawBottomLine(void *section, int row, int columnId);

    // The cell operations of the cell components (data_view_component_cells.cpp)
    long getSectionCellValues(void *section, int row, int columnId, long *count, t_atom *values);
    int getSectionCellIntegerValue(void *section, int row, int columnId);
    double getSectionCellDoubleValue(void *section, int row, int columnId);
    void setSectionCellValues(void *section, int row, int columnId, long count, t_atom *values);
    void setSectionCellIntegerValue(void *section, int row, int columnId, int value);
    void setSectionCellDoubleValue(void *section, int row, int columnId, double value);
    /* One string object, one symbol, or the text read as message text. */
    void setSectionCellTextValue(void *section, int row, int columnId, const char *text, bool asSymbol,
                                 bool asString);
    void notifyBeginChange(void *section, int row, int columnId);
    void notifyEndChange(void *section, int row, int columnId);
    bool canEditSectionCell(void *section, int row, int columnId);
    long getSectionCellUnitSyms(void *section, int row, int columnId, long *count, t_atom **units);
    long getSectionCellTextLength(void *section, int row, int columnId, int *length);
    long getSectionCellFileTypes(void *section, int row, int columnId, long *count, t_fourcc **types,
                                 char *allocated);
    /* The characters the client refuses in the cell's editor, or empty. */
    juce::String getSectionCellFilterVal(void *section, int row, int columnId);
    /* Into a buffer of 2048 bytes, cleared first. */
    long getSectionCellDescription(void *section, int row, int columnId, char *buffer);
    long getSectionCellIcon(void *section, int row, int columnId, t_jsurface **icon);
    /* "getcellmenu": *count is the room of items on the way in. */
    long getSectionCellMenu(void *section, int row, int columnId, long *count, t_atom *items, char **enabled,
                            int *current);
    void notifySectionCellClicked(void *section, int row, int columnId);
    void notifySectionCellContextualClicked(void *section, int row, int columnId);
    void setSectionCellEnabled(void *section, int row, int columnId, bool enabled);
    /* The cell's clue text (its headline left out), empty without one. */
    juce::String getCellClue(void *section, int row, int columnId);
    /* The focused text editor, when it edits a cell that has a component. */
    juce::TextEditor *getSectionCellTextEditor(void *section, int row, int columnId);
    /* The cell whose text is being edited (-1 for none), for the clipboard. */
    void setTextEditingCell(void *section, int row, int columnId);
    /* A cover that takes the next click for the object while a popup is
       open; removeClickScreen takes it away. */
    void addClickScreen(t_object *target);
    void removeClickScreen();
    DataViewClickScreenComponent *getClickScreen() const { return clickScreen.get(); }
    /* The cell whose popup closes when the view is obscured. */
    void setPopupOwner(DataTableComponent *cell);
    /* While a cell's menu or a column menu shows, cells ignore presses. */
    bool isCellMenuShown() const { return cellMenu != 0; }
    void setCellMenuShown(bool shown) { cellMenu = shown ? 1 : 0; }
    /* Item i numbered i + 1; "-" is a separator that uses its number. */
    static void fillColumnMenu(juce::PopupMenu &menu, long count, const t_atom *items, const char *enabled);
    InfoButtonComponent *getInfoButton() const { return infoButton.get(); }
    TableHeaderCaptionTracker *getCaptionTracker() const { return captionTracker.get(); }

    /* The cell's row id and column name; false where either is missing. */
    bool cellOf(void *section, int row, int columnId, t_rowref &rowid, t_symbol *&colname);
    /* Rebuilds the cell font from the font name and size. */
    void rebuildFont();

private:
    /* Fits the component to the canvas when the data view follows its
       edges. */
    void fitContainer(int canvasWidth, int canvasHeight);
    void stopListening();
    /* The row's parity over the whole table, headers counted. */
    long parityOf(void *section, int row);
    void fillBand(juce::Graphics &g, juce::Colour colour, int x, int width, int height);
    void insetLines(juce::Graphics &g, int x, int width, int height);
    void refreshRowComponents(void *section, int row);
    void refreshColumnComponents(const t_celldesc &cell, bool &refreshed);
    bool refreshCellComponent(const t_celldesc &cell);
    void enableCells(const t_celldesc &cell, bool oneCell);
    void editSectionCell(void *section, int row, int columnId);
    /* The cell's kind, options and symbol: the client's answer, or the
       column's own kind. */
    long cellKindOf(void *section, int row, int columnId, long &options, t_symbol *&extra);
    /* A refresh the table did not ask for: the component stays where the
       table keeps it, or the table makes the row's cells anew. */
    void refreshInPlace(void *section, int row, int columnId, juce::Component *existing);
    void doColumnCustomMenu(void *section, int row, int columnId);
    void updateInfoButton(void *section, int row, int columnId);
    /* What a notification does; false ends it without telling the data
       view's attached objects. */
    bool act(t_symbol *name, void *data, bool &refresh, bool &repaint);

    t_jdataview *dataview;
    t_object *patcherview = nullptr;
    std::unique_ptr<vyl::editor::HierarchicalTableListBox> table;
    juce::Font font;
    char wantFree = 0; // the data view is being freed: no end-change messages
    void *context = nullptr;
    double rowHeight = 18.0;
    float fontSize = 14.0f;
    t_symbol *fontName = nullptr;
    juce::Component::SafePointer<juce::Component> patcherComponent;
    struct HoveredCell {
        void *section = nullptr;
        int row = -1;
        int columnId = 0;
    } hovered;
    uint32_t lastKeyTime = 0;
    juce::String typedText;
    char ignoreKeys = 0;
    char cellMenu = 0;
    struct EditingCell {
        void *section = nullptr;
        int row = -1;
        int columnId = -1;
    } editing;
    std::unique_ptr<TableHeaderCaptionTracker> captionTracker;
    std::unique_ptr<InfoButtonComponent> infoButton;
    std::unique_ptr<DataViewClickScreenComponent> clickScreen;
    juce::Component::SafePointer<juce::Component> popupOwner;
    char pixelHeightFont = 1;
    t_object *box;
};

} // namespace vyl::inspector

#endif
