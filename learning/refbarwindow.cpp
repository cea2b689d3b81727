/*
 * The reference sidebar "refbarwindow": a locked patcher titled
 * "Documentation" beside a patcher view (or alone), with a digest line,
 * the list of a class's inlets, outlets, arguments, messages, attributes
 * and documents (a "refbar" box) and a details pane (a "markup" box) that
 * describes the selected entry.  It follows the selection of the view it
 * belongs to, keeps a back and forward history of what it showed, follows
 * the links of its details pane, and in a patcher of another namespace
 * with nothing selected shows that namespace's operators.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/learning_panels.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/locatefile.h"
#include "vyl/memory.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/refpage.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

struct HistoryEntry {
    t_symbol *key;     // an object name, or "operators"
    t_symbol *refname; // the name whose information was shown
};

// The state of one sidebar. The box pointers refer to boxes inside patcher and are cleared
// together when that patcher goes away. Names are compared by pointer throughout, which works
// because gensym returns one symbol for equal texts.
struct t_refbarwindow {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *list;
    t_object *app;
    // The view whose selection is followed, as opposed to view, which shows the sidebar itself. It
    // is cleared when the view reports "free".
    t_object *activeview;
    // The owner's window as answered by "getholder". follow_window ignores activations of other
    // windows.
    t_object *holder;
    t_object *comment, *panel, *details;
    // Nonzero between "startdrag" and "enddrag", while selection changes are not acted on.
    char drag;
    char showdetails;
    // Null while an operator list is shown. For a class it holds the name after mapping by
    // object_refpage_objname2objname, where that gives one.
    t_symbol *objectname;
    // The candidate name under which information was found, or the empty symbol if none had any.
    t_symbol *refname;
    t_symbol *classnamespace;
    t_dictionary *classinfo; // retained while held
    // Left, top, width and height. It starts with default values and is refreshed from the view in
    // resize.
    double rect[4];
    // The newest entry is at the front of both queues. They are allocated in refbarwindow_new and
    // deleted in refbarwindow_free.
    std::deque<HistoryEntry> *back, *forward;
    // Set only while go() is showing an entry. They tell record() which queue takes the page being
    // left.
    char goingback, goingforward;
    // The patcher view this sidebar belongs to, or null when it stands alone.
    t_object *owner;
};

constexpr double k_commentHeight = 33, k_detailsHeight = 120;

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

bool empty(t_symbol *s)
{
    return !s || !s->s_name[0];
}

t_symbol *or_empty(t_symbol *s)
{
    return s ? s : sym("");
}

t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

t_object *application()
{
    return sym("vyl")->s_thing;
}

const char *entry_text(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (!d || dictionary_getstring(d, sym(key), &text) != KERNEL_ERR_NONE)
        return nullptr;
    return text;
}

/* A text placed inside a double-quoted attribute value of markup. */
std::string attribute_escaped(const char *text)
{
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p;
        }
    }
    return out;
}

// Falls back to "box" for a null view, a view without a patcher and an empty namespace, so callers
// can pass a null owner and always get a usable name.
t_symbol *namespace_of(t_object *view)
{
    t_object *patcher = view ? object_attr_getobj(view, sym("patcher")) : nullptr;
    t_symbol *ns = patcher ? object_attr_getsym(patcher, sym("classnamespace")) : nullptr;
    return empty(ns) ? sym("box") : ns;
}

// The new dictionary is retained before the old one is released. If both are the same, the
// opposite order could drop its last reference.
void hold_info(t_refbarwindow *x, t_dictionary *info)
{
    if (info)
        object_retain(info);
    if (x->classinfo)
        object_release(x->classinfo);
    x->classinfo = info;
}

// Attaching makes the object's notifications arrive in refbarwindow_notify, which tells the
// senders apart by pointer.
void attach(t_refbarwindow *x, t_object *o)
{
    if (o)
        object_attach_byptr_register(x, o, sym("nobox"));
}

void detach(t_refbarwindow *x, t_object *o)
{
    if (o)
        object_detach_byptr(x, o);
}

// Takes the size from the stored rect rather than the view, so boxes can be laid out before a view
// exists.
void view_size(t_refbarwindow *x, double *width, double *height)
{
    *width = x->rect[2];
    *height = x->rect[3];
}

void set_rect(t_object *box, double left, double top, double width, double height)
{
    if (!box)
        return;
    t_rect r = {left, top, width, height};
    jbox_set_patching_rect(box, &r);
}

void free_box(t_object **box)
{
    // The caller's pointer is cleared before the box is freed, so nothing that runs during the
    // free can reach the box through it.
    if (t_object *b = *box) {
        *box = nullptr;
        object_free(b);
    }
}

/* ---- The sidebar patcher and its boxes ---- */

