/*
 * A data view's sections and rows: sections of row ids kept in index maps,
 * adding, inserting and deleting rows (each change tells the views once),
 * opening and closing sections with the selection kept, finding rows, and
 * the rows handed out as arrays, as messages and as text.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "dataview_internal.h"
#include "vyl/internal/indexmap.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;

namespace {

// Keeps rows as opaque ids in one index map per section, with the sections in the list d_sections.
// Adding, inserting and deleting rows first checks that the list holds the section, then changes
// its index map, then sends numrowschanged; the variants without a section argument pass the first
// section. find_row asks the sections in list order, so a row held by two sections is found in the
// earlier one. The selection lives in the views and is read out as row ids. Row arrays end with a
// null id, and whoever receives a new one frees it with sysmem_freeptr.
void rows_changed(t_jdataview *dv)
{
    jdataview_notify(dv, gensym("numrowschanged"), nullptr);
}

// Looks the pointer up in this data view's list before a caller touches section->rows. A null data
// view, a null section or a section of another data view gives false.
bool holds(t_jdataview *dv, t_jsection *section)
{
    return dv && section && linklist_objptr2index(dv->d_sections, section) >= 0;
}

// Copies the section pointers, so a loop over the result does not depend on the list staying
// unchanged. The copy does not keep the sections alive. A null data view gives an empty vector,
// which is why find_row and jdataview_getnumrows need no test of their own.
std::vector<t_jsection *> sections_of(t_jdataview *dv)
{
    std::vector<t_jsection *> sections;
    const t_atom_long count = dv ? linklist_getsize(dv->d_sections) : 0;
    for (t_atom_long i = 0; i < count; ++i)
        sections.push_back(static_cast<t_jsection *>(linklist_getindex(dv->d_sections, i)));
    return sections;
}

/* A new null-terminated array of the rows of the sections, with their
   count. */
t_rowref *array_of(const std::vector<t_jsection *> &sections, long *count)
{
    t_atom_long total = 0;
    for (t_jsection *section : sections)
        total += indexmap_getsize(section->rows);
    // One slot more than there are rows, in cleared memory, supplies the terminating null:
    // sections of 2 and 3 rows get 6 slots, and rows[5] stays null. Without rows the result is
    // still an array, holding just the terminator, so null means that the allocation failed.
    auto *rows = reinterpret_cast<t_rowref *>(sysmem_newptrclear((total + 1) * sizeof(t_rowref)));
    if (!rows)
        return nullptr;
    t_atom_long k = 0;
    for (t_jsection *section : sections)
        for (t_atom_long i = 0, n = indexmap_getsize(section->rows); i < n; ++i)
            rows[k++] = indexmap_datafromindex(section->rows, i);
    // Written on success alone; a caller that needs a count after a failure sets it beforehand, as
    // jdataview_section_getallrows does.
    if (count)
        *count = long(total);
    return rows;
}

/* The text of one row: its non-empty cells joined by the separator. */
std::string row_text(t_jdataview *dv, t_rowref rowid, char separator)
{
    std::string text;
    for (long c = 0, n = jdataview_getnumcolumns(dv); c < n; ++c) {
        char cell[512];
        // Emptied first, so a cell for which nothing is written counts as empty instead of showing
        // leftover bytes.
        cell[0] = 0;
        jdataview_getcelltext(dv, name_of(jdataview_getnthcolumn(dv, c)), rowid, cell, sizeof cell);
        if (!cell[0])
            continue;
        // The separator goes in only between texts: cells "a", "" and "b" with a comma give "a,b".
        // The position of a text in the result therefore does not tell its column.
        if (!text.empty())
            text += separator;
        text += cell;
    }
    return text;
}

} // namespace

