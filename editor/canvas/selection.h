/*
 * Selection sets: the canvas's selected boxes and selected cords.  A set
 * keeps each member's "selected" mark and look in step with membership,
 * tells the patcher view that its selection attribute changed, brings
 * selected cords to the front and makes or frees the sizing grips of
 * selected boxes.  Members sit in the order they were added; a hash set
 * beside that array answers membership, so selecting n items costs O(n).
 */
#ifndef VYL_EDITOR_SELECTION_H
#define VYL_EDITOR_SELECTION_H

#include <unordered_set>

#include "vyl/types.h"
#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class PatcherComponent;

class SelectableComponent : public ZoomableComponent {
public:
    explicit SelectableComponent(PatcherComponent *canvas);

    virtual t_object *getObject() = 0;
    virtual t_symbol *getType() = 0; // "box" or "patchline"
    virtual bool canSelect() { return true; }
    virtual void selectionStatusChanged(bool) {}

    bool isSelected() const;

    PatcherComponent *canvas;
};

class SelectedComponentSet : public juce::ChangeBroadcaster {
public:
    explicit SelectedComponentSet(PatcherComponent *canvas) : patcherComponent(canvas) {}
    /* Empties the set without any per-item notification. */
    ~SelectedComponentSet() override = default;

    void addToSelection(SelectableComponent *item);
    void deselect(SelectableComponent *item);
    /* Removes from the last item to the first. */
    void deselectAll();
    bool isSelected(SelectableComponent *item) const { return members.count(item) != 0; }
    int getNumSelected() const { return items.size(); }
    SelectableComponent *getSelectedItem(int index) const { return items[index]; }
    const juce::Array<SelectableComponent *> &getItemArray() const { return items; }

    virtual void itemSelected(SelectableComponent *item);
    virtual void itemDeselected(SelectableComponent *item);
    void notifySelectionChanged(SelectableComponent *item);
    void updateComponent(SelectableComponent *item);
    void updateSelectionForView();
    /* leading empty atoms, the objects in set order, trailing empty atoms;
       a non-zero count is the size of the caller's array.  0, or -1 for a
       null pointer or an array too small. */
    long getSelectedObjects(long *count, t_atom **atoms, long leading, long trailing) const;
    /* The selection becomes `wanted` with the fewest notifications. */
    void setSelectedComponents(const juce::Array<SelectableComponent *> &wanted);

    PatcherComponent *patcherComponent;

private:
    juce::Array<SelectableComponent *> items;
    std::unordered_set<SelectableComponent *> members;
};

} // namespace vyl::editor

#endif
