/*
 * The circular box menus: the button area at a box's left edge and its
 * logo circle; the modify menu built from the interface's "modifymenu"
 * and the inlet menu built from "boxinletmenu", whose entries the patcher
 * view enumerates and whose chosen entry goes back as the command's
 * message.  A record lives for one showing of the modify menu; it tells
 * the view which enumerated entry the mouse is over.
 */
#ifndef VYL_EDITOR_POST_CIRCULAR_MENU_H
#define VYL_EDITOR_POST_CIRCULAR_MENU_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/jmenu.h"
#include "vyl/jpopupmenu.h"
#include "vyl/types.h"

namespace vyl::editor {

class BoxComponent;
class PatcherComponent;

struct PostCircularMenu {
    PostCircularMenu(BoxComponent *box, PatcherComponent *canvas);
    ~PostCircularMenu();
    PostCircularMenu(const PostCircularMenu &) = delete;
    PostCircularMenu &operator=(const PostCircularMenu &) = delete;

    /* Ends text editing in the box and makes it the view's only selection. */
    void selectBox();
    /* The popup of the menu's items and entries under a header with the
       box's class; none when nothing was added. */
    void makePopup();
    /* Centred on the middle of the box's left edge; sends the choice. */
    void popup();
    /* The popup menu service's hover report. */
    void doItemCallback(const char *text, int id, int first, int second, bool isSubmenu, void *data);

    BoxComponent *box;
    PatcherComponent *canvas;
    t_jmenu *menu;
    t_jpopupmenu *popupMenu = nullptr;
    t_jcommand *trackedCommand = nullptr;
    int trackedItemId = 0;
    t_hashtab *values = nullptr;

    /* Whether the event's point lies in the button area of the box. */
    static bool isPointOverButton(BoxComponent *box, const juce::MouseEvent &e);
    /* The circle at (position, position), size across, with its arrow. */
    static void paintLogoCircle(juce::Graphics &g, int position, int size, bool highlighted, bool pressed);
    static void show(BoxComponent *box, PatcherComponent *canvas);
    /* The inlet number and the mode are not passed on: enumerators get the box only. */
    static void showInletMenu(BoxComponent *box, t_object *view, int inlet, int mode);

    /* Sends the chosen popup id's command; submenuAware looks for the
       texts of submenu-making commands inside the submenus only. */
    static void popupAction(t_jmenu *menu, t_object *box, t_jpopupmenu *popup, int result, t_hashtab *values,
                            t_object *view, bool submenuAware);
    static void sendPopupResultMesssage(t_object *box, t_object *view, int result, t_hashtab *values, char *text,
                                        t_jcommand *command);
    /* The text of the plain item with that id, in a new memory block. */
    static bool getItemText(int id, const juce::PopupMenu &menu, char **text);
    static bool getSubmenuItemText(int id, const juce::PopupMenu &menu, char **text);
};

} // namespace vyl::editor

#endif
