/*
 * The quit-task list: a stack of (function, argument) records that the
 * shutdown empties, calling each function once, the last installed first.
 * Subsystems below the start-up install their clean-up here.
 */
#include "vyl/quittask.h"

struct quittask {
    method fn;
    void *arg;
    quittask *next;
};

namespace {

t_quittask *head = nullptr;

template <typename Match>
void remove_first(Match match)
{
    for (t_quittask **link = &head; *link; link = &(*link)->next) {
        if (match(**link)) {
            t_quittask *gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

} // namespace

t_quittask *quittask_install(method fn, void *arg)
{
    head = new quittask{fn, arg, head};
    return head;
}

void quittask_remove(method fn)
{
    remove_first([fn](const quittask &t) { return t.fn == fn; });
}

void quittask_remove2(method fn, void *arg)
{
    remove_first([fn, arg](const quittask &t) { return t.fn == fn && t.arg == arg; });
}

void quittask_exec(void)
{
    while (t_quittask *task = head) {
        head = task->next;
        task->fn(task->arg);
        delete task;
    }
}
