/*
 * The component a patcher view shows for a "toolbarsnapshotmenu" box: a
 * value menu of the box's items that draws nothing itself, pops up on a
 * press and tells its box the chosen item's value ("itemselected").
 */
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "../toolbarsnapshotmenu_record.h"
#include "vyl/internal/basic_menu.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyl_look_and_feel.h"

namespace vyl::snapshotwindow {

namespace {

class ToolbarSnapshotMenuComponent : public juce::Component, public editor::BasicMenu, public MenuHost {
public:
    explicit ToolbarSnapshotMenuComponent(t_toolbarsnapshotmenu *box)
        : BasicMenu(this, nullptr, nullptr), box(box)
    {
        // The menu places its pop-up by the height of this font.
        lastFontHeight = editor::VylLookAndFeel::systemFont(13.0f, juce::Font::bold).getHeight();
    }
    ~ToolbarSnapshotMenuComponent() override
    {
        if (box && box->component == this)
            box->component = nullptr;
    }

    void mouseDown(const juce::MouseEvent &e) override { mouseDownMenu(e); }

    void itemSelected() override
    {
        if (!box || getSelectedIndex() < 0)
            return;
        object_method(&box->box.b_ob, gensym("itemselected"),
                      reinterpret_cast<void *>(t_atom_long(std::lround(getSelectedValue()))));
    }

    void setItems(const std::vector<SnapshotMenuItem> &items, long chosen) override
    {
        clearMenu();
        for (const SnapshotMenuItem &item : items)
            addMenuItem(item.label, item.value);
        setSelectedItem(chosen);
        repaint();
    }
    void setShown(bool shown) override { setVisible(shown); }
    void forgetBox() override { box = nullptr; }

private:
    t_toolbarsnapshotmenu *box;
};

} // namespace

MenuHost *make_menu_component(t_toolbarsnapshotmenu *x, t_object *view)
{
    static t_symbol *const contained = gensym("setcontainedcomponent");
    if (!view || !zgetfn(view, contained))
        return nullptr;
    auto *component = new ToolbarSnapshotMenuComponent(x);
    juce::Component::SafePointer<ToolbarSnapshotMenuComponent> shown(component);
    component->setAlwaysOnTop(true);
    component->setVisible(true);
    object_method(view, contained, x, component);
    // A view that does not show the box deletes the component at once.
    return shown.getComponent();
}

} // namespace vyl::snapshotwindow
