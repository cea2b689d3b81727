// The console view on a long console: a refresh and a scroll to the end,
// then 1,000 questions for the row under a point near the end, on 100,000
// rows of one to three lines and on 1,000 (the time should hardly grow
// with the rows, as positions answer from the table of row starts).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "event_viewer_component.h"
#include "recording_console_owner.h"
#include "vyl/internal/console.h"
#include "vyl/internal/object.h"

namespace {

struct Console {
    explicit Console(int rows)
    {
        juce::MessageManager::getInstance();
        vylwindow_initclass();
        store = vylwindow_new();
        owner = editorsupport::recording_console_owner_new();
        for (int i = 0; i < rows; i++) {
            std::string text = "row " + std::to_string(i);
            for (int line = 0; line < i % 3; line++)
                text += "\nand more";
            vylwindow_poststring(store, nullptr, 0, POSTROW_FLAG_CLOSE, text.c_str());
            if (i % 5000 == 4999)
                vyl::console::drain(store);
        }
        vyl::console::drain(store);
        model = std::make_unique<VylWindowEventViewerModel>(store, &owner->ob);
        viewer = std::make_unique<EventViewerComponent>(model.get());
        viewer->setVisible(true);
        viewer->setSize(500, 400);
    }
    ~Console()
    {
        viewer.reset();
        model.reset();
        vylwindow_free(store);
        object_free(owner);
    }
    t_vylwindow *store;
    editorsupport::RecordingConsoleOwner *owner;
    std::unique_ptr<VylWindowEventViewerModel> model;
    std::unique_ptr<EventViewerComponent> viewer;
};

void refresh_scroll_and_find(benchmark::State &state)
{
    Console console(int(state.range(0)));
    juce::IrregularListBox &list = console.viewer->getListBox();
    for (auto _ : state) {
        console.viewer->refresh();
        console.viewer->scrollToEnd(true);
        int found = 0;
        for (int i = 0; i < 1000; i++)
            found += list.getRowContainingPosition(10, 399 - i % 400);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(refresh_scroll_and_find)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
