/*
 * The patcher view's commands: their registration with target flags, the
 * dispatch that an embedding owner may answer first, the enablers the menus
 * and toolbars ask (with the selection facts cached per event), the
 * refreshing of command states, the toolbar visibility rule, the in-place
 * box editing messages and the parents menu.  Main thread only.
 */
#include "patcherview_record.h"
#include "../canvas/textfield_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/palettepopup.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/translation.h"
#include "vyl/jcommand.h"
#include "vyl/jmenu.h"

namespace vyl::editor::view {
namespace {

// Command name to target flags; only non-zero flags are stored.
t_hashtab *s_patcherview_commandflags = nullptr;
CommandGroupLookup s_commandgroup_lookup = nullptr;

// Flag 1: the command acts on the window's root view.
constexpr t_atom_long k_flag_rootview = 1;

// The clipboard's data kinds, as bits.
enum : long { CLIP_TEXT = 1, CLIP_MESSAGETEXT = 2, CLIP_PATCHER = 4 };

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* The interface file's command groups, unless a test put its own lookup. */
bool in_group(const char *group, t_symbol *command)
{
    if (s_commandgroup_lookup)
        return s_commandgroup_lookup(sym(group), command);
    return command && jcommandgroup_contains(sym(group), jcommand_lookup(command));
}

t_patcherview *target_for_command(t_patcherview *x, t_symbol *name)
{
    t_atom_long flags = 0;
    if (s_patcherview_commandflags)
        hashtab_lookuplong(s_patcherview_commandflags, name, &flags);
    return (flags & k_flag_rootview) ? root_view(x) : x;
}

/* "activeview" of the owner names the view only while the owner answers. */
void set_activeview(t_object *owner, t_patcherview *view)
{
    object_attr_setobj(owner, sym("activeview"), view ? &view->ob : nullptr);
}

/* The command a message names: "contextualpaste" is a paste. */
t_symbol *command_named(t_symbol *selector)
{
    return selector == sym("contextualpaste") ? sym("paste") : selector;
}

t_kernel_err dispatch(t_patcherview *x, t_symbol *selector, long argc, t_atom *argv, t_atom *rv)
{
    atom_setlong(rv, 0);
    if (long busy = jpatchercontroller_insidetransaction(jpatcher_get_controller(x->patcher))) {
        atom_setlong(rv, busy);
        return KERNEL_ERR_NONE;
    }
    t_symbol *name = command_named(selector);
    t_patcherview *target = target_for_command(x, name);
    bool handled = false;
    if (t_object *owner = target->owner; owner && zgetfn(owner, selector)) {
        t_atom result;
        atom_setlong(&result, 0);
        set_activeview(owner, target);
        t_kernel_err err = object_method_typed(owner, selector, argc, argv, &result);
        set_activeview(owner, nullptr);
        handled = err == KERNEL_ERR_NONE && atom_getlong(&result) != 0;
    }
    if (!handled)
        object_handlecommand(&target->ob, name, selector, nullptr, nullptr);
    schedule_commandupdate(target);
    return KERNEL_ERR_NONE;
}

/* The method behind every registered command. */
t_kernel_err command_message(t_patcherview *x, t_symbol *s, long argc, t_atom *argv, t_atom *rv)
{
    t_atom ignored;
    return dispatch(x, s, argc, argv, rv ? rv : &ignored);
}

/* "command" name, arguments...; and any message the view does not
   otherwise understand, tried as the command its selector names. */
void command_by_name(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    t_atom rv;
    dispatch(x, atom_getsym(argv), argc - 1, argv + 1, &rv);
}

void command_anything(t_patcherview *x, t_symbol *s, long argc, t_atom *argv)
{
    t_atom rv;
    dispatch(x, s, argc, argv, &rv);
}

// ---- The selection facts ----

long current_serial()
{
    t_eventcontext *ctx = eventcontext_get();
    return ctx ? ctx->ec_serial : 0;
}

const t_pvselinfo &selection_facts(t_patcherview *x)
{
    const long serial = current_serial();
    if (serial == 0 || serial != x->selinfoserial) {
        if (x->patchercomponent)
            x->patchercomponent->menu_selectioninfo(&x->selinfo);
        else
            x->selinfo = {};
        x->selinfoserial = serial;
        ++x->selinfofills;
    }
    return x->selinfo;
}

// ---- Shared enabler rules ----

bool texteditor_focused(t_patcherview *x)
{
    juce::Component *focus = juce::Component::getCurrentlyFocusedComponent();
    for (juce::Component *c = focus; c; c = c->getParentComponent())
        if (dynamic_cast<TextfieldComponent *>(c))
            return false;
    if (focus && dynamic_cast<juce::TextEditor *>(focus))
        return true;
    return x->patchercomponent && x->patchercomponent->isCurrentlyBlockedByAnotherModalComponent();
}

/* The box of this canvas that holds or contains the keyboard focus and
   takes menu commands itself: in a locked view, or when its object keeps
   the focus while unlocked. */
t_object *menu_box(t_patcherview *x)
{
    if (!x->patchercomponent)
        return nullptr;
    for (juce::Component *c = juce::Component::getCurrentlyFocusedComponent(); c; c = c->getParentComponent()) {
        auto *box = dynamic_cast<BoxComponent *>(c);
        if (!box || box->canvas != x->patchercomponent)
            continue;
        t_object *object = jbox_get_object(box->getObject());
        if (!object)
            return nullptr;
        const bool keeps = zgetfn(object, sym("unlockedinteraction_continuousfocus")) &&
                           object_method(object, sym("unlockedinteraction_continuousfocus"));
        return x->locked || keeps ? object : nullptr;
    }
    return nullptr;
}

/* -1 when the selection decides, else the answer. */
long focusedbox_menu_enable(t_patcherview *x, const char *message)
{
    if (t_object *object = menu_box(x)) {
        if (!message)
            return 0;
        if (zgetfn(object, sym("menuitem_enable")))
            return object_method(object, sym("menuitem_enable"), sym(message)) ? 1 : 0;
        return zgetfn(object, sym(message)) ? 1 : 0;
    }
    return x->locked ? 0 : -1;
}

/* Whether the canvas is editing a box's text, as its selection facts say. */
bool editing_text(t_patcherview *x)
{
    return selection_facts(x).editing != 0;
}

/* The message debugger's trace loop holds nothing until it exists. */
bool debugger_tracing()
{
    return false;
}

long copy_rule(t_patcherview *x, const char *message)
{
    if (texteditor_focused(x))
        return 0;
    if (editing_text(x))
        return 0;
    long answer = focusedbox_menu_enable(x, message);
    if (answer >= 0)
        return answer;
    return selection_facts(x).boxcount != 0 ? 1 : 0;
}

/* The clipboard's kinds of data, as the patcher model's clipboard
   tells them. */
long clipboard_types()
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(jclipboard_datatypes()));
}

