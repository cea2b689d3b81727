/*
 * The toolkit's menu bar over the native menu records: one model, shown
 * inside every document window that wants a menu bar (X11 has no global
 * one), that builds each menu from its record when it opens, shows the
 * records' shortcuts through its command manager and hands chosen items to
 * the interface model.  It also pops records up as toolkit menus.
 */
#ifndef VYL_APP_MENU_BAR_MODEL_H
#define VYL_APP_MENU_BAR_MODEL_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/sysmenu.h"

namespace vyl::app {

class VylMenuModel : public juce::MenuBarModel, public juce::ApplicationCommandTarget, public juce::DeletedAtShutdown {
public:
    VylMenuModel();
    ~VylMenuModel() override;

    /* The one model, made on first use. */
    static VylMenuModel &instance();

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String &name) override;
    void menuItemSelected(int id, int topLevelIndex) override;
    void menuBarActivated(bool) override {}
#if VYL_JUCE_PATCHED
    /* The highlighted item's clue shows in the Clue window, until the menu
       closes. */
    void menuItemHighlighted(int id) override;
    void menuClosed() override;
    /* A chosen item waiting to be handed over holds the update passes. */
    void menuItemChosenAsynchronously(bool waiting) override;
#endif
    void handleAsyncUpdate() override;

    juce::ApplicationCommandTarget *getNextCommandTarget() override
    {
        return nullptr;
    }
    void getAllCommands(juce::Array<juce::CommandID> &ids) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo &info) override;
    /* A shortcut's key press runs its item, as a choice from the menu does. */
    bool perform(const InvocationInfo &info) override;

    /* The record as a toolkit menu; in popup mode shortcuts are not shown. */
    juce::PopupMenu build(t_jm *record, bool popupMode);
    juce::ApplicationCommandManager &commands()
    {
        return commandManager;
    }

private:
    juce::ApplicationCommandManager commandManager;
    t_jm *currentItem = nullptr;
};

/* Fills the records' toolkit hooks with the model. */
void install_menu_bar();

} // namespace vyl::app

#endif
