// A test-only owner for text fields ("ttextowner", namespace "nobox"): the
// box attributes a field reads ("fontname", "fontsize", "fontface",
// "patching_rect", "presentation_rect", "presentation", "frozen_text", "textcolor"),
// a patcher to stand for its own ("#P"), and a record of the messages it
// gets from its field ("textchanged") and of every rectangle set on it.
// Beside it a fake view ("ttextview": "presentation", "locked" and the
// visible canvas rectangle it answers "getvisiblecanvasrect" with) and a
// fake patcher ("ttextpatcher": its "firstview").
#ifndef VYL_TESTS_EDITOR_SUPPORT_TEXT_OWNER_H
#define VYL_TESTS_EDITOR_SUPPORT_TEXT_OWNER_H

#include <string>
#include <vector>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace editorsupport {

struct TextOwner {
    t_object ob;
    t_symbol *fontname;
    double fontsize;
    t_atom_long fontface;
    double patching_rect[4];
    double presentation_rect[4];
    char presentation;
    t_object *frozen_text;
    t_jrgba textcolor;
    std::vector<std::string> *heard; // "textchanged", "set patching_rect 0 0 120 20"
};

struct TextView {
    t_object ob;
    char presentation;
    char locked;
    t_rect visible;
};

struct TextPatcher {
    t_object ob;
    t_object *firstview;
};

// A new view showing 0 0 400 300, and a new patcher without views.
TextView *text_view_new();
TextPatcher *text_patcher_new();

// A new owner in DejaVu Sans 12 at 100 100 100 20; free it with object_free.
TextOwner *text_owner_new();
// Gives the owner a patcher (any object) that its field finds as its own.
void text_owner_set_patcher(TextOwner *owner, t_object *patcher);

} // namespace editorsupport

#endif
