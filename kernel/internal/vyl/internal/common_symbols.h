/*
 * The internal side of vyl/common_symbols.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_COMMON_SYMBOLS_H
#define VYL_INTERNAL_COMMON_SYMBOLS_H

#include "vyl/common_symbols.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

extern t_common_symbols *_common_symbols;

/* Declared hidden, as they are defined (nothing outside the program reads
   them), so that every reader reaches them directly rather than through
   the table of addresses: the sends compare with one of them each time. */
extern __attribute__((visibility("hidden"))) t_symbol *ps_int, *ps_float, *ps_bang, *ps_list,
    *ps_symbol, *ps_anything, *ps_set, *ps_in1, *ps_in2, *ps_ft1, *ps_ft2, *ps_assist, *ps_click,
    *ps_dblclick, *ps_enable, *ps_update, *ps_monitor, *ps_;

extern t_symbol *s_param_syms[PARAM_SYMBOL_COUNT];
extern t_symbol **s_ps;

void symbols_init(void);
void common_symbols_init(void);
void parameter_symbol_init(void);

#define _sym_(name) (_common_symbols->s_##name)

VYL_EXTERN_C_END

#endif
