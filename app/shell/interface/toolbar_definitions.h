/*
 * What the toolbars' files share: the classes of controls, toolbar groups
 * and command groups, the file reader's builders of their sections, and a
 * control's enabler command.
 */
#ifndef VYL_APPSHELL_TOOLBAR_DEFINITIONS_H
#define VYL_APPSHELL_TOOLBAR_DEFINITIONS_H

#include <unordered_map>

#include "vyl/internal/jtoolbar.h"

namespace vyl::toolbars {

/* A definition by name: null when there is none. */
template <class T> T *find_in(const std::unordered_map<t_symbol *, T *> &table, t_symbol *name)
{
    auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

/* Registers "jcontrol", "toolbargroup" and "jcommandgroup". */
void definitions_initclass();

void build_control(t_dictionary *d);
void build_commandgroup(t_dictionary *d);
void build_toolbargroup(t_dictionary *d);

/* The command named by the control's enabler, looked up on first use. */
t_jcommand *enabler_of(t_jcontrol *control);

} // namespace vyl::toolbars

#endif
