/*
 * Putting boxes back to their default look, as one undoable edit: each
 * attribute that follows styles is made to follow the box's style again,
 * and each appearance attribute of the object that has a default of its
 * own takes that default.  A patcher read from an imprinting document asks
 * this of all its boxes when the preference says so.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/jstyle.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

void set_one(t_object *controller, t_object *box, t_symbol *attribute, long inherited, long count, t_atom *values)
{
    t_atom target;
    atom_setobj(&target, box);
    jpatchercontroller_setattr(controller, 1, &target, attribute, inherited, count, values);
}

/* An attribute already at its default is left alone: setting it again
   would only add a record that changes nothing. */
bool holds(t_object *box, t_symbol *attribute, long count, t_atom *values)
{
    long n = 0;
    t_atom *now = nullptr;
    bool same = object_attr_getvalueof(box, attribute, &n, &now) == KERNEL_ERR_NONE && n == count;
    for (long k = 0; same && k < n; ++k) {
        const long type = now[k].a_type;
        same = type == values[k].a_type &&
               (type == ATOMTYPE_SYM                              ? atom_getsym(now + k) == atom_getsym(values + k)
                : type == ATOMTYPE_LONG || type == ATOMTYPE_FLOAT ? atom_getfloat(now + k) == atom_getfloat(values + k)
                                                                  : atom_getobj(now + k) == atom_getobj(values + k));
    }
    sysmem_freeptr(now);
    return same;
}

void default_look(t_object *controller, t_object *box, t_symbol *attribute)
{
    if (object_attr_isstyleattr(box, attribute)) {
        if (object_attr_getinherited(box, attribute) == 1)
            return;
        long count = 0;
        t_atom *values = nullptr;
        if (object_attr_getvalueof(box, attribute, &count, &values) == KERNEL_ERR_NONE)
            set_one(controller, box, attribute, 1, count, values);
        sysmem_freeptr(values);
        return;
    }
    if (object_attr_jboxattr(box, attribute) || !object_attr_hasdefault(box, attribute) ||
        !object_attr_appearancedefault(box, attribute))
        return;
    long count = 0;
    t_atom *values = nullptr;
    object_attr_attr_getvalueof(box, attribute, gensym("default"), &count, &values);
    if (count <= 0)
        error("%s: %s attr uses defaultname, no longer supported", object_classname(box)->s_name, attribute->s_name);
    else if (!holds(box, attribute, count, values))
        set_one(controller, box, attribute, -1, count, values);
    sysmem_freeptr(values);
}

} // namespace

t_atom_long jpatchercontroller_setdefaults(t_object *controller, long n, t_object **boxes, long keepstyle)
{
    if (!vyl::editing::as_controller(controller) || n < 1 || !boxes)
        return -1;
    jpatchercontroller_begintransaction_command(controller, gensym("setdefaults"));
    for (long k = 0; k < n; ++k) {
        t_object *box = boxes[k];
        if (!box)
            continue;
        long count = 0;
        t_symbol **names = nullptr;
        object_attr_getnames(box, &count, &names);
        for (long i = 0; i < count; ++i)
            if (names[i] != _sym_(style) && names[i] != gensym("parentstyle"))
                default_look(controller, box, names[i]);
        sysmem_freeptr(names);
        // The style goes last, so that undoing gives the style back first
        // and only then the values the box held itself (a style given back
        // makes every style attribute inherited).
        if (!keepstyle && object_attr_get(box, _sym_(style))) {
            t_atom none;
            atom_setsym(&none, _sym_(nothing));
            set_one(controller, box, _sym_(style), 0, 1, &none);
            set_one(controller, box, gensym("parentstyle"), 0, 1, &none);
        }
    }
    jpatchercontroller_endtransaction(controller);
    return 0;
}
