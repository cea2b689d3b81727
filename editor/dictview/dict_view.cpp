/*
 * "dict.view" (alias "dictionaryview"): a box that shows a named
 * dictionary as a tree, in a component of its own in each patcher view.
 * It follows the dictionary by name and rebuilds its trees on the main
 * thread whenever the dictionary reports a change; any number of changes
 * between two passes of the main thread make one rebuild.
 */
#include "dict_view_record.h"
#include "dictionary_view_component.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/dictobj.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dict_view.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/jstyle.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::editor::dictview {

// Gives every patcher view of a box its own tree component and keeps them in step with one
// dictionary, found by name. The "dictionary", "bang" and "setdictionary" messages and the
// dictionary's "modified" notice all lead to show(), which swaps the retained dictionary and sets
// the queue element; the queue then calls regenerateTree() on the components in the views map. The
// components look the dictionary up again through shown_name(), so name and dictionary change
// together under the lock. Registering the class also sets up "dvwindow".
void dvwindow_initclass();

namespace {

t_class *s_class = nullptr;

void dict_view_qfn(DictView *x)
{
    for (auto &[view, component] : *x->views)
        component->regenerateTree();
}

/* Swaps in the dictionary registered under the name; the change reaches
   the trees through the queue. */
bool show(DictView *x, t_symbol *name)
{
    // The lookup returns a reference that this box must release. On failure nothing has changed
    // yet, so the box goes on showing what it had.
    t_dictionary *found = dictobj_findregistered_retain(name);
    if (!found)
        return false;
    t_dictionary *before = nullptr;
    {
        // Only the swap runs under the lock. std::mutex is not recursive, so the detach, release
        // and attach calls below stay outside it: a notice they set off could come back to
        // shown_name() and block.
        std::lock_guard<std::mutex> guard(*x->lock);
        before = x->dictionary;
        x->dictionary = found;
        x->name = name;
    }
    // Detach while the box still holds its reference, since the release below may be the last one.
    if (before && before != found)
        object_detach_byptr(x, before);
    // When the same dictionary is found again, the box briefly holds two references to it, the old
    // one and the one just retained. This release brings it back to one, and the earlier
    // attachment is kept.
    if (before)
        dictobj_release(before);
    if (before != found)
        object_attach_byptr_register(x, found, gensym("box"));
    qelem_set(x->qelem);
    return true;
}

void dict_view_dictionary(DictView *x, t_symbol *name)
{
    if (!name)
        return;
    if (!show(x, name))
        object_error(&x->box.b_ob, "no dictionary named %s", name->s_name);
}

void dict_view_bang(DictView *x)
{
    // The name changes only when show() succeeds, so this repeats the last lookup that worked; an
    // empty name makes the bang do nothing.
    t_symbol *name = shown_name(&x->box.b_ob);
    if (name && name->s_name[0])
        show(x, name);
}

void dict_view_setdictionary(DictView *x, t_dictionary *d)
{
    if (!d)
        return;
    // show() works by name, so a dictionary without one is registered first. The call gets the
    // address of a null name to fill in; if it stays null, the box keeps what it shows.
    t_symbol *name = dictobj_namefromptr(d);
    if (!name || !name->s_name[0]) {
        name = nullptr;
        d = dictobj_register(d, &name);
    }
    if (name)
        show(x, name);
}

t_atom_long dict_view_notify(DictView *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Goes back through the name rather than reusing the pointer, so a different dictionary now
    // registered under that name replaces this one. Other notices go to the box's default
    // handling.
    if (msg == gensym("modified") && sender && sender == x->dictionary) {
        show(x, x->name);
        return 0;
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

void dict_view_newpatcherview(DictView *x, t_object *view)
{
    // The component reads the box's name under its lock while it is constructed, so both must
    // exist before a view is made.
    auto *component = new DictionaryViewComponent(&x->box.b_ob);
    component->setVisible(true);
    object_method(view, gensym("setcontainedcomponent"), x, component);
    x->last_root = &component->getRoot();
    (*x->views)[view] = component;
    if (x->dictionary)
        component->regenerateTree();
}

void dict_view_freepatcherview(DictView *x, t_object *view)
{
    x->views->erase(view);
}

void dict_view_nothing(DictView *)
{
}

void *dict_view_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<DictView *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    jbox_new(&x->box, 0x43, argc, argv);
    x->views = new std::map<t_object *, DictionaryViewComponent *>;
    x->name = gensym("");
    x->lock = new std::mutex;
    x->qelem = qelem_new(x, as_method(dict_view_qfn));
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

/* The views own their components, which may outlive the box for a
   moment: each is told to forget it first. */
void dict_view_free(DictView *x)
{
    for (auto &[view, component] : *x->views)
        component->forgetOwner();
    delete x->views;
    qelem_free(x->qelem);
    jbox_free(&x->box);
    if (x->dictionary) {
        object_detach_byptr(x, x->dictionary);
        dictobj_release(x->dictionary);
    }
    delete x->lock;
}

void parse(t_class *c, const char *attr, const char *key, const char *type, const char *text)
{
    class_attr_addattr_parse(c, attr, key, gensym(type), 0, text);
}

void add_colours(t_class *c)
{
    const struct {
        const char *name;
        size_t offset;
        const char *label, *preview, *stylemap, *fallback;
    } colours[] = {
        {"bgcolor", offsetof(DictView, bgcolor), "Background Color", "rect_fill", nullptr, "0.2 0.2 0.2 1."},
        {"stripecolor", offsetof(DictView, stripecolor), "Background Color 2", "rect_fill", "elementcolor",
         "0.25 0.25 0.25 1."},
        {"textcolor", offsetof(DictView, textcolor), "Text Color", "text_letter", "textcolor_inverse",
         "0.9 0.9 0.9 1."},
    };
    for (const auto &k : colours) {
        // Four float64 values at the field's offset fill one t_jrgba. The component reads them
        // back by attribute name through colour(), so these names must match the ones it paints
        // with.
        class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, long(k.offset)));
        parse(c, k.name, "paint", "long", "1");
        parse(c, k.name, "style", "symbol", "rgba");
        parse(c, k.name, "label", "symbol", str_tr(k.label));
        parse(c, k.name, "save", "long", "1");
        parse(c, k.name, "preview", "symbol", k.preview);
        parse(c, k.name, "introduced", "symbol", "7.0.0");
        parse(c, k.name, "default", "atom", k.fallback);
        class_attr_setstyle(c, k.name);
        if (k.stylemap)
            class_attr_stylemap(c, k.name, k.stylemap);
    }
}

} // namespace

t_symbol *shown_name(t_object *owner)
{
    // The cast needs owner to be the b_ob at the start of a DictView; any other object would be
    // misread as one.
    auto *x = reinterpret_cast<DictView *>(owner);
    std::lock_guard<std::mutex> guard(*x->lock);
    return x->name;
}

} // namespace vyl::editor::dictview

void dictionaryview_initclass(void)
{
    using namespace vyl::editor::dictview;
    if (s_class)
        return;
    t_class *c = class_new("dict.view", as_method(dict_view_new), as_method(dict_view_free), sizeof(DictView),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(dict_view_dictionary), "dictionary", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_view_bang), "bang", 0);
    class_addmethod(c, as_method(dict_view_setdictionary), "setdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dict_view_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dict_view_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dict_view_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    for (const char *name : {"patcherview_vis", "patcherview_invis"})
        class_addmethod(c, as_method(dict_view_nothing), name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dict_view_nothing), "mousedown", 0);
    parse(c, "patching_rect", "default", "atom", "0. 0. 100. 100.");
    parse(c, "style", "introduced", "symbol", "7.0.0");
    add_colours(c);
    class_register(gensym("box"), c);
    class_alias(c, gensym("dictionaryview"));
    s_class = c;
    dvwindow_initclass();
}
