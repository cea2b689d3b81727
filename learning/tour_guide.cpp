/*
 * The tour guide "tourguide" (see vyl/internal/tour.h): the tour window, the
 * stop shown in it, and what the stop's buttons, masks and listeners ask.
 * Button actions run on a low-priority pass of the guide's own queue,
 * never inside the mouse event that asked (they may unload the stop); the
 * queue ends with the guide, so an action asked just before the window
 * closed never runs on a freed guide.
 */
#include "tour_guide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/json_entries.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"
#include "vyl/legacy.h"
#include "vyl/registration.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"
#include "vyl/obex.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"
#include "vyl/qelem.h"
#include "vyl/translation.h"

namespace vyl::learning {

namespace {

// Plays a tour in one window, one stop at a time. guide_new reads the file and makes two queues,
// guide_bang opens the window at the first stop, and go_to_index then swaps one loaded stop for
// another. The window, buttons and masks report to guide_notify, which queues button actions and
// mask refreshes for later. Freeing the window frees the guide through the same notices, so code
// that may end the tour must not touch the guide afterwards.
t_class *s_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// One symbol with two uses: its s_thing leads to the guide while a stop loads, and it is the key
// under which the content patcher stores the guide afterwards.
t_symbol *guide_key()
{
    return sym("__tourguide__");
}

/* The tour window's view, looked up each time: it may come and go. */
t_object *window_view(const TourGuide *x)
{
    return x->window ? jpatcher_get_firstview(x->window) : nullptr;
}

void set_lock(t_object *patcher, bool locked)
{
    if (patcher)
        object_attr_setlong(patcher, sym("locked"), locked ? 1 : 0);
}

// ---- Unloading and loading a stop ----

void unload_stop(TourGuide *x)
{
    // Detaching has to come while the boxes still exist; they go with the loaded patcher at the
    // end.
    for (t_object *box : x->mask_boxes)
        object_detach_byptr(x, box);
    for (t_object *box : x->buttons)
        object_detach_byptr(x, box);
    x->masks.clear();
    x->mask_boxes.clear();
    x->masked.clear();
    x->button_commands.clear();
    x->buttons.clear();
    x->listeners.clear();
    // The view shows the content, so it is freed before the patcher.
    if (x->holderview) {
        object_detach_byptr(x, x->holderview);
        object_free(x->holderview);
    }
    x->holderview = x->holder = nullptr;
    // The members are cleared before the patcher is freed, so a notice arriving during the free
    // finds no content to act on.
    t_object *loaded = x->loaded;
    x->loaded = x->content = nullptr;
    if (loaded)
        object_free(loaded);
}

/* The subpatcher of the patcher whose "name" or "title" is the name. */
t_object *named_subpatcher(t_object *patcher, const std::string &name)
{
    // Looks one level deep only, not into subpatchers of subpatchers. An object may hold several,
    // which index steps through, and the first match in box order wins.
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
        t_object *object = jbox_get_object(box);
        long index = 0;
        while (t_object *sub = object ? object_subpatcher(object, &index, nullptr) : nullptr) {
            for (const char *key : {"name", "title"}) {
                t_symbol *s = object_attr_getsym(sub, sym(key));
                if (s && name == s->s_name)
                    return sub;
            }
        }
    }
    return nullptr;
}

t_object *load_patcher(TourGuide *x, const TourStop &stop)
{
    const t_learning_hooks *hooks = &g_learning_hooks;
    char name[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    t_fourcc type = 0;
    // The size check leaves room for the closing zero in strcpy. Each failure here gives null, and
    // load_stop then leaves the window without content.
    if (!hooks->load_document || stop.patcher.empty() || stop.patcher.size() >= sizeof name)
        return nullptr;
    std::strcpy(name, stop.patcher.c_str());
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0)
        return nullptr;
    // Tour patchers and listeners made by the load find the guide here;
    // whatever the name held before is back afterwards.
    t_object *before = guide_key()->s_thing;
    guide_key()->s_thing = &x->ob;
    t_object *loaded = hooks->load_document(name, static_cast<short>(path));
    guide_key()->s_thing = before;
    // The rest of the guide treats the result as a patcher, so a document of another class is
    // freed and refused.
    if (loaded && object_classname(loaded) != sym("jpatcher")) {
        object_free(loaded);
        loaded = nullptr;
    }
    return loaded;
}

void take_colours(TourGuide *x, const TourStop &stop)
{
    double colour[4];
    // A transparent stop lends its own background to the window and is then made clear itself, so
    // the window shows through in the same colour. If that colour cannot be read, nothing is
    // changed.
    if (stop.transparent) {
        if (object_attr_getdouble_array(x->content, sym("locked_bgcolor"), 4, colour) != 4)
            return;
        object_attr_setdouble_array(x->window, sym("locked_bgcolor"), 4, colour);
        object_attr_setdouble_array(x->window, sym("editing_bgcolor"), 4, colour);
        double clear[4] = {0, 0, 0, 0};
        object_attr_setdouble_array(x->content, sym("locked_bgcolor"), 4, clear);
    } else {
        // An opaque stop keeps its own colour, and the window around it takes the tour's
        // background.
        std::copy(x->tour.background.begin(), x->tour.background.end(), colour);
        object_attr_setdouble_array(x->window, sym("locked_bgcolor"), 4, colour);
        object_attr_setdouble_array(x->window, sym("editing_bgcolor"), 4, colour);
    }
}

/* The view of the content, held by a "tourholder" over the tour window. */
void make_holder_view(TourGuide *x)
{
    t_object *owner = window_view(x);
    // Without a holder view the stop still loads; the masks then use their patching rectangles.
    if (!owner || !class_findbyname(sym("nobox"), sym("tourholder")))
        return;
    t_dictionary *d = dictionary_new();
    dictionary_appendobject_flags(d, sym("ownerview"), owner, OBJ_FLAG_REF); // the dictionary must not free it
    t_atom args[3];
    atom_setobj(args, x->content);
    atom_setsym(args + 1, sym("tourholder"));
    atom_setobj(args + 2, d);
    x->holderview = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 3, args));
    // The dictionary served only as an argument, and is freed whether or not the view was made.
    object_free(d);
    if (!x->holderview)
        return;
    object_attr_setobj(x->holderview, sym("owner"), &x->ob);
    object_attr_setlong(owner, sym("overridelockedcommandenable"), 1);
    // Set to null first, so that a view giving no answer leaves no holder.
    x->holder = nullptr;
    object_method(x->holderview, sym("getholder"), &x->holder);
    t_rect at{};
    if (x->holder)
        object_method(x->holder, sym("getpatcherrect"), &at);
    // Whole pixels, cut towards zero: 12.7 becomes 12. This offset moves mask rectangles from the
    // content into the window; without a holder it is 0, 0.
    x->origin_x = std::trunc(at.x);
    x->origin_y = std::trunc(at.y);
}

