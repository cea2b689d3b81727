/*
 * The result class "sqlite_result": the rows of one query, every field as
 * text, with a cursor for reading record after record.  A result made by
 * name holds no rows.
 */
#include <memory>

#include "sqlite_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

// The cursor is the index of the next record to hand out. It lives beside the table, so whatever
// empties or replaces the rows has to consider it too.
struct Rows {
    vyl::sqlite::Table table;
    long cursor = 0;
};

struct result_object {
    t_object ob;
    Rows *rows;
};

t_class *s_result_class = nullptr;

// Returns the cells of the record under the cursor and steps on. With two records the calls give
// record 0, record 1, then null, and go on giving null until a reset. The pointers lead into the
// table's own text, so they hold only while these rows are neither cleared nor freed.
char **result_nextrecord(result_object *x)
{
    return x->rows ? x->rows->table.record(x->rows->cursor++) : nullptr;
}

void result_reset(result_object *x)
{
    if (x->rows)
        x->rows->cursor = 0;
}

void result_clear(result_object *x)
{
    if (!x->rows)
        return;
    // Clearing drops the field names as well as the cells, so afterwards both counts are 0.
    x->rows->table.clear();
    x->rows->table.finish();
    x->rows->cursor = 0;
}

long result_numrecords(result_object *x)
{
    return x->rows ? x->rows->table.records() : 0;
}

long result_numfields(result_object *x)
{
    return x->rows ? x->rows->table.fields() : 0;
}

const char *result_fieldnamebyindex(result_object *x, long field)
{
    return x->rows ? x->rows->table.field_name(field) : nullptr;
}

// Null means either a NULL cell or an index out of range; a caller that must tell them apart
// checks the indices against the counts first.
const char *result_valuebyindex(result_object *x, long record, long field)
{
    return x->rows ? x->rows->table.value(record, field) : nullptr;
}

void result_free(result_object *x)
{
    delete x->rows;
    x->rows = nullptr;
}

result_object *make_result()
{
    auto *x = static_cast<result_object *>(object_alloc(s_result_class));
    if (!x)
        return nullptr;
    x->rows = new (std::nothrow) Rows;
    if (!x->rows) {
        // Here the object is freed with its rows still null, which the delete in result_free
        // accepts.
        object_free(x);
        return nullptr;
    }
    x->rows->table.finish();
    return x;
}

void *result_new()
{
    return make_result();
}

} // namespace

namespace vyl::sqlite {

t_object *result_new(Table &table)
{
    result_object *x = make_result();
    if (!x)
        return nullptr;
    // The swap hands the fresh object's empty table to the caller and takes the rows without
    // copying their text.
    std::swap(x->rows->table, table);
    x->rows->table.finish(); // a short text moved with its table: its cells point anew
    return &x->ob;
}

void result_initclass()
{
    if (s_result_class)
        return;
    // The leading :: picks the constructor without arguments; the plain name would find the
    // function of this namespace that takes a table.
    t_class *c =
        class_new("sqlite_result", as_method(::result_new), as_method(result_free), sizeof(result_object), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(result_nextrecord), "nextrecord", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(result_reset), "reset", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(result_clear), "clear", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(result_numrecords), "numrecords", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(result_numfields), "numfields", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(result_fieldnamebyindex), "fieldnamebyindex", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(result_valuebyindex), "valuebyindex", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    // Set last, so that a failed class_new leaves it null and a later call tries again.
    s_result_class = c;
}

} // namespace vyl::sqlite
