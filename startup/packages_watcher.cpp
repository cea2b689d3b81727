/*
 * The watcher of the package roots: one file watcher per root, whose
 * changes set one queue element, so a burst of changes gives one rebuild
 * of the registry per pass of the main queue.  Made when the roots are
 * first resolved; a quit task frees it.
 */
#include "packages_internal.h"
#include "vyl/filewatch.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/extras.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/quittask.h"
#include "vyl/internal/types.h"

namespace vyl::packages {

namespace {

struct t_packagewatcher {
    t_object ob;
    void *watchers[kMaxRoots + 1]; /* a null after the last */
    t_qelem *rebuild;
};

t_class *s_watcher_class = nullptr;
t_packagewatcher *s_watcher = nullptr;

void watcher_rebuild(t_packagewatcher *)
{
    packages_path_build();
    extras_update();
    packages_notifymanager();
}

void watcher_filechanged(t_packagewatcher *x, char *, t_ptr_int)
{
    qelem_set(x->rebuild);
}

void watcher_free(t_packagewatcher *x)
{
    for (void **w = x->watchers; *w; ++w)
        object_free(*w);
    qelem_free(x->rebuild);
}

t_class *watcher_class()
{
    if (!s_watcher_class) {
        t_class *c =
            class_new("packagewatcher", nullptr, as_method(watcher_free), sizeof(t_packagewatcher), nullptr, 0);
        class_addmethod(c, as_method(watcher_filechanged), "filechanged", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), c);
        s_watcher_class = c;
    }
    return s_watcher_class;
}

void free_at_quit(void *)
{
    watchers_free();
}

} // namespace

void watchers_make()
{
    if (s_watcher)
        return;
    s_watcher = static_cast<t_packagewatcher *>(object_alloc(watcher_class()));
    if (!s_watcher)
        return;
    s_watcher->rebuild = qelem_new(s_watcher, as_method(watcher_rebuild));
    quittask_install(as_method(free_at_quit), nullptr);
}

void watchers_add(t_pathid root)
{
    if (!s_watcher)
        return;
    int n = 0;
    while (s_watcher->watchers[n])
        ++n;
    if (n == kMaxRoots)
        return;
    if (void *w = filewatcher_new(&s_watcher->ob, root, "")) {
        s_watcher->watchers[n] = w;
        filewatcher_start(w);
    }
}

void watchers_stop()
{
    for (void **w = s_watcher ? s_watcher->watchers : nullptr; w && *w; ++w)
        filewatcher_stop(*w);
}

void watchers_start()
{
    for (void **w = s_watcher ? s_watcher->watchers : nullptr; w && *w; ++w)
        filewatcher_start(*w);
}

void watchers_free()
{
    if (!s_watcher)
        return;
    quittask_remove(as_method(free_at_quit));
    object_free(s_watcher);
    s_watcher = nullptr;
}

} // namespace vyl::packages