/* The rectangle of a command's toolbar item in the tour window's frame. */
bool command_rect(TourGuide *x, t_symbol *command, t_rect *r)
{
    const t_learning_hooks *hooks = &g_learning_hooks;
    t_object *view = window_view(x);
    // The hook returns 0 on success. An item without width counts as not there.
    return view && hooks->toolbar_item_rect && hooks->toolbar_item_rect(view, command, r) == 0 &&
           r->width > 0;
}

// Needs the holder view and the origin, so it runs after make_holder_view. A mask covers either a
// toolbar item, already in window coordinates, or its own box, which must be shifted by the
// origin.
void find_masks_and_buttons(TourGuide *x)
{
    for (t_object *box = jpatcher_get_firstobject(x->content); box; box = jbox_get_nextobject(box)) {
        t_object *object = jbox_get_object(box);
        t_symbol *kind = object ? object_classname(object) : nullptr;
        if (kind == sym("tourmask")) {
            t_symbol *command = object_attr_getsym(object, sym("command"));
            t_rect r{};
            if (command && *command->s_name) {
                if (!command_rect(x, command, &r))
                    continue; // no such toolbar item: no mask
                x->masked.insert(command);
            } else {
                if (!x->holderview || jbox_get_rect_for_view(box, x->holderview, &r) != KERNEL_ERR_NONE)
                    jbox_get_patching_rect(box, &r);
                // A box at x 30 with an origin of 12 gives a mask at 42.
                r.x += x->origin_x;
                r.y += x->origin_y;
            }
            // masks and mask_boxes grow together: the same index must mean the same mask in
            // refresh_masks and guide_getmask.
            x->masks.push_back(r);
            x->mask_boxes.push_back(object);
            // Registering and attaching lets the box's notices, such as "tourmask_mousedown",
            // reach guide_notify.
            object_attach_byptr_register(x, object, sym("box"));
        } else if (kind == sym("tourbutton")) {
            t_symbol *id = object_attr_getsym(object, sym("identifier"));
            // An identifier "pv_save" stands for the view command "save". Noting it here keeps
            // that command available in guide_updatecommand, and run_action cuts the same prefix.
            if (id && std::strncmp(id->s_name, "pv_", 3) == 0)
                x->button_commands.insert(sym(id->s_name + 3));
            x->buttons.push_back(object);
            object_attach_byptr_register(x, object, sym("box"));
        }
    }
}

