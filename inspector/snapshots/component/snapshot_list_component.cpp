/*
 * The component a patcher view shows for a "snapshotlistview" box and the
 * list box it fills: the selection kept off "New...", the keyboard stopping
 * before it, and the drag of a row with the line where it would land.
 */
#include "snapshot_list_component.h"

#include "vyl/internal/attr_args.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::snapshotwindow {

// ---- SnapshotListBox ----

SnapshotListBox::SnapshotListBox(SnapshotListBoxModel *model)
    : HierarchicalListBox("Snapshots", model), snapshotModel(model)
{
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    setOutlineThickness(0);
    // selectedSnapshot asks for one selected row only, so the list must not allow several.
    setMultipleSelectionEnabled(false);
}

// The list numbers its rows flat, with section headers among them, while snapshots are numbered
// within their section. Gives -1 for no selection and for a selected header.
long SnapshotListBox::selectedSnapshot()
{
    const int flat = getSelectedRow();
    if (flat < 0)
        return -1;
    void *section = nullptr;
    int row = -1;
    bool header = false;
    rowToSectionAndRow(flat, &section, row, header);
    return section && !header ? row : -1;
}

// A row out of range clears the selection. The "New..." row is within range here; fixSelection
// then moves off it, and it also tells the model when the selection was cleared.
void SnapshotListBox::selectSnapshot(long row)
{
    t_snapshotlistview *box = snapshotModel->getBox();
    if (!box || row < 0 || row >= rows::count(box)) {
        deselectAllRows();
    } else {
        int flat = 0;
        sectionAndRowToRow(snapshotModel, int(row), flat);
        selectRow(flat);
    }
    fixSelection();
}

void SnapshotListBox::fixSelection()
{
    t_snapshotlistview *box = snapshotModel->getBox();
    const long row = selectedSnapshot();
    if (box && rows::is_new_row(box, row)) {
        // A negative answer means there is no snapshot to fall back on, so nothing stays selected.
        const long above = rows::fixed_selection(box, row);
        if (above < 0) {
            deselectAllRows();
        } else {
            int flat = 0;
            sectionAndRowToRow(snapshotModel, int(above), flat);
            selectRow(flat);
        }
    }
    // Called directly whether or not the row was moved, with -1 when nothing is selected.
    snapshotModel->selectedRowsChangedInSection(snapshotModel, int(selectedSnapshot()));
}

void SnapshotListBox::selectNext()
{
    t_snapshotlistview *box = snapshotModel->getBox();
    const long row = selectedSnapshot();
    // With three snapshots "New..." is row 3: from row 2 this stops, from row 1 it goes on.
    // Without a selection the base class decides.
    if (box && row >= 0 && rows::is_new_row(box, row + 1))
        return;
    HierarchicalListBox::selectNext();
}

bool SnapshotListBox::keyPressed(const juce::KeyPress &key)
{
    t_snapshotlistview *box = snapshotModel->getBox();
    const long row = selectedSnapshot();
    // Returning true marks the key as used, so neither the base class nor a parent component acts
    // on it. Down with a modifier still reaches the base class.
    if (key.isKeyCode(juce::KeyPress::downKey) && !key.getModifiers().isAnyModifierKeyDown() && box && row >= 0 &&
        rows::is_new_row(box, row + 1))
        return true;
    return HierarchicalListBox::keyPressed(key);
}

long SnapshotListBox::snapshotRowAt(juce::Point<int> point)
{
    t_snapshotlistview *box = snapshotModel->getBox();
    const long snapshots = box ? rows::count(box) - 1 : 0;
    const int flat = getRowContainingPosition(point.x, point.y);
    // Outside the rows only the height counts: above or level with the first row's height is
    // before everything, lower is after the last snapshot.
    if (flat < 0)
        return point.y < getRowHeight() ? -1 : snapshots;
    void *section = nullptr;
    int row = -1;
    bool header = false;
    rowToSectionAndRow(flat, &section, row, header);
    if (!section || header)
        return -1;
    // The "New..." row counts as the end of the snapshots.
    return juce::jmin(long(row), snapshots);
}

// Gives a gap between rows, from 0 to the number of snapshots, not a row. With three snapshots,
// the upper half of row 1 gives 1, its lower half 2, and "New..." 3.
long SnapshotListBox::insertionAt(juce::Point<int> point)
{
    t_snapshotlistview *box = snapshotModel->getBox();
    const long snapshots = box ? rows::count(box) - 1 : 0;
    const long row = snapshotRowAt(point);
    if (row < 0)
        return 0;
    // Also catches a missing box, where snapshots is 0, before a row is looked up.
    if (row >= snapshots)
        return snapshots;
    int flat = 0;
    sectionAndRowToRow(snapshotModel, int(row), flat);
    const juce::Rectangle<int> r = getRowPosition(flat, true);
    return point.y > r.getCentreY() ? row + 1 : row;
}

