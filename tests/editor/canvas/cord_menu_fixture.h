// The cord menu as the interface file makes it: "linecontextmenu" holding
// Clear; the caller frees it.
#ifndef VYL_TESTS_CANVAS_CORD_MENU_FIXTURE_H
#define VYL_TESTS_CANVAS_CORD_MENU_FIXTURE_H

#include "vyl/internal/atom.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/symbol.h"

namespace canvastest {

inline t_jmenu *make_cord_menu()
{
    jmenu_init();
    t_symbol *const clear = gensym("clr");
    if (!jcommand_lookup(clear))
        jcommand_new(clear, gensym("Clear"), gensym("owner"), nullptr, nullptr, nullptr, nullptr, gensym(""), 0, 0,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    t_atom entry;
    atom_setsym(&entry, clear);
    return jmenu_new(gensym("linecontextmenu"), gensym("Patch Cord"), nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, 0, 0, 1, &entry);
}

} // namespace canvastest

#endif
