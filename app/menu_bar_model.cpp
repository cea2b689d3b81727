/*
 * The toolkit's menu bar over the native menu records (see
 * menu_bar_model.h).  Items with a shortcut are command items of the
 * model's command manager, so the toolkit shows their key and reads their
 * enabled and ticked states through getCommandInfo; every other item is a
 * plain item.  Chosen items come back asynchronously, shortcuts included,
 * and run for the window in front; a shortcut's window is brought to be
 * the front one first.
 */
#include "menu_bar_model.h"

#include "top_level_window.h"

#include "vyl/eventcontext.h"
#include "vyl/linklist.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"

namespace vyl::app {
namespace {

juce::String text_of(const t_jm *record)
{
    return juce::String::fromUTF8(record->text ? record->text->s_name : "");
}

t_jm *item_at(t_jm *menu, t_atom_long i)
{
    return static_cast<t_jm *>(linklist_getindex(menu->items, i));
}

VylMenuModel *s_model = nullptr;

/* The window object of the window a shortcut was typed in, made the active
   window first; the front window when the key came from elsewhere.  The
   application's active window can be another one: the toolkit tells a
   window of its activation from a timer, so on a busy main thread a key
   typed just after the focus moved comes first; and the window manager may
   raise a window without focusing it (a Console that maps as a patcher is
   clicked), which then counts as active. */
t_object *activate_window_typed_in(juce::Component *origin)
{
    auto *window = origin ? dynamic_cast<VylTopLevelWindow *>(origin->getTopLevelComponent()) : nullptr;
    if (window)
        window->becomeActiveWindow();
    t_object *typed_in = window ? vyl::windows::object_of(window->windowObject()) : nullptr;
    return typed_in ? typed_in : interface_gettopwindow();
}

} // namespace

VylMenuModel::VylMenuModel()
{
    commandManager.registerAllCommandsForTarget(this);
    commandManager.setFirstCommandTarget(this);
    setApplicationCommandManagerToWatch(&commandManager);
}

VylMenuModel::~VylMenuModel()
{
    setApplicationCommandManagerToWatch(nullptr);
    if (s_model == this)
        s_model = nullptr;
}

VylMenuModel &VylMenuModel::instance()
{
    if (!s_model)
        s_model = new VylMenuModel;
    return *s_model;
}

juce::StringArray VylMenuModel::getMenuBarNames()
{
    juce::StringArray names;
    for (long i = 0; i < jm_barcount(); ++i)
        names.add(text_of(jm_barmenu(i)));
    return names;
}

juce::PopupMenu VylMenuModel::getMenuForIndex(int index, const juce::String &)
{
    t_jm *record = jm_barmenu(index);
    if (!record)
        return {};
    jm_updatemenu_forbar(record);
    return build(record, false);
}

void VylMenuModel::menuItemSelected(int id, int)
{
    interface_process(id, interface_gettopwindow());
}

#if VYL_JUCE_PATCHED
void VylMenuModel::menuItemHighlighted(int id)
{
    jmenu_showcmdclue(id);
}

void VylMenuModel::menuClosed()
{
    jcommand_showclue(nullptr, nullptr);
}

void VylMenuModel::menuItemChosenAsynchronously(bool waiting)
{
    jmenu_inhibitupdates(waiting ? 1 : 0);
}
#endif

void VylMenuModel::handleAsyncUpdate()
{
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, 0x101, 0, nullptr);
    juce::MenuBarModel::handleAsyncUpdate();
    eventcontext_end();
}

void VylMenuModel::getAllCommands(juce::Array<juce::CommandID> &ids)
{
    for (long i = 0; i < jm_commandcount(); ++i)
        ids.add(static_cast<juce::CommandID>(jm_commandid(i)));
}

void VylMenuModel::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo &info)
{
    info.setInfo("a command", "useful", "action", 0);
    t_jm_keypress k = {};
    if (jm_getkeypress(id, &k))
        info.addDefaultKeypress(static_cast<int>(k.keycode), juce::ModifierKeys(static_cast<int>(k.modifiers)));
    info.commandID = id;
    info.setActive(!currentItem || currentItem->enabled);
    info.setTicked(currentItem && currentItem->ticked);
}

bool VylMenuModel::perform(const InvocationInfo &info)
{
    // Items chosen in a menu come to menuItemSelected; only key presses
    // reach the interface model from here, for the window they were typed in.
    if (info.invocationMethod == InvocationInfo::fromKeyPress)
        interface_process(info.commandID, activate_window_typed_in(info.originatingComponent));
    return true;
}

juce::PopupMenu VylMenuModel::build(t_jm *record, bool popupMode)
{
    juce::PopupMenu menu;
    for (t_atom_long i = 0; record && i < linklist_getsize(record->items); ++i) {
        t_jm *item = item_at(record, i);
        if (item->submenu) {
            menu.addSubMenu(text_of(item), build(item->submenu, popupMode), item->enabled, nullptr, item->ticked);
        } else if (item->separator) {
            menu.addSeparator();
        } else if (item->header) {
            menu.addSectionHeader(text_of(item));
        } else if (!popupMode && item->cmdid && jm_getkeypress(static_cast<long>(item->cmdid), nullptr)) {
            currentItem = item;
            menu.addCommandItem(&commandManager, static_cast<juce::CommandID>(item->cmdid), text_of(item));
            currentItem = nullptr;
        } else {
            const long id = item->cmdid ? static_cast<long>(item->cmdid) : jm_nextspareid();
            menu.addItem(static_cast<int>(id), text_of(item), item->enabled, item->ticked);
        }
    }
    return menu;
}

void install_menu_bar()
{
    g_sysmenu_toolkit.update = [] {
        if (s_model)
            s_model->commands().commandStatusChanged();
    };
    g_sysmenu_toolkit.setbar = [](long shown) {
        VylMenuModel &model = VylMenuModel::instance();
        if (shown)
            model.commands().registerAllCommandsForTarget(&model);
        VylTopLevelWindow::setMenuBarModel(shown ? &model : nullptr,
                                           shown ? model.commands().getKeyMappings() : nullptr);
    };
    g_sysmenu_toolkit.commandmanager = []() -> void * { return &VylMenuModel::instance().commands(); };
    g_sysmenu_toolkit.showbars = [](long shown) { VylTopLevelWindow::setMenuBarsVisible(shown != 0); };
    g_sysmenu_toolkit.popup = [](t_jm *record, void *) -> long {
        VylMenuModel &model = VylMenuModel::instance();
        model.commands().registerAllCommandsForTarget(&model);
        return model.build(record, true).show();
    };
}

} // namespace vyl::app