// ---- Enablers ----

long enable_copy(t_patcherview *x, t_symbol *cmd)
{
    const char *message = cmd == sym("copy") ? "bcopy" : cmd == sym("cut") ? "bcut" : nullptr;
    return copy_rule(x, message);
}

long enable_cut(t_patcherview *x, t_symbol *)
{
    return debugger_tracing() ? 0 : enable_copy(x, sym("cut"));
}

long enable_paste(t_patcherview *x, t_symbol *)
{
    if (texteditor_focused(x))
        return 0;
    const long types = clipboard_types();
    if (editing_text(x))
        return (types & CLIP_TEXT) && !(types & CLIP_PATCHER) ? 1 : 0;
    long answer = focusedbox_menu_enable(x, "bpaste");
    if (answer >= 0)
        return answer;
    return (types & (CLIP_MESSAGETEXT | CLIP_PATCHER)) ? 1 : 0;
}

long enable_clear(t_patcherview *x, t_symbol *)
{
    if (debugger_tracing())
        return 0;
    if (editing_text(x))
        return 1;
    long answer = focusedbox_menu_enable(x, "bclear");
    if (answer >= 0)
        return answer;
    const t_pvselinfo &facts = selection_facts(x);
    return facts.boxcount || facts.linecount ? 1 : 0;
}

/* Select All takes the typed text, or every box of an unlocked view. */
long enable_selectall(t_patcherview *x, t_symbol *)
{
    return x->patchercomponent && (editing_text(x) || !x->locked) ? 1 : 0;
}

long enable_dup(t_patcherview *x, t_symbol *)
{
    return editing_text(x) ? 1 : copy_rule(x, nullptr);
}

