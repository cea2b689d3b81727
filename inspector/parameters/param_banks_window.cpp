/*
 * The window object "param_banks_window": the banks window of one host
 * device's hub, a locked patcher built in code around the table box
 * "param_banks_windata".  It fills the table from the hub's bank notices,
 * follows single bank edits, hands edited banks back to the hub, and runs
 * the window's commands: adding and removing banks by index, and the
 * patcher's undo and redo.  Every banks window opens where the last one
 * was closed.
 */
#include <cstring>
#include <string>
#include <vector>

#include "param_banks_window_record.h"
#include "param_window_patcher.h"
#include "param_window_commands.h"

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::paramwindows {
namespace {

using vyl::inspector::WindowCommand;
using vyl::inspector::WindowCommands;

// Builds a patcher around one table box, passes the hub's bank changes on to that box and sends
// the user's commands back to the hub. window_new makes the patcher, then the box, then looks up
// the view, and attaches to each, so window_notify hears when one is freed and either drops the
// pointer or frees the whole window. The bank commands here don't touch the table themselves: they
// call the hub with an index. One s_rect is shared by all banks windows, and it is updated when a
// patcher or its view goes away.
t_class *s_class = nullptr;

/* Where the next banks window opens: the last one closed, else this. */
double s_rect[4] = {50, 100, 1050, 300};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Null once the box is gone, so the row methods below do nothing instead of writing to a freed
// table.
t_param_banks_windata *databox_of(t_param_banks_window *x)
{
    return x->databox ? reinterpret_cast<t_param_banks_windata *>(x->databox) : nullptr;
}

// The holder is asked from the hub on each call and never kept, so there is no pointer here that
// could go stale.
t_object *holder_of(t_param_banks_window *x)
{
    return x->hub ? static_cast<t_object *>(object_method(x->hub, sym("getowner"))) : nullptr;
}

/* The holder patcher's name, else the device's, else "[unknown]". */
std::string device_name(t_param_banks_window *x)
{
    t_object *holder = holder_of(x);
    t_symbol *name = holder ? object_attr_getsym(holder, sym("name")) : nullptr;
    // An empty name counts as no name. A holder named "" with a device named "Bass" gives the
    // title "Parameter Banks in Bass".
    if (name && name->s_name[0])
        return name->s_name;
    t_object *device = nullptr;
    if (holder)
        object_obex_lookup(holder, sym("##plugdevice##"), &device);
    name = device ? object_attr_getsym(device, sym("name")) : nullptr;
    return name && name->s_name[0] ? name->s_name : "[unknown]";
}

t_object *make_window_patcher(t_param_banks_window *x)
{
    // The temporary string behind c_str() lives until this whole statement ends, so the title may
    // point into it during the call but not after.
    t_object *patcher = param_window_patcher(s_rect, param_window_title("Parameter Banks in %s", device_name(x).c_str()),
                                             sym("parameterbankswindow"));
    if (patcher)
        object_attach_byptr_register(x, patcher, sym("nobox"));
    return patcher;
}

t_object *make_databox(t_param_banks_window *x)
{
    t_dictionary *d = dictionary_new();
    t_atom rect[4], select[4];
    // The box starts at the patcher's corner and takes the window's width and height, the last two
    // numbers of s_rect: 0, 0, 1050, 300 for the first window.
    const double at[4] = {0, 0, s_rect[2], s_rect[3]}, colour[4] = {0.57, 0.54, 0.31, 1};
    for (int k = 0; k < 4; ++k) {
        atom_setfloat(rect + k, at[k]);
        atom_setfloat(select + k, colour[k]);
    }
    dictionary_appendsym(d, sym("vylclass"), sym("param_banks_windata"));
    dictionary_appendatoms(d, sym("patching_rect"), 4, rect);
    dictionary_appendsym(d, sym("fontname"), sym("Arial"));
    dictionary_appendfloat(d, sym("fontsize"), 12);
    dictionary_appendfloat(d, sym("rowheight"), 18);
    dictionary_appendatoms(d, sym("selectcolor"), 4, select);
    t_object *box = newobject_fromdictionary(x->windowpatcher, d);
    // The dictionary is freed whether or not the box was made, so the failing path needs no
    // cleanup of its own.
    object_free(d);
    t_object *made = box ? jbox_get_object(box) : nullptr;
    if (made)
        object_attach_byptr_register(x, made, sym("nobox"));
    return made;
}

// ---- Methods ----

void window_addsomerows(t_param_banks_window *x, long count, const t_param_bank *banks)
{
    if (t_param_banks_windata *box = databox_of(x))
        windata_addrows(box, count, banks);
}

void window_clear(t_param_banks_window *x)
{
    if (t_param_banks_windata *box = databox_of(x))
        windata_clear(box);
}

void window_newbank(t_param_banks_window *x, long index, const t_param_bank *bank)
{
    if (t_param_banks_windata *box = databox_of(x))
        windata_insertrow(box, index, bank);
}

void window_deletebank(t_param_banks_window *x, long index)
{
    if (t_param_banks_windata *box = databox_of(x))
        windata_deleterow(box, index);
}

void window_editbank(t_param_banks_window *x, long index, const t_param_bank *bank)
{
    // The delete must come first. For index 2, inserting first would push the old row to 3, and
    // the delete would then remove the new one. Rows after the edited one end up with the index
    // they had.
    if (t_param_banks_windata *box = databox_of(x)) {
        windata_deleterow(box, index);
        windata_insertrow(box, index, bank);
    }
}

t_object *window_getviewer(t_param_banks_window *x, t_object **out)
{
    // The viewer is returned both ways, and a caller that wants only the return value may pass
    // null.
    if (out)
        *out = x->databox;
    return x->databox;
}

t_object *window_getpatcherview(t_param_banks_window *x)
{
    return x->windowpatcher ? jpatcher_get_firstview(x->windowpatcher) : nullptr;
}

void window_vis(t_param_banks_window *x)
{
    if (x->windowpatcher)
        object_method(x->windowpatcher, sym("vis"));
}

void window_free(t_param_banks_window *x);

void window_notify(t_param_banks_window *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    // Passes the box's notice on with this window as the sender, so a listener needs to attach to
    // the window alone.
    if (msg == sym("bankschanged") && from == x->databox) {
        object_notify(x, msg, data);
    } else if (msg == sym("free")) {
        object_detach_byptr(x, from);
        if (from == x->windowpatcher) {
            // The rectangle is read while windowpatcher is still set, because
            // window_getpatcherview goes through it.
            param_window_remember_rect(window_getpatcherview(x), s_rect);
            // The patcher is already being freed. Clearing the three pointers makes window_free
            // skip them, so it neither frees the patcher again nor detaches from its parts. The
            // hub pointer stays, so that window_free still tells the hub to forget the window.
            x->windowpatcher = x->databox = x->patcherview = nullptr;
            object_free(x);
        } else if (from == x->hub) {
            object_free(x);
        } else if (from == x->databox) {
            x->databox = nullptr;
        } else if (from == x->patcherview) {
            // A view can go before its patcher. Its rectangle is taken from the sender itself, and
            // the window lives on without a view.
            param_window_remember_rect(from, s_rect);
            x->patcherview = nullptr;
        }
    }
}

// ---- Commands ----

std::vector<t_param_bank> selected(t_param_banks_window *x)
{
    t_param_banks_windata *box = databox_of(x);
    return box ? windata_selected(box) : std::vector<t_param_bank>{};
}

t_object *holder_view(t_param_banks_window *x)
{
    t_object *holder = holder_of(x);
    // Undo and redo act on the first view of the holder patcher, not on this window's own patcher.
    // A holder that is no patcher gives null, which turns both commands off.
    return holder && jpatcher_is_patcher(holder) ? jpatcher_get_firstview(holder) : nullptr;
}

/* A new unnamed bank after the first selected one, else at the end. */
void act_addbank(t_param_banks_window *x)
{
    const std::vector<t_param_bank> chosen = selected(x);
    // With banks 3 and 5 selected, 3 coming first, the new bank goes to index 4. With nothing
    // selected, -1 stands for the end.
    const long index = chosen.empty() ? -1 : long(chosen.front().index + 1);
    param_banks_newbank(x->hub, nullptr, index, gensym(""), 0, nullptr);
}

/* Each selected bank by the index it has once those before it went. */
void act_removebank(t_param_banks_window *x)
{
    std::vector<t_param_bank> chosen = selected(x);
    // The list holds copies, so changes to the table during the loop don't disturb it. With 1, 3
    // and 4 selected, deleting 1 turns the others into 2 and 3, and deleting 2 turns the last into
    // 2. The comparison makes this work in any selection order: after 4 goes, a later 1 stays 1.
    for (size_t k = 0; k < chosen.size(); ++k) {
        const t_atom_long index = chosen[k].index;
        param_banks_deletebank(x->hub, nullptr, long(index));
        for (size_t later = k + 1; later < chosen.size(); ++later)
            if (chosen[later].index > index)
                --chosen[later].index;
    }
}

void act_undo(t_param_banks_window *x)
{
    if (t_object *view = holder_view(x))
        object_method(view, sym("undo"));
}

void act_redo(t_param_banks_window *x)
{
    if (t_object *view = holder_view(x))
        object_method(view, sym("redo"));
}

long always(t_param_banks_window *, long *)
{
    return 1;
}

long if_selected(t_param_banks_window *x, long *)
{
    t_param_banks_windata *box = databox_of(x);
    return box && box->dv && jdataview_selectedrowcount(box->dv) > 0;
}

long view_enables(t_param_banks_window *x, const char *command)
{
    t_object *view = holder_view(x);
    t_atom_long handled = 0;
    // The method's answer is a number carried in a pointer-sized return value, hence the cast by
    // way of t_ptr_int. Without a view the command is off.
    return view ? long(reinterpret_cast<t_ptr_int>(object_method(view, sym("updatecommand"), sym(command), &handled)))
                : 0;
}

long can_undo(t_param_banks_window *x, long *)
{
    return view_enables(x, "undo");
}

long can_redo(t_param_banks_window *x, long *)
{
    return view_enables(x, "redo");
}

struct BanksWindowCommands {
    using Window = t_param_banks_window;
    // Each entry pairs a command's name with its action and the test that says whether it is
    // enabled now.
    static constexpr WindowCommand<t_param_banks_window> commands[] = {
        {"addbank", act_addbank, always},
        {"removebank", act_removebank, if_selected},
        {"undo", act_undo, can_undo},
        {"redo", act_redo, can_redo},
    };
    // False without a hub. The two bank actions hand x->hub on without a test of their own.
    static bool ready(t_param_banks_window *x)
    {
        return x->hub != nullptr;
    }
};

// ---- Life ----

void *window_new(t_symbol *, long argc, t_atom *argv)
{
    t_object *hub = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv))
                                                                          : nullptr;
    auto *x = hub ? static_cast<t_param_banks_window *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // The hub must be set before the patcher is made, because the title finds the device's name
    // through it.
    x->hub = hub;
    x->windowpatcher = make_window_patcher(x);
    x->databox = x->windowpatcher ? make_databox(x) : nullptr;
    if (!x->databox) {
        // Freeing runs window_free on a half-built window, which is why each step there tests its
        // pointer first.
        object_free(x);
        return nullptr;
    }
    object_method(x->windowpatcher, sym("vis"));
    // Asked for only after the patcher was told to show itself. The window also works when there
    // is no view.
    x->patcherview = jpatcher_get_firstview(x->windowpatcher);
    object_attr_setobj(x->databox, sym("owner"), &x->ob);
    if (x->patcherview) {
        object_attr_setobj(x->patcherview, sym("owner"), &x->ob);
        object_attach_byptr_register(x, x->patcherview, sym("nobox"));
    }
    object_attach_byptr_register(x, hub, sym("nobox"));
    return x;
}

