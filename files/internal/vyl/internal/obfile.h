/*
 * File objects: the class "obfile" (namespace "nobox") gives plug-ins and
 * scripts a file as an object whose attributes name it (filename, access,
 * byteorder, linebreak, typelist, position, eof) and whose messages read
 * and write bytes, characters, strings, numbers, lines and whole text,
 * answering through the caller's return atom.
 */
#ifndef VYL_INTERNAL_OBFILE_H
#define VYL_INTERNAL_OBFILE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class; made once. */
void obfile_init(void);

VYL_EXTERN_C_END

#endif
