/*
 * The web view box "jweb": a page in a patcher.  The box keeps the page's
 * address ("url", in the portable form of jweb_urls.h), its render mode
 * and title settings, passes navigation, edit, find and script requests to
 * its page (jweb_page.h, made with its first view while the engine runs),
 * and sends what the page reports out of its one outlet.  Every request
 * arriving off the main thread is run there, in order.  Without the
 * engine it keeps and saves its attributes, steps through the addresses it
 * was asked to read, and paints its info panel.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "jweb_page.h"
#include "jweb_urls.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom_format.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dialogs.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/types.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/web_engine.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/jgraphics_view.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/proxy.h"
#include "vyl/patcherview.h"
#include "vyl/pathobject.h"
#include "vyl/path_names.h"
#include "vyl/post.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::web::JwebPage;

/* What the box keeps beside its record: the page, and without one the
   addresses read. */
struct BoxState {
    // Null until the first view arrives, and still null afterwards if no page could be made, so
    // every use tests it.
    std::unique_ptr<JwebPage> page;
    // Stored addresses in the order read, filled only while there is no page.
    std::vector<std::string> history;
    // Index of the address shown; once history has an entry it stays below history.size().
    size_t current = 0;
    // The find bar's text as last read; empty means there is nothing to look for.
    std::string findtext;
    // jweb_lastmessage hands out a pointer into this string, which the next message makes stale.
    std::string lastmessage;
};

// The record comes from object_alloc, which runs no C++ constructors. Members that need them live
// in BoxState, made in jweb_new and deleted in jweb_free.
struct t_jweb {
    // Must stay first: jweb_address and jweb_lastmessage cast the box's object pointer straight to
    // t_jweb.
    t_jbox box;
    t_outlet *outlet;
    t_symbol *url;
    t_symbol *title;
    // Index into the attribute's enumvals: 0 offscreen, 1 onscreen, 2 offscreen with a transparent
    // background.
    long rendermode;
    t_object *owner;
    // The view whose find bar this box serves, or null; set_findmaster keeps it in step with the
    // view's "findmaster" attribute.
    t_object *findview;
    t_symbol *patcher_title_prefix;
    char patcher_title;
    // Nonzero when the next return key in the find bar has to start a search instead of stepping
    // to the next match.
    char newsearch;
    BoxState *state;
    t_qelem *loaded; // tells clients "onloadend" after a read without a page
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *as_object(t_jweb *x)
{
    return &x->box.b_ob;
}

t_object *first_view(t_jweb *x)
{
    t_object *patcher = jbox_get_patcher(as_object(x));
    return patcher ? jpatcher_get_firstview(patcher) : nullptr;
}

// Only the onscreen mode ever hides the page: there it shows when the top view is locked, and
// without a view it counts as hidden. The other modes answer true whatever the view.
bool wanted_visible(t_jweb *x, t_object *view)
{
    t_object *top = view ? patcherview_get_topview(view) : nullptr;
    return x->rendermode != 1 || (top && object_attr_getlong(top, sym("locked")));
}

// The redraw is needed even without a page, since jweb_paint uses the same test to decide whether
// the info panel appears.
void adjust_visibility(t_jweb *x, t_object *view)
{
    if (x->state->page)
        x->state->page->show_in(view, wanted_visible(x, view));
    jbox_redraw(&x->box);
}

/* ---- Addresses ---- */

t_pathid patcher_folder(t_jweb *x)
{
    t_object *patcher = jbox_get_patcher(as_object(x));
    t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
    // Folder 0 stands for a box without a patcher.
    return top ? t_pathid(object_attr_getlong(top, sym("vol"))) : 0;
}

// Run by the qelem after a read without a page. Clients get the same notification as from
// jweb_onloadend, but nothing leaves the outlet.
void tell_loaded(t_jweb *x)
{
    object_notify(as_object(x), sym("onloadend"), nullptr);
}

// All new addresses end up here. The portable form is what the box keeps and saves; the form a
// page can load is worked out from it each time, against the patcher's present folder.
void store_and_load(t_jweb *x, t_symbol *address)
{
    const std::string stored = vyl::web::stored_url(address->s_name, patcher_folder(x));
    x->url = sym(stored.c_str());
    BoxState &s = *x->state;
    if (s.page) {
        s.page->load(vyl::web::loaded_url(stored, patcher_folder(x)));
    } else {
        // With a, b, c read and a current, reading d leaves a, d with d current. The test for an
        // empty list matters, as resize(1) would put an empty address in front of the first one.
        if (!s.history.empty())
            s.history.resize(s.current + 1); // a new address ends the forward list
        s.history.push_back(stored);
        s.current = s.history.size() - 1;
        qelem_set(x->loaded);
    }
    jbox_redraw(&x->box);
}

// A read without a symbol empties the address, which brings back the info panel; the page and the
// history are left as they are.
void do_read(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM) {
        store_and_load(x, atom_getsym(argv));
        return;
    }
    x->url = sym("");
    jbox_redraw(&x->box);
}

