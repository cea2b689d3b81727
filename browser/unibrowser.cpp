/*
 * The owner of a browser window, "unibrowser": it makes the window (a
 * locked patcher holding one web view box), turns short addresses into
 * full ones below its kind's base, answers the window's commands (back,
 * forward, find, home), hands the page the search server's port, and
 * remembers per kind where the window was.  The window styles and the six
 * preferences of the three kinds live here too.
 */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/charset_convert.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/jbox.h"
#include "vyl/jgeometry.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

// Opens browser windows by kind and steers what their pages show. unibrowser_open runs the
// constructor, which either hands the address to an open window and makes nothing, or builds
// patcher, web box and view and then loads the address. Addresses go through unibrowser_goto_url,
// which completes them and either messages the page already showing or loads the web box anew.
// unibrowser_notify then keeps size, port and pointers current until the patcher or the browser is
// freed. The windows share s_open, the list of live browsers, and the rectangles in s_info and
// s_styles, which remember_rect writes together.
struct t_unibrowser {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *webbox;
    // The search server, borrowed; null once it has been freed.
    t_object *portsource;
    // The full address last asked for, empty until the first one. unibrowser_goto_url reads it to
    // tell whether a page is already showing.
    t_symbol *currenturl;
    t_symbol *kind;
    // The view's last known rectangle, which unibrowser_free stores for the kind's next window.
    double rect[4];
};

/* A kind's window style: where its next window opens. */
struct t_unistyle {
    t_object ob;
    t_symbol *kind;
    double rect[4];
    // Points into s_info; rect starts as a copy of what is there.
    double *remembered;
    t_jrgba color;
};

struct KindInfo {
    const char *kind;
    const char *title;
    const char *receiver; // the in-page receiver of the kind's page
    double rect[4];       // the remembered rectangle
};

// The order matters: 0, 1 and 2 are the template arguments used in define_preferences, and entry 0
// is also what info_of falls back to.
KindInfo s_info[] = {
    {"docs", "Documentation", "##tessaline_docs##", {100, 100, 800, 600}},
    {"file", "File Browser", "##tessaline_file##", {100, 100, 800, 600}},
    {"pman", "Package Manager", "##tessaline_pman##", {100, 100, 800, 600}},
};

t_class *s_class = nullptr;
t_class *s_style_class = nullptr;
t_hashtab *s_styles = nullptr;
std::vector<t_unibrowser *> s_open; // in the order they were made
t_object *s_communicator = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

KindInfo &info_of(t_symbol *kind)
{
    // A null or unknown kind ends up as the first entry, so a kind named "xyz" is treated as
    // "docs". The entry is returned by reference because remember_rect writes to it.
    for (KindInfo &k : s_info)
        if (kind && std::strcmp(kind->s_name, k.kind) == 0)
            return k;
    return s_info[0];
}

t_symbol *known_kind(t_symbol *kind)
{
    // Every kind is reduced to one of the three table symbols. gensym gives equal text the same
    // symbol, so kinds can be compared by pointer afterwards.
    return sym(info_of(kind).kind);
}

