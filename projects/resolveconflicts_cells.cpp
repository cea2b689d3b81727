/*
 * The cells of the conflict window's table: a conflict's name, its two
 * versions (date and size) and the action chosen for it, which a menu
 * cell of three items sets; a double click on a version opens it.  A row
 * whose conflict is gone answers nothing.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "resolveconflicts.h"
#include "vyl/atom.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/recent.h"
#include "vyl/symbol.h"
#include "vyl/sysdateformat.h"
#include "vyl/translation.h"

namespace vyl::projects {
namespace {

constexpr uint32_t k_external_bundle = vyl_fourcc("iLaX");

t_symbol *sym(const char *text)
{
    return gensym(text);
}

long row_number(void *row)
{
    return long(reinterpret_cast<t_ptr_int>(row));
}

bool is_column(t_symbol *colname, const char *name)
{
    return colname && std::strcmp(colname->s_name, name) == 0;
}

bool decided(const t_project_conflict &c)
{
    return c.action == PROJECT_CONFLICT_USEDEVICE || c.action == PROJECT_CONFLICT_USEDISK;
}

std::string action_text(long action)
{
    if (action == PROJECT_CONFLICT_USEDEVICE)
        return std::string("\xE2\x86\x90 ") + str_tr("Use Device Version");
    if (action == PROJECT_CONFLICT_USEDISK)
        return std::string(str_tr("Use Disk Version")) + " \xE2\x86\x92";
    return str_tr("Choose...");
}

/* "Newer" for the version dated later than the other, else "Older". */
std::string version_item(const char *format, bool newer)
{
    char text[128];
    std::snprintf(text, sizeof text, str_tr(format), str_tr(newer ? "Newer" : "Older"));
    return text;
}

void msg_getcelltext(t_resolveconflicts *x, t_symbol *colname, void *row, char *text, long size)
{
    t_project_conflict c;
    if (!text || size <= 0 || !conflict_of_row(x, row_number(row), &c))
        return;
    std::string shown;
    if (is_column(colname, "name"))
        shown = c.name ? c.name->s_name : "";
    else if (is_column(colname, "device"))
        shown = conflict_infostr(c.type, c.date, c.size);
    else if (is_column(colname, "disk"))
        shown = conflict_infostr(c.type, c.diskdate, c.disksize);
    else if (is_column(colname, "action"))
        shown = action_text(c.action);
    std::snprintf(text, size_t(size), "%s", shown.c_str());
}

void msg_getcellmenu(t_resolveconflicts *x, t_symbol *colname, void *row, long *count, t_atom *items,
                     char **enabled, long *)
{
    t_project_conflict c;
    const long room = count ? *count : 0;
    if (count)
        *count = 0;
    if (!count || !items || !is_column(colname, "action") || !conflict_of_row(x, row_number(row), &c))
        return;
    const std::string entries[] = {
        str_tr("No Action"),
        "\xE2\x86\x90 " + version_item("Use (%s) Device Version", c.date > c.diskdate),
        version_item("Use (%s) Disk Version", c.diskdate > c.date) + " \xE2\x86\x92",
    };
    const long n = room < 3 ? room : 3;
    char *flags = enabled && n > 0 ? sysmem_newptr(n) : nullptr;
    for (long k = 0; k < n; ++k) {
        atom_setsym(items + k, sym(entries[k].c_str()));
        if (flags)
            flags[k] = 1;
    }
    if (enabled)
        *enabled = flags;
    *count = n;
}

/* The menu's item of the action: 1 the device's version, 2 the disk's. */
void msg_getcellvalue(t_resolveconflicts *x, t_symbol *colname, void *row, long *count, t_atom *values)
{
    t_project_conflict c;
    if (!count || *count < 1 || !values || !is_column(colname, "action") || !conflict_of_row(x, row_number(row), &c)) {
        if (count)
            *count = 0;
        return;
    }
    atom_setlong(values, c.action == PROJECT_CONFLICT_USEDEVICE ? 1 : c.action == PROJECT_CONFLICT_USEDISK ? 2 : 0);
    *count = 1;
}

