/*
 * The single-object inspector "singleinspector": the window of one client
 * object that is not a box (the application's preferences, a colour
 * theme...).  Values are set on the client directly, and the client hears
 * "inspectorchange" for each; the client shapes the window by answering
 * the messages the window sends it, each of which it may lack.
 */
#include "vyl/internal/jinspector_window.h"

#include <array>
#include <cstring>
#include <map>
#include <set>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace {

// The object header must stay the first member, because pointers to this record and to its
// t_object are cast into each other.
struct t_singleinspector {
    t_object ob;
    // Set to null once the client is freed, while the inspector itself lives on until the deferred
    // free in client_freed runs.
    t_object *inspectee;
    t_object *inspector_patcher;
    t_object *windowview;
    t_object *inspectorbox;
    t_object *tabs;
    t_object *line;
    // The category last chosen, kept for the stored state; the empty symbol until a tab or the
    // stored state supplies one.
    t_symbol *category;
    t_objectlist *objects;
    double tabheight;
    // The code here only reads this flag; it is set through the class attribute of the same name
    // and gates "showattrs".
    char canshowattrs;
    t_object *activeview; /* set by a view while it asks a command of us */
};

using t_rect4 = std::array<double, 4>;

// Null until singleinspector_initclass has finished, which is also how that function knows it has
// already run.
t_class *s_class = nullptr;

// Holds at most one inspector per client, keyed by the client's address. Deferred calls also use
// it to find out whether an inspector still exists.
std::map<t_object *, t_singleinspector *> &singleclients()
{
    static std::map<t_object *, t_singleinspector *> table;
    return table;
}

/* The single inspectors whose client went, until they go too. */
std::set<t_singleinspector *> &orphans()
{
    // An inspector found here is still allocated, since singleinspector_free takes itself out
    // first.
    static std::set<t_singleinspector *> set;
    return set;
}

// Outlives the inspectors: save_rect fills it when a window goes and window_rect reads it when the
// same client is inspected again. Keys are addresses, so an entry must go when its client does.
std::map<t_object *, t_rect4> &clientrects()
{
    static std::map<t_object *, t_rect4> table;
    return table;
}

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_jinspector *insp(t_singleinspector *x)
{
    return reinterpret_cast<t_jinspector *>(x->inspectorbox);
}

// A null client answers false, so callers can ask without testing it first.
bool has(t_object *client, const char *message)
{
    return client && zgetfn(client, sym(message));
}

/* The client's symbol answer to the message, else the fallback. */
t_symbol *ask_symbol(t_object *client, const char *message, t_symbol *fallback)
{
    // The client writes its answer through the pointer. Starting from the fallback covers a client
    // that writes nothing, and the last line covers one that writes null.
    t_symbol *answer = fallback;
    if (has(client, message))
        object_method(client, sym(message), &answer);
    return answer ? answer : fallback;
}

t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

t_symbol *selected_name(t_singleinspector *x)
{
    t_attreditor *e = insp(x) ? jinspector_selectedrow(insp(x)) : nullptr;
    return e ? e->name : nullptr;
}

/* ---- The window ---- */

t_rect4 window_rect(t_object *client)
{
    // A rectangle saved from an earlier window wins over the one the client would ask for.
    auto saved = clientrects().find(client);
    if (saved != clientrects().end())
        return saved->second;
    t_rect4 r = {0, 0, 0, 0};
    if (has(client, "inspector_rect"))
        object_method(client, sym("inspector_rect"), &r[0], &r[1], &r[2], &r[3]);
    // A 0 counts as no answer and is replaced one value at a time: {0, 50, 640, 0} from the client
    // becomes {100, 50, 640, 400}.
    const t_rect4 fallback = {100, 100, 300, 400};
    for (size_t i = 0; i < 4; ++i)
        if (r[i] == 0)
            r[i] = fallback[i];
    return r;
}

