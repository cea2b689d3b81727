/*
 * The file database with its mode off: the entry points the box layer
 * calls keep nothing and answer as an empty database does.
 */
#include "vyl/internal/vyldb.h"

long vyldb_object_typed(void)
{
    return 0;
}

void vyldb_tag(const char *, const char *, struct symbol *) {}