void load_stop(TourGuide *x, const TourStop &stop)
{
    x->loaded = load_patcher(x, stop);
    if (!x->loaded)
        return;
    x->content = x->loaded;
    // An unknown subpatcher name shows the whole patcher. content may thus point inside loaded,
    // and only loaded is freed.
    if (!stop.subpatcher.empty())
        if (t_object *sub = named_subpatcher(x->loaded, stop.subpatcher))
            x->content = sub;
    take_colours(x, stop);
    // Only a reference: the patcher's extension must not free the guide.
    object_obex_storeflags(x->content, guide_key(), &x->ob, OBJ_FLAG_REF);
    object_attr_setchar(x->content, sym("noedit"), stop.lockedit ? 1 : 0);
    make_holder_view(x);
    find_masks_and_buttons(x);
    if (x->holderview)
        object_attach_byptr(x, x->holderview);
    set_lock(x->content, stop.locked);
    if (t_object *view = window_view(x))
        set_lock(view, stop.locked);
}

// The index must be valid; the callers check it or take it from ids.
void go_to_index(TourGuide *x, long index)
{
    // Must be worked out before previous is overwritten. Going from stop 2 to 3 gives -1, and from
    // 3 back to 2 gives 1.
    x->direction = x->previous - index;
    x->previous = x->current = index;
    const TourStop &stop = x->tour.stops[size_t(index)];
    set_lock(x->window, stop.locked);
    object_attr_setchar(x->window, sym("noedit"), stop.locked ? 1 : 0);
    // Frees the old stop with its buttons, which is why button clicks come here through the queue.
    unload_stop(x);
    load_stop(x, stop);
}

// ---- The tour window ----

void make_window(TourGuide *x)
{
    // The editor's toolbars, so that a mask can show one of their commands.
    char attributes[128];
    // Sizes read from a tour file have at most five digits, so the text fits well within 128
    // bytes.
    std::snprintf(attributes, sizeof attributes, "@defrect 0. 0. %ld %ld @presentation 0 @toolbarid patchereditor",
                  x->tour.width, x->tour.height);
    x->window = patcher_from_attributes(attributes);
    if (!x->window)
        return;
    // The title is set apart from the attribute text, so that no text of
    // the file is read as attributes.
    const std::string title = x->tour.title.empty() ? str_tr("Welcome") : x->tour.title;
    object_attr_setsym(x->window, sym("title"), sym(title.c_str()));
    set_lock(x->window, x->tour.locked);
    t_atom flags[2], exec;
    atom_setsym(flags, sym("flags"));
    atom_setsym(flags + 1, sym("nogrow"));
    atom_setsym(&exec, sym("exec"));
    object_method_typed(x->window, sym("window"), 2, flags, nullptr);
    object_method_typed(x->window, sym("window"), 1, &exec, nullptr);
    object_attach_byptr_register(x, x->window, sym("nobox"));
    object_method(x->window, sym("vis"));
    // The view is looked up after "vis". Attaching to it brings the "attr_modified" notices by
    // which the masks and the lock follow the window.
    if (t_object *view = window_view(x)) {
        object_attr_setobj(view, sym("owner"), &x->ob);
        object_attr_setlong(view, sym("drawer_cantresize"), 1);
        object_attach_byptr_register(x, view, sym("nobox"));
    }
}