/* Where the window is: its view's rectangle, else the patcher's own. */
void save_rect(t_singleinspector *x)
{
    t_rect r = {0, 0, 0, 0};
    t_object *view = x->inspector_patcher ? jpatcher_get_firstview(x->inspector_patcher) : nullptr;
    const bool known = view ? patcherview_get_rect(view, &r) == KERNEL_ERR_NONE
                            : x->inspector_patcher && jpatcher_get_rect(x->inspector_patcher, &r) == KERNEL_ERR_NONE;
    // A failed query or an empty width keeps the rectangle saved before.
    if (known && r.width > 0)
        clientrects()[x->inspectee] = {r.x, r.y, r.width, r.height};
}

void layout(t_singleinspector *x)
{
    inspector_resized(x->inspector_patcher, x->inspectorbox, x->tabs, x->line, x->tabheight);
}

void select_category(t_singleinspector *x, t_symbol *name)
{
    // Null is ignored, but the empty symbol is a category like others and goes through.
    if (!name)
        return;
    x->category = name;
    // The disclosure state is recorded before the category changes and put back after it; in the
    // other order the new rows' state would be recorded instead of the old.
    jinspector_rememberdisclosure(insp(x));
    object_method(x->inspectorbox, sym("selectcategory"), name);
    jinspector_restoredisclosure(insp(x));
}

void show_search_text(t_singleinspector *x, t_symbol *text)
{
    // Deferred because restore_state calls this before make_window has looked up the window's
    // view. The inspector may be gone when the call runs, so its pointer is first searched for in
    // the table and only then followed.
    defer_low(x, as_method(+[](t_singleinspector *s, t_symbol *t, short, t_atom *) {
                  for (const auto &entry : singleclients())
                      if (entry.second == s && s->windowview)
                          patcherview_setsearchbartext(s->windowview, t->s_name);
              }),
              text, 0, nullptr);
}

void restore_state(t_singleinspector *x)
{
    // Without an inspector box the stored state is not even looked up, and the default tab is
    // chosen below.
    t_dictionary *state = insp(x) ? jinspector_storedstate(x->inspectee) : nullptr;
    t_atom tab, filter;
    const bool hastab = state && dictionary_getatom(state, sym("tabcategory"), &tab) == KERNEL_ERR_NONE &&
                        atom_gettype(&tab) == ATOMTYPE_SYM;
    // An empty filter text counts as no search, so only the tab is restored then.
    const bool searched = state && dictionary_getatom(state, sym("filtertext"), &filter) == KERNEL_ERR_NONE &&
                          atom_gettype(&filter) == ATOMTYPE_SYM && atom_getsym(&filter)->s_name[0];
    if (hastab)
        x->category = atom_getsym(&tab);
    if (searched) {
        // The search text is in place before the tab is chosen, so a category change that the tab
        // sets off already finds it.
        insp(x)->searchtext = atom_getsym(&filter);
        object_method(x->tabs, sym("symbol"), x->category ? x->category : jinspector_alltabname());
        show_search_text(x, insp(x)->searchtext);
    } else if (hastab) {
        object_method(x->tabs, sym("symbol"), x->category);
    } else {
        // With no stored tab or search, the tab is chosen by number instead of by name.
        object_method(x->tabs, sym("int"), reinterpret_cast<void *>(3));
    }
    // Comes last, once the tab and the filter are settled.
    if (state)
        jinspector_restorecachestate(insp(x), state);
}

void save_state(t_singleinspector *x)
{
    t_dictionary *state = insp(x) ? jinspector_getcachestate(insp(x)) : nullptr;
    if (!state)
        return;
    // Added to the inspector's own state under the key restore_state looks for. The filter text
    // that restore_state reads is not added here.
    dictionary_appendsym(state, sym("tabcategory"), x->category ? x->category : sym(""));
    jinspector_storestate(x->inspectee, state);
}

/* ---- Fonts ---- */

struct FontAttributes {
    // These are names of the client's attributes, not font values; null means the client has no
    // attribute for that part.
    t_symbol *name = nullptr, *size = nullptr, *face = nullptr;
};

