/*
 * The patcher view in mapping mode: what the mapping table tells every
 * view ("mappingenabled" with the source type and its colour, the
 * learning focus set, asked and repainted), and the commands that switch
 * mapping mode, and that enable for mapping or delete the mapping of the
 * context menu's box.  The
 * table is reached through the calls the application installs on the
 * canvas.  Main thread only.
 */
#include "patcherview_record.h"
#include "../canvas/parameter_mapping_overlay.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

using Calls = PatcherComponent::OutsideCalls;

const Calls &calls()
{
    return PatcherComponent::s_outsideCalls;
}

void view_mappingenabled(t_patcherview *x, t_atom_long on, t_symbol *kind, double *rgba)
{
    x->ismappingenabled = on ? 1 : 0;
    x->mappingkind = on && kind ? kind : gensym("");
    if (x->patchercomponent)
        x->patchercomponent->patcherviewnotify_mappingenabled(on != 0, x->mappingkind, rgba);
    refresh_command_states(x);
}

t_object *view_getlearningfocusbox(t_patcherview *x)
{
    BoxComponent *c = x->patchercomponent ? x->patchercomponent->getLearningFocusBox() : nullptr;
    return c ? c->box : nullptr;
}

void view_setlearningfocusbox(t_patcherview *x, t_object *box)
{
    if (x->patchercomponent && x->ismappingenabled)
        x->patchercomponent->setLearningFocusBox(box ? x->patchercomponent->boxComponentFromBox(box) : nullptr,
                                                 true);
}

void view_repaintlearningfocusbox(t_patcherview *x)
{
    if (juce::Component *overlay = x->patchercomponent ? x->patchercomponent->getMappingOverlayComponent() : nullptr)
        overlay->repaint();
}

/* The source type a command is about. */
t_symbol *kind_of(t_symbol *command)
{
    const char *s = command ? command->s_name : "";
    return gensym(s[0] == 'k' || (s[0] == 'e' && s[6] == 'k') ? "key" : "midi");
}

/* Mapping mode for the command's source type, or off when it is on. */
void *toggle_mapping(t_patcherview *x, t_symbol *command, void *, void *, void *)
{
    t_symbol *kind = kind_of(command);
    if (!calls().mappingEnabled || !x->patcher)
        return nullptr;
    const bool on = !(x->ismappingenabled && x->mappingkind == kind);
    calls().mappingEnabled(jpatcher_get_toppatcher(x->patcher), on ? kind : gensym(""), on ? 1 : 0);
    return nullptr;
}

long enable_toggle_mapping(t_patcherview *x, t_symbol *command)
{
    if (!x->patcher || !calls().mappingEnabled)
        return 0;
    jmenu_command_setstate(command, x->ismappingenabled && x->mappingkind == kind_of(command) ? 1 : 0);
    return 1;
}

/* The box of the mapping context menu, in mapping mode: the box the menu
   was opened on, which need not be the learn target. */
t_object *context_box(t_patcherview *x)
{
    return x->ismappingenabled && x->patchercomponent ? x->mapping_ctx_box : nullptr;
}

void *delete_mapping(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    if (t_object *box = context_box(x); box && calls().deleteMapping)
        calls().deleteMapping(jpatcher_get_toppatcher(x->patcher), box, x->mappingkind);
    return nullptr;
}

long enable_delete_mapping(t_patcherview *x, t_symbol *)
{
    t_object *box = context_box(x);
    return box && calls().isMapped && calls().isMapped(x->patcher, jbox_get_object(box), x->mappingkind) ? 1 : 0;
}

/* The menu's box when it could be mapped, with its parameter's enable
   state. */
t_object *mappable_context_box(t_patcherview *x, long &state)
{
    t_object *box = context_box(x);
    if (!box || !jbox_get_object(box) || !calls().objectIsMappable || !calls().parameterEnableState ||
        !calls().objectIsMappable(x->patcher, box, 1))
        return nullptr;
    state = calls().parameterEnableState(x->patcher, box);
    return box;
}

/* Switches the box's parameter on, in mapping mode for the type and as the
   learn target; or off, and then nothing is learnt for it. */
void enable_for_mapping_as(t_patcherview *x, t_symbol *kind, t_object *box, bool enable)
{
    static t_symbol *const enableattr = gensym("parameter_enable");
    t_object *object = jbox_get_object(box);
    if (object_attr_get(object, enableattr) && (object_attr_getlong(object, enableattr) != 0) != enable)
        ParameterMappingOverlay::setParameterEnable(x->patcher, box, enable);
    PatcherComponent *canvas = x->patchercomponent;
    if (enable) {
        if (calls().mappingEnabled)
            calls().mappingEnabled(jpatcher_get_toppatcher(x->patcher), kind, 1);
        canvas->setLearningFocusBox(canvas->boxComponentFromBox(box), true);
    } else if (x->ismappingenabled) {
        canvas->setLearningFocusBox(nullptr, false);
    }
}

void *enable_for_mapping(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    long state = 0;
    if (t_object *box = mappable_context_box(x, state))
        enable_for_mapping_as(x, x->mappingkind, box, state != 3);
    return nullptr;
}

/* Offered for a parameter that can be switched, named for what it does. */
long enable_enable_for_mapping(t_patcherview *x, t_symbol *command)
{
    long state = 0;
    if (!mappable_context_box(x, state))
        return 0;
    jmenu_command_settext(command, gensym_tr(state == 3 ? "Disable for Mapping" : "Enable for Mapping")->s_name);
    return state == 2 || state == 3 ? 1 : 0;
}

} // namespace

void follow_mapping_mode(t_patcherview *x)
{
    if (calls().viewMade && x->patcher)
        calls().viewMade(jpatcher_get_toppatcher(x->patcher), &x->ob);
}

void add_mapping_methods(t_class *c)
{
    class_addmethod(c, as_method(view_mappingenabled), "mappingenabled", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_getlearningfocusbox), "getlearningfocusbox", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_setlearningfocusbox), "setlearningfocusbox", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_repaintlearningfocusbox), "repaintlearningfocusbox", ATOMTYPE_CANT, 0);
    for (const char *name : {"enablemidimapping", "enablekeymapping", "midimap", "keymap"})
        patcherview_addcommand(c, as_method(toggle_mapping), as_method(enable_toggle_mapping), name, 0);
    patcherview_addcommand(c, as_method(delete_mapping), as_method(enable_delete_mapping), "deletemapping", 0);
    patcherview_addcommand(c, as_method(enable_for_mapping), as_method(enable_enable_for_mapping), "enableformapping",
                           0);
}

} // namespace vyl::editor::view