// The window's "free" notice makes guide_notify free the guide, so x is invalid on return. Without
// a window nothing is freed.
void end_tour(TourGuide *x)
{
    if (t_object *view = window_view(x))
        object_attr_setobj(view, sym("owner"), nullptr);
    if (x->window)
        object_free(x->window); // frees the guide too: it is told "free"
}

// ---- Button actions ----

void run_action(TourGuide *x, t_symbol *id)
{
    const std::string name = id->s_name;
    const long count = long(x->tour.stops.size());
    t_object *view = window_view(x);
    if (name == "prev") {
        if (x->current > 0)
            go_to_index(x, x->current - 1);
    } else if (name == "next") {
        // With 3 stops, "next" on stop 2 does nothing, since 3 < 3 is false; "prev" likewise stops
        // at 0.
        if (x->current + 1 < count)
            go_to_index(x, x->current + 1);
    } else if (name == "unlock" || name == "lock") {
        // Only the view is set here; its "attr_modified" notice makes guide_notify pass the lock
        // on to the content.
        set_lock(view, name == "lock");
    } else if (name == "presentation" || name == "patching") {
        if (view)
            object_attr_setlong(view, sym("presentation"), name == "presentation" ? 1 : 0);
    } else if (name == "meta_lessons") {
        if (t_object *patcher = jpatcher_newdefault())
            if (t_object *first = jpatcher_get_firstview(patcher))
                object_method(first, sym("lessonbrowser"));
    } else if (name == "meta_docs") {
        if (t_object *app = sym("vyl")->s_thing)
            object_method(app, sym("showunibrowser"));
    } else if (name.rfind("pv_", 0) == 0) {
        if (view)
            object_method_typed(view, sym(name.c_str() + 3), 0, nullptr, nullptr);
    } else {
        // Any other identifier is taken as the id of a stop, and an unknown one is reported as an
        // error.
        tourguide_goto(&x->ob, id);
    }
}

/* The queue's pass: the actions asked, in order; one that ends the tour
   frees the guide, and with it the rest of the queue. */
void run_actions(TourGuide *x)
{
    while (!x->actions.empty()) {
        t_symbol *id = x->actions.front();
        // The action leaves the queue before it runs, so nothing that happens during it can run it
        // twice.
        x->actions.erase(x->actions.begin());
        if (id == sym("end")) {
            x->actions.clear();
            end_tour(x);
            // Returns at once, without looking at the queue again, because the guide may be gone.
            return;
        }
        run_action(x, id);
    }
}

void refresh_masks(TourGuide *x)
{
    if (x->holder)
        object_method(x->holder, sym("updateownerrect"));
    for (size_t i = 0; i < x->mask_boxes.size(); ++i) {
        t_symbol *command = object_attr_getsym(x->mask_boxes[i], sym("command"));
        t_rect r{};
        // Only masks over toolbar items are moved. One whose item has vanished keeps its last
        // rectangle, so that the two lists stay in step.
        if (command && *command->s_name && command_rect(x, command, &r))
            x->masks[i] = r;
    }
}

// ---- Messages ----

void *guide_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<TourGuide *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Must come before any C++ member is used: object_alloc does not construct them.
    x->state_begin();
    t_symbol *name = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : sym("");
    x->filename = name;
    x->tour = tour_read(name->s_name);
    for (size_t i = 0; i < x->tour.stops.size(); ++i)
        x->ids.emplace(x->tour.stops[i].id, long(i)); // the first stop of an id is where it leads
    x->action_queue = qelem_new(x, as_method(run_actions));
    x->refresh_queue = qelem_new(x, as_method(refresh_masks));
    return x;
}

void guide_free(TourGuide *x)
{
    // Set first, so that guide_notify ignores what the objects send while they are torn down.
    x->freeing = true;
    // The queues go before the state, so no pass can run on destroyed members.
    qelem_free(x->action_queue);
    qelem_free(x->refresh_queue);
    unload_stop(x);
    // A window is still set only when the guide is freed before it. The window then stays, and
    // must no longer notify the guide.
    if (x->window) {
        object_detach_byptr(x, x->window);
        if (t_object *view = window_view(x))
            object_detach_byptr(x, view);
    }
    x->state_end();
}