FontAttributes font_attributes(t_object *client)
{
    FontAttributes f;
    if (has(client, "inspector_fontattr"))
        object_method(client, sym("inspector_fontattr"), &f.name, &f.size, &f.face);
    return f;
}

/* Takes the client's font; for a change of one named attribute (null:
   any), answers whether its row wants redrawing. */
long update_font(t_singleinspector *x, t_symbol *changed)
{
    // Example: a client names "labelfont" as its font attribute. A change of "labelfont" refreshes
    // the font panel and answers 0; a change of "fontsize", which the client didn't name,
    // refreshes it and answers 1; a change of "color" returns before the panel is touched. An
    // attribute that is both named and plain counts as the client's own.
    const FontAttributes f = font_attributes(x->inspectee);
    long redraw = 0;
    if (changed) {
        const bool own = changed == f.name || changed == f.size || changed == f.face;
        const bool plain = changed == sym("fontname") || changed == sym("fontsize") || changed == sym("fontface");
        if (!own && !plain)
            return 0;
        redraw = own ? 0 : 1;
    }
    // Parts the client has no attribute for are given to the panel as null or 0.
    t_symbol *name = f.name ? object_attr_getsym(x->inspectee, f.name) : nullptr;
    const double size = f.size ? object_attr_getfloat(x->inspectee, f.size) : 0;
    const char face = f.face ? char(object_attr_getlong(x->inspectee, f.face)) : 0;
    fontpanel_clientwindow_setfontinfo(&x->ob, name, face, size);
    return redraw;
}

// The way back from update_font: what the panel holds is written to the attributes the client
// named.
void fontinfochanged(t_singleinspector *x)
{
    const FontAttributes f = font_attributes(x->inspectee);
    if (!f.name && !f.size && !f.face)
        return;
    t_symbol *name = nullptr;
    double size = 0;
    char face = 0;
    fontpanel_clientwindow_getfontinfo(&x->ob, &name, &size, &face);
    // An empty name and a size of 0 are taken as not given and leave the client's value alone. The
    // face has no such test, so a 0 is written too.
    if (f.name && name && name->s_name[0])
        object_attr_setsym(x->inspectee, f.name, name);
    if (f.size && size != 0)
        object_attr_setfloat(x->inspectee, f.size, size);
    if (f.face)
        object_attr_setlong(x->inspectee, f.face, face);
}

/* ---- Making and freeing ---- */

void make_window(t_singleinspector *x)
{
    t_object *client = x->inspectee;
    const t_rect4 r = window_rect(client);
    t_symbol *toolbar = ask_symbol(client, "inspector_toolbarid", sym("\"\""));
    x->inspector_patcher = inspector_makepatcher(&x->ob, r[0], r[1], r[2], r[3], toolbar);
    // The inspector then exists without a window, and its part pointers stay as they were;
    // singleinspector_make still returns it.
    if (!x->inspector_patcher)
        return;
    x->inspectorbox = inspector_makeinspector(&x->ob, x->inspector_patcher, 1, &client, sym("inspector_background"),
                                              sym("refbar_stripe2"), x->tabheight, 0, 0);
    if (t_jinspector *box = insp(x)) {
        jdataview_setautosizebottom(box->dv, 1);
        object_attr_setlong(x->inspectorbox, sym("objtype"), 0);
        object_attr_setlong(x->inspectorbox, sym("top_inset"), 0);
        object_attr_setlong(x->inspectorbox, sym("bottom_inset"), 0);
        // The client gets the box to adjust before the tabs are built on it.
        if (has(client, "inspector_editor"))
            object_method(client, sym("inspector_editor"), x->inspectorbox);
        // Only a client that names a clue class switches on the lookup by attribute; the two
        // settings go together.
        if (t_symbol *clue = ask_symbol(client, "inspector_clueclass", nullptr)) {
            object_attr_setsym(x->inspectorbox, sym("clueclass"), clue);
            object_attr_setlong(x->inspectorbox, sym("cluelookupattr"), 1);
        }
        x->tabs = inspector_maketab(&x->ob, x->inspector_patcher, x->inspectorbox, &x->line, "", x->tabheight);
        box->owner = &x->ob;
        // Without this registration single_notify wouldn't hear from the tabs, and choosing one
        // would not change the category. It has to come before restore_state, which chooses the
        // first tab.
        if (x->tabs)
            object_attach_byptr_register(x, x->tabs, sym("nobox"));
    }
    object_attr_setsym(x->inspector_patcher, sym("title"), ask_symbol(client, "inspector_title", gensym_tr("inspector")));
    if (x->tabs)
        restore_state(x);
    object_method(x->inspector_patcher, sym("vis"));
    // The view is looked up after "vis", once the patcher has been told to show itself.
    x->windowview = jpatcher_get_firstview(x->inspector_patcher);
    if (x->windowview) {
        // Ownership leads the view back to this object, and the registration below brings its
        // "rect" changes to single_notify, which lays the window out again.
        object_attr_setobj(x->windowview, sym("owner"), &x->ob);
        object_attach_byptr_register(x, x->windowview, sym("nobox"));
    }
    layout(x);
    // Null means no particular attribute changed, so the panel takes the client's font
    // unconditionally.
    update_font(x, nullptr);
}

