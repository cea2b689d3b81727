/*
 * The box class "photogrid": its attributes, the grid its newest patcher
 * view shows, the loader that fetches one result per run from the
 * controller, and the messages by which the content reaches the
 * controller ("mouse", "gettext", "getdrag", ...).  The box forgets its
 * controller when that is freed and the grid when its view goes.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "photogrid.h"
#include "results.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/dictobj.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/component_box.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/result_views.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdrag.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::Photo2Component;
using vyl::editor::Photo2ComponentCache;
using vyl::editor::PhotoGrid2Component;
using vyl::editor::PhotoGrid2ContentComponent;
using vyl::editor::t_photogrid2;

// Connects a grid of cells to a controller object by passing messages both ways. A new view gets a
// fresh grid; "refresh" empties it, asks for the result count and starts the loader, which adds
// one cell per run and sets itself again until the cursor reaches the count. Questions and events
// from the cells are renamed to "results_" messages and forwarded through one helper that does
// nothing without a controller. Grid, view and controller can each vanish before the box does, so
// their pointers are looked up or cleared rather than assumed.
t_class *s_class = nullptr;

void *as_arg(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

// Undoes as_arg. Going through intptr_t keeps the sign, so an index of -1 arrives as -1.
long as_long(void *p)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(p));
}

// Null in two cases: no view has made a grid, or the component has been deleted and the
// SafePointer has cleared itself.
PhotoGrid2Component *grid_of(t_photogrid2 *x)
{
    return x->grid ? x->grid->getComponent() : nullptr;
}

PhotoGrid2ContentComponent *content_of(t_photogrid2 *x)
{
    PhotoGrid2Component *grid = grid_of(x);
    return grid ? &grid->content() : nullptr;
}

// Without a controller nothing is called and null is returned. Handlers that pass output pointers
// on must therefore fill in defaults first, as photogrid_getdrag and photogrid_gettext do.
template <typename... Args> void *tell(t_photogrid2 *x, const char *selector, Args... args)
{
    if (!x->controller)
        return nullptr;
    return object_method(x->controller, gensym(selector), args...);
}

// Deletes the SafePointer, not the component it refers to. The grid is told first because it may
// outlive the box and must not call back into it.
void forget_grid(t_photogrid2 *x)
{
    if (PhotoGrid2Component *grid = grid_of(x))
        grid->forgetBox();
    delete x->grid;
    x->grid = nullptr;
    x->gridview = nullptr;
}

void repaint_grid(t_photogrid2 *x)
{
    if (PhotoGrid2ContentComponent *c = content_of(x))
        c->repaint();
}

// ---- Loading ----

/* The full name of a result's file, and its folder and file name. */
bool resolve_result(t_dictionary *result, char *full, size_t size, t_pathid *folder, char *filename)
{
    t_object *metadata = nullptr;
    t_symbol *name = nullptr, *path = nullptr;
    if (dictionary_getsym(result, gensym("filename"), &name) != KERNEL_ERR_NONE || !name ||
        dictionary_getdictionary(result, gensym("metadata"), &metadata) != KERNEL_ERR_NONE || !metadata ||
        dictionary_getsym(reinterpret_cast<t_dictionary *>(metadata), gensym("path"), &path) != KERNEL_ERR_NONE ||
        !path)
        return false;
    // snprintf returns the length it wanted to write, so a result of size or more means the name
    // was cut, and a cut name could point at another file. "/a" and "b.png" give 8 characters and
    // need a size of 9.
    if (std::snprintf(full, size, "%s/%s", path->s_name, name->s_name) >= static_cast<int>(size))
        return false;
    return path_frompathname(full, folder, filename) == 0;
}

