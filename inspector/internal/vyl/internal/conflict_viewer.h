/*
 * The table box of a frozen device's conflict window ("rcviewer"), whose
 * editor answers its cells.  Besides the table's own messages it takes
 * from its editor "seteditor" (the editor, which answers "getcelltext",
 * "getcellmenu", "getcellvalue", "getcelltextcolor", "getcelltextstyle",
 * "action_setvalue" and "doubleclick" with the table's arguments, row n
 * being its n-th conflict), "setrowcount" (the number of conflicts) and
 * "getselectedrow" (the first selected row, 0 with none).
 */
#ifndef VYL_INTERNAL_CONFLICT_VIEWER_H
#define VYL_INTERNAL_CONFLICT_VIEWER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void rcviewer_initclass(void);

VYL_EXTERN_C_END

#endif