void make_patcher(t_refbarwindow *x)
{
    x->patcher = vyl::learning::panel_patcher(true,
                                              "@defrect %.6f %.6f %.6f %.6f @title Documentation @presentation 0 "
                                              "@noedit 1 @toolbarid refbar",
                                              600.0, 100.0, 250.0, 600.0);
    if (!x->patcher)
        return;
    jcolor_linkcolor(x->patcher, sym("inspector_background"), sym("locked_bgcolor"));
    // The "free" notification of the patcher is what makes the sidebar free itself.
    attach(x, x->patcher);
    double width = 0, height = 0;
    view_size(x, &width, &height);
    x->comment = newobject_sprintf(x->patcher, "@vylclass comment @fontsize 11 @fontname %s "
                                               "@patching_rect %.2f %.2f %.2f %.2f",
                                   systemfontname()->s_name, 10.0, 0.0, width, k_commentHeight);
    if (x->comment)
        jcolor_linkcolor(x->comment, sym("vylwindow_posttext"), sym("textcolor"));
}

/* The pane's listener and its three elements: "o" an underlined link to
   an object, "m" and "at" a message and an attribute in italics in the
   link colour. */
void set_up_details(t_refbarwindow *x)
{
    if (!x->details)
        return;
    // The pane reports its link clicks to this object as the message "linkaction", which
    // refbarwindow_linkaction handles.
    object_attr_setobj(x->details, sym("listener"), &x->ob);
    object_attr_setsym(x->details, sym("listenermessage"), sym("linkaction"));
    t_jrgba on = {0, 0, 1, 1}, off = on;
    jcolor_getcolor(sym("refbar_details_linkcolor"), &on, &off);
    // Room for "#", six digits and the terminator. Adding 0.5 rounds to the nearest step: a
    // component of 0.5 becomes 128, written "80".
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", int(on.red * 255 + 0.5), int(on.green * 255 + 0.5),
                  int(on.blue * 255 + 0.5));
    const struct {
        const char *tag, *format;
        long link, bold, italic, underline;
    } elements[] = {
        {"o", "object %s", 1, 0, 0, 1},
        {"m", "message %s", 0, 0, 1, 0},
        {"at", "attribute %s", 0, 0, 1, 0},
    };
    for (const auto &e : elements) {
        // The order is tag, format, link, bold, italic, underline and colour, which differs from
        // the parameter order of element_new.
        t_atom args[7];
        atom_setsym(args, sym(e.tag));
        atom_setsym(args + 1, sym(e.format));
        atom_setlong(args + 2, e.link);
        atom_setlong(args + 3, e.bold);
        atom_setlong(args + 4, e.italic);
        atom_setlong(args + 5, e.underline);
        atom_setsym(args + 6, sym(hex));
        // A link element is sent without the seventh atom, so the explicit colour goes only to "m"
        // and "at".
        object_method_typed(x->details, sym("define_element"), e.link ? 6 : 7, args, nullptr);
    }
}

void make_details(t_refbarwindow *x)
{
    // The pane is made once and then reused, so showing another class only replaces its text.
    if (x->details || !x->patcher)
        return;
    double width = 0, height = 0;
    view_size(x, &width, &height);
    // The panel is only a frame behind the text and is left out if its class is not registered.
    // Code that uses x->panel must therefore accept null.
    if (class_findbyname(sym("box"), sym("panel"))) {
        x->panel = newobject_sprintf(x->patcher, "@vylclass panel @border 1 @rounded 0 "
                                                 "@patching_rect %.2f %.2f %.2f %.2f",
                                     0.0, height - 118, width + 1, k_detailsHeight);
        if (x->panel)
            jcolor_linkcolor(x->panel, sym("toolbar_disabled_active"), sym("bordercolor"));
    }
    x->details = newobject_sprintf(x->patcher, "@vylclass markup @fontsize 12 @border 11 @fontname %s "
                                               "@patching_rect %.2f %.2f %.2f %.2f",
                                   systemfontname()->s_name, 0.0, height - k_detailsHeight, width,
                                   k_detailsHeight);
    if (!x->details)
        return;
    jcolor_linkcolor(x->details, sym("refbar_details_background"), sym("bgcolor"));
    jcolor_linkcolor(x->details, sym("vylwindow_posttext"), sym("textcolor"));
    jcolor_linkcolor(x->details, sym("refbar_details_linkcolor"), sym("linkcolor"));
    set_up_details(x);
}

// Each class or operator list gets a new list box instead of a changed one. The old box is
// detached before it is freed, so it sends no more notifications to the sidebar.
void remake_list(t_refbarwindow *x, t_symbol *refname)
{
    if (!x->patcher)
        return;
    if (t_object *old = x->list) {
        detach(x, old);
        free_box(&x->list);
    }
    double width = 0, height = 0;
    view_size(x, &width, &height);
    // What the comment line and, if shown, the details pane take from the height. At 600 high the
    // list gets 600 - 153 = 447, or 567 with the details off.
    const double below = x->showdetails ? k_commentHeight + k_detailsHeight : k_commentHeight;
    x->list = newobject_sprintf(x->patcher, "@vylclass refbar @objectname %s @classnamespace %s "
                                            "@patching_rect %.2f %.2f %.2f %.2f",
                                or_empty(refname)->s_name, x->classnamespace->s_name, 0.0, k_commentHeight,
                                width, height - below);
    // Needed for "selecteditem" changes to reach list_selected.
    attach(x, x->list);
}