// Only the first atom goes along; anything after the address is dropped.
void jweb_read(t_jweb *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(do_read), s, short(argc > 1 ? 1 : argc), argv);
}

void do_store(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc > 0)
        store_and_load(x, atom_getsym(argv));
}

// The attribute's setter does not write the field itself: store_and_load does so when the deferred
// call runs, so the old address can still be read until then. An empty address is ignored; "read"
// without arguments is the way to clear it.
t_kernel_err url_set(t_jweb *x, t_object *, long argc, t_atom *argv)
{
    t_symbol *address = argc > 0 ? atom_getsym(argv) : nullptr;
    if (address && *address->s_name)
        defer(x, as_method(do_store), nullptr, 1, argv);
    return KERNEL_ERR_NONE;
}

// A given name is looked up as a path; without one the user picks a file. A name not found, a
// cancelled dialog or a path that cannot be made absolute ends the call with the address
// unchanged.
void jweb_readfile(t_jweb *x, t_symbol *name)
{
    char filename[4096] = "";
    t_pathid folder = 0;
    if (name && *name->s_name) {
        if (path_frompathname(name->s_name, &folder, filename) != 0 || !filename[0])
            return;
    } else {
        short chosen = 0;
        t_fourcc type = 0;
        if (open_dialog(filename, &chosen, &type, nullptr, 0) != 0)
            return;
        folder = chosen;
    }
    char full[4096] = "";
    if (path_toabsolutesystempath(folder, filename, full) != 0)
        return;
    // Going through the attribute takes the same way as any other address: url_set, then
    // store_and_load.
    object_attr_setsym(x, sym("url"), sym((std::string("file://") + full).c_str()));
}

/* ---- Navigation, editing, script ---- */

void history_step(t_jweb *x, int step)
{
    BoxState &s = *x->state;
    // Stops at both ends. The forward test adds 1 to current rather than taking 1 from the size,
    // which would wrap around for an empty list.
    if (step < 0 ? s.current == 0 || s.history.empty() : s.current + 1 >= s.history.size())
        return;
    // A step of -1 becomes a huge unsigned number, but the sum wraps back to the right index: 2
    // and -1 give 1. The test above keeps 0 from stepping down.
    s.current += step;
    x->url = sym(s.history[s.current].c_str());
    qelem_set(x->loaded);
    jbox_redraw(&x->box);
}

// A page gets every command by name. Without one only back and forward do something, in the box's
// own history; the rest are dropped.
void do_command(t_jweb *x, t_symbol *s, long, t_atom *)
{
    if (x->state->page)
        x->state->page->command(s->s_name);
    else if (s == sym("back") || s == sym("forward"))
        history_step(x, s == sym("back") ? -1 : 1);
}

// Makes one handler for each command name, since a handler is given the box but not the message
// that called it.
template <const char *Name>
void jweb_command(t_jweb *x)
{
    defer(x, as_method(do_command), sym(Name), 0, nullptr);
}