void load_one(t_photogrid2 *x)
{
    PhotoGrid2ContentComponent *content = content_of(x);
    if (!content || !x->controller)
        return;
    // The end of the chain: the loader is not set again. With a count of 0 this is reached on the
    // first run, so the notification is sent for an empty result list too.
    if (x->cursor >= x->resultcount) {
        object_notify(x, gensym("results_refreshed"), nullptr);
        return;
    }
    auto *result = static_cast<t_dictionary *>(tell(x, "getnthresult", as_arg(static_cast<long>(x->cursor))));
    char full[MAX_PATH_CHARS], filename[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (result && resolve_result(result, full, sizeof full, &folder, filename)) {
        // By the full name: two files of one name in two folders are two cells.
        t_symbol *key = gensym(full);
        Photo2ComponentCache &cache = Photo2ComponentCache::instance();
        // A cell found in the cache comes back with the thumbnail it already has, so a refresh
        // need not make that picture again. A new cell is added to the content first and then
        // handed to the cache.
        if (Photo2Component *cell = cache.find(key))
            content->addExistingItem(cell);
        else
            cache.addComponentInstance(key, content->addItem(filename, folder));
    }
    // Moves on even when the result could not be resolved; otherwise the loader would ask for the
    // same one for ever.
    x->cursor++;
    // Setting the element again instead of looping gives the main thread a chance to do other work
    // between two results.
    qelem_set(x->loader);
}

void photogrid_refresh(t_photogrid2 *x)
{
    PhotoGrid2Component *grid = grid_of(x);
    if (!grid || !x->controller)
        return;
    grid->content().clear();
    grid->setViewPosition(0, 0);
    // Preset because the controller may not answer; the grid then counts as empty.
    long count = 0;
    tell(x, "results_count", &count);
    x->resultcount = count;
    // A refresh during loading starts over from the first result, matching the cells just cleared.
    x->cursor = 0;
    qelem_set(x->loader);
    // No cell has the index -1, so this tells the controller that nothing is selected after the
    // refresh.
    tell(x, "results_itemselected", as_arg(-1));
}

// ---- Files by name ----

void photogrid_additem(t_photogrid2 *x, t_symbol *name)
{
    PhotoGrid2ContentComponent *content = content_of(x);
    if (!content || !name || std::strlen(name->s_name) >= MAX_PATH_CHARS)
        return;
    char located[MAX_PATH_CHARS];
    // strncpy writes no terminator when the source fills the buffer; the length test above rules
    // that out. The copy is needed because the lookup takes a writable name, and that buffer is
    // what gets added.
    std::strncpy(located, name->s_name, sizeof located);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(located, &path, &type, nullptr, 0) != 0)
        return;
    content->addItem(located, path);
}

long photogrid_acceptsdrag(t_photogrid2 *x, t_object *, t_object *)
{
    return x->controller ? 0 : 1;
}

void photogrid_dragdrop(t_photogrid2 *x, t_object *drag)
{
    // The same condition as photogrid_acceptsdrag, tested again so that a drop sent without asking
    // first is also turned away.
    if (!drag || x->controller)
        return;
    const char *text = jdrag_getitemstring(drag, 0, 0, MAX_PATH_CHARS);
    if (text && *text)
        photogrid_additem(x, gensym(text));
}

// ---- What the content asks ----

void photogrid_mouse(t_photogrid2 *x, void *index, void *clicks, void *down)
{
    // Releases stop here. For presses, a click count of 1 selects, and 2 or more counts as a
    // double click, so a triple click sends that message again.
    if (!as_long(down))
        return;
    tell(x, as_long(clicks) < 2 ? "results_itemselected" : "results_itemdblclick", index);
}

void photogrid_mousetrack(t_photogrid2 *x, void *index)
{
    tell(x, "results_displayinfo", index);
}

void photogrid_getdrag(t_photogrid2 *x, void *index, t_object **out)
{
    if (out)
        *out = nullptr;
    tell(x, "results_getdrag", index, out);
}

/* The texts stay the controller's unless it sets the must-free flag, which
   the caller then honours. */
void photogrid_gettext(t_photogrid2 *x, void *index, const char **title, const char **subtitle, char *mustfree)
{
    // A local flag gives the controller a place to write even when the caller passes no mustfree.
    // With no controller it stays 0 and the texts stay null, so there is nothing to free.
    char flag = 0;
    if (title)
        *title = nullptr;
    if (subtitle)
        *subtitle = nullptr;
    tell(x, "results_getitem", index, as_arg(0), title, static_cast<char **>(nullptr), subtitle, &flag);
    if (mustfree)
        *mustfree = flag;
}

void photogrid_refreshpreview(t_photogrid2 *x)
{
    PhotoGrid2ContentComponent *content = content_of(x);
    // Without a content the index is -1, which keeps the next line from using the null pointer.
    // The repaint makes the cell ask for its current preview frame.
    const int index = content ? content->getPreviewIndex() : -1;
    if (Photo2Component *cell = index >= 0 ? content->getItem(index) : nullptr)
        cell->repaint();
}

void photogrid_contextmenu(t_photogrid2 *x, void *index, void *choice)
{
    tell(x, "results_contextmenu", index, choice);
}

