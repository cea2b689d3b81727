/*
 * The data layer's table of hooks into the layers above it.
 */
#include "vyl/internal/data_hooks.h"

t_data_hooks g_data_hooks{};

void *data_table_fromhandle(t_handle values, long count)
{
    return g_data_hooks.table_fromhandle ? g_data_hooks.table_fromhandle(values, count) : nullptr;
}