// A string literal cannot be a template argument, so the names are arrays at namespace scope.
// These are the words the page's command() receives, whatever message the handler is registered
// under.
constexpr char kBack[] = "back", kForward[] = "forward", kReload[] = "reload", kCut[] = "cut", kCopy[] = "copy",
               kPaste[] = "paste", kDelete[] = "delete", kUndo[] = "undo", kRedo[] = "redo",
               kSelectAll[] = "selectall";

// Without a page this is the same limit that history_step keeps, so the flag is set exactly when a
// step back would work.
void jweb_canback(t_jweb *x, char *flag)
{
    if (!flag)
        return;
    const BoxState &s = *x->state;
    *flag = s.page ? s.page->can_go_back() : !s.history.empty() && s.current > 0;
}

void jweb_canforward(t_jweb *x, char *flag)
{
    if (!flag)
        return;
    const BoxState &s = *x->state;
    *flag = s.page ? s.page->can_go_forward() : s.current + 1 < s.history.size();
}

// The edit commands are offered at all times; do_command drops them when there is no page.
void jweb_canedit(t_jweb *, char *flag)
{
    if (flag)
        *flag = 1;
}

// Script that arrives before there is a page is dropped, not kept for later.
void do_javascript(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    if (x->state->page && argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        x->state->page->execute_javascript(atom_getsym(argv)->s_name);
}

void jweb_executejavascript(t_jweb *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(do_javascript), s, short(argc > 0 ? 1 : 0), argv);
}

/* Everything else is the page's script objects'; the box keeps the last. */
void do_anything(t_jweb *x, t_symbol *s, long argc, t_atom *argv)
{
    if (x->state->page)
        x->state->page->pass_on(s, argc, argv);
    long size = 0;
    char *text = nullptr;
    atom_gettext(argc, argv, &size, &text, 0);
    // The blank is added only when there are arguments: foo with 1 2 is kept as "foo 1 2", foo
    // alone as "foo". The buffer that atom_gettext made is freed below.
    x->state->lastmessage = std::string(s ? s->s_name : "") + (text && *text ? " " : "") + (text ? text : "");
    if (text)
        sysmem_freeptr(text);
}

void jweb_anything(t_jweb *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(do_anything), s, short(argc), argv);
}

/* ---- What the page reports ---- */

void jweb_onloadstart(t_jweb *x)
{
    outlet_anything(x->outlet, sym("onloadstart"), 0, nullptr);
}

// The status goes out of the outlet first, then the box's clients are notified; they are not given
// the status.
void jweb_onloadend(t_jweb *x, long status)
{
    t_atom a;
    atom_setlong(&a, status);
    outlet_anything(x->outlet, sym("onloadend"), 1, &a);
    object_notify(as_object(x), sym("onloadend"), nullptr);
}

// The new address is sent out but not stored in the url field, so following links does not change
// what the patcher saves. The owner is told only that something changed.
void jweb_onaddresschange(t_jweb *x, const char *address)
{
    t_atom a;
    atom_setsym(&a, sym(address ? address : ""));
    outlet_anything(x->outlet, sym("url"), 1, &a);
    if (x->owner)
        object_method(x->owner, sym("addresschange"));
}

// Runs deferred from jweb_ontitlechange. The title is stored before anything is sent, so whoever
// receives the message already finds the new one in the box.
void do_title(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1)
        return;
    x->title = atom_getsym(argv);
    outlet_anything(x->outlet, sym("title"), 1, argv);
    if (x->patcher_title) {
        const char *prefix = x->patcher_title_prefix ? x->patcher_title_prefix->s_name : "";
        // With the prefix Help and the title Intro the window is called "Help: Intro"; without a
        // prefix it is just "Intro".
        t_symbol *whole = *prefix ? sym((std::string(prefix) + ": " + x->title->s_name).c_str()) : x->title;
        t_object *patcher = jbox_get_patcher(as_object(x));
        if (patcher)
            jpatcher_set_title(patcher, whole);
        // The patcher and its first view each have a title of their own, so both are set.
        if (t_object *view = first_view(x))
            object_attr_setsym(view, sym("title"), whole);
    }
    jbox_redraw(&x->box);
}

