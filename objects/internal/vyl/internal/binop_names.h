/*
 * The long names of the binary operator classes ("+" is "plus", "%" is
 * "modulo"), under which the start-up enters each operator in the table
 * of object names, so that its help and reference pages are found.
 */
#ifndef VYL_BINOP_NAMES_H
#define VYL_BINOP_NAMES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Calls `visit` with each operator's class name and long name, in the
   order the operators are registered. */
void binop_names_walk(void (*visit)(const char *classname, const char *longname, void *arg), void *arg);

VYL_EXTERN_C_END

#endif
