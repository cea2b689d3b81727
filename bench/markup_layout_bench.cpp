// Markup text parsed into the hypertext view and laid out, at two sizes (the
// cost should grow with the text, not faster), beside the class-information
// lookups: a first lookup that reads and builds a reference page, and a
// cached one.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "vyl/internal/hypertext_component.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/startup.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/refpage.h"
#include "vyl/vyl.h"

namespace {

// Generated markup is parsed by a Layout into a HypertextComponent, with relayout() as an optional
// second step, so the difference between the two markup benchmarks is the cost of laying out. The
// class-information benchmarks share a one-time setup that puts the reference pages on the search
// path, and differ only in whether the cache is emptied before each lookup.
std::string paragraphs(int count)
{
    std::string text;
    // Each paragraph carries the same mix of bold, italic, one link and one coloured run, so
    // doubling the count doubles the tags as well as the text.
    for (int i = 0; i < count; i++)
        text += "<b>Paragraph " + std::to_string(i) + "</b>, with <i>some</i> words and a <a href=\"go " +
                std::to_string(i) + "\" title=\"Goes\">link</a> in <font color=\"#aa2200\">colour</font>.<br />";
    return text;
}

/* The text parsed into the view; laid out too when `layout` is set. */
void parse_into_view(benchmark::State &state, bool lay_out)
{
    // Creates the message manager on this thread before any component exists, as JUCE components
    // rely on it.
    juce::MessageManager::getInstance();
    const std::string text = paragraphs(static_cast<int>(state.range(0)));
    HypertextComponent view;
    view.setSize(400, 300);
    const t_jrgba black = {0, 0, 0, 1}, blue = {0, 0, 1, 1};
    for (auto _ : state) {
        // The Layout is new for each pass while the view is reused, so creating the component is
        // not timed.
        vyl::learning::Layout layout;
        layout.setcomponent(&view);
        layout.setinitialfont(gensym("Arial"), 12, &black);
        layout.setlinkstyle(0, 1, &blue);
        layout.initparsing(text.c_str(), nullptr);
        benchmark::DoNotOptimize(layout.parse());
        if (lay_out)
            view.relayout();
        benchmark::DoNotOptimize(view.getText().getNumAttributes());
    }
    // Read after the last pass; with one link written per paragraph, the figure can be held
    // against the benchmark's argument.
    state.counters["links"] = static_cast<double>(view.getLinks().size());
}

void BM_MarkupParse(benchmark::State &state)
{
    parse_into_view(state, false);
}
BENCHMARK(BM_MarkupParse)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_MarkupParseAndLayout(benchmark::State &state)
{
    parse_into_view(state, true);
}
BENCHMARK(BM_MarkupParseAndLayout)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void shipped_pages_on_the_search_path()
{
    // The static runs the setup once per process, however often the library calls the benchmarks
    // and whichever of them comes first.
    static const bool done = [] {
        startup_application();
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        if (path_frompathname(VYL_REFPAGES_DIR, &path, name) == 0)
            path_build(path_listhead(PATHLIST_SEARCH), path, 0);
        // The path cache is rebuilt after the folder joins the search list, so that lookups work
        // from the new list.
        path_freecache();
        path_buildcache();
        return true;
    }();
    (void)done;
}

void BM_ClassInfoFirstLookup(benchmark::State &state)
{
    shipped_pages_on_the_search_path();
    for (auto _ : state) {
        // Emptied inside the timed loop, so every pass is a first lookup; the invalidation itself
        // is part of the measured time.
        object_refpage_invalidate_cache();
        benchmark::DoNotOptimize(object_refpage_get_class_info_fromclassname(gensym("print")));
    }
}
BENCHMARK(BM_ClassInfoFirstLookup)->Unit(benchmark::kMicrosecond);

void BM_ClassInfoCachedLookup(benchmark::State &state)
{
    shipped_pages_on_the_search_path();
    // An untimed lookup fills the cache, so that even the first timed one finds the page there.
    object_refpage_get_class_info_fromclassname(gensym("print"));
    for (auto _ : state)
        benchmark::DoNotOptimize(object_refpage_get_class_info_fromclassname(gensym("print")));
}
BENCHMARK(BM_ClassInfoCachedLookup)->Unit(benchmark::kNanosecond);

} // namespace