namespace vyl::dataview {

// Gives null for a null data view. Callers that go on to the section functions pass the result
// unchecked, because holds() refuses null there.
t_jsection *first_section(t_jdataview *dv)
{
    return dv ? static_cast<t_jsection *>(linklist_getindex(dv->d_sections, 0)) : nullptr;
}

// The index counts within the section found, not over the whole table, and closed sections are
// searched too. It is set to -1 at the start, so a row that is not found leaves -1 behind.
t_jsection *find_row(t_jdataview *dv, t_rowref rowid, long *index)
{
    if (index)
        *index = -1;
    if (!rowid)
        return nullptr;
    for (t_jsection *section : sections_of(dv)) {
        t_atom_long at = 0;
        if (indexmap_indexfromdata(section->rows, rowid, &at) == KERNEL_ERR_NONE) {
            if (index)
                *index = long(at);
            return section;
        }
    }
    return nullptr;
}

// The new section belongs to the caller until it is put in a list; section_free releases it. The
// value and the icon are kept as plain pointers and are not released with the section.
t_jsection *section_new(const char *name, void *value, t_jsurface *icon, char open, char headervisible)
{
    auto *section = reinterpret_cast<t_jsection *>(sysmem_newptrclear(sizeof(t_jsection)));
    if (!section)
        return nullptr;
    section->rows = indexmap_new();
    // A section without an index map is not handed out, so the other functions can use
    // section->rows untested.
    if (!section->rows) {
        sysmem_freeptr(section);
        return nullptr;
    }
    section->name = gensym(name ? name : "");
    section->value = value;
    section->icon = icon;
    // Stored as exactly 0 or 1, because jdataview_section_setopen compares the field with those
    // two numbers to see whether anything changes.
    section->open = open ? 1 : 0;
    section->headervisible = headervisible ? 1 : 0;
    return section;
}

// Frees the index map and the record but does not touch the list. A section that is in a list has
// to be taken out first, as jdataview_clear does.
void section_free(t_jsection *section)
{
    if (!section)
        return;
    object_free(section->rows);
    sysmem_freeptr(section);
}

} // namespace vyl::dataview

// ---- Sections ----

t_jsection *jdataview_newsection(t_jdataview *dv, const char *name, void *value, t_jsurface *icon, char open,
                                 char headervisible)
{
    if (!dv)
        return nullptr;
    t_jsection *section = section_new(name, value, icon, open, headervisible);
    // The section goes to the end of the list, so existing sections keep their numbers. It starts
    // without rows, and no numrowschanged is sent here.
    if (section)
        linklist_append(dv->d_sections, section);
    return section;
}

long jdataview_numsections(t_jdataview *dv)
{
    return dv ? long(linklist_getsize(dv->d_sections)) : 0;
}

t_jsection *jdataview_getnthsection(t_jdataview *dv, long index)
{
    return dv && index >= 0 ? static_cast<t_jsection *>(linklist_getindex(dv->d_sections, index)) : nullptr;
}

t_symbol *jdataview_section_getname(t_jdataview *, t_jsection *section)
{
    return section ? section->name : nullptr;
}

t_jsurface *jdataview_section_geticon(t_jdataview *, t_jsection *section)
{
    return section ? section->icon : nullptr;
}

long jdataview_section_isopen(t_jdataview *, t_jsection *section)
{
    return section ? section->open : 0;
}

long jdataview_section_headervisible(t_jdataview *, t_jsection *section)
{
    return section ? section->headervisible : 0;
}

void jdataview_section_setheadervisible(t_jdataview *, t_jsection *section, long visible)
{
    if (section)
        section->headervisible = visible ? 1 : 0;
}

// Counts the rows whether the section is open or closed.
long jdataview_section_getnumrows(t_jdataview *, t_jsection *section)
{
    return section ? long(indexmap_getsize(section->rows)) : 0;
}

/* The rows selected before stay selected: the table's row numbers move
   when a section opens or closes. */
void jdataview_section_setopen(t_jdataview *dv, t_jsection *section, long open)
{
    // A section already in the wanted state returns here, which spares a notification and leaves
    // the selection alone. Any nonzero value means open.
    if (!holds(dv, section) || section->open == (open ? 1 : 0))
        return;
    // Read before the flag changes and the views are told, while the selection still matches the
    // old row numbers. Row ids do not change with the move, so they can be selected again
    // afterwards.
    t_rowref *selected = jdataview_getselectedrows(dv);
    section->open = open ? 1 : 0;
    rows_changed(dv);
    if (!selected)
        return;
    // The old selection is dropped first; each row is then selected with exclusive 0, so that one
    // call does not replace the row of the call before.
    jdataview_selectnone(dv);
    for (t_rowref *row = selected; *row; ++row)
        jdataview_selectrow(dv, *row, 0);
    sysmem_freeptr(selected);
}

// Hands out one byte per section in list order, holding the number 0 or 1 and not a digit
// character. A closed section looks like the terminator: open, closed, open gives 1, 0, 1, 0. The
// length must therefore come from the section count, not from strlen. The caller frees the block.
void jdataview_getsectionopenness(t_jdataview *dv, char **state)
{
    if (!dv || !state)
        return;
    const std::vector<t_jsection *> sections = sections_of(dv);
    *state = sysmem_newptrclear(sections.size() + 1);
    if (!*state)
        return;
    for (size_t i = 0; i < sections.size(); ++i)
        (*state)[i] = sections[i]->open;
}