void *singleinspector_make(t_symbol *, long argc, t_atom *argv)
{
    // The first argument must be an object atom; anything else makes no inspector.
    auto *client = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv))
                                                                          : nullptr;
    if (!client)
        return nullptr;
    auto found = singleclients().find(client);
    // A second request for the same client shows the existing window and returns the same
    // inspector, so two callers can hold one object.
    if (found != singleclients().end()) {
        if (found->second->inspector_patcher)
            object_method(found->second->inspector_patcher, sym("vis"));
        return found->second;
    }
    auto *x = static_cast<t_singleinspector *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->tabheight = JINSPECTOR_TABHEIGHT;
    x->inspectee = client;
    x->category = sym("");
    // The two are attached both ways: the inspector hears the client's changes and its freeing,
    // and the client hears the inspector. Both links have to be undone again in
    // singleinspector_free or client_freed.
    object_attach_byptr_register(x, client, sym("nobox"));
    object_register(sym("nobox"), symbol_unique(), x);
    object_attach_byptr_register(client, x, sym("nobox"));
    // Entered before the window is made, so a request for the same client while make_window is
    // calling it finds this inspector instead of making another.
    singleclients()[client] = x;
    make_window(x);
    x->objects = objectlist_new(1, &client);
    return x;
}

void forget_parts(t_singleinspector *x)
{
    // The line is not detached, only forgotten, and the patcher is left to the callers.
    for (t_object *o : {x->tabs, x->inspectorbox, x->windowview})
        if (o)
            object_detach_byptr(x, o);
    // Nulled parts no longer match a sender in single_notify, and a second call finds nothing to
    // detach. That happens when patcher_freed runs this and then frees the inspector.
    x->tabs = x->inspectorbox = x->windowview = x->line = nullptr;
}

void singleinspector_free(t_singleinspector *x)
{
    // Done first, so the deferred call from client_freed finds nothing if the inspector goes by
    // another way before it runs.
    orphans().erase(x);
    auto found = singleclients().find(x->inspectee);
    // Removes the entry only if it is this inspector's own.
    if (found != singleclients().end() && found->second == x)
        singleclients().erase(found);
    forget_parts(x);
    // Null after client_freed, which has already undone both links.
    if (t_object *client = x->inspectee) {
        object_detach_byptr(x, client);
        object_detach_byptr(client, x);
    }
    // A patcher whose own freeing freed us is forgotten by then.
    if (t_object *patcher = x->inspector_patcher) {
        // Forgotten and detached before it is freed: otherwise the patcher's "free" notice would
        // reach patcher_freed and free this inspector a second time.
        x->inspector_patcher = nullptr;
        object_detach_byptr(x, patcher);
        object_free(patcher);
    }
    if (x->objects)
        object_free(x->objects);
    object_unregister(x);
}