t_unistyle *style_of(t_symbol *kind)
{
    t_object *found = nullptr;
    if (s_styles && hashtab_lookup(s_styles, known_kind(kind), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_unistyle *>(found);
    // When the kind has no style of its own, the one for "docs" stands in. Before make_styles has
    // run there is no table, and the result is null.
    if (s_styles && hashtab_lookup(s_styles, sym("docs"), &found) == KERNEL_ERR_NONE)
        return reinterpret_cast<t_unistyle *>(found);
    return nullptr;
}

void remember_rect(t_symbol *kind, const double *r)
{
    // Both copies are needed: the preference getters read s_info, while make_patcher prefers the
    // style's rectangle.
    KindInfo &k = info_of(kind);
    std::copy(r, r + 4, k.rect);
    if (t_unistyle *style = style_of(kind))
        std::copy(r, r + 4, style->rect);
}

/* ---- Styles ---- */

void *style_new(t_symbol *kind)
{
    auto *x = static_cast<t_unistyle *>(object_alloc(s_style_class));
    if (!x)
        return nullptr;
    x->kind = kind;
    x->remembered = info_of(kind).rect;
    std::copy(x->remembered, x->remembered + 4, x->rect);
    x->color = {1, 1, 1, 1};
    return x;
}

void style_free(t_unistyle *x)
{
    t_object *found = nullptr;
    // The entry is removed only if it still holds this very style, so freeing one that was
    // replaced in the table leaves its successor in place.
    if (s_styles && hashtab_lookup(s_styles, x->kind, &found) == KERNEL_ERR_NONE && found == &x->ob)
        hashtab_chuckkey(s_styles, x->kind);
}

void make_styles()
{
    s_style_class = class_new("unistyle", as_method(style_new), as_method(style_free), sizeof(t_unistyle), nullptr,
                              ATOMTYPE_SYM, 0);
    s_styles = hashtab_new(0);
    // With this flag the table treats its values as plain data and does not free the styles
    // itself.
    hashtab_flags(s_styles, OBJ_FLAG_DATA);
    for (const KindInfo &k : s_info)
        hashtab_store(s_styles, sym(k.kind), static_cast<t_object *>(style_new(sym(k.kind))));
}

/* ---- Preferences ---- */

template <int Kind>
t_kernel_err rect_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    // The getter is told nothing about the kind, so each kind has its own instantiation, with Kind
    // as the index into s_info.
    char alloc = 0;
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *count = 4;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, s_info[Kind].rect[i]);
    return KERNEL_ERR_NONE;
}

template <int Kind>
t_kernel_err rect_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 4 || !atoms)
        return KERNEL_ERR_GENERIC;
    // Fewer than four atoms were refused above, so the old rectangle survives a short list; atoms
    // beyond the fourth are ignored.
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = atom_getfloat(atoms + i);
    remember_rect(sym(s_info[Kind].kind), r);
    return KERNEL_ERR_NONE;
}

t_kernel_err open_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    // Reports 0 whether or not a window is open, and one getter serves all three kinds.
    atom_setlong(*atoms, 0);
    *count = 1;
    return KERNEL_ERR_NONE;
}

void open_later(t_object *, t_symbol *kind, short, t_atom *)
{
    // The last argument is 0, so a window of this kind that is already open comes to the front and
    // no second one is made.
    unibrowser_open(nullptr, kind, 0);
}

template <int Kind>
t_kernel_err open_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // Zero does not close anything. A non-zero value queues the opening, so the setter returns
    // before any window is made, and the kind travels as the message symbol.
    if (atom_getlong(atoms))
        defer_low(nullptr, as_method(open_later), sym(s_info[Kind].kind), 0, nullptr);
    return KERNEL_ERR_NONE;
}

void define_preferences()
{
    preferences_define("unibrowser_docsrect", "atom", "Documents Browser Window Location", "rect", "", 0,
                       as_method(rect_get<0>), as_method(rect_set<0>), 0);
    preferences_define("unibrowser_docsopen", "long", "Documents Browser Open State", "", "", 0, as_method(open_get),
                       as_method(open_set<0>), 0);
    preferences_define("unibrowser_filerect", "atom", "File Browser Window Location", "rect", "", 0,
                       as_method(rect_get<1>), as_method(rect_set<1>), 0);
    preferences_define("unibrowser_fileopen", "long", "File Browser Open State", "", "", 0, as_method(open_get),
                       as_method(open_set<1>), 0);
    preferences_define("unibrowser_pmanrect", "atom", "Package Manager Window Location", "rect", "", 0,
                       as_method(rect_get<2>), as_method(rect_set<2>), 0);
    preferences_define("unibrowser_pmanopen", "long", "Package Manager Open State", "", "", 0, as_method(open_get),
                       as_method(open_set<2>), 0);
}

/* ---- The page ---- */

bool web_flag(t_unibrowser *x, const char *question)
{
    char flag = 0;
    // The web box is asked only if it has such a method. It answers through the pointer, and
    // without an answer flag stays 0, so the command counts as disabled.
    if (x->webbox && zgetfn(x->webbox, sym(question)))
        object_method(x->webbox, sym(question), &flag);
    return flag != 0;
}

void send_port(t_unibrowser *x)
{
    sidebarsearchserver_sendport(x->portsource, x->webbox);
}

