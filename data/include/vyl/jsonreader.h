/*
 * The JSON reader: turns JSON text into kernel containers in one pass.  An
 * object becomes a dictionary, an array an atom array, a string a string
 * object (a symbol when it is a key), numbers long or float atoms, true and
 * false the longs 1 and 0, null an atom of type nothing.  Strings that spell
 * message-text separators (";", ",", "$1", "$1name") come back as those
 * atoms, so text written by the JSON writer reads back as the same atoms.
 * A failed parse can describe itself with the line, the column and the
 * text before the failure.
 *
 * A reader serves one text: make one, parse, read the error if any, free.
 */
#ifndef VYL_JSONREADER_H
#define VYL_JSONREADER_H

#include <stddef.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Modes of the reader's stack entries; their names appear in error texts. */
enum {
    JSONREADER_MODE_UNKNOWN = 0,
    JSONREADER_MODE_DONE = 1,
    JSONREADER_MODE_DICTIONARY = 2,
    JSONREADER_MODE_KEY = 3,
    JSONREADER_MODE_DICTVALUE = 5,
    JSONREADER_MODE_ARRAY = 9
};

/* Room an error description needs: the state description (with a key of
   up to JSONREADER_KEY_SHOWN bytes), the fixed words, two numbers and an
   excerpt of 65 bytes. */
enum { JSONREADER_KEY_SHOWN = 128, JSONREADER_ERRORSTRING_SIZE = 512 };

struct jsonreader_stack;

typedef struct jsonreader {
    t_object r_ob;
    const char *r_text;               /* not owned */
    t_atom_long r_length;
    t_atom_long r_position;
    int32_t r_state;                  /* 0..29 states, -9..-1 actions */
    t_symbol *r_key;                  /* the last completed key */
    struct jsonreader_stack *r_stack; /* open containers; exists only during a parse */
    t_atom_long r_error;              /* 0 or -1 */
    t_atom_long r_line;
    t_atom_long r_column;
    t_atom_long r_finalmode;          /* mode of the top entry when the parse ended, -1 none */
    char *r_token;
    t_atom_long r_tokenlength;
    t_atom_long r_tokencapacity;
    t_atom_long r_escaped;            /* the current string held a \u escape */
    t_atom_long r_deep;               /* unused: dictionaries are sized when they close */
} t_jsonreader;

VYL_EXPORT t_jsonreader *jsonreader_new(void);
VYL_EXPORT void jsonreader_free(t_jsonreader *reader);

/* Both return 0 or -1.  On success with a value, *result holds an object
   atom (a dictionary or an atom array) that the caller owns; the caller sets
   it to type nothing beforehand.  A trailing 0x00 byte is not counted. */
VYL_EXPORT t_kernel_err jsonreader_parse(t_jsonreader *reader, const char *text, t_atom *result);
VYL_EXPORT t_kernel_err jsonreader_parse_len(t_jsonreader *reader, const char *text, t_atom_long length,
                                             t_atom *result);

/* The description of the last parse's failure ("error: none" after a
   success).  The _sized forms never write more than size bytes; the plain
   forms assume JSONREADER_ERRORSTRING_SIZE bytes.  `text` is the text that
   was parsed. */
VYL_EXPORT t_kernel_err jsonreader_errorstring(t_jsonreader *reader, const char *text, char *out);

/* Frees the objects held by the atoms (a parse result, for one) and all
   they contain, at any depth of nesting, without deep recursion. */
VYL_EXPORT void json_freeatoms(long count, t_atom *atoms);

/* Finds the end of the balanced section that starts at text[0] (which must
   be `open`): a pointer just past the closing byte, or NULL.  Quotes are
   followed, backslashes are not. */
VYL_EXPORT const char *json_skipsection(const char *text, char open, char close);
VYL_EXPORT const char *json_skipobject(const char *text);

VYL_EXTERN_C_END

#endif
