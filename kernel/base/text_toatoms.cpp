/*
 * Message text into a flat array of atoms, through the message-text reader.
 * Separators come back as atoms of their own; nothing is evaluated.  The
 * count is 16 bits wide, so a text of more atoms is cut at that width with
 * an error rather than wrapping the count.
 */
#include "hook_calls.h"
#include "vyl/internal/atom.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "vyl/internal/post.h"

extern "C" {

t_kernel_err text_toatoms_sized(const char *text, short *count, t_atom *atoms, long capacity)
{
    if (!count)
        return KERNEL_ERR_INVALID_PTR;
    *count = 0;
    if (!text || (!atoms && capacity > 0))
        return KERNEL_ERR_INVALID_PTR;
    const long limit = std::clamp<long>(capacity, 0, SHRT_MAX);
    const std::unique_ptr<char[]> token(new char[KERNEL_READATOM_BUFFER]);
    const t_ptr_int length = static_cast<t_ptr_int>(std::strlen(text));
    t_ptr_int pos = 0;
    long read = 0;
    t_atom next;
    t_kernel_err result = KERNEL_ERR_NONE;
    while (vyl::hooks::readatom(token.get(), &text, &pos, length, &next)) {
        if (read == limit) {
            if (capacity > SHRT_MAX)
                error("text_toatoms: more than %d atoms; the rest is dropped", SHRT_MAX);
            result = KERNEL_ERR_GENERIC;
            break;
        }
        atoms[read++] = next;
    }
    *count = static_cast<short>(read);
    return result;
}

t_kernel_err text_toatoms(const char *text, short *count, t_atom *atoms)
{
    /* The caller vouches for room for every atom of the text. */
    return text_toatoms_sized(text, count, atoms, LONG_MAX);
}

} // extern "C"
