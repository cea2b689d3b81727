/*
 * One item of a patcher toolbar: an icon button that runs its command, a
 * button that pops up its menu (at once, or on a long press while a click
 * runs the menu's default command), or the holder of a control's
 * component.  Icons are black-on-white files recoloured for the item's
 * state; a caption names the item while the pointer rests on it.
 */
#ifndef VYL_EDITOR_TOOLBAR_PATCHER_TOOLBAR_ITEM_COMPONENT_H
#define VYL_EDITOR_TOOLBAR_PATCHER_TOOLBAR_ITEM_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "toolbar_caption_component.h"
#include "vyl/internal/jtoolbar.h"

namespace vyl::editor {

class PatcherToolbarComponent;

/* The drawable of an icon file found by name on the search path (SVG or
   bitmap); null when it is missing or does not load. */
std::unique_ptr<juce::Drawable> createDrawableForIcon(t_symbol *iconName);

class PatcherToolbarItemComponent : public juce::ToolbarItemComponent,
                                    public juce::Timer,
                                    public ToolbarCaptionContainer {
public:
    static constexpr int longPressMs = 600;
    static constexpr int64_t quickCaptionMs = 250;
    /* The command flag of items that may be dragged out of the toolbar. */
    static constexpr long draggableFlag = 0x400;
    static constexpr int dragImageSize = 24;

    PatcherToolbarItemComponent(PatcherToolbarComponent *toolbar, int id, t_jtoolbaritem *definition);
    ~PatcherToolbarItemComponent() override;

    t_jtoolbaritem *getDefinition() const { return definition; }
    t_symbol *getName() const { return definition ? definition->name : nullptr; }
    PatcherToolbarComponent *getPatcherToolbar() const { return toolbar; }
    t_object *getActivePatcherview() const;
    juce::Component *getControlComponent() const { return controlComponent.get(); }
    t_object *getControlObject() const { return controlObject; }
    bool hasIcon() const { return icon != nullptr; }

    juce::Rectangle<float> getContentCenterArea(float width, float height) const;
    void setState(long state);
    void updateCaption(t_jtoolbaritem *entry, t_object *view);
    juce::String getCaption() const;
    bool hasCaption() const { return getCaption().isNotEmpty(); }
    void showCaption();
    juce::String getTooltip() override { return {}; }
    /* The drag state's text with the item's entry as its one source. */
    juce::String getDragSourceDescription() const;

    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;
    void mouseDrag(const juce::MouseEvent &) override;
    void mouseUp(const juce::MouseEvent &) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void resized() override;
    void clicked() override;
    bool getToolbarItemSizes(int depth, bool vertical, int &preferred, int &minimum, int &maximum) override;
    void paintButtonArea(juce::Graphics &, int width, int height, bool over, bool down) override;
    void contentAreaChanged(const juce::Rectangle<int> &) override {}
    void timerCallback() override;

private:
    void makeControl();
    void popupMenu(t_object *view);
    juce::Point<int> bottomLeftOnScreen() const;
    bool isDraggingOut();
    juce::Image dragImage();
    void transformColours(juce::Colour &on, juce::Colour &off) const;
    static void applyGlow(juce::Graphics &, const juce::Drawable &, juce::Rectangle<float> area, int width, int height,
                          juce::Colour colour);
    t_jmenu *menu() const { return definition ? definition->menu : nullptr; }
    long commandFlags() const { return command ? long(command->flags) : 0; }

    t_jtoolbaritem *definition;
    PatcherToolbarComponent *toolbar;
    t_jcommand *command = nullptr;
    std::unique_ptr<juce::Drawable> icon, downIcon;
    bool hideCaptionOnClick = false;
    bool longPressPending = false, longPressFired = false, menuShowing = false, swallowClick = false;
    bool draggingOut = false; /* a drag of this item started and its button is still down */
    float iconSize = 16.0f;
    std::unique_ptr<juce::Component> controlComponent;
    t_jcontrol *control = nullptr;
    t_object *controlObject = nullptr;
};

} // namespace vyl::editor

#endif