void set_comment(t_refbarwindow *x, const char *text)
{
    if (!x->comment)
        return;
    t_atom a;
    atom_setsym(&a, sym(text ? text : ""));
    object_method_typed(x->comment, sym("set"), 1, &a, nullptr);
}

/* ---- Details ---- */

bool empty_description(const char *xml)
{
    // The text is compared literally, with and without one trailing blank. Any other spacing
    // counts as a real description.
    return !std::strcmp(xml, "<description></description>") || !std::strcmp(xml, "<description></description> ");
}

// Shows the text of one entry, with a header if a title is given. No link makes the title bold, a
// link equal to the title makes it an object link, and a different link makes a refpage link that
// shows the title but leads to the link's name.
void setdetails(t_refbarwindow *x, t_dictionary *d, t_symbol *title, t_symbol *link)
{
    if (!x->details) {
        post("missing details in setdetails");
        return;
    }
    // Tries the marked-up description, then the plain one, then the digest. An empty result at one
    // stage falls through to the next, and an entry with none of them clears the text.
    const char *text = entry_text(d, "description_xml");
    if (!text || empty_description(text))
        text = entry_text(d, "description");
    if (!text || !*text)
        text = entry_text(d, "digest");
    t_atom a;
    atom_setsym(&a, sym(text ? text : ""));
    object_attr_setvalueof(x->details, sym("text"), 1, &a);
    if (empty(title))
        return;
    // The title is escaped because it is used both as markup text and inside the quoted display
    // value.
    const std::string t = attribute_escaped(title->s_name);
    std::string header;
    if (empty(link))
        header = "<b>" + t + "</b><br />";
    else if (link == title)
        header = "<o>" + t + "</o><br />";
    else
        header = "<link type=\"refpage\" name=\"" + attribute_escaped(link->s_name) + "\" display=\"" + t + "\">" +
                 t + "</link><br />";
    // The header goes in after the text has been set, since setting the text attribute replaces
    // what the pane holds.
    object_method(x->details, sym("prepend2"), header.c_str());
}

// No title is passed, so the class description appears without a header, unlike the entries picked
// from the list.
void show_class_description(t_refbarwindow *x)
{
    set_up_details(x);
    setdetails(x, x->classinfo, nullptr, nullptr);
}

/* ---- Layout ---- */

void resize(t_refbarwindow *x)
{
    // Without a view, or if its rect cannot be read, the layout uses the last known size.
    if (x->view) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_attr_getvalueof(x->view, sym("rect"), &count, &atoms) == KERNEL_ERR_NONE && count >= 4)
            for (int i = 0; i < 4; ++i)
                x->rect[i] = atom_getfloat(atoms + i);
        // The value array was allocated for the caller and is freed whether or not it held enough
        // numbers.
        sysmem_freeptr(atoms);
    }
    double width = 0, height = 0;
    view_size(x, &width, &height);
    set_rect(x->comment, 5, 0, width, k_commentHeight);
    const double below = x->showdetails ? k_commentHeight + k_detailsHeight : k_commentHeight;
    set_rect(x->list, 0, k_commentHeight, width, height - below);
    // The boxes are hidden rather than freed, so turning the details back on brings back the same
    // pane and its text.
    for (t_object *box : {x->panel, x->details})
        if (box)
            object_attr_setlong(box, sym("hidden"), x->showdetails ? 0 : 1);
    if (x->showdetails) {
        set_rect(x->panel, 0, height - k_detailsHeight, width + 2, k_detailsHeight);
        set_rect(x->details, 0, height - 119, width + 1, 119);
    }
}

/* ---- History ---- */

void record(t_refbarwindow *x)
{
    HistoryEntry entry = {nullptr, or_empty(x->refname)};
    // A name without class information does not count as a shown class. It is then recorded as the
    // operator list, or in the "box" namespace not at all.
    if (!empty(x->objectname) && x->classinfo)
        entry.key = x->objectname;
    else if (x->classnamespace != sym("box"))
        entry.key = sym("operators");
    else
        return;
    if (x->goingback) {
        x->forward->push_front(entry);
        return;
    }
    x->back->push_front(entry);
    // A fresh choice makes the forward entries meaningless. A step forward must keep the rest of
    // them for further steps.
    if (!x->goingforward)
        x->forward->clear();
}

/* ---- Showing ---- */