void patcher_freed(t_singleinspector *x)
{
    // Must come first, as it reads the rectangle from the patcher that is forgotten two lines on.
    save_rect(x);
    object_detach_byptr(x, x->inspector_patcher);
    // Keeps singleinspector_free from freeing a patcher that is already being freed. The inspector
    // is gone when this function returns, so its caller must not use it again.
    x->inspector_patcher = nullptr;
    forget_parts(x);
    object_free(x);
}

/* The rectangle is not kept: another client could be made where this one
   lay and take it.  The client's notice still holds the clients it tells,
   the window's inspector among them: the window goes once it is over. */
void client_freed(t_singleinspector *x)
{
    // The client's address is the key here and below, so the pointer is cleared only after the
    // last use.
    clientrects().erase(x->inspectee);
    object_detach_byptr(x, x->inspectee);
    object_detach_byptr(x->inspectee, x);
    singleclients().erase(x->inspectee);
    x->inspectee = nullptr;
    orphans().insert(x);
    defer_low(x, as_method(+[](t_singleinspector *s, t_symbol *, short, t_atom *) {
                  // The set is searched by address alone, without following the pointer, because
                  // the inspector may have been freed in the meantime.
                  if (orphans().count(s))
                      object_free(s);
              }),
              nullptr, 0, nullptr);
}

/* ---- Notifications and methods ---- */

void from_tabs(t_singleinspector *x, t_symbol *msg, void *data)
{
    // A click on a tab arrives here as a change of "activetab" and goes on to select_category,
    // which records the category and passes it to the box.
    if (msg == sym("free"))
        x->tabs = nullptr;
    else if (msg == sym("attr_modified") && attribute_name(data) == sym("activetab"))
        select_category(x, object_attr_getsym(x->tabs, sym("activetabname")));
}

void from_client(t_singleinspector *x, t_symbol *msg, void *data)
{
    // Nothing may follow this case, since client_freed has set the inspectee to null.
    if (msg == sym("free")) {
        client_freed(x);
        return;
    }
    if (msg != sym("attr_modified"))
        return;
    t_symbol *name = attribute_name(data);
    // The call updates the font panel as well as answering, so it stands first in the test and
    // runs even without a box. A redraw also needs a row for the attribute.
    if (name && update_font(x, name) && insp(x))
        if (t_attreditor *e = jinspector_editor(insp(x), name))
            jdataview_redrawrow(insp(x)->dv, e);
}

t_kernel_err single_notify(t_singleinspector *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // Freed parts are held as null, so a null sender would match the first of them in the chain
    // below.
    if (!sender)
        return KERNEL_ERR_NONE;
    if (sender == x->tabs) {
        from_tabs(x, msg, data);
    } else if (sender == x->inspectee) {
        from_client(x, msg, data);
    } else if (sender == x->windowview) {
        if (msg == sym("free"))
            x->windowview = nullptr;
        else if (msg == sym("attr_modified") && attribute_name(data) == sym("rect"))
            layout(x);
    } else if (sender == x->inspectorbox) {
        if (msg == sym("free"))
            x->inspectorbox = nullptr;
        else if (msg == sym("selectedrow") && x->windowview)
            object_method(x->windowview, sym("commandupdate"));
    } else if (sender == x->inspector_patcher && msg == sym("free")) {
        // Frees the inspector, so nothing after this may touch it.
        patcher_freed(x);
    }
    return KERNEL_ERR_NONE;
}

void single_patcherview_invis(t_singleinspector *x, t_object *)
{
    // The state is stored when the view disappears, and restore_state picks it up the next time a
    // window is made for this client.
    save_state(x);
}

/* The search field's text, as UTF-8. */
void single_performsearch(t_singleinspector *x, const char *text)
{
    if (!insp(x))
        return;
    // Null text clears the search. The text is set before the category is chosen again, the same
    // order as in restore_state.
    insp(x)->searchtext = sym(text ? text : "");
    // The empty category has no tab name to send, so the box is told directly instead of through
    // the tabs.
    if (x->tabs && x->category && x->category->s_name[0])
        object_method(x->tabs, sym("symbol"), x->category);
    else
        select_category(x, x->category);
}

