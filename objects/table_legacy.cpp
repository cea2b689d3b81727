/*
 * The entry point of old table files, kept for old plug-ins and for the
 * loaders of legacy patcher files that meet one.  It makes nothing.
 */
#include "vyl/table.h"

extern "C" void *tabfromhandle(t_handle, long)
{
    return nullptr;
}
