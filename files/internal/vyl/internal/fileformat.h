/*
 * The internal side of vyl/fileformat.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_FILEFORMAT_H
#define VYL_INTERNAL_FILEFORMAT_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 when a type was decided (which may be 0), 0 otherwise. */
long fileformat_ispkg(const char *name, short path, char *outsuffix, t_fourcc *outtype);

VYL_EXTERN_C_END

#ifdef __cplusplus
/* The code of four ASCII letters, first letter in the high byte. */
constexpr t_fourcc vyl_fourcc(const char (&code)[5])
{
    return (t_fourcc(uint8_t(code[0])) << 24) | (t_fourcc(uint8_t(code[1])) << 16) |
           (t_fourcc(uint8_t(code[2])) << 8) | t_fourcc(uint8_t(code[3]));
}
#endif

#endif
