/*
 * The values layer's table of hooks into the layers above it, and the
 * order in which its classes are made.
 */
#include "obex_tester.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/values_hooks.h"

t_values_hooks g_values_hooks{};

void values_initclasses(void)
{
    atomarray_init();
    obex_tester_init();
    string_initclass();
    dictionary_initclass();
}
