/*
 * The commands of a text window (the Edit menu's, saving, finding, the
 * external editor) and the find bar's messages.  Every command goes to
 * the owner first, which may take it over; the window's own handler and
 * enabler answer the rest.
 */
#include <algorithm>
#include <cstring>
#include <optional>

#include "jed_record.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/obex.h"

namespace vyl::text {
namespace {

bool is(t_symbol *s, const char *name)
{
    return s && std::strcmp(s->s_name, name) == 0;
}

bool has_view(t_jed *x)
{
    return x->view != nullptr;
}

long window_answers(t_jed *x, const char *selector)
{
    return x->wind && zgetfn(x->wind, gensym(selector))
               ? static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(x->wind, gensym(selector))))
               : 0;
}

const char *const k_edits[] = {"cut", "copy", "paste", "clr", "selectall", "undo", "redo"};

bool is_edit(t_symbol *cmd)
{
    return std::any_of(std::begin(k_edits), std::end(k_edits), [cmd](const char *name) { return is(cmd, name); });
}

void jed_find(t_jed *x, long forward)
{
    if (has_view(x) && g_jed_hooks.view_find)
        g_jed_hooks.view_find(x->view, forward);
}

void jed_showfind(t_jed *x, long show)
{
    if (has_view(x) && g_jed_hooks.view_showfind)
        g_jed_hooks.view_showfind(x->view, show);
}

/* Goes to the external editor: the window opens the file there and the
   editor ends (its owner hears "edclose" as ever). */
void open_external(t_jed *x)
{
    if (x->wind)
        object_method(x->wind, gensym("openexternaleditor"));
    jed_storelocation(x, x->title);
    object_free(&x->ob);
}

void *command_handler(t_jed *x, t_symbol *cmd, void *, void *, void *)
{
    if (is_edit(cmd)) {
        if (has_view(x) && g_jed_hooks.view_edit)
            g_jed_hooks.view_edit(x->view, cmd, 1);
    } else if (is(cmd, "showinfinder")) {
        object_method(x->wind, gensym("showinfinder"));
    } else if (is(cmd, "openexternaleditor")) {
        open_external(x);
        return reinterpret_cast<void *>(1);
    } else if (is(cmd, "windsave") || is(cmd, "windsaveas")) {
        if (x->wind)
            object_method(x->wind, gensym(is(cmd, "windsave") ? "save" : "saveas"));
    } else if (is(cmd, "find")) {
        jed_showfind(x, 1);
    } else if (is(cmd, "findnext") || is(cmd, "findprev")) {
        jed_find(x, is(cmd, "findnext"));
    }
    return reinterpret_cast<void *>(1);
}

long command_enabler(t_jed *x, t_symbol *cmd)
{
    if (is(cmd, "paste"))
        return g_jed_hooks.clipboard_types && (g_jed_hooks.clipboard_types() & (1 | 4)) != 0;
    if (is_edit(cmd))
        return is(cmd, "selectall") || (has_view(x) && g_jed_hooks.view_edit && g_jed_hooks.view_edit(x->view, cmd, 0));
    if (is(cmd, "showinfinder") || is(cmd, "openexternaleditor"))
        return window_answers(x, "externaleditor_enabled") != 0;
    return 1;
}

/* The top-level patcher of the patcher the owner sits in, if any. */
t_object *owner_toppatcher(t_jed *x)
{
    t_object *patcher = nullptr;
    if (!x->owner || object_obex_lookup(x->owner, gensym("#P"), &patcher) != 0 || !patcher)
        return nullptr;
    return object_attr_getobj(patcher, gensym("toppatcher"));
}

/* Every command arrives here: the owner's method first (done when it
   answers nonzero), else the editor's own handler.  What a command of an
   owner in a patcher does is attributed to that patcher's top level (the
   event context says whose work it is: undo, the activity log, the
   project). */
t_kernel_err command_message(t_jed *x, t_symbol *cmd, long argc, t_atom *argv, t_atom *rv)
{
    std::optional<vyl::EventScope> scope;
    if (t_object *top = owner_toppatcher(x))
        scope.emplace(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_COMMAND, 0, top);
    t_atom result;
    atom_setlong(&result, 0);
    if (x->owner && zgetfn(x->owner, cmd) && object_method_typed(x->owner, cmd, argc, argv, &result) == 0 &&
        atom_getlong(&result) != 0) {
        if (rv)
            *rv = result;
        return 0;
    }
    atom_setlong(&result, reinterpret_cast<t_ptr_int>(object_handlecommand(&x->ob, cmd, argv, nullptr, nullptr)));
    if (rv)
        *rv = result;
    return 0;
}

long jed_updatecommand(t_jed *x, t_symbol *cmd)
{
    if (x->owner && zgetfn(x->owner, gensym("updatecommand"))) {
        t_atom_long handled = 0;
        const auto answer =
            reinterpret_cast<t_ptr_int>(object_method(x->owner, gensym("updatecommand"), cmd, &handled));
        if (handled)
            return static_cast<long>(answer);
    }
    return object_commandenabled(&x->ob, cmd);
}

void find_next(t_jed *x)
{
    jed_find(x, 1);
}

void find_prev(t_jed *x)
{
    jed_find(x, 0);
}

void find_done(t_jed *x)
{
    jed_showfind(x, 0);
}

void nothing(t_jed *) {}

/* "scroll" a b: highlights from a to b (b read as the range's end). */
t_kernel_err jed_scroll(t_jed *x, t_symbol *, long argc, t_atom *argv, t_atom *)
{
    if (argc < 2 || !argv)
        return -1;
    const long a = static_cast<long>(atom_getlong(argv));
    const long b = static_cast<long>(atom_getlong(argv + 1));
    if (has_view(x) && g_jed_hooks.view_highlight)
        g_jed_hooks.view_highlight(x->view, a, std::max(a, b));
    return 0;
}

void jed_selectline(t_jed *x, long line)
{
    if (has_view(x) && g_jed_hooks.view_selectline)
        g_jed_hooks.view_selectline(x->view, line);
}

} // namespace

void jed_command_methods(t_class *c)
{
    for (const char *name : k_edits)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_message), name);
    for (const char *name :
         {"showinfinder", "openexternaleditor", "windsave", "windsaveas", "find", "findnext", "findprev"})
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_message), name);
    class_addmethod(c, as_method(jed_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    for (const char *name : {"findnextclicked", "findreturnkeypressed"})
        class_addmethod(c, as_method(find_next), name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(find_prev), "findprevclicked", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(find_done), "finddoneclicked", ATOMTYPE_CANT, 0);
    for (const char *name : {"findselectallclicked", "findtextchanged", "findresults1clicked", "findresults2clicked"})
        class_addmethod(c, as_method(nothing), name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_scroll), "scroll", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(jed_selectline), "selectline", ATOMTYPE_CANT, 0);
}

} // namespace vyl::text
