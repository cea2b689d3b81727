/*
 * What makes an owner: its class (attributes and plain methods, in
 * "nobox", with its creator registered), and the check box with a label
 * that several owners place in their pane's patcher as an option.
 */
#include <map>
#include <string>

#include "vyl/class.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/jcolor.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/jpatcher.h"
#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/typedcall.h"

namespace {

/* The class of each registration name that makeclass registered. */
std::map<t_symbol *, t_symbol *> &classes_by_registration()
{
    static auto *table = new std::map<t_symbol *, t_symbol *>();
    return *table;
}

// One creator serves each category registered by makeclass: the category's name leads to the class
// in the table. The class's make function must accept category and class namespace in this order.
t_object *make_by_registration(t_symbol *category, t_symbol *classnamespace)
{
    auto found = classes_by_registration().find(category);
    if (found == classes_by_registration().end())
        return nullptr;
    return static_cast<t_object *>(object_new(gensym("nobox"), found->second, category, classnamespace));
}

} // namespace

// size must be that of a struct that begins with the fields of t_categoryowner, because the
// attributes are declared by their offsets in it. Without a registration name the class exists but
// no category leads to it.
t_class *categoryowner_makeclass(const char *classname, const char *registration, size_t size, method make,
                                 method release, long optional, const std::vector<categoryowner_method> &methods)
{
    t_class *c = class_new(classname, make, release, long(size), nullptr, ATOMTYPE_CANT, 0);
    categoryowner_addattributes(c, optional);
    for (const categoryowner_method &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    if (registration) {
        // Both entries are needed: the registry finds the creator by the name, and the creator
        // finds the class by it.
        classes_by_registration()[gensym(registration)] = gensym(classname);
        categoryowner_register(gensym(registration), make_by_registration);
    }
    return c;
}

// The first call with a patcher and a rectangle makes the two boxes; later calls only set the
// value and do not move them. With r at 100, 20 and a place of dx 4, dy 2, the check box lands at
// 104, 22.
void categoryowner_option_layout(t_object *owner, categoryowner_option &option, t_object *patcher, const t_rect *r,
                                 const categoryowner_optionplace &place, long value)
{
    if (!option.checkbox && patcher && r) {
        option.checkbox = newobject_sprintf(
            patcher, "@vylclass radiogroup @itemtype 1 @size 1 @patching_rect %.2f %.2f %.2f %.2f @bgcolor 0 0 0 0",
            r->x + place.dx, r->y + place.dy, place.width, place.height);
        if (option.checkbox) {
            jcolor_linkcolor(option.checkbox, gensym("toolbar_enabled_off"), gensym("activecolor"));
            // Makes the owner hear of changes to the box; categoryowner_option_free undoes it.
            object_attach_byptr_register(owner, option.checkbox, gensym("box"));
        }
        // The finished text is parsed into atoms, so a label of two words has to be quoted to stay
        // one value.
        const std::string text = categoryowner_atomtext(str_tr(place.text));
        option.label = newobject_sprintf(
            patcher, "@vylclass comment @patching_rect %.2f %.2f %.2f %.2f @fontsize 11 @fontname %s @text %s",
            r->x + place.labeldx, r->y + place.dy, 115., place.height,
            categoryowner_atomtext(preferences_getsystemfontname()).c_str(), text.c_str());
        if (option.label)
            jcolor_linkcolor(option.label, gensym("toolbar_enabled_off"), gensym("textcolor"));
    }
    if (option.checkbox)
        object_method_long(option.checkbox, gensym("set"), value, nullptr);
}

// The patcher holds the box, so it is asked to delete it. A null box, or one without a patcher, is
// left alone.
void categoryowner_deletebox(t_object *box)
{
    if (t_object *patcher = box ? jbox_get_patcher(box) : nullptr)
        object_method(patcher, gensym("deleteobj"), box);
}

void categoryowner_option_free(t_object *owner, categoryowner_option &option)
{
    // Detached before the box is deleted, so the owner gets no notice from a box that is going
    // away.
    if (option.checkbox)
        object_detach_byptr(owner, option.checkbox);
    categoryowner_deletebox(option.checkbox);
    categoryowner_deletebox(option.label);
    // Cleared so that the next layout makes new boxes and does not use the deleted ones.
    option = categoryowner_option();
}

// No box, a failed read and an empty value all give 0.
long categoryowner_option_value(t_object *checkbox)
{
    long count = 0;
    t_atom *atoms = nullptr;
    long value = 0;
    if (checkbox && object_getvalueof(checkbox, &count, &atoms) == 0 && count > 0)
        value = long(atom_getlong(atoms));
    sysmem_freeptr(atoms);
    return value;
}