t_symbol *single_getcommontabname(t_singleinspector *x)
{
    // Goes together with the filter below: a client that answers neither message gets a tab named
    // "Color" that filters with jinspector_color_filter.
    return ask_symbol(x->inspectee, "inspector_getcommontabname", gensym_tr("Color"));
}

void *single_getcommontabfiltermethod(t_singleinspector *x)
{
    // Same convention as ask_symbol: the client writes through the pointer, and leaving it null
    // means the default.
    void *filter = nullptr;
    if (has(x->inspectee, "inspector_getcommontabfiltermethod"))
        object_method(x->inspectee, sym("inspector_getcommontabfiltermethod"), &filter);
    return filter ? filter : reinterpret_cast<void *>(&jinspector_color_filter);
}

t_object *single_getfontview(t_singleinspector *x)
{
    // The inspector is its own font view, since its class is set up as a font panel client in
    // singleinspector_initclass.
    return &x->ob;
}

void single_updatelookandfeel(t_singleinspector *x)
{
    inspector_tabfont(x->tabs);
}

t_symbol *single_viewnameforindex(t_singleinspector *x, long index)
{
    return inspector_tabname(x->tabs, index, single_getcommontabname(x));
}

// ---- Commands ----

const char *const k_forwarded[] = {"loadskin", "saveskin", "loadcolorfile", "savecolors",
                                   "listpaths", "defaultdefaults", "showprefsfolder"};

bool is_forwarded(t_symbol *command)
{
    for (const char *name : k_forwarded)
        if (command == sym(name))
            return true;
    return false;
}

long client_answer(t_singleinspector *x, const char *message, t_symbol *a, t_symbol *b)
{
    // A client that lacks the message answers 0, which disables the command. Both symbols are
    // passed in either case, null where the message has no use for one.
    if (!has(x->inspectee, message))
        return 0;
    return long(reinterpret_cast<t_ptr_int>(object_method(x->inspectee, sym(message), a, b)));
}

t_object *client_view(t_singleinspector *x)
{
    // Only a client that is itself a patcher has a view that can take undo and redo.
    return jpatcher_is_patcher(x->inspectee) ? jpatcher_get_firstview(x->inspectee) : nullptr;
}

// Answers 1 or 0 for known commands and -1 for others. "showattrs" writes through "checked"
// without testing it, so callers must pass a real address.
long single_commandenabled(t_singleinspector *x, t_symbol *command, long *checked)
{
    t_attreditor *e = insp(x) ? jinspector_selectedrow(insp(x)) : nullptr;
    if (command == sym("addattr_single"))
        return client_answer(x, "addattr_enable", nullptr, nullptr);
    if (command == sym("removeattr_single"))
        return e && client_answer(x, "removeattr_enable", e->name, nullptr);
    // Stands before the forwarded commands on purpose: "savecolors" is one of them and would
    // otherwise depend on the client's "command_enable".
    if (command == sym("savecolors"))
        return 1;
    if (is_forwarded(command))
        return client_answer(x, "command_enable", command, e ? e->name : nullptr);
    if (command == sym("copyattribute"))
        return e && e->revertcount;
    if (command == sym("revert"))
        return insp(x) && jinspector_tool_revert_enabled(insp(x));
    if (command == sym("setnameddefault"))
        return insp(x) && jinspector_tool_settonamedvalue_enabled(insp(x));
    if (command == sym("setdefault"))
        return insp(x) && jinspector_tool_default_enabled(insp(x));
    if (command == sym("undo") || command == sym("redo")) {
        t_object *view = client_view(x);
        return view ? object_commandenabled(view, command) : 0;
    }
    if (command == sym("showattrs")) {
        t_jcolumn *column = insp(x) ? jdataview_getnamedcolumn(insp(x)->dv, sym("attrname")) : nullptr;
        *checked = column && jcolumn_getvisible(column) ? 1 : 0;
        // The mark is written even when the answer is 0.
        return x->canshowattrs && insp(x);
    }
    if (command == sym("sidebarsearchbarenabler"))
        return 1;
    return -1;
}

