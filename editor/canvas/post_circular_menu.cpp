/*
 * The circular box menus: the button area and logo circle, the modify
 * menu with its enumerated entries, submenus and hover reports, the inlet
 * menu, and how a chosen entry finds its command and goes to its receiver.
 */
#include "post_circular_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "box_component.h"
#include "patcher_component.h"
#include "../popups/popup_menu.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/mess.h"
#include "vyl/jbox.h"
#include "vyl/obex.h"

namespace vyl::editor {

// Shows a box's popup menus and carries the choice to the object that acts on it. show keeps a
// record on the stack while it selects the box, builds the popup and waits for the result.
// Building asks the view for the entries of each enumerated command and files their value arrays
// under the command's name. A popup id packs the model item's id above the entry's index, so
// popupAction can get from the result back to the command, the shown text and the values.
// showInletMenu ends in the same popupAction, but sets no hover callback.
bool PostCircularMenu::isPointOverButton(BoxComponent *box, const juce::MouseEvent &e)
{
    if (!box)
        return false;
    juce::Point<int> at = e.getEventRelativeTo(box).getPosition();
    double px = 0, py = 0;
    box->zoomController->componentPositionToCanvas(box, at.x, at.y, px, py);
    double x = 0, y = 0, w = 0, h = 0;
    box->getBoundsCanvasRelative(x, y, w, h);
    // A box less than 8 units high has no button area.
    if (h < 8.0)
        return false;
    double m = BoxComponent::getMargin();
    x += m;
    y += m;
    double inner = h - 2 * m;
    // The area is a strip 6 units wide inside the left margin, with a tenth of the full height cut
    // off at top and bottom. For a height of 24 and a margin of 2, it runs from 2.4 to 17.6 below
    // the inner top edge.
    return px >= x && px < x + 6.0 && py >= y + 0.1 * h && py < y + inner - 0.1 * h;
}

void PostCircularMenu::paintLogoCircle(juce::Graphics &g, int p, int s, bool highlighted, bool pressed)
{
    juce::Colour fill, outline;
    jcolor_getjucecolor(gensym("patcher_circle_fill"), fill);
    jcolor_getjucecolor(gensym("patcher_circle_outline"), outline);
    g.setColour(fill);
    g.fillEllipse(float(p), float(p), float(s), float(s));
    juce::Path arrow;
    // The arrow is set in fractions of the circle's size: for p 0 and s 20 its corners are (7, 5),
    // (15, 10) and (7, 15).
    arrow.addTriangle(p + 0.35f * s, p + 0.25f * s, p + 0.75f * s, p + 0.5f * s, p + 0.35f * s, p + 0.75f * s);
    g.setColour(highlighted || pressed ? outline.darker(0.7f) : outline);
    g.fillPath(arrow);
}

namespace {

// Marks the popup ids of enumerated entries. It lies above the item id, which sits in bits 16 and
// up, so item ids must stay below 0x4000 to keep clear of it.
constexpr int kEnumeratedBit = 0x40000000;
constexpr t_atom_long kFormB = 0x2000; // the view adds its own items

/* The command of the model item with that id, else of that menu id. */
t_jcommand *commandOfItemId(t_jmenu *menu, long id)
{
    for (t_atom_long k = 0; menu && menu->items && k < linklist_getsize(menu->items); ++k) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, k));
        if (item && item->command && item->id == id)
            return item->command;
    }
    return jcommand_fromid(id);
}

int menu_item_id_of(int popupId)
{
    // Undoes the packing of add_entry: item 100, entry 3 is 0x40640003; the shift leaves 0x4064,
    // and clearing the mark gives 0x64, which is 100. The entry's index is read separately with
    // 0xffff.
    return (popupId >> 16) & ~0x4000;
}

/* What a form-A enumeration hands back; the arrays are the view's blocks. */
struct Enumeration {
    long count = 0;
    t_symbol **texts = nullptr;
    void **icons = nullptr;
    void **shortcuts = nullptr;
    t_symbol **values = nullptr;
    char keep = 0;

