/*
 * The internal side of vyl/dictobj.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_DICTOBJ_H
#define VYL_INTERNAL_DICTOBJ_H

#include "vyl/dictobj.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The placeholder symbols that stand for objects in atom lists leaving the
 * system as text: "<dictionary-object>", "<atomarray-object>",
 * "<string-object>", "<other-object>".  Made once; the "dict" class setup
 * calls this, and the functions here make sure of it themselves. */
void dictobj_placeholders_init(void);

/* Sending: objects in the value arrive as names. */
/* outlet_anything with a prefix that is neither null nor empty, else
 * outlet_atoms (the first atom picks the message). */
void outlet_atoms_prefix(t_outlet *out, t_symbol *prefix, long count, t_atom *atoms);

/* Text.  *json is a new block from sysmem_newptr (free it with
 * sysmem_freeptr); *length excludes the NUL.  Returns 0. */
/* In place: the symbols "{", "}" and ":" become the same character between
 * double quotes, so that they read back as strings.  Returns 0. */
t_kernel_err dictobj_dictionarytoatoms_rewrite(long count, t_atom *atoms);

/* The "silent" switch that key-path parsing reads to keep its errors quiet.
 * It belongs to the calling thread, so a quiet object on one thread never
 * silences a loud one on another.  dictobj_silent_swap sets it and returns
 * the value before, for the caller to put back. */
char dictobj_silent(void);
char dictobj_silent_swap(char silent);

VYL_EXTERN_C_END

#ifdef __cplusplus
namespace vyl {
/* Holds the calling thread's "silent" switch at a value for one scope. */
class DictobjSilence {
public:
    explicit DictobjSilence(char silent) : saved_(dictobj_silent_swap(silent)) {}
    ~DictobjSilence() { dictobj_silent_swap(saved_); }
    DictobjSilence(const DictobjSilence &) = delete;
    DictobjSilence &operator=(const DictobjSilence &) = delete;

private:
    char saved_;
};
} // namespace vyl
#endif

#endif