// A missing title becomes an empty symbol, so do_title can read its name without a test.
void jweb_ontitlechange(t_jweb *x, const char *title)
{
    t_atom a;
    atom_setsym(&a, sym(title ? title : ""));
    defer(x, as_method(do_title), nullptr, 1, &a);
}

// Answers "mousedown" and "onloadingstatechange", which the box accepts and does nothing about.
void jweb_nothing(t_jweb *)
{
}

// Answers 1 when the page was given the cursor, which happens only in mode 0, and 0 otherwise.
long jweb_oncursorchange(t_jweb *x, const char *cursor)
{
    if (x->rendermode != 0 || !x->state->page)
        return 0;
    x->state->page->cursor_changed(cursor);
    return 1;
}

void jweb_ongotfocus(t_jweb *x)
{
    if (x->rendermode != 1 || !x->state->page)
        return;
    x->state->page->focus_page();
    t_object *view = first_view(x);
    // The view is activated only if it is not active already, so repeated focus reports do not
    // activate it again.
    if (view && !object_attr_getlong(view, sym("active"))) {
        t_atom on;
        atom_setlong(&on, 1);
        object_method_typed(view, sym("activate"), 1, &on, nullptr);
    }
}

// The result is cleared first, so the caller gets null when neither the page nor the view can
// supply a window.
void jweb_nativewindow(t_jweb *x, void **out)
{
    if (!out)
        return;
    *out = nullptr;
    t_object *view = first_view(x);
    if (x->rendermode == 1 && x->state->page) // the page's own window, in whichever view holds it
        *out = reinterpret_cast<void *>(x->state->page->native_window(view));
    else if (view && zgetfn(view, sym("nativewindow")))
        object_method(view, sym("nativewindow"), out);
}

void do_v8_outlet(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc <= 0)
        return;
    if (argc > 1)
        outlet_list(x->outlet, nullptr, short(argc), argv);
    else if (atom_gettype(argv) == ATOMTYPE_SYM)
        outlet_anything(x->outlet, atom_getsym(argv), 0, nullptr);
    else if (atom_gettype(argv) == ATOMTYPE_FLOAT)
        outlet_float(x->outlet, atom_getfloat(argv));
    else if (atom_gettype(argv) == ATOMTYPE_LONG)
        outlet_int(x->outlet, atom_getlong(argv));
}

void jweb_v8_outlet(t_jweb *x, long argc, t_atom *argv)
{
    defer(x, as_method(do_v8_outlet), nullptr, short(argc), argv);
}

/* ---- Page messages: "vylmessage:" and "vyl:" URLs ---- */

void jweb_dorefwindowsearch(t_jweb *x, const char *url, const char *path)
{
    bool failed = false;
    const std::string address = vyl::web::search_results_url(url, path, &failed);
    // Failure and an empty address are tested apart: a failure is reported, but an address that
    // came back with it is still read.
    if (failed)
        object_error(as_object(x), "could not rewrite URL for search");
    if (address.empty())
        return;
    t_atom a;
    atom_setsym(&a, sym(address.c_str()));
    // The results page is opened like any address the user asks for, so it becomes the box's
    // stored address too.
    jweb_read(x, sym("read"), 1, &a);
}

// Only the scheme "vyl" with "db.refwindowsearch" somewhere in its path is a search, rewritten
// from the box's present address. Everything else goes to jweb_dovylmessage, which is given the
// outlet.
void do_vylurlcallback(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *scheme = argc >= 2 ? atom_getsym(argv) : nullptr;
    t_symbol *path = argc >= 2 ? atom_getsym(argv + 1) : nullptr;
    if (!scheme || !path)
        return;
    if (scheme == sym("vyl") && std::strstr(path->s_name, "db.refwindowsearch"))
        jweb_dorefwindowsearch(x, x->url->s_name, path->s_name);
    else
        jweb_dovylmessage(x->outlet, scheme->s_name, path->s_name);
}

// Null texts become empty symbols, so the deferred function always finds two names it can read.
void jweb_vylurlcallback(t_jweb *x, const char *scheme, const char *path)
{
    t_atom texts[2];
    atom_setsym(texts, sym(scheme ? scheme : ""));
    atom_setsym(texts + 1, sym(path ? path : ""));
    defer(x, as_method(do_vylurlcallback), sym("vylurlcallback"), 2, texts);
}

