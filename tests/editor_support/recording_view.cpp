// The fake patcher view and the recording client (recording_view.h).
#include "recording_view.h"

#include <cmath>
#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Takes the place of a patcher view in tests, and adds a client that logs notifications and an
// owner that can forbid sizing an open rectangle. recording_view_new makes the view and links it
// to the patcher; its methods then either append text to calls or answer from fields that the test
// sets. Box, line and patcher notifications share one path, which logs the event and passes it to
// the test's forward function if there is one. Inlet menus draw on a list of entries common to all
// views, filled by the test beforehand.
void record(RecordingView *x, t_symbol *kind, long argc, t_atom *argv)
{
    if (argc < 2)
        return;
    t_symbol *event = atom_getsym(argv);
    auto *object = static_cast<t_object *>(atom_getobj(argv + 1));
    x->calls->push_back(std::string(kind->s_name) + ":" + event->s_name);
    if (*x->forward)
        (*x->forward)(kind, event, object);
}

void view_boxnotify(RecordingView *x, t_symbol *, long argc, t_atom *argv)
{
    // The kind is fixed here and the incoming selector ignored. The atoms are the event name and
    // the object, so an event "e" is logged as "box:e"; with fewer than two atoms nothing is
    // logged or forwarded.
    record(x, gensym("box"), argc, argv);
}

void view_linenotify(RecordingView *x, t_symbol *, long argc, t_atom *argv)
{
    record(x, gensym("line"), argc, argv);
}

void view_patchernotify(RecordingView *x, t_symbol *, long argc, t_atom *argv)
{
    record(x, gensym("patcher"), argc, argv);
}

void view_resizenotify(RecordingView *x)
{
    x->calls->push_back("resizenotify");
}

void view_commandupdate(RecordingView *x)
{
    x->calls->push_back("commandupdate");
}

void view_visiblecanvasrectnotify(RecordingView *x)
{
    x->calls->push_back("visiblecanvasrectnotify");
}

void view_getvisiblecanvasrect(RecordingView *x, t_rect *rect)
{
    if (rect)
        *rect = x->visiblecanvasrect;
}

t_atom_long view_isboxselected(RecordingView *x, t_object *box)
{
    // Selection is whatever the test has put in this list, compared by pointer; the
    // "selectedboxes" attribute plays no part.
    for (t_object *b : *x->selected)
        if (b == box)
            return 1;
    return 0;
}

t_object *view_getboxlayer(RecordingView *x, t_object *box, t_symbol *name)
{
    // A reference into the map: a new key starts as null, and assigning through the reference
    // stores the new layer. A second request with the same box and name therefore gets the same
    // layer.
    t_object *&layer = (*x->layers)[{box, name}];
    if (!layer)
        layer = static_cast<t_object *>(object_new(gensym("nobox"), gensym("boxlayer"), name));
    return layer;
}

t_atom_long view_invalidateboxlayer(RecordingView *x, t_object *box, t_symbol *name)
{
    // Looks up without creating, unlike view_getboxlayer, so a layer that was never asked for
    // answers -1.
    auto found = x->layers->find({box, name});
    if (found == x->layers->end())
        return -1;
    object_method(found->second, gensym("invalidate"));
    return 0;
}

t_atom_long view_invalidateallboxlayers(RecordingView *x, t_object *box)
{
    // The key's first half is the box, so this reaches its layers under all names. The answer is 0
    // even when the box has none.
    for (auto &[key, layer] : *x->layers)
        if (key.first == box)
            object_method(layer, gensym("invalidate"));
    return 0;
}

t_atom_long view_removeboxlayer(RecordingView *x, t_object *box, t_symbol *name)
{
    auto found = x->layers->find({box, name});
    if (found == x->layers->end())
        return -1;
    // Freed before the erase, since the iterator that leads to the layer is invalid afterwards.
    object_free(found->second);
    x->layers->erase(found);
    return 0;
}

void view_getdevicescalefactor(RecordingView *x, double *scale)
{
    *scale = x->devicescale;
}

void view_updatefind(RecordingView *x)
{
    x->calls->push_back("updatefind");
}

void view_finddoneclicked(RecordingView *x)
{
    x->calls->push_back("finddoneclicked");
}

/* The view keeps the values: they stay for the chosen entry's message. */
std::vector<t_symbol *> &inlet_menu_values()
{
    // One list serves all views, and each enumeration refills it. An array handed out earlier must
    // not be used after the next enumeration.
    static std::vector<t_symbol *> values;
    return values;
}

