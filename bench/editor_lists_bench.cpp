// One page of a sectioned table painted, in the middle of 500 and of 1,000
// sections of 100 rows each (every row shown): the flat rows map to
// sections on every call and nothing is cached, so the page costs in
// proportion to the sections before it, and twice the sections should
// cost at most about twice the time.
#include <benchmark/benchmark.h>

#include "section_models.h"

namespace {

class PageModel : public liststest::TableModel {
public:
    explicit PageModel(int sections) : TableModel(std::vector<liststest::Section>(size_t(sections), {"s", true, true, 100, 0})) {}

    void paintSectionRowBackground(juce::Graphics &g, void *, int row, int, int, bool) override
    {
        g.fillAll(row % 2 ? juce::Colours::white : juce::Colours::whitesmoke);
    }
    void paintSectionCell(juce::Graphics &g, void *, int row, int column, int width, int height, bool) override
    {
        g.setColour(juce::Colours::black);
        g.drawText(juce::String(row * 10 + column), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    }
};

void paint_one_page(benchmark::State &state)
{
    juce::MessageManager::getInstance();
    PageModel model(int(state.range(0)));
    vyl::editor::HierarchicalTableListBox table("page", &model);
    for (int id = 1; id <= 3; ++id)
        table.getHeader().addColumn(juce::String(id), id, 150, 20, -1, juce::TableHeaderComponent::defaultFlags);
    table.setBounds(0, 0, 450, 600);
    table.updateContent();
    table.setVerticalPosition(0.5);
    juce::Image page(juce::Image::RGB, 450, 600, true);
    for (auto _ : state) {
        juce::Graphics g(page);
        table.paintEntireComponent(g, false);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = table.getNumRows();
}

BENCHMARK(paint_one_page)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
