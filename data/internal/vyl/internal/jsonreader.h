/*
 * The internal side of vyl/jsonreader.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JSONREADER_H
#define VYL_INTERNAL_JSONREADER_H

#include "vyl/jsonreader.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jsonreader_initclass(void);

/* The description of the last parse's failure ("error: none" after a
   success).  The _sized forms never write more than size bytes; the plain
   forms assume JSONREADER_ERRORSTRING_SIZE bytes.  `text` is the text that
   was parsed. */
t_kernel_err jsonreader_errorstring_sized(t_jsonreader *reader, const char *text, char *out, size_t size);
t_kernel_err jsonreader_statestring(t_jsonreader *reader, char *out);
t_kernel_err jsonreader_statestring_sized(t_jsonreader *reader, char *out, size_t size);

t_jsonreader *jsonreader_new(void);
void jsonreader_free(t_jsonreader *reader);

/* Both return 0 or -1.  On success with a value, *result holds an object
   atom (a dictionary or an atom array) that the caller owns; the caller sets
   it to type nothing beforehand.  A trailing 0x00 byte is not counted. */
t_kernel_err jsonreader_parse(t_jsonreader *reader, const char *text, t_atom *result);
t_kernel_err jsonreader_parse_len(t_jsonreader *reader, const char *text, t_atom_long length,
                                  t_atom *result);

/* The description of the last parse's failure ("error: none" after a
   success).  The _sized forms never write more than size bytes; the plain
   forms assume JSONREADER_ERRORSTRING_SIZE bytes.  `text` is the text that
   was parsed. */
t_kernel_err jsonreader_errorstring(t_jsonreader *reader, const char *text, char *out);

/* Frees the objects held by the atoms (a parse result, for one) and all
   they contain, at any depth of nesting, without deep recursion. */
void json_freeatoms(long count, t_atom *atoms);

/* Finds the end of the balanced section that starts at text[0] (which must
   be `open`): a pointer just past the closing byte, or NULL.  Quotes are
   followed, backslashes are not. */
const char *json_skipsection(const char *text, char open, char close);
const char *json_skipobject(const char *text);

VYL_EXTERN_C_END

#endif
