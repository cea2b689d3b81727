/*
 * The drag list "draglist": a service object a box (its client) uses to
 * show its items as a play list of equal rows, optionally with a grid of
 * pictures shown instead.  The drag list knows nothing of the items: the
 * client answers how many there are, paints each row and hears every
 * mouse event, selection, drag and drop as a message.
 */
#ifndef VYL_INTERNAL_DRAGLIST_H
#define VYL_INTERNAL_DRAGLIST_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "vyl/internal/tooltip_client.h"
#include "vyl/jgraphics_types.h"
#include "vyl/types.h"

/* Registers "draglist" in the "nobox" namespace. */
void draglist_initclass(void);

namespace vyl::editor {

class PlaylistComponent;
class PlaylistRootItem;
class DoubleHolderComponent;
class PhotoGridComponent;

struct t_draglist {
    t_object ob;
    t_object *client;
    t_object *view; // of the last components made
    char withgrid;
    // The last view's components, forgotten when that view closes.
    juce::Component::SafePointer<PlaylistComponent> *playlist;
    juce::Component::SafePointer<DoubleHolderComponent> *holder;
    juce::Component::SafePointer<PhotoGridComponent> *grid;
    double itemsize;
};

/* The client's answer to a message, as a number. */
long draglist_ask(t_object *client, const char *selector, void *a = nullptr, void *b = nullptr, void *c = nullptr,
                  void *d = nullptr, void *e = nullptr);
/* The number of items the client has (a negative count is none). */
long draglist_numitems(t_object *client);
/* The client's four-value colour attribute, or false. */
bool draglist_colour(t_object *client, const char *attribute, t_jrgba &colour);

class PlaylistItem : public juce::TreeViewItem {
public:
    PlaylistItem(PlaylistComponent &list, int index) : list(list), index(index) {}

    bool mightContainSubItems() override { return false; }
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override;
    void paintItem(juce::Graphics &g, int width, int height) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemDoubleClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int insertIndex) override;
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &details) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails &details, int insertIndex) override;
#if VYL_JUCE_PATCHED
    void itemDrag(const juce::MouseEvent &e) override;
    void itemMouseDown(const juce::MouseEvent &e) override;
    void itemMouseUp(const juce::MouseEvent &e) override;
    void itemMouseEnter(const juce::MouseEvent &e) override;
    void itemMouseMove(const juce::MouseEvent &e) override;
    void itemMouseExit(const juce::MouseEvent &e) override;
    bool wantsMouseClick(const juce::MouseEvent &e) override;
    bool wantsMouseDrag(const juce::MouseEvent &e) override;
    bool wantsMouseMove(const juce::MouseEvent &) override { return true; }
#endif

    /* A mouse event to the client with the point in the row (the tree's
       y less the rows above) or, "unchanged", as the tree has it. */
    long tell(const char *selector, const juce::MouseEvent &e, bool unchanged = false);
    int getIndex() const { return index; }

protected:
    PlaylistComponent &list;
    int index; // -1 for the root
    double widthPainted = 0;
    bool acceptedDrag = false; // the client takes the whole drop itself
};

class PlaylistRootItem : public PlaylistItem {
public:
    explicit PlaylistRootItem(PlaylistComponent &list) : PlaylistItem(list, -1) {}
    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return 0; }
};

class PlaylistComponent : public juce::Component {
public:
    PlaylistComponent(t_object *view, t_draglist *owner, t_object *client, double itemHeight);
    ~PlaylistComponent() override;

    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &) override { return false; }
    void resized() override;

    /* The rows again, one per item the client has. */
    void rebuildRows();
    void setItemHeight(double height);
    /* The background while the client has no "bgcolor". */
    void setBackground(const t_jrgba &colour)
    {
        background = colour;
        repaint();
    }
    double getItemHeight() const { return itemHeight; }
    /* The row height: the item height rounded. */
    int rowHeight() const;
    juce::TreeView &getTree() { return *tree; }
    PlaylistRootItem &getRoot() { return *root; }
    PlaylistItem *rowItem(int index);

    t_object *const view;
    t_draglist *const owner;
    t_object *const client;

private:
#if !VYL_JUCE_PATCHED
    // The row under the pointer hears the mouse through the tree.
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    PlaylistItem *rowAt(const juce::MouseEvent &e);
#endif
    std::unique_ptr<PlaylistRootItem> root;
    std::unique_ptr<juce::TreeView> tree;
    t_jrgba background = {1, 1, 1, 1};
    t_jrgba line = {0.85, 0.85, 0.85, 1};
    double itemHeight;
};

/* Two children given the whole area; both deleted with it, the second
   first. */
class DoubleHolderComponent : public juce::Component {
public:
    DoubleHolderComponent(juce::Component *first, juce::Component *second);
    ~DoubleHolderComponent() override;
    void resized() override;

private:
    juce::Component *first, *second;
};

class PhotoGridContentComponent;

class PhotoGridComponent : public juce::Viewport {
public:
    PhotoGridComponent(t_object *owner, t_object *client, t_object *view);
    ~PhotoGridComponent() override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}
    void mouseDrag(const juce::MouseEvent &) override {}

    /* The cells again, from the client. */
    void regenerateContent();
    PhotoGridContentComponent &getContent() { return *content; }

private:
    t_object *owner, *client, *view;
    std::unique_ptr<PhotoGridContentComponent> content;
};

class PhotoComponent;

class PhotoGridContentComponent : public juce::Component {
public:
    PhotoGridContentComponent(t_object *owner, t_object *client, t_object *view)
        : owner(owner), client(client), view(view)
    {
    }
    void paint(juce::Graphics &g) override;
    void resized() override;

    void clear();
    void addItem(const char *name, short path);
    void setSelected(int index);
    int getSelected() const { return selected; }
    int getColumns() const { return columns; }
    void setColumns(int n) { columns = n; }
    int getNumCells() const { return cells.size(); }
    PhotoComponent *getCell(int i) { return cells[i]; }

    t_object *const owner, *const client, *const view;

private:
    int columns = 2;
    juce::OwnedArray<PhotoComponent> cells;
    int selected = -1;
};

class PhotoComponent : public juce::Component, public VylTooltipClient {
public:
    PhotoComponent(PhotoGridContentComponent &content, int index, const char *name, short path);
    ~PhotoComponent() override;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    juce::String getTooltip() override { return name; }
    int getDelayBeforeTipAppears() override { return 0; } // the editor's own
    bool updateTooltipBounds(const juce::String &text, juce::Point<int> position, juce::Rectangle<int> parentArea,
                             juce::Rectangle<int> &bounds) override;

    /* The picture stretched to the cell, once painted. */
    const juce::Image &getImage() const { return image; }

private:
    void tell(const char *selector, const juce::MouseEvent &e);

    PhotoGridContentComponent &content;
    t_jsurface *surface = nullptr; // until converted
    int index;
    bool dragging = false;
    juce::String name;
    short path;
    juce::Image image;
    double widthPainted = 0;
};

} // namespace vyl::editor

#endif
