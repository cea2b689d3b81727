/*
 * What every toolbar control shares: the record its kernel object begins
 * with, the toolkit component it draws with (a value from 0 to 127, the
 * theme's toolbar colours, captions through its item), and the value menu
 * component the menu controls build on.
 */
#ifndef VYL_EDITOR_TOOLBAR_TOOLBAR_CONTROL_COMPONENT_H
#define VYL_EDITOR_TOOLBAR_TOOLBAR_CONTROL_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/basic_menu.h"
#include "vyl/internal/jtoolbar.h"

namespace vyl::editor {

class PatcherToolbarItemComponent;

/* The start of every control object's record: the object header, the item
   component, the control record and the component made for it (null until
   "createcomponent"). */
struct t_toolbarcontrol {
    t_object ob;
    PatcherToolbarItemComponent *item;
    t_jcontrol *control;
    juce::Component *component;
};

/* Makes a control object of the class: the item component and the
   control record are its two creation arguments. */
t_toolbarcontrol *toolbarcontrol_alloc(t_class *c, PatcherToolbarItemComponent *item, t_jcontrol *control);
/* A control class made with the item and the control record, with its
   "createcomponent" and (when given) "notify"; the caller adds the rest
   and registers it in "nobox" with toolbarcontrol_register. */
t_class *toolbarcontrol_class(const char *name, method mnew, method mfree, long size, method createcomponent,
                              method notify);
void toolbarcontrol_register(t_class *c, t_class **keep);
/* The application object ("vyl"), whose "activewindow" the controls that
   follow the active view hear about. */
t_object *toolbarcontrol_application();
/* Whether a notification tells that the attribute of that name changed. */
bool toolbarcontrol_attribute_changed(t_symbol *msg, void *data, const char *name);
/* Whether a notification tells that the application's active window
   changed and the item's active view is now another than the one the
   control follows; *view is then that view (maybe null). */
bool toolbarcontrol_activeview_changed(const t_toolbarcontrol *x, t_object *followed, t_symbol *msg, void *sender,
                                       void *data, t_object **view);

class ToolbarControlComponent : public juce::Component {
public:
    ToolbarControlComponent(PatcherToolbarItemComponent *item, t_object *owner, t_jcontrol *control);

    /* Control held or the right button: the toolbar's own editing. */
    static bool checkEditClick(const juce::MouseEvent &e) { return is_edit_click(e); }
    virtual void setValue(int v);
    int getValue() const { return value; }
    bool isToolbarActive() const;
    void getEnabledColors(juce::Colour &on, juce::Colour &off) const;
    void getDisabledColor(juce::Colour &c) const;
    void getBackgroundColor(juce::Colour &c) const;

    void enablementChanged() override { repaint(); }
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;

protected:
    PatcherToolbarItemComponent *item;
    t_object *owner;
    t_jcontrol *control;
    int value = 0;
};

/* A control that shows a value menu. */
class ToolbarMenuComponent : public ToolbarControlComponent, public BasicMenu {
public:
    ToolbarMenuComponent(PatcherToolbarItemComponent *item, t_object *owner, t_jcontrol *control);
    void paint(juce::Graphics &) override;
    void mouseDown(const juce::MouseEvent &) override;
};

/* The title item's two parts: up to and including the last blank (the
   whole title without one), drawn bold, and the rest, drawn light. */
void toolbartitle_split(const juce::String &title, juce::String &bold, juce::String &light);
/* The calendar item's column of the month's first day (weekday Sunday 0
   to Saturday 6) for the user's first weekday (1 Sunday, 2 Monday). */
int toolbarcalendar_firstcolumn(int weekday, long firstweekday);
/* The meter's level (0 to 127) for a peak in decibels: the gain knob's
   scale, 4 steps higher above 0 dB. */
int toolbarmeterslider_level(double db);

} // namespace vyl::editor

#endif
