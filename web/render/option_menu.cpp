/*
 * A page's <select> menu as the toolkit's popup menu (option_menu.h).
 */
#include "option_menu.h"

namespace vyl::web {

void show_option_menu_over(juce::Component &component, const std::vector<OptionMenuItem> &items, PixelRect at,
                           std::function<void(int chosen)> done)
{
    juce::PopupMenu menu;
    int selected = 0;
    for (size_t i = 0; i < items.size(); i++) {
        const OptionMenuItem &item = items[i];
        const juce::String label = juce::String::fromUTF8(item.label.c_str());
        // The toolkit's results start at 1; 0 is no choice.
        const int result = static_cast<int>(i) + 1;
        if (item.group_label) {
            menu.addSectionHeader(label);
            continue;
        }
        menu.addItem(result, label, item.enabled, item.selected);
        if (item.selected)
            selected = result;
    }
    // The page lies over the whole component at its own size.
    const juce::Rectangle<int> element =
        component.localAreaToGlobal(juce::Rectangle<int>(at.x, at.y, std::max(1, at.width), std::max(1, at.height)));
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(&component)
                             .withTargetScreenArea(element)
                             .withMinimumWidth(element.getWidth())
                             .withItemThatMustBeVisible(selected);
    menu.showMenuAsync(options, [done = std::move(done)](int result) { done(result - 1); });
}

} // namespace vyl::web