void view_inletmenuenum(RecordingView *x, t_symbol *, t_object *box, long *count, t_symbol ***texts, void ***, void ***,
                        t_symbol ***values, char *)
{
    x->calls->push_back(std::string("inletmenuenum ") + object_classname(box)->s_name);
    // The texts go into a newly allocated array that is not released here. The extra slot keeps
    // the size above zero when there are no entries.
    const std::vector<std::string> &entries = inlet_menu_entries();
    *count = long(entries.size());
    *texts = reinterpret_cast<t_symbol **>(sysmem_newptr(long(entries.size() + 1) * long(sizeof(t_symbol *))));
    // Filled completely before its data pointer is taken, because growing the vector can move its
    // storage. Two entries get the values "v0" and "v1".
    inlet_menu_values().clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        (*texts)[i] = gensym(entries[i].c_str());
        inlet_menu_values().push_back(gensym(("v" + std::to_string(i)).c_str()));
    }
    *values = inlet_menu_values().data();
}

void view_inletmenupick(RecordingView *x, t_symbol *, long argc, t_atom *argv)
{
    // Expects the index, the entry's text, the box and the value array, in that order; any other
    // count is ignored and not logged.
    if (argc != 4)
        return;
    const long index = long(atom_getlong(argv));
    // The array travels as a pointer inside an object atom. With the values from
    // view_inletmenuenum, picking index 1 logs a line that ends in "v1", which shows that index
    // and array still agree.
    auto *values = reinterpret_cast<t_symbol **>(atom_getobj(argv + 3));
    auto *box = static_cast<t_object *>(atom_getobj(argv + 2));
    x->calls->push_back("inletmenupick " + std::to_string(index) + " " + atom_getsym(argv + 1)->s_name + " " +
                        (box ? object_classname(box)->s_name : "none") + " " +
                        (values ? values[index]->s_name : "none"));
}

/* A highlight: count, object atoms, text, two scrolling flags and the
   keep flag; a kept one is answered with an id. */
t_atom_long view_tinge(RecordingView *x, long count, t_atom *objects, t_atom *, long, long, long keep)
{
    x->calls->push_back(keep ? "tinge kept" : "tinge");
    // Only the first object is remembered, and an empty highlight resets this to null.
    x->tinged = count > 0 ? static_cast<t_object *>(atom_getobj(objects)) : nullptr;
    // Counts up before answering, so with tingeids at 0 the first kept highlight gets 1. An answer
    // of 0 means that the highlight was not kept.
    return keep ? ++x->tingeids : 0;
}

void view_fadetinge(RecordingView *x, t_atom_long id, t_atom_long)
{
    // Logs the id so that a test can match it with the answer of view_tinge; the other argument is
    // ignored.
    x->calls->push_back("fadetinge " + std::to_string(id));
}

void view_activate(RecordingView *x, t_atom_long on)
{
    x->calls->push_back("activate " + std::to_string(on));
}

void view_canvastoscreen(RecordingView *x, double cx, double cy, t_atom_long *sx, t_atom_long *sy)
{
    // Scales first, then adds the screen origin, and rounds to the nearest integer with halves
    // away from zero. With screen_x 100, zoomfactor 2 and cx 10.25 the sum is 120.5, which gives
    // 121. Either result pointer may be null.
    if (sx)
        *sx = std::llround(x->screen_x + cx * x->zoomfactor);
    if (sy)
        *sy = std::llround(x->screen_y + cy * x->zoomfactor);
}

void view_patchercomponent(RecordingView *x, void **out)
{
    if (out)
        *out = x->patchercomponent;
}

void view_getholder(RecordingView *x, t_object **holder)
{
    *holder = x->holder;
}

void view_getsaverect(RecordingView *x, t_rect *rect)
{
    *rect = x->saverect;
}

void view_getframecomponent(RecordingView *x, void **out)
{
    if (out)
        *out = x->framecomponent;
}

void view_popupmenu(RecordingView *x, void *menu, t_atom_long sx, t_atom_long sy)
{
    // No menu is opened: the pointer is kept for the test to look at, and the log gets the screen
    // position.
    x->popupmenu = menu;
    x->calls->push_back("popupmenu " + std::to_string(sx) + " " + std::to_string(sy));
}

void view_vis(RecordingView *x)
{
    x->calls->push_back("vis");
}