/* ---- Find, in an on-screen page ---- */

void search(t_jweb *x, bool forward, bool next)
{
    if (!x->state->page)
        return;
    // An empty text ends the search instead of looking for nothing, and the next one counts as
    // new.
    if (x->state->findtext.empty()) {
        x->state->page->stop_finding();
        x->newsearch = 1;
    } else {
        x->state->page->find(x->state->findtext, forward, next);
    }
}

/* Sets the view's flag, as the view asks, and answers it too. */
long jweb_showfind(t_jweb *x, long *flag)
{
    // The find bar belongs to the onscreen mode alone.
    const long shown = x->rendermode == 1;
    if (flag)
        *flag = shown;
    return shown;
}

// Next and previous both continue the running search; only the direction differs.
void jweb_findnextclicked(t_jweb *x)
{
    search(x, true, true);
}

void jweb_findprevclicked(t_jweb *x)
{
    search(x, false, true);
}

void jweb_findtextchanged(t_jweb *x)
{
    // Not every view has a find bar to ask, so the method is looked up before it is called.
    if (!x->findview || !zgetfn(x->findview, sym("getfindtext")))
        return;
    char *text = nullptr; // a copy of the bar's text, ours to free
    object_method(x->findview, sym("getfindtext"), &text);
    if (!text)
        return;
    x->state->findtext = text;
    sysmem_freeptr(text);
    // The changed text is a search of its own, so it starts forward and not as a continuation.
    search(x, true, false);
    x->newsearch = 0;
}

// With a text to find and newsearch at 1, the first return starts the search and each later one
// moves to the next match.
void jweb_findreturnkeypressed(t_jweb *x)
{
    search(x, true, !x->newsearch);
    x->newsearch = 0;
}

// The view closes its side first, then the page drops its search; setting newsearch makes the next
// return start afresh.
void jweb_finddoneclicked(t_jweb *x)
{
    if (!x->findview)
        return;
    if (zgetfn(x->findview, sym("finddoneclicked")))
        object_method(x->findview, sym("finddoneclicked"));
    if (x->state->page)
        x->state->page->stop_finding();
    x->newsearch = 1;
}

long jweb_find_enableselectall(t_jweb *)
{
    return 0;
}

// Both sides of the role are changed together: a master gives the view this box and the box this
// view, a null master clears both.
void set_findmaster(t_jweb *x, t_object *view, t_object *master)
{
    if (view)
        object_attr_setobj(view, sym("findmaster"), master);
    x->findview = master ? view : nullptr;
}

/* ---- Views ---- */

void jweb_newpatcherview(t_jweb *x, t_object *view)
{
    BoxState &s = *x->state;
    // One page serves all views of the box: the first view makes it and later ones are added to
    // it. If none could be made, each new view tries again.
    if (!s.page)
        s.page = vyl::web::make_jweb_page(as_object(x));
    if (s.page) {
        // The page starts from the url field, not from the history, so an address set before any
        // view existed is loaded here.
        s.page->add_view(view, x->rendermode, vyl::web::loaded_url(x->url->s_name, patcher_folder(x)));
        // Visibility comes after add_view, because the page has to know the view before it can be
        // shown in it.
        adjust_visibility(x, view);
    }
    // Attaching to the view is what brings its "locked" changes to jweb_notify.
    object_attach_byptr_register(x, view, sym("nobox"));
}

/* A view going may have deleted the component it showed first, and a
   hidden box's page may never have shown in it: the box forgets the view
   (and its find master role) all the same, so that nothing is asked of it
   once it is gone. */
void jweb_freepatcherview(t_jweb *x, t_object *view)
{
    // The role is given back only if this is the view that holds it; the box may be serving the
    // find bar of another.
    if (x->findview == view)
        set_findmaster(x, view, nullptr);
    if (!x->state->page || !x->state->page->remove_view(view))
        return;
    object_detach_byptr(x, view);
}

