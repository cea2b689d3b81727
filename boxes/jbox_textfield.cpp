/*
 * A box's text field: made with the box, or, for an object box made while
 * its patcher shows no view and whose saved entries set nothing of the
 * field, when something first asks for it.  A large document loaded without
 * a window then keeps no field for its object boxes: their text lives in
 * the box's atoms, which the field is filled from once it is made.
 */
#include "jbox_internal.h"
#include "jnewobj_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/textfield.h"

namespace vyl::boxes {

bool textfield_may_wait(t_jbox *b, const Saved &saved)
{
    return object_classname(&b->b_ob) == _sym_(newobj) && (b->b_state & JBOX_STATE_DEFERRED) && b->b_textatoms &&
           !saved.textfield_entries;
}

void make_textfield(t_jbox *b, const std::string &text_as_read)
{
    t_atom owner;
    atom_setobj(&owner, b);
    b->b_textfield = static_cast<t_object *>(object_new_typed(_sym_(nobox), syms().textfield, 1, &owner));
    if (!b->b_textfield)
        return;
    if (b->b_textatoms)
        jbox_updatetextfield(b);
    else if (!text_as_read.empty())
        object_method(b->b_textfield, syms().settext, text_as_read.c_str());
}

t_object *textfield_of(t_jbox *b)
{
    if (!(b->b_state & k_state_textfield_waits))
        return b->b_textfield;
    b->b_state &= ~k_state_textfield_waits;
    make_textfield(b, std::string());
    if (!b->b_textfield)
        return nullptr;
    prepare_object_box_textfield(&b->b_ob);
    if (b->b_state & JBOX_STATE_READY)
        textfield_setready(b->b_textfield);
    return b->b_textfield;
}

t_kernel_err attrgettextfield(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, textfield_of(b));
}

} // namespace vyl::boxes
