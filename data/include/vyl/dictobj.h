/*
 * Named dictionaries and dictionary text: the shared service behind the
 * "dict" object class and its relatives.  Dictionaries are registered under
 * names in the registration namespace "dictionary" and travel between
 * objects as the two-atom message "dictionary" followed by the name; object
 * atoms are turned into symbols that can leave the system as text; and
 * dictionaries convert to and from JSON and the loose dictionary text of
 * the "parse" and "setparse" messages (keys each followed by ":", values,
 * nested dictionaries between "{" and "}", quoted strings).
 *
 * Everything here may be called on any thread: names, retains and releases
 * go through the registration mutex, and the functions keep no state of
 * their own beyond the per-thread "silent" switch below.
 */
#ifndef VYL_DICTOBJ_H
#define VYL_DICTOBJ_H

#include "vyl/dictionary.h"
#include "vyl/outlet.h"

VYL_EXTERN_C_BEGIN

/* Names.  The dictionary registered under *name when that is a non-empty
 * symbol, else under a new unique name ("u" and nine digits) written back to
 * *name.  Returns what object_register returns: the object now registered. */
VYL_EXPORT t_dictionary *dictobj_register(t_dictionary *d, t_symbol **name);
VYL_EXPORT t_kernel_err dictobj_unregister(t_dictionary *d);
/* Retained; the caller ends it with dictobj_release.  Null when none. */
VYL_EXPORT t_dictionary *dictobj_findregistered_retain(t_symbol *name);
/* A copy owned by the caller.  Null when none. */
VYL_EXPORT t_dictionary *dictobj_findregistered_clone(t_symbol *name);
VYL_EXPORT t_kernel_err dictobj_release(t_dictionary *d);
VYL_EXPORT t_symbol *dictobj_namefromptr(t_dictionary *d);

/* Atoms.  An object atom becomes a symbol in place (1), anything else is
 * left alone (0).  With flags 1 a dictionary is registered if need be and
 * retained once more; release such atoms with dictobj_atom_release. */
VYL_EXPORT long dictobj_atom_safety(t_atom *a);
VYL_EXPORT long dictobj_atom_safety_flags(t_atom *a, long flags);
VYL_EXPORT void dictobj_atom_release(t_atom *a);
/* Copies count atoms; dictionaries (also named by their "obj:dictionary:"
 * reference or wrapped by a "dictwrap") and strings become copies owned by
 * the destination.  extra is not read. */
VYL_EXPORT long dictobj_convertatoms(long count, const t_atom *source, void *extra, t_atom *destination);
/* "int", "float", "symbol", "null", "array" or an object's class name; the
 * empty symbol for a null atom pointer or any other type. */
VYL_EXPORT t_symbol *dictobj_atomtotype(const t_atom *a);

/* Sending: objects in the value arrive as names. */
VYL_EXPORT void dictobj_outlet_atoms(t_outlet *out, long count, t_atom *atoms);
VYL_EXPORT void dictobj_outlet_atoms_prefix(t_outlet *out, t_symbol *prefix, long count, t_atom *atoms);

/* Text.  *json is a new block from sysmem_newptr (free it with
 * sysmem_freeptr); *length excludes the NUL.  Returns 0. */
VYL_EXPORT t_kernel_err dictobj_jsonfromstring(long *length, char **json, const char *text);
/* JSON (isjson non-zero) or dictionary text into a new dictionary owned by
 * the caller; a dictionary already in *d is freed first.  errortext, when
 * given, receives the parse error (at most 2,048 bytes with its NUL).
 * -2 without d, 0 on success, non-zero on failure. */
VYL_EXPORT t_kernel_err dictobj_dictionaryfromstring(t_dictionary **d, const char *text, long isjson,
                                                     char *errortext);
VYL_EXPORT t_kernel_err dictobj_dictionaryfromatoms(t_dictionary **d, long count, const t_atom *atoms);
/* The form of "parse" and "setparse": JSON, compressed patcher text or
 * dictionary text.  0 whenever the first atom gave a text, also when no
 * dictionary came out: callers start with *d null and test it. */
VYL_EXPORT t_kernel_err dictobj_dictionaryfromatoms_extended(t_dictionary **d, t_symbol *selector, long count,
                                                             const t_atom *atoms);
/* The atoms form: key ":" values... per key, sub-dictionaries between "{"
 * and "}".  Fills the caller's sysmem block when *count and *atoms are both
 * non-zero (it may be resized and move), else makes a new one. */
VYL_EXPORT t_kernel_err dictobj_dictionarytoatoms(t_dictionary *d, long *count, t_atom **atoms);

/* 1 when the candidate has every key of the template with matching atoms
 * (a template value "*" matches anything present), else 0. */
VYL_EXPORT long dictobj_validate(t_dictionary *templ, t_dictionary *candidate);

VYL_EXTERN_C_END

#endif
