/*
 * The font panel object's record, which the panel object and its font
 * lists share.
 */
#ifndef VYL_APPSHELL_FONTPANEL_RECORD_H
#define VYL_APPSHELL_FONTPANEL_RECORD_H

#include <vector>

#include "vyl/dictionary.h"
#include "vyl/types.h"

struct t_fontpanel {
    t_object ob;
    t_object **targets; // sysmem block; null when count is 0
    t_atom_long count;
    t_object *client;   // the view whose targets are shown, attached; null when none
    t_dictionary *recent;
    t_dictionary *recentfixed; // made on request, replaced on the next
    t_dictionary *favorites;
    char dragging;
    char newselection; // the targets changed since a font was last recorded as recent
    std::vector<t_object *> *watched; // the client and the targets, each attached once
};

namespace vyl::appshell {

/* The one panel object (made on first use). */
t_fontpanel *fontpanel_record();
/* The panel object when it was made, else null. */
t_fontpanel *fontpanel_existing();
/* The dictionary's keys in the order they were added. */
std::vector<t_symbol *> keys_of(t_dictionary *d);
/* Reads the two lists from the settings folder into a new panel object. */
void fontpanel_readlists(t_fontpanel *x);

} // namespace vyl::appshell

#endif
