/*
 * The inspector's tools on its selected row, each with the question of
 * whether it applies, for the commands of the inspector windows; and the
 * attribute clipboard.
 */
#ifndef VYL_INTERNAL_JINSPECTOR_TOOLS_H
#define VYL_INTERNAL_JINSPECTOR_TOOLS_H

#include "vyl/internal/jinspector.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The selected row, or null. */
t_attreditor *jinspector_selectedrow(t_jinspector *x);

/* Back to the value before editing, the default, the first object
   default, the first frozen value: each one change of the row. */
long jinspector_tool_revert_enabled(t_jinspector *x);
void jinspector_tool_revert(t_jinspector *x);
long jinspector_tool_default_enabled(t_jinspector *x);
void jinspector_tool_default(t_jinspector *x);
long jinspector_tool_settonamedvalue_enabled(t_jinspector *x);
void jinspector_tool_settonamedvalue(t_jinspector *x);
long jinspector_tool_settofrozenvalue_enabled(t_jinspector *x);
void jinspector_tool_settofrozenvalue(t_jinspector *x);
/* The state "freeze" gives: 1 unless some object has it frozen. */
long jinspector_tool_freezestate(t_jinspector *x);
void jinspector_tool_freeze(t_jinspector *x, long state);
/* A new instance attribute on every inspectee ("untitled_attr_N"), with
   its row; the result atom becomes 1. */
void jinspector_tool_addinstance(t_jinspector *x, t_atom *result);
/* The selected row's instance attribute goes from every inspectee, with
   its row; the result atom becomes 1 whenever a row is selected. */
void jinspector_tool_removeinstance(t_jinspector *x, t_atom *result);

/* The selected row's value to the clipboard (or the cell's selected
   text), and the clipboard's onto the selected row's objects. */
void jinspector_copy(t_jinspector *x);
void jinspector_paste(t_jinspector *x);
/* The dictionary's value for the attribute set on the object (see
   attribute_clipboard.cpp); -1 when nothing was set. */
t_kernel_err dictionary_applyattributes(struct dictionary *d, t_object *o, t_symbol *attrname);

VYL_EXTERN_C_END

#endif
