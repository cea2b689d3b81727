/*
 * What a patcher does with a drag: which drop actions it offers for which
 * kind of item (a table per kind, the first entry the default), the drag
 * notifications that light its view up, and the handlers that make the
 * boxes a drop asks for.
 */
#include <cstring>
#include <string>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/atom_format.h"
#include "vyl/attr_args.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/patcherview.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

// The Option key's bit in the system's modifier table.
constexpr long kOptionKey = 8;

// One drop action. The message is sent back to the patcher when the action is chosen, so a handler
// must be registered under the same name. The description is the text offered for it, where "%s"
// stands for the dragged item, and the argument, which may be null, travels with the action to its
// handler.
struct Action {
    const char *message, *description, *argument;
};

// The actions offered for one role. Slots a row leaves unfilled are zeroed, so a null message
// marks the end of a shorter list; "patcher" has the longest, with five of the six slots filled.
struct Kind {
    const char *role;
    Action actions[6];
};

// Offered in this order; the first action of a kind is its default.
const Kind k_kinds[] = {
    {"attribute",
     {{"drag_attr_attrui", "Create an attrui object with this attribute", nullptr},
      {"drag_attr_dollarargs", "Create a message box with this attribute", nullptr},
      {"drag_attr_values", "Create a message box with this attribute's current values", nullptr}}},
    {"docattribute",
     {{"drag_attr_attrui", "Create an attrui object with this attribute", nullptr},
      {"drag_attr_noargs", "Create a message box with this attribute name", nullptr}}},
    {"message", {{"drag_message", "Create a message box with this message name", nullptr}}},
    {"patcher",
     {{"drag_patcher_abstraction", "Create an instance of %s as an abstraction", nullptr},
      {"drag_patcher_subpatcher", "Create a subpatcher with the contents of %s", nullptr},
      {"drag_patcher_insert", "Insert the contents of %s into the patcher", nullptr},
      {"drag_patcher_bpatcher", "Create a bpatcher with the contents of %s", nullptr},
      {"drag_patcher_open", "Open %s in a new window", nullptr}}},
    {"patcherdictionary", {{"drag_patcher_dictionary", "Insert the contents into the patcher", nullptr}}},
    {"object", {{"drag_object_new", "Create a new instance of %s", nullptr}}},
    {"prototype", {{"drag_prototype", "Create a new instance of the %s prototype", nullptr}}},
    {"clipping", {{"drag_clipping_patcher", "Insert the contents of %s into the patcher", nullptr}}},
    {"snippetfile", {{"drag_snippet", "Insert the contents of %s into the patcher", nullptr}}},
    {"imagefile",
     {{"drag_image_fpic", "Create an fpic object that loads %s", nullptr},
      {"drag_image_embedded", "Create an embedded image from %s", nullptr},
      {"drag_file_message", "Create a message box with 'read %s'", "read"}}},
    {"audiofile",
     {{"drag_audiofile_sound", "Create a playlist~ object with %s", nullptr},
      {"drag_audiofile_sfplay", "Create an sfplay~ object with %s", nullptr},
      {"drag_audiofile_buffer", "Create a buffer~ object with %s", nullptr},
      {"drag_file_message", "Create a message box with 'open %s'", "open"}}},
    {"pfft_patcher", {{"drag_patcher_pfft", "Create a pfft~ object with %s", nullptr}}},
    {"poly_patcher", {{"drag_patcher_poly", "Create a poly~ object with %s", nullptr}}},
    {"audioplugin",
     {{"drag_audioplugin_vst", "Create a vst~ object with %s", nullptr},
      {"drag_file_message", "Create a message box with 'plug %s'", "plug"}}},
    {"vylforsorn", {{"drag_vylforsorn", "Create an avyd~ object with %s", nullptr}}},
    {"moviefile",
     {{"drag_movie_playlist", "Create a qiv.playlist object with %s", nullptr},
      {"drag_movie_qtmovie", "Create an qiv.movie object that loads %s", nullptr},
      {"drag_movie_imovie", "Create an imovie object with %s", nullptr},
      {"drag_file_message", "Create a message box with 'read %s'", "read"}}},
    {"dictionary", {{"drag_dict_playlist", "Create a playlist object with %s", nullptr}}},
    {"javascript",
     {{"drag_javascript_jsui", "Create a jsui object that loads %s", nullptr},
      {"drag_javascript_js", "Create a js object that loads %s", nullptr}}},
    {"textfile",
     {{"drag_text_text", "Create a text object that loads %s", nullptr},
      {"drag_file_message", "Create a message box with 'read %s'", "read"}}},
    {"shader",
     {{"drag_shader_slab", "Create a qiv.gl.slab object that loads %s", nullptr},
      {"drag_shader_shader", "Create a qiv.gl.shader object that loads %s", nullptr}}},
    {"pass", {{"drag_pass", "Create a qiv.gl.pass object that loads %s", nullptr}}},
    {"model", {{"drag_model", "Create a qiv.gl.model object that loads %s", nullptr}}},
    {"material", {{"drag_material", "Create a qiv.gl.material object that loads %s", nullptr}}},
    {"zyvdsp", {{"drag_zyvdsp", "Create a zyv~ object with %s", nullptr}}},
    {"zyvqiv", {{"drag_zyvqiv", "Create a qiv.zyv object with %s", nullptr}}},
    {"webpage", {{"drag_webpage_jweb", "Create a web browser object that loads %s", nullptr}}},
    {"folder",
     {{"drag_folder_umenu", "Create a umenu object populated with the contents of %s", nullptr},
      {"drag_folder_folder", "Create a folder object that loads %s", nullptr}}},
    {"file", {{"drag_file_message", "Create a message box with 'read %s'", "read"}}},
    {"color",
     {{"drag_color_bg", "Set the background color", nullptr},
      {"drag_color_editingbg", "Set the editing background color", nullptr}}},
    {"url", {{"drag_url", "Do something with this URL", nullptr}}},
    {"module", {{"drag_module", "Insert the contents of %s in module mode", nullptr}}},
    {"patchermodule", {{"drag_patchermodule", "Create a bpatcher with %s in module mode", nullptr}}},
};