void resize(t_unibrowser *x)
{
    if (!x->view)
        return;
    double r[4] = {0, 0, 0, 0};
    // An incomplete answer leaves the last good rectangle in x->rect, which matters because that
    // is what gets remembered.
    if (object_attr_getdouble_array(x->view, sym("rect"), 4, r) < 4)
        return;
    std::copy(r, r + 4, x->rect);
    // The window's position is dropped for the box: a view at 100, 100, 800, 600 gives 0, 0, 800,
    // 600.
    t_rect fill = {0, 0, r[2], r[3]};
    if (x->webbox)
        jbox_set_rect_for_view(x->webbox, x->view, &fill);
}

/* ---- Commands ---- */

bool has_web(t_unibrowser *x)
{
    return x->webbox != nullptr;
}

bool find_active(t_unibrowser *x)
{
    // Find next and find previous are enabled only while the view itself says a find is active; a
    // view without that method counts as inactive.
    return x->view && zgetfn(x->view, sym("find_active")) && object_method(x->view, sym("find_active"));
}

void send_web(t_unibrowser *x, const char *message)
{
    if (x->webbox)
        object_method_typed(x->webbox, sym(message), 0, nullptr, nullptr);
}

void cmd_fwd(t_unibrowser *x, long, t_atom *)
{
    send_web(x, "forward");
}

void cmd_back(t_unibrowser *x, long, t_atom *)
{
    send_web(x, "back");
}

void cmd_find(t_unibrowser *x, long argc, t_atom *argv)
{
    // The table enables "find" unconditionally, so the test for a box and a view is made here.
    if (x->webbox && x->view)
        object_method_typed(x->view, sym("rawfind"), argc, argv, nullptr);
}

void cmd_findnext(t_unibrowser *x, long, t_atom *)
{
    send_web(x, "findnextclicked");
}

void cmd_findprev(t_unibrowser *x, long, t_atom *)
{
    send_web(x, "findprevclicked");
}

void cmd_home(t_unibrowser *x, long, t_atom *)
{
    // The bases are looked up again first, since the empty address that follows resolves to the
    // kind's base.
    unibrowser_findbases();
    unibrowser_goto_url(&x->ob, "");
}

// The enabler and both ways of running a command ask the same enabled function, so a command that
// shows as disabled does not run either.
struct Command {
    const char *name;
    void (*run)(t_unibrowser *, long, t_atom *);
    bool (*enabled)(t_unibrowser *);
};

// unibrowser_initclass registers a command for each row, so a new row needs no other registration.
const Command k_commands[] = {
    {"browser_fwd", cmd_fwd, [](t_unibrowser *x) { return web_flag(x, "canforward"); }},
    {"browser_back", cmd_back, [](t_unibrowser *x) { return web_flag(x, "canback"); }},
    {"find", cmd_find, [](t_unibrowser *) { return true; }},
    {"findnext", cmd_findnext, find_active},
    {"findprev", cmd_findprev, find_active},
    {"browser_home", cmd_home, has_web},
};

const Command *command_named(t_symbol *name)
{
    for (const Command &c : k_commands)
        if (name && std::strcmp(c.name, name->s_name) == 0)
            return &c;
    return nullptr;
}

long command_enabler(t_unibrowser *x, t_symbol *s)
{
    const Command *c = command_named(s);
    return c && c->enabled(x) ? 1 : 0;
}

void *command_handler(t_unibrowser *x, t_symbol *s, void *, void *, void *)
{
    // The state is checked again here, because it may have changed since the enabler was asked.
    // Commands run this way get no arguments.
    if (const Command *c = command_named(s); c && c->enabled(x))
        c->run(x, 0, nullptr);
    return nullptr;
}

t_kernel_err command_message(t_unibrowser *x, t_symbol *s, long argc, t_atom *argv, t_atom *rv)
{
    const Command *c = command_named(s);
    // The result is 1 if the command ran and 0 if it is unknown or disabled. This is the route
    // that passes arguments on, which only cmd_find uses.
    const bool run = c && c->enabled(x);
    if (run)
        c->run(x, argc, argv);
    if (rv)
        atom_setlong(rv, run ? 1 : 0);
    return KERNEL_ERR_NONE;
}

/* The view's own editing commands apply; every other one is the
   browser's. */