    /* The arrays belong to the menu unless the view keeps them. */
    void freeArrays()
    {
        if (keep)
            return;
        // The values array is not among the blocks freed: its pointer goes into the values table
        // and is sent along with the chosen entry.
        for (void *block : {static_cast<void *>(texts), static_cast<void *>(icons), static_cast<void *>(shortcuts)})
            if (block)
                sysmem_freeptr(block);
    }
};

/* An entry's index is the low half of its popup id. */
constexpr long kMostEntries = 0xffff;

Enumeration enumerate(t_object *view, t_jcommand *command, t_object *box)
{
    Enumeration e;
    if (view && zgetfn(view, command->enummsg))
        object_method(view, command->enummsg, command->enummsg, box, &e.count, &e.texts, &e.icons, &e.shortcuts,
                      &e.values, &e.keep);
    // Without texts the count becomes 0, so the loops that read texts by index do not run.
    if (!e.texts || e.count < 0)
        e.count = 0;
    // A larger index would spill into the item id: entry 65536 would set bit 16 and point to
    // another item.
    e.count = std::min(e.count, kMostEntries);
    return e;
}

void add_header(t_jpopupmenu *popup, const char *text, t_symbol *colourName)
{
    juce::PopupMenu::Item header(juce::String::fromUTF8(text ? text : ""));
    header.isSectionHeader = true;
    header.isEnabled = false;
    juce::Colour c;
    // A colour name that does not resolve leaves the header in the menu's default colour.
    if (colourName && jcolor_getjucecolor(colourName, c))
        header.colour = c;
    jpopupmenu_getjucemenu(popup)->addItem(std::move(header));
}

t_symbol *header_colour_name(t_jcommand *command)
{
    char name[256];
    std::snprintf(name, sizeof name, "%s_header", command->name->s_name);
    return gensym(name);
}

int item_count(t_jpopupmenu *popup)
{
    // JUCE does not count separators here, so a popup holding only its header and separators still
    // counts as having just the header.
    return jpopupmenu_getjucemenu(popup)->getNumItems();
}

void add_section_header(t_jpopupmenu *popup, t_jcommand *command)
{
    add_header(popup, command->label ? command->label->s_name : "", header_colour_name(command));
}

/* One entry: "(" disabled, "!" checked, the mark itself not shown. */
void add_entry(t_jpopupmenu *popup, const Enumeration &e, long i, long menuItemId)
{
    const char *text = e.texts[i] ? e.texts[i]->s_name : "";
    // Only the first character is read as a mark: "(!x" is disabled, not checked, and shows "!x".
    // A null text becomes an empty entry.
    const bool disabled = text[0] == '(', checked = text[0] == '!';
    auto *icon = e.icons ? static_cast<t_jsurface *>(e.icons[i]) : nullptr;
    auto *shortcut = e.shortcuts ? static_cast<t_symbol *>(e.shortcuts[i]) : nullptr;
    jpopupmenu_additemwithshortcut(popup, int((menuItemId << 16) | i | kEnumeratedBit),
                                   disabled || checked ? text + 1 : text, nullptr, checked, disabled, icon, nullptr,
                                   shortcut ? shortcut->s_name : nullptr);
}

bool is_text(const Enumeration &e, long i, const char *text)
{
    return e.texts[i] && !std::strcmp(e.texts[i]->s_name, text);
}

/* The entries of the inlet menu: "-" separators and entries. */
void add_entries(t_jpopupmenu *popup, const Enumeration &e, long menuItemId)
{
    // Separators use up an index too: for "A", "-", "B" the entries get 0 and 2, so the number
    // sent back fits the view's own arrays.
    for (long i = 0; i < e.count; ++i) {
        if (is_text(e, i, "-"))
            jpopupmenu_addseparator(popup);
        else
            add_entry(popup, e, i, menuItemId);
    }
}

/* The open submenus of an enumeration, innermost last, with the titles
   they get in their parents. */
struct SubmenuStack {
    struct Open {
        t_jpopupmenu *parent;
        std::string title;
        int headers; // the submenu's own header is nothing to choose
    };
    t_jpopupmenu *current;
    std::vector<Open> open;