// The roles a patcher of the box namespace offers files and objects for,
// after the first few, in the order they are tried.
const char *const k_box_file_roles[] = {"audiofile",  "pfft_patcher", "poly_patcher", "audioplugin", "moviefile",
                                        "javascript", "textfile",     "shader",       "pass",        "model",
                                        "material",   "zyvdsp",       "zyvqiv",       "vylforsorn",  "webpage"};

// Looks a role up by its text, from the top of the table. Null means the role has no row, and
// add_actions then offers nothing for it.
const Kind *kind_named(const char *role)
{
    for (const Kind &k : k_kinds)
        if (!std::strcmp(k.role, role))
            return &k;
    return nullptr;
}

// Asks the drag itself whether its item plays this role. One item may match several roles, which
// is why the order of the tests in the accept functions decides what is offered.
bool has_role(t_object *drag, const char *role)
{
    return jdrag_matchdragrole(drag, gensym(role), 0) != 0;
}

// Adds every action of the role's kind to the drag, in table order, and answers 1 when the kind
// exists and 0 when it does not. The answer tells whether the drag is wanted, not how many actions
// were added.
long add_actions(t_jpatcher *x, t_object *drag, const char *role, const char *item)
{
    const Kind *kind = kind_named(role);
    if (!kind)
        return 0;
    // During a test from msg_couldacceptdrag only the answer counts. Returning here, after the
    // kind was found but before the loop, leaves the drag's own list of actions untouched.
    if (x->p_dragtesting)
        return 1;
    for (const Action &a : kind->actions) {
        if (!a.message)
            break;
        // The description is translated before the name goes in, so a translation may put "%s"
        // wherever its language needs it. The name is inserted by replacement and not by a printf
        // call, so a "%" in a file name stays plain text: "Create a js object that loads %s" with
        // "a%d.js" gives "Create a js object that loads a%d.js".
        const char *format = str_tr(a.description);
        std::string text = format;
        size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, item);
        // Keeps the text within 2047 characters, which leaves room for a terminator in a buffer of
        // 2048.
        if (text.size() > 2047)
            text.resize(2047);
        // The message becomes a symbol here and the argument too, so "open" reaches
        // drag_file_message as a t_symbol pointer; an action without an argument passes null.
        jdrag_add_iterated(drag, &x->p_ob, gensym(a.message), text.c_str(), a.argument ? gensym(a.argument) : nullptr);
    }
    return 1;
}