void guide_bang(TourGuide *x)
{
    // A second bang does nothing while the window is open. A tour without stops opens none, by
    // which vyl_showtour knows to free the guide.
    if (x->tour.stops.empty() || x->window)
        return;
    make_window(x);
    if (!x->window)
        return;
    go_to_index(x, 0);
    // Reached only when a window was opened; an empty or failed tour leaves the preference as it
    // was.
    preferences_setlong("startuptour", 0);
}

/* A tour stop for trying a patcher: "tourtester.vylpat", opaque, whole. */
void guide_dblclick(TourGuide *x)
{
    if (!x->window)
        return;
    TourStop tester;
    tester.id = "tourtester";
    tester.patcher = "tourtester.vylpat";
    tester.transparent = false;
    unload_stop(x);
    // current is not changed, so after trying this from stop 1, "next" goes to stop 2.
    load_stop(x, tester);
}

bool in_masks(const TourGuide *x, t_symbol *command)
{
    return x->masked.count(command) != 0;
}

long guide_updatecommand(TourGuide *x, t_symbol *name, t_atom_long *handled)
{
    // Commands with a "pv_" button or a mask get 0 in handled, which leaves them to the window as
    // in the about window; all others get 1 and are claimed by the guide.
    if (x->button_commands.count(name) || (!x->masks.empty() && in_masks(x, name))) {
        if (handled)
            *handled = 0;
        return 0;
    }
    if (handled)
        *handled = 1;
    return 0;
}

void pass_line(TourGuide *x, t_symbol *what, t_object *line)
{
    if (!line)
        return;
    t_object *source = jpatchline_get_box1(line), *destination = jpatchline_get_box2(line);
    const std::vector<t_object *> listeners = x->listeners; // a listener may leave while told
    for (t_object *listener : listeners)
        object_method(listener, what, source, destination);
}

t_kernel_err guide_notify(TourGuide *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (x->freeing)
        return KERNEL_ERR_NONE;
    if (msg == sym("free") && sender == x->window) {
        // Cleared before the free, so that guide_free does not detach from a window that is going
        // away. x must not be used after object_free.
        x->window = nullptr;
        object_free(x);
        return KERNEL_ERR_NONE;
    }
    if (msg == sym("tour_mouseup") && data) {
        x->actions.push_back(static_cast<t_symbol *>(data));
        // Several clicks before the pass share one run, since run_actions empties the whole list.
        qelem_set(x->action_queue);
    } else if (msg == sym("tourmask_mousedown")) {
        auto *command = static_cast<t_symbol *>(data);
        // Unlike a button's action, a mask's command is sent to the view at once.
        if (t_object *view = window_view(x); view && command && *command->s_name)
            object_method_typed(view, command, 0, nullptr, nullptr);
    } else if (msg == sym("attr_modified") && sender == window_view(x) && data) {
        // For this notice data is the attribute itself, which is asked for its name. Moving or
        // resizing the window queues a mask refresh, so a run of changes costs one pass.
        auto *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        if (name == sym("rect"))
            qelem_set(x->refresh_queue);
        else if (name == sym("locked") && x->content)
            set_lock(x->content, object_attr_getlong(sender, sym("locked")) != 0);
    } else if (msg == sym("lineconnected") || msg == sym("linedisconnected")) {
        pass_line(x, msg, static_cast<t_object *>(data));
    }
    return KERNEL_ERR_NONE;
}

// What the holder and the stop's objects ask of the guide.

void guide_getoverlaycolor(TourGuide *x, double *rgba)
{
    // The caller must give room for four doubles.
    std::copy(x->tour.overlay.begin(), x->tour.overlay.end(), rgba);
}

long guide_getdirection(TourGuide *x)
{
    return x->direction;
}

long guide_isfreeing(TourGuide *x)
{
    return x->freeing ? 1 : 0;
}

long guide_getmaskcount(TourGuide *x)
{
    return long(x->masks.size());
}

long guide_getmask(TourGuide *x, long index, t_rect *r, t_object **box)
{
    // Out of range gives -1 and leaves both outputs untouched; either output may be null.
    if (index < 0 || size_t(index) >= x->masks.size())
        return -1;
    if (r)
        *r = x->masks[size_t(index)];
    if (box)
        *box = x->mask_boxes[size_t(index)];
    return 0;
}

