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

void fileformat_init(void);
void fileformat_shutdown(void);
/* 0, or -1 when the type already has 64 rows. */
t_kernel_err fileformat_add(t_symbol *suffix, t_symbol *type, long flags, t_symbol *description,
                            t_symbol *kind);
t_kernel_err fileformat_addmulti(t_symbol *suffix, t_symbol *type, long flags, t_symbol *description,
                                 long kindcount, t_symbol **kinds);
/* The handler of the message "fileformat": suffix, type, then optional
   flags, description and kinds. */
t_kernel_err fileformat_message(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);
t_kernel_err fileformat_definesniffer(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);
/* Adds "fileformat", "definesniffer" and "formats" (the table posted) to
   the application object's class. */
void fileformat_vylclass(t_class *c);

void fileformat_divide(const char *name, char *outsuffix, char *outbase);
long fileformat_isxml_doublesuffix(const char *name, char *suffix);

long fileformat_type(const char *name, t_fourcc *type);
t_fourcc fileformat_suffixtotype(t_symbol *suffix);
long fileformat_getflags(const char *name);
/* Room for FILEFORMAT_MAX_ROWS_PER_TYPE entries in each output. */
void fileformat_typetosuffix_description(t_fourcc type, t_symbol **suffixes, t_symbol **descriptions,
                                         long *count);
void fileformat_typetosuffix(t_fourcc type, t_symbol **suffixes, long *count);
void fileformat_typetofirstsuffix(t_fourcc type, t_symbol **out);
long fileformat_suffixcouldmap(const char *name, t_fourcc type);
void fileformat_typesuffix(const char *name, char *outsuffix, const t_fourcc *types, short count);
void fileformat_stripsuffixnosub(char *name, const t_fourcc *types, short count, long evenflagged);

void fileformat_symtofiletype(t_symbol *s, t_fourcc *code);
t_symbol *fileformat_filetypetosym(t_fourcc code, t_symbol **out);
void fileformat_typetostring(t_fourcc code, char *out);

/* 1 when a type was decided (which may be 0), 0 otherwise. */
long fileformat_filetype_foldertest(const char *name, short path, t_fourcc *type, const t_fourcc *types,
                                    short count, long sniff, long foldertest);
/* Posts one line per row; the handler of the message "formats". */
void fileformat_printlist(void);

/* Registers a suffix and type with a file kind, made when needed. */
void filekind_add(t_symbol *kind, t_symbol *suffix, t_fourcc type, t_symbol *description);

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
