/*
 * What the fuzz targets of patcher edits share: the clipboard's text held
 * by the target, and the checks of a patcher after an edit.
 */
#ifndef VYL_FUZZ_PATCHER_CHECKS_H
#define VYL_FUZZ_PATCHER_CHECKS_H

#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"

namespace vyl::fuzz {

/* The text the system clipboard holds; each new text is a new change. */
inline std::string &clipboard_text()
{
    static std::string text;
    return text;
}

inline long &clipboard_changes()
{
    static long changes = 1;
    return changes;
}

inline void set_clipboard_text(const uint8_t *data, size_t size)
{
    clipboard_text().assign(reinterpret_cast<const char *>(data), size);
    ++clipboard_changes();
}

/* The system clipboard's readers read clipboard_text(). */
inline void hold_clipboard_text()
{
    static t_systemclip_hooks hooks{};
    hooks.get_text = [](long *length) {
        const std::string &text = clipboard_text();
        *length = static_cast<long>(text.size());
        char *copy = sysmem_newptr(static_cast<t_ptr_int>(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    };
    hooks.change_number = [] { return clipboard_changes(); };
    systemclip_sethooks(&hooks);
}

inline long box_count(t_object *patcher)
{
    long n = 0;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        ++n;
    return n;
}

/* Every cord of the patcher joins two boxes of its own. */
inline void require_own_cords(t_object *patcher)
{
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        require(jbox_get_patcher(jpatchline_get_box1(line)) == patcher &&
                jbox_get_patcher(jpatchline_get_box2(line)) == patcher);
}

} // namespace vyl::fuzz

#endif
