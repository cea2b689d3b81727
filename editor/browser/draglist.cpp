/*
 * The service object "draglist": made with its client and whether it
 * shows a picture grid; each "newpatcherview" makes a play list (and the
 * grid in a holder) for that view, which owns them.  The drag list keeps
 * safe pointers to the last set and forgets them when that view closes.
 */
#include "vyl/internal/draglist.h"

#include <cstdint>

#include "vyl/class.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::DoubleHolderComponent;
using vyl::editor::PhotoGridComponent;
using vyl::editor::PlaylistComponent;
using vyl::editor::t_draglist;

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void *draglist_new(t_object *client, void *withgrid)
{
    auto *x = static_cast<t_draglist *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->client = client;
    x->withgrid = reinterpret_cast<intptr_t>(withgrid) ? 1 : 0;
    x->itemsize = 30.0;
    x->playlist = new juce::Component::SafePointer<PlaylistComponent>();
    x->holder = new juce::Component::SafePointer<DoubleHolderComponent>();
    x->grid = new juce::Component::SafePointer<PhotoGridComponent>();
    return x;
}

/* The components belong to the views. */
void draglist_free(t_draglist *x)
{
    delete x->playlist;
    delete x->holder;
    delete x->grid;
}

void draglist_newpatcherview(t_draglist *x, t_object *view)
{
    x->view = view;
    void *parent = nullptr; // the view's own component, which the view answers into the pointer
    object_method(view, sym("getcomponent"), &parent);
    auto *playlist = new PlaylistComponent(view, x, x->client, x->itemsize);
    playlist->setVisible(true);
    *x->playlist = playlist;
    if (x->withgrid) {
        auto *grid = new PhotoGridComponent(&x->ob, x->client, view);
        grid->setVisible(false);
        auto *holder = new DoubleHolderComponent(playlist, grid);
        *x->grid = grid;
        *x->holder = holder;
        object_method(view, sym("setcontainedcomponent"), x->client, holder);
    } else {
        object_method(view, sym("setcontainedcomponent"), x->client, playlist);
    }
}

/* The closing view deletes its components: forget them. */
void draglist_freepatcherview(t_draglist *x, t_object *view)
{
    if (view != x->view)
        return;
    *x->playlist = nullptr;
    *x->holder = nullptr;
    *x->grid = nullptr;
    x->view = nullptr;
}

/* Only a box client has a box to redraw. */
void redraw_client(t_draglist *x)
{
    t_class *c = x->client ? object_class(x->client) : nullptr;
    if (c && (c->c_flags & CLASS_FLAG_UI))
        jbox_redraw(reinterpret_cast<t_jbox *>(x->client));
}

void draglist_size(t_draglist *x, double size)
{
    if (size == x->itemsize)
        return;
    x->itemsize = size;
    if (PlaylistComponent *p = x->playlist->getComponent())
        p->setItemHeight(size);
    redraw_client(x);
}

void draglist_refresh(t_draglist *x)
{
    if (PlaylistComponent *p = x->playlist->getComponent())
        p->rebuildRows();
    if (PhotoGridComponent *g = x->grid->getComponent())
        g->regenerateContent();
    redraw_client(x);
}

void draglist_showview(t_draglist *x, void *flag)
{
    PhotoGridComponent *grid = x->grid->getComponent();
    PlaylistComponent *playlist = x->playlist->getComponent();
    if (!x->withgrid || !grid || !playlist)
        return;
    const bool showGrid = reinterpret_cast<intptr_t>(flag) & 0xff;
    grid->setVisible(showGrid);
    playlist->setVisible(!showGrid);
}

void draglist_repaintitem(t_draglist *x, void *index)
{
    PlaylistComponent *p = x->playlist->getComponent();
    if (vyl::editor::PlaylistItem *row = p ? p->rowItem(int(reinterpret_cast<intptr_t>(index))) : nullptr)
        row->repaintItem();
}

/* The grid's presses and releases, passed on to the client. */
void draglist_mouse(t_draglist *x, void *index, void *down)
{
    if (x->client)
        object_method(x->client, sym("mouse"), index, down);
}

} // namespace

void draglist_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("draglist", as_method(draglist_new), as_method(draglist_free), sizeof(t_draglist),
                           nullptr, ATOMTYPE_CANT, 0);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(draglist_newpatcherview), "newpatcherview"},
        {as_method(draglist_freepatcherview), "freepatcherview"},
        {as_method(draglist_refresh), "refresh"},
        {as_method(draglist_showview), "showview"},
        {as_method(draglist_repaintitem), "repaintitem"},
        {as_method(draglist_mouse), "mouse"},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    // The size arrives as a double, in the register a double takes.
    class_addmethod(c, as_method(draglist_size), "size", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(+[](t_draglist *x, t_jrgba *colour) {
                        if (PlaylistComponent *p = colour ? x->playlist->getComponent() : nullptr)
                            p->setBackground(*colour);
                        return static_cast<void *>(nullptr);
                    }),
                    "bgcolor", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;
}
