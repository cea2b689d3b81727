/*
 * The windows of a patcher's parameters: their titles and window patchers
 * (see param_window_patcher.h).
 */
#include "param_window_patcher.h"

#include <cstring>
#include <vector>

#include "vyl/atom.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/mess.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace vyl::paramwindows {

// Makes the title and the window patcher of a parameter window, and reads a view's rectangle back.
// The title is a symbol that goes, with the caller's rectangle, into the dictionary the patcher is
// built from. The rectangle is x, y, width, height both ways, so a remembered one can be passed in
// for the next window.
t_symbol *param_window_title(const char *format, const char *name)
{
    // Counts both the given and the translated format, since either may be the longer, plus the
    // name and the end byte.
    std::vector<char> text(std::strlen(format) + std::strlen(str_tr(format)) + std::strlen(name) + 1);
    sprintf_tr(text.data(), format, name);
    if (text.size() > 256) {
        size_t end = 255;
        // Steps back over UTF-8 continuation bytes: if a character starts at byte 254 and runs on
        // into 255, end becomes 254 and the whole character is dropped. A shorter text has zeros
        // here, so nothing moves.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end; // never half a character
        text[end] = 0;
    }
    return gensym(text.data());
}

t_object *param_window_patcher(const double rect[4], t_symbol *title, t_symbol *toolbar)
{
    t_dictionary *d = dictionary_new();
    t_atom at[4], colour[4];
    for (int k = 0; k < 4; ++k) {
        atom_setfloat(at + k, rect[k]);
        atom_setfloat(colour + k, 1.0);
    }
    dictionary_appendatoms(d, gensym("defrect"), 4, at);
    dictionary_appendsym(d, gensym("title"), title);
    dictionary_appendatoms(d, gensym("bgcolor"), 4, colour);
    dictionary_appendlong(d, gensym("presentation"), 0);
    dictionary_appendlong(d, gensym("noedit"), 1);
    dictionary_appendsym(d, gensym("toolbarid"), toolbar);
    t_object *patcher = inspector_windowpatcher(nullptr, d);
    if (!patcher)
        return nullptr;
    for (const char *message : {"nomenu", "exec"}) {
        t_atom a;
        atom_setsym(&a, gensym(message));
        object_method_typed(patcher, gensym("window"), 1, &a, nullptr);
    }
    return patcher;
}

void param_window_remember_rect(t_object *view, double rect[4])
{
    t_rect r = {0, 0, 0, 0};
    // A view without an area leaves the earlier rectangle in place.
    if (view && patcherview_get_rect(view, &r) == KERNEL_ERR_NONE && r.width > 0 && r.height > 0) {
        rect[0] = r.x;
        rect[1] = r.y;
        rect[2] = r.width;
        rect[3] = r.height;
    }
}

} // namespace vyl::paramwindows
