/*
 * The string object's value: its text read as and written from message
 * text ("getvalueof", "setvalueof"), copied out and in as plain text, taken
 * over as a block, cloned, and kept as a blob.
 */
#include <algorithm>
#include <cstring>

#include "vyl/internal/atom_format.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"

namespace {

t_ptr_size text_length(const char *text)
{
    return text ? std::strlen(text) : 0;
}

/* A new block holding a copy of the text, or null. */
char *copy_text(const char *text)
{
    const t_ptr_size length = text_length(text);
    char *block = sysmem_newptr(length + 1);
    if (!block)
        return nullptr;
    std::memcpy(block, text ? text : "", length);
    block[length] = '\0';
    return block;
}

void take_block(t_string *x, char *block, t_atom_long size)
{
    if (x->s_text && x->s_text != block)
        sysmem_freeptr(x->s_text);
    x->s_text = block;
    x->s_size = block ? size : 0;
}

} // namespace

t_kernel_err string_getvalueof(t_string *x, long *ac, t_atom **av)
{
    if (!x || !ac || !av)
        return KERNEL_ERR_GENERIC;
    return atom_setparse(ac, av, x->s_text ? x->s_text : "");
}

t_kernel_err string_setvalueof(t_string *x, long ac, t_atom *av)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    long size = 0;
    char *text = nullptr;
    const t_kernel_err err = atom_gettext(ac, av, &size, &text, 0);
    if (err != KERNEL_ERR_NONE)
        return err;
    take_block(x, text, text ? static_cast<t_atom_long>(sysmem_ptrsize(text)) : 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err string_getvaluetext(t_string *x, long *size, char **text)
{
    if (!x || !size || !text)
        return KERNEL_ERR_GENERIC;
    const t_ptr_size length = text_length(x->s_text);
    if (*size > 0 && *text) {
        const t_ptr_size copied = std::min<t_ptr_size>(length, static_cast<t_ptr_size>(*size) - 1);
        std::memcpy(*text, x->s_text ? x->s_text : "", copied);
        (*text)[copied] = '\0';
        return KERNEL_ERR_NONE;
    }
    char *block = copy_text(x->s_text);
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    *text = block;
    *size = static_cast<long>(length + 1);
    return KERNEL_ERR_NONE;
}

t_kernel_err string_setvaluetext(t_string *x, const char *text)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    char *block = copy_text(text);
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    take_block(x, block, static_cast<t_atom_long>(text_length(text) + 1));
    return KERNEL_ERR_NONE;
}

void *string_clone(t_string *x)
{
    if (!x)
        return nullptr;
    auto *copy = static_cast<t_string *>(object_clone_generic(x));
    if (!copy)
        return nullptr;
    // The byte copy shares the source's block until it gets its own.
    copy->s_text = nullptr;
    copy->s_size = 0;
    if (x->s_text)
        string_setvaluetext(copy, x->s_text);
    return copy;
}

void string_setptr(t_string *x, char *block)
{
    if (x)
        take_block(x, block, static_cast<t_atom_long>(text_length(block) + 1));
}

t_kernel_err string_serializeblob(t_string *x, t_handle *out)
{
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    const t_ptr_size length = text_length(x->s_text);
    t_handle h = sysmem_newhandle(static_cast<t_ptr_int>(length + 1));
    if (!h)
        return KERNEL_ERR_GENERIC;
    std::memcpy(*h, x->s_text ? x->s_text : "", length);
    (*h)[length] = '\0';
    *out = h;
    return KERNEL_ERR_NONE;
}

/* A size below 1 leaves no room for the terminator and is refused. */
t_kernel_err string_deserializeblob(t_string *x, long size, const char *text)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    take_block(x, nullptr, 0);
    if (size < 1)
        return KERNEL_ERR_GENERIC;
    char *block = sysmem_newptr(static_cast<t_ptr_size>(size));
    if (!block)
        return KERNEL_ERR_GENERIC;
    const t_ptr_size copied = text ? strnlen(text, static_cast<size_t>(size) - 1) : 0;
    std::memcpy(block, text ? text : "", copied);
    block[copied] = '\0';
    take_block(x, block, size);
    return KERNEL_ERR_NONE;
}
