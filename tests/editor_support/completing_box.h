// A test-only text box class, "tcomplete", that offers auto-completion
// (it answers "autocompletion" with itself), with the text methods of
// "ttext".  Its names are completing_box_names(): mode 0 answers those
// that begin with the word, modes 1 and 2 those that hold it elsewhere;
// the word and the caret decide the token mode as for the object box, and
// the object box's typed-text history comes with every answer.
// The class "metro" has two arguments ("interval", required, and
// "units") and three settable attributes ("active", "autostart",
// "interval" of two floats; the description of "autostart" links to
// "print"); every name's description is "about <name>", and every kind's
// icon is a red square.
#ifndef VYL_TESTS_EDITOR_SUPPORT_COMPLETING_BOX_H
#define VYL_TESTS_EDITOR_SUPPORT_COMPLETING_BOX_H

#include <string>
#include <vector>

namespace editorsupport {

// Registers "tcomplete" once.
void completing_box_init();
std::vector<std::string> &completing_box_names();
// While set, "autocompletion" answers a stand-in object of class "message"
// (in "nobox", with the same answers) in place of the box.
bool &completing_box_as_message();

} // namespace editorsupport

#endif