    void push(const char *title, t_symbol *headerColour = nullptr)
    {
        // The parent is saved before current is replaced; pop needs it to hang the finished
        // submenu in place.
        open.push_back({current, title ? title : "", headerColour ? 1 : 0});
        current = jpopupmenu_create();
        jpopupmenu_setstandardstyle(current, 1, 0, 0);
        if (headerColour)
            add_header(current, title, headerColour);
    }
    /* A submenu with items goes into its parent under its title. */
    void pop()
    {
        // Needs at least one open submenu, which the callers check first.
        t_jpopupmenu *done = current;
        Open o = open.back();
        open.pop_back();
        current = o.parent;
        // A submenu holding nothing beyond its own header is dropped. The popup made by push is
        // destroyed in either case.
        if (item_count(done) > o.headers)
            jpopupmenu_addsubmenu(current, o.title.c_str(), done, 0);
        jpopupmenu_destroy(done);
    }
};

/* The entries of the modify menu, with "##pushsubmenu##" opening a
   submenu titled and headed by its value and "##popsubmenu##" closing
   it; a pop without a push is ignored, and what is left open at the end
   is closed there. */
void add_nested_entries(SubmenuStack &stack, const Enumeration &e, t_jcommand *command, long menuItemId)
{
    // The depth on entry is the floor: a submenu that makePopup opened for the whole command
    // cannot be closed by a stray pop among the entries.
    const size_t base = stack.open.size();
    for (long i = 0; i < e.count; ++i) {
        if (is_text(e, i, "-")) {
            jpopupmenu_addseparator(stack.current);
        } else if (is_text(e, i, "##pushsubmenu##")) {
            // The title comes from the values array at the marker's own index; without one the
            // submenu has an empty title.
            stack.push(e.values && e.values[i] ? e.values[i]->s_name : "", header_colour_name(command));
        } else if (is_text(e, i, "##popsubmenu##")) {
            if (stack.open.size() > base)
                stack.pop();
        } else {
            add_entry(stack.current, e, i, menuItemId);
        }
    }
    while (stack.open.size() > base)
        stack.pop();
}

/* The distinct commands of a model menu's items in order, each with its
   first item: the model holds an enumerated command's entries (or its
   stand-in), and the command is asked once.  A null command stands for
   a separator; an item without a command is logged and left out. */
std::vector<t_jmenuitem *> command_items(t_jmenu *model)
{
    std::vector<t_jmenuitem *> items;
    std::vector<t_jcommand *> seen;
    for (t_atom_long k = 0; model && model->items && k < linklist_getsize(model->items); ++k) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(model->items, k));
        if (!item)
            continue;
        // Separators are kept each time they occur; only commands are reduced to their first item.
        if (item->kind == JMENUITEM_SEPARATOR) {
            items.push_back(item);
            continue;
        }
        if (!item->command) {
            cpost("item without a command index %d\n", int(k));
            continue;
        }
        if (std::find(seen.begin(), seen.end(), item->command) != seen.end())
            continue;
        seen.push_back(item->command);
        items.push_back(item);
    }
    return items;
}

bool is_enumerated(t_jcommand *command)
{
    // A command with an empty enumeration message counts as a plain one.
    return command->enummsg && command->enummsg->s_name[0];
}

/* The text a plain command shows: a name its target left in the view's
   "getname" entry while asked whether it is enabled, else its label. */
const char *plain_item_text(t_object *view, t_jcommand *command, long &enabled)
{
    static t_symbol *const getname = gensym("getname");
    // Must come before the enable query: a name left over from an earlier command would otherwise
    // be shown for this one.
    object_obex_chuck(view, getname);
    enabled = jcommand_getenable(command, view) != 0;
    t_symbol *named = nullptr;
    if (object_obex_lookupsym(view, getname, &named) == KERNEL_ERR_NONE && named && named->s_name[0])
        return named->s_name;
    return command->label ? command->label->s_name : "";
}

t_symbol *menu_class_name(t_object *box)
{
    static t_symbol *const getmenuclassname = gensym("getmenuclassname");
    t_object *wrapped = jbox_get_object(box);
    t_symbol *name = nullptr;
    // The box itself is asked first, then the object it wraps; if neither gives a name, the class
    // name of the wrapped object, or else of the box, is used. The result is never null, so
    // callers read s_name directly.
    if (zgetfn(box, getmenuclassname))
        object_method(box, getmenuclassname, &name);
    else if (wrapped && zgetfn(wrapped, getmenuclassname))
        object_method(wrapped, getmenuclassname, &name);
    if (!name)
        name = object_classname(wrapped ? wrapped : box);
    return name ? name : gensym("");
}

