/*
 * Type-to-select in a shown menu: when no item begins with the typed
 * text, the item whose text scores best against it is highlighted.
 */
#include "popup_menu.h"

#include <cstdlib>

namespace vyl::editor {

int substring_match_score(const juce::String &itemText, const juce::String &typed)
{
    const int n = std::min(itemText.length(), typed.length());
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<int>(juce::CharacterFunctions::toUpperCase(itemText[i]));
        const auto b = static_cast<int>(typed[i]);
        if (a != b)
            return 256 * (i + 1) - std::abs(a - b);
    }
    return 256 * n;
}

int best_matching_item(const juce::PopupMenu &menu, const juce::String &typed)
{
    int best = 0, bestScore = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        if (item.isSeparator || item.isSectionHeader || !item.isEnabled)
            continue;
        if (item.text.startsWithIgnoreCase(typed))
            return item.itemID;
        const int score = substring_match_score(item.text, typed);
        if (best == 0 || score > bestScore) {
            best = item.itemID;
            bestScore = score;
        }
    }
    return best;
}

} // namespace vyl::editor