void show_object(t_refbarwindow *x, t_symbol *name, t_symbol *refname)
{
    refname = or_empty(refname);
    // Asking again for the page already shown does nothing, which keeps duplicates out of the
    // history.
    if (!name || (name == x->objectname && refname == or_empty(x->refname)))
        return;
    record(x);
    t_symbol *mapped = object_refpage_objname2objname(name);
    x->objectname = mapped ? mapped : name;
    // Read again on each call because the owner's patcher may have another namespace by now. This
    // comes after record(), which needs the old one.
    x->classnamespace = x->owner ? namespace_of(x->owner) : x->classnamespace;
    hold_info(x, nullptr);
    t_dictionary *info = nullptr;
    t_symbol *shown = sym("");
    // An explicit reference name wins, then the mapped name, then the name as given. The first one
    // with information in the current namespace is kept as refname.
    for (t_symbol *candidate : {refname, mapped, name}) {
        if (empty(candidate))
            continue;
        if ((info = object_refpage_get_class_info_fromclassname_ex(x->classnamespace, candidate))) {
            shown = candidate;
            break;
        }
    }
    hold_info(x, info);
    x->refname = shown;
    // The names are already updated here, but the boxes and the title keep their earlier content
    // when no information was found.
    if (!info)
        return;
    set_comment(x, entry_text(info, "digest"));
    // The list is made with the name that had the information, which may differ from the object
    // name in the title.
    remake_list(x, x->refname);
    make_details(x);
    show_class_description(x);
    char title[1024];
    sprintf_tr(title, "%s reference", x->objectname->s_name);
    if (x->patcher)
        object_attr_setsym(x->patcher, sym("title"), sym(title));
}

/* The operator dictionary of a namespace is bound to its name. */
t_dictionary *operators_of(t_symbol *ns)
{
    // Other objects can be bound to a symbol too, so the class is checked before the cast. "box"
    // never has an operator list here.
    t_object *bound = ns && ns != sym("box") ? ns->s_thing : nullptr;
    return bound && object_classname(bound) == sym("dictionary") ? reinterpret_cast<t_dictionary *>(bound) : nullptr;
}

// Changes nothing if the namespace has no operator dictionary. Otherwise the list is made without
// an object name and filled from the dictionary by "dictionary_categories".
void make_operator_list(t_refbarwindow *x, bool filter)
{
    t_dictionary *ops = operators_of(x->classnamespace);
    if (!ops)
        return;
    set_comment(x, "operator list");
    remake_list(x, nullptr);
    if (x->list)
        object_method(x->list, sym("dictionary_categories"), ops);
    make_details(x);
    if (x->details)
        object_method_typed(x->details, sym("set"), 0, nullptr, nullptr);
    if (filter && x->list)
        object_method(x->list, sym("perform_filter_contains"), sym(""));
}

void show_operators(t_refbarwindow *x, bool filter)
{
    // Must come first, because it reads the object name and class information cleared below.
    record(x);
    x->objectname = nullptr;
    hold_info(x, nullptr);
    detach(x, x->app);
    x->app = nullptr;
    x->classnamespace = x->owner ? namespace_of(x->owner) : x->classnamespace;
    if (x->classnamespace != sym("box"))
        make_operator_list(x, filter);
}

// Shows the newest entry of one queue. While the flag is set, record() puts the page being left in
// the opposite queue, so back and forward mirror each other.
void go(t_refbarwindow *x, std::deque<HistoryEntry> *from, char *flag)
{
    if (from->empty())
        return;
    // A copy is taken because pop_front destroys the element a reference would point to.
    const HistoryEntry entry = from->front();
    from->pop_front();
    *flag = 1;
    if (entry.key == sym("operators")) {
        show_operators(x, true);
    } else {
        show_object(x, entry.key, entry.refname);
        resize(x);
    }
    *flag = 0;
}

/* ---- The selection of the active view ---- */

t_symbol *shown_name_of(t_object *box, t_object *object)
{
    t_symbol *classname = object ? object_classname(object) : nullptr;
    t_symbol *name = nullptr;
    if (classname == sym("jpatcher")) {
        object_method(object, sym("helpname"), &name);
    } else if (box) {
        name = object_attr_getsym(box, sym("description"));
    }
    return empty(name) ? classname : name;
}

bool view_visible(t_refbarwindow *x)
{
    return x->view && object_attr_getchar(x->view, sym("visible"));
}

// Follows the selection only while the sidebar is visible. One selected box shows its reference,
// none shows the operators of a namespace other than "box", and several leave the sidebar as it
// is.
void check_selection(t_refbarwindow *x)
{
    if (!view_visible(x))
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (x->activeview &&
        object_attr_getvalueof(x->activeview, sym("selectedboxes"), &count, &atoms) != KERNEL_ERR_NONE) {
        // A failed read is treated like an empty selection.
        count = 0;
        atoms = nullptr;
    }
    if (!x->activeview || count == 0) {
        if (namespace_of(x->owner) != sym("box"))
            show_operators(x, true);
    } else if (count == 1) {
        auto *box = static_cast<t_object *>(atom_getobj(atoms));
        t_object *object = box ? jbox_get_object(box) : nullptr;
        t_symbol *name = shown_name_of(box, object);
        char page[1024] = "";
        if (object)
            object_getrefpagefilename_ext(object, namespace_of(x->owner), page);
        if (name) {
            // The reference page name goes along as the first candidate for the lookup. An empty
            // page passes null, so the object's own name decides.
            show_object(x, name, page[0] ? sym(page) : nullptr);
            resize(x);
        }
    }
    sysmem_freeptr(atoms);
}

void set_active_view(t_refbarwindow *x, t_object *view)
{
    // Returning early avoids a needless detach and attach. Either view may be null, which detach
    // and attach accept.
    if (view == x->activeview)
        return;
    detach(x, x->activeview);
    x->activeview = view;
    attach(x, view);
}

