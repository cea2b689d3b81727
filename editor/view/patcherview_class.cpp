/*
 * The patcher view class "patcherview": registration, the making of a view
 * with its canvas, frame, sidebar controller and window object, its
 * freeing, and the toolkit parts every view shares.
 */
#include <algorithm>
#include <vector>

#include "patcherview_record.h"
#include "../canvas/box_group_component.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/snippets.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jmouse.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/tooltip_client.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/simpleprefs.h"
#include "vyl/sysqelem.h"
#include "vyl/vyldebug.h"

namespace vyl::editor::view {
namespace {

// Builds the view class once and runs each view from creation to teardown. patcherview_new makes
// the canvas first, then where wanted the frame around it, then a window it owns or borrows, and
// only then links to the patcher and feeds the canvas the boxes and lines already there.
// patcherview_free takes this down, with viewownswindow deciding whether the window is freed or
// merely let go. s_class is shared by allocation and by the as_view check, so
// patcherview_initclass must run before either can work. The look and the tooltip window live
// apart from views, between patcherview_initjuce and patcherview_uninitjuce.
t_class *s_class = nullptr;
long s_patcherview_instances = 0;
juce::TooltipWindow *s_tooltipWindowInstance = nullptr;
VylLookAndFeel *s_vylLookAndFeelInstance = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The view keeps its own count and hands each new value to the debugging
// counters, which measure nothing while they are off.
void count_instances(long change)
{
    s_patcherview_instances += change;
    vyldebug_setformat(sym("patcherview_instances"), "l", s_patcherview_instances);
}

char patcher_flag(t_object *patcher, const char *name)
{
    return object_attr_getlong(patcher, sym(name)) ? 1 : 0;
}

char autolockunselected_preference()
{
    // Stays 0, meaning off, when there is no preferences dictionary.
    t_atom_long value = 0;
    t_dictionary *prefs = simpleprefs_dictionary();
    if (prefs)
        dictionary_getlong(prefs, sym("autolockunselected"), &value);
    return value ? 1 : 0;
}

/* The patcher's default rectangle, a help file's kept near the top left. */
juce::Rectangle<int> canvas_bounds(t_object *patcher)
{
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_defrect(patcher, &r);
    // Only the position is capped, not the size: a help file at 300, 50 opens at 100, 50, and a
    // position already below 100 is kept.
    if (patcher_flag(patcher, "ishelpfile")) {
        r.x = std::min(r.x, 100.0);
        r.y = std::min(r.y, 100.0);
    }
    return {accurate_round(r.x), accurate_round(r.y), accurate_round(r.width), accurate_round(r.height)};
}

void init_fields(t_patcherview *x, t_object *patcher, t_object *owner)
{
    x->patcher = patcher;
    x->owner = owner;
    // The view takes its own copy of these patcher settings at creation, so they must be set on
    // the patcher before the view is made.
    x->locked = jpatcher_get_locked(patcher) ? 1 : 0;
    x->presentation = patcher_flag(patcher, "presentation");
    x->enablehscroll = patcher_flag(patcher, "enablehscroll");
    x->enablevscroll = patcher_flag(patcher, "enablevscroll");
    x->listwindow = 1;
    x->grid = patcher_flag(patcher, "gridonopen");
    x->gridsnap = patcher_flag(patcher, "gridsnaponopen");
    x->snaptoobjects = patcher_flag(patcher, "objectsnaponopen");
    x->toolbarvisible = patcher_flag(patcher, "toolbarvisible");
    x->toolbarid = toolbar_set_of(patcher);
    x->autolockunselected = autolockunselected_preference();
    x->operateselected = 1;
}

} // namespace

// A patcher's own toolbarid wins. Without one, a noedit patcher gets its empty id and an editable
// one gets "patchereditor". The result is never null, so callers can use it untested.
t_symbol *toolbar_set_of(t_object *patcher)
{
    t_symbol *id = object_attr_getsym(patcher, sym("toolbarid"));
    if ((id && id->s_name[0]) || object_attr_getchar(patcher, sym("noedit")))
        return id ? id : sym("");
    return sym("patchereditor");
}

namespace {

void make_canvas(t_patcherview *x)
{
    x->patchercomponent = new PatcherComponent(x->patcher, &x->ob);
    // JUCE takes the vertical flag first, then the horizontal one.
    x->patchercomponent->getViewport()->setScrollBarsShown(x->enablevscroll, x->enablehscroll);
    // make_frame reads these bounds back as the wanted canvas area, so the canvas has to be made
    // and placed before the frame.
    x->patchercomponent->setBounds(canvas_bounds(x->patcher));
}

void make_frame(t_patcherview *x)
{
    t_atom self;
    atom_setobj(&self, x);
    x->drawercontroller = static_cast<t_object *>(object_new_typed(_sym_(nobox), sym("drawercontroller"), 1, &self));
    juce::Rectangle<int> canvas = x->patchercomponent->getBounds();
    t_rect wanted = {double(canvas.getX()), double(canvas.getY()), double(canvas.getWidth()),
                     double(canvas.getHeight())};
    x->patcherframe = new PatcherFrameComponent(&x->ob, x->patchercomponent);
    t_rect framed = x->patcherframe->getBoundsForPatcherComponentBounds(wanted);
    // A canvas at exactly 0, 0 puts the frame there too. If the frame's edges would move it to
    // -40, -30, it is pulled back to 0, 0 and keeps the computed width and height.
    if (canvas.getX() == 0 && canvas.getY() == 0)
        framed.x = framed.y = 0;
    x->patcherframe->setBounds(accurate_round(framed.x), accurate_round(framed.y), accurate_round(framed.width),
                               accurate_round(framed.height));
}

/* A window of the class made for the view (first atom the view, then the
   window arguments), which the view owns. */
void make_window(t_patcherview *x, t_symbol *windclass, long count, t_atom *argv)
{
    if (windclass == _sym_(nothing))
        return;
    // count includes the slot for the view, which takes the place of the class name. For patcher,
    // sornwind, a, b, argc is 4 and count is 3, and the window receives view, a, b, with a taken
    // from argv[2]. A count of 1 skips the loop and reads nothing from argv.
    std::vector<t_atom> args(static_cast<size_t>(std::max(count, 1L)));
    atom_setobj(args.data(), x);
    for (long k = 1; k < count; ++k)
        args[static_cast<size_t>(k)] = argv[k + 1];
    auto *w =
        static_cast<t_object *>(object_new_typed(_sym_(nobox), windclass, static_cast<long>(args.size()), args.data()));
    if (!w)
        return;
    x->wind = w;
    // This flag makes patcherview_free free the window; borrow_window clears it.
    x->viewownswindow = 1;
    // A subpatcher's window stays while its parent's document holds it.
    if (jpatcher_getparentpatcher(x->patcher))
        object_method(w, sym("retain"));
    // Storing the patcher under this symbol lets code that holds just the window look up its
    // patcher, as is done for the view itself in patcherview_new.
    object_obex_store(w, _sym_(pound_P), x->patcher);
}

void *patcherview_new(t_symbol *, long argc, t_atom *argv)
{
    // The first atom must be a non-null patcher object. Refusing here happens before anything is
    // allocated or attached.
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_OBJ || !atom_getobj(argv))
        return nullptr;
    auto *patcher = static_cast<t_object *>(atom_getobj(argv));
    t_symbol *windclass = sym("jwind");
    long count = 1;
    t_object *owner = nullptr;
    // An object as second atom is the owner and leaves the default window class; a symbol is the
    // window class, and the atoms after it are the window's arguments.
    if (argc >= 2 && atom_gettype(argv + 1) == ATOMTYPE_OBJ) {
        owner = static_cast<t_object *>(atom_getobj(argv + 1));
    } else if (argc >= 2 && atom_gettype(argv + 1) == ATOMTYPE_SYM) {
        windclass = atom_getsym(argv + 1);
        count = argc - 1;
    }
    auto *x = static_cast<t_patcherview *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Registration comes before the attachments, since a client can attach only to a registered
    // object. The view also attaches to itself and so hears its own attribute changes, such as
    // those sent by touch.
    object_register(_sym_(nobox), symbol_unique(), x);
    object_attach_byptr(patcher, x);
    object_attach_byptr(x, x);
    object_obex_store(x, _sym_(pound_P), patcher);
    init_fields(x, patcher, owner);
    make_canvas(x);
    x->commandupdateqelem = sysqelem_new(x, as_method(refresh_command_states));
    make_find_state(x);
    // A frame is made for a plain jwind view and for sornwind with any arguments. A view with
    // another window class, or one put into an existing window, gets none and finds its
    // surrounding frame through frame_of.
    const bool standard = (count < 2 && windclass == sym("jwind")) || windclass == sym("sornwind");
    if (standard)
        make_frame(x);
    // The forms split here: the patcher alone makes a new jwind, while patcher, jwind, window
    // object borrows that window. The else branch implies a count of at least 2, so argc is at
    // least 3 and argv + 2 exists.
    if (count < 2 || windclass != sym("jwind")) {
        make_window(x, windclass, count, argv);
    } else if (atom_gettype(argv + 2) == ATOMTYPE_OBJ) {
        borrow_window(x, static_cast<t_object *>(atom_getobj(argv + 2)));
    }
    jpatcher_linkview(patcher, &x->ob);
    // The patcher may already hold boxes and lines from before this view was linked, so they are
    // announced to the canvas now.
    tell_canvas_everything(x);
    x->patchercomponent->initBoundsAndVisibility();
    // A patcher that already hosts tabs shows them from the start.
    if (x->patcherframe)
        x->patcherframe->updateTabs();
    jboxgroup_attach_patcherview(&x->ob);
    follow_mapping_mode(x);
    count_instances(+1);
    return x;
}

void patcherview_free(t_patcherview *x)
{
    // A view on a tab of its window's frame may go before its tab does.
    if (PatcherFrameComponent *frame = x->patcherframe ? nullptr : frame_of(x))
        frame->forgetTabPatcherview(&x->ob);
    // Set before the view is hidden and its parts go, so code reached during the teardown can tell
    // that the view is on its way out.
    x->freeing = 1;
    patcherview_invis(&x->ob);
    if (x->explorertarget)
        object_detach_byptr(x, x->explorertarget);
    if (x->drawercontroller)
        object_free(x->drawercontroller);
    x->drawercontroller = nullptr;
    free_find_state(x);
    free_clippings(x);
    if (x->commandupdateqelem)
        object_free(x->commandupdateqelem);
    // Cleared after freeing because schedule_commandupdate tests this pointer and may still be
    // called during the rest of the teardown.
    x->commandupdateqelem = nullptr;
    free_mouse_listeners(x);
    // The canvas goes before the frame that was built around it. A JUCE component removes itself
    // from its parent when destroyed, so the parent should still exist.
    delete x->patchercomponent;
    x->patchercomponent = nullptr;
    delete x->patcherframe;
    x->patcherframe = nullptr;
    if (x->patcher)
        jpatcher_unlinkview(x->patcher, &x->ob);
    // An owned window is freed; a borrowed one belongs to another view and is just detached from.
    if (x->viewownswindow && x->wind)
        object_free(x->wind);
    else
        borrow_window(x, nullptr);
    x->wind = nullptr;
    patcherview_set_jgraphics(&x->ob, nullptr);
    count_instances(-1);
    if (x->tempwindows)
        object_free(x->tempwindows);
}

} // namespace