t_atom_long unibrowser_updatecommand(t_unibrowser *x, t_symbol *command, t_atom_long *handled)
{
    static const char *const k_views[] = {"cut", "copy", "paste", "selectall", "undo", "clr", "redo"};
    const bool views = command && std::any_of(std::begin(k_views), std::end(k_views), [&](const char *name) {
                           return std::strcmp(name, command->s_name) == 0;
                       });
    // Two answers are given. "copy" gives handled 0 and returns 0, leaving it to the view;
    // "browser_back" gives handled 1 and returns whether the page can go back; an unknown name
    // gives handled 1 and returns 0.
    if (handled)
        *handled = views ? 0 : 1;
    return views ? 0 : command_enabler(x, command);
}

/* ---- Life ---- */

void detach(t_unibrowser *x, t_object *o)
{
    if (o)
        object_detach_byptr(&x->ob, o);
}

t_object *make_patcher(t_unibrowser *x)
{
    const t_unistyle *style = style_of(x->kind);
    const double *r = style ? style->rect : info_of(x->kind).rect;
    t_dictionary *d = dictionary_sprintf("@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 @toolbarid \"\"",
                                         r[0], r[1], r[2], r[3]);
    if (!d)
        return nullptr;
    // Appending the title separately keeps one with a space in it, such as "File Browser", a
    // single symbol.
    dictionary_appendsym(d, sym("title"), sym(info_of(x->kind).title));
    // From here on the dictionary is gone, whether or not a patcher was made.
    t_object *patcher = unibrowser_newpatcher(d);
    if (!patcher)
        return nullptr;
    object_attr_setlong(patcher, sym("locked"), 1);
    x->webbox = newobject_sprintf(patcher, "@vylclass jweb @patching_rect 0 0 %.6f %.6f", r[2], r[3]);
    // These attachments bring the "free" messages that unibrowser_notify relies on to drop its
    // pointers.
    object_attach_byptr(&x->ob, patcher);
    if (x->webbox)
        object_attach_byptr(&x->ob, x->webbox);
    return patcher;
}

void show_window(t_unibrowser *x)
{
    object_method(x->patcher, sym("ownervis"), &x->ob);
    // The view is looked up only after the patcher has been told to show itself. If none is found
    // x->view stays unset, which is why its users test it.
    if (t_object *view = jpatcher_get_firstview(x->patcher)) {
        x->view = view;
        object_attach_byptr(&x->ob, view);
        resize(x);
    }
}

/* An open window of the kind takes the address instead, unless a new
   one is asked for; callers do not use what is made. */
bool shown_in_open_window(t_symbol *address, t_symbol *kind, bool newwindow)
{
    t_object *open = newwindow ? nullptr : unibrowser_find(kind);
    if (!open)
        return false;
    // With no address the open window keeps its page and only comes to the front.
    if (address && *address->s_name)
        unibrowser_goto_url(open, address->s_name);
    // unibrowser_find skips browsers without a patcher, so this pointer is not null.
    object_method(reinterpret_cast<t_unibrowser *>(open)->patcher, sym("front"));
    return true;
}

void *unibrowser_new(t_symbol *, long argc, t_atom *argv)
{
    // The arguments are address, kind and a new-window flag, and each may be missing. A missing
    // kind becomes "docs".
    t_symbol *address = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    t_symbol *kind = known_kind(argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM ? atom_getsym(argv + 1) : nullptr);
    // Null here is not a failure: an open window took the address, and unibrowser_open goes on to
    // find that window.
    if (shown_in_open_window(address, kind, argc > 2 && atom_getlong(argv + 2) != 0))
        return nullptr;
    auto *x = static_cast<t_unibrowser *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->kind = kind;
    x->currenturl = sym("");
    // unibrowser_free stores x->rect even if no view ever reported its size, so it must start with
    // the remembered rectangle.
    std::copy(info_of(x->kind).rect, info_of(x->kind).rect + 4, x->rect);
    x->patcher = make_patcher(x);
    if (!x->patcher) {
        // This runs unibrowser_free, which needs kind and rect, so both are set before the patcher
        // is tried.
        object_free(x);
        return nullptr;
    }
    x->portsource = sidebarsearchserver_getinstance();
    if (x->portsource)
        object_attach_byptr_register(&x->ob, x->portsource, sym("nobox"));
    // The list holds plain pointers and owns nothing; unibrowser_free takes the browser out again.
    // From here on unibrowser_find can return it.
    s_open.push_back(x);
    show_window(x);
    unibrowser_goto_url(&x->ob, address ? address->s_name : "");
    // The port need not be known yet. Once the script reports it, the change reaches
    // unibrowser_notify through the attachment made above.
    sidebarsearchserver_start();
    return x;
}

