// The style menu of an object: its sections ("No Style", library and
// factory styles; greenroom styles never), the current style's position,
// and the chosen id mapped back to a style name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_menu.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/style_menu.h"
#include "vyl/vyl.h"

namespace {

// Flattens the menu to one string per item in menu order, with "-" for a separator, so a test can
// compare items and section headers in one go.
std::vector<std::string> texts(t_jpopupmenu *menu)
{
    std::vector<std::string> out;
    for (juce::PopupMenu::MenuItemIterator it(*jpopupmenu_getjucemenu(menu)); it.next();)
        out.push_back(it.getItem().isSeparator ? "-" : it.getItem().text.toStdString());
    return out;
}

// The index counts separators and section headers too, as the positions in texts() do. An index
// past the last item gives -1.
int id_at(t_jpopupmenu *menu, int index)
{
    int k = 0;
    for (juce::PopupMenu::MenuItemIterator it(*jpopupmenu_getjucemenu(menu)); it.next(); ++k)
        if (k == index)
            return it.getItem().itemID;
    return -1;
}

// The patcher the asking object is in: an object without a style table.
t_object *s_stand_in = nullptr;
t_object *stand_in_patcher(t_object *)
{
    return s_stand_in;
}

TEST(StyleMenu, SectionsPositionsAndIdsMapBack)
{
    style_initclass();
    t_class *plain = class_new("menuasker", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("nobox"), plain);
    t_object *x = static_cast<t_object *>(object_alloc(plain));
    s_stand_in = static_cast<t_object *>(object_alloc(plain));
    // The hook is shared state: it stays set until the end of the test, where it is cleared before
    // the object it answers with is freed.
    style_set_box_patcher_hook(stand_in_patcher);
    long selected = 0, section = 0;
    // Factory styles alone.
    style_storefactory(style_new(gensym("fa")), 0);
    style_storefactory(style_new(gensym("fb")), 0);
    style_storefactory(style_new(gensym("hidden")), 1);
    t_jpopupmenu *menu = style_getmenu(x, gensym("fb"), 0, &selected, &section);
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"No Style", "-", "Factory Styles:", "fa", "fb"}))
        << "greenroom styles never reach the menu";
    // Counted from 0 over every item: "No Style" 0, the separator 1, the header 2, "fa" 3, "fb" 4.
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(menu->look.styleNumber, 1);
    jpopupmenu_destroy(menu);

    // A library style too.
    style_store(nullptr, gensym("lib"), style_new(gensym("lib")));
    menu = style_getmenu(x, gensym(""), 100, &selected, &section);
    EXPECT_EQ(texts(menu),
              (std::vector<std::string>{"No Style", "-", "Library Styles:", "lib", "Factory Styles:", "fa", "fb"}));
    EXPECT_EQ(selected, 0) << "no style: the first item";
    // The offset is joined with a bitwise or, not added. 100 and 4000 share the bit 32, so the id
    // is 4068 and not 4100.
    EXPECT_EQ(id_at(menu, 3), 100 | 4000);
    // "fb" is the second factory style, hence 6001, and 100 | 6001 is 6005.
    EXPECT_EQ(id_at(menu, 6), 100 | 6001);
    jpopupmenu_destroy(menu);

    t_symbol *chosen = nullptr;
    // The ids passed here carry no offset. 6001 gives the factory style at place 1, 1 gives the
    // empty name of "No Style", and an id that matches nothing sets the result to null, which
    // differs from the empty name.
    style_handlemenu(x, 6001, &chosen);
    EXPECT_EQ(chosen, gensym("fb"));
    style_handlemenu(x, 1, &chosen);
    EXPECT_EQ(chosen, gensym(""));
    style_handlemenu(x, -1, &chosen);
    EXPECT_EQ(chosen, nullptr);
    style_handlemenu(x, 6099, &chosen);
    EXPECT_EQ(chosen, nullptr) << "an id past the table";
    // Looked up before the removal, since afterwards the name no longer leads to the object that
    // has to be freed.
    t_object *library = style_lookup(nullptr, gensym("lib"));
    style_remove(nullptr, gensym("lib"), 0);
    object_free(library);
    style_set_box_patcher_hook(nullptr);
    object_free(x);
    object_free(s_stand_in);
}

} // namespace
