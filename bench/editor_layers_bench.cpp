// The cord layer's image cache under a 1920 by 1080 view of 5,000 cords:
// the repaint after one cord changes against a whole repaint of the
// layer, side by side (the first should cost a small share of the second).
// Each paints the canvas as the window does, clipped to what was
// invalidated: the changed cord's rectangle, or the whole view.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "patcher_component.h"
#include "recording_view.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::editor::PatcherComponent;

// A cord stand-in: a diagonal line across its bounds.
class Cord : public juce::Component {
public:
    void paint(juce::Graphics &g) override
    {
        g.setColour(juce::Colours::black);
        g.drawLine(0, 0, float(getWidth()), float(getHeight()), 1.5f);
    }
};

struct Cords {
    Cords()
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
        canvas->setSize(1920, 1080);
        canvas->initBoundsAndVisibility();
        juce::Component *layer = canvas->getPatchlineLayer();
        juce::Random random(59);
        for (int k = 0; k < 5000; ++k) {
            cords.push_back(std::make_unique<Cord>());
            juce::Point<int> at = layer->getLocalPoint(canvas->getContentComponent(),
                                                       juce::Point<int>(random.nextInt(1800), random.nextInt(1000)));
            cords.back()->setBounds(at.x, at.y, 20 + random.nextInt(100), 20 + random.nextInt(60));
            layer->addAndMakeVisible(*cords.back());
        }
        paint();
    }
    ~Cords()
    {
        for (auto &c : cords)
            canvas->getPatchlineLayer()->removeChildComponent(c.get());
        canvas.reset();
        object_free(view);
        object_free(patcher);
    }
    void paint(juce::Rectangle<int> area)
    {
        juce::Graphics g(image);
        g.reduceClipRegion(area);
        canvas->paintEntireComponent(g, false);
    }
    void paint()
    {
        paint(canvas->getLocalBounds());
    }

    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
    std::vector<std::unique_ptr<Cord>> cords;
    juce::Image image{juce::Image::ARGB, 1920, 1080, true};
};

void BM_RepaintAfterOneCordChanges(benchmark::State &state)
{
    Cords c;
    size_t k = 0;
    for (auto _ : state) {
        Cord *changed = c.cords[k++ % c.cords.size()].get();
        changed->repaint();
        c.paint(c.canvas->getLocalArea(changed, changed->getLocalBounds()));
    }
}
BENCHMARK(BM_RepaintAfterOneCordChanges)->Unit(benchmark::kMillisecond);

void BM_RepaintWholeLayer(benchmark::State &state)
{
    Cords c;
    for (auto _ : state) {
        c.canvas->getPatchlineLayer()->repaint();
        c.paint();
    }
}
BENCHMARK(BM_RepaintWholeLayer)->Unit(benchmark::kMillisecond);

} // namespace