t_object *guide_getholderview(TourGuide *x)
{
    return x->holderview;
}

t_object *guide_getownerview(TourGuide *x)
{
    return window_view(x);
}

t_object *guide_getwindow(TourGuide *x)
{
    return x->window;
}

void guide_addlistener(TourGuide *x, t_object *listener)
{
    // A listener is kept once, so that pass_line tells it once per line.
    if (listener && std::find(x->listeners.begin(), x->listeners.end(), listener) == x->listeners.end())
        x->listeners.push_back(listener);
}

void guide_removelistener(TourGuide *x, t_object *listener)
{
    // The list holds bare pointers, so a listener has to leave before it is freed. Removing one
    // that is not listed does nothing.
    x->listeners.erase(std::remove(x->listeners.begin(), x->listeners.end(), listener), x->listeners.end());
}

} // namespace

void TourGuide::state_begin()
{
    // Constructs each member in place in the object's memory. A new C++ member needs a line here
    // and one in state_end.
    new (&tour) TourFile();
    new (&ids) std::map<std::string, long>();
    new (&masked) std::set<t_symbol *>();
    new (&button_commands) std::set<t_symbol *>();
    new (&masks) std::vector<t_rect>();
    new (&mask_boxes) std::vector<t_object *>();
    new (&buttons) std::vector<t_object *>();
    new (&listeners) std::vector<t_object *>();
    new (&actions) std::vector<t_symbol *>();
    // -1 means that no stop has been shown yet.
    current = -1;
}

void TourGuide::state_end()
{
    using Ids = std::map<std::string, long>;
    using Symbols = std::set<t_symbol *>;
    using Rects = std::vector<t_rect>;
    using Objects = std::vector<t_object *>;
    using Queue = std::vector<t_symbol *>;
    // Explicit destructor calls, matching state_begin one for one. They must run once only, as the
    // last step of guide_free; the short names above serve to spell these calls.
    tour.~TourFile();
    ids.~Ids();
    masked.~Symbols();
    button_commands.~Symbols();
    masks.~Rects();
    mask_boxes.~Objects();
    buttons.~Objects();
    listeners.~Objects();
    actions.~Queue();
}

void tourguide_goto(t_object *guide, t_symbol *id)
{
    auto *x = as_guide(guide);
    if (!x || !id)
        return;
    // The map leads to the first stop with this id. The change happens at once, so a caller inside
    // the present stop may be freed by it.
    auto found = x->ids.find(id->s_name);
    if (found == x->ids.end()) {
        object_error(guide, "no tour stop %s", id->s_name);
        return;
    }
    go_to_index(x, found->second);
}

TourGuide *as_guide(t_object *x)
{
    // Gives null for null, for an object of another class and before the class is registered, so
    // callers can pass any object.
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<TourGuide *>(x) : nullptr;
}

void tourguide_class(void)
{
    if (s_class)
        return;
    t_class *c = class_new("tourguide", as_method(guide_new), as_method(guide_free),
                           sizeof(TourGuide), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(guide_bang), "bang", 0);
    class_addmethod(c, as_method(guide_dblclick), "dblclick", 0);
    class_addmethod(c, as_method(guide_notify), "notify", ATOMTYPE_CANT, 0);
    const struct {
        method fn;
        const char *name;
    } cant[] = {
        {as_method(guide_updatecommand), "updatecommand"},
        {as_method(guide_getoverlaycolor), "getoverlaycolor"},
        {as_method(guide_getdirection), "getdirection"},
        {as_method(guide_isfreeing), "isfreeing"},
        {as_method(guide_getmaskcount), "getmaskcount"},
        {as_method(guide_getmask), "getmask"},
        {as_method(guide_getholderview), "getholderview"},
        {as_method(guide_getownerview), "getownerview"},
        {as_method(guide_getwindow), "getwindow"},
        {as_method(guide_addlistener), "addlistener"},
        {as_method(guide_removelistener), "removelistener"},
    };
    // ATOMTYPE_CANT keeps these from being called by messages typed in a patcher, since they take
    // raw pointers.
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_register(sym("box"), c);
    s_class = c;
}

} // namespace vyl::learning
