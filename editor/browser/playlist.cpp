/*
 * The drag list's play list: a tree of equal rows under a hidden root,
 * over a background with a line at every row's border.  Each row is
 * painted by the client through the drawing interface, and every mouse
 * event, selection, tooltip, drag and drop is a message to the client.
 * A drop the client answers by rebuilding is rebuilt after the toolkit
 * has finished with the rows it dropped on.
 */
#include "vyl/internal/draglist.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_view.h"
#include "vyl/jpopupmenu.h"
#include "vyl/mess.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Presents a client's numbered items as rows of a tree view and turns what happens to them into
// messages. rebuildRows asks the client for its count and makes one row per item; the toolkit then
// calls the rows to paint, select, describe a drag or take a drop. draglist_ask carries the
// messages, with integers passed as pointers by this helper and answers returned the same way or
// through out pointers. In the patched toolkit the rows receive the mouse events themselves;
// otherwise the list listens to the tree and looks up the row under the pointer.
void *word(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

/* File names as symbols; the caller frees the array. */
std::vector<t_atom> file_atoms(const juce::StringArray &files)
{
    // The vector owns the atoms, so the data pointer handed to the client holds only during the
    // call.
    std::vector<t_atom> atoms(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i)
        atom_setsym(&atoms[size_t(i)], gensym(files[i].toRawUTF8()));
    return atoms;
}

/* Rebuilds the rows once the toolkit's drop has returned. */
void rebuild_later(PlaylistComponent &list)
{
    // The rebuild deletes every row, including the one whose drop method is still running, so it
    // has to wait for the message loop. The safe pointer turns null if the list is deleted before
    // then.
    juce::Component::SafePointer<PlaylistComponent> safe(&list);
    juce::MessageManager::callAsync([safe] {
        if (safe)
            safe->rebuildRows();
    });
}

} // namespace

long draglist_ask(t_object *client, const char *selector, void *a, void *b, void *c, void *d, void *e)
{
    // Without a client every question is answered with 0, which callers read as no items, not
    // interested or no drag.
    if (!client)
        return 0;
    return long(reinterpret_cast<intptr_t>(object_method(client, gensym(selector), a, b, c, d, e)));
}

long draglist_numitems(t_object *client)
{
    const long n = draglist_ask(client, "getnumitems");
    return n > 0 ? n : 0;
}