void forget_patcher(t_unibrowser *x)
{
    detach(x, x->patcher);
    detach(x, x->view);
    x->patcher = nullptr;
    x->view = nullptr;
}

void unibrowser_free(t_unibrowser *x)
{
    // Leaving the list comes first, so no lookup can return a browser that is being torn down.
    s_open.erase(std::remove(s_open.begin(), s_open.end(), x), s_open.end());
    detach(x, x->portsource);
    detach(x, x->webbox);
    x->portsource = x->webbox = nullptr;
    // The view must be read while it is still held. If it has already gone, x->rect keeps what
    // resize saved last.
    if (x->view)
        object_attr_getdouble_array(x->view, sym("rect"), 4, x->rect);
    remember_rect(x->kind, x->rect);
    if (t_object *patcher = x->patcher) {
        // Forgetting before freeing keeps the patcher's "free" message from coming back to
        // unibrowser_notify, which would free this browser again.
        forget_patcher(x);
        object_free(patcher);
    }
}

t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

t_kernel_err unibrowser_notify(t_unibrowser *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // data is taken for an attribute only with "attr_modified"; with other messages name is null
    // and the attribute branches do not match.
    t_symbol *name = msg == sym("attr_modified") ? attribute_name(data) : nullptr;
    if (msg == sym("free")) {
        if (sender == x->patcher) {
            if (x->view)
                object_attr_getdouble_array(x->view, sym("rect"), 4, x->rect);
            // The patcher is already on its way out, and with its pointer cleared unibrowser_free
            // will not free it again. The object_free below ends x itself, so nothing after it may
            // use x.
            forget_patcher(x);
            x->webbox = nullptr;
            object_free(&x->ob);
        } else if (sender == x->view) {
            detach(x, x->view);
            x->view = nullptr;
        } else if (sender == x->webbox) {
            x->webbox = nullptr;
        } else if (sender == x->portsource) {
            x->portsource = nullptr;
        }
    } else if (sender == x->view && name == sym("rect")) {
        resize(x);
    } else if (name == sym("port")) {
        send_port(x);
    } else if (msg == sym("onloadend")) {
        // A freshly loaded page does not know the port yet, so it is sent after every load and not
        // only when it changes.
        send_port(x);
        if (x->view)
            object_method(x->view, sym("select"));
    }
    return KERNEL_ERR_NONE;
}

/* An empty base counts as the start of every address. */
bool begins(const char *text, const std::string &base)
{
    return std::strncmp(text, base.c_str(), base.size()) == 0;
}

} // namespace

void unibrowser_goto_url(t_object *browser, const char *address)
{
    if (!browser || object_classname(browser) != sym("unibrowser"))
        return;
    auto *x = reinterpret_cast<t_unibrowser *>(browser);
    const char *text = address ? address : "";
    const std::string base = unibrowser_base(x->kind);
    // An address may come complete or short, and both lead to the same place. With a base of
    // "base/", the text "#/a" gives full "base/#/a" and rest "#/a", and "base/#/a" gives exactly
    // the same pair. With an empty base, full and rest are both the text itself.
    const bool below = begins(text, base);
    const std::string full = below ? std::string(text) : base + text;
    // The check comes before currenturl changes, so a refused address leaves the browser as it
    // was. An address of exactly UNIBROWSER_ADDRESS_SIZE characters is already too long.
    if (full.size() >= UNIBROWSER_ADDRESS_SIZE) {
        object_error(browser, "unibrowser: address too long");
        return;
    }
    const std::string rest = below ? std::string(text + base.size()) : std::string(text);
    // A window that has shown nothing yet has no page to take the rest,
    // even when an empty base makes every address begin with it.
    const bool showing = *x->currenturl->s_name && begins(x->currenturl->s_name, base);
    // showing had to be worked out from the old address, so this assignment cannot move above it.
    x->currenturl = sym(full.c_str());
    // The receiver is whatever object is bound to the kind's symbol, or null if there is none. If
    // it exists and the page showing lies below the base, it gets just the rest and the page need
    // not be loaded again; otherwise the web box reads the full address.
    t_object *receiver = sym(info_of(x->kind).receiver)->s_thing;
    if (receiver && showing) {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, sym("url"), sym(rest.c_str()));
        t_atom a;
        atom_setobj(&a, d);
        object_method_typed(receiver, sym("goto_url"), 1, &a, nullptr);
        // The dictionary belongs to this function and is gone as soon as the call has returned.
        object_free(d);
    } else if (x->webbox) {
        t_atom a;
        atom_setsym(&a, x->currenturl);
        object_method_typed(x->webbox, sym("read"), 1, &a, nullptr);
    }
}

