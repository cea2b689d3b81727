/*
 * Reading what queries give back: views, results with their records and
 * fields as text, and the date texts of the rows converted to and from the
 * kernel's seconds since 1904 (local time).  A null result, view or text
 * reads as nothing.
 */
#include <cstdio>

#include "db_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/symbol.h"
#include "vyl/systime.h"

using vyl::db::call;
using vyl::db::methods;

// Wraps the engine's methods in plain functions: the view and result functions check their object,
// then go through the kept method table. A view is made from SQL, hands out results and ends in
// db_view_remove. The number and date readers all build on db_result_string, so a null result or a
// missing text leaves them at 0. The two date converters pair "year-month-day hour:minute:second"
// text with seconds.
t_kernel_err db_view_create(t_database *db, const char *sql, t_db_view **view)
{
    if (!view)
        return KERNEL_ERR_GENERIC;
    *view = nullptr;
    if (!db)
        return KERNEL_ERR_GENERIC;
    // Null and empty SQL both become a null symbol, so the view starts without a query;
    // db_view_setquery turns null into the empty symbol instead.
    t_symbol *query = sql && sql[0] ? gensym(sql) : nullptr;
    *view = call<t_db_view *>(methods().createview, db, query);
    return *view ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

t_kernel_err db_view_remove(t_database *db, t_db_view **view)
{
    if (db && view && *view)
        call<void>(methods().removeview, db, *view);
    // Clearing the caller's pointer makes a second remove of the same variable do nothing.
    if (view)
        *view = nullptr;
    return KERNEL_ERR_NONE;
}

t_kernel_err db_view_getresult(t_db_view *view, t_db_result **result)
{
    if (!result)
        return KERNEL_ERR_GENERIC;
    *result = nullptr;
    if (!view)
        return KERNEL_ERR_GENERIC;
    *result = call<t_db_result *>(methods().getresult, view, gensym("getresult"));
    // Success is reported even when the method answered null, so callers must test *result as well
    // as the code.
    return KERNEL_ERR_NONE;
}

t_kernel_err db_view_setquery(t_db_view *view, char *sql)
{
    if (!view)
        return KERNEL_ERR_GENERIC;
    return object_attr_setsym(view, gensym("query"), gensym(sql ? sql : ""));
}

char **db_result_nextrecord(t_db_result *result)
{
    return result ? call<char **>(methods().nextrecord, result) : nullptr;
}

void db_result_reset(t_db_result *result)
{
    if (result)
        call<void>(methods().reset, result);
}

void db_result_clear(t_db_result *result)
{
    if (result)
        call<void>(methods().clear, result);
}

long db_result_numrecords(t_db_result *result)
{
    return result ? call<long>(methods().numrecords, result) : 0;
}

long db_result_numfields(t_db_result *result)
{
    return result ? call<long>(methods().numfields, result) : 0;
}

char *db_result_fieldname(t_db_result *result, long field)
{
    return result ? call<char *>(methods().fieldnamebyindex, result, field) : nullptr;
}

char *db_result_string(t_db_result *result, long record, long field)
{
    return result ? call<char *>(methods().valuebyindex, result, record, field) : nullptr;
}

long db_result_long(t_db_result *result, long record, long field)
{
    long value = 0;
    // sscanf leaves value alone when no number leads the text: "12abc" reads as 12, "abc" as 0.
    if (const char *text = db_result_string(result, record, field))
        std::sscanf(text, "%ld", &value);
    return value;
}

float db_result_float(t_db_result *result, long record, long field)
{
    float value = 0;
    if (const char *text = db_result_string(result, record, field))
        std::sscanf(text, "%f", &value);
    return value;
}

uint32_t db_result_datetimeinseconds(t_db_result *result, long record, long field)
{
    uint32_t seconds = 0;
    if (const char *text = db_result_string(result, record, field))
        db_util_stringtodate(text, &seconds);
    return seconds;
}

void db_util_stringtodate(const char *text, uint32_t *seconds)
{
    if (!seconds)
        return;
    *seconds = 0;
    if (!text)
        return;
    t_datetime d = {};
    // Fields the text lacks keep the zero they started with, so "2024-03-05" means midnight of
    // that day.
    std::sscanf(text, "%u-%u-%u %u:%u:%u", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
    *seconds = systime_datetoseconds(&d);
}

void db_util_datetostring(uint32_t seconds, char *text)
{
    if (!text)
        return;
    t_datetime d = {};
    systime_secondstodate(seconds, &d);
    // The remainders cap each field's width: 4 + 5 * 2 digits and 5 separators make 19 characters,
    // and the terminator makes 20. The caller's buffer must hold that many; a year below 1000 is
    // padded with spaces.
    std::snprintf(text, 20, "%4u-%02u-%02u %02u:%02u:%02u", d.year % 10000, d.month % 100, d.day % 100, d.hour % 100,
                  d.minute % 100, d.second % 100);
}