constexpr int kNoHoverId = 0x4734a34f;

void item_callback(void *arg, const char *text, int itemid, int first, int second, int separator, void *data)
{
    // The argument is the record that makePopup registered, so the callback must be cleared before
    // that record goes away; popup does this.
    static_cast<PostCircularMenu *>(arg)->doItemCallback(text, itemid, first, second, separator != 0, data);
}

bool find_item_text(int id, const juce::PopupMenu &menu, char **text, bool insideSubmenusOnly)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        // An entry that opens a submenu is searched inside but never matched itself. The
        // restriction to submenus holds for the top level only: the recursive call passes false,
        // so deeper entries do match.
        if (item.subMenu) {
            if (find_item_text(id, *item.subMenu, text, false))
                return true;
        } else if (!insideSubmenusOnly && item.itemID == id) {
            // The found text is copied into a new memory block, terminator included, which the
            // caller must free; here sendPopupResultMesssage does so.
            juce::String shown = item.text;
            const size_t size = std::strlen(shown.toRawUTF8()) + 1;
            *text = static_cast<char *>(sysmem_newptr(long(size)));
            std::memcpy(*text, shown.toRawUTF8(), size);
            return true;
        }
    }
    return false;
}

} // namespace

PostCircularMenu::PostCircularMenu(BoxComponent *b, PatcherComponent *c)
    : box(b), canvas(c), menu(jmenu_lookup(gensym("modifymenu")))
{}

PostCircularMenu::~PostCircularMenu()
{
    jpopupmenu_destroy(popupMenu);
    if (values)
        object_free(values);
}

void PostCircularMenu::show(BoxComponent *box, PatcherComponent *canvas)
{
    if (!box || !box->box || !canvas || !canvas->getPatcherView())
        return;
    PostCircularMenu record(box, canvas);
    // Selecting comes before building because the enable queries for plain commands are handed
    // only the view, not the box.
    record.selectBox();
    record.makePopup();
    record.popup();
    // The box may be gone (Cut, Clear): the view keeps no word of it.
    object_obex_chuck(canvas->getPatcherView(), gensym("menu"));
}

void PostCircularMenu::selectBox()
{
    // A running text edit is ended before the selection changes.
    if (box->isEditing())
        box->endEdit();
    t_atom only;
    atom_setobj(&only, box->box);
    // Replaces the whole selection with this one box.
    object_attr_setvalueof(canvas->getPatcherView(), gensym("selectedboxes"), 1, &only);
}