// The view's own lock decides when there is a view, since msg_dragmove can unlock a view while the
// patcher's p_locked is left alone here. Without a view, as in msg_couldacceptdrag, the patcher's
// flag is used.
bool view_or_patcher_locked(t_jpatcher *x, t_object *view)
{
    return view ? object_attr_getlong(view, gensym("locked")) != 0 : x->p_locked != 0;
}

// Offers for a patcher whose class namespace is not "box". The first matching role settles the
// answer: an "object" whose class is unknown in this namespace is refused at once and not tried as
// a clipping or a file.
long accept_in_other_namespace(t_jpatcher *x, t_object *drag, const std::string &item)
{
    if (has_role(drag, "object")) {
        // The class is looked up in the patcher's own namespace, so an object dragged from a
        // patcher of another kind is offered only if a class of that name exists here too.
        bool exists = class_findbyname(x->p_classnamespace, gensym(item.c_str())) != nullptr;
        return exists ? add_actions(x, drag, "object", item.c_str()) : 0;
    }
    if (has_role(drag, "clipping"))
        return add_actions(x, drag, "clipping", item.c_str());
    if (has_role(drag, "snippetfile"))
        return jpatcher_wantsdrag_snippet(&x->p_ob, drag) ? add_actions(x, drag, "snippetfile", item.c_str()) : 0;
    if (has_role(drag, "url")) // no URL is wanted yet
        return 0;
    // These two namespaces each take only their own kind of file; any other namespace falls
    // through to the refusal at the end.
    if (x->p_classnamespace == gensym("dsp.zyv"))
        return has_role(drag, "zyvdsp") ? add_actions(x, drag, "zyvdsp", item.c_str()) : 0;
    if (x->p_classnamespace == gensym("qiv.zyv"))
        return has_role(drag, "zyvqiv") ? add_actions(x, drag, "zyvqiv", item.c_str()) : 0;
    return 0;
}

// Offers for an ordinary patcher. The tests run from the most specific role to the most general,
// with "file" near the end, so that a sound file which also matches "file" gets the audio actions
// and not just the "read" message.
long accept_in_box_namespace(t_jpatcher *x, t_object *drag, const std::string &item)
{
    if (has_role(drag, "attribute")) {
        t_object *dragged = jdrag_getobject(drag, 0);
        // Only an object that answers "getformat" gets the full attribute actions, among them the
        // one for current values. Anything else, including a drag without an object, gets the
        // shorter "docattribute" list.
        bool formatted = dragged && zgetfn(dragged, gensym("getformat"));
        return add_actions(x, drag, formatted ? "attribute" : "docattribute", "");
    }
    if (has_role(drag, "message"))
        return add_actions(x, drag, "message", "");
    // Help files have no row of their own in the table, so they borrow the actions of "patcher";
    // vector images borrow those of "imagefile" below in the same way.
    if (has_role(drag, "patcher") || has_role(drag, "helpfile"))
        return add_actions(x, drag, "patcher", item.c_str());
    for (const char *role : {"patcherdictionary", "object", "prototype", "clipping"})
        if (has_role(drag, role))
            return add_actions(x, drag, role, item.c_str());
    // A snippet that does not fit the patcher goes on to the plain files.
    const bool snippet = has_role(drag, "snippetfile");
    if (snippet && jpatcher_wantsdrag_snippet(&x->p_ob, drag))
        return add_actions(x, drag, "snippetfile", item.c_str());
    // A snippet that was refused above skips the media roles and the dictionary lookup, leaving
    // only "folder", "file" and "color" to be tried.
    if (!snippet) {
        if (has_role(drag, "imagefile") || has_role(drag, "vectorimagefile"))
            return add_actions(x, drag, "imagefile", item.c_str());
        for (const char *role : k_box_file_roles)
            if (has_role(drag, role))
                return add_actions(x, drag, role, item.c_str());
        // A name can also mean a registered dictionary. Its first character is a prefix and is
        // left out of both the lookup and the description, so an item of "xnotes" looks for
        // "notes"; a name of one character or none has nothing left to look up.
        if (item.size() > 1) {
            t_object *found =
                static_cast<t_object *>(object_findregistered(gensym("dictionary"), gensym(item.c_str() + 1)));
            // The class is checked as well, because the registered object found under that name
            // has to be a dictionary for the playlist action to fit.
            if (found && object_classname(found) == gensym("dictionary"))
                return add_actions(x, drag, "dictionary", item.c_str() + 1);
        }
    }
    for (const char *role : {"folder", "file", "color"})
        if (has_role(drag, role))
            return add_actions(x, drag, role, item.c_str());
    return 0; // URLs are not wanted yet
}

