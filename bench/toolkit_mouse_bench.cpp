// 100,000 mouse moves through a window's peer, with no listener of the
// toolkit's event contexts and with three (each pushing and popping a
// kernel event context for every move, as the patcher view's does), side
// by side.  Needs a display: run it under xvfb-run -a.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "patcherview_event_contexts.h"

namespace {

constexpr int kMoves = 100000;

struct Window : juce::Component {
    Window()
    {
        setBounds(40, 40, 300, 200);
        addToDesktop(0);
        setVisible(true);
    }
    ~Window() override
    {
        removeFromDesktop();
    }
    void mouseMove(const juce::MouseEvent &) override
    {
        ++moves;
    }
    long moves = 0;
};

void BM_MouseMovesThroughAPeer(benchmark::State &state)
{
    juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
    juce::MessageManager::getInstance();
    if (juce::Desktop::getInstance().isHeadless()) {
        state.SkipWithError("no display");
        return;
    }
    Window window;
    juce::ComponentPeer &peer = *window.getPeer();
    std::vector<std::unique_ptr<vyl::app::PatcherviewEventContextListener>> listeners;
    for (long k = 0; k < state.range(0); ++k) {
        listeners.push_back(std::make_unique<vyl::app::PatcherviewEventContextListener>());
        vyl::toolkit::add_event_context_listener(listeners.back().get());
    }
    for (auto _ : state) {
        for (int k = 0; k < kMoves; ++k)
            peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                  {static_cast<float>(10 + (k & 63)), static_cast<float>(10 + (k & 31))}, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::Time::currentTimeMillis());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1); // the asynchronous updates the moves left
    }
    for (auto &listener : listeners)
        vyl::toolkit::remove_event_context_listener(listener.get());
    state.counters["moves"] = static_cast<double>(window.moves);
}
BENCHMARK(BM_MouseMovesThroughAPeer)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
