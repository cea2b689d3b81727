/*
 * The data tree's view and items (data_tree_component.h): painting an item
 * as its client's callbacks say, the client's decision on sub-items, the
 * toolkit's notices handed on, and the end of an item freeing its object.
 */
#include "data_tree_component.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

// Links JUCE's tree view to a client's table of callbacks: an item looks up its view, then passes
// the event or question on with the tree and its own item object. The table is read at each call,
// so it can be filled in after the view is made, and a null entry is skipped. Deletion runs
// downwards, from the view to the root item and its sub-items, and each item tells its kernel
// object to go.
constexpr int k_rowHeight = 20;

} // namespace

DataTreeComponent::~DataTreeComponent()
{
    // JUCE does not own the root item, so it is deleted here, and unhooked first so that the view
    // never holds a pointer to a deleted item.
    if (juce::TreeViewItem *root = getRootItem()) {
        setRootItem(nullptr);
        delete root; // the item deletes its sub-items in turn
    }
}

DataTreeItemComponent::DataTreeItemComponent(t_jdatatreeitem *object, t_symbol *name, void *data)
    : object(object), name(name), data(data)
{
    setLinesDrawnForSubItems(true);
}

DataTreeItemComponent::~DataTreeItemComponent()
{
    static t_symbol *const free_cb = gensym("free_cb");
    // Reaches jdatatreeitem_free_cb, which frees the object; object must not be used after this.
    object_method(object, free_cb);
}

DataTreeComponent *DataTreeItemComponent::view() const
{
    // Null while the item is in no view or in another kind of tree view, so callers have to test
    // the result.
    return dynamic_cast<DataTreeComponent *>(getOwnerView());
}

bool DataTreeItemComponent::mightContainSubItems()
{
    DataTreeComponent *tree = view();
    if (tree && tree->callbacks.subitems) {
        // Preset to 0, so a callback that writes nothing means no sub-items.
        unsigned char has = 0;
        tree->callbacks.subitems(tree->tree, object, &has);
        return has != 0;
    }
    // Without a callback, only sub-items already added count.
    return getNumSubItems() > 0;
}

void DataTreeItemComponent::itemOpennessChanged(bool isNowOpen)
{
    if (DataTreeComponent *tree = view(); tree && tree->callbacks.openclose)
        tree->callbacks.openclose(tree->tree, object, isNowOpen ? 1 : 0);
}

void DataTreeItemComponent::itemClicked(const juce::MouseEvent &e)
{
    if (DataTreeComponent *tree = view(); tree && tree->callbacks.click)
        tree->callbacks.click(tree->tree, object, e.x, e.y);
}

void DataTreeItemComponent::itemDoubleClicked(const juce::MouseEvent &e)
{
    if (DataTreeComponent *tree = view(); tree && tree->callbacks.doubleclick)
        tree->callbacks.doubleclick(tree->tree, object, e.x, e.y);
}

void DataTreeItemComponent::itemSelectionChanged(bool isNowSelected)
{
    if (DataTreeComponent *tree = view(); tree && tree->callbacks.select)
        tree->callbacks.select(tree->tree, object, isNowSelected ? 1 : 0);
}

void DataTreeItemComponent::paintItem(juce::Graphics &g, int, int)
{
    DataTreeComponent *tree = view();
    if (!tree)
        return;
    // These defaults, opaque black and left-aligned, stay in force for whatever the client has no
    // callback for.
    t_jrgba colour = {0, 0, 0, 1};
    DATATREEITEM_STYLE style = 0;
    DATATREEITEM_ALIGN alignment = juce::Justification::left;
    char *text = nullptr;
    long length = 0;
    const t_jdatatree_callbacks &ask = tree->callbacks;
    if (ask.gettextcolor)
        ask.gettextcolor(tree->tree, object, &colour);
    if (ask.gettextstyle)
        ask.gettextstyle(tree->tree, object, &style, &alignment);
    if (ask.gettext)
        ask.gettext(tree->tree, object, &text, &length);
    const int width = getItemPosition(false).getWidth();
    // Both tints are half transparent, so a selected odd row shows the selection colour over its
    // stripe.
    if (getRowNumberInTree() % 2)
        g.fillAll(juce::Colours::honeydew.withAlpha(0.5f));
    if (isSelected())
        g.fillAll(juce::Colours::powderblue.withAlpha(0.5f));
    g.setFont(editor::VylLookAndFeel::systemFont(14.0f, style));
    g.setColour(juce_color_from_jrgba(&colour));
    const char *shown = text ? text : name->s_name;
    g.drawText(juce::String::fromUTF8(shown), 0, 0, width, k_rowHeight, juce::Justification(alignment), true);
    // The callback hands its text over, so it must come from the sysmem allocator; the fallback
    // name belongs to the symbol and is not freed.
    if (text)
        sysmem_freeptr(text);
}

} // namespace vyl::inspector