// Fills the drag with the actions this patcher offers and answers whether it wants the drag at
// all. The name used in the descriptions is that of the first item, even when several are dragged.
long msg_acceptsdrag(t_jpatcher *x, t_object *drag, t_object *view)
{
    if (!drag)
        return 0;
    std::string item = jdrag_getitemstring(drag, 0, 0, 0);
    // A locked view takes only the two module roles, whatever its namespace; every other drag is
    // refused until it is unlocked.
    if (view_or_patcher_locked(x, view)) {
        for (const char *role : {"module", "patchermodule"})
            if (has_role(drag, role))
                return add_actions(x, drag, role, item.c_str());
        return 0;
    }
    if (x->p_classnamespace != gensym("box"))
        return accept_in_other_namespace(x, drag, item);
    return accept_in_box_namespace(x, drag, item);
}

// Whether the patcher is shown inside a bpatcher. The box comes from the patcher or, failing that,
// from its "#B" entry; without a box, or with a box that holds no object, the answer is false.
bool displayed_in_box(t_jpatcher *x)
{
    t_object *box = jpatcher_get_box(&x->p_ob);
    if (!box)
        object_obex_lookup(&x->p_ob, gensym("#B"), &box);
    t_object *holder = box ? jbox_get_object(box) : nullptr;
    return holder && object_classname(holder) == gensym("bpatcher");
}

// Whether a locked patcher would take the drag if it were unlocked. It answers 0 for a patcher
// that is already unlocked, where msg_acceptsdrag gives the answer itself, and for one that may
// not be edited or sits in a bpatcher.
long msg_couldacceptdrag(t_jpatcher *x, t_object *drag)
{
    if (!x->p_locked || jpatcher_get_noedit(&x->p_ob) || displayed_in_box(x))
        return 0;
    // Both flags are saved and put back around the trial. Clearing p_locked lets msg_acceptsdrag
    // get past its lock test, and p_dragtesting keeps add_actions from adding anything; an early
    // return between here and the restore would leave the patcher unlocked.
    char locked = x->p_locked;
    char testing = x->p_dragtesting;
    x->p_locked = 0;
    x->p_dragtesting = 1;
    // The view is null on purpose: with one, its own "locked" attribute would be read and the
    // cleared p_locked ignored.
    long answer = msg_acceptsdrag(x, drag, nullptr);
    x->p_locked = locked;
    x->p_dragtesting = testing;
    return answer;
}

// Turns the view's drop highlight on or off. The number is widened to pointer size because the
// message passes its arguments as pointers.
void set_dragactive(t_object *view, long active)
{
    if (view)
        object_method(view, gensym("dragactive"), reinterpret_cast<void *>(static_cast<intptr_t>(active)));
}

