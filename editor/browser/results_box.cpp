/*
 * The box class "results": its attributes, the list each patcher view
 * shows, and the messages by which its controller drives the lists
 * ("refresh", "repaintrow", "popup", "selected").  The box attaches to its
 * controller and forgets it when it is freed, and forgets each view's list
 * when that view goes.
 */
#include <cstddef>
#include <cstring>

#include "results.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictobj.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/object.h"
#include "vyl/internal/result_views.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgeometry.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::ResultsComponent;
using vyl::editor::t_results;

// Ties one box to its controller and to the lists its patcher views show. The views vector is the
// shared state: results_newpatcherview() adds a list, results_freepatcherview() drops it, and
// messages reach the lists through each_list() or newest_list(). Requests from the controller
// travel down to the lists, while results_popup() carries a list's request up to the controller.
// The controller pointer may be null at any time after its object is freed, and the lists then
// count no rows.
t_class *s_class = nullptr;

// A SafePointer turns null when its component is destroyed, so entries whose list is already gone
// are skipped. The callback must not add or erase views, since that would invalidate the running
// loop.
template <typename Fn> void each_list(t_results *x, Fn fn)
{
    for (auto &[view, list] : *x->views)
        if (ResultsComponent *c = list.getComponent())
            fn(*c);
}

// Walks backwards past lists that no longer exist: with A, B and C stored and C destroyed, B is
// returned. Callers must handle null, the result when no list is left.
ResultsComponent *newest_list(t_results *x)
{
    for (auto i = x->views->rbegin(); i != x->views->rend(); ++i)
        if (ResultsComponent *c = i->second.getComponent())
            return c;
    return nullptr;
}

void results_newpatcherview(t_results *x, t_object *view)
{
    auto *c = new ResultsComponent(x);
    c->setVisible(true);
    // The box keeps only a weak pointer to the list; the component itself is handed to the view on
    // the next line.
    x->views->push_back({view, c});
    object_method(view, gensym("setcontainedcomponent"), x, c);
}

void results_freepatcherview(t_results *x, t_object *view)
{
    auto &v = *x->views;
    // Erasing shifts the later entries, so the loop goes on from the iterator that erase()
    // returns. Only the entry is dropped here; the component is not deleted.
    for (auto i = v.begin(); i != v.end();)
        i = i->first == view ? v.erase(i) : i + 1;
}

// Answers both visibility messages without effect, so a view that is hidden keeps its list and its
// selection.
void results_nothing(t_results *, t_object *) {}

void results_refresh(t_results *x)
{
    each_list(x, [](ResultsComponent &c) { c.refresh(); });
    // Sent after every list has reloaded, so a client that reacts to it finds the new row counts
    // in place.
    object_notify(x, gensym("results_refreshed"), nullptr);
}

void results_repaintrow(t_results *x, t_atom_long row)
{
    each_list(x, [&](ResultsComponent &c) { c.repaintRow(static_cast<int>(row)); });
}

