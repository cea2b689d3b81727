/*
 * What the toolbars' files share: the classes of controls, toolbar groups
 * and command groups, the file reader's builders of their sections, and a
 * control's enabler command.
 */
#ifndef VYL_APPSHELL_TOOLBAR_DEFINITIONS_H
#define VYL_APPSHELL_TOOLBAR_DEFINITIONS_H

#include <unordered_map>
#include <vector>

#include "vyl/internal/jtoolbar.h"

namespace vyl::toolbars {

/* Definitions by name.  A later one of a name wins the lookup; the earlier
   one is kept to the end, as a toolbar on screen may still show it. */
template <class T> class Table {
public:
    T *find(t_symbol *name) const
    {
        auto found = entries.find(name);
        return found == entries.end() ? nullptr : found->second;
    }
    void enter(t_symbol *name, T *definition)
    {
        T *&slot = entries[name];
        if (slot)
            replaced.push_back(slot);
        slot = definition;
    }

private:
    std::unordered_map<t_symbol *, T *> entries;
    std::vector<T *> replaced;
};

/* Registers "jcontrol", "toolbargroup" and "jcommandgroup". */
void definitions_initclass();

void build_control(t_dictionary *d);
void build_commandgroup(t_dictionary *d);
void build_toolbargroup(t_dictionary *d);

/* The command named by the control's enabler, looked up on first use. */
t_jcommand *enabler_of(t_jcontrol *control);

} // namespace vyl::toolbars

#endif
