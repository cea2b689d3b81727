/*
 * The patcher of a panel, popup or side window that the system builds for
 * itself: made from its attributes, without scroll bars, locked when asked.
 */
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

t_object *jpatcher_new_panel(t_dictionary *attributes, long locked)
{
    if (!attributes)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, attributes);
    auto *patcher = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatcher), 1, &arg));
    if (!patcher)
        return nullptr;
    if (locked)
        object_attr_setlong(patcher, _sym_(locked), 1);
    object_attr_setlong(patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(patcher, gensym("enablevscroll"), 0);
    return patcher;
}