// The box offers itself for find only in onscreen mode, while it serves no other view and the view
// has no master yet, so the first such box in a view keeps the role.
void jweb_patcherview_vis(t_jweb *x, t_object *view)
{
    adjust_visibility(x, view);
    if (x->rendermode == 1 && !x->findview && view && !object_attr_getobj(view, sym("findmaster")))
        set_findmaster(x, view, as_object(x));
}

// Hides the page in this view but does not remove it, so jweb_patcherview_vis can show it again.
void jweb_patcherview_invis(t_jweb *x, t_object *view)
{
    if (x->state->page)
        x->state->page->show_in(view, false);
}

void do_rendermode(t_jweb *x, t_symbol *, long argc, t_atom *argv)
{
    // The field is set before the page is touched, since adjust_visibility decides by it. A call
    // without a value selects mode 0.
    x->rendermode = argc > 0 ? long(atom_getlong(argv)) : 0;
    if (x->state->page) {
        x->state->page->set_mode(x->rendermode, vyl::web::loaded_url(x->url->s_name, patcher_folder(x)));
        // A new mode can change the answer of wanted_visible for each view, so all of them are
        // gone through again.
        for (t_object *view : x->state->page->views())
            adjust_visibility(x, view);
    }
    jbox_redraw(&x->box);
}

// Setting the mode it already has does nothing, so the page is not switched needlessly. Otherwise
// the field changes only when do_rendermode runs.
t_kernel_err rendermode_set(t_jweb *x, t_object *, long argc, t_atom *argv)
{
    const long mode = argc > 0 && argv ? long(atom_getlong(argv)) : 0;
    if (mode == x->rendermode)
        return KERNEL_ERR_NONE;
    t_atom a;
    atom_setlong(&a, mode);
    defer(x, as_method(do_rendermode), nullptr, 1, &a);
    return KERNEL_ERR_NONE;
}

t_atom_long jweb_notify(t_jweb *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (msg == sym("free") && sender == x->findview)
        x->findview = nullptr; // gone without telling: nothing to give back
    if (msg == sym("attr_modified") && data) {
        t_symbol *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        // Locking or unlocking a view shows or hides an onscreen page in it; the sender is the
        // view to adjust.
        if (name == sym("locked") && object_classname(sender) == sym("patcherview"))
            adjust_visibility(x, static_cast<t_object *>(sender));
        else if (name == sym("colortheme") && sender == sym("vyl")->s_thing && x->state->page)
            x->state->page->theme_changed();
    }
    // Every message goes on to the box's base class, including those handled above.
    return jbox_notify(&x->box, s, msg, sender, data);
}

/* ---- Drawing: the info panel where no page is shown ---- */

void draw_line(t_jgraphics *g, t_jfont *font, const char *text, double y, double height, double width)
{
    t_jtextlayout *layout = jtextlayout_create();
    const t_jrgba ink = {0, 0, 0, 1};
    jtextlayout_set(layout, text, font, 0, y, width, height, JGRAPHICS_TEXT_JUSTIFICATION_CENTERED,
                    JGRAPHICS_TEXTLAYOUT_USEELLIPSIS);
    jtextlayout_settextcolor(layout, &ink);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
}

// The panel is left out only when there is a page, it is wanted in this view and an address is
// set. An onscreen page in an unlocked patcher therefore gives way to the panel.
void jweb_paint(t_jweb *x, t_object *view)
{
    if (x->state->page && wanted_visible(x, view) && *x->url->s_name)
        return;
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r;
    if (!g || jbox_get_rect_for_view(as_object(x), view, &r) != KERNEL_ERR_NONE)
        return;
    const t_jrgba grey = {0.8667, 0.8667, 0.8667, 1};
    jgraphics_set_source_jrgba(g, &grey);
    // One unit stays free on each side: a box of 320 by 240 gets a fill of 318 by 238.
    jgraphics_rectangle(g, 1, 1, r.width - 2, r.height - 2);
    jgraphics_fill(g);
    t_jfont *font = jfont_create(jbox_get_fontname(as_object(x))->s_name, JGRAPHICS_FONT_SLANT_NORMAL,
                                 JGRAPHICS_FONT_WEIGHT_NORMAL, 10);
    // A box without an address shows its class name instead.
    draw_line(g, font, *x->url->s_name ? x->url->s_name : "jweb", 10, 20, r.width);
    draw_line(g, font, x->title->s_name, 20, 30, r.width);
    jfont_destroy(font);
}

