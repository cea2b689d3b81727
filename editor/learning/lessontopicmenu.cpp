/*
 * The box class "lessontopicmenu": the Lessons panel's pop-up menu of
 * topics.  "clear" empties it, "append" adds a name, "activename" is the
 * name chosen, and choosing one tells the box's clients "modified".
 */
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/registration.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/component_box.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/lessonboxes.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"

namespace {

// Keeps a list of names in the box and mirrors it in a juce::ComboBox while a patcher view exists.
// Messages change the names or activename first and then call fill, which rebuilds the menu from
// them; a change made in the menu comes back through choose. Because the list lives in the box and
// not in the menu, it can be filled before a view is made and outlasts the view.
struct t_lessontopicmenu {
    t_jbox box;
    t_symbol *activename;
    juce::StringArray *names;
    juce::ComboBox *component; // the view owns it once handed over
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* What the menu shows: its names, the active one chosen. */
void fill(t_lessontopicmenu *x)
{
    juce::ComboBox *menu = x->component;
    if (!menu)
        return;
    // Neither this call nor the selection below sends a notification, since that would run
    // onChange and so choose, telling clients of a choice the user did not make.
    menu->clear(juce::dontSendNotification);
    // ComboBox keeps ID 0 for "nothing selected", so IDs are the index plus one.
    for (int i = 0; i < x->names->size(); ++i)
        menu->addItem((*x->names)[i], i + 1);
    // With names A, B, C and activename B, indexOf gives 1 and ID 2 is selected. A name not in the
    // list shows the first item but leaves activename as it is; an empty list selects ID 0.
    const int active = x->names->indexOf(juce::String::fromUTF8(x->activename->s_name));
    menu->setSelectedId(active >= 0 ? active + 1 : (x->names->isEmpty() ? 0 : 1), juce::dontSendNotification);
}

void choose(t_lessontopicmenu *x, int index)
{
    // An empty selection in the menu arrives as 0 - 1 = -1 and is dropped here, as are numbers
    // past the end.
    if (index < 0 || index >= x->names->size())
        return;
    x->activename = sym((*x->names)[index].toRawUTF8());
    object_notify(x, sym("modified"), nullptr);
}

void lessontopicmenu_clear(t_lessontopicmenu *x)
{
    x->names->clear();
    fill(x);
}

void lessontopicmenu_append(t_lessontopicmenu *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        x->names->add(juce::String::fromUTF8(atom_getsym(argv)->s_name));
    // The first name becomes the active one when none is set, without notifying clients. An
    // activename already read from the dictionary stays.
    if (x->names->size() == 1 && (!x->activename || !x->activename->s_name[0]))
        x->activename = sym(x->names->getReference(0).toRawUTF8());
    fill(x);
}

/* Choosing by number, as the menu does. */
void lessontopicmenu_int(t_lessontopicmenu *x, t_atom_long index)
{
    choose(x, int(index));
    fill(x);
}

void lessontopicmenu_newpatcherview(t_lessontopicmenu *x, t_object *view)
{
    auto *menu = new juce::ComboBox;
    menu->onChange = [x, menu] { choose(x, menu->getSelectedId() - 1); };
    menu->setVisible(true);
    x->component = menu;
    object_method(view, sym("setcontainedcomponent"), x, menu);
    // Names appended before this view existed reach the menu here.
    fill(x);
}

void lessontopicmenu_freepatcherview(t_lessontopicmenu *x, t_object *)
{
    // From here fill returns early, so later messages change just the stored names.
    x->component = nullptr;
}

void *lessontopicmenu_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_lessontopicmenu *>(object_alloc(s_class));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    x->names = new juce::StringArray;
    // Set before the dictionary is read, so that a saved activename replaces it.
    x->activename = sym("");
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void lessontopicmenu_free(t_lessontopicmenu *x)
{
    jbox_free(&x->box);
    delete x->names;
}

} // namespace

void lessontopicmenu_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("lessontopicmenu", as_method(lessontopicmenu_new), as_method(lessontopicmenu_free),
                           sizeof(t_lessontopicmenu), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const t_component_box_methods view_messages = {as_method(lessontopicmenu_newpatcherview),
                                                   as_method(lessontopicmenu_freepatcherview), nullptr, nullptr,
                                                   nullptr};
    component_box_addmethods(c, &view_messages);
    class_addmethod(c, as_method(lessontopicmenu_clear), "clear", 0);
    class_addmethod(c, as_method(lessontopicmenu_append), "append", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(lessontopicmenu_int), "int", ATOMTYPE_LONG, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0 0 150 20");
    class_addattr(c, attr_offset_new("activename", sym("symbol"), 0, nullptr, nullptr,
                                     long(offsetof(t_lessontopicmenu, activename))));
    class_register(sym("box"), c);
    s_class = c;
}
