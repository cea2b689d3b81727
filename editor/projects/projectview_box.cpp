/*
 * The box class "projectview": one project's tree in a patcher view.  The
 * box keeps its model, the filter, the drag role and a name; each view it
 * shows in gets a ProjectViewComponent, which the view owns.
 */
#include "vyl/internal/projectview.h"

#include <cstddef>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/component_box.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::ProjectItem;

// Defines the box class that shows a project in a patcher view and connects it to the component
// drawing the tree. When a view opens, the box creates a component and hands it to the view,
// keeping bare pointers to it and to its root row; when that view goes, the pointers must be
// cleared before anything else uses them. Messages such as size, refresh and deselect reach the
// rows through these pointers and skip the tree work while they are null. The class pointer is set
// once by projectview_initclass(), which has to run before a box can be made.
t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void projectview_vis(t_projectview *x, t_object *view)
{
    // The helper gets the address of the box's view pointer, so it can keep that pointer up to
    // date itself.
    component_box_follow_view(&x->box.b_ob, &x->view, view);
}

void projectview_invis(t_projectview *x, t_object *view)
{
    component_box_forget_view(&x->box.b_ob, &x->view, view);
}

void projectview_newpatcherview(t_projectview *x, t_object *view)
{
    // The constructor already builds the tree, so the model and filter text have to be in place by
    // now. The view takes over the component in the last step; the box never deletes it.
    auto *component = new vyl::editor::ProjectViewComponent(x, view, x->model);
    component->setVisible(true);
    x->component = component;
    x->root = component->getRoot();
    object_method(view, sym("setcontainedcomponent"), x, component);
}

/* The view deletes the component it was handed: a refresh after it must
   not reach the component. */
void projectview_freepatcherview(t_projectview *x, t_object *view)
{
    // The view is compared because the box remembers just the latest component: closing another
    // view must not clear it. The root goes too, since the component owns it.
    if (x->component && x->component->getPatcherView() == view) {
        x->component = nullptr;
        x->root = nullptr;
    }
}

void projectview_size(t_projectview *x, double height)
{
    // The height is shared by the item rows of all these boxes, but only this box's tree is told
    // to lay itself out again here.
    vyl::editor::projectview_set_item_height(height);
    if (x->component)
        x->component->getRoot()->treeHasChanged();
    jbox_redraw(&x->box);
}

void projectview_refresh(t_projectview *x)
{
    if (x->component)
        x->component->regenerateTree();
    jbox_redraw(&x->box);
}

void projectview_getname(t_projectview *x, t_symbol **out)
{
    if (out)
        *out = x->name;
}

void projectview_setname(t_projectview *x, t_symbol *name)
{
    // A null name is stored as the empty symbol, so readers of the name need no null check.
    x->name = name ? name : sym("");
}

ProjectItem *selected_item(t_projectview *x)
{
    // The cast gives null for a selected category header as well as for no selection, so callers
    // see item rows only.
    return x->component ? dynamic_cast<ProjectItem *>(x->component->getTree().getSelectedItem(0)) : nullptr;
}

void projectview_getselection(t_projectview *x, void **category, t_symbol **name)
{
    // Without a selected item the outputs are left untouched, so the caller has to initialise
    // them.
    if (ProjectItem *row = selected_item(x)) {
        if (category)
            *category = row->getCategory();
        if (name)
            *name = row->getName();
    }
}

void projectview_restoreselection(t_projectview *x, void *category, t_symbol *name)
{
    if (!x->root || !category || !name || !name->s_name[0])
        return;
    // Rows are found by category and name because a rebuild replaces the row objects. The search
    // covers the direct rows of a header, not the implicit children below them, and stops at the
    // first match.
    for (int h = 0; h < x->root->getNumSubItems(); ++h) {
        auto *header = dynamic_cast<vyl::editor::ProjectCategoryHeaderItem *>(x->root->getSubItem(h));
        if (!header || header->getCategory() != category)
            continue;
        for (int i = 0; i < header->getNumSubItems(); ++i)
            if (auto *row = dynamic_cast<ProjectItem *>(header->getSubItem(i)); row && row->getName() == name)
                return row->setSelected(true, true);
    }
}

