/*
 * The system clipboard through the hooks the application fills; the null
 * clipboard answers as an empty one does.  Called from the main thread.
 */
#include "vyl/internal/systemclip.h"

#include <atomic>
#include <cstring>

namespace {

// Passes clipboard requests on to the functions in s_hooks, testing each pointer before its call,
// so a partly filled table works. Clearing and the private change number use no hook and give
// fixed answers.
t_systemclip_hooks s_hooks = {};

} // namespace

extern "C" {

void systemclip_sethooks(const t_systemclip_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_systemclip_hooks{};
}

long systemclip_puttext(const char *text, long length)
{
    return systemclip_puttext_open(text, length);
}

long systemclip_puttext_open(const char *text, long length)
{
    // Null text or a length of zero or less reaches the hook as an empty string of length 0.
    if (s_hooks.put_text)
        s_hooks.put_text(text ? text : "", text && length > 0 ? length : 0);
    return 0;
}

long systemclip_gettext(long *length, t_handle handle)
{
    long size = 0;
    char *text = s_hooks.get_text ? s_hooks.get_text(&size) : nullptr;
    if (!text)
        size = 0;
    if (length)
        *length = size;
    long result = -1;
    // One byte more holds the terminator, which the length leaves out: "abc" gives length 3 in a
    // handle of 4 bytes. No text still succeeds, with a single zero byte.
    if (handle && sysmem_resizehandle(handle, size + 1) == 0) {
        if (size)
            std::memcpy(*handle, text, static_cast<size_t>(size));
        (*handle)[size] = '\0';
        result = 0;
    }
    // The hook's text belongs to this function and is freed even if the resize failed.
    if (text)
        sysmem_freeptr(text);
    return result;
}

long systemclip_getimage(void **surface)
{
    // A null surface only asks whether an image is there.
    if (!s_hooks.has_image || !s_hooks.has_image())
        return -1;
    if (!surface)
        return 0;
    *surface = s_hooks.get_image ? s_hooks.get_image() : nullptr;
    return *surface ? 0 : -1;
}

long systemclip_changenumber(void)
{
    return s_hooks.change_number ? s_hooks.change_number() : 0;
}

long systemclip_privatechangenumber(void)
{
    return 0;
}

long systemclip_clear(void)
{
    return -1;
}

} // extern "C"