/* The view a window shows, its answer to "getassoc". */
t_object *associated_view(t_object *window)
{
    // The window is checked for a "getassoc" method first, so one without it yields null instead
    // of an error.
    return window && zgetfn(window, sym("getassoc")) ? static_cast<t_object *>(object_method(window, sym("getassoc")))
                                                     : nullptr;
}

void follow_window(t_refbarwindow *x, t_object *window)
{
    t_object *view = associated_view(window);
    // Reacts only when the owner's own window becomes active. Activating the sidebar's view or the
    // view already followed changes nothing, so a click in the sidebar does not reset what it
    // shows.
    if (!x->owner || !window || window != x->holder || view == x->view || (view && view == x->activeview))
        return;
    t_object *current = nullptr;
    // The view to follow comes from the owner's current tab, not from the window's answer, which
    // only served for the test above.
    object_method(x->owner, sym("currenttabpatcherview"), &current);
    set_active_view(x, current);
    check_selection(x);
}

/* ---- The details' links and documents ---- */

t_symbol *pair_value(long count, t_atom *atoms, const char *key)
{
    // Reads the atoms as key and value pairs. For type refpage name foo, the key "name" gives foo.
    // An odd atom at the end is ignored, and so is a value that is not a symbol.
    for (long i = 0; i + 1 < count; i += 2)
        if (atom_getsym(atoms + i) == sym(key) && atom_gettype(atoms + i + 1) == ATOMTYPE_SYM)
            return atom_getsym(atoms + i + 1);
    return nullptr;
}

void refbarwindow_showdoc(t_refbarwindow *x, long count, t_atom *atoms)
{
    t_symbol *type = pair_value(count, atoms, "type");
    t_symbol *name = pair_value(count, atoms, "name");
    t_symbol *display = pair_value(count, atoms, "display");
    if (empty(name))
        return;
    if (type == sym("refpage")) {
        // With a display text, that is the object to show and the name is its reference page.
        // Without one, the name serves as the object. This matches the links written by
        // setdetails.
        show_object(x, empty(display) ? name : display, empty(display) ? nullptr : name);
        resize(x);
        return;
    }
    // A tutorial named "basics" is looked up as "basics.vyltut.xml". Names of other types are used
    // unchanged.
    const char *suffix = type == sym("tutorial") ? ".vyltut.xml" : type == sym("vignette") ? ".vylvig.xml" : "";
    std::string file = std::string(name->s_name) + suffix;
    // A name of exactly MAX_PATH_CHARS bytes is refused too, since the copy below needs room for
    // the terminator.
    if (file.size() >= MAX_PATH_CHARS)
        return;
    char found[MAX_PATH_CHARS];
    std::memcpy(found, file.c_str(), file.size() + 1);
    t_pathid path = 0;
    t_fourcc kind = 0;
    char full[MAX_PATH_CHARS];
    // Both calls return zero on success. A file that cannot be found or resolved ends the request
    // silently.
    if (locatefile_extended(found, &path, &kind, nullptr, 0) != 0 || path_toabsolutesystempath(path, found, full) != 0)
        return;
    if (t_object *app = application())
        object_method(app, sym("showdoc"), sym(full));
}

// The first atom names the kind of link: "object foo" shows foo, and "link" carries key and value
// pairs. Other kinds, such as "message" and "attribute", are ignored.
void refbarwindow_linkaction(t_refbarwindow *x, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return;
    t_symbol *first = atom_getsym(atoms);
    if (first == sym("object") && count > 1) {
        show_object(x, atom_getsym(atoms + 1), nullptr);
        resize(x);
    } else if (first == sym("link")) {
        // Skipping the word "link" puts the keys at even positions, as pair_value expects.
        refbarwindow_showdoc(x, count - 1, atoms + 1);
    }
}

void refbarwindow_linkshowdescription(t_refbarwindow *x, long count, t_atom *atoms)
{
    // Brings the class description back after an entry's details have replaced it. Without class
    // information there is nothing to return to.
    if (count > 0 && atom_getsym(atoms) == sym("object") && x->details && x->classinfo)
        show_class_description(x);
}

void refbarwindow_linkshowoperators(t_refbarwindow *x, long count, t_atom *atoms)
{
    if (count > 0 && atom_getsym(atoms) == sym("operators"))
        show_operators(x, true);
}

/* The search field's text, as UTF-8. */
void refbarwindow_performsearch(t_refbarwindow *x, const char *text)
{
    if (x->list)
        object_method(x->list, sym("perform_filter_contains"), sym(text ? text : ""));
}

/* A see-also entry sits in the group of its kind. */
t_dictionary *seealso_item(t_dictionary *seealsos, t_symbol *name)
{
    long count = 0;
    t_symbol **keys = nullptr;
    t_dictionary *found = nullptr;
    if (!seealsos || dictionary_getkeys(seealsos, &count, &keys) != KERNEL_ERR_NONE)
        return nullptr;
    // Tries the name in each group and stops at the first group that has it. The keys are freed
    // after the loop in either case.
    for (long i = 0; i < count && !found; ++i)
        found = refpage_subdictionary(refpage_subdictionary(seealsos, keys[i]), name);
    dictionary_freekeys(seealsos, count, keys);
    return found;
}

