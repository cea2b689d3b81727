/*
 * The console's text export: one line per row, the reference name, a
 * colon and a blank in front when the row has a name, then the text and a
 * line feed.  Copying a selection and saving the console both use it.
 */
#include <cstring>
#include <string>

#include "vyl/internal/memory.h"
#include "vyl/internal/console.h"
#include "vylwindow_internal.h"

namespace vyl::console {

char *export_text(Postrow *const *rows, long count)
{
    std::string out;
    out.reserve(2048);
    for (long i = 0; i < count; i++) {
        const Postrow *row = rows[i];
        if (!row)
            continue;
        if (row->refname && row->refname->s_name[0]) {
            out += row->refname->s_name;
            out += ": ";
        }
        out += row->text;
        out += '\n';
    }
    char *text = sysmem_newptr(out.size() + 1);
    std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}

} // namespace vyl::console

char *vylwindow_gettext(t_vylwindow *, Postrow **rows, long count)
{
    return vyl::console::export_text(rows, rows ? count : 0);
}

t_kernel_err vylwindow_getalltext(t_vylwindow *store, char **handle)
{
    if (!handle)
        return KERNEL_ERR_GENERIC;
    char *text = vyl::console::export_text(store->rows.data(), static_cast<long>(store->rows.size()));
    const size_t size = std::strlen(text) + 1;
    t_kernel_err err = sysmem_resizehandle(handle, static_cast<t_ptr_int>(size));
    if (err == KERNEL_ERR_NONE)
        std::memcpy(*handle, text, size);
    sysmem_freeptr(text);
    return err;
}