bool draglist_colour(t_object *client, const char *attribute, t_jrgba &colour)
{
    double parts[4];
    // The colour is left as it was unless exactly four parts were read, so a caller's earlier
    // value stays in force.
    if (!client || object_attr_getdouble_array(client, gensym(attribute), 4, parts) != 4)
        return false;
    colour = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

/* ---- Rows ---- */

int PlaylistItem::getItemHeight() const
{
    return list.rowHeight();
}

long PlaylistItem::tell(const char *selector, const juce::MouseEvent &e, bool unchanged)
{
    // Unless unchanged is set, the heights of the rows above are taken off y: with rows of 20,
    // index 3 and y 67, the client gets 7. The point and the modifiers live in this call's frame,
    // so the client may not keep their addresses.
    double point[2] = {double(e.x), double(unchanged ? e.y : e.y - index * list.rowHeight())};
    long modifiers = vyl_modifiers_from_juce_modifier_keys(e.mods.getRawFlags(), 0);
    return draglist_ask(list.client, selector, word(index), point, &widthPainted, &modifiers);
}

void PlaylistItem::paintItem(juce::Graphics &g, int width, int height)
{
    // Only items with an index from 0 up stand for something the client can paint.
    if (index < 0)
        return;
    t_jgraphics *context = jgraphics_create_internal(g, juce::AffineTransform(), width, height);
    if (!context)
        return;
    // The view holds the context just while the client paints. It is set back to null before the
    // context is destroyed, or the view would be left with a dangling pointer.
    patcherview_set_jgraphics(list.view, context);
    if (method paint = list.client ? object_getmethod(list.client, gensym("paintitem")) : nullptr) {
        // Save, clip and restore confine the client to its row. The empty paths before and after
        // keep leftovers of one drawing out of the next.
        jgraphics_save(context);
        jgraphics_clip(context, 0, 0, width, height);
        jgraphics_new_path(context);
        paint(list.client, list.view, word(index), word(getIndexInParent()), word(width), word(height));
        jgraphics_new_path(context);
        jgraphics_restore(context);
    }
    patcherview_set_jgraphics(list.view, nullptr);
    jgraphics_destroy(context);
    // Remembered for tell, which hands it to the client with each mouse message.
    widthPainted = width;
}

void PlaylistItem::itemClicked(const juce::MouseEvent &e)
{
    // A right click or a click with Ctrl held asks for the menu; other clicks go to the client as
    // they are.
    if (!e.mods.isPopupMenu() && !e.mods.isCtrlDown()) {
        tell("itemclicked", e, true);
        return;
    }
    long count = 0;
    t_symbol **items = nullptr;
    draglist_ask(list.client, "getcontextualmenu", word(index), &count, &items);
    if (count > 0 && items && list.view) {
        t_jpopupmenu *menu = jpopupmenu_create();
        // Menu ids start at 1 because a result of 0 or less means that nothing was chosen. The
        // client gets the position counted from 0: the second entry has id 2 and is reported as 1.
        for (long i = 0; i < count; ++i)
            jpopupmenu_additem(menu, int(i + 1), items[i] ? items[i]->s_name : "", nullptr, 0, 0, nullptr);
        const juce::Point<int> at = e.getScreenPosition();
        const int chosen = jpopupmenu_popup(menu, 0, at.x, at.y);
        jpopupmenu_destroy(menu);
        if (chosen > 0)
            draglist_ask(list.client, "contextualmenuresult", word(index), word(chosen - 1));
    }
    // The client allocates the array and this method frees it, whether or not a menu was shown.
    sysmem_freeptr(items);
}

void PlaylistItem::itemDoubleClicked(const juce::MouseEvent &e)
{
    tell("itemdoubleclicked", e, true);
}

void PlaylistItem::itemSelectionChanged(bool isNowSelected)
{
    draglist_ask(list.client, "itemselected", word(isNowSelected ? index : 0));
}

juce::String PlaylistItem::getTooltip()
{
    char *text = nullptr;
    draglist_ask(list.client, "getitemhint", word(index), &text);
    // The text is copied and not freed here, so it remains the client's.
    return text ? juce::String::fromUTF8(text) : juce::String();
}

juce::var PlaylistItem::getDragSourceDescription()
{
    t_symbol *name = nullptr, *role = nullptr;
    // An empty description tells the toolkit not to start a drag, so a client that answers 0 makes
    // the row undraggable.
    if (!draglist_ask(list.client, "getdragdescription", word(index), &name, &role))
        return {};
    t_object *drag = jdrag_new();
    if (!drag)
        return {};
    // The client itself, not the row, is the drag's source. Its role and name are therefore set to
    // this row's before it is added.
    if (role)
        object_attr_setsym(list.client, gensym("dragrole"), role);
    draglist_ask(list.client, "setname", name);
    jdrag_addsource(drag, list.client, 0);
    // The drag travels through the toolkit as this string, which the drop methods turn back into
    // the object with jdrag_fromstring.
    return juce::String::fromUTF8(jdrag_tostring(drag));
}

bool PlaylistItem::isInterestedInFileDrag(const juce::StringArray &files)
{
    std::vector<t_atom> atoms = file_atoms(files);
    return draglist_ask(list.client, "candropfiles", word(index), word(long(atoms.size())), atoms.data()) != 0;
}

void PlaylistItem::filesDropped(const juce::StringArray &files, int insertIndex)
{
    method drop = list.client ? object_getmethod(list.client, gensym("dropfiles")) : nullptr;
    if (!drop)
        return;
    std::vector<t_atom> atoms = file_atoms(files);
    const bool onItem = index >= 0;
    // The flag tells the client how to read the number before it. A drop on row 2 sends 2 and 1; a
    // drop between rows, taken by an item with a negative index, sends the insert position and 0.
    // A nonzero answer asks for new rows.
    if (drop(list.client, word(onItem ? index : insertIndex), word(onItem), word(long(atoms.size())), atoms.data()))
        rebuild_later(list);
}

bool PlaylistItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &details)
{
    t_object *drag = jdrag_fromstring(details.description.toString().toRawUTF8());
    if (!drag)
        return false;
    // The client is offered the drag as a whole first, and by item only if it declines. The first
    // answer is kept because itemDropped must send the message that belongs to it.
    acceptedDrag = draglist_ask(list.client, "acceptsdrag", drag, list.view) != 0;
    return acceptedDrag || draglist_ask(list.client, "item_acceptsdrag", nullptr, nullptr, drag) != 0;
}