long enable_transform(t_patcherview *x, t_symbol *cmd)
{
    if (!x->patchercomponent)
        return 0;
    const t_pvselinfo &facts = selection_facts(x);
    if (facts.boxcount > 0 && facts.sameclass) {
        jmenu_command_invalidate(cmd, nullptr, &x->ob);
        return 1;
    }
    if (t_jcommand *command = jcommand_lookup(cmd))
        jmenu_clearenums(nullptr, command);
    return 0;
}

/* Showing and hiding the Fonts panel are always enabled. */
long always_enabled(t_patcherview *, t_symbol *)
{
    return 1;
}

// ---- Handlers ----

/* The panel shows the view's font targets, and follows its selection. */
void *show_fonts(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    fontpanel_clientwindow_show(reinterpret_cast<t_object *>(x));
    return nullptr;
}

void *hide_fonts(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    fontpanel_clientwindow_hide(reinterpret_cast<t_object *>(x));
    return nullptr;
}

void *do_nothing(t_patcherview *, t_symbol *, void *, void *, void *)
{
    return nullptr;
}

/* The hub of the view's patcher tree, when it has one. */
t_object *parameter_hub_of(t_patcherview *x)
{
    t_object *holder = x->patcher ? jpatcher_get_hubholder(x->patcher) : nullptr;
    t_object *hub = nullptr;
    if (holder)
        object_obex_lookup(holder, sym("_parameter_hub"), &hub);
    return hub;
}

void *show_parameters(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (t_object *hub = parameter_hub_of(x))
        object_method(hub, sym("show_window"));
    return nullptr;
}

long enable_showparameters(t_patcherview *x, t_symbol *)
{
    return patcherview_showparameters_enable(&x->ob);
}

/* The Edit menu's commands act through the canvas, which routes them to
   an edited box's text, a box that keeps the keyboard, or the selection. */
template <void (*Act)(PatcherComponent *)>
void *on_canvas(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (x->patchercomponent)
        Act(x->patchercomponent);
    return nullptr;
}

void cut(PatcherComponent *c)
{
    c->menu_cut();
}
void copy(PatcherComponent *c)
{
    c->menu_copy(false);
}
void copy_compressed(PatcherComponent *c)
{
    c->menu_copy(true);
}
void clear(PatcherComponent *c)
{
    c->menu_clear();
}
/* The dispatch passes the message's own selector: "contextualpaste"
   pastes at the last press rather than where the clipboard says. */
void *paste(t_patcherview *x, t_symbol *, void *selector, void *, void *)
{
    if (x->patchercomponent)
        x->patchercomponent->menu_paste(selector == sym("contextualpaste"));
    return nullptr;
}
void selectall(PatcherComponent *c)
{
    c->menu_selectall();
}
void duplicate(PatcherComponent *c)
{
    c->menu_dup();
}

// ---- Undo, the edit lock and new boxes ----

t_object *controller_of(t_patcherview *x)
{
    return x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
}

/* "Undo" and "Redo" name the edit they would take back or make again. */
void label_history_command(const char *command, const char *verb, const char *edit)
{
    std::string text = verb;
    if (edit && *edit)
        text += std::string(" ") + edit;
    jmenu_command_settext(sym(command), text.c_str());
}

long enable_undo(t_patcherview *x, t_symbol *)
{
    t_object *controller = controller_of(x);
    const long can = controller && jpatchercontroller_canundo(controller) ? 1 : 0;
    label_history_command("undo", "Undo", can ? jpatchercontroller_topundoname(controller) : nullptr);
    return can;
}

long enable_redo(t_patcherview *x, t_symbol *)
{
    t_object *controller = controller_of(x);
    const long can = controller && jpatchercontroller_canredo(controller) ? 1 : 0;
    label_history_command("redo", "Redo", can ? jpatchercontroller_topredoname(controller) : nullptr);
    return can;
}

void *undo(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (t_object *controller = controller_of(x))
        jpatchercontroller_undo(controller);
    return nullptr;
}

void *redo(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (t_object *controller = controller_of(x))
        jpatchercontroller_redo(controller);
    return nullptr;
}

/* The lock belongs to the patcher, which every one of its views follows;
   whatever check state the menu sends, the command turns it over. */
void *toggle_locked(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (x->patcher)
        object_attr_setchar(x->patcher, sym("locked"), object_attr_getchar(x->patcher, sym("locked")) ? 0 : 1);
    return nullptr;
}

/* The item reads "Edit": its check mark is on while the view is unlocked. */
long enable_locked(t_patcherview *x, t_symbol *cmd)
{
    if (!x->patcher)
        return 0;
    jmenu_command_setstate(cmd, x->locked ? 0 : 1);
    return 1;
}

