/*
 * A text field's notifications: once its box is complete, a change of one
 * of its own attributes that its views show is passed on to them, and the
 * changes that move the text drop the measurement first.
 */
#include <cstring>

#include "textfield_record.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"

using namespace vyl::text;

namespace {

struct Shown {
    const char *name;
    bool moves_text; /* the measurement no longer holds */
};

constexpr Shown kShown[] = {
    {"textcolor", false}, {"textmargins", true}, {"noactivate", false},  {"readonly", false},
    {"wordwrap", true},   {"useellipsis", true}, {"autoscroll", false},  {"wantsreturn", false},
    {"wantstab", false},  {"underline", false},  {"editonclick", false}, {"justification", true},
};

const Shown *shown(t_symbol *attr)
{
    for (const Shown &s : kShown)
        if (std::strcmp(s.name, attr->s_name) == 0)
            return &s;
    return nullptr;
}

} // namespace

t_kernel_err textfield_notify(t_object *field, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    t_textfield *x = as_field(field);
    if (!x)
        return KERNEL_ERR_GENERIC;
    if (!x->t_ready) {
        drop_cache(x);
        return KERNEL_ERR_NONE;
    }
    if (msg != _sym_(attr_modified) || sender != field || !data)
        return KERNEL_ERR_NONE;
    t_object *patcher = owner_patcher(x);
    if (!patcher) {
        error("textfield_notify: no patcher.");
        return KERNEL_ERR_GENERIC;
    }
    t_symbol *name = attr_getname(static_cast<t_object *>(data));
    const Shown *s = name ? shown(name) : nullptr;
    if (!s)
        return KERNEL_ERR_NONE;
    if (s->moves_text)
        drop_cache(x);
    if (g_text_hooks.boxnotify)
        g_text_hooks.boxnotify(patcher, x->t_owner, name);
    return KERNEL_ERR_NONE;
}