void PostCircularMenu::makePopup()
{
    t_object *view = canvas->getPatcherView();
    t_object *object = box->box;
    if (!menu || !menu->items)
        return;
    jpopupmenu_setitemcallback(item_callback, this);
    popupMenu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(popupMenu, 1, 0, 0);
    add_header(popupMenu, menu_class_name(object)->s_name, gensym("patcher_circle_fill"));
    // While the menu is built and shown, the view holds the box under "menu", where code that is
    // handed only the view can find it; show removes the entry afterwards.
    object_obex_storeflags(view, gensym("menu"), object, OBJ_FLAG_REF);
    values = hashtab_new(0);
    hashtab_flags(values, OBJ_FLAG_DATA); // the views' arrays are not ours to free
    // The count with just the class header, compared at the end to tell whether any command added
    // something.
    const int headerOnly = item_count(popupMenu);
    long nextId = 100;
    for (t_jmenuitem *item : command_items(menu)) {
        t_jcommand *command = item->command;
        if (!command) {
            jpopupmenu_addseparator(popupMenu);
            continue;
        }
        // A plain command's popup id has no enumerated mark and a low half of 0, so hovering over
        // it is not reported and choosing it sends index 0.
        if (!is_enumerated(command)) {
            long enabled = 1;
            const char *text = plain_item_text(view, command, enabled);
            if (command->flags & JCOMMAND_FLAG_HEADER)
                add_header(popupMenu, command->label ? command->label->s_name : "", nullptr);
            else
                jpopupmenu_additem(popupMenu, int(item->id << 16), text, nullptr, command->state != 0, !enabled,
                                   nullptr);
            continue;
        }
        if (!item->id)
            item->id = nextId++;
        SubmenuStack stack{popupMenu, {}};
        const bool ownSubmenu = command->flags & JCOMMAND_FLAG_SUBMENU;
        // With this flag all the command's entries go into one submenu under its label. No header
        // colour is passed, so that submenu has no header and a single entry is enough to keep it.
        if (ownSubmenu)
            stack.push(command->label ? command->label->s_name : "");
        void *stored = nullptr;
        if (command->flags & kFormB) {
            // The view is given the menu being filled and a base id: for item 100 that is
            // 0x40640000. No value array comes back, so null is stored for the command.
            if (zgetfn(view, command->enummsg))
                object_method(view, command->enummsg, object, t_atom_long((item->id << 16) | kEnumeratedBit),
                              &stack.current, nullptr);
        } else {
            Enumeration e = enumerate(view, command, object);
            add_nested_entries(stack, e, command, item->id);
            stored = e.values;
            e.freeArrays();
        }
        // Closes the command's own submenu, if one was opened; when the command added no entries,
        // the submenu is not shown.
        while (!stack.open.empty())
            stack.pop();
        hashtab_storeflags(values, command->name, static_cast<t_object *>(stored), OBJ_FLAG_DATA);
    }
    // Only the class's header: there is nothing to choose.
    if (item_count(popupMenu) <= headerOnly) {
        jpopupmenu_destroy(popupMenu);
        // With no popup, popup() shows nothing but still clears the callback and frees the values.
        popupMenu = nullptr;
    }
}

void PostCircularMenu::popup()
{
    int result = 0;
    if (popupMenu) {
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_view(box->box, canvas->getPatcherView(), &r);
        int sx = 0, sy = 0;
        // The popup is placed from the middle of the box's left edge, converted to screen
        // coordinates.
        canvas->canvasToScreen(r.x, r.y + r.height / 2, sx, sy);
        result = jpopupmenu_popup_centered(popupMenu, 0, sx, sy);
    }
    // The callback holds a pointer to this record, which lives only as long as show runs.
    jpopupmenu_setitemcallback(nullptr, nullptr);
    // A null text ends a hover report still open, so the view hears that the hover is over before
    // the choice is acted on.
    doItemCallback(nullptr, 0, 0, 0, false, nullptr);
    // A result of 0 means no choice. The action reads both the popup and the values table, so both
    // are kept until it returns.
    if (result)
        popupAction(menu, box->box, popupMenu, result, values, canvas->getPatcherView(), true);
    if (values)
        object_free(values);
    // Keeps the destructor from freeing the table a second time.
    values = nullptr;
}

void PostCircularMenu::doItemCallback(const char *text, int id, int first, int second, bool isSubmenu, void *data)
{
    static t_symbol *const enumitemtrack = gensym("enumitemtrack");
    t_object *view = canvas->getPatcherView();
    // Empty text, id 0, the no-hover id and a submenu's title all count as leaving the tracked
    // entry.
    if (text && text[0] && id != 0 && id != kNoHoverId && !isSubmenu) {
        if (!(id & kEnumeratedBit))
            return;
        t_jcommand *command = commandOfItemId(menu, menu_item_id_of(id));
        if (!command)
            return;
        object_method(view, enumitemtrack, command->name, box->box, gensym(text), t_atom_long(id & 0xffff),
                      t_atom_long(first), t_atom_long(second), data);
        trackedCommand = command;
        trackedItemId = id;
        return;
    }
    // The end of a hover is sent once per tracked entry; further leave calls find no command and
    // send nothing.
    if (!trackedCommand)
        return;
    object_method(view, enumitemtrack, trackedCommand->name, box->box, nullptr, t_atom_long(0), t_atom_long(0),
                  t_atom_long(0), data);
    trackedCommand = nullptr;
    trackedItemId = 0;
}