void add_row(t_singleinspector *x, long argc, t_atom *argv)
{
    t_atom result;
    // A number to start with, so a symbol afterwards proves that the client added an attribute and
    // named it. Only then is the box told to show a row.
    atom_setlong(&result, 0);
    object_method_typed(x->inspectee, sym("addattr"), argc, argv, &result);
    if (atom_gettype(&result) == ATOMTYPE_SYM && insp(x))
        object_method(x->inspectorbox, sym("attr_added"), atom_getsym(&result));
}

void remove_row(t_singleinspector *x, t_symbol *name)
{
    t_atom args[1], result;
    atom_setsym(args, name);
    atom_setlong(&result, 0);
    object_method_typed(x->inspectee, sym("removeattr"), 1, args, &result);
    // The row goes only when the client answers a nonzero number; the preset 0 keeps it if the
    // client refuses or says nothing.
    if (atom_gettype(&result) == ATOMTYPE_LONG && atom_getlong(&result))
        object_method(x->inspectorbox, sym("attr_deleted"), name);
}

long single_run(t_singleinspector *x, t_symbol *command, long argc, t_atom *argv)
{
    // The box may be null here, as nothing checks it beforehand. A name, however, implies a box,
    // because selected_name finds one only through it.
    t_jinspector *box = insp(x);
    t_symbol *name = selected_name(x);
    if (command == sym("addattr_single")) {
        add_row(x, argc, argv);
    } else if (command == sym("removeattr_single")) {
        if (name)
            remove_row(x, name);
    } else if (is_forwarded(command)) {
        t_atom result;
        // The atom carries the selected attribute's name to the client on the way in, or the empty
        // symbol without a row. What the client leaves in it isn't read.
        atom_setsym(&result, name ? name : sym(""));
        object_method_typed(x->inspectee, command, argc, argv, &result);
    } else if (command == sym("copyattribute")) {
        if (box && name)
            jinspector_copy(box);
    } else if (command == sym("revert")) {
        jinspector_tool_revert(box);
    } else if (command == sym("setnameddefault")) {
        jinspector_tool_settonamedvalue(box);
    } else if (command == sym("setdefault")) {
        jinspector_tool_default(box);
    } else if (command == sym("undo") || command == sym("redo")) {
        t_object *view = client_view(x);
        // The one case that doesn't answer 1; even a name matching no branch counts as handled.
        if (!view)
            return -1;
        object_method_typed(view, command, 0, nullptr, nullptr);
    } else if (command == sym("showattrs")) {
        t_jcolumn *column = box && x->canshowattrs ? jdataview_getnamedcolumn(box->dv, sym("attrname")) : nullptr;
        if (column) {
            // The shared setting is then taken from the column itself, so it follows what the
            // column really shows.
            jcolumn_setvisible(column, jcolumn_getvisible(column) ? 0 : 1);
            *inspectorcontroller_showattrs() = char(jcolumn_getvisible(column));
        }
    }
    return 1;
}

// A new command needs three things: its name here to be registered, a branch in
// single_commandenabled, without which it answers -1, and one in single_run, without which it does
// nothing.
const char *const k_commands[] = {"addattr_single", "removeattr_single", "loadskin",   "saveskin",
                                  "loadcolorfile",  "savecolors",        "listpaths",  "defaultdefaults",
                                  "showprefsfolder", "copyattribute",    "revert",     "setnameddefault",
                                  "setdefault",     "undo",              "redo",       "showattrs",
                                  "sidebarsearchbarenabler"};

t_kernel_err single_command(t_singleinspector *x, t_symbol *s, long argc, t_atom *argv, t_atom *rv)
{
    const long result = single_run(x, s, argc, argv);
    if (rv)
        atom_setlong(rv, result);
    return KERNEL_ERR_NONE;
}

