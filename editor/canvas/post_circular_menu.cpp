/*
 * The circular box menus: the button area and logo circle, the inlet menu,
 * and how a chosen entry finds its command and goes to its receiver.
 */
#include "post_circular_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

namespace vyl::editor {

bool PostCircularMenu::isPointOverButton(BoxComponent *box, const juce::MouseEvent &e)
{
    if (!box)
        return false;
    juce::Point<int> at = e.getEventRelativeTo(box).getPosition();
    double px = 0, py = 0;
    box->zoomController->componentPositionToCanvas(box, at.x, at.y, px, py);
    double x = 0, y = 0, w = 0, h = 0;
    box->getBoundsCanvasRelative(x, y, w, h);
    if (h < 8.0)
        return false;
    double m = BoxComponent::getMargin();
    x += m;
    y += m;
    double inner = h - 2 * m;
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
    arrow.addTriangle(p + 0.35f * s, p + 0.25f * s, p + 0.75f * s, p + 0.5f * s, p + 0.35f * s, p + 0.75f * s);
    g.setColour(highlighted || pressed ? outline.darker(0.7f) : outline);
    g.fillPath(arrow);
}

void PostCircularMenu::show(BoxComponent *, PatcherComponent *) {}

namespace {

constexpr int kEnumeratedBit = 0x40000000;

int menu_item_id_of(int popupId)
{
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

    void freeArrays()
    {
        for (void *block : {static_cast<void *>(texts), static_cast<void *>(icons), static_cast<void *>(shortcuts)})
            if (block)
                sysmem_freeptr(block);
    }
};

Enumeration enumerate(t_object *view, t_jcommand *command, t_object *box)
{
    Enumeration e;
    if (view && zgetfn(view, command->enummsg))
        object_method(view, command->enummsg, command->enummsg, box, &e.count, &e.texts, &e.icons, &e.shortcuts,
                      &e.values, &e.keep);
    if (!e.texts)
        e.count = 0;
    return e;
}

void add_section_header(t_jpopupmenu *popup, t_jcommand *command)
{
    juce::PopupMenu::Item header(juce::String::fromUTF8(command->label ? command->label->s_name : ""));
    header.isSectionHeader = true;
    header.isEnabled = false;
    char name[256];
    std::snprintf(name, sizeof name, "%s_header", command->name->s_name);
    juce::Colour c;
    if (jcolor_getjucecolor(gensym(name), c))
        header.colour = c;
    jpopupmenu_getjucemenu(popup)->addItem(std::move(header));
}

/* The entries: "-" separators, "(" disabled and "!" checked entries. */
void add_entries(t_jpopupmenu *popup, const Enumeration &e, long menuItemId)
{
    for (long i = 0; i < e.count; ++i) {
        const char *text = e.texts[i] ? e.texts[i]->s_name : "";
        if (!std::strcmp(text, "-")) {
            jpopupmenu_addseparator(popup);
            continue;
        }
        const bool disabled = text[0] == '(', checked = text[0] == '!';
        auto *icon = e.icons ? static_cast<t_jsurface *>(e.icons[i]) : nullptr;
        auto *shortcut = e.shortcuts ? static_cast<t_symbol *>(e.shortcuts[i]) : nullptr;
        jpopupmenu_additemwithshortcut(popup, int((menuItemId << 16) | i | kEnumeratedBit),
                                       disabled || checked ? text + 1 : text, nullptr, checked, disabled, icon, nullptr,
                                       shortcut ? shortcut->s_name : nullptr);
    }
}

bool find_item_text(int id, const juce::PopupMenu &menu, char **text, bool insideSubmenusOnly)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        if (item.subMenu) {
            if (find_item_text(id, *item.subMenu, text, false))
                return true;
        } else if (!insideSubmenusOnly && item.itemID == id) {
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
    long nextId = 500;
    std::vector<t_jcommand *> enumerated;
    for (t_atom_long k = 0; k < linklist_getsize(model->items); ++k) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(model->items, k));
        t_jcommand *command = item ? item->command : nullptr;
        // The model holds an enumerated command's entries (or its stand-in):
        // the command is asked once.
        if (!command || !command->enummsg || !command->enummsg->s_name[0] ||
            std::find(enumerated.begin(), enumerated.end(), command) != enumerated.end())
            continue;
        enumerated.push_back(command);
        item->id = nextId++;
        Enumeration e = enumerate(view, command, box->box);
        add_section_header(popup, command);
        add_entries(popup, e, item->id);
        hashtab_storeflags(values, command->name, reinterpret_cast<t_object *>(e.values), OBJ_FLAG_DATA);
        e.freeArrays();
    }
    int result = jpopupmenu_popup_abovebox(popup, box->box, view, 0, 0);
    if (result)
        popupAction(model, box->box, popup, result, values, view, false);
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
        char *text = nullptr;
        if (submenuAware && (item->command->flags & 8))
            getSubmenuItemText(result, shown, &text);
        else
            getItemText(result, shown, &text);
        sendPopupResultMesssage(box, view, result, values, text, item->command);
        return;
    }
    cpost("no menu item found %d %d\n", id, result & 0xffff);
}

void PostCircularMenu::sendPopupResultMesssage(t_object *box, t_object *view, int result, t_hashtab *values, char *text,
                                               t_jcommand *command)
{
    t_atom argv[4];
    atom_setlong(argv, result & 0xffff);
    atom_setsym(argv + 1, gensym(text ? text : ""));
    if (text)
        sysmem_freeptr(text);
    atom_setobj(argv + 2, box);
    t_object *stored = nullptr;
    if (values)
        hashtab_lookup(values, command->name, &stored);
    atom_setobj(argv + 3, stored);
    t_object *receiver = command->target == gensym("vyl") ? static_cast<t_object *>(gensym("vyl")->s_thing) : view;
    if (receiver)
        object_method_typed(receiver, command->name, 4, argv, nullptr);
}

} // namespace vyl::editor
