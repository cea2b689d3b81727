/*
 * The header row of a sectioned table (HTLBSectionHeaderComponent): one
 * component across every column that paints the background or gradient,
 * the outline, the disclosure triangle, an icon, the title and the
 * show-more link, and turns clicks on the triangle and the link into the
 * table's toggles.
 */
#include "vyl/internal/hierarchical_table_list_box.h"

#include "disclosure_triangle.h"
#include "vyl/internal/vyl_look_and_feel.h"

namespace vyl::editor {

namespace {

constexpr int k_triangleRight = 17, k_titleX = 26;

} // namespace

void HTLBSectionHeaderComponent::resized()
{
    if (resizing)
        return;
    resizing = true;
    setSize(table->getWidth(), getHeight()); // the toolkit sized it to the first column
    resizing = false;
}

void HTLBSectionHeaderComponent::drawDisclosureTriangle(void *section, juce::Graphics &g, int width, int height,
                                                        bool open, bool selected)
{
    g.setColour(model->getSectionHeaderTextColour(section, selected));
    g.fillPath(lists::disclosure_triangle(height, open));
}

void HTLBSectionHeaderComponent::paint(juce::Graphics &g)
{
    const int width = getWidth(), height = getHeight();
    const bool shown = model->sectionHeaderIsSelectable(section) && selected;
    if (model->sectionHeaderDrawsGradient(section)) {
        const juce::Colour top = model->getSectionItemBackgroundColour(section, 1, false).brighter(0.1f);
        const juce::Colour bottom = model->getSectionItemBackgroundColour(section, 2, false).darker(0.1f);
        g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, float(height), false));
        g.fillAll();
    } else {
        g.fillAll(model->getSectionHeaderBackgroundColour(section, shown));
    }
    bool outlineTop = false, outlineBottom = false;
    model->getSectionHeaderOutline(outlineTop, outlineBottom);
    if (outlineTop || outlineBottom) {
        g.setColour(model->getSectionHeaderOutlineColour(section, shown));
        if (outlineTop)
            g.fillRect(0, 0, width, 1);
        if (outlineBottom)
            g.fillRect(0, height - 1, width, 1);
    }
    const bool open = model->isSectionOpen(section);
    drawDisclosureTriangle(section, g, width, height, open, selected);
    g.setFont(VylLookAndFeel::systemFont(15.0f, juce::Font::bold));
    g.setColour(model->getSectionHeaderTextColour(section, selected));
    int titleX = k_titleX;
    const juce::Image icon = model->getSectionHeaderIcon(section);
    if (icon.isValid()) {
        g.drawImage(icon, juce::Rectangle<float>(26.0f, 2.0f, float(height - 4), float(height - 4)));
        titleX = height + 32;
    }
    if (titleX < width)
        g.drawText(model->getSectionHeaderName(section), titleX, 0, width - titleX, height - 1,
                   juce::Justification::centredLeft, true);
    if (!open || !model->sectionShowsMoreOrLess(section))
        return;
    const juce::String link = model->getSectionHeaderShowMoreText(section);
    linkLeft = width - 5 - g.getCurrentFont().getStringWidth(link);
    g.drawText(link, linkLeft, 0, width - linkLeft, height, juce::Justification::centredLeft, true);
}

// Either toggle refreshes the table's rows, which deletes this component.
void HTLBSectionHeaderComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.x <= k_triangleRight)
        table->toggleHeaderOpen(section);
    else if (model->sectionShowsMoreOrLess(section) && e.x > linkLeft)
        table->toggleMoreOrLess(section);
}

void HTLBSectionHeaderComponent::mouseDoubleClick(const juce::MouseEvent &)
{
    table->toggleHeaderOpen(section);
}

} // namespace vyl::editor
