// A test-only client of the drag list, class "tdragclient" (namespace
// "nobox"): it answers the drag list's questions from its fields and
// records every message it gets as text ("itemmousedown 2 5 10" with the
// point's x and y), paints each row and managed cell in its colour, and
// has the attributes "bgcolor", "elementcolor" and "dragrole".
#ifndef VYL_TESTS_EDITOR_SUPPORT_DRAGLIST_CLIENT_H
#define VYL_TESTS_EDITOR_SUPPORT_DRAGLIST_CLIENT_H

#include <string>
#include <vector>

#include "vyl/jgraphics_types.h"
#include "vyl/types.h"

namespace editorsupport {

struct DragClient {
    t_object ob;
    std::vector<std::string> *heard;
    long items;                        // "getnumitems" (may be negative)
    std::vector<std::string> *menu;    // "getcontextualmenu"
    std::vector<std::string> *sources; // "getitem_source", by index
    long wants;                        // "wantsmouseclick" and "wantsmousedrag"
    long draggable;                    // "getdragdescription"
    long dropanswer;                   // "candropfiles", "dropfiles", "item_acceptsdrag", "item_dragdrop"
    long takesdrops;                   // "acceptsdrag"
    long managed;                      // "photomanagecontent"
    t_jrgba paint;                     // the rows' and managed cells' colour
    t_jrgba bgcolor, elementcolor;     // attributes, while "coloured"
    long coloured;
    t_symbol *dragrole;
};

// A client with no items, wanting nothing; freed with object_free.
DragClient *drag_client_new(std::vector<std::string> *heard);
// What it heard that starts with the word.
std::vector<std::string> drag_client_heard(const DragClient *x, const std::string &word);

} // namespace editorsupport

#endif
