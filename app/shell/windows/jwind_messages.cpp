/*
 * The window object's messages: showing and hiding, minimising and
 * zooming, geometry and coordinates, the owner's file, the commands the
 * command target answers, and the old "window" messages of scripting,
 * which it passes on as "jw_" words.  Each needs the window the object
 * owns and does nothing without it.
 */
#include <cmath>
#include <string>

#include "jwind_record.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace vyl::windows {
namespace {

// Handlers that mostly check for the native window and hand a request on to it, or to the owner or
// command target. Showing, hiding and raising also update the window order through order_tofront
// and order_remove. Opening or revealing the owner's file goes through owner_file, which yields an
// absolute path or nothing. The "window" handler builds the name of another message and sends it
// back to the same object. add_messages binds the handlers to their names in one of two calling
// forms.
void minimize(t_jwind *x, t_symbol *, long, t_atom *)
{
    // A floating, hidden or already minimised window is left alone; visibility is read from the
    // object's attribute, not from the native window.
    if (x->component && !x->component->isMinimised() && !x->component->isFloating() &&
        object_attr_getchar(x, _sym_(visible)))
        x->component->setMinimised(true);
}

void restore(t_jwind *x, t_symbol *, long, t_atom *)
{
    if (x->component)
        x->component->setMinimised(false);
}

void zoomwindow(t_jwind *x, t_symbol *, long, t_atom *)
{
    if (x->component)
        x->component->zoom();
}

void refresh(t_jwind *x, t_symbol *, long, t_atom *)
{
    if (x->component)
        x->component->refreshLook();
}

void bringtofront(t_jwind *x)
{
    if (!x->component)
        return;
    x->component->bringToFront();
    order_tofront(x);
}

void selectwindow(t_jwind *x, t_symbol *, long, t_atom *)
{
    bringtofront(x);
}

void vis(t_jwind *x)
{
    if (!x->component)
        return;
    x->component->makeVisible();
    order_tofront(x);
}

void invis(t_jwind *x)
{
    if (!x->component)
        return;
    x->component->makeInvisible();
    // A hidden window leaves the order, and vis() puts it back at the front.
    order_remove(x);
}

void updatecomponent(t_jwind *x)
{
    if (x->component)
        x->component->updateComponent();
}

void retain(t_jwind *x)
{
    ++x->refcount;
}

void release(t_jwind *x)
{
    --x->refcount;
}

/* The owner's file as an absolute path; empty when it has none or the
   name does not resolve. */
std::string owner_file(t_jwind *x)
{
    t_symbol *path = x->assoc ? object_attr_getsym(x->assoc, _sym_(filepath)) : nullptr;
    if (!path || !path->s_name[0])
        return {};
    char name[MAX_PATH_CHARS] = "";
    char full[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    // Each step must succeed before the next uses its result: the path is split into folder and
    // file name, then these are joined to a full path. An empty file name counts as a failure.
    if (path_frompathname(path->s_name, &folder, name) != 0 || !name[0] ||
        path_toabsolutesystempath(folder, name, full) != 0)
        return {};
    return full;
}

long externaleditor_enabled(t_jwind *x)
{
    // Tests only that a path is set and does not resolve it as owner_file does.
    t_symbol *path = x->assoc ? object_attr_getsym(x->assoc, _sym_(filepath)) : nullptr;
    return path && path->s_name[0] ? 1 : 0;
}

void showinfinder(t_jwind *x)
{
    const std::string file = owner_file(x);
    if (!file.empty() && desktop())
        desktop()->reveal(file);
}

void openexternaleditor(t_jwind *x)
{
    const std::string file = owner_file(x);
    t_object *app = gensym("vyl")->s_thing;
    t_symbol *editor = app ? object_attr_getsym(app, gensym("externaleditor")) : nullptr;
    if (!file.empty() && desktop())
        desktop()->openInEditor(file, editor ? editor->s_name : "");
}

/* "window word args...": the word's "jw_" message, with the patcher and
   the rest of the arguments. */
void window(t_jwind *x, t_object *patcher, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM) {
        object_error(&x->ob, "patcher: window: bad arguments");
        return;
    }
    // "window size 10 20 300 200" becomes the message "jw_size" with the patcher and the four
    // numbers. The prefix keeps a script word from reaching an ordinary message of the same name:
    // "window vis" asks for "jw_vis", not "vis".
    const std::string word = std::string("jw_") + atom_getsym(argv)->s_name;
    object_method(x, gensym(word.c_str()), patcher, argc - 1, argv + 1);
}

void fullscreen(t_jwind *x, long on)
{
    object_attr_setchar(x, gensym("fullscreen"), on ? 1 : 0);
}

// Despite the name this answers the command target; the field assoc is what getowner gives.
void *getassoc(t_jwind *x)
{
    return x->commandtarget;
}

void *getowner(t_jwind *x)
{
    return x->assoc;
}

void *getwind(t_jwind *x)
{
    return x;
}

void *getsyswind(t_jwind *x)
{
    return jwind_getsyswind(x);
}

void getcomponentpeer(t_jwind *x, void **peer)
{
    // Without a window the caller's variable is set to null, so it need not be preset.
    if (peer)
        *peer = x->component ? x->component->peer() : nullptr;
}

void getcomponent(t_jwind *x, void **component)
{
    if (component)
        *component = x->component ? x->component->component() : nullptr;
}

void repaint(t_jwind *x)
{
    // Only sets the queue element, so the caller does not wait for the drawing.
    qelem_set(x->repaint);
}

void screentocanvas(t_jwind *x, long sx, long sy, double *cx, double *cy)
{
    // Without a window the origin is 0, 0 and coordinates pass unchanged. With the window's
    // position at 100, 50 the screen point 130, 80 is 30, 30 on the canvas. Either result pointer
    // may be null.
    const t_pt at = x->component ? x->component->position() : t_pt{0, 0};
    if (cx)
        *cx = static_cast<double>(sx) - at.x;
    if (cy)
        *cy = static_cast<double>(sy) - at.y;
}

void canvastoscreen(t_jwind *x, double cx, double cy, long *sx, long *sy)
{
    const t_pt at = x->component ? x->component->position() : t_pt{0, 0};
    // The two terms are rounded separately: canvas 10.4 in a window at 100.4 gives 10 + 100 = 110,
    // where rounding the sum 110.8 would give 111.
    if (sx)
        *sx = std::lround(cx) + std::lround(at.x);
    if (sy)
        *sy = std::lround(cy) + std::lround(at.y);
}

void moveifoffdisplay(t_jwind *x)
{
    if (x->component)
        x->component->moveIfOffDisplay();
}

long answer_yes(t_jwind *)
{
    return 1;
}

void topmost(t_jwind *x, long on)
{
    if (x->component)
        x->component->setTopmost(on != 0);
}

void movetomainscreen(t_jwind *x)
{
    if (!x->component || !desktop())
        return;
    const t_rect area = desktop()->mainUserArea();
    // The size is kept and only the corner moves: with a user area starting at 0, 40 the content
    // goes to 100, 140.
    t_rect rect = x->component->contentRect();
    rect.x = area.x + 100;
    rect.y = area.y + 100;
    jwind_setrect(x, &rect);
}

long canclose(t_jwind *x)
{
    return x->component && x->component->hasButton(Button::close) ? 1 : 0;
}

void reference(t_jwind *x)
{
    // A lookup that gives method_false means the target lacks the message, so only a target that
    // implements "reference" gets it; otherwise the application object is asked, if there is one.
    if (x->commandtarget && object_getmethod(x->commandtarget, gensym("reference")) != as_method(method_false))
        object_method(x->commandtarget, gensym("reference"));
    else if (t_object *app = gensym("vyl")->s_thing)
        object_method(app, gensym("showunibrowser"));
}

long reference_enable(t_jwind *x)
{
    static t_symbol *const enable = gensym("reference_enable");
    // Without a target that implements the query the command stays enabled, because reference()
    // can still turn to the application object.
    if (!x->commandtarget || object_getmethod(x->commandtarget, enable) == as_method(method_false))
        return 1;
    return reinterpret_cast<long>(object_method(x->commandtarget, enable, gensym("reference")));
}

void scrollto(t_jwind *x, void *point, long flag)
{
    if (x->assoc)
        object_method(x->assoc, _sym_(scrollto), point, flag);
}

void getrect(t_jwind *x, t_rect *rect)
{
    jwind_getrect(x, rect);
}

void setrect(t_jwind *x, t_rect *rect)
{
    jwind_setrect(x, rect);
}

} // namespace

