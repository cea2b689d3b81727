/*
 * File formats: the table that ties file suffixes to four-character file
 * types.  Only the external-bundle row is known so far; the other rows come
 * with the file-type table itself.
 */
#ifndef VYL_FILEFORMAT_H
#define VYL_FILEFORMAT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef uint32_t t_fourcc;

/* Removes from the name, in place, a suffix (compared without regard to
   case) that the table ties to one of the listed types. */
VYL_EXPORT void fileformat_stripsuffix(char *name, const t_fourcc *types, short count);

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
