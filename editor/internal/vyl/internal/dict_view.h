/*
 * The dictionary tree box "dict.view" (alias "dictionaryview") and its
 * test window class "dvwindow".
 */
#ifndef VYL_INTERNAL_DICT_VIEW_H
#define VYL_INTERNAL_DICT_VIEW_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void dictionaryview_initclass(void);

VYL_EXTERN_C_END

#endif
