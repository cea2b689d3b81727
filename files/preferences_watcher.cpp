/*
 * The watcher of the preferences and of the simple preferences: an object
 * attached to what it watches, whose "notify" sets a queue element when
 * the notification is one it wants; the element's task (a save) runs on
 * the main thread, once however many changes came before it.
 */
#include "preferences_internal.h"

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

namespace {

struct Watcher {
    t_object ob;
    t_qelem *element;
    vyl::files::WatcherWants wants;
    vyl::files::WatcherTask task;
};

t_class *s_class = nullptr;

void watcher_notify(Watcher *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (x->wants(msg, data))
        qelem_set(x->element);
}

void watcher_run(Watcher *x)
{
    x->task();
}

void watcher_release(Watcher *x)
{
    qelem_free(x->element);
}

t_class *watcher_class()
{
    if (!s_class) {
        s_class = class_new("preferences_watcher", nullptr, as_method(watcher_release), sizeof(Watcher), nullptr, 0);
        class_addmethod(s_class, as_method(watcher_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), s_class);
    }
    return s_class;
}

} // namespace

namespace vyl::files {

t_object *watcher_new(void *watched, WatcherWants wants, WatcherTask task)
{
    auto *x = static_cast<Watcher *>(object_alloc(watcher_class()));
    if (!x)
        return nullptr;
    x->wants = wants;
    x->task = task;
    x->element = qelem_new(x, as_method(watcher_run));
    object_attach_byptr_register(x, watched, _sym_(nobox));
    return &x->ob;
}

void watcher_free(t_object *watcher, void *watched)
{
    if (!watcher)
        return;
    object_detach_byptr(watcher, watched);
    object_free(watcher);
}

} // namespace vyl::files