// Switches the view to a window it does not own. Moving from borrowed A to borrowed B detaches
// from A and attaches to B, and passing the same borrowed window again does neither, so no double
// attachment arises. Null just lets go. A window the view owned is not freed here, though the
// ownership flag is cleared, so a caller must deal with that window itself.
void borrow_window(t_patcherview *x, t_object *wind)
{
    if (x->wind && !x->viewownswindow && x->wind != wind)
        object_detach_byptr(x, x->wind);
    if (wind && (x->wind != wind || x->viewownswindow))
        object_attach_byptr_register(x, wind, sym("nobox"));
    x->wind = wind;
    x->viewownswindow = 0;
}

// Turns an object into a view record, or null if it is null, of another class, or the class is not
// registered yet. The class is read from the object, so the pointer must be null or live.
t_patcherview *as_view(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<t_patcherview *>(x) : nullptr;
}

void schedule_commandupdate(t_patcherview *x)
{
    // Setting a queue element that is already pending adds no second call, so many changes in a
    // row lead to one refresh_command_states.
    if (x->commandupdateqelem)
        sysqelem_set(x->commandupdateqelem);
}

// Needs an existing canvas and a linked patcher, as neither is tested. Boxes go over as one list,
// lines one by one along the patcher's chain, and the locked background state last.
void tell_canvas_everything(t_patcherview *x)
{
    PatcherComponent *canvas = x->patchercomponent;
    canvas->boxnotify_newobjects(boxes_of(x));
    for (t_object *line = jpatcher_get_firstline(x->patcher); line; line = jpatchline_get_nextline(line))
        canvas->linenotify_newobject(line);
    canvas->patchernotify_bglocked();
}