// The selected item is a pair of category key and entry name. With class information held, the
// pair is looked up there. Otherwise the list shows operators, and the name is looked up as a
// class of the list's namespace.
void list_selected(t_refbarwindow *x)
{
    long count = 0;
    t_atom *pair = nullptr;
    if (object_attr_getvalueof(x->list, sym("selecteditem"), &count, &pair) != KERNEL_ERR_NONE || count < 2) {
        sysmem_freeptr(pair);
        return;
    }
    t_symbol *key = atom_getsym(pair), *name = atom_getsym(pair + 1);
    // The array can go at once because the symbols read from it do not belong to it.
    sysmem_freeptr(pair);
    if (empty(name))
        return;
    t_symbol *ns = object_attr_getsym(x->list, sym("classnamespace"));
    ns = empty(ns) ? sym("box") : ns;
    if (x->classinfo) {
        t_dictionary *category = refpage_subdictionary(x->classinfo, key);
        if (!category)
            return;
        if (key != sym("seealsos")) {
            // Passing no link gives the entry a bold title, since an inlet or attribute has no
            // page of its own to open.
            if (t_dictionary *item = refpage_subdictionary(category, name))
                setdetails(x, item, name, nullptr);
            return;
        }
        t_symbol *display = nullptr;
        t_dictionary *item = seealso_item(category, name);
        if (item)
            dictionary_getsym(item, sym("displayname"), &display);
        t_symbol *title = empty(display) ? name : display;
        // A see-also name with class information gets a linked header. Any other is taken for a
        // document, and the pane only offers the double-click.
        if (t_dictionary *info = object_refpage_get_class_info_fromclassname_ex(ns, name)) {
            setdetails(x, info, title, name);
        } else if (x->details) {
            char text[1024];
            sprintf_tr(text, "<b>%s</b><br />Double-click to view the document", attribute_escaped(title->s_name).c_str());
            t_atom a;
            atom_setsym(&a, sym(text));
            object_attr_setvalueof(x->details, sym("text"), 1, &a);
        }
    } else if (ns != sym("box")) {
        if (t_dictionary *info = object_refpage_get_class_info_fromclassname_ex(ns, name))
            setdetails(x, info, name, name);
    }
}

/* ---- Commands ---- */

long can_always(t_refbarwindow *, long *)
{
    return 1;
}

long can_help(t_refbarwindow *x, long *)
{
    // Help is offered for the "box" namespace alone, while the reference command needs only a
    // list.
    return x->list && x->classnamespace == sym("box");
}

long can_ref(t_refbarwindow *x, long *)
{
    return x->list != nullptr;
}

long can_back(t_refbarwindow *x, long *)
{
    return !x->back->empty();
}

long can_forward(t_refbarwindow *x, long *)
{
    return !x->forward->empty();
}

// Unlike the other tests it also writes checked, which makes refbarwindow_updatecommand set the
// tick.
long can_title(t_refbarwindow *x, long *checked)
{
    *checked = x->view && object_method(x->view, sym("hasfocus")) ? 1 : 0;
    return 1;
}

void act_help(t_refbarwindow *x)
{
    if (!empty(x->objectname))
        classname_openhelp(x->objectname->s_name);
}

void act_ref(t_refbarwindow *x)
{
    // Opens the page under refname, the name that had the information, and not under objectname.
    if (!empty(x->refname))
        classname_openrefpage_ext(x->classnamespace, x->refname->s_name);
}

void act_back(t_refbarwindow *x)
{
    go(x, x->back, &x->goingback);
}

void act_forward(t_refbarwindow *x)
{
    go(x, x->forward, &x->goingforward);
}

void act_closesidebar(t_refbarwindow *x)
{
    if (x->activeview)
        object_method(x->activeview, sym("closesidebar"));
}

void act_nothing(t_refbarwindow *) {}

// can answers whether the command is enabled. It may also set checked to 0 or 1, and leaving it
// untouched means the command has no tick.
struct Command {
    const char *name;
    void (*act)(t_refbarwindow *);
    long (*can)(t_refbarwindow *, long *checked);
};

// Serves both the lookup in command_named and the registration in refbarwindow_initclass, so a new
// row is enough to add a command.
const Command k_commands[] = {
    {"refbar_help", act_help, can_help},
    {"refbar_ref", act_ref, can_ref},
    {"refbar_back", act_back, can_back},
    {"refbar_fwd", act_forward, can_forward},
    {"closesidebar", act_closesidebar, can_always},
    {"sidebarsearchbarenabler", act_nothing, can_always},
    {"titleenabler", act_nothing, can_title},
};

const Command *command_named(t_symbol *name)
{
    for (const Command &c : k_commands)
        if (name && !std::strcmp(c.name, name->s_name))
            return &c;
    return nullptr;
}

/* Answers whether the command is enabled, and that the sidebar took the
   question; ticks the title's items while the sidebar has the focus. */
