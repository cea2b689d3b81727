/*
 * The global event notifier: one object of a class without fields of its
 * own, the thing of "##eventnotifier##".  The key handlers notify it of
 * key events, and its clients hear them through it.
 */
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_class = nullptr;

void *notifier_new(void)
{
    return object_alloc(s_class);
}

void notifier_free(t_object *) {}

} // namespace

long global_eventnotifier_init(void)
{
    t_symbol *bound = gensym("##eventnotifier##");
    if (s_class && bound->s_thing)
        return 1;
    if (!s_class) {
        t_class *c = class_new("##global_eventnotifier##", as_method(notifier_new), as_method(notifier_free),
                               sizeof(t_object), nullptr, 0);
        if (!c || class_register(gensym("nobox"), c) != 0)
            return 0;
        s_class = c;
    }
    if (!bound->s_thing)
        bound->s_thing = static_cast<t_object *>(notifier_new());
    return 1;
}
