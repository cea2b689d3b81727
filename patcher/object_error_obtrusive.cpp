/*
 * Errors shown where the user looks: an error about an object in a
 * patcher becomes a banner of that patcher (the box's own patcher, or that
 * of the box an object sits in); an object outside any patcher gets an
 * ordinary console error instead.
 */
#include <cstdarg>
#include <cstdio>

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

/* Longest banner text, terminator included. */
constexpr size_t k_text_size = 2048;

t_object *banner_patcher(t_object *x)
{
    if (t_object *patcher = jbox_get_patcher(x))
        return patcher;
    t_object *box = nullptr;
    if (object_obex_lookup(x, gensym("#B"), &box) == KERNEL_ERR_NONE && box)
        return jbox_get_patcher(box);
    return nullptr;
}

} // namespace

void object_error_obtrusive(t_object *x, const char *format, ...)
{
    if (!format)
        return;
    char text[k_text_size];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (t_object *patcher = x ? banner_patcher(x) : nullptr)
        jpatcher_error_obtrusive_owner(patcher, x, text, nullptr, 0, nullptr, nullptr, nullptr);
    else
        object_error(x, "%s", text);
}
