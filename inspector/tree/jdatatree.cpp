/*
 * The data tree's kernel objects (vyl/internal/jdatatree.h): the item,
 * whose toolkit item frees it, and the tree, which shows its client's items
 * in the view it makes for a patcher view and follows its root item's end.
 */
#include "vyl/internal/jdatatree.h"

#include "data_tree_component.h"
#include "jdatatreetest.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

// Registers the item and tree classes and ties their kernel objects to JUCE counterparts.
// jdatatreeitem_new makes an item's object and its toolkit item together, and the toolkit item's
// end frees the object. When a patcher view appears, the tree gives it a new component, then sets
// the root item and the callbacks. The tree attaches itself to the root so that notify can clear
// the pointer. jdatatree_initclass has to run first, since both constructors allocate from the
// static class pointers.
t_class *s_item_class = nullptr;
t_class *s_tree_class = nullptr;

void *jdatatreeitem_alloc(t_symbol *, long, t_atom *)
{
    return object_alloc(s_item_class);
}

// Empty because the toolkit item's destructor is what starts the free; deleting that item from
// here would destroy it twice.
void jdatatreeitem_free(t_jdatatreeitem *)
{
}

void *jdatatree_alloc(t_symbol *, long, t_atom *)
{
    return jdatatree_new();
}

void jdatatree_free(t_jdatatree *tree)
{
    // Only the attachment ends here; the root item is deleted by the view's destructor.
    if (tree->root)
        object_detach_byptr(tree, tree->root);
}

void jdatatree_notify(t_jdatatree *tree, t_symbol *, t_symbol *, void *sender, void *)
{
    if (sender && sender == tree->root) {
        object_detach_byptr(tree, tree->root);
        // Cleared so that jdatatree_free does not detach from an item that is gone.
        tree->root = nullptr;
    }
}

void register_item_class()
{
    t_class *c = class_new("jdatatreeitem", as_method(jdatatreeitem_alloc), as_method(jdatatreeitem_free),
                           sizeof(t_jdatatreeitem), nullptr, ATOMTYPE_GIMME, 0);
    // The name must match the one the toolkit item's destructor sends, or the object would not be
    // freed.
    class_addmethod(c, as_method(jdatatreeitem_free_cb), "free_cb", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_item_class = c;
}

void register_tree_class()
{
    t_class *c = class_new("jdatatree", as_method(jdatatree_alloc), as_method(jdatatree_free), sizeof(t_jdatatree),
                           nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jdatatree_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_tree_class = c;
}

} // namespace

void jdatatree_initclass(void)
{
    // The tree class is registered after the item class, so this pointer being set means both are
    // there.
    if (s_tree_class)
        return;
    register_item_class();
    register_tree_class();
    jdatatreetest_initclass();
}

t_jdatatreeitem *jdatatreeitem_new(t_symbol *name, void *data)
{
    auto *item = static_cast<t_jdatatreeitem *>(object_alloc(s_item_class));
    if (!item)
        return nullptr;
    item->name = name;
    item->data = data;
    // Made last because it keeps a pointer back to the item, through which it later sends
    // "free_cb".
    item->item = new vyl::inspector::DataTreeItemComponent(item, name, data);
    return item;
}

void jdatatreeitem_free_cb(t_jdatatreeitem *item)
{
    // Posted first, as it needs the object that the next line frees.
    object_post(&item->ob, "freeing jdatatreeitem (callback from Component)");
    object_free(item);
}

t_jdatatree *jdatatree_new(void)
{
    auto *tree = static_cast<t_jdatatree *>(object_alloc(s_tree_class));
    if (!tree)
        return nullptr;
    tree->client = nullptr;
    tree->root = nullptr;
    tree->view = nullptr;
    tree->callbacks = {};
    return tree;
}

void jdatatree_patchervis(t_jdatatree *tree, t_object *patcherview)
{
    static t_symbol *const setcontainedcomponent = gensym("setcontainedcomponent");
    // Checked before the component is made, since a view without this method could not take it
    // over.
    if (!patcherview || !zgetfn(patcherview, setcontainedcomponent))
        return;
    auto *view = new vyl::inspector::DataTreeComponent(tree);
    // Turns null if the component is deleted during the call below, which a plain pointer could
    // not show.
    juce::Component::SafePointer<vyl::inspector::DataTreeComponent> shown(view);
    object_method(patcherview, setcontainedcomponent, tree->client, view);
    if (!shown) // a view that does not show the box deletes the component at once
        return;
    // Must be set before jdatatree_setrootitem, which does nothing without a view.
    tree->view = view;
    jdatatree_setrootitem(tree, jdatatreetest_populate(tree->client));
    // The view gets its own copy, so a later change to the tree's callbacks does not reach it.
    view->callbacks = tree->callbacks;
}

void jdatatree_setrootitem(t_jdatatree *tree, t_jdatatreeitem *item)
{
    if (!tree->view)
        return;
    // The old root must be detached before the field is overwritten, or its attachment would
    // remain.
    if (tree->root && tree->root != item)
        object_detach_byptr(tree, tree->root);
    if (item && item->item) {
        tree->view->setRootItem(item->item);
        tree->root = item;
        object_attach_byptr_register(tree, item, gensym("nobox"));
    } else {
        // A null item, or one without a toolkit item, empties the view.
        tree->view->setRootItem(nullptr);
        tree->root = nullptr;
    }
}