void projectview_deselect(t_projectview *x)
{
    if (x->component)
        if (juce::TreeViewItem *row = x->component->getTree().getSelectedItem(0))
            row->setSelected(false, true);
}

t_atom_long projectview_notify(t_projectview *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (msg == sym("free") && sender && sender == x->view) {
        // The component goes with its view, so the pointers are dropped first. Clearing the view
        // as well keeps projectview_free() from detaching from an object that is gone.
        projectview_freepatcherview(x, x->view);
        x->view = nullptr;
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

t_kernel_err set_filtertext(t_projectview *x, void *, long argc, t_atom *argv)
{
    // No argument, or one that is not a symbol, clears the filter.
    t_symbol *text = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : sym("");
    // Setting the same text again would rebuild the tree for nothing, and symbols can be compared
    // by pointer.
    if (text == x->filtertext)
        return KERNEL_ERR_NONE;
    x->filtertext = text;
    if (x->component)
        x->component->regenerateTree();
    return KERNEL_ERR_NONE;
}

t_kernel_err set_model(t_projectview *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_OBJ)
        return KERNEL_ERR_GENERIC;
    // The pointer is only stored, and projectview_free() does not release it. A component that
    // exists already keeps the project it was built with; the next one takes the new model.
    x->model = static_cast<t_object *>(atom_getobj(argv));
    return KERNEL_ERR_NONE;
}

void *projectview_new(t_symbol *, long argc, t_atom *argv)
{
    // The box can be made only from a dictionary; without one the answer is null.
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_projectview *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // These defaults must come before the attributes: the dictionary may override them, and what
    // it leaves out stays a valid empty symbol.
    x->name = x->filtertext = x->dragrole = sym("");
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

/* A component still shown belongs to its view, which deletes it. */
void projectview_free(t_projectview *x)
{
    // The attachment is undone while both objects still exist. The component is not deleted here,
    // only forgotten.
    if (x->view)
        object_detach_byptr(x, x->view);
    x->view = nullptr;
    x->component = nullptr;
    x->root = nullptr;
    jbox_free(&x->box);
}

} // namespace

void projectview_initclass(void)
{
    // A second call does nothing, so the class is not registered twice.
    if (s_class)
        return;
    t_class *c = class_new("projectview", as_method(projectview_new), as_method(projectview_free),
                           sizeof(t_projectview), nullptr, ATOMTYPE_GIMME, 0);
    // The constructor depends on this flag, as it refuses to work without a dictionary.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const t_component_box_methods views = {as_method(projectview_newpatcherview),
                                           as_method(projectview_freepatcherview), as_method(projectview_vis),
                                           as_method(projectview_invis), as_method(projectview_notify)};
    component_box_addmethods(c, &views);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(projectview_getname), "getname"},
        {as_method(projectview_getselection), "getselection"},
        {as_method(projectview_restoreselection), "restoreselection"},
    };
    // These messages pass raw pointers, so they are registered as not callable from a patcher;
    // other code reaches them through object_method().
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(projectview_size), "size", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(projectview_refresh), "refresh", 0);
    class_addmethod(c, as_method(projectview_setname), "setname", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(projectview_deselect), "deselect", 0);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 200. 200.");
    // The value sits directly in the box at this offset. Attributes with a setter, here the model
    // and the filter text, do their check or rebuild there, while the drag role is stored plainly.
    class_addattr(c, attr_offset_new("model", sym("object"), 0, nullptr, as_method(set_model),
                                     static_cast<long>(offsetof(t_projectview, model))));
    class_addattr(c, attr_offset_new("dragrole", sym("symbol"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_projectview, dragrole))));
    class_addattr(c, attr_offset_new("filtertext", sym("symbol"), 0, nullptr, as_method(set_filtertext),
                                     static_cast<long>(offsetof(t_projectview, filtertext))));
    class_attr_addattr_parse(c, "model", "invisible", sym("long"), 0, "1");
    class_register(sym("box"), c);
    s_class = c;
}