t_object *unibrowser_newpatcher(t_dictionary *attributes)
{
    if (!attributes)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, attributes);
    auto *patcher = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &arg));
    // This function takes over the dictionary and frees it whether or not the patcher was made, so
    // callers must neither use nor free it afterwards.
    object_free(attributes);
    return patcher;
}

t_object *unibrowser_find(t_symbol *kind)
{
    // The search follows the order of creation, so with several windows of a kind the oldest one
    // is returned.
    for (t_unibrowser *x : s_open)
        if (x->kind == known_kind(kind) && x->patcher)
            return &x->ob;
    return nullptr;
}

long unibrowser_count(t_symbol *kind)
{
    return long(std::count_if(s_open.begin(), s_open.end(),
                              [&](const t_unibrowser *x) { return x->kind == known_kind(kind) && x->patcher; }));
}

t_object *unibrowser_webbox(t_object *browser)
{
    // The class name is checked before the cast, so any other object gives null.
    if (!browser || object_classname(browser) != sym("unibrowser"))
        return nullptr;
    return reinterpret_cast<t_unibrowser *>(browser)->webbox;
}

t_object *unibrowser_open(t_symbol *address, t_symbol *kind, long newwindow)
{
    unibrowser_initclass();
    t_atom args[3];
    atom_setsym(args, address ? address : sym(""));
    atom_setsym(args + 1, known_kind(kind));
    atom_setlong(args + 2, newwindow);
    t_object *made = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("unibrowser"), 3, args));
    // The constructor returns null both when an open window took the address and when making one
    // failed. The lookup tells them apart: it gives that window, or null if there is none.
    return made ? made : unibrowser_find(kind);
}

void vyl_showbrowserwindow(t_symbol *first, t_symbol *selector, long argc, t_atom *argv)
{
    t_symbol *kind = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : sym("");
    // Only the selector "openunibrowser" forces a new window; with another one a window of the
    // kind that is already open is used.
    unibrowser_open(first, kind, selector == sym("openunibrowser"));
}

void vyl_showpackagebrowser(t_symbol *name)
{
    if (!name || !*name->s_name) {
        unibrowser_open(nullptr, sym("pman"), 0);
        return;
    }
    // Encoding can turn one byte into three characters, such as %20, so a name of 3 bytes gets
    // room for 9 and a terminator. Reading it back through c_str() below cuts off the unused
    // zeros.
    std::string encoded(std::strlen(name->s_name) * 3 + 1, '\0');
    charset_urlencode(name->s_name, &encoded[0]);
    unibrowser_open(sym(("#/store/packages/" + std::string(encoded.c_str())).c_str()), sym("pman"), 0);
}

void unibrowser_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("unibrowser", as_method(unibrowser_new), as_method(unibrowser_free),
                           sizeof(t_unibrowser), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(unibrowser_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(unibrowser_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("view", sym("object"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                     long(offsetof(t_unibrowser, view))));
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_message),
                         command.name);
    class_register(sym("nobox"), c);
    s_class = c;
    // The styles come before the preferences, so that a rectangle set through a preference finds
    // its style and reaches both copies.
    make_styles();
    define_preferences();
    unibrowser_findbases();
}

void unibrowser_communicator_initclass(void)
{
}

void unibrowser_communicator_shutdown(void)
{
    if (t_object *communicator = s_communicator) {
        s_communicator = nullptr;
        object_free(communicator);
    }
}