std::vector<t_object *> boxes_of(t_patcherview *x)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_object *> boxes;
    if (jpatcher_getboxes(x->patcher, &count, &atoms) == KERNEL_ERR_NONE)
        for (long k = 0; k < count; ++k)
            boxes.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    // The atom array is this function's to free, also when the call reports an error. The boxes
    // still belong to the patcher; the vector holds plain pointers to them.
    if (atoms)
        sysmem_freeptr(atoms);
    return boxes;
}

PatcherFrameComponent *frame_of(t_patcherview *x)
{
    if (x->patcherframe)
        return x->patcherframe;
    // A view without a frame, such as one on a tab, uses the frame of its window's root view. If
    // it is the root itself there is none, and callers must expect null.
    t_patcherview *windowview = root_view(x);
    return windowview != x ? windowview->patcherframe : nullptr;
}

// Tells an attribute's listeners that it changed, for code that writes the field directly instead
// of through the attribute setter.
void touch(t_patcherview *x, const char *attribute)
{
    object_attr_touch(&x->ob, sym(attribute));
}

// ATOMTYPE_CANT methods get their arguments unchecked and cannot be called by messages from a
// patcher, so each function's signature must match what its callers pass.
void add_cant_methods(t_class *c, std::initializer_list<MethodEntry> entries)
{
    for (const MethodEntry &e : entries)
        class_addmethod(c, e.fn, e.name, ATOMTYPE_CANT, 0);
}

