// A fake console viewer box for the console view tests, until the viewer
// box exists: it answers the colours a console view's model asks of its
// owner ("background" and "textcolor" by row parity, "name_textcolor" with
// a normal and a highlight colour) and has the attributes the model reads
// ("fontname", "fontsize", "bgcolor", "selectionbg", "focused"); every
// event it hears ("selectionchanged", "rowdoubleclicked", "contextmenu",
// "tinge") is recorded as text.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_CONSOLE_OWNER_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_CONSOLE_OWNER_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct RecordingConsoleOwner {
    t_object ob;
    t_symbol *fontname;
    double fontsize;
    double bgcolor[4];
    double selectionbg[4];
    t_atom_long focused;
    double even[4], odd[4]; // row backgrounds
    double text[4];
    double name[4], highlight[4];
    std::vector<std::string> *heard; // "tinge 0x..." as "tinge <object or null>", "rowdoubleclicked 3", ...
    std::vector<long> *asked;        // every row index asked for a background
    void *contextRow;                // the row record of the last "contextmenu"
};

// A new owner with Arial 12, white and light grey rows, black text, blue
// names and red highlights, focused.
RecordingConsoleOwner *recording_console_owner_new();

} // namespace editorsupport

#endif
