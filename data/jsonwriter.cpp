/*
 * The "jsonwriter" class and its output: one text handle that grows by
 * doubling and is always NUL-terminated after the bytes written, and the
 * layout primitives (text, indentation, lines) the value writer uses.
 */
#include "vyl/internal/jsonwriter.h"

#include <cstring>
#include <string>

#include "vyl/internal/object.h"
#include "vyl/internal/types.h"
#include "json_internal.h"

namespace {

/* Made on first use; the first use may come from any thread. */
t_class *writer_class()
{
    static t_class *const c = vyl::json::register_raw_class(
        "jsonwriter", as_method(jsonwriter_new), as_method(jsonwriter_free), sizeof(t_jsonwriter),
        {{as_method(jsonwriter_writedictionary), "writedictionary"},
         {as_method(jsonwriter_writeatomarray), "writeatomarray"},
         {as_method(jsonwriter_writeatom), "writeatom"},
         {as_method(jsonwriter_getoutput), "getoutput"},
         {as_method(jsonwriter_detachoutput), "detachoutput"}});
    return c;
}

} // namespace

namespace vyl::json {

bool writer_grow(t_jsonwriter *w, t_atom_long extra)
{
    // The extra byte is for the NUL. With 10 bytes used and 5 more to come, needed is 16, so a
    // smaller handle is resized to 32.
    const t_atom_long needed = w->w_used + extra + 1;
    if (needed <= w->w_capacity)
        return true;
    if (!w->w_output || sysmem_resizehandle(w->w_output, 2 * needed) != 0)
        return false;
    // Set only after the resize succeeds, so a failed one leaves the capacity matching the old
    // handle.
    w->w_capacity = 2 * needed;
    return true;
}

const char *writer_tabs()
{
    // Built once and shared by all writers; an indentation is copied from its front, so no width
    // may exceed kWriterMaxIndent.
    static const std::string tabs(kWriterMaxIndent, '\t');
    return tabs.data();
}

} // namespace vyl::json

void jsonwriter_initclass(void)
{
    writer_class();
}

t_jsonwriter *jsonwriter_new(void)
{
    t_class *c = writer_class();
    if (!c)
        return nullptr;
    auto *w = static_cast<t_jsonwriter *>(object_alloc(c));
    if (!w)
        return nullptr;
    // The single zero byte is the terminator of the empty text, hence the starting capacity of 1.
    w->w_output = sysmem_newhandleclear(1);
    if (!w->w_output) {
        object_free(w);
        return nullptr;
    }
    w->w_capacity = 1;
    return w;
}

void jsonwriter_free(t_jsonwriter *writer)
{
    // A detached handle belongs to the caller and outlives the writer.
    if (writer && !writer->w_detached && writer->w_output)
        sysmem_freehandle(writer->w_output);
    if (writer)
        writer->w_output = nullptr;
}

t_kernel_err jsonwriter_getoutput(t_jsonwriter *writer, t_handle *out)
{
    if (!writer || !out || !writer->w_output)
        return -1;
    // Trims the spare room, to 11 bytes for a text of 10. The capacity must shrink with it, or
    // writer_grow would report room that is gone. If the resize fails, the larger handle is handed
    // out as it is.
    if (sysmem_resizehandle(writer->w_output, writer->w_used + 1) == 0)
        writer->w_capacity = writer->w_used + 1;
    *out = writer->w_output;
    return 0;
}

t_kernel_err jsonwriter_detachoutput(t_jsonwriter *writer, long flag)
{
    if (!writer)
        return -1;
    // Only ownership changes here: the caller gets the handle itself from jsonwriter_getoutput,
    // before the writer is freed. A flag of 0 gives ownership back to the writer.
    writer->w_detached = flag != 0;
    return 0;
}

t_kernel_err jsonwriter_write(t_jsonwriter *writer, const char *text)
{
    if (!writer || !text)
        return -1;
    return vyl::json::writer_append(writer, text, std::strlen(text)) ? 0 : -1;
}
