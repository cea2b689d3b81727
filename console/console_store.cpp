/*
 * Reading the global store from tests and tools.  Posts wait in the queue
 * until the main thread drains it, so on the main thread these accessors
 * drain first: a test that posts and then reads sees its rows at once.
 * They also make the global store when start-up has not yet done so.
 */
#include <algorithm>
#include <cstring>

#include "vyl/internal/systhread.h"
#include "vyl/internal/console.h"
#include "vylwindow_internal.h"

namespace {

void drain_waiting(t_vylwindow *store)
{
    if (systhread_ismainthread())
        vyl::console::drain(store);
}

} // namespace

namespace vyl::console {

void drain(t_vylwindow *store)
{
    while (store->queue.waiting() > 0)
        vylwindow_qfn(store);
}

std::vector<Row> rows()
{
    std::vector<Row> copy;
    vylwindow_initclass();
    t_vylwindow *store = vylwindow_global();
    if (!store)
        return copy;
    drain_waiting(store);
    copy.reserve(store->rows.size());
    for (const Postrow *r : store->rows)
        copy.push_back({vylwindow_getlivereference(r->referent, 0), r->refname, r->classname, r->kind, r->flags,
                        r->time, r->text, r->extra});
    return copy;
}

void clear()
{
    vylwindow_initclass();
    t_vylwindow *store = vylwindow_global();
    if (!store)
        return;
    drain_waiting(store);
    vylwindow_clear(store);
}

long class_index_count(t_vylwindow *store, t_symbol *classname)
{
    auto found = store->class_index.find(classname);
    return found == store->class_index.end() ? 0 : found->second;
}

bool object_indexed(t_vylwindow *store, t_object *x)
{
    return store->object_index.count(x) != 0;
}

std::vector<t_symbol *> indexed_classes(t_vylwindow *store)
{
    std::vector<t_symbol *> names;
    for (const auto &entry : store->class_index)
        names.push_back(entry.first);
    // The index has no order of its own; menus read best by name.
    std::sort(names.begin(), names.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    return names;
}

std::vector<t_object *> indexed_patchers(t_vylwindow *store)
{
    return {store->patcher_index.begin(), store->patcher_index.end()};
}

std::vector<t_object *> indexed_objects(t_vylwindow *store)
{
    return {store->object_index.begin(), store->object_index.end()};
}

} // namespace vyl::console
