// The cord components' hit tests on large patchers: one step of a rubber
// band over 5,000 and over 500 cords (the time per cord should hardly
// grow), and a click among 5,000 cords, which asks "hittest" only of the
// cords whose bounds meet its square (the counter "asked", against
// "meeting").
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "patcher_component.h"
#include "recording_line.h"
#include "recording_view.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::editor::PatcherComponent;
using vyl::editor::PatchlineComponent;

// n stand-in cords of 50 by 20 units in a grid with some overlap, each
// with a component on a canvas through the fake view.
struct Cords {
    explicit Cords(int n)
    {
        static bool started = [] {
            jpatcher_api_init();
            juce::MessageManager::getInstance();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = editorsupport::recording_view_new(patcher);
        canvas = std::make_unique<PatcherComponent>(patcher, &view->ob);
        canvas->setSize(800, 600);
        for (int k = 0; k < n; ++k) {
            auto *l = editorsupport::recording_line_new({double(k % 100) * 40, double(k / 100) * 15, 50, 20});
            l->answer = 0;
            lines.push_back(l);
            components.push_back(std::make_unique<PatchlineComponent>(canvas.get(), &l->ob));
            canvas->getPatchlineLayer()->addAndMakeVisible(components.back().get());
            components.back()->updateComponentBounds();
        }
    }
    ~Cords()
    {
        components.clear();
        for (auto *l : lines)
            object_free(&l->ob);
        canvas.reset();
        object_free(view);
        object_free(patcher);
    }
    long asked() const
    {
        long n = 0;
        for (auto *l : lines)
            n += static_cast<long>(l->asked->size());
        return n;
    }

    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
    std::vector<editorsupport::RecordingLine *> lines;
    std::vector<std::unique_ptr<PatchlineComponent>> components;
};

void BM_BandStep(benchmark::State &state)
{
    Cords c(static_cast<int>(state.range(0)));
    const juce::Rectangle<int> world = c.components.front()->getBounds();
    // A band from the first cord's corner over a tenth of the grid's width.
    juce::Rectangle<int> band(world.getX() + 5, world.getY() + 5, 400, 100);
    long selected = 0;
    for (auto _ : state) {
        band.setWidth(band.getWidth() == 400 ? 401 : 400);
        for (auto &cord : c.components)
            selected += cord->intersects(band, nullptr);
    }
    benchmark::DoNotOptimize(selected);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BandStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ClickAmongCords(benchmark::State &state)
{
    Cords c(static_cast<int>(state.range(0)));
    const juce::Rectangle<int> world = c.components[1234 % c.components.size()]->getBounds();
    // Where four cords overlap: this one, the next, and the two below.
    const juce::Point<int> click = world.getTopLeft() + juce::Point<int>(45, 17);
    const int s = PatchlineComponent::hitSquareSize(1.0);
    const juce::Rectangle<int> square(click.x - s / 2, click.y - s / 2, s, s);
    long meeting = 0;
    for (auto &cord : c.components)
        meeting += cord->getBounds().intersects(square) && !square.contains(cord->getBounds());
    for (auto _ : state)
        for (auto &cord : c.components)
            benchmark::DoNotOptimize(cord->hitTest(click.x - cord->getX(), click.y - cord->getY(), nullptr));
    state.counters["asked"] = double(c.asked()) / double(state.iterations());
    state.counters["meeting"] = double(meeting);
}
BENCHMARK(BM_ClickAmongCords)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
