/*
 * What the application object's "takedump" posts for a developer: the
 * global scheduler's logical time and every clock pending on its list, in
 * the order they will run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "clock_list.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"

void sched_takedump(void)
{
    t_scheduler *s = scheduler_getglobal();
    if (!s)
        return;
    // Posting may set clocks and queue elements of its own: the lines are
    // posted once the list is let go.
    std::vector<std::string> lines;
    double time = 0;
    {
        vyl::sched::ListLock lock(s);
        time = s->s_time;
        char line[160];
        for (t_clock *c = lock.list()->s_head; c; c = c->c_next) {
            std::snprintf(line, sizeof line, "clock %p: time %f key %f owner %p", static_cast<void *>(c), c->c_time,
                          c->c_key, static_cast<void *>(c->c_owner));
            lines.emplace_back(line);
        }
    }
    post("scheduler time %f, stopped %ld, overdrive %ld", time, sched_isstopped(), sched_getoverdrive());
    for (const std::string &line : lines)
        post("%s", line.c_str());
    post("%zu clocks pending", lines.size());
}
