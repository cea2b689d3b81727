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

VYL_EXPORT void fileformat_init(void);
VYL_EXPORT void fileformat_shutdown(void);
/* 0, or -1 when the type already has 64 rows. */
VYL_EXPORT t_kernel_err fileformat_add(t_symbol *suffix, t_symbol *type, long flags, t_symbol *description,
                                       t_symbol *kind);
VYL_EXPORT t_kernel_err fileformat_addmulti(t_symbol *suffix, t_symbol *type, long flags, t_symbol *description,
                                            long kindcount, t_symbol **kinds);
/* The handler of the message "fileformat": suffix, type, then optional
   flags, description and kinds. */
VYL_EXPORT t_kernel_err fileformat_message(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);
VYL_EXPORT void fileformat_installsniffer(t_fourcc type, t_sniffer_test test, long length,
                                          const unsigned short *pattern);
VYL_EXPORT t_kernel_err fileformat_definesniffer(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);

VYL_EXPORT void fileformat_suffix(const char *name, char *out);
VYL_EXPORT void fileformat_divide(const char *name, char *outsuffix, char *outbase);
VYL_EXPORT long fileformat_isxml_doublesuffix(const char *name, char *suffix);

VYL_EXPORT long fileformat_type(const char *name, t_fourcc *type);
VYL_EXPORT t_fourcc fileformat_suffixtotype(t_symbol *suffix);
VYL_EXPORT long fileformat_getflags(const char *name);
VYL_EXPORT long fileformat_subok(t_symbol *suffix);
/* Room for FILEFORMAT_MAX_ROWS_PER_TYPE entries in each output. */
VYL_EXPORT void fileformat_typetosuffix_description(t_fourcc type, t_symbol **suffixes, t_symbol **descriptions,
                                                    long *count);
VYL_EXPORT void fileformat_typetosuffix(t_fourcc type, t_symbol **suffixes, long *count);
VYL_EXPORT void fileformat_typetofirstsuffix(t_fourcc type, t_symbol **out);
VYL_EXPORT long fileformat_suffixcouldmap(const char *name, t_fourcc type);
VYL_EXPORT void fileformat_typesuffix(const char *name, char *outsuffix, const t_fourcc *types, short count);
VYL_EXPORT void fileformat_stripsuffixnosub(char *name, const t_fourcc *types, short count, long evenflagged);
/* Removes from the name, in place, a suffix of one of the listed types
   unless its row says suffixes stay (help files). */
VYL_EXPORT void fileformat_stripsuffix(char *name, const t_fourcc *types, short count);

VYL_EXPORT void fileformat_symtofiletype(t_symbol *s, t_fourcc *code);
VYL_EXPORT t_symbol *fileformat_filetypetosym(t_fourcc code, t_symbol **out);
VYL_EXPORT void fileformat_typetostring(t_fourcc code, char *out);

/* 1 when a type was decided (which may be 0), 0 otherwise. */
VYL_EXPORT long fileformat_filetype(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count,
                                    long sniff);
VYL_EXPORT long fileformat_filetype_foldertest(const char *name, short path, t_fourcc *type, const t_fourcc *types,
                                               short count, long sniff, long foldertest);
VYL_EXPORT long fileformat_sniff(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count);
VYL_EXPORT long fileformat_sniffdata(const void *data, t_ptr_size size, t_fourcc *type, const t_fourcc *types,
                                     short count);
/* Posts one line per row; the handler of the message "formats". */
VYL_EXPORT void fileformat_printlist(void);

/* Registers a suffix and type with a file kind, made when needed. */
VYL_EXPORT void filekind_add(t_symbol *kind, t_symbol *suffix, t_fourcc type, t_symbol *description);

VYL_EXTERN_C_END

#endif
