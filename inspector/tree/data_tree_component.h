/*
 * The toolkit side of the data tree (vyl/internal/jdatatree.h): the tree
 * view a patcher view shows for a "jdatatree", and the toolkit item of
 * each "jdatatreeitem", which asks the view's callbacks how to paint
 * itself and whether it has sub-items and tells them of opening, clicks
 * and selection.  Deleting an item deletes its sub-items and frees the
 * item objects.
 */
#ifndef VYL_INSPECTOR_TREE_DATA_TREE_COMPONENT_H
#define VYL_INSPECTOR_TREE_DATA_TREE_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/jdatatree.h"

namespace vyl::inspector {

class DataTreeComponent : public juce::TreeView {
public:
    explicit DataTreeComponent(t_jdatatree *tree) : juce::TreeView(juce::String()), tree(tree) {}
    /* Deletes the root item, and with it the whole item tree. */
    ~DataTreeComponent() override;

    t_jdatatree *tree;
    t_jdatatree_callbacks callbacks = {};
};

class DataTreeItemComponent : public juce::TreeViewItem {
public:
    DataTreeItemComponent(t_jdatatreeitem *object, t_symbol *name, void *data);
    /* Frees the item object. */
    ~DataTreeItemComponent() override;

    bool mightContainSubItems() override;
    void itemOpennessChanged(bool isNowOpen) override;
    void paintItem(juce::Graphics &g, int width, int height) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemDoubleClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool isNowSelected) override;

    t_jdatatreeitem *object;
    t_symbol *name;
    void *data;

private:
    /* The tree view holding the item, when it is a data tree's. */
    DataTreeComponent *view() const;
};

} // namespace vyl::inspector

#endif
