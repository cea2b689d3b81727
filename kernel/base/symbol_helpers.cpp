/*
 * Small symbol helpers of the dispatch code: ordering symbols by text,
 * stripping the double quotes of a quoted symbol, and posting a symbol's
 * text as an object's error or message from the main thread.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "hook_calls.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/types.h"

namespace {

const char *text_of(const t_symbol *s)
{
    return s && s->s_name ? s->s_name : "";
}

} // namespace

long symbol_compare(t_symbol *a, t_symbol *b)
{
    return std::strcmp(text_of(a), text_of(b)) <= 0 ? 1 : 0;
}

t_kernel_err symbolarray_sort(long count, t_symbol **symbols)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    if (!symbols)
        return KERNEL_ERR_INVALID_PTR;
    std::stable_sort(symbols, symbols + count,
                     [](t_symbol *a, t_symbol *b) { return std::strcmp(text_of(a), text_of(b)) < 0; });
    return KERNEL_ERR_NONE;
}

t_symbol *symbol_stripquotes(t_symbol *s)
{
    const char *text = text_of(s);
    size_t length = std::strlen(text);
    if (!length || text[0] != '"' || text[length - 1] != '"')
        return s;
    if (length == 1)
        return ps_;
    try {
        return gensym(std::string(text + 1, length - 2).c_str());
    } catch (const std::bad_alloc &) {
        return s;
    }
}

void error_dosym(void *x, t_symbol *s, short, t_atom *)
{
    object_error(static_cast<t_object *>(x), "%s", text_of(s));
}

void post_dosym(void *x, t_symbol *s, short, t_atom *)
{
    object_post(static_cast<t_object *>(x), "%s", text_of(s));
}

/* On the main thread the text goes out at once, from other threads later
   on the main thread. */
void error_sym(void *x, t_symbol *s)
{
    vyl::hooks::call_deferred(g_kernel_hooks.defer_medium, x, as_method(error_dosym), s, 0, nullptr);
}

void post_sym(void *x, t_symbol *s)
{
    vyl::hooks::call_deferred(g_kernel_hooks.defer_medium, x, as_method(post_dosym), s, 0, nullptr);
}
