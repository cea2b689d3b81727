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

VYL_EXTERN_C_END

#endif
