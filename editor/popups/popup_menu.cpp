/*
 * Building popup menus: items, submenus, separators, headers, items drawn
 * by their owner, the menu copied from a model menu, and the one callback
 * told of each item the mouse highlights.
 */
#include "popup_menu.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jmenu.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace {

// Builds popup menus through plain functions around the toolkit's menu, each t_jpopupmenu holding
// a menu and the look it is drawn with. Plain items, and those copied from a model menu, end in
// jpopupmenu_additemwithshortcut, while owner-drawn items wrap a component supplied by an object.
// The highlight callback and the text colour for model menus are shared by the whole process, not
// kept per menu.
struct ItemCallback {
    t_jpopupmenu_itemcallback function = nullptr;
    void *arg = nullptr;
};

// The static is made on first use and returned by reference, so jpopupmenu_setitemcallback can
// assign straight into it.
ItemCallback &item_callback()
{
    static ItemCallback callback;
    return callback;
}

/* The text colour of items copied from model menus; alpha 0 for none. */
t_jrgba s_jmenu_textcolor = {0, 0, 0, 0};

juce::String utf8(const char *text)
{
    return juce::String::fromUTF8(text ? text : "");
}

} // namespace

#if VYL_JUCE_PATCHED
namespace vyl::editor {

class JPopupMenuCallback : public juce::PopupMenu::Callback {
public:
    // The text pointer belongs to the item's string, so the function must copy it to keep it. The
    // component pointer is null for items without a custom component.
    void itemHighlighted(const juce::PopupMenu::Item &item) override
    {
        const ItemCallback &c = item_callback();
        if (c.function)
            c.function(c.arg, item.text.toRawUTF8(), item.itemID, item.isEnabled, item.isTicked, item.isSeparator,
                       item.customComponent.get());
    }
};

juce::PopupMenu::Callback *popup_item_callback()
{
    static JPopupMenuCallback callback;
    return &callback;
}

} // namespace vyl::editor
#endif

t_jpopupmenu *jpopupmenu_create(void)
{
    auto *menu = new _jpopupmenu;
    // The menu refers to the look inside the same struct, so the struct must outlive any showing
    // of the menu.
    menu->menu.setLookAndFeel(&menu->look);
    return menu;
}

void jpopupmenu_destroy(t_jpopupmenu *menu)
{
    delete menu;
}

void jpopupmenu_clear(t_jpopupmenu *menu)
{
    // Only the items go; the colours, font and spacing in the look stay.
    if (menu)
        menu->menu.clear();
}

void jpopupmenu_additem(t_jpopupmenu *menu, int itemid, const char *utf8Text, t_jrgba *textColor, int checked,
                        int disabled, t_jsurface *icon)
{
    jpopupmenu_additemwithshortcut(menu, itemid, utf8Text, textColor, checked, disabled, icon, nullptr, nullptr);
}

void jpopupmenu_additemwithshortcut(t_jpopupmenu *menu, int itemid, const char *utf8Text, t_jrgba *textColor,
                                    int checked, int disabled, t_jsurface *icon, void *drawable, const char *shortcut)
{
    if (!menu)
        return;
    juce::PopupMenu::Item item(utf8(utf8Text));
    item.itemID = itemid;
    item.isTicked = checked != 0;
    item.isEnabled = disabled == 0;
    // Without a colour of its own the item is drawn in the look's text colour.
    if (textColor)
        item.colour = juce_color_from_jrgba(textColor);
    juce::Image image = icon ? jgraphics_image_from_surface(icon) : juce::Image();
    // A valid icon wins over the drawable, which is used only when there is no icon or it gives no
    // image. The drawable is copied, so the caller keeps its own; the cast is unchecked, so it
    // must point to a juce::Drawable.
    if (image.isValid()) {
        auto d = std::make_unique<juce::DrawableImage>();
        d->setImage(image);
        item.image = std::move(d);
    } else if (drawable) {
        item.image = static_cast<juce::Drawable *>(drawable)->createCopy();
    }
    const juce::String keys = utf8(shortcut);
    // Only the last character counts: "xyS" is shown as the command key with S. This is display
    // text and binds no key.
    if (keys.isNotEmpty())
        item.shortcutKeyDescription = "shortcut: " + juce::KeyPress(static_cast<int>(keys.getLastCharacter()),
                                                                    juce::ModifierKeys::commandModifier, 0)
                                                         .getTextDescription();
    menu->menu.addItem(std::move(item));
}

