/*
 * The style menu from which a user picks an object's style: "No Style",
 * then the patcher's local styles, the library styles and the factory
 * styles, each section under its header, and the chosen item's id turned
 * back into a style name (a library style is first copied into the
 * object's patcher).  Ids are the caller's base or'ed with 1 for "No
 * Style", 2000 + i, 4000 + i and 6000 + i for the sections' items.
 */
#include <string>
#include <vector>

#include "vyl/internal/style_menu.h"

#include "vyl/internal/jstyle.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

// Builds the style menu and turns a chosen id back into a style name. style_getmenu() fetches the
// three name lists, adds a section for each list that has names, and counts rows as it goes so
// that it can report the row and section of the current style. style_handlemenu() compares ids
// with the bare ranges, so the caller has to take its base off first. It fetches the lists again
// and picks by index, which means the lists must not change between showing the menu and handling
// the answer.
enum : long { k_local = 2000, k_library = 4000, k_factory = 6000 };

std::vector<t_symbol *> local_names(t_object *x)
{
    long count = 0;
    t_symbol **names = nullptr;
    style_getnames(x, &count, &names);
    // A null array gives an empty range whatever the count says. The symbols are copied out as
    // pointers, so the array itself can be freed at once.
    std::vector<t_symbol *> out(names, names + (names ? count : 0));
    sysmem_freeptr(names);
    return out;
}

std::vector<t_symbol *> factory_names()
{
    long count = 0;
    t_symbol **names = nullptr;
    style_getfactorynames(&count, &names);
    std::vector<t_symbol *> out(names, names + (names ? count : 0));
    sysmem_freeptr(names);
    return out;
}

// Carries what the sections share while the menu is filled. The position is the row at which the
// next entry will land, with headers and separators counted too.
struct Builder {
    t_jpopupmenu *menu;
    t_symbol *current;
    long base;
    long *selected;
    long position = 0;
    bool has_no_style = false;

    // Each section calls this before its header, but the entry is added once, by the first section
    // that has names. With no styles at all the menu therefore stays empty.
    void no_style()
    {
        if (has_no_style)
            return;
        if (current == gensym(""))
            *selected = position;
        jpopupmenu_additem(menu, static_cast<int>(base | 1), str_tr("No Style"), nullptr, 0, 0, nullptr);
        jpopupmenu_addseparator(menu);
        // The item and the separator take two rows, so the first header is row 2.
        position += 2;
        has_no_style = true;
    }
};

} // namespace

const char *style_menutitle(t_object *context, t_symbol *name)
{
    // The text lives in one static string and is overwritten by the next call, so a caller must
    // use or copy it before asking for another title.
    static std::string title;
    t_object *found = style_lookup(context, name);
    t_symbol *parent = found ? reinterpret_cast<t_style *>(found)->s_parentstyle : nullptr;
    if (parent && parent != gensym(""))
        title = std::string(name->s_name) + " (" + str_tr("based on") + " " + parent->s_name + ")";
    else
        title = name ? name->s_name : "";
    return title.c_str();
}

t_jpopupmenu *style_getmenu(t_object *x, t_symbol *current, long base, long *selected, long *section)
{
    if (!x || !selected || !section)
        return nullptr;
    *selected = -1;
    *section = 0;
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    // A null current style is treated like the empty name, which selects "No Style".
    Builder b{menu, current ? current : gensym(""), base, selected};
    long sections = 0;
    const std::vector<t_symbol *> local = local_names(x), library = local_names(nullptr), factory = factory_names();
    if (!local.empty()) {
        b.no_style();
        jpopupmenu_addheader(menu, str_tr("Local Styles:"));
        for (size_t i = 0; i < local.size(); ++i) {
            // Symbols are unique per text, so comparing pointers compares names.
            bool ticked = local[i] == b.current;
            if (ticked) {
                *selected = static_cast<long>(i) + 3;
                *section = 1;
            }
            jpopupmenu_additem(menu, static_cast<int>(base | (k_local + static_cast<long>(i))),
                               style_menutitle(nullptr, local[i]), nullptr, ticked, 0, nullptr);
        }
        // Three rows come before the local items: "No Style", the separator and the header. With 4
        // local styles the next header is row 7.
        b.position = static_cast<long>(local.size()) + 3;
        ++sections;
    }
    if (!library.empty()) {
        b.no_style();
        jpopupmenu_addheader(menu, str_tr("Library Styles:"));
        for (size_t i = 0; i < library.size(); ++i)
            jpopupmenu_additem(menu, static_cast<int>(base | (k_library + static_cast<long>(i))),
                               style_menutitle(nullptr, library[i]), nullptr, 0, 0, nullptr);
        // One header plus the items: after 4 local and 2 library styles the position is 7 + 2 + 1
        // = 10, the factory header's row, and the first factory item is row 11.
        b.position += static_cast<long>(library.size()) + 1;
        ++sections;
    }
    if (!factory.empty()) {
        b.no_style();
        jpopupmenu_addheader(menu, str_tr("Factory Styles:"));
        for (size_t i = 0; i < factory.size(); ++i) {
            bool ticked = factory[i] == b.current;
            if (ticked) {
                *selected = b.position + 1 + static_cast<long>(i);
                *section = sections + 1;
            }
            jpopupmenu_additem(menu, static_cast<int>(base | (k_factory + static_cast<long>(i))), factory[i]->s_name,
                               nullptr, ticked, 0, nullptr);
        }
    }
    return menu;
}

void style_handlemenu(t_object *x, long id, t_symbol **chosen)
{
    if (!chosen)
        return;
    *chosen = nullptr;
    // An index outside the list gives null, not a wrong name.
    auto pick = [](const std::vector<t_symbol *> &names, long index) {
        return index >= 0 && index < static_cast<long>(names.size()) ? names[static_cast<size_t>(index)] : nullptr;
    };
    if (id < 0)
        return;
    // Ids from 0 to 1999 all mean "No Style", so a dismissed menu has to arrive here as a negative
    // id to leave the choice null.
    if (id < k_local) {
        *chosen = gensym("");
    } else if (id < k_library) {
        *chosen = pick(local_names(x), id - k_local);
    } else if (id < k_factory) {
        // For id 4002 this is the library style at index 2. The merge gets the address of the
        // name, so the answer is taken after the call and follows a name the merge puts there.
        t_symbol *name = pick(local_names(nullptr), id - k_library);
        if (name)
            style_merge(x, &name);
        *chosen = name;
    } else {
        *chosen = pick(factory_names(), id - k_factory);
    }
}
