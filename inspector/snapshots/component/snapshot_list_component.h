/*
 * The toolkit's side of the snapshot list view: the component a patcher
 * view shows for the box, the sectioned list it fills, the list's model and
 * the label that renames a row in place.  The rows' answers come from the
 * box (snapshot_rows.cpp); these classes paint them and turn the mouse and
 * the keys into the box's messages.  Main thread only.
 */
#ifndef VYL_INSPECTOR_SNAPSHOT_LIST_COMPONENT_H
#define VYL_INSPECTOR_SNAPSHOT_LIST_COMPONENT_H

#include <array>
#include <functional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "../snapshotlistview_record.h"
#include "vyl/internal/hierarchical_list_box.h"

namespace vyl::snapshotwindow {

class SnapshotListBox;

/* Renames a row: opens its editor as soon as it is shown in the row and
   reports when the editor closes (committed or not). */
class SnapshotLabel : public juce::Label {
public:
    explicit SnapshotLabel(std::function<void()> closed);
    void parentHierarchyChanged() override;
    void editorAboutToBeHidden(juce::TextEditor *) override;

private:
    std::function<void()> closed;
    bool opened = false;
};

/* The row's component while it is renamed: the label 54 pixels from the
   row's left, 2 from its top and right, 4 shorter than the row; the rest of
   the row takes its clicks itself. */
class SnapshotLabelRow : public juce::Component {
public:
    explicit SnapshotLabelRow(std::function<void()> closed);
    void resized() override;
    SnapshotLabel &getLabel() { return label; }

private:
    SnapshotLabel label;
};

class SnapshotListBoxModel : public editor::HierarchicalListBoxModel {
public:
    explicit SnapshotListBoxModel(t_snapshotlistview *box);

    void forgetBox() { box = nullptr; }
    t_snapshotlistview *getBox() const { return box; }
    void setList(SnapshotListBox *shown) { list = shown; }
    /* The rename that ended, committed when its row still shows its name. */
    void finishRename();

    int getNumSections() override { return box ? 1 : 0; }
    void *getSectionAtIndex(int index) override { return index == 0 ? this : nullptr; }
    bool isSectionOpen(void *) override { return true; }
    bool isSectionHeaderVisible(void *) override { return true; }
    bool sectionShowsAll(void *) override { return true; }
    int getSectionDefaultShowingItemCount(void *) override { return 0; }
    bool getSectionHeaderShowItemCount(void *) override { return false; }
    bool getSelectionIsCircular() override { return false; }
    int getRowHeight() override { return 24; }
    int getNumRowsForSection(void *) override;
    juce::String getSectionHeaderName(void *) override;

    bool paintSectionRowItem(void *, int row, juce::Graphics &g, int width, int height, bool selected) override;
    bool paintSectionHeader(void *, juce::Graphics &g, int width, int height, bool selected) override;
    juce::Component *refreshComponentForSectionRow(void *, int row, bool selected, juce::Component *existing) override;

    void sectionItemClicked(void *, int row, const juce::MouseEvent &e) override;
    void sectionItemDoubleClicked(void *, int row, const juce::MouseEvent &) override;
    void returnKeyPressed(void *, int row) override;
    void deleteKeyPressed(void *, int row) override;
    void selectedRowsChangedInSection(void *, int row) override;
    juce::String getSectionDragSourceDescription(void *, const juce::SparseSet<int> &rows) override;

    /* The image of the row's marker or embed mark (made once). */
    const juce::Image &icon(int which) const { return icons[size_t(which)]; }
    enum Icon { Current, Modified, Other, FilledEven, FilledOdd, HollowEven, HollowOdd, IconCount };

private:
    void makeIcons();
    void showMenu(int row, const juce::MouseEvent &e);

    t_snapshotlistview *box;
    SnapshotListBox *list = nullptr;
    std::array<juce::Image, IconCount> icons;
    juce::Component::SafePointer<SnapshotLabelRow> renamed;
    int editedRow = -1;
    std::string editedName;
};

class SnapshotListBox : public editor::HierarchicalListBox {
public:
    explicit SnapshotListBox(SnapshotListBoxModel *model);

    /* "New..." never stays selected: the row above it, or nothing. */
    void fixSelection();
    /* The selected snapshot, -1 when none. */
    long selectedSnapshot();
    void selectSnapshot(long row);
    /* The snapshot row at the point (list coordinates); the row count for
       "New..." and below, -1 above the rows. */
    long snapshotRowAt(juce::Point<int> point);
    /* The row before which a drop at the point would insert. */
    long insertionAt(juce::Point<int> point);

    void selectNext() override;
    /* Down stops before "New..."; every other key as the list takes it. */
    bool keyPressed(const juce::KeyPress &key) override;
    void paintOverChildren(juce::Graphics &g) override;

private:
    SnapshotListBoxModel *snapshotModel;
};

/* The component a patcher view shows for the box: it owns the model and the
   list, and hears the mouse of every child for dragging rows. */
class snapshotlistviewComponent : public juce::Component, public ListHost {
public:
    explicit snapshotlistviewComponent(t_snapshotlistview *box);
    ~snapshotlistviewComponent() override;

    void resized() override;
    void focusOfChildComponentChanged(FocusChangeType) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    void refresh() override;
    long selectedRow() override { return list.selectedSnapshot(); }
    void selectRow(long row) override { list.selectSnapshot(row); }
    void repaintList() override { list.repaint(); }
    void forgetBox() override;

    SnapshotListBox &getList() { return list; }
    SnapshotListBoxModel &getModel() { return model; }

private:
    t_snapshotlistview *box;
    SnapshotListBoxModel model;
    SnapshotListBox list;
    bool focused = false;
};

} // namespace vyl::snapshotwindow

#endif