void msg_action_setvalue(t_resolveconflicts *x, t_symbol *, void *row, t_ptr_int count, t_atom *values)
{
    t_project_conflict c;
    if (count < 1 || !values || !conflict_of_row(x, row_number(row), &c) || !g_projects_hooks.collective_setmergeaction)
        return;
    const t_atom_long item = atom_getlong(values);
    const long actions[] = {PROJECT_CONFLICT_UNDECIDED, PROJECT_CONFLICT_USEDEVICE, PROJECT_CONFLICT_USEDISK};
    if (item >= 0 && item <= 2)
        g_projects_hooks.collective_setmergeaction(x->collective, row_number(row) - 1, actions[item]);
}

/* An undecided action reads red and bold. */
void msg_getcelltextcolor(t_resolveconflicts *x, t_symbol *colname, void *row, t_jrgba *colour)
{
    t_project_conflict c;
    if (colour && is_column(colname, "action") && conflict_of_row(x, row_number(row), &c) && !decided(c))
        *colour = {1, 0, 0, 1};
}

void msg_getcelltextstyle(t_resolveconflicts *x, t_symbol *colname, void *row, long *style, long *)
{
    t_project_conflict c;
    if (style && is_column(colname, "action") && conflict_of_row(x, row_number(row), &c) && !decided(c))
        *style = 1;
}

/* A version opens in its window (the one already open, else a new one);
   the disk's becomes a recent file too. */
void msg_doubleclick(t_resolveconflicts *x, t_symbol *colname, void *row)
{
    t_project_conflict c;
    const bool disk = is_column(colname, "disk");
    if ((!disk && !is_column(colname, "device")) || !conflict_of_row(x, row_number(row), &c) || !c.name ||
        !g_projects_hooks.collective_open)
        return;
    const short folder = disk ? c.diskfolder : 0;
    t_object *opened = g_projects_hooks.collective_open(x->collective, c.name->s_name, folder, c.type);
    if (!opened)
        return;
    object_method(opened, sym("vis"));
    if (disk)
        recent_add(c.name->s_name, folder, c.type);
}

} // namespace

bool conflict_of_row(const t_resolveconflicts *x, long row, t_project_conflict *out)
{
    return row >= 1 && x->collective && g_projects_hooks.collective_conflict &&
           g_projects_hooks.collective_conflict(x->collective, row - 1, out) == 0;
}

std::string conflict_infostr(uint32_t type, uint32_t date, uint32_t size)
{
    t_datetime when = {};
    systime_secondstodate(date, &when);
    char text[256] = "";
    sysdateformat_formatdatetime(&when, 0, nullptr, text, sizeof text);
    std::string info = text;
    if (type == k_external_bundle)
        return info;
    if (size < 1024)
        std::snprintf(text, sizeof text, str_tr(" - %ld bytes"), long(size));
    else if (size < 1048576)
        std::snprintf(text, sizeof text, str_tr(" - %ld KB"), long(size / 1024));
    else
        std::snprintf(text, sizeof text, str_tr(" - %ld MB"), long(size / 1048576));
    return info + text;
}

void resolveconflicts_addcellmessages(t_class *c)
{
    const struct {
        method fn;
        const char *name;
    } cells[] = {
        {as_method(msg_getcelltext), "getcelltext"},
        {as_method(msg_getcellmenu), "getcellmenu"},
        {as_method(msg_getcellvalue), "getcellvalue"},
        {as_method(msg_getcelltextcolor), "getcelltextcolor"},
        {as_method(msg_getcelltextstyle), "getcelltextstyle"},
        {as_method(msg_action_setvalue), "action_setvalue"},
        {as_method(msg_doubleclick), "doubleclick"},
    };
    for (const auto &cell : cells)
        class_addmethod(c, cell.fn, cell.name, ATOMTYPE_CANT, 0);
}

} // namespace vyl::projects
