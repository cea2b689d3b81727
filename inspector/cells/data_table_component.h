/*
 * The components that edit a data view's cells: the kinds a client may ask
 * for, the option bits each kind reads, and the base every cell component
 * derives from, which knows its owner, its cell and row id, tells the
 * owner of the pointer over it (and over its children), paints the cell's
 * separator, and places menus and draws the arrows of menu cells.  Main
 * thread only.
 */
#ifndef VYL_INSPECTOR_DATA_TABLE_COMPONENT_H
#define VYL_INSPECTOR_DATA_TABLE_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "vyl/internal/types.h"

namespace vyl::inspector {

class DataViewComponent;

enum CellKind : long {
    CellKindNone = 0,
    CellKindCheckBox = 1,
    CellKindText = 2,
    CellKindSlider = 3,
    CellKindColour = 4,
    CellKindMenu = 5,
};

/* One bit means different things for different kinds. */
enum CellOption : uint32_t {
    CellOptionOneSymbol = 0x1,       // text
    CellOptionNoTextBox = 0x1,       // slider
    CellOptionMenuIndex = 0x1,       // menu
    CellOptionUnitRange = 0x2,       // slider
    CellOptionFontMenu = 0x2,        // menu
    CellOptionIcon = 0x4,            // text
    CellOptionPlainPaint = 0x4,      // menu
    CellOptionButton = 0x8,          // text
    CellOptionChooseFile = 0x10,     // text
    CellOptionNoFontPanel = 0x10,    // font menu
    CellOptionView = 0x20,           // text
    CellOptionClearItem = 0x20,      // font menu
    CellOptionLargeText = 0x40,      // text
    CellOptionStyleMenu = 0x40,      // menu
    CellOptionUnitsDraggable = 0x80, // text
    CellOptionFixedWidthFonts = 0x80, // font menu
    CellOptionDragFloat = 0x100,
    CellOptionDragInteger = 0x200,
    CellOptionReadOnly = 0x400,
    CellOptionMenu = 0x800,
    CellOptionDisabled = 0x1000, // every kind; applied by the data view
    CellOptionFilter = 0x2000,
    CellOptionStringObject = 0x4000,
    CellOptionUnits = 0x8000,
    CellOptionSetClear = 0x10000,
    CellOptionScan = 0x20000,
};

class DataTableComponent;

/* Makes the pointer entering or leaving a child of a cell count as
   entering or leaving the cell. */
class DataTableMouseListener : public juce::MouseListener {
public:
    explicit DataTableMouseListener(DataTableComponent &cell) : cell(cell) {}
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    DataTableComponent &cell;
};

class DataTableComponent : public juce::Component {
public:
    /* Only the low 32 bits of the options count. */
    DataTableComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol);
    ~DataTableComponent() override;

    /* After each placement. */
    virtual void initialize() {}
    /* Reads the cell's value from the client and shows it. */
    virtual void setState() = 0;
    virtual void notifyClicked();
    virtual void notifyDrag() {}
    virtual void notifyContextualClicked();
    /* Return on the selected row; true when the cell used it. */
    virtual bool returnKeyPressed() { return false; }
    virtual void setRowRef(void *r) { rowRef = r; }
    virtual void *getRowRef() { return rowRef; }
    virtual void changeValue(const juce::String &) {}
    virtual void edit() {}
    virtual bool isEditing() { return false; }
    virtual bool shouldNotPaint() { return false; }
    virtual void ownerClosing(bool) {}

    void setSectionRowAndColumn(void *section, int row, int columnId);
    void *getSection() const { return section; }
    int getRow() const { return row; }
    int getColumnId() const { return columnId; }
    uint32_t getOptions() const { return options; }
    t_symbol *getCellSymbol() const { return cellSymbol; }

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override {}

    /* A text editor of the cell went away now; whether that was less than
       50 ms ago (or the cell was made that recently). */
    void labelWentAway();
    bool labelJustWentAway() const;

    /* The screen rectangle at which a popup menu shows its ticked item
       (-1: none, the rectangle unchanged) over the cell. */
    static juce::Rectangle<int> calculateScreenRect(juce::Rectangle<int> rect, int tickedIndex, int xOffset,
                                                    float fontHeight, int extraLines);
    /* The small up and down triangles of a menu cell, at x. */
    void drawArrows(juce::Graphics &g, float x, bool mouseOver);
    /* send(section, row, columnId) between the begin-change and the
       end-change message; with refresh the cell shows its value anew. */
    void sendChange(const std::function<void(void *, int, int)> &send, bool refresh);

protected:
    DataViewComponent &owner;
    void *section = nullptr;
    int row = 0;
    int columnId = 0;
    void *rowRef = nullptr;
    uint32_t options;

private:
    std::unique_ptr<DataTableMouseListener> mouseListener;
    uint32_t labelGoneTime;
    t_symbol *cellSymbol;
};

/* Atoms as message text, symbols as they are. */
juce::String atom_text(long count, const t_atom *atoms);

/* A new component of the kind (none for a kind outside the table). */
DataTableComponent *make_cell_component(long kind, DataViewComponent &owner, long options, t_symbol *cellSymbol);

} // namespace vyl::inspector

#endif
