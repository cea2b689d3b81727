/*
 * The engine's methods as the database interface holds them: looked up
 * once by selector (db_init) and kept for the life of the process.
 */
#ifndef VYL_DATA_DB_INTERNAL_H
#define VYL_DATA_DB_INTERNAL_H

#include "vyl/internal/db.h"

namespace vyl::db {

struct Methods {
    method execstring, execbound, getlastinsertid, starttransaction, endtransaction, flush, createview, removeview;
    method getresult;
    method nextrecord, reset, clear, numrecords, numfields, fieldnamebyindex, valuebyindex;
};

/* The table, filled at the first call once the engine's class exists. */
const Methods &methods();

/* Calls a kept method with the argument types it was registered with;
   what a missing method answers is the type's zero. */
template <typename R, typename... Args>
R call(method m, Args... args)
{
    if (!m)
        return R();
    return reinterpret_cast<R (*)(Args...)>(reinterpret_cast<void (*)()>(m))(args...);
}

} // namespace vyl::db

#endif