void photogrid_getcontextmenu(t_photogrid2 *x, void *index, long *count, t_symbol ***names)
{
    // A caller sees an empty menu when there is no controller to fill these in.
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    tell(x, "results_getcontextmenu", index, count, names);
}

void photogrid_dragstart(t_photogrid2 *x)
{
    tell(x, "enableclickscreen", as_arg(0));
}

void photogrid_dragend(t_photogrid2 *x)
{
    // Cells send "dragend" on a plain release as well, so the controller can get this without an
    // earlier 0.
    tell(x, "enableclickscreen", as_arg(1));
}

// ---- Views ----

void photogrid_newpatcherview(t_photogrid2 *x, t_object *view)
{
    // One box has one grid, that of the newest view. The old one is cut off before its pointer is
    // replaced, or it would keep referring to this box.
    forget_grid(x);
    auto *grid = new PhotoGrid2Component(x, view);
    // Copied when the grid is made; the attribute has no setter of its own that would pass a later
    // change on to this grid.
    grid->content().setMultiselect(x->multiselect != 0);
    grid->setVisible(true);
    x->grid = new juce::Component::SafePointer<PhotoGrid2Component>(grid);
    x->gridview = view;
    object_method(view, gensym("setcontainedcomponent"), x, grid);
}

void photogrid_freepatcherview(t_photogrid2 *x, t_object *view)
{
    // An older view may close after a newer one has taken over, and must not take the newer grid
    // away.
    if (view == x->gridview)
        forget_grid(x);
}

void photogrid_vis(t_photogrid2 *x, t_object *view)
{
    component_box_follow_view(&x->box.b_ob, &x->view, view);
}

void photogrid_invis(t_photogrid2 *x, t_object *view)
{
    component_box_forget_view(&x->box.b_ob, &x->view, view);
}

t_atom_long photogrid_notify(t_photogrid2 *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("free") && sender) {
        if (sender == x->controller) {
            // A pending run is cancelled along with the controller it would ask. Clearing the
            // pointer also keeps photogrid_free from detaching from an object that is gone.
            qelem_unset(x->loader);
            x->controller = nullptr;
        }
        if (sender == x->view)
            x->view = nullptr;
    }
    // Reached for the messages handled above as well, since the base box may have its own use for
    // them.
    return jbox_notify(&x->box, s, msg, sender, data);
}

// ---- Attributes ----

t_kernel_err selected_get(t_photogrid2 *x, t_object *, long *count, t_atom **atoms)
{
    // Read from the grid, not from the struct's slot; without a grid the answer is an empty
    // selection.
    PhotoGrid2ContentComponent *content = content_of(x);
    return vyl::editor::results_selection_atoms(content ? content->getSelection() : juce::SparseSet<int>(), count,
                                                atoms);
}

t_kernel_err selected_set(t_photogrid2 *x, t_object *, long count, t_atom *atoms)
{
    PhotoGrid2ContentComponent *content = content_of(x);
    if (!content)
        return KERNEL_ERR_NONE;
    juce::SparseSet<int> chosen;
    // A null atom pointer or a count of 0 leaves the set empty, which clears the selection.
    // Duplicates merge in the set.
    for (long i = 0; i < count && atoms; i++) {
        const t_atom_long n = atom_getlong(atoms + i);
        // Ranges exclude their end, so item 3 is added as 3 to 4. Leaving out the largest int
        // keeps n + 1 from overflowing; negative numbers are dropped.
        if (n >= 0 && n < std::numeric_limits<int>::max())
            chosen.addRange({static_cast<int>(n), static_cast<int>(n) + 1});
    }
    content->setSelectedItems(chosen);
    return KERNEL_ERR_NONE;
}

// Stands in for the default setter so that a colour change shows at once in the grid.
t_kernel_err colour_set(t_photogrid2 *x, t_object *attr, long count, t_atom *atoms)
{
    const t_kernel_err err = jgraphics_attr_setrgba(&x->box.b_ob, attr, count, atoms);
    repaint_grid(x);
    return err;
}