// Lights the view only if the drag already holds actions, so msg_acceptsdrag has to have run for
// this view first.
void msg_dragenter(t_jpatcher *, t_object *drag, t_object *view)
{
    set_dragactive(view, jdrag_actioncount(drag) > 0);
}

// Answers whether the drag can be dropped here. Holding the Option key over a locked view that
// offers nothing unlocks the view.
long msg_dragmove(t_jpatcher *, t_object *drag, t_object *view, t_object *, long, long, long *handled)
{
    const t_jdrag_hooks *hooks = jdrag_get_hooks();
    long modifiers = hooks->modifiers ? hooks->modifiers() : 0;
    // All four conditions are needed: a drag that already has actions, such as a module over a
    // locked view, must not unlock it.
    if (jdrag_actioncount(drag) == 0 && view && object_attr_getlong(view, gensym("locked")) &&
        (modifiers & kOptionKey)) {
        object_attr_setlong(view, gensym("locked"), 0);
        set_dragactive(view, 1);
        // Tells the caller that this move changed the view. The answer below still comes from the
        // action count, which this function does not refill.
        if (handled)
            *handled = 1;
    }
    return jdrag_actioncount(drag) > 0;
}

void msg_dragexit(t_jpatcher *, t_object *, t_object *view)
{
    set_dragactive(view, 0);
}

// Runs the drop at the given point. The dragged object is kept under "###dropitem###" just for the
// length of the call, so that code run by the drop can find it through msg_isindrop; it must be
// removed afterwards or the patcher would seem to be in a drop for good.
void process_drop(t_jpatcher *x, t_object *drag, t_object *view, double px, double py)
{
    // Only a reference: the item belongs to the drag or its source.
    object_obex_storeflags(&x->p_ob, gensym("###dropitem###"), jdrag_getobject(drag, 0), OBJ_FLAG_REF);
    jdrag_process_drop(drag, &x->p_ob, view, gensym("dropaction"), px, py);
    object_obex_chuck(&x->p_ob, gensym("###dropitem###"));
    set_dragactive(view, 0);
}

void msg_dragdrop(t_jpatcher *x, t_object *drag, t_object *view, t_object *, long px, long py)
{
    process_drop(x, drag, view, static_cast<double>(px), static_cast<double>(py));
}

// Nothing to undo here: the highlight is put out by msg_dragexit and process_drop.
void msg_dragfail(t_jpatcher *, t_object *, t_object *) {}

// Drops an item without the mouse, in the middle of an unlocked view: a view of 640 by 480 gets it
// at 320, 240.
void msg_insertdrag(t_jpatcher *x, t_object *drag, t_object *view)
{
    if (!view || object_attr_getlong(view, gensym("locked")))
        return;
    // Old offers are cleared first, since msg_acceptsdrag adds to the list; otherwise actions
    // meant for another target could still be chosen.
    jdrag_clearactions(drag);
    msg_acceptsdrag(x, drag, view);
    t_rect r = {0, 0, 0, 0};
    patcherview_get_rect(view, &r);
    process_drop(x, drag, view, r.width / 2, r.height / 2);
}

// Answers whether a drop is under way and, if the caller passes a place for it, which object is
// dropped. The place is set to null when there is none.
long msg_isindrop(t_jpatcher *x, t_object **item)
{
    t_object *found = nullptr;
    object_obex_lookup(&x->p_ob, gensym("###dropitem###"), &found);
    if (item)
        *item = found;
    return found != nullptr;
}

} // namespace

namespace vyl::patcher {

// Registers the drag messages and then the handlers for the actions. The messages in k_kinds are
// plain text, so a name misspelled there or here is not caught when compiling.
void drop_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_acceptsdrag), "acceptsdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_couldacceptdrag), "couldacceptdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dragenter), "dragenter", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dragmove), "dragmove", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dragexit), "dragexit", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dragdrop), "dragdrop", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dragfail), "dragfail", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_insertdrag), "insertdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_isindrop), "isindrop", ATOMTYPE_CANT, 0);
    drop_addhandlers(c);
}

} // namespace vyl::patcher
