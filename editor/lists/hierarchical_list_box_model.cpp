/*
 * The defaults of the sectioned list's model: the show-more texts, the
 * system font, the striped item rows, the disclosure triangle and the
 * link as the list paints them when the model leaves them alone.
 */
#include "vyl/internal/hierarchical_list_box.h"

#include "disclosure_triangle.h"
#include "section_rows.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace lists {

// The size is fixed and only the middle follows the row height. For a height of 22 the middle is
// 11: the open triangle runs from y 7 down to its tip at (13.5, 15), the closed one has its tip at
// (17, 11).
juce::Path disclosure_triangle(int height, bool open)
{
    const float m = float(height) * 0.5f;
    juce::Path triangle;
    if (open)
        triangle.addTriangle(9.0f, m - 4.0f, 13.5f, m + 4.0f, 18.0f, m - 4.0f);
    else
        triangle.addTriangle(10.0f, m - 4.5f, 17.0f, m, 10.0f, m + 4.5f);
    return triangle;
}

} // namespace lists

bool HierarchicalListBoxModel::sectionShowsMoreOrLess(void *section)
{
    return lists::shows_more_or_less(*this, section);
}

// The text names what a click will do, so a section showing all its rows reads "Show Less".
// Translations are UTF-8 and must be decoded as such. The list measures this same text to decide
// whether the link fits.
juce::String HierarchicalListBoxModel::getSectionHeaderShowMoreText(void *section)
{
    return juce::String::fromUTF8(gensym_tr(sectionShowsAll(section) ? "Show Less" : "Show More")->s_name);
}

juce::Font HierarchicalListBoxModel::getSectionHeaderFont(void *section)
{
    return VylLookAndFeel::systemFont(13.0f, juce::Font::bold);
}

// Everything is emptied so that nothing stale gets painted; secondIcon is left alone because the
// list passes null for it.
void HierarchicalListBoxModel::getSectionItem(void *section, int row, juce::Image &icon, juce::Image *secondIcon,
                                              juce::String &text, juce::String &secondText)
{
    icon = juce::Image();
    text.clear();
    secondText.clear();
}

juce::Font HierarchicalListBoxModel::getSectionItemFont(void *section, int row)
{
    return VylLookAndFeel::systemFont(13.0f, juce::Font::plain);
}

void HierarchicalListBoxModel::drawDisclosureTriangle(void *section, juce::Graphics &g, int width, int height,
                                                      bool open, bool selected, bool third)
{
    g.setColour(getSectionHeaderTextColour(section, selected));
    g.fillPath(lists::disclosure_triangle(height, open));
}

// Uses the font and colour already set by the caller. With a width of 200 and a link of 60 the
// text starts at 200 - 5 - 60 = 135, and its box runs on to the right edge, so that rounding does
// not shorten the link.
void HierarchicalListBoxModel::drawMoreOrLess(void *section, juce::Graphics &g, int width, int height)
{
    const juce::String link = getSectionHeaderShowMoreText(section);
    const int w = g.getCurrentFont().getStringWidth(link);
    g.drawText(link, width - 5 - w, 0, w + 5, height, juce::Justification::centredLeft, true);
}

juce::Component *HierarchicalListBoxModel::refreshComponentForSectionRow(void *section, int row, bool selected,
                                                                         juce::Component *existing)
{
    // Ownership came with the call, so a model without row components has to delete what it is
    // handed.
    delete existing;
    return nullptr;
}

juce::Colour HierarchicalListBoxModel::getSectionItemBackgroundColour(void *section, int row, bool selected)
{
    if (selected)
        return juce::Colours::lightblue;
    // The row counts within its section, so the stripes start again with whitesmoke under each
    // header.
    return row % 2 ? juce::Colours::white : juce::Colours::whitesmoke;
}

} // namespace vyl::editor