// The state is matched to the sections by position and carries no length, so it needs at least one
// byte for each section the data view has now.
void jdataview_setsectionopenness(t_jdataview *dv, char *state)
{
    if (!dv || !state)
        return;
    const std::vector<t_jsection *> sections = sections_of(dv);
    // Each section that really changes sends its own notification. jdataview_section_setopen
    // checks the section against the list again, so one removed meanwhile is skipped.
    for (size_t i = 0; i < sections.size(); ++i)
        jdataview_section_setopen(dv, sections[i], state[i]);
}

void jdataview_scrolltosection(t_jdataview *dv, t_jsection *section)
{
    if (!holds(dv, section))
        return;
    for (Peer *peer : peers_of(dv))
        peer->scrollToSection(section);
}

void jdataview_scrolltotop(t_jdataview *dv)
{
    jdataview_scrolltosection(dv, first_section(dv));
}

// ---- Adding and deleting rows ----

void jdataview_addrowtosection(t_jdataview *dv, t_jsection *section, t_rowref rowid)
{
    // The address of the parameter serves as an array of one. No terminating null is needed, since
    // the count is passed along.
    jdataview_addrowstosection(dv, section, 1, &rowid);
}

void jdataview_addrow(t_jdataview *dv, t_rowref rowid)
{
    jdataview_addrowstosection(dv, first_section(dv), 1, &rowid);
}

/* Null row ids are left out; so are ids the section holds already. */
void jdataview_addrowstosection(t_jdataview *dv, t_jsection *section, long count, t_rowref *rowids)
{
    if (!holds(dv, section) || count <= 0 || !rowids)
        return;
    for (long i = 0; i < count; ++i)
        if (rowids[i])
            indexmap_append(section->rows, rowids[i]);
    // Sent once after the loop, however many ids came in, and also when none of them was added.
    rows_changed(dv);
}

void jdataview_addrows(t_jdataview *dv, long count, t_rowref *rowids)
{
    jdataview_addrowstosection(dv, first_section(dv), count, rowids);
}

void jdataview_insertrowinsection(t_jdataview *dv, t_jsection *section, long index, t_rowref rowid)
{
    if (!holds(dv, section) || !rowid)
        return;
    const t_atom_long size = indexmap_getsize(section->rows);
    // Places outside the section are moved to its nearest end: with 4 rows, index 9 becomes 4 and
    // appends, and index -3 becomes 0.
    indexmap_insert(section->rows, std::clamp<t_atom_long>(index, 0, size), rowid);
    rows_changed(dv);
}

void jdataview_insertrow(t_jdataview *dv, long index, t_rowref rowid)
{
    jdataview_insertrowinsection(dv, first_section(dv), index, rowid);
}

void jdataview_deleterowfromsection(t_jdataview *dv, t_jsection *section, t_rowref rowid)
{
    jdataview_deleterowsfromsection(dv, section, 1, &rowid);
}

void jdataview_deleterow(t_jdataview *dv, t_rowref rowid)
{
    jdataview_deleterowsfromsection(dv, first_section(dv), 1, &rowid);
}

void jdataview_deleterowsfromsection(t_jdataview *dv, t_jsection *section, long count, t_rowref *rowids)
{
    if (!holds(dv, section) || count <= 0 || !rowids)
        return;
    indexmap_delete_multi(section->rows, count, rowids);
    rows_changed(dv);
}

void jdataview_deleterows(t_jdataview *dv, long count, t_rowref *rowids)
{
    jdataview_deleterowsfromsection(dv, first_section(dv), count, rowids);
}

namespace {

// Takes over the array: it is counted up to its terminating null, its rows are deleted, and it is
// freed here, so callers must not use it again. Null, which stands for no selection, changes
// nothing.
void delete_selection(t_jdataview *dv, t_rowref *selected)
{
    if (!selected)
        return;
    long count = 0;
    while (selected[count])
        ++count;
    jdataview_deleterows(dv, count, selected);
    jdataview_selectnone(dv);
    sysmem_freeptr(selected);
}

} // namespace

void jdataview_deleteselectedrows(t_jdataview *dv)
{
    delete_selection(dv, jdataview_getselectedrows(dv));
}

