// A row of toolbar icon items painted as the toolbar paints them: each
// item recolours its icon for its state and draws it.  Rows of 15 and of
// 30 command items with an icon file; the row of 30 may cost at most 2.2
// times the row of 15 (each item paints alike, whatever the row's length).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "patcher_toolbar_item_component.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/startup.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/vyl.h"

namespace {

/* An icon file in a folder of the search path, and a command naming it. */
t_symbol *icon_command(int i)
{
    static bool started = [] {
        startup_application();
        jmenu_init();
        char folder[] = "/tmp/toolbarbench-XXXXXX";
        const std::string made = mkdtemp(folder);
        std::ofstream(made + "/benchicon.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><path d=\"M2 2h12v12H2z\" "
               "fill=\"#000000\"/><path d=\"M5 5h6v6H5z\" fill=\"#ffffff\"/></svg>";
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS] = {};
        path_frompathname(made.c_str(), &path, rest);
        path_setdefault(path, 0);
        return true;
    }();
    (void)started;
    t_symbol *name = gensym(("benchcmd" + std::to_string(i)).c_str());
    if (!jcommand_lookup(name)) {
        t_symbol *e = gensym("");
        jcommand_new(name, name, e, e, e, e, e, e, 0, 0, gensym("benchicon.svg"), nullptr, nullptr, nullptr, e, e, 0,
                     nullptr);
    }
    return name;
}

void BM_ToolbarIconRow(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<vyl::editor::PatcherToolbarItemComponent>> items;
    std::vector<t_jtoolbaritem *> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(jtoolbaritem_new(icon_command(i)));
        items.push_back(std::make_unique<vyl::editor::PatcherToolbarItemComponent>(nullptr, i + 1, entries.back()));
        items.back()->setSize(29, 34);
    }
    juce::Image row(juce::Image::ARGB, 29 * count, 34, true);
    for (auto _ : state) {
        juce::Graphics g(row);
        for (int i = 0; i < count; ++i) {
            juce::Graphics::ScopedSaveState saved(g);
            g.setOrigin(29 * i, 0);
            items[size_t(i)]->paintButtonArea(g, 29, 34, false, false);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    items.clear();
    for (t_jtoolbaritem *entry : entries)
        object_free(entry);
}
BENCHMARK(BM_ToolbarIconRow)->Arg(15)->Arg(30);

} // namespace