long instances()
{
    return s_patcherview_instances;
}

} // namespace vyl::editor::view

using namespace vyl::editor;
using namespace vyl::editor::view;

void patcherview_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("patcherview", as_method(patcherview_new), as_method(patcherview_free),
                           sizeof(t_patcherview), nullptr, ATOMTYPE_GIMME, 0);
    // The class must know where the obex pointer lies in the record, since attributes and
    // object_obex_store work through it.
    class_obexoffset_set(c, static_cast<long>(offsetof(t_patcherview, obex)));
    add_attributes(c);
    add_notify_methods(c);
    add_visibility_methods(c);
    add_find_methods(c);
    add_command_methods(c);
    add_window_methods(c);
    add_mapping_methods(c);
    add_clipping_methods(c);
    add_browser_commands(c);
    add_service_methods(c);
    add_image_methods(c);
    add_forwarding_methods(c);
    add_tabmenu_methods(c);
    add_drawer_methods(c);
    add_toolbar_item_methods(c);
    add_audiomute_method(c);
    class_register(_sym_(nobox), c);
    // Set last, so as_view does not recognise views until the class is complete, and a second call
    // returns at the top.
    s_class = c;
    vyl::editor::BoxGroupComponent::installHooks();
    // Dragging a box's contents shows the hand and the offset in the Clue.
    static const t_jboxview_hooks boxview = {
        [](t_object *view, t_object *box, long type) {
            jmouse_setcursor(view, box, static_cast<t_jmouse_cursortype>(type));
        },
        [](const char *headline, const char *text) { jclue_writetext(0, headline, text); },
    };
    // The hooks are passed by address, which is why the table is static and outlives this call.
    jboxview_set_hooks(&boxview);
    // A snippet's picture is its boxes as this view draws them.
    snippet_set_preview([](t_object *view, long count, t_object **boxes) -> char * {
        t_jsurface *surface = patcherview_getexportimagesurface_ex(view, 72, count, boxes, 1, 1, nullptr);
        if (!surface)
            return nullptr;
        char *text = nullptr;
        unsigned long size = 0;
        jgraphics_write_image_surface_to_base64(surface, 0, &text, &size);
        // The surface is destroyed here, but the text is not: it passes to the caller, and is null
        // if nothing was written.
        jgraphics_surface_destroy(surface);
        return text;
    });
}

void patcherview_initjuce(void)
{
    if (!s_vylLookAndFeelInstance) {
        s_vylLookAndFeelInstance = new VylLookAndFeel();
        // JUCE does not take ownership of the default look, so the pointer is kept for
        // patcherview_uninitjuce to delete. It is set before the tooltip window is made.
        juce::LookAndFeel::setDefaultLookAndFeel(s_vylLookAndFeelInstance);
    }
    if (!s_tooltipWindowInstance)
        s_tooltipWindowInstance = new VylTooltipWindow();
}

void patcherview_uninitjuce(void)
{
    // The tooltip window is a component too, so it goes while the look still exists. Clearing both
    // pointers lets patcherview_initjuce build them again.
    delete s_tooltipWindowInstance;
    s_tooltipWindowInstance = nullptr;
    sysmenu_shutdown();
    // Components still standing fall back to the toolkit's own look.
    if (s_vylLookAndFeelInstance) {
        // The default is reset before the delete, or JUCE would keep a pointer to a destroyed
        // look.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        delete s_vylLookAndFeelInstance;
        s_vylLookAndFeelInstance = nullptr;
    }
}