void SnapshotListBox::paintOverChildren(juce::Graphics &g)
{
    HierarchicalListBox::paintOverChildren(g);
    t_snapshotlistview *box = snapshotModel->getBox();
    if (!box || box->draggedrow < 0 || box->insertionindex < 0 || box->insertionindex == box->draggedrow)
        return;
    const long snapshots = rows::count(box) - 1;
    // No snapshot follows the last gap, so its line goes along the bottom of the last row. With
    // that bottom at 60, y is 59 and the line fills pixels 58 and 59, inside the row.
    const bool after = box->insertionindex >= snapshots;
    int flat = 0;
    sectionAndRowToRow(snapshotModel, int(after ? snapshots - 1 : box->insertionindex), flat);
    const juce::Rectangle<int> r = getRowPosition(flat, true);
    const int y = after ? r.getBottom() - 1 : r.getY();
    g.setColour(juce::Colours::steelblue);
    g.fillRect(0, y - (after ? 1 : 0), getWidth(), 2);
}

// ---- snapshotlistviewComponent ----

snapshotlistviewComponent::snapshotlistviewComponent(t_snapshotlistview *box)
    : box(box), model(box), list(&model)
{
    model.setList(&list);
    addAndMakeVisible(list);
    // Listens to nested children too, since the rows get the mouse events; hence the drag handlers
    // convert positions to the list's coordinates.
    addMouseListener(this, true);
}

snapshotlistviewComponent::~snapshotlistviewComponent()
{
    // Cleared only while it still points here, so a component that has since taken over as host
    // keeps its place.
    if (box && box->host == this)
        box->host = nullptr;
}

void snapshotlistviewComponent::forgetBox()
{
    box = nullptr;
    // The model lets go before updateContent, which asks it for the rows again.
    model.forgetBox();
    list.updateContent();
}

void snapshotlistviewComponent::resized()
{
    list.setBounds(getLocalBounds());
}

/* The box hears when the list takes or loses the keys (its selection is
   drawn at half strength without them). */
void snapshotlistviewComponent::focusOfChildComponentChanged(FocusChangeType)
{
    // Counts focus in any child, so moving between parts of the list sends nothing; only a real
    // change does.
    const bool now = hasKeyboardFocus(true);
    if (!box || now == focused)
        return;
    focused = now;
    object_method(&box->box.b_ob, gensym(now ? "focusgained" : "focuslost"));
}

void snapshotlistviewComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!box || box->draggedrow < 0)
        return;
    const long insertion = list.insertionAt(e.getEventRelativeTo(&list).getPosition());
    // Repaints only when the gap changes, not at each mouse movement.
    if (insertion != box->insertionindex) {
        box->insertionindex = insertion;
        list.repaint();
    }
}

void snapshotlistviewComponent::mouseUp(const juce::MouseEvent &e)
{
    if (!box || box->draggedrow < 0)
        return;
    const long dragged = box->draggedrow;
    const long insertion = list.insertionAt(e.getEventRelativeTo(&list).getPosition());
    const bool moved = rows::drop(box, dragged, insertion);
    // The member is tested again because forgetBox may have cleared it during the drop.
    if (!box)
        return;
    // Ends the drag before the repaint, so paintOverChildren no longer draws the line.
    box->draggedrow = box->insertionindex = -1;
    if (moved)
        list.updateContent();
    list.fixSelection();
    list.repaint();
}

void snapshotlistviewComponent::refresh()
{
    if (!box)
        return;
    // The rename is finished before updateContent, while the row being edited is still in place.
    model.finishRename();
    list.updateContent();
    list.fixSelection();
    list.repaint();
}

ListHost *make_list_component(t_snapshotlistview *x, t_object *view)
{
    static t_symbol *const contained = gensym("setcontainedcomponent");
    // Tested before the component is made, as a view without this method could not take it over.
    if (!view || !zgetfn(view, contained))
        return nullptr;
    auto *component = new snapshotlistviewComponent(x);
    // Turns null by itself if the component is deleted during the call below, so the caller gets a
    // live component or null.
    juce::Component::SafePointer<snapshotlistviewComponent> shown(component);
    component->setVisible(true);
    object_method(view, contained, x, component);
    // A view that does not show the box deletes the component at once.
    return shown.getComponent();
}

} // namespace vyl::snapshotwindow
