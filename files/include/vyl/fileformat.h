/*
 * The file-type table: which four-character type a file name's suffix
 * stands for (with a description, flags and a file kind per row), which
 * suffixes a type has, and, where the suffix does not settle it, the type
 * that a file's first bytes prove through the content sniffers.  Suffixes
 * are compared without regard to case everywhere.
 */
#ifndef VYL_FILEFORMAT_H
#define VYL_FILEFORMAT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef uint32_t t_fourcc;
struct sysfile;

/* Row flags: never substituted or stripped (help files); an image the
   drawing layer reads. */
enum { FILEFORMAT_FLAG_NOSUB = 1, FILEFORMAT_FLAG_IMAGE = 2 };
enum { FILEFORMAT_MAX_ROWS_PER_TYPE = 64, FILEFORMAT_SNIFF_BYTES = 256, FILEFORMAT_PATTERN_ANY = 65535 };

/* A content test: the open file (none for memory), the bytes read so far,
   0, how many of them it may look at, the file's length and its pattern;
   non-zero on a match. */
typedef long (*t_sniffer_test)(struct sysfile *file, const unsigned char *data, long zero, long count,
                               t_ptr_size filelength, const unsigned short *pattern);

VYL_EXPORT void fileformat_installsniffer(t_fourcc type, t_sniffer_test test, long length,
                                          const unsigned short *pattern);

VYL_EXPORT void fileformat_suffix(const char *name, char *out);

VYL_EXPORT long fileformat_subok(t_symbol *suffix);
/* Removes from the name, in place, a suffix of one of the listed types
   unless its row says suffixes stay (help files). */
VYL_EXPORT void fileformat_stripsuffix(char *name, const t_fourcc *types, short count);

/* 1 when a type was decided (which may be 0), 0 otherwise. */
VYL_EXPORT long fileformat_filetype(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count,
                                    long sniff);
VYL_EXPORT long fileformat_sniff(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count);
VYL_EXPORT long fileformat_sniffdata(const void *data, t_ptr_size size, t_fourcc *type, const t_fourcc *types,
                                     short count);

VYL_EXTERN_C_END

#endif
