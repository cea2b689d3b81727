// Test-only stand-ins for the application's colour well box ("colorwell",
// namespace "box") and colour popup ("colorpopup", namespace "nobox"),
// until they exist: each records what reaches it in colour_events() ("well
// made", "well color 1 0 0 1", "well set 1 255 0 0 0 0 255" (a fill: its
// type and two colours), "popup made 8" (or "popup made 4 11": offset and flags), "popup show", "popup freed",
// "well freed"); a freed popup tells its clients first
// that it hides ("popuphiding").
#ifndef VYL_TESTS_EDITOR_SUPPORT_COLOUR_STANDINS_H
#define VYL_TESTS_EDITOR_SUPPORT_COLOUR_STANDINS_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

// Registers the two classes once (none where the classes exist already).
void colour_standins_init();
std::vector<std::string> &colour_events();
// The popup last made and not yet freed, or null.
t_object *&shown_colour_popup();

} // namespace editorsupport

#endif