void view_free(RecordingView *x)
{
    // The view owns the layers it made, so those still in the map are freed before the map itself.
    for (auto &entry : *x->layers)
        object_free(entry.second);
    delete x->layers;
    // Unlinked before calls and forward are deleted, since the notify methods use both without a
    // check and the patcher knows the view until this point.
    if (x->patcher)
        jpatcher_unlinkview(x->patcher, &x->ob);
    delete x->calls;
    delete x->forward;
    delete x->selected;
}

void add_attribute(t_class *c, const char *name, const char *type, long offset)
{
    // With no getter or setter given, the attribute works directly on the field at the offset. The
    // type name must therefore fit the field's C type, or the wrong bytes are read and written.
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, offset));
}

t_class *view_class()
{
    // Runs once, on the first view made; later views share the class.
    static t_class *c = [] {
        t_class *made = class_new("testpatcherview", nullptr, as_method(view_free), sizeof(RecordingView), nullptr, 0);
        class_addmethod(made, as_method(view_boxnotify), "boxnotify", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(view_linenotify), "linenotify", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(view_patchernotify), "patchernotify", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(view_resizenotify), "resizenotify", 0);
        class_addmethod(made, as_method(view_commandupdate), "commandupdate", 0);
        class_addmethod(made, as_method(view_visiblecanvasrectnotify), "visiblecanvasrectnotify", 0);
        // Methods marked ATOMTYPE_CANT get their C arguments as the caller passes them, without
        // type checks, so a changed signature must be changed at the callers too.
        class_addmethod(made, as_method(view_getvisiblecanvasrect), "getvisiblecanvasrect", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_isboxselected), "isboxselected", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_getboxlayer), "getboxlayer", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_invalidateboxlayer), "invalidateboxlayer", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_invalidateallboxlayers), "invalidateallboxlayers", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_removeboxlayer), "removeboxlayer", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_getdevicescalefactor), "getdevicescalefactor", ATOMTYPE_CANT, 0);
        add_attribute(made, "unlockedinteraction", "char", offsetof(RecordingView, unlockedinteraction));
        add_attribute(made, "toolbarid", "symbol", offsetof(RecordingView, toolbarid));
        // The plus turns the lambda, which captures nothing, into a plain function pointer.
        class_addmethod(made, as_method(+[](RecordingView *x, t_symbol *name, void *useexclusions) -> void * {
                            // An item is hidden only if the caller wants exclusions applied and
                            // the name is the one the test chose. A null name counts as visible.
                            const bool hidden = useexclusions && name && name == x->hiddentoolbaritem;
                            return reinterpret_cast<void *>(t_ptr_int(hidden ? 0 : 1));
                        }),
                        "toolbarcommandvisible", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_updatefind), "updatefind", 0);
        class_addmethod(made, as_method(view_finddoneclicked), "finddoneclicked", 0);
        class_addmethod(made, as_method(view_inletmenuenum), "inletmenuenum", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_inletmenupick), "inletmenupick", ATOMTYPE_GIMME, 0);
        add_attribute(made, "gridsnap", "char", offsetof(RecordingView, gridsnap));
        add_attribute(made, "snaptoobjects", "char", offsetof(RecordingView, snaptoobjects));
        add_attribute(made, "keydelegate", "object", offsetof(RecordingView, keydelegate));
        add_attribute(made, "owner", "object", offsetof(RecordingView, owner));
        class_addmethod(made, as_method(view_tinge), "tinge", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_fadetinge), "fadetinge", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_activate), "activate", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(view_canvastoscreen), "canvastoscreen", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_patchercomponent), "patchercomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_getholder), "getholder", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_getsaverect), "getsaverect", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_getframecomponent), "getframecomponent_nosearch", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_vis), "vis", 0);
        class_addmethod(made, as_method(view_popupmenu), "popupmenu", ATOMTYPE_CANT, 0);
        add_attribute(made, "visible", "char", offsetof(RecordingView, visible));
        class_addattr(made, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                  offsetof(RecordingView, rect)));
        add_attribute(made, "locked", "char", offsetof(RecordingView, locked));
        add_attribute(made, "grid", "char", offsetof(RecordingView, grid));
        add_attribute(made, "presentation", "char", offsetof(RecordingView, presentation));
        add_attribute(made, "ismappingenabled", "char", offsetof(RecordingView, ismappingenabled));
        add_attribute(made, "autolockunselected", "long", offsetof(RecordingView, autolockunselected));
        add_attribute(made, "zoomfactor", "float64", offsetof(RecordingView, zoomfactor));
        // Both selection attributes share one field, so setting either changes the other.
        add_attribute(made, "selectedboxes", "long", offsetof(RecordingView, selection_dummy));
        add_attribute(made, "selectedlines", "long", offsetof(RecordingView, selection_dummy));
        add_attribute(made, "drawercontroller", "object", offsetof(RecordingView, drawercontroller));
        add_attribute(made, "patcher", "object", offsetof(RecordingView, patcher));
        // Unlike "rect", which has a fixed four values, this one keeps its current length in a
        // count field, up to four.
        class_addattr(made, attr_offset_array_new("minimumviewspan", gensym("float64"), 4, 0, nullptr, nullptr,
                                                  offsetof(RecordingView, minimumviewspan_count),
                                                  offsetof(RecordingView, minimumviewspan)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void client_notify(RecordingClient *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    // Symbols are unique for each name, so comparing pointers is enough.
    static t_symbol *const attr_modified = gensym("attr_modified");
    std::string text = msg->s_name;
    // The data is taken for an attribute only with this message; with others its type is not known
    // here. A change of "rect" is logged as "attr_modified rect", other messages by name alone.
    if (msg == attr_modified && data)
        text += std::string(" ") + static_cast<t_attr *>(data)->name->s_name;
    x->heard->push_back(text);
}

void client_free(RecordingClient *x)
{
    delete x->heard;
}

t_class *client_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("testrecordingclient", nullptr, as_method(client_free), sizeof(RecordingClient), nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

std::vector<std::string> &inlet_menu_entries()
{
    // Outlives each view, so entries set by one test remain for the next unless it replaces them.
    static std::vector<std::string> entries;
    return entries;
}

RecordingView *recording_view_new(t_object *patcher)
{
    auto *x = static_cast<RecordingView *>(object_alloc(view_class()));
    if (!x)
        return nullptr;
    // view_canvastoscreen multiplies by this; at zero every point would land on the screen origin.
    x->zoomfactor = 1.0;
    x->calls = new std::vector<std::string>();
    // Starts as an empty function, so the pointer can be followed at once and record tests only
    // whether a target is set.
    x->forward = new std::function<void(t_symbol *, t_symbol *, t_object *)>();
    x->selected = new std::vector<t_object *>();
    x->layers = new std::map<std::pair<t_object *, t_symbol *>, t_object *>();
    x->devicescale = 1;
    x->patcher = patcher;
    // Linked last, when the containers that the notify methods write to exist. A null patcher
    // gives a view that stands alone.
    if (patcher)
        jpatcher_linkview(patcher, &x->ob);
    return x;
}

namespace {

// Holds two flags, one for each direction in which sizing is to be forbidden.
struct OpenRectOwner {
    t_object ob;
    bool clearRight, clearBottom;
};

void owner_cansizeopenrect(OpenRectOwner *x, t_atom_long *canRight, t_atom_long *canBottom)
{
    // Only ever clears a value: when the flag is off the caller's value stays, so the caller must
    // set both beforehand. With clearRight alone, 1 and 1 become 0 and 1. Null pointers are
    // skipped.
    if (x->clearRight && canRight)
        *canRight = 0;
    if (x->clearBottom && canBottom)
        *canBottom = 0;
}

} // namespace

t_object *openrect_owner_new(bool clearRight, bool clearBottom)
{
    static t_class *c = [] {
        // Needs no free method, as the object owns nothing beyond its own memory.
        t_class *made = class_new("testopenrectowner", nullptr, nullptr, sizeof(OpenRectOwner), nullptr, 0);
        class_addmethod(made, as_method(owner_cansizeopenrect), "cansizeopenrect", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<OpenRectOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->clearRight = clearRight;
    x->clearBottom = clearBottom;
    return &x->ob;
}

RecordingClient *recording_client_new(t_object *watched)
{
    auto *x = static_cast<RecordingClient *>(object_alloc(client_class()));
    if (!x)
        return nullptr;
    // Made before registering, because client_notify appends to it without a check and may be
    // called as soon as the client is attached.
    x->heard = new std::vector<std::string>();
    // Attaches by the object's pointer, not by a registered name. The client keeps no pointer to
    // the watched object.
    object_attach_byptr_register(x, watched, gensym("nobox"));
    return x;
}

} // namespace editorsupport
