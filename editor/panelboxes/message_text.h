/*
 * How a message box sends its text: the messages before the first ";" go
 * out of its outlet, one after another at each ","; after a ";" the next
 * word names the object bound to it, which receives the messages up to
 * the next ";".
 */
#ifndef VYL_EDITOR_MESSAGE_TEXT_H
#define VYL_EDITOR_MESSAGE_TEXT_H

#include <string>

#include "vyl/outlet.h"

namespace vyl::editor::panels {

/* Sends the text; a name bound to no object posts
   "message: NAME: no such object" and its messages are dropped, the rest of
   the text still goes.  A message holding a "$" argument, which nothing
   fills, is dropped with an error. */
void message_text_send(t_outlet *outlet, const std::string &text);

} // namespace vyl::editor::panels

#endif