long refbarwindow_updatecommand(t_refbarwindow *x, t_symbol *command, t_atom_long *handled)
{
    const Command *c = command_named(command);
    if (!c)
        return 0;
    // Set only for a command in the table. For an unknown one the caller's value stays as it was.
    if (handled)
        *handled = 1;
    // Starts at -1 so that a test which leaves it alone can be told from one that answers 0, which
    // removes the tick.
    long checked = -1;
    const long enabled = c->can(x, &checked);
    if (checked >= 0 && refpage_hooks().set_command_state)
        refpage_hooks().set_command_state(command, checked);
    return enabled;
}

void *command_handler(t_refbarwindow *x, t_symbol *s, void *, void *, void *)
{
    const Command *c = command_named(s);
    if (!c)
        return nullptr;
    c->act(x);
    // Any non-null value means the command ran. command_message turns it into 1, and null into 0.
    return reinterpret_cast<void *>(1);
}

long command_enabler(t_refbarwindow *x, t_symbol *s)
{
    long checked = -1;
    const Command *c = command_named(s);
    return c ? c->can(x, &checked) : 0;
}

t_kernel_err command_message(t_refbarwindow *x, t_symbol *s, long, t_atom *, t_atom *rv)
{
    const void *ran = command_handler(x, s, nullptr, nullptr, nullptr);
    if (rv)
        atom_setlong(rv, ran ? 1 : 0);
    return KERNEL_ERR_NONE;
}

/* ---- Life ---- */

void make_view(t_refbarwindow *x, bool standalone)
{
    // The old view is detached and forgotten before it is freed, so its "free" notification does
    // not come back to this object.
    if (t_object *old = x->view) {
        detach(x, old);
        x->view = nullptr;
        object_free(old);
    }
    t_atom args[2];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym(""));
    // The view makes a window of its own when given the patcher alone.
    x->view = static_cast<t_object *>(
        object_new_typed(sym("nobox"), sym("patcherview"), standalone ? 1 : 2, args));
    if (!x->view)
        return;
    // The sidebar listens to its own view for "rect" changes, which lay out the boxes again, and
    // for "free".
    attach(x, x->view);
    object_attr_setobj(x->view, sym("owner"), &x->ob);
}

t_object *refbarwindow_makepatcherview(t_refbarwindow *x, long standalone)
{
    // Noted before the view is made, because making or showing it can change which window is
    // active. follow_window gets this earlier window at the end.
    t_object *noted = application() ? object_attr_getobj(application(), sym("activewindow")) : nullptr;
    if (!x->patcher)
        return nullptr;
    if (x->owner) {
        x->classnamespace = namespace_of(x->owner);
        make_view(x, false);
        // The holder must be known before follow_window runs, since that compares the window with
        // it.
        object_method(x->owner, sym("getholder"), &x->holder);
        if (x->view)
            object_method(x->owner, sym("setdocwindowview"), x->view);
    } else {
        make_view(x, standalone != 0);
        object_method(x->patcher, sym("vis"));
    }
    x->app = application();
    attach(x, x->app);
    follow_window(x, noted);
    resize(x);
    // A null result tells the caller that there is no view. refbarwindow_showpage then frees the
    // sidebar.
    return x->view;
}

void from_active_view(t_refbarwindow *x, t_symbol *msg, void *data)
{
    if (msg == sym("free")) {
        x->activeview = nullptr;
    } else if (msg == sym("attr_modified") && attribute_name(data) == sym("selectedboxes")) {
        // During a drag the selection may change many times, so it is checked once at "enddrag"
        // instead.
        if (!x->drag)
            check_selection(x);
    } else if (msg == sym("startdrag")) {
        x->drag = 1;
    } else if (msg == sym("enddrag")) {
        x->drag = 0;
        check_selection(x);
    }
}