void add_messages(t_class *c)
{
    // Handlers here must take the message symbol, a count and the atoms, the form that
    // ATOMTYPE_GIMME stands for.
    const struct {
        method fn;
        const char *name;
    } typed[] = {
        {as_method(minimize), "minimize"},         {as_method(restore), "restore"},
        {as_method(zoomwindow), "zoomwindow"},     {as_method(refresh), "refresh"},
        {as_method(selectwindow), "selectwindow"},
    };
    for (const auto &m : typed)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_GIMME, 0);
    // These are called from code with exactly the parameters each handler declares. The cast to
    // method hides the types from the compiler, so changing a signature means changing its callers
    // too.
    const struct {
        method fn;
        const char *name;
    } direct[] = {
        {as_method(scrollto), "scrollto"},
        {as_method(vis), "vis"},
        {as_method(updatecomponent), "updatecomponent"},
        {as_method(invis), "invis"},
        {as_method(getrect), "getrect"},
        {as_method(setrect), "setrect"},
        {as_method(retain), "imbed"},
        {as_method(retain), "retain"},
        {as_method(release), "release"},
        {as_method(externaleditor_enabled), "externaleditor_enabled"},
        {as_method(showinfinder), "showinfinder"},
        {as_method(openexternaleditor), "openexternaleditor"},
        {as_method(window), "window"},
        {as_method(fullscreen), "fullscreen"},
        {as_method(getassoc), "getassoc"},
        {as_method(getowner), "getowner"},
        {as_method(getwind), "getwind"},
        {as_method(getsyswind), "getsyswind"},
        {as_method(getcomponentpeer), "getcomponentpeer"},
        {as_method(getcomponent), "getcomponent"},
        {as_method(repaint), "repaint"},
        {as_method(screentocanvas), "screentocanvas"},
        {as_method(canvastoscreen), "canvastoscreen"},
        {as_method(moveifoffdisplay), "moveifoffdisplay"},
        {as_method(answer_yes), "focusonvis"},
        {as_method(answer_yes), "paintsbackground"},
        {as_method(topmost), "topmost"},
        {as_method(movetomainscreen), "movetomainscreen"},
        {as_method(bringtofront), "bringtofront"},
        {as_method(canclose), "canclose"},
        {as_method(reference), "reference"},
        {as_method(reference_enable), "reference_enable"},
    };
    for (const auto &m : direct)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

} // namespace vyl::windows
