/*
 * What the files of the inspector box and its tools share about a row:
 * the editor a row id is, the first object of its list, and symbols by
 * name.
 */
#ifndef VYL_INSPECTOR_ROW_PARTS_H
#define VYL_INSPECTOR_ROW_PARTS_H

#include "vyl/internal/jinspector.h"
#include "vyl/internal/objectlist.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

inline t_symbol *sym(const char *name)
{
    return gensym(name);
}

inline t_attreditor *editor_of(t_rowref rowid)
{
    return static_cast<t_attreditor *>(rowid);
}

inline t_object *first_of(t_attreditor *e)
{
    return objectlist_getfirst(e->list);
}

} // namespace vyl::inspector

#endif
