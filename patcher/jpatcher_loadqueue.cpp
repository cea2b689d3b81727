/*
 * The load-bang queue as the patcher sees it: a patcher joins at the head
 * at the end of its construction and leaves when freed, and creating a box
 * holds the sending.  The built-in objects own the queue that sends the
 * load bangs; they take these calls over at start-up.  Until then the
 * patcher keeps the queue itself through its next-in-queue field.
 */
#include "jpatcher_record.h"
#include "vyl/internal/jpatcher.h"

namespace {

t_jpatcher_loadbang_hooks s_hooks = {};
t_object *s_head = nullptr;

t_jpatcher *queued(t_object *patcher)
{
    return vyl::patcher::as_patcher(patcher);
}

} // namespace

namespace vyl::patcher {

void loadbang_queue(t_object *patcher)
{
    if (s_hooks.queueobject) {
        s_hooks.queueobject(patcher);
        return;
    }
    if (t_jpatcher *x = queued(patcher)) {
        x->p_nextloadbang = s_head;
        s_head = patcher;
    }
}

void loadbang_unqueue(t_object *patcher)
{
    if (s_hooks.deleteobject) {
        s_hooks.deleteobject(patcher);
        return;
    }
    t_object **link = &s_head;
    while (*link && *link != patcher)
        link = &queued(*link)->p_nextloadbang;
    if (*link)
        *link = queued(patcher)->p_nextloadbang;
    if (t_jpatcher *x = queued(patcher))
        x->p_nextloadbang = nullptr;
}

void loadbang_suspend()
{
    if (s_hooks.suspend)
        s_hooks.suspend();
}

void loadbang_resume()
{
    if (s_hooks.resume)
        s_hooks.resume();
}

} // namespace vyl::patcher

void jpatcher_set_loadbang_hooks(const t_jpatcher_loadbang_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_jpatcher_loadbang_hooks{};
}
