/*
 * Event contexts: a small record pushed on a per-thread stack around every
 * dispatch (start-up, interface events, queued calls, clocks, system-queue
 * elements, MIDI input, loading, parameter changes), saying what kind of
 * event runs and which object it concerns.  Code deep inside a dispatch
 * asks the stack on whose behalf it runs.  Records come from a lock-free
 * pool of EVENTCONTEXT_POOL_SIZE, and from the heap only when the pool is
 * exhausted.  The "eventreporter" box class reports the current context.
 */
#ifndef VYL_EVENTCONTEXT_H
#define VYL_EVENTCONTEXT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { EVENTCONTEXT_POOL_SIZE = 256 };

/* Kinds of dispatch. */
enum {
    EVENTCONTEXT_CLASS_UNKNOWN = 0,
    EVENTCONTEXT_CLASS_STARTUP = 1,
    EVENTCONTEXT_CLASS_UI = 2,
    EVENTCONTEXT_CLASS_QUEUE = 3,
    EVENTCONTEXT_CLASS_SCHEDULER = 4,
    EVENTCONTEXT_CLASS_SYSQUEUE = 5,
    EVENTCONTEXT_CLASS_AUDIO = 6,
    EVENTCONTEXT_CLASS_MIDI = 7,
    EVENTCONTEXT_CLASS_LOADING = 8,
    EVENTCONTEXT_CLASS_PARAMETER = 9,
    EVENTCONTEXT_CLASS_PASTE = 10,
    EVENTCONTEXT_CLASS_TIMELINE = 11,
    EVENTCONTEXT_CLASS_HELP = 12,
    EVENTCONTEXT_CLASS_BACKGROUND = 14,
    EVENTCONTEXT_CLASS_MAPPING = 16
};

/* Sub-kinds within a class. */
enum {
    EVENTCONTEXT_VARIANT_NONE = 0,
    EVENTCONTEXT_VARIANT_COMMAND = 0x100,
    EVENTCONTEXT_VARIANT_MENUMODEL = 0x101,
    EVENTCONTEXT_VARIANT_MOUSE = 0x200,
    EVENTCONTEXT_VARIANT_KEYBOARD = 0x300,
    EVENTCONTEXT_VARIANT_ENTERTEXT = 0x301,
    EVENTCONTEXT_VARIANT_PAINT = 0x302,
    EVENTCONTEXT_VARIANT_WINDOW = 0x303,
    EVENTCONTEXT_VARIANT_SNAPSHOT = 0x304,
    EVENTCONTEXT_VARIANT_CONSTRUCTION = 0x400,
    EVENTCONTEXT_VARIANT_LOADBANG = 0x401,
    EVENTCONTEXT_VARIANT_VYLTILDE = 0x402,
    EVENTCONTEXT_VARIANT_AVYD = 0x403,
    EVENTCONTEXT_VARIANT_TYPEDTEXT = 0x2000
};

/* The kinds of event that the window toolkit dispatches, as it reports
   their begin and end. */
enum {
    EVENTCONTEXT_KIND_MOUSE = 0,
    EVENTCONTEXT_KIND_KEY = 1,
    EVENTCONTEXT_KIND_MENU = 2,
    EVENTCONTEXT_KIND_PAINT = 3,
    EVENTCONTEXT_KIND_WINDOW = 4,
    EVENTCONTEXT_KIND_MESSAGE = 5,
    EVENTCONTEXT_KIND_TIMER = 6
};

typedef struct _eventcontext {
    long ec_class;
    long ec_variant;
    long ec_extra;
    t_object *ec_object;
    long ec_serial;
    struct _eventcontext *ec_previous;
    int32_t ec_inuse; /* pool records: 1 while taken */
} t_eventcontext;

VYL_EXPORT t_eventcontext *eventcontext_begin(long ec_class, long variant, long extra, t_object *obj);
VYL_EXPORT void eventcontext_end(void);
VYL_EXPORT t_eventcontext *eventcontext_set(t_eventcontext *ctx);
VYL_EXPORT t_eventcontext *eventcontext_get(void);

VYL_EXTERN_C_END

#endif
