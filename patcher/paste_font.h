/*
 * A patcher's default font while a paste makes its boxes.  Every new box
 * reads its patcher's default font name, size and face, each through the
 * style chain (the patcher's own value, its style, the patchers around
 * it); a paste reads each once, on the first box that asks, and any
 * attribute change of a patcher meanwhile forgets what was read.
 */
#ifndef VYL_PATCHER_PASTE_FONT_H
#define VYL_PATCHER_PASTE_FONT_H

#include <optional>

#include "vyl/types.h"

namespace vyl::patcher {

class PasteFont {
public:
    explicit PasteFont(t_object *patcher);
    ~PasteFont();
    PasteFont(const PasteFont &) = delete;
    PasteFont &operator=(const PasteFont &) = delete;

    /* The innermost paste into the patcher on this thread, or null. */
    static PasteFont *of(t_object *patcher);
    /* Forgets what every paste on this thread has read. */
    static void forget_all();

    t_symbol *name();
    double size();
    long face();

private:
    t_object *patcher_;
    PasteFont *outer_;
    std::optional<t_symbol *> name_;
    std::optional<double> size_;
    std::optional<long> face_;
};

/* The values as the style chain gives them now (jpatcher_flat_accessors.cpp). */
t_symbol *read_default_fontname(t_object *patcher);
double read_default_fontsize(t_object *patcher);
long read_default_fontface(t_object *patcher);

} // namespace vyl::patcher

#endif