void jpopupmenu_addsubmenu(t_jpopupmenu *menu, const char *utf8Name, t_jpopupmenu *submenu, int disabled)
{
    // The toolkit takes the submenu by value, so fill it before adding it; items added to it later
    // do not appear here.
    if (menu && submenu)
        menu->menu.addSubMenu(utf8(utf8Name), submenu->menu, disabled == 0);
}

void jpopupmenu_addseparator(t_jpopupmenu *menu)
{
    if (menu)
        menu->menu.addSeparator();
}

void jpopupmenu_addseperator(t_jpopupmenu *menu)
{
    jpopupmenu_addseparator(menu);
}

void jpopupmenu_addheader(t_jpopupmenu *menu, const char *utf8Text)
{
    if (menu)
        menu->menu.addSectionHeader(utf8(utf8Text));
}

void jpopupmenu_addownerdrawitem(t_jpopupmenu *menu, int itemid, t_object *object)
{
    if (!menu || !object)
        return;
    juce::Component *component = nullptr;
    char triggers = 0;
    // The object answers through the two pointers. If it leaves the component null, no item is
    // added.
    object_method(object, gensym("createitemcomponent"), menu, &component, &triggers);
    if (!component)
        return;
    // Takes ownership of the component through content and deletes it with the wrapper.
    struct OwnerDrawnItem : juce::PopupMenu::CustomComponent {
        OwnerDrawnItem(juce::Component *c, bool triggers) : juce::PopupMenu::CustomComponent(triggers), content(c)
        {
            addAndMakeVisible(*content);
        }
        void getIdealSize(int &w, int &h) override
        {
            // The component's present size becomes the item's ideal size, so the object must size
            // it before handing it over.
            w = content->getWidth();
            h = content->getHeight();
        }
        void resized() override
        {
            content->setBounds(getLocalBounds());
        }
        std::unique_ptr<juce::Component> content;
    };
    juce::PopupMenu::Item item;
    item.itemID = itemid;
    item.customComponent = new OwnerDrawnItem(component, triggers != 0);
    menu->menu.addItem(std::move(item));
}

t_jpopupmenu *jpopupmenu_makefromjmenu(t_jmenu *jmenu, t_jrgba *textcolor, t_jrgba *headercolor)
{
    // Overwritten on each call, so a null textcolor also clears the colour left by the call
    // before.
    s_jmenu_textcolor = textcolor ? *textcolor : t_jrgba{0, 0, 0, 0};
    t_jpopupmenu *menu = jpopupmenu_create();
    if (headercolor)
        jpopupmenu_setheadercolor(menu, headercolor);
    if (!jmenu)
        return menu;
    const long count = linklist_getsize(jmenu->items);
    // Ids are the position plus one, with separators and headers counted: an item after one item
    // and one separator gets id 3. Id 0 stays free for a dismissed menu.
    for (long i = 0; i < count; ++i) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(jmenu->items, i));
        // The native list runs parallel to the items by index; without an entry there, the item
        // has blank text and no tick.
        const t_jm *native = jmenu->native ? static_cast<t_jm *>(linklist_getindex(jmenu->native->items, i)) : nullptr;
        const char *text = native && native->text ? native->text->s_name : "";
        if (item->kind == JMENUITEM_SEPARATOR)
            jpopupmenu_addseparator(menu);
        else if (item->itemflags & JMENUITEM_FLAG_HEADER)
            jpopupmenu_addheader(menu, text);
        else
            jpopupmenu_additem(menu, static_cast<int>(i + 1), text,
                               s_jmenu_textcolor.alpha != 0 ? &s_jmenu_textcolor : nullptr, native && native->ticked,
                               !item->enabled, nullptr);
    }
    return menu;
}

juce::PopupMenu *jpopupmenu_getjucemenu(t_jpopupmenu *menu)
{
    // Points into the struct, so it is valid only until jpopupmenu_destroy and must not be
    // deleted.
    return menu ? &menu->menu : nullptr;
}

juce::PopupMenu jpopupmenu_copyjucemenu(t_jpopupmenu *menu)
{
    // The copy has its own items but still refers to the look inside the source menu.
    return menu ? menu->menu : juce::PopupMenu();
}

void jpopupmenu_setitemcallback(t_jpopupmenu_itemcallback function, void *arg)
{
    // Replaces the one callback for every menu; a null function turns the reports off.
    item_callback() = {function, arg};
}

void jpopupmenu_closeall(void)
{
    juce::PopupMenu::dismissAllActiveMenus();
}