void jdataview_deleteselectedrowsforview(t_jdataview *dv, t_object *patcherview)
{
    delete_selection(dv, jdataview_getselectedrowsforview(dv, patcherview));
}

void jdataview_clear(t_jdataview *dv)
{
    if (!dv)
        return;
    // Removes sections from the end until one is left, the one that calls without a section
    // argument work on.
    while (linklist_getsize(dv->d_sections) > 1) {
        auto *last = static_cast<t_jsection *>(linklist_getindex(dv->d_sections, linklist_getsize(dv->d_sections) - 1));
        // Taken out of the list before it is freed, so the list does not hold a dangling pointer.
        // Chucking does not free the item, so section_free does that along with the index map.
        linklist_chuckobject(dv->d_sections, last);
        section_free(last);
    }
    // The remaining section is emptied and not replaced, so pointers to it stay valid.
    indexmap_clear(first_section(dv)->rows);
    rows_changed(dv);
}

// ---- Finding rows ----

long jdataview_getnumrows(t_jdataview *dv)
{
    // A row held by two sections counts twice, and rows of closed sections count as well.
    long total = 0;
    for (t_jsection *section : sections_of(dv))
        total += long(indexmap_getsize(section->rows));
    return total;
}

long jdataview_row2id(t_jdataview *dv, t_rowref rowid, t_jsection **section)
{
    long index = 0;
    t_jsection *found = find_row(dv, rowid, &index);
    // A row that is not found answers like the first row of the first section, with index 0. Code
    // that must tell the two apart uses find_row, which gives null and -1.
    if (!found) {
        found = first_section(dv);
        index = 0;
    }
    if (section)
        *section = found;
    return index;
}

t_rowref jdataview_id2row(t_jdataview *, t_jsection *section, long index)
{
    return section ? indexmap_datafromindex(section->rows, index) : nullptr;
}

t_rowref *jdataview_getallrows(t_jdataview *dv)
{
    return dv ? array_of(sections_of(dv), nullptr) : nullptr;
}

t_rowref *jdataview_section_getallrows(t_jdataview *dv, t_jsection *section, long *count)
{
    // Cleared before the section is checked, so a refused section or a failed allocation reports 0
    // rows.
    if (count)
        *count = 0;
    return holds(dv, section) ? array_of({section}, count) : nullptr;
}

// The array must end with a null id. Without percolumn the client gets one message per row, with
// the row id; with it, one per cell, with the column name before the row id. Two rows and three
// columns make six messages, row by row.
void jdataview_applytorows(t_jdataview *dv, t_symbol *msg, char percolumn, t_rowref *rowids)
{
    if (!dv || !dv->d_client || !msg || !rowids)
        return;
    for (t_rowref *row = rowids; *row; ++row) {
        if (!percolumn) {
            object_method(dv->d_client, msg, *row);
            continue;
        }
        for (long c = 0, n = jdataview_getnumcolumns(dv); c < n; ++c)
            object_method(dv->d_client, msg, name_of(jdataview_getnthcolumn(dv, c)), *row);
    }
}

void jdataview_applytoselectedrows(t_jdataview *dv, t_symbol *msg, char percolumn)
{
    // Null when nothing is selected, at which jdataview_applytorows returns at once.
    t_rowref *selected = jdataview_getselectedrows(dv);
    jdataview_applytorows(dv, msg, percolumn, selected);
    sysmem_freeptr(selected);
}

// Each row that has text ends with a carriage return, the last one included, and rows without text
// leave no blank line: "a", "" and "b" give "a", return, "b", return, in a block of 5 bytes with
// the terminator. The caller frees the block.
void jdataview_gettextinrows(t_jdataview *dv, t_rowref *rowids, char separator, char **text)
{
    if (!dv || !rowids || !text)
        return;
    std::string all;
    for (t_rowref *row = rowids; *row; ++row) {
        const std::string line = row_text(dv, *row, separator);
        if (!line.empty())
            all += line + "\r";
    }
    // With no text at all *text is left as it was, so a caller sets it to null beforehand to
    // recognise this case.
    if (all.empty())
        return;
    *text = sysmem_newptr(all.size() + 1);
    if (*text)
        std::memcpy(*text, all.c_str(), all.size() + 1);
}

t_object *jdataview_getrowobject(t_jdataview *dv, t_rowref rowid)
{
    static t_symbol *const getrowobject = gensym("getrowobject");
    if (!dv || !dv->d_client || !rowid)
        return nullptr;
    return static_cast<t_object *>(object_method(dv->d_client, getrowobject, rowid));
}