void *single_handler(t_singleinspector *x, t_symbol *s, void *, void *, void *)
{
    // This way in carries no arguments, so "addattr_single" reaches the client with none;
    // single_command passes on those it was given.
    return reinterpret_cast<void *>(single_run(x, s, 0, nullptr));
}

long single_enabler(t_singleinspector *x, t_symbol *s)
{
    // Needed as a target for the mark even though this caller drops it.
    long checked = -1;
    return single_commandenabled(x, s, &checked);
}

long single_updatecommand(t_singleinspector *x, t_symbol *command, t_atom_long *handled)
{
    long checked = -1;
    const long enabled = single_commandenabled(x, command, &checked);
    // The mark goes along with the answer; it stays -1 for all commands but "showattrs".
    return inspector_answercommand(command, enabled, checked, handled);
}

void add_methods(t_class *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(single_notify), "notify"},
        {as_method(single_updatecommand), "updatecommand"},
        {as_method(single_patcherview_invis), "patcherview_invis"},
        {as_method(single_performsearch), "performsearch"},
        {as_method(single_getcommontabname), "getcommontabname"},
        {as_method(single_getcommontabfiltermethod), "getcommontabfiltermethod"},
        {as_method(single_getfontview), "getfontview"},
        {as_method(single_viewnameforindex), "viewnameforindex"},
    };
    // These take raw pointers and numbers instead of atoms, so they are registered as
    // ATOMTYPE_CANT, which keeps them from being sent as ordinary messages.
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(fontinfochanged), "fontinfochanged", 0);
    class_addmethod(c, as_method(single_updatelookandfeel), "updatelookandfeel", 0);
    for (const char *name : k_commands)
        class_addcommand(c, as_method(single_handler), as_method(single_enabler), as_method(single_command), name);
    // The attributes read the record by member offset, so a member can move but its type must keep
    // matching the one named here.
    class_addattr(c, attr_offset_new("inspectee", sym("object"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                     long(offsetof(t_singleinspector, inspectee))));
    class_addattr(c, attr_offset_new("inspector_patcher", sym("object"), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER,
                                     nullptr, nullptr, long(offsetof(t_singleinspector, inspector_patcher))));
    class_addattr(c, attr_offset_new("canshowattrs", sym("char"), 0, nullptr, nullptr,
                                     long(offsetof(t_singleinspector, canshowattrs))));
    class_addattr(c, attr_offset_new("activeview", sym("object"), 0, nullptr, nullptr,
                                     long(offsetof(t_singleinspector, activeview))));
}

} // namespace

void singleinspector_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("singleinspector", as_method(singleinspector_make), as_method(singleinspector_free),
                           sizeof(t_singleinspector), nullptr, ATOMTYPE_GIMME, 0);
    fontpanel_clientwindow_initclass(c);
    add_methods(c);
    class_register(sym("nobox"), c);
    // Set last, so the class counts as ready only after it has its methods and is registered.
    s_class = c;
}

t_object *singleinspector_new(t_object *client)
{
    // The class must be registered before it can be made by name. The client travels as an atom to
    // singleinspector_make, which may return an inspector that already exists, or null.
    singleinspector_initclass();
    t_atom a;
    atom_setobj(&a, client);
    return static_cast<t_object *>(object_new_typed(sym("nobox"), sym("singleinspector"), 1, &a));
}

t_object *singleinspector_getinspector(t_object *single)
{
    // Null in gives null out, here and in the two functions below. A part can also be null while
    // the inspector lives, when its window couldn't be made or has gone.
    return single ? reinterpret_cast<t_singleinspector *>(single)->inspectorbox : nullptr;
}

t_object *singleinspector_gettabs(t_object *single)
{
    return single ? reinterpret_cast<t_singleinspector *>(single)->tabs : nullptr;
}

t_object *singleinspector_getwindowpatcher(t_object *single)
{
    return single ? reinterpret_cast<t_singleinspector *>(single)->inspector_patcher : nullptr;
}