long enable_newobjectbox(t_patcherview *x, t_symbol *)
{
    return x->patchercomponent ? 1 : 0;
}

/* A new object box where the pointer is on the canvas. */
void *newobjectbox(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    juce::Point<int> mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    t_pt at = {0, 0};
    if (x->patchercomponent)
        x->patchercomponent->screenToCanvas(mouse.x, mouse.y, at.x, at.y);
    patcherview_newobjectbox(&x->ob, at);
    return nullptr;
}

/* Help > Reference: the page of the selected boxes, else of the class
   being typed. */
/* Help > Lessons: the window's drawer shows the Lessons tab. */
void *lessons(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    t_patcherview *root = root_view(x);
    if (root && root->drawercontroller)
        drawercontroller_lessons(root->drawercontroller);
    return nullptr;
}

void *reference(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (x->patchercomponent)
        x->patchercomponent->menu_reference();
    return nullptr;
}

/* ---- The sidebar's tabs as commands (the window's root view's) ---- */

void search_tab(t_object *controller, void *)
{
    drawercontroller_search(controller);
}

void mappings_tab(t_object *controller, void *)
{
    drawercontroller_mappings(controller);
}

void *sidebar_search(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    patcherview_togglesidebar(&x->ob, search_tab, nullptr, gensym_tr("Search"), 0);
    return nullptr;
}

/* The search page needs a web view to show in. */
long enable_sidebar_search(t_patcherview *x, t_symbol *cmd)
{
    if (!class_findbyname(sym("box"), sym("jweb")))
        return 0;
    return patcherview_sidebartab_enable(&x->ob, cmd, gensym_tr("Search"), 0, nullptr, 1, 0);
}

void *show_mappings(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    patcherview_togglesidebar(&x->ob, mappings_tab, nullptr, gensym_tr("Mappings"), 0);
    return nullptr;
}

/* Mappings are of the parameters of a hub. */
long enable_show_mappings(t_patcherview *x, t_symbol *cmd)
{
    if (!patcherview_showparameters_enable(&x->ob))
        return 0;
    return patcherview_sidebartab_enable(&x->ob, cmd, gensym_tr("Mappings"), 0, nullptr, 1, 0);
}

/* The drawer of the view's window, open on some tab. */
bool drawer_open(const t_patcherview *root)
{
    return root->patcherframe && root->patcherframe->isDrawerOpen();
}

/* The patcher can be edited in a patcher window. */
bool can_edit(const t_patcherview *x)
{
    return x->patcher && !object_attr_getchar(x->patcher, sym("noedit")) && x->wind &&
           object_classname(x->wind) == sym("jwind");
}

// ---- The view's settings, its zoom steps and the selection's edits ----

/* Each setting command turns over one flag of the view; its menu item's
   check mark shows the flag of the view it would act on. */
struct Setting {
    const char *command, *attribute;
};
constexpr Setting k_settings[] = {
    {"showgrid", "grid"},
    {"snaptogrid", "gridsnap"},
    {"snaptoboxes", "snaptoobjects"},
    {"presentationmode", "presentation"},
};

t_symbol *setting_attribute(t_symbol *cmd)
{
    for (const Setting &s : k_settings)
        if (cmd == sym(s.command))
            return sym(s.attribute);
    return nullptr;
}

void *toggle_setting(t_patcherview *x, t_symbol *cmd, void *, void *, void *)
{
    if (t_symbol *attribute = setting_attribute(cmd))
        object_attr_setchar(&x->ob, attribute, object_attr_getchar(&x->ob, attribute) ? 0 : 1);
    return nullptr;
}

long enable_setting(t_patcherview *x, t_symbol *cmd)
{
    if (t_symbol *attribute = setting_attribute(cmd))
        jmenu_command_setstate(cmd, object_attr_getchar(&x->ob, attribute) ? 1 : 0);
    return x->patchercomponent ? 1 : 0;
}

/* The next of the view's zoom steps up (direction 1) or down (-1) from its
   zoom, or 0 when it is at the end of the table. */
double next_zoom(t_patcherview *x, int direction)
{
    long count = 0;
    const int *steps = nullptr;
    patcherview_get_zoomtable(&x->ob, &count, &steps);
    const double percent = patcherview_get_zoomfactor(&x->ob) * 100.0;
    for (long k = 0; k < count; ++k) {
        const int step = steps[direction > 0 ? k : count - 1 - k];
        if (direction > 0 ? step > percent + 0.5 : step < percent - 0.5)
            return step / 100.0;
    }
    return 0;
}