void PlaylistItem::itemDropped(const juce::DragAndDropTarget::SourceDetails &details, int insertIndex)
{
    t_object *drag = jdrag_fromstring(details.description.toString().toRawUTF8());
    if (!drag)
        return;
    if (acceptedDrag) {
        // Cleared so that this answer does not decide a later drop.
        acceptedDrag = false;
        draglist_ask(list.client, "dragdrop", drag, list.view, details.sourceComponent.get(),
                     word(details.localPosition.x), word(details.localPosition.y));
        return;
    }
    const bool onItem = index >= 0;
    // Here the flag comes first and the position second, the reverse of "dropfiles".
    if (draglist_ask(list.client, "item_dragdrop", word(onItem), word(onItem ? index : insertIndex), drag))
        rebuild_later(list);
}

#if VYL_JUCE_PATCHED
void PlaylistItem::itemDrag(const juce::MouseEvent &e)
{
    // Drags, like clicks and double clicks, pass y as it arrives; the handlers below pass it
    // counted from the row's own top.
    tell("itemdragged", e, true);
}

void PlaylistItem::itemMouseDown(const juce::MouseEvent &e)
{
    tell("itemmousedown", e);
}

void PlaylistItem::itemMouseUp(const juce::MouseEvent &e)
{
    tell("itemmouseup", e);
}

void PlaylistItem::itemMouseEnter(const juce::MouseEvent &e)
{
    tell("itemmouseenter", e);
}

void PlaylistItem::itemMouseMove(const juce::MouseEvent &e)
{
    tell("itemmousemove", e);
}

void PlaylistItem::itemMouseExit(const juce::MouseEvent &e)
{
    tell("itemmouseexit", e);
}

bool PlaylistItem::wantsMouseClick(const juce::MouseEvent &e)
{
    return tell("wantsmouseclick", e) != 0;
}

bool PlaylistItem::wantsMouseDrag(const juce::MouseEvent &e)
{
    return tell("wantsmousedrag", e) != 0;
}
#endif

/* ---- The list ---- */

