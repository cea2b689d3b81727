/* A binding library that records what the start-up hands it: the binding
   version, then four setters' functions in the order they came (one of
   them a function the application does not export). */
#include <stddef.h>

#define RECORDING_EXPORT __attribute__((visibility("default")))

static int s_abi = -1;
static int s_heard = 0;
static const char *s_names[8];
static void *s_functions[8];
static int s_abi_before_setters = 0;

static void hear(const char *name, void *function)
{
    if (s_heard < 8) {
        s_names[s_heard] = name;
        s_functions[s_heard] = function;
    }
    ++s_heard;
}

RECORDING_EXPORT void abi_set(int version)
{
    s_abi = version;
    s_abi_before_setters = s_heard == 0;
}

RECORDING_EXPORT void fset_outlet_int(void *f) { hear("outlet_int", f); }
RECORDING_EXPORT void fset_gensym(void *f) { hear("gensym", f); }
RECORDING_EXPORT void fset_collective_load(void *f) { hear("collective_load", f); }
RECORDING_EXPORT void fset_linklist_new(void *f) { hear("linklist_new", f); }

RECORDING_EXPORT int recording_abi(void) { return s_abi_before_setters ? s_abi : -2; }
RECORDING_EXPORT int recording_count(void) { return s_heard; }
RECORDING_EXPORT const char *recording_name(int k) { return k < 8 ? s_names[k] : NULL; }
RECORDING_EXPORT void *recording_function(int k) { return k < 8 ? s_functions[k] : NULL; }