void results_popup(t_results *x, t_symbol *selector, t_atom_long row)
{
    ResultsComponent *c = newest_list(x);
    if (!c || !x->controller || !selector)
        return;
    const juce::Rectangle<int> r = c->screenRectOfRow(static_cast<int>(row));
    // The rectangle lives on this stack frame. The controller may use it during the call but must
    // copy it to keep it.
    t_rect rect = {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
    object_method(x->controller, selector, reinterpret_cast<void *>(static_cast<intptr_t>(row)), &rect);
}

t_atom_long results_notify(t_results *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (sender == x->controller && msg == gensym("free")) {
        // Cleared before the refresh, because refreshing asks for the row count through this
        // pointer. With null the count is 0, so the lists empty themselves without messaging the
        // object being freed.
        x->controller = nullptr;
        each_list(x, [](ResultsComponent &c) { c.refresh(); });
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

t_kernel_err selected_get(t_results *x, t_object *, long *count, t_atom **atoms)
{
    ResultsComponent *c = newest_list(x);
    // Without a live list an empty set is passed, so the attribute reads as no atoms instead of
    // failing.
    return vyl::editor::results_selection_atoms(c ? c->list().getSelectedRows() : juce::SparseSet<int>(), count,
                                                atoms);
}

t_kernel_err selected_set(t_results *x, t_object *, long count, t_atom *atoms)
{
    // No atoms leave this vector empty, which clears the selection. Rows out of range are not
    // filtered here but in setSelectedRows(), against each list's own count.
    std::vector<int> rows;
    for (long i = 0; i < count && atoms; i++)
        rows.push_back(static_cast<int>(atom_getlong(atoms + i)));
    each_list(x, [&](ResultsComponent &c) { c.setSelectedRows(rows); });
    return KERNEL_ERR_NONE;
}

/* A prefix that leaves no room for the longest protocol selector is
   refused, keeping the one before. */
t_kernel_err prefix_set(t_results *x, t_object *, long count, t_atom *atoms)
{
    t_symbol *given = count > 0 && atoms ? atom_getsym(atoms) : nullptr;
    // A missing or empty name is ignored and reported as success, so the prefix in use stays.
    if (!given || !*given->s_name)
        return KERNEL_ERR_NONE;
    // Counts the prefix, the underscore and the longest word, and needs one more byte for the
    // terminator. A prefix of 238 characters gives 255 and passes; 239 gives 256 and is refused.
    if (std::strlen(given->s_name) + 1 + vyl::editor::k_results_longest_word >= vyl::editor::k_results_selector_size) {
        object_error(&x->box.b_ob, "results: prefix too long");
        return KERNEL_ERR_GENERIC;
    }
    x->prefix = given;
    return KERNEL_ERR_NONE;
}

void *results_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_results *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Held by pointer and created by hand, because object_alloc() hands out raw memory and runs no
    // C++ constructors.
    x->views = new std::vector<std::pair<t_object *, juce::Component::SafePointer<ResultsComponent>>>();
    x->controller = nullptr;
    x->controllername = x->kind = gensym("");
    x->prefix = gensym("results");
    x->selected = 0;
    x->multiselect = 0;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        delete x->views;
        x->views = nullptr;
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    // Has to follow the attribute processing, which fills in the controller's name from the
    // dictionary.
    x->controller = vyl::editor::results_attach_controller(&x->box.b_ob, x->controllername);
    jbox_ready(&x->box);
    return x;
}

/* Lists still shown belong to their views: they only forget the box. */
void results_free(t_results *x)
{
    // Must come before the box goes: a list that outlives it would otherwise read the controller
    // and the font through a dangling pointer when it next paints.
    each_list(x, [](ResultsComponent &c) { c.forgetBox(); });
    if (x->controller)
        object_detach_byptr(x, x->controller);
    jbox_free(&x->box);
    // Deleted last, since each_list() and results_freepatcherview() use the vector without
    // checking it.
    delete x->views;
}

void add_attr(t_class *c, const char *name, const char *type, long offset, method get, method set)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, get, set, offset));
}

} // namespace

void results_initclass(void)
{
    // Makes a second call harmless. The pointer is set at the very end, once the class is
    // registered.
    if (s_class)
        return;
    t_class *c = class_new("results", as_method(results_new), as_method(results_free), sizeof(t_results), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_FONTATTR);
    class_addmethod(c, as_method(results_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(results_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(results_nothing), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(results_nothing), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(results_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(results_refresh), "refresh", 0);
    class_addmethod(c, as_method(results_repaintrow), "repaintrow", ATOMTYPE_LONG, 0);
    // Takes a C pointer and a row packed as a pointer, so it is marked as not callable from a
    // typed message.
    class_addmethod(c, as_method(results_popup), "popup", ATOMTYPE_CANT, 0);
    add_attr(c, "controllername", "symbol", offsetof(t_results, controllername), nullptr, nullptr);
    add_attr(c, "prefix", "symbol", offsetof(t_results, prefix), nullptr, as_method(prefix_set));
    add_attr(c, "kind", "symbol", offsetof(t_results, kind), nullptr, nullptr);
    add_attr(c, "selected", "long", offsetof(t_results, selected), as_method(selected_get), as_method(selected_set));
    add_attr(c, "multiselect", "char", offsetof(t_results, multiselect), nullptr, nullptr);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 100");
    class_register(gensym("box"), c);
    s_class = c;
}