int zoom_direction(t_symbol *cmd)
{
    return cmd == sym("zoomin") ? 1 : -1;
}

void *zoom_step(t_patcherview *x, t_symbol *cmd, void *, void *, void *)
{
    if (const double zoom = x->patchercomponent ? next_zoom(x, zoom_direction(cmd)) : 0; zoom > 0)
        patcherview_set_zoomfactor(&x->ob, zoom);
    return nullptr;
}

long enable_zoom_step(t_patcherview *x, t_symbol *cmd)
{
    return x->patchercomponent && next_zoom(x, zoom_direction(cmd)) > 0 ? 1 : 0;
}

/* The patcher controller's edits of the selected boxes, each one undoable
   edit: their stacking order, background, hiding, clicks and presence in
   the presentation. */
constexpr const char *k_box_edits[] = {
    "bringtofront", "sendtoback",  "includebg",      "excludebg",         "hide",
    "show",         "ignoreclick", "respondtoclick", "addtopresentation", "removefrompresentation",
};

void *edit_selected_boxes(t_patcherview *x, t_symbol *cmd, void *, void *, void *)
{
    t_object *controller = controller_of(x);
    if (!x->patchercomponent || !controller)
        return nullptr;
    long count = 0;
    t_atom *boxes = nullptr;
    x->patchercomponent->getSelectedBoxes(&count, &boxes);
    if (count > 0) {
        t_atom ignored;
        object_method_typed(controller, cmd, count, boxes, &ignored);
    }
    if (boxes)
        sysmem_freeptr(boxes);
    return nullptr;
}

long enable_box_edit(t_patcherview *x, t_symbol *)
{
    return x->patchercomponent && !x->locked && !editing_text(x) && selection_facts(x).boxcount > 0 ? 1 : 0;
}

/* The Edit menu's scaling tool around the selected boxes, in the mode its
   command names; the same command again hides it. */
BoxScalingComponent::Mode scale_mode_of(t_symbol *cmd)
{
    return cmd == sym("scalespacing") ? BoxScalingComponent::SCALE_SPACING : BoxScalingComponent::SCALE_OBJECTS;
}

void *scale_selection(t_patcherview *x, t_symbol *cmd, void *, void *, void *)
{
    if (x->patchercomponent && enable_box_edit(x, cmd))
        x->patchercomponent->handle_scale_menu(scale_mode_of(cmd));
    return nullptr;
}

/* Checked while its tool shows. */
long enable_scale_selection(t_patcherview *x, t_symbol *cmd)
{
    PatcherComponent *canvas = x->patchercomponent;
    if (!canvas)
        return 0;
    const bool shown = scale_mode_of(cmd) == BoxScalingComponent::SCALE_SPACING ? canvas->isScaleSpaceActive()
                                                                                : canvas->isScaleActive();
    jmenu_command_setstate(cmd, shown ? 1 : 0);
    return enable_box_edit(x, cmd);
}

// ---- Box editing and menus ----

/* The canvas edits box text in place.  A box is named by the box itself,
   its id or its moniker. */
t_object *named_box(t_patcherview *x, long argc, t_atom *argv)
{
    return argc > 0 && argv && x->patcher ? jpatcher_boxfromatom(x->patcher, argv) : nullptr;
}

void begineditbox(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (t_object *box = named_box(x, argc, argv); box && x->patchercomponent)
        x->patchercomponent->getGestures().textEdit.begin(box, nullptr);
}

/* Answers the box that was being edited, as it stands after the edit. */
t_object *endeditbox(t_patcherview *x, t_symbol *, long, t_atom *)
{
    BoxComponent *after = x->patchercomponent ? x->patchercomponent->getGestures().textEdit.end() : nullptr;
    return after ? after->getObject() : nullptr;
}

void seteditboxhighlightedregion(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (x->patchercomponent && argc >= 2 && argv)
        x->patchercomponent->getGestures().textEdit.setHighlightedRegion(static_cast<long>(atom_getlong(argv)),
                                                         static_cast<long>(atom_getlong(argv + 1)));
}

void seteditboxcaretposition(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (x->patchercomponent && argc >= 1 && argv)
        x->patchercomponent->getGestures().textEdit.setCaretPosition(static_cast<long>(atom_getlong(argv)));
}