/* ---- Life ---- */

void post_unavailable_once()
{
    // Shared by all boxes, so the reason is posted once per run and not for every box.
    static bool posted = false;
    if (posted)
        return;
    posted = true;
    post("jweb: web pages are not shown: %s", web_engine_unavailable_reason().c_str());
}

// Builds the box in an order that the attributes depend on: state, symbols and qelem first, then
// the base box and the outlet, and only then the saved attributes, whose setters can use all of
// these.
void *jweb_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    if (vyl_cef_isavailable())
        vyl_cef_startup();
    else
        post_unavailable_once();
    auto *x = static_cast<t_jweb *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->state = new BoxState;
    // Empty symbols rather than null, because the code reads the names of url and title without
    // testing the pointers.
    x->url = x->title = x->patcher_title_prefix = sym("");
    x->newsearch = 1;
    x->loaded = qelem_new(x, as_method(tell_loaded));
    const t_kernel_err made = jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN | BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH |
                                                     BOXFLAG_CANHILITE, argc, argv);
    x->outlet = static_cast<t_outlet *>(outlet_new(x, nullptr));
    // No view exists yet, so a saved address goes into the url field and the history;
    // jweb_newpatcherview loads it once it makes the page.
    attr_dictionary_process(x, d);
    if (made == KERNEL_ERR_NONE)
        jbox_ready(&x->box);
    if (t_object *app = sym("vyl")->s_thing) // its "colortheme" reaches the page
        object_attach_byptr_register(x, app, sym("nobox"));
    return x;
}

// The find role is given back before the state goes, and the page goes before the engine's
// shutdown call, so the browser is closed while the engine can still do it.
void jweb_free(t_jweb *x)
{
    if (x->findview)
        set_findmaster(x, x->findview, nullptr);
    if (t_object *app = sym("vyl")->s_thing)
        object_detach_byptr(x, app);
    delete x->state; // the page closes its browser and forgets this box
    if (x->loaded)
        qelem_free(x->loaded);
    // Answers the startup call that jweb_new made for this box.
    if (vyl_cef_isavailable())
        vyl_cef_shutdown(0);
    jbox_free(&x->box);
}

// The value is kept in the field at the given offset of t_jweb. Without a setter it is written
// there directly, so anything that has to follow a change needs one.
void add_attr(t_class *c, const char *name, const char *type, long flags, long offset, method set = nullptr)
{
    class_addattr(c, attr_offset_new(name, sym(type), flags, nullptr, set, offset));
}

