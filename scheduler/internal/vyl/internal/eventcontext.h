/*
 * The internal side of vyl/eventcontext.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_EVENTCONTEXT_H
#define VYL_INTERNAL_EVENTCONTEXT_H

#include "vyl/eventcontext.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The variant of class 2 for a toolkit event's kind (EVENTCONTEXT_KIND_):
   mouse, keyboard, command (menu), paint and window; 0 for any other kind. */
long eventcontext_ui_variant(long kind);
/* When the current context names `from` (a queue element's argument), it
   names `to` instead: deferred calls and main-thread clocks put their real
   receiver there. */
void eventcontext_retarget(void *from, t_object *to);

/* The reporter's names of a class and of a variant. */
t_symbol *eventcontext_classname(long ec_class);
t_symbol *eventcontext_variantname(long variant);

/* Registers the box class "eventreporter". */
void eventreporter_init(void);

/* The project the current event works for: the innermost context naming a
   project or an object whose top patcher has one ("project" attribute or
   extension entry); null when none.  The last top patcher met on the way
   goes to toppatcher when given. */
t_object *event_getproject(t_object **toppatcher);

void eventcontext_startup(void);
t_eventcontext *eventcontext_new(long ec_class, long variant, long extra, t_object *obj);
void eventcontext_free(t_eventcontext *ctx);
void eventcontext_purge(t_object *obj);

VYL_EXTERN_C_END

#ifdef __cplusplus
namespace vyl {

/* One dispatch's context, begun on construction and ended on destruction. */
class EventScope {
public:
    EventScope(long ec_class, long variant, long extra, void *obj)
    {
        eventcontext_begin(ec_class, variant, extra, static_cast<t_object *>(obj));
    }
    ~EventScope() { eventcontext_end(); }
    EventScope(const EventScope &) = delete;
    EventScope &operator=(const EventScope &) = delete;
};

} // namespace vyl
#endif

#endif