void insertboxtext(t_patcherview *x, t_object *box, t_symbol *text)
{
    if (x->patchercomponent && box)
        x->patchercomponent->getGestures().textEdit.begin(box, text ? text->s_name : nullptr);
}

/* The name a parents menu shows: the patcher's name, else its title,
   without enclosing square brackets. */
std::string parent_label(t_object *patcher)
{
    t_symbol *name = jpatcher_get_name(patcher);
    if (!name || !*name->s_name)
        name = jpatcher_get_title(patcher);
    std::string text = name ? name->s_name : "";
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    return text;
}

void listparents(t_patcherview *x, t_jmenu *menu, t_jcommand *command)
{
    if (!menu)
        return;
    std::vector<t_object *> chain;
    for (t_object *p = jpatcher_getparentpatcher(x->patcher); p; p = jpatcher_getparentpatcher(p))
        chain.insert(chain.begin(), p);
    t_jmenuitem *item = nullptr;
    if (chain.empty()) {
        jmenu_addenum2(menu, command, "Parent", &item);
        if (item)
            item->enabled = 0;
        return;
    }
    t_atom_long value = static_cast<t_atom_long>(chain.size()) - 1;
    for (t_object *parent : chain) {
        item = nullptr;
        jmenu_addenum2(menu, command, parent_label(parent).c_str(), &item);
        if (item) {
            item->value = value;
            item->enabled = jpatcher_canbevisible(parent) ? 1 : 0;
        }
        --value;
    }
}

/* One item per general help topic of the box, in the name table's order. */
void listboxgeneralhelp(t_patcherview *, t_object *box, t_jmenu *menu, t_jcommand *command)
{
    if (!menu || !g_appshell_hooks.generalhelp_forbox)
        return;
    long count = 0;
    t_symbol **files = nullptr, **items = nullptr;
    g_appshell_hooks.generalhelp_forbox(box, &count, &files, &items);
    for (long k = 0; k < count && items; ++k)
        jmenu_addenum2(menu, command, items[k]->s_name, nullptr);
    if (files)
        sysmem_freeptr(files);
    if (items)
        sysmem_freeptr(items);
}

void accepted(t_patcherview *) {}

/* The menus ask a view shown in a window whether each of its commands is
   enabled. */
void *updatecommand_method(t_patcherview *x, t_symbol *name, t_atom_long *)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(patcherview_updatecommand(&x->ob, name)));
}

/* The toolbars ask whether an item shows in this view (useexclusions 1:
   after the patcher's own inclusions and exclusions). */
/* View > Object Palette: the palette of the database's palette categories
   for this view, ticked while it is open. */
void *object_palette(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (t_object *open = palettepopup_for(&x->ob))
        object_method(open, sym("dblclick"));
    else
        palettepopup_open(&x->ob, palettepopup_database_description(), sym("objectpalette"));
    return nullptr;
}

long enable_object_palette(t_patcherview *x, t_symbol *cmd)
{
    if (!can_edit(x))
        return 0;
    jmenu_command_setstate(cmd, palettepopup_for(&x->ob) ? 1 : 0);
    return 1;
}

/* The palette's click: the object named by the one symbol atom. */
void insertincenter(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 1 && atom_gettype(argv) == ATOMTYPE_SYM)
        patcherview_insertincenter(&x->ob, atom_getsym(argv));
}

void *toolbarcommandvisible_method(t_patcherview *x, t_symbol *name, void *useexclusions)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        patcherview_toolbarcommandvisible(&x->ob, name, long(reinterpret_cast<t_ptr_int>(useexclusions)))));
}

void add_command(t_class *c, method handler, method enabler, const char *name, t_atom_long flags)
{
    patcherview_addcommand(c, handler, enabler, name, flags);
}

} // namespace

void refresh_command_states(t_patcherview *x)
{
    if (PatcherFrameComponent *frame = frame_of(x))
        frame->invalidateToolbar();
    sysmenu_update();
}

void set_commandgroup_lookup(CommandGroupLookup lookup)
{
    s_commandgroup_lookup = lookup;
}

t_patcherview *root_view(t_patcherview *x)
{
    t_patcherview *root = x->wind ? as_view(object_attr_getobj(x->wind, _sym_(assoc))) : nullptr;
    return root ? root : x;
}