t_kernel_err refbarwindow_notify(t_refbarwindow *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // A null sender would match the first field below that is still null, such as activeview or
    // app.
    if (!sender)
        return KERNEL_ERR_NONE;
    if (sender == x->patcher && msg == sym("free")) {
        detach(x, x->patcher);
        detach(x, x->view);
        // The patcher is already being freed and its boxes with it. Clearing the pointers keeps
        // refbarwindow_free from freeing the patcher a second time. x must not be touched after
        // the object_free below.
        x->patcher = x->view = nullptr;
        x->list = x->comment = x->panel = x->details = nullptr;
        object_free(x);
    } else if (sender == x->activeview) {
        from_active_view(x, msg, data);
    } else if (sender == x->app && msg == sym("attr_modified") && attribute_name(data) == sym("activewindow")) {
        follow_window(x, object_attr_getobj(x->app, sym("activewindow")));
    } else if (sender == x->list && msg == sym("attr_modified") && attribute_name(data) == sym("selecteditem")) {
        list_selected(x);
    } else if (sender == x->view) {
        if (msg == sym("free"))
            x->view = nullptr;
        else if (msg == sym("attr_modified") && attribute_name(data) == sym("rect"))
            resize(x);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err showdetails_set(t_refbarwindow *x, t_object *, long count, t_atom *atoms)
{
    // Stores a plain 0 or 1. The layout runs even without an argument, and it shows or hides the
    // pane.
    if (count > 0 && atoms)
        x->showdetails = atom_getlong(atoms) ? 1 : 0;
    resize(x);
    return KERNEL_ERR_NONE;
}

// Takes a name, a reference name, an atom that is not read, and the owner view. Missing atoms and
// those of another type count as not given.
void *refbarwindow_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_refbarwindow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->back = new std::deque<HistoryEntry>;
    x->forward = new std::deque<HistoryEntry>;
    x->showdetails = 1;
    // The same values as the default rect in make_patcher. They must be set first, because the
    // boxes are sized from them before any view exists.
    x->rect[0] = 600;
    x->rect[1] = 100;
    x->rect[2] = 250;
    x->rect[3] = 600;
    x->refname = sym("");
    // Must not be null, since remake_list prints its name.
    x->classnamespace = sym("box");
    t_symbol *name = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    t_symbol *refname = argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM ? atom_getsym(argv + 1) : nullptr;
    x->owner = argc > 3 && atom_gettype(argv + 3) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv + 3))
                                                                  : nullptr;
    // The patcher has to exist before anything is shown, as the list and the details are made
    // inside it.
    make_patcher(x);
    if (x->owner)
        x->classnamespace = namespace_of(x->owner);
    if (!empty(name)) {
        show_object(x, name, refname);
    } else if (x->owner && operators_of(x->classnamespace)) {
        // Calls make_operator_list directly instead of show_operators, so the first list adds
        // nothing to the history.
        make_operator_list(x, false);
    }
    return x;
}

void refbarwindow_free(t_refbarwindow *x)
{
    // Ends all notifications first, so nothing freed below can call back into a half-destroyed
    // sidebar.
    for (t_object *o : {x->app, x->activeview, x->list, x->view})
        detach(x, o);
    if (t_object *patcher = x->patcher) {
        detach(x, patcher);
        // Detaching and clearing before the free keep the patcher's "free" notification from
        // freeing this object again.
        x->patcher = nullptr;
        object_free(patcher);
    }
    hold_info(x, nullptr);
    delete x->back;
    delete x->forward;
}

} // namespace

// Prefers the sidebar of the active window, if its view has a controller that understands
// "showreference". Otherwise it opens a standalone sidebar for the page.
void refbarwindow_showpage(t_symbol *page)
{
    if (empty(page))
        return;
    t_object *app = application();
    t_object *window = app ? object_attr_getobj(app, sym("activewindow")) : nullptr;
    t_object *view = associated_view(window);
    t_object *controller = view ? object_attr_getobj(view, sym("drawercontroller")) : nullptr;
    if (controller && zgetfn(controller, sym("showreference"))) {
        object_method(controller, sym("showreference"), page);
        return;
    }
    // The class must be registered before object_new_typed can find it by name. Repeated calls
    // return at once.
    refbarwindow_initclass();
    t_atom args[4];
    atom_setsym(args, page);
    atom_setsym(args + 1, sym(""));
    atom_setlong(args + 2, 0);
    // A null owner makes the sidebar standalone, so it takes the "box" namespace and follows no
    // selection.
    atom_setobj(args + 3, nullptr);
    auto *sidebar = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("refbarwindow"), 4, args));
    if (sidebar && !object_method(sidebar, sym("makepatcherview"), reinterpret_cast<void *>(t_atom_long(1))))
        object_free(sidebar);
}

void refbarwindow_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("refbarwindow", as_method(refbarwindow_new), as_method(refbarwindow_free),
                           sizeof(t_refbarwindow), nullptr, ATOMTYPE_GIMME, 0);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(refbarwindow_notify), "notify"},
        {as_method(refbarwindow_updatecommand), "updatecommand"},
        {as_method(refbarwindow_linkaction), "linkaction"},
        {as_method(refbarwindow_linkshowdescription), "linkshowdescription"},
        {as_method(refbarwindow_linkshowoperators), "linkshowoperators"},
        {as_method(refbarwindow_showdoc), "showdoc"},
        {as_method(refbarwindow_makepatcherview), "makepatcherview"},
        {as_method(refbarwindow_performsearch), "performsearch"},
    };
    // ATOMTYPE_CANT marks messages whose C arguments are not checked against a type list, so each
    // caller must pass what the function expects.
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_message),
                         command.name);
    class_addattr(c, attr_offset_new("view", sym("object"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_refbarwindow, view))));
    // Has its own setter because a change must also lay out the boxes again. The other two
    // attributes are plain fields.
    class_addattr(c, attr_offset_new("showdetails", sym("char"), 0, nullptr, as_method(showdetails_set),
                                     static_cast<long>(offsetof(t_refbarwindow, showdetails))));
    class_addattr(c, attr_offset_new("ownerpatcherview", sym("object"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_refbarwindow, owner))));
    class_register(sym("nobox"), c);
    // Set last, as it both marks the class as ready and is what refbarwindow_new allocates from.
    s_class = c;
}
