/*
 * The class "string": making and freeing strings and the edits of their
 * text (append with its growth rule, reserve, clear, replace, substitute,
 * chop).  The value and blob protocols live in string_object_value.cpp.
 * Strings take no lock: their owner guards them.
 */
#include <cstring>
#include <iterator>

#include "vyl/internal/linklist_elements.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/types.h"

using vyl::linklist_detail::container_class_new;
using vyl::linklist_detail::Selector;

namespace {

t_class *s_string_class = nullptr;

/* Room kept beyond what an append needs, so that repeated appends rarely
   resize. */
constexpr t_atom_long kAppendSlack = 512;

const Selector k_methods[] = {
    {"getptr", as_method(string_getptr)},
    {"reserve", as_method(string_reserve)},
    {"append", as_method(string_append)},
    {"clear", as_method(string_clear)},
    {"replace", as_method(string_replace)},
    {"substitute", as_method(string_substitute)},
    {"chop", as_method(string_chop)},
    {"getvalueof", as_method(string_getvalueof)},
    {"setvalueof", as_method(string_setvalueof)},
    {"getvaluetext", as_method(string_getvaluetext)},
    {"setvaluetext", as_method(string_setvaluetext)},
    {"object_clone", as_method(string_clone)},
    {"setptr", as_method(string_setptr)},
    {"serializeblob", as_method(string_serializeblob)},
    {"deserializeblob", as_method(string_deserializeblob)},
};

t_atom_long text_length(const t_string *x)
{
    return x->s_text ? static_cast<t_atom_long>(std::strlen(x->s_text)) : 0;
}

/* Resizes the block to size bytes; a string without text gets an empty
   one.  False when the block cannot be made. */
bool resize_block(t_string *x, t_atom_long size)
{
    const bool fresh = x->s_text == nullptr;
    char *block = fresh ? sysmem_newptr(static_cast<t_ptr_size>(size))
                        : sysmem_resizeptr(x->s_text, static_cast<t_ptr_size>(size));
    if (!block)
        return false;
    if (fresh)
        block[0] = '\0';
    x->s_text = block;
    x->s_size = size;
    return true;
}

} // namespace

void string_initclass(void)
{
    if (s_string_class)
        return;
    s_string_class = container_class_new("string", as_method(string_new), as_method(string_free),
                                         sizeof(t_string), k_methods, std::size(k_methods));
    if (s_string_class)
        class_register(_sym_(nobox), s_string_class);
}

t_class *string_getclass(void)
{
    return s_string_class;
}

namespace {

t_string *string_alloc()
{
    string_initclass();
    auto *x = static_cast<t_string *>(object_alloc(s_string_class));
    if (!x)
        return nullptr;
    // The class leaves instances uncleared: every field is set here.
    x->s_text = nullptr;
    x->s_size = 0;
    return x;
}

} // namespace

t_string *string_new(const char *text)
{
    t_string *x = string_alloc();
    if (x && text)
        string_setvaluetext(x, text);
    return x;
}

t_string *string_new_sized(const char *text, size_t length)
{
    char *block = sysmem_newptr(length + 1);
    t_string *x = block ? string_alloc() : nullptr;
    if (!x) {
        sysmem_freeptr(block);
        return nullptr;
    }
    std::memcpy(block, text, length);
    block[length] = '\0';
    x->s_text = block;
    x->s_size = static_cast<t_atom_long>(length + 1);
    return x;
}

void string_free(t_string *x)
{
    if (!x)
        return;
    if (x->s_text)
        sysmem_freeptr(x->s_text);
    x->s_text = nullptr;
    x->s_size = 0;
}

const char *string_getptr(t_string *x)
{
    return x ? x->s_text : nullptr;
}

void string_reserve(t_string *x, long size)
{
    if (x && x->s_size < size)
        resize_block(x, size);
}

/* When the block cannot grow the text stays as it was. */
void string_append(t_string *x, const char *text)
{
    if (!x || !text)
        return;
    const t_atom_long used = text_length(x);
    const t_atom_long add = static_cast<t_atom_long>(std::strlen(text));
    if (used + add >= x->s_size && !resize_block(x, add + x->s_size + kAppendSlack))
        return;
    std::memcpy(x->s_text + used, text, static_cast<size_t>(add) + 1);
}

void string_clear(t_string *x)
{
    if (x && x->s_text)
        x->s_text[0] = '\0';
}

void string_replace(t_string *x, const char *text)
{
    string_clear(x);
    string_append(x, text);
}

void string_substitute(t_string *x, const char *find, const char *replacement, long ignorecase)
{
    if (!x)
        return;
    char *result = stringutils_substitute(x->s_text ? x->s_text : "", find, replacement, ignorecase);
    if (!result)
        return;
    string_replace(x, result);
    sysmem_freeptr(result);
}

void string_chop(t_string *x, long n)
{
    if (!x || !x->s_text || n < 1)
        return;
    const t_atom_long used = text_length(x);
    x->s_text[n >= used ? 0 : used - n] = '\0';
}