void add_command_methods(t_class *c)
{
    add_command(c, as_method(do_nothing), as_method(enable_transform), "transform_object", 0);
    add_command(c, as_method(on_canvas<cut>), as_method(enable_cut), "cut", 0);
    add_command(c, as_method(on_canvas<copy>), as_method(enable_copy), "copy", 0);
    add_command(c, as_method(on_canvas<copy_compressed>), as_method(enable_copy), "copycompressed", 0);
    add_command(c, as_method(paste), as_method(enable_paste), "paste", 0);
    add_command(c, as_method(on_canvas<clear>), as_method(enable_clear), "clr", 0);
    add_command(c, as_method(on_canvas<duplicate>), as_method(enable_dup), "dup", 0);
    add_command(c, as_method(on_canvas<selectall>), as_method(enable_selectall), "selectall", 0);
    add_command(c, as_method(undo), as_method(enable_undo), "undo", 0);
    add_command(c, as_method(redo), as_method(enable_redo), "redo", 0);
    add_command(c, as_method(paste), as_method(enable_paste), "contextualpaste", 0);
    add_command(c, as_method(toggle_locked), as_method(enable_locked), "locked", 0);
    for (const Setting &setting : k_settings)
        add_command(c, as_method(toggle_setting), as_method(enable_setting), setting.command, 0);
    for (const char *name : {"zoomin", "zoomout"})
        add_command(c, as_method(zoom_step), as_method(enable_zoom_step), name, 0);
    for (const char *name : k_box_edits)
        add_command(c, as_method(edit_selected_boxes), as_method(enable_box_edit), name, 0);
    for (const char *name : {"scaleobjects", "scalespacing"})
        add_command(c, as_method(scale_selection), as_method(enable_scale_selection), name, 0);
    add_command(c, as_method(newobjectbox), as_method(enable_newobjectbox), "newobjectbox", 0);
    add_command(c, as_method(reference), as_method(enable_newobjectbox), "reference", 0);
    add_command(c, as_method(lessons), as_method(always_enabled), "lessonbrowser", 0);
    add_command(c, as_method(show_mappings), as_method(enable_show_mappings), "showmappings", 1);
    add_command(c, as_method(show_parameters), as_method(enable_showparameters), "showparameters", 0);
    add_command(c, as_method(sidebar_search), as_method(enable_sidebar_search), "showsidebarsearch", 1);
    add_command(c, as_method(object_palette), as_method(enable_object_palette), "objectpalette", 0);
    add_command(c, as_method(show_fonts), as_method(always_enabled), "showfontpanel", 0);
    add_command(c, as_method(hide_fonts), as_method(always_enabled), "hidefontpanel", 0);
    class_addmethod(c, as_method(updatecommand_method), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(toolbarcommandvisible_method), "toolbarcommandvisible", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(command_by_name), "command", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(command_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(begineditbox), "begineditbox", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(seteditboxhighlightedregion), "seteditboxhighlightedregion", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(seteditboxcaretposition), "seteditboxcaretposition", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(endeditbox), "endeditbox", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(insertboxtext), "insertboxtext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(insertincenter), "insertincenter", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(listparents), "listparents", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(patcherview_updatevisibletoolbarcommands), "updatevisibletoolbarcommands",
                    ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(listboxgeneralhelp), "listboxgeneralhelp", ATOMTYPE_CANT, 0);
    for (const char *name :
         {"saveboxprototype", "listprototypes", "listboxprototype", "applyboxprototype", "listtransforms",
          "listboxtransform", "listgeneralhelp", "listboxcontextitems", "boxcontextitems", "toolbarclick"})
        class_addmethod(c, as_method(accepted), name, ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view

using namespace vyl::editor;
using namespace vyl::editor::view;

void patcherview_addcommand(t_class *c, method handler, method enabler, const char *name, long flags)
{
    if (!c || !name)
        return;
    if (flags) {
        if (!s_patcherview_commandflags)
            s_patcherview_commandflags = hashtab_new(0);
        hashtab_storelong(s_patcherview_commandflags, gensym(name), flags);
    }
    class_addcommand(c, handler, enabler, as_method(command_message), name);
}

long patcherview_showparameters_enable(t_object *view)
{
    t_patcherview *x = as_view(view);
    return x && parameter_hub_of(x) ? 1 : 0;
}

long patcherview_updatecommand(t_object *view, t_symbol *name)
{
    t_patcherview *x = as_view(view);
    if (!x || !name)
        return 0;
    t_patcherview *target = target_for_command(x, name);
    if (t_object *owner = target->owner; owner && zgetfn(owner, sym("updatecommand"))) {
        t_atom_long handled = 0;
        set_activeview(owner, target);
        auto answer = reinterpret_cast<t_ptr_int>(object_method(owner, sym("updatecommand"), name, &handled));
        set_activeview(owner, nullptr);
        if (handled)
            return static_cast<long>(answer);
    }
    return object_commandenabled(&target->ob, command_named(name));
}

long patcherview_toolbarcommandvisible(t_object *view, t_symbol *name, long useexclusions)
{
    t_patcherview *x = as_view(view);
    if (!x || !name)
        return 0;
    if (x->owner && zgetfn(x->owner, sym("toolbarcommandvisible")))
        return static_cast<long>(reinterpret_cast<t_ptr_int>(
            object_method(x->owner, sym("toolbarcommandvisible"), name, reinterpret_cast<void *>(useexclusions))));
    t_object *p = x->patcher;
    const bool readonly =
        object_attr_getlong(p, sym("abstraction")) && !object_attr_getlong(p, sym("editedabstraction"));
    const bool project = object_attr_getobj(p, sym("project")) != nullptr;
    const bool zyv = jpatcher_is_zyv_patcher(p) != 0;
    const bool quop = jpatcher_is_quop_patcher(p) != 0;
    bool hidden = in_group("patchereditor_hidden", name) || (readonly && in_group("readonlypatcher_hidden", name)) ||
                  (zyv && in_group("zyveditor_hidden", name)) || (quop && in_group("quoppatcher_hidden", name));
    if (hidden && readonly && in_group("readonlypatcher", name))
        hidden = false;
    if (hidden && project && in_group("projecteditor", name))
        hidden = false;
    if (hidden && jpatcher_is_in_sorn(p) && in_group("sorneditor", name))
        hidden = false;
    if (!hidden && zyv) {
        t_symbol *ns = object_attr_getsym(p, sym("classnamespace"));
        hidden = in_group(("zyveditor_" + std::string(ns ? ns->s_name : "")).c_str(), name);
    }
    if (!hidden && quop)
        hidden = in_group("quoppatcher", name);
    if (useexclusions) {
        if (!hidden && !zyv && !quop)
            hidden = in_group("default_excluded", name);
        if (!hidden)
            hidden = jpatcher_lists_toolbaritem(p, 0, name) != 0;
        else
            hidden = jpatcher_lists_toolbaritem(p, 1, name) == 0;
    }
    return hidden ? 0 : 1;
}

void patcherview_updatevisibletoolbarcommands(t_object *view)
{
    t_patcherview *x = as_view(view);
    if (PatcherFrameComponent *frame = x ? frame_of(x) : nullptr)
        frame->toolbarChanged();
}

void patcherview_togglesidebar(t_object *view, t_sidebartab_function tab, void *argument, t_symbol *tabname,
                               long force)
{
    t_patcherview *x = as_view(view);
    t_patcherview *root = x ? root_view(x) : nullptr;
    if (!root || !root->drawercontroller || !tab)
        return;
    if (!force && drawer_open(root) && object_attr_getsym(root->drawercontroller, sym("activeviewname")) == tabname)
        object_method(&root->ob, sym("closesidebar"));
    else
        tab(root->drawercontroller, argument);
}

long patcherview_sidebartab_enable(t_object *view, t_symbol *command, t_symbol *tabname, long needselection,
                                   long *isopen, long setcheck, long needcanedit)
{
    t_patcherview *x = as_view(view);
    t_patcherview *root = x ? root_view(x) : nullptr;
    if (!root || !root->patcherframe || !root->drawercontroller || !root->wind ||
        !object_attr_getlong(root->wind, sym("hasgrow")))
        return 0;
    t_symbol *current = drawer_open(root) ? object_attr_getsym(root->drawercontroller, sym("activeviewname")) : nullptr;
    const long enabled = needselection ? (selection_facts(x).boxcount != 0 ? 1 : 0) : 1;
    if (needcanedit && !can_edit(x))
        return 0;
    if (current && current == tabname) {
        if (setcheck)
            jmenu_command_setstate(command, enabled);
        if (isopen)
            *isopen = 1;
        return 1;
    }
    if (setcheck)
        jmenu_command_setstate(command, 0);
    return enabled;
}
