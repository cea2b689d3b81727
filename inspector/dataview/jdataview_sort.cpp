/*
 * Sorting a data view: every section's rows by one column, with the
 * client's texts, its values, or its own comparison.  The rows are sorted
 * as a list by a merge sort that keeps the earlier row first whenever the
 * comparison of (earlier, later) holds; the comparisons read the one sort
 * record of the program, so sorts never overlap (main thread only).
 */
#include <strings.h>

#include <cstring>

#include "dataview_internal.h"
#include "vyl/internal/indexmap.h"
#include "vyl/internal/native_call.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;

namespace {

t_jdataview_sortrecord s_sort = {};

/* The cell text of the sort column, in a buffer of 512 bytes. */
void sort_text(t_rowref rowid, char *text)
{
    static t_symbol *const getcelltext = gensym("getcelltext");
    text[0] = 0;
    if (!s_sort.column) // deleted by the client while it answered
        return;
    object_method(s_sort.client, getcelltext, s_sort.column->c_name, rowid, text, reinterpret_cast<void *>(512));
    text[511] = 0;
}

double sort_value(t_rowref rowid)
{
    static t_symbol *const getcellvalue = gensym("getcellvalue");
    long count = 1;
    t_atom value;
    atom_setlong(&value, 0);
    if (!s_sort.column)
        return 0.0;
    object_method(s_sort.client, getcellvalue, s_sort.column->c_name, rowid, &count, &value);
    return count > 0 ? atom_getfloat(&value) : 0.0;
}

/* Equal texts keep their order either way. */
long compare_text(void *a, void *b)
{
    char first[512], second[512];
    sort_text(a, first);
    sort_text(b, second);
    const int order = s_sort.column->c_casesensitive ? std::strcmp(first, second) : strcasecmp(first, second);
    return s_sort.forwards ? order <= 0 : order >= 0;
}

/* Forwards puts equal values in reverse of their order; backwards keeps
   it. */
long compare_numeric(void *a, void *b)
{
    const double first = sort_value(a), second = sort_value(b);
    return s_sort.forwards ? first < second : second <= first;
}

void sort_section(t_jdataview *dv, t_jcolumn *column, t_jsection *section)
{
    static t_symbol *const sortdata = gensym("sortdata");
    if (!column->c_customsort) {
        if (dv->d_client)
            indexmap_sort(section->rows, column->c_numeric ? compare_numeric : compare_text);
        return;
    }
    method compare = client_method(dv->d_client, column->c_customsort);
    if (!compare)
        return;
    t_symbol *name = column->c_name;
    const bool client_sorts = column->c_overridesort;
    object_method(dv->d_client, sortdata, name, &s_sort);
    if (!client_sorts && s_sort.column == column)
        indexmap_sort(section->rows, vyl::native::as<t_cmpfn>(compare));
    object_method(dv->d_client, sortdata, name, nullptr);
}

} // namespace

namespace vyl::dataview {

void forget_sort_column(t_jcolumn *column)
{
    if (s_sort.column == column)
        s_sort = {};
}

} // namespace vyl::dataview

void jdataview_sort(t_jdataview *dv, t_symbol *colname, long forwards)
{
    t_jcolumn *column = jdataview_getnamedcolumn(dv, colname);
    if (!column || !column->c_sortable)
        return;
    s_sort = {column, char(forwards ? 1 : 0), dv->d_client, dv};
    const long count = jdataview_numsections(dv);
    for (long i = 0; i < count && s_sort.column == column; ++i)
        sort_section(dv, column, jdataview_getnthsection(dv, i));
    // The client may have deleted the column while it sorted.
    if (s_sort.column == column)
        column->c_sortdirection = forwards ? 1 : 0;
    s_sort = {};
}