bool PostCircularMenu::getItemText(int id, const juce::PopupMenu &menu, char **text)
{
    return find_item_text(id, menu, text, false);
}

bool PostCircularMenu::getSubmenuItemText(int id, const juce::PopupMenu &menu, char **text)
{
    return find_item_text(id, menu, text, true);
}

void PostCircularMenu::showInletMenu(BoxComponent *box, t_object *view, int, int)
{
    t_jmenu *model = jmenu_lookup(gensym("boxinletmenu"));
    if (!box || !box->box || !view || !model || !model->items)
        return;
    t_jpopupmenu *popup = jpopupmenu_create();
    jpopupmenu_setstandardstyle(popup, 1, 0, 0);
    t_hashtab *values = hashtab_new(0);
    hashtab_flags(values, OBJ_FLAG_DATA); // the views' arrays are not ours to free
    // Unlike in the modify menu, the items get new ids each time the menu is shown, counting up
    // from 500.
    long nextId = 500;
    for (t_jmenuitem *item : command_items(model)) {
        t_jcommand *command = item->command;
        // Separators and plain commands have no place in this menu; each enumerated command gets a
        // header followed by its entries.
        if (!command || !is_enumerated(command))
            continue;
        item->id = nextId++;
        Enumeration e = enumerate(view, command, box->box);
        add_section_header(popup, command);
        add_entries(popup, e, item->id);
        hashtab_storeflags(values, command->name, reinterpret_cast<t_object *>(e.values), OBJ_FLAG_DATA);
        e.freeArrays();
    }
    // The two last parameters of this method are unnamed and unused: the popup is placed by the
    // box's position.
    int result = jpopupmenu_popup_abovebox(popup, box->box, view, 0, 0);
    if (result)
        popupAction(model, box->box, popup, result, values, view, false);
    // Freed only after popupAction, which looks up the chosen command's values in it.
    object_free(values);
    jpopupmenu_destroy(popup);
}

void PostCircularMenu::popupAction(t_jmenu *menu, t_object *box, t_jpopupmenu *popup, int result, t_hashtab *values,
                                   t_object *view, bool submenuAware)
{
    const int id = menu_item_id_of(result);
    const juce::PopupMenu &shown = *jpopupmenu_getjucemenu(popup);
    for (t_atom_long k = 0; menu && menu->items && k < linklist_getsize(menu->items); ++k) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, k));
        if (!item || !item->command || item->id != id)
            continue;
        // The text is looked up in the popup as shown, by the full result id, since the model does
        // not hold the entries a view has enumerated.
        char *text = nullptr;
        if (submenuAware && (item->command->flags & 8))
            getSubmenuItemText(result, shown, &text);
        else
            getItemText(result, shown, &text);
        sendPopupResultMesssage(box, view, result, values, text, item->command);
        // The first item with the id takes the choice, so one result sends one message.
        return;
    }
    cpost("no menu item found %d %d\n", id, result & 0xffff);
}

void PostCircularMenu::sendPopupResultMesssage(t_object *box, t_object *view, int result, t_hashtab *values, char *text,
                                               t_jcommand *command)
{
    // The receiver gets four arguments: the entry's index, its text, the box and the command's
    // value array. Result 0x40640003 sends index 3.
    t_atom argv[4];
    atom_setlong(argv, result & 0xffff);
    atom_setsym(argv + 1, gensym(text ? text : ""));
    // The text block was allocated by the lookup and belongs to this method; it is freed once its
    // symbol is made.
    if (text)
        sysmem_freeptr(text);
    atom_setobj(argv + 2, box);
    t_object *stored = nullptr;
    if (values)
        hashtab_lookup(values, command->name, &stored);
    // Stays null for a plain command, which has no entry in the table.
    atom_setobj(argv + 3, stored);
    // A command aimed at "vyl" goes to the object bound to that symbol, any other to the view. If
    // nothing is bound, no message is sent.
    t_object *receiver = command->target == gensym("vyl") ? static_cast<t_object *>(gensym("vyl")->s_thing) : view;
    // Commands answer through a result atom; without one they are refused.
    t_atom answer;
    if (receiver)
        object_method_typed(receiver, command->name, 4, argv, &answer);
}

} // namespace vyl::editor