void *photogrid_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_photogrid2 *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // These are set before jbox_new because a failure there frees the object, and photogrid_free
    // reads the grid, view, controller and loader pointers.
    x->grid = nullptr;
    x->gridview = x->view = x->controller = x->imagesupplier = nullptr;
    x->controllername = x->kind = gensym("");
    x->bgcolor = {0, 0, 0, 0};
    x->imagebgcolor = {0, 0, 0, 0};
    x->resultcount = x->cursor = 0;
    x->itemsize = 80;
    x->centeringmode = 1;
    x->scalingmode = x->playpreview = x->readpending = 0;
    x->multiselect = 1;
    x->selected = 0;
    x->loader = nullptr;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    // Must follow the attribute step, which is what fills in the controller's name from the
    // dictionary.
    x->controller = vyl::editor::results_attach_controller(&x->box.b_ob, x->controllername);
    jbox_ready(&x->box);
    x->loader = qelem_new(x, as_method(load_one));
    return x;
}

void photogrid_free(t_photogrid2 *x)
{
    // The grid goes first so that its cells no longer reach the box while the rest is taken down.
    // The loader is unset before it is freed so that no queued run finds a freed box, and the base
    // box is released last.
    forget_grid(x);
    if (x->view)
        object_detach_byptr(x, x->view);
    if (x->controller)
        object_detach_byptr(x, x->controller);
    if (x->loader) {
        qelem_unset(x->loader);
        qelem_free(x->loader);
    }
    jbox_free(&x->box);
}

// Null accessors leave reading and writing to the default access at the field's offset.
void add_attr(t_class *c, const char *name, const char *type, long offset, method get = nullptr,
              method set = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, get, set, offset));
}

// The names are selectors that the cells and content send as text, such as "contextmenu" and
// "dragend", so a rename here needs the same change at the sender. Those marked ATOMTYPE_CANT take
// raw pointers and cannot be sent from a patcher.
void add_methods(t_class *c)
{
    class_addmethod(c, as_method(photogrid_additem), "additem", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(photogrid_acceptsdrag), "acceptsdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_dragdrop), "dragdrop", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_refresh), "refresh", 0);
    class_addmethod(c, as_method(photogrid_mouse), "mouse", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_mousetrack), "mousetrack", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_getdrag), "getdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_gettext), "gettext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_refreshpreview), "refreshpreview", 0);
    class_addmethod(c, as_method(photogrid_contextmenu), "contextmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_getcontextmenu), "getcontextmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(photogrid_dragstart), "dragstart", 0);
    class_addmethod(c, as_method(photogrid_dragend), "dragend", 0);
    const t_component_box_methods view_messages = {as_method(photogrid_newpatcherview),
                                                   as_method(photogrid_freepatcherview), as_method(photogrid_vis),
                                                   as_method(photogrid_invis), as_method(photogrid_notify)};
    component_box_addmethods(c, &view_messages);
}

void add_attributes(t_class *c)
{
    add_attr(c, "controllername", "symbol", offsetof(t_photogrid2, controllername));
    add_attr(c, "imagesupplier", "object", offsetof(t_photogrid2, imagesupplier));
    // The two colours share one setter; each is registered as four float64 values starting at its
    // field.
    for (const auto &[name, offset] : {std::pair<const char *, size_t>{"bgcolor", offsetof(t_photogrid2, bgcolor)},
                                       {"imagebgcolor", offsetof(t_photogrid2, imagebgcolor)}})
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, as_method(colour_set), 0,
                                               static_cast<long>(offset)));
    add_attr(c, "kind", "symbol", offsetof(t_photogrid2, kind));
    add_attr(c, "itemsize", "long", offsetof(t_photogrid2, itemsize));
    add_attr(c, "centeringmode", "char", offsetof(t_photogrid2, centeringmode));
    add_attr(c, "scalingmode", "char", offsetof(t_photogrid2, scalingmode));
    add_attr(c, "playpreview", "char", offsetof(t_photogrid2, playpreview));
    add_attr(c, "readpending", "char", offsetof(t_photogrid2, readpending));
    add_attr(c, "multiselect", "char", offsetof(t_photogrid2, multiselect));
    // Both accessors are replaced, so the value goes to and from the grid and the offset serves
    // for registration.
    add_attr(c, "selected", "long", offsetof(t_photogrid2, selected), as_method(selected_get),
             as_method(selected_set));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
}

} // namespace

void photogrid2_initclass(void)
{
    // Makes a second call harmless; s_class is set near the end, once the class is registered.
    if (s_class)
        return;
    t_class *c = class_new("photogrid", as_method(photogrid_new), as_method(photogrid_free), sizeof(t_photogrid2),
                           nullptr, ATOMTYPE_GIMME, 0);
    // Asks for creation arguments that carry a dictionary; photogrid_new returns null without one.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    add_methods(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    s_class = c;
    Photo2ComponentCache::instance();
}