PlaylistComponent::PlaylistComponent(t_object *view, t_draglist *owner, t_object *client, double itemHeight)
    : view(view), owner(owner), client(client), itemHeight(itemHeight)
{
    root = std::make_unique<PlaylistRootItem>(*this);
    tree = std::make_unique<juce::TreeView>(juce::String());
    tree->setIndentSize(0);
    tree->setDefaultOpenness(true);
    tree->setRootItem(root.get());
    tree->setRootItemVisible(false);
    tree->setMultiSelectEnabled(false);
#if VYL_JUCE_PATCHED
    tree->setMutuallyExclusiveDragHighlighting(true);
#else
    tree->addMouseListener(this, true);
#endif
    // The tree lies over this component, so it has to be transparent for the background and lines
    // from paint to show through.
    tree->setColour(juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    tree->setColour(juce::TreeView::dragAndDropIndicatorColourId,
                    VylLookAndFeel::namedColour("inspector_selectedrow"));
    addAndMakeVisible(*tree);
    // A hidden root cannot be opened by the user, and while it is closed none of its rows show.
    root->setOpen(true);
    rebuildRows();
}

PlaylistComponent::~PlaylistComponent()
{
    // The tree does not own its root item, so it must let go of it before either is deleted.
    // Deleting the root afterwards deletes the rows.
    tree->setRootItem(nullptr);
    tree.reset();
    root.reset();
}

int PlaylistComponent::rowHeight() const
{
    // Rows and lines share this whole number, so they cannot drift apart: 17.5 gives 18 for both.
    return int(std::lround(itemHeight));
}

void PlaylistComponent::setItemHeight(double height)
{
    itemHeight = height;
    // The rows read their height from the list, so the tree has to be told to lay them out again.
    root->treeHasChanged();
    repaint();
}

void PlaylistComponent::rebuildRows()
{
    if (!tree)
        return;
    // This deletes the rows, so a pointer from rowItem must not be kept across a rebuild. New rows
    // belong to the root, and each one's index equals its position there.
    root->clearSubItems();
    const long n = draglist_numitems(client);
    for (long i = 0; i < n; ++i)
        root->addSubItem(new PlaylistItem(*this, int(i)));
    root->treeHasChanged();
}

PlaylistItem *PlaylistComponent::rowItem(int index)
{
    return index >= 0 && index < root->getNumSubItems() ? static_cast<PlaylistItem *>(root->getSubItem(index))
                                                        : nullptr;
}

/* The lines fall on the rows' borders, every row height from the top. */
void PlaylistComponent::paint(juce::Graphics &g)
{
    // Read again at each paint; if the client gives no colour, the last one is used.
    draglist_colour(client, "bgcolor", background);
    draglist_colour(client, "elementcolor", line);
    g.fillAll(juce_color_from_jrgba(&background));
    g.setColour(juce_color_from_jrgba(&line));
    // A height that rounds to 0 would keep the loop from ever advancing, hence the minimum step of
    // 1.
    const int bottom = g.getClipBounds().getBottom(), step = juce::jmax(1, rowHeight());
    for (int y = 0; y < bottom; y += step)
        g.fillRect(0, y, getWidth(), 1);
}

void PlaylistComponent::resized()
{
    tree->setBounds(getLocalBounds());
}

#if !VYL_JUCE_PATCHED
PlaylistItem *PlaylistComponent::rowAt(const juce::MouseEvent &e)
{
    // The event may come from a component nested in the tree, while getItemAt expects y from the
    // tree's own top. Where there is no row the result is null.
    const juce::MouseEvent in = e.getEventRelativeTo(tree.get());
    return dynamic_cast<PlaylistItem *>(tree->getItemAt(in.y));
}

void PlaylistComponent::mouseDown(const juce::MouseEvent &e)
{
    // Relative to the scrolled content, y counts from the first row however far the list is
    // scrolled. tell relies on that when it subtracts the rows above.
    if (PlaylistItem *row = rowAt(e))
        row->tell("itemmousedown", e.getEventRelativeTo(tree->getViewport()->getViewedComponent()));
}

void PlaylistComponent::mouseUp(const juce::MouseEvent &e)
{
    if (PlaylistItem *row = rowAt(e))
        row->tell("itemmouseup", e.getEventRelativeTo(tree->getViewport()->getViewedComponent()));
}

void PlaylistComponent::mouseMove(const juce::MouseEvent &e)
{
    if (PlaylistItem *row = rowAt(e))
        row->tell("itemmousemove", e.getEventRelativeTo(tree->getViewport()->getViewedComponent()));
}

void PlaylistComponent::mouseExit(const juce::MouseEvent &e)
{
    if (PlaylistItem *row = rowAt(e))
        row->tell("itemmouseexit", e.getEventRelativeTo(tree->getViewport()->getViewedComponent()));
}

void PlaylistComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Unlike the handlers above, this one passes y counted from the tree's top edge, with no rows
    // taken off.
    if (PlaylistItem *row = rowAt(e))
        row->tell("itemdragged", e.getEventRelativeTo(tree.get()), true);
}
#endif

/* ---- The holder ---- */

DoubleHolderComponent::DoubleHolderComponent(juce::Component *first, juce::Component *second)
    : first(first), second(second)
{
    // Adding does not make a child visible, so which of the two shows is decided outside the
    // holder.
    addChildComponent(first);
    addChildComponent(second);
}

DoubleHolderComponent::~DoubleHolderComponent()
{
    // The holder owns both components from construction on, so nothing else may delete them.
    delete second;
    delete first;
}

void DoubleHolderComponent::resized()
{
    // Both fill the same area, hidden or not, so switching between them needs no new layout.
    first->setBounds(getLocalBounds());
    second->setBounds(getLocalBounds());
}

} // namespace vyl::editor
