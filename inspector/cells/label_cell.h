/*
 * The text cell: a boxy label showing the cell's text, edited on a double
 * click or by dragging a number, with (by option) an icon or a button at
 * its left (choose a file or folder, set or clear a path, a large-text
 * editor, scan, view) or at its right a unit with a unit menu, or a menu
 * of suggested values with "Other...".  Every change goes to the client
 * between the begin-change and the end-change message.
 */
#ifndef VYL_INSPECTOR_LABEL_CELL_H
#define VYL_INSPECTOR_LABEL_CELL_H

#include <memory>

#include "boxy_label.h"
#include "data_table_component.h"

namespace vyl::inspector {

class LabelCustomComponent : public DataTableComponent, public juce::Label::Listener, public juce::Button::Listener {
public:
    LabelCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol);
    ~LabelCustomComponent() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void setState() override;
    void notifyDrag() override;
    bool returnKeyPressed() override;
    void changeValue(const juce::String &text) override;
    void edit() override;
    bool isEditing() override;
    bool shouldNotPaint() override;
    void labelTextChanged(juce::Label *label) override;
    void buttonClicked(juce::Button *button) override;

    /* The unit or value menu (short-label cells only). */
    void doMouseDown(bool unused);
    /* Builds the unit or value menu; false where there is none.  ticked is
       the item over the cell (-1: none), xOffset where the menu opens. */
    bool buildMenu(juce::PopupMenu &menu, int &ticked, int &xOffset);
    /* The item chosen from the menu last built. */
    void menuChosen(int chosen);

    BoxyLabel &getLabel() { return label; }
    juce::TextButton *getButton() { return textButton.get(); }
    /* The short label's width in a cell of that width. */
    static int shortLabelWidth(int cellWidth);

private:
    bool hasUnits() const;
    bool isShortLabel() const;
    void changeValueInternal(const juce::String &text);
    void chooseFile(bool folders);
    void openLargeText();
    void setTextEdited(const juce::String &text);

    BoxyLabel label;
    std::unique_ptr<BoxyTextButton> textButton;
    int buttonWidth = 0;
    std::vector<t_atom> menuAtoms; // the items of the menu last built
    int menuCount = 0;
};

} // namespace vyl::inspector

#endif
