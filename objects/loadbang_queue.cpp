/*
 * The load-bang queue and the sending of a patcher tree's load bang.  The
 * queue is the chain of patchers made since the last run, newest first,
 * linked through the patchers' own next links; a queued run empties it
 * head by head, each pass walking the head's tree subpatchers first.  The
 * walk itself belongs to the patcher model and is reached through the seam
 * of vyl/internal/loadbang_walk.h.  Everything here runs on the main thread.
 */
#include "vyl/internal/loadbang_walk.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "objects_internal.h"

namespace {

t_object *s_head = nullptr;
bool s_running = false;

void visit_alone(t_object *patcher, vyl::objects::LoadbangVisit visit, void *arg)
{
    visit(patcher, arg);
}

void prepare_nothing(t_object *)
{
}

constexpr vyl::objects::LoadbangWalk kPatcherAlone = {visit_alone, prepare_nothing};
const vyl::objects::LoadbangWalk *s_walk = &kPatcherAlone;

t_object *next_of(t_object *patcher)
{
    void *next = nullptr;
    object_method(patcher, gensym("getnextloadbang"), &next);
    return static_cast<t_object *>(next);
}

void set_next(t_object *patcher, t_object *next)
{
    object_method(patcher, gensym("setnextloadbang"), next);
}

/* Takes the patcher out of the chain; false when it was not in it. */
bool unlink(t_object *patcher)
{
    t_object *previous = nullptr;
    for (t_object *p = s_head; p; previous = p, p = next_of(p)) {
        if (p != patcher)
            continue;
        if (previous)
            set_next(previous, next_of(p));
        else
            s_head = next_of(p);
        return true;
    }
    return false;
}

} // namespace

namespace vyl::objects {

void set_loadbang_walk(const LoadbangWalk *walk)
{
    s_walk = walk ? walk : &kPatcherAlone;
}

} // namespace vyl::objects

void loadbang_queueobject(t_object *patcher)
{
    if (!patcher)
        return;
    set_next(patcher, s_head);
    s_head = patcher;
}

void loadbang_deleteobject(t_object *patcher)
{
    if (patcher)
        unlink(patcher);
}

void loadbang_clearqueue(void)
{
    if (s_running)
        return;
    if (g_vyl_debug)
        post("loadbang_clearqueue");
    s_head = nullptr;
}

long jpatcher_doloadbang(t_object *patcher, void *)
{
    object_method(patcher, _sym_(loadbang));
    return 0;
}

/* A subpatcher made after the patcher holding it is the newer head and has
   had its load bang already when the holder's tree is walked: only patchers
   still in the queue get one, so no patcher's load bang fires twice. */
long jpatcher_doloadbang_dequeue(t_object *patcher, void *)
{
    if (unlink(patcher))
        object_method(patcher, _sym_(loadbang));
    return 0;
}

void loadbang_dequeue(void)
{
    if (s_running)
        return;
    s_running = true;
    while (t_object *head = s_head) {
        {
            vyl::EventScope scope(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_LOADBANG, 0, head);
            s_walk->prepare(head);
            s_walk->walk(head, jpatcher_doloadbang_dequeue, nullptr);
        }
        if (s_head == head)
            unlink(head); /* a walk that missed its own root must not loop forever */
    }
    s_running = false;
}

void loadbang_patcher(t_object *patcher)
{
    if (!patcher)
        return;
    s_walk->prepare(patcher);
    s_walk->walk(patcher, jpatcher_doloadbang, nullptr);
}