void window_free(t_param_banks_window *x)
{
    // Here and below, the pointer is copied and cleared before the calls, so that code reached
    // from them finds null and not an object that is being let go.
    if (t_object *hub = x->hub) {
        x->hub = nullptr;
        param_banks_forgetwindow(hub, &x->ob);
        object_detach_byptr(x, hub);
    }
    if (t_object *view = x->patcherview) {
        x->patcherview = nullptr;
        object_detach_byptr(x, view);
    }
    if (t_object *box = x->databox) {
        x->databox = nullptr;
        object_detach_byptr(x, box);
    }
    if (t_object *patcher = x->windowpatcher) {
        param_window_remember_rect(window_getpatcherview(x), s_rect);
        x->windowpatcher = nullptr;
        // Detaching before the free keeps the patcher's "free" notice from reaching window_notify,
        // which would free this window a second time.
        object_detach_byptr(x, patcher);
        object_free(patcher);
    }
}

} // namespace
} // namespace vyl::paramwindows

using namespace vyl::paramwindows;

void param_banks_window_initclass(void)
{
    if (s_class)
        return;
    // The box class has to exist before a window is made, since make_databox creates its box by
    // class name.
    param_banks_windata_initclass();
    t_class *c = class_new("param_banks_window", as_method(window_new), as_method(window_free),
                           sizeof(t_param_banks_window), nullptr, ATOMTYPE_GIMME, 0);
    const struct {
        method fn;
        const char *name;
    } cant[] = {
        {as_method(window_addsomerows), "addsomerows"}, {as_method(window_notify), "notify"},
        {as_method(window_getviewer), "getviewer"},     {as_method(window_getpatcherview), "getpatcherview"},
        {as_method(window_newbank), "newbank"},         {as_method(window_deletebank), "deletebank"},
        {as_method(window_editbank), "editbank"},
    };
    // These take raw C arguments such as pointers to banks, so they are typed A_CANT-style and
    // can't be sent as ordinary messages from a patch.
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_clear), "clear", 0);
    class_addmethod(c, as_method(window_vis), "vis", 0);
    WindowCommands<BanksWindowCommands>::add_to(c);
    class_register(gensym("nobox"), c);
    s_class = c;
}