void add_attributes(t_class *c)
{
    add_attr(c, "url", "symbol", 0, offsetof(t_jweb, url), as_method(url_set));
    class_attr_addattr_parse(c, "url", "label", sym("symbol"), 0, "\"Initial URL\"");
    class_attr_addattr_parse(c, "url", "save", sym("long"), 0, "1");
    class_attr_addattr_parse(c, "url", "basic", sym("long"), 0, "1");
    add_attr(c, "rendermode", "long", 0, offsetof(t_jweb, rendermode), as_method(rendermode_set));
    class_attr_addattr_parse(c, "rendermode", "save", sym("long"), 0, "1");
    // With this style the saved number is a position in the list below: 1 means Onscreen.
    class_attr_addattr_parse(c, "rendermode", "style", sym("symbol"), 0, "enumindex");
    class_attr_addattr_parse(c, "rendermode", "enumvals", sym("atom"), 0,
                             "Offscreen Onscreen \"Offscreen with Transparent Background\"");
    add_attr(c, "patcher_title", "char", 0, offsetof(t_jweb, patcher_title));
    class_attr_addattr_parse(c, "patcher_title", "invisible", sym("long"), 0, "1");
    add_attr(c, "patcher_title_prefix", "symbol", 0, offsetof(t_jweb, patcher_title_prefix));
    class_attr_addattr_parse(c, "patcher_title_prefix", "invisible", sym("long"), 0, "1");
    add_attr(c, "owner", "object", ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER, offsetof(t_jweb, owner));
    // This attribute and patching_rect are not added here; they come from jbox_initclass, which
    // therefore has to run before this function.
    class_attr_addattr_parse(c, "ignoreclick", "invisible", sym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 320. 240.");
}

void add_methods(t_class *c)
{
    class_addmethod(c, as_method(jweb_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jweb_readfile), "readfile", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(jweb_command<kBack>), "back", 0);
    class_addmethod(c, as_method(jweb_command<kForward>), "forward", 0);
    class_addmethod(c, as_method(jweb_command<kReload>), "reload", 0);
    class_addmethod(c, as_method(jweb_executejavascript), "executejavascript", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jweb_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jweb_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_patcherview_vis), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_patcherview_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_nativewindow), "nativewindow", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_nothing), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_canback), "canback", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_canforward), "canforward", ATOMTYPE_CANT, 0);
    for (const char *name : {"cancut", "cancopy", "canpaste", "canselectall"})
        class_addmethod(c, as_method(jweb_canedit), name, ATOMTYPE_CANT, 0);
    // The message names differ from the page's command names: "bcut" sends "cut" and "bclear"
    // sends "delete".
    class_addmethod(c, as_method(jweb_command<kCut>), "bcut", 0);
    class_addmethod(c, as_method(jweb_command<kCopy>), "bcopy", 0);
    class_addmethod(c, as_method(jweb_command<kPaste>), "bpaste", 0);
    class_addmethod(c, as_method(jweb_command<kDelete>), "bclear", 0);
    class_addmethod(c, as_method(jweb_command<kUndo>), "bundo", 0);
    class_addmethod(c, as_method(jweb_command<kRedo>), "bredo", 0);
    class_addmethod(c, as_method(jweb_command<kSelectAll>), "selectall", 0);
    class_addmethod(c, as_method(jweb_showfind), "showfind", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_findnextclicked), "findnextclicked", 0);
    class_addmethod(c, as_method(jweb_findprevclicked), "findprevclicked", 0);
    class_addmethod(c, as_method(jweb_findtextchanged), "findtextchanged", 0);
    class_addmethod(c, as_method(jweb_findreturnkeypressed), "findreturnkeypressed", 0);
    class_addmethod(c, as_method(jweb_finddoneclicked), "finddoneclicked", 0);
    class_addmethod(c, as_method(jweb_find_enableselectall), "find_enableselectall", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_oncursorchange), "oncursorchange", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_ongotfocus), "ongotfocus", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_nothing), "onloadingstatechange", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_onloadstart), "onloadstart", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_onloadend), "onloadend", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_onaddresschange), "onaddresschange", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_ontitlechange), "ontitlechange", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_v8_outlet), "v8_outlet", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_vylurlcallback), "vylurlcallback", ATOMTYPE_CANT, 0);
}

} // namespace

// The class test comes before the cast, since another object's memory is not laid out as t_jweb.
// For null or another class the answer is an empty text, never null.
const char *jweb_address(t_object *box)
{
    if (!box || object_classname(box) != sym("jweb"))
        return "";
    return reinterpret_cast<t_jweb *>(box)->url->s_name;
}

// The text belongs to the box and lasts until its next message or its end; copy it to keep it.
const char *jweb_lastmessage(t_object *box)
{
    if (!box || object_classname(box) != sym("jweb"))
        return "";
    return reinterpret_cast<t_jweb *>(box)->state->lastmessage.c_str();
}

void cweb_initclass(void)
{
    // A second call returns at once, so the class is registered a single time.
    if (s_class)
        return;
    t_class *c = class_new("jweb", as_method(jweb_new), as_method(jweb_free), sizeof(t_jweb), nullptr,
                           ATOMTYPE_GIMME, 0);
    // Has new boxes made from a dictionary, without which jweb_new makes none.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    add_methods(c);
    add_attributes(c);
    class_register(sym("box"), c);
    s_class = c;
}
