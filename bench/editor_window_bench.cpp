// The editor's own costs in a window on the display, side by side with
// loading the same patcher file without one (run under
// tests/support/with_xvfb.sh --screen 5000x1400x24, software rendering):
//
// - FirstPaintBesideLoad: a file of 5,000 object boxes "+ 1" in a grid,
//   each joined to the next of its row.  The application's own headless
//   load of it, `vyl --headless --quit-after-load FILE` less the same run
//   on an empty patcher (medians of three alternating runs a round,
//   app_headless_load_s), and the file read and made
//   a patcher in this program with no view (load_s), against the file
//   opened as the windowed application opens it (the loader, its load
//   bangs and the patcher's view) with the view's canvas in a window large
//   enough for every box, up to the end of the last paint before the window
//   falls quiet, the picture the display shows (first_paint_s, the main
//   thread's processor time of it, first_paint_cpu_s, and the window's
//   paints meanwhile, window_paints), and of that the open up to the
//   window's going on the display, before any paint (open_s, and its
//   main-thread processor time, open_cpu_s);
//   first_paint_over_app_load (the issue's measure) at most 2, and
//   first_paint_over_load;
// - ScrollStep: one wheel step over the window of a 5,000-box patcher and
//   the repaint it asks for (which the step may already have painted), in
//   main-thread processor time (at most 4 ms);
// - DragFrames: 500 selected boxes dragged by one of them with the main
//   thread held to one core, drag steps sent as fast as the loop takes
//   them for two seconds: the window's frames_per_second (its repaints
//   come 33 ms apart at the most) at least 30, and the main thread's
//   cpu_ms_per_frame;
// - TimerLateness: the 99th percentile lateness of a 1 ms clock on the
//   timer thread while the window of a 5,000-box patcher repaints without
//   a pause, against the same clock with no window (at most 1.5 times).
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "child_process.h"
#include "work_folder.h"
#include "patcher_component.h"
#include "test_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/pathobject.h"
#include "vyl/vyl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vyl::editor::PatcherComponent;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1))];
}

const fs::path &work_folder()
{
    return benchfolder::work_folder("vyl-windowbench");
}

void start_once()
{
    static bool started = [] {
        // The toolkit treats the process as an application (its X error
        // handling), as the program's entry has it.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        // What the loader notes of the files it opens goes to the
        // benchmark's own home, never the person's.
        const std::string home = (work_folder() / "home").string();
        setenv("HOME", home.c_str(), 1);
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            unsetenv(name);
        // Every class the application has, with the editor's painting of
        // the object boxes and cords.
        startup_application();
        editor_init();
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        juce::MessageManager::getInstance();
        patcherview_initclass();
        return true;
    }();
    (void)started;
}

// A grid of boxes, `columns` to a row, `dx` by `dy` apart, each joined to
// the next of its row: the file's path.  The boxes are of the class `kind`,
// or object boxes of the text `text` when one is given.
std::string grid_file(long boxes, long columns, long dx, long dy, const char *kind = "tui", const char *text = nullptr)
{
    const fs::path path =
        work_folder() / (std::to_string(boxes) + "-" + std::to_string(dx) + (text ? "newobj" : kind) + ".vylpat");
    std::ofstream out(path);
    out << R"({"patcher":{"rect":[0,0,1200,800],"boxes":[)";
    for (long k = 0; k < boxes; ++k) {
        out << (k ? "," : "") << R"({"box":{"vylclass":")" << (text ? "newobj" : kind) << R"(","id":"obj-)" << k;
        if (text)
            out << R"(","text":")" << text << R"(","numinlets":2,"numoutlets":1)";
        else
            out << '"';
        out << R"(,"patching_rect":[)" << 10 + dx * (k % columns) << "," << 10 + dy * (k / columns)
            << (text ? ",40,22]}}" : ",40,20]}}");
    }
    out << R"(],"lines":[)";
    bool first = true;
    for (long k = 0; k + 1 < boxes; ++k)
        if ((k + 1) % columns != 0) {
            out << (first ? "" : ",") << R"({"patchline":{"source":["obj-)" << k << R"(",0],"destination":["obj-)"
                << k + 1 << R"(",0]}})";
            first = false;
        }
    out << "]}}\n";
    return path.string();
}

// The file opened as the windowed application opens a file named on its
// command line: the loader, with the patcher's load bangs and the view that
// shows it.  Null when it fails.
t_object *open_file(const std::string &file)
{
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS] = "";
    t_object *patcher = nullptr;
    if (path_frompathname(file.c_str(), &folder, name) != 0 || !dropload_extended(name, short(folder), &patcher))
        return nullptr;
    return patcher;
}

// The application's own run without windows on the file, in seconds (0 when
// it failed).
double app_headless_seconds(const std::string &file)
{
    const benchchild::Run run =
        benchchild::run({VYL_BINARY, "--headless", "--quit-after-load", file}, (work_folder() / "home").string());
    return run.ok ? run.seconds : 0;
}

// The load without a window: the file read, parsed and made a patcher that
// no view shows.
t_object *load(const std::string &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    t_dictionary *d = dictionary_fromjson(text.str().c_str());
    if (!d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    return patcher;
}

PatcherComponent *canvas_in(juce::Component *c)
{
    if (auto *canvas = dynamic_cast<PatcherComponent *>(c))
        return canvas;
    for (juce::Component *child : c->getChildren())
        if (PatcherComponent *found = canvas_in(child))
            return found;
    return nullptr;
}

// The window, which counts its paints and notes when the last one ended (in
// time and in the main thread's processor time): whatever part of it is
// painted, it paints over its children last (a component over them would lie
// over the canvas, which a scroll then repaints whole).
struct PaintCount : juce::Component {
    void paintOverChildren(juce::Graphics &) override
    {
        ++paints;
        last_paint_at = Clock::now();
        last_paint_cpu = thread_cpu_seconds();
    }
    long paints = 0;
    Clock::time_point last_paint_at;
    double last_paint_cpu = 0;
};

// A patcher's view shown in a window of its own on the display: the view
// the loader made for it, as the application's window shows, or else a new
// one.  The display's events are served until the window has been painted
// and asks for no more paints: what the display shows then is the window's
// first picture, however many paints it took.
struct Shown {
    Shown(t_object *p, int width, int height) : patcher(p)
    {
        if (!patcher)
            return;
        view = jpatcher_get_firstview(patcher);
        if (!view) {
            t_atom args[2];
            atom_setobj(args, patcher);
            atom_setsym(args + 1, gensym(""));
            view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
        }
        patcherview_dovisible(view, 0);
        juce::Component *shown = nullptr;
        object_method(view, gensym("getcomponent"), &shown);
        canvas = shown ? canvas_in(shown) : nullptr;
        if (!shown || !canvas)
            return;
        window.setOpaque(true);
        window.addAndMakeVisible(shown);
        window.setBounds(0, 0, width, height);
        shown->setBounds(window.getLocalBounds());
        opened_at = Clock::now();
        opened_cpu = thread_cpu_seconds();
        window.addToDesktop(0);
        window.setVisible(true);
        serve_until_painted();
    }
    ~Shown()
    {
        window.removeAllChildren();
        window.removeFromDesktop();
        if (view)
            object_free(view);
        if (patcher)
            object_free(patcher);
    }
    bool ok() const
    {
        return canvas && window.isShowing() && count.paints > 0;
    }
    // The display's events served until the window has painted and then
    // painted nothing more for a fifth of a second (ten seconds at most).
    void serve_until_painted()
    {
        const Clock::time_point start = Clock::now();
        while (seconds_since(start) < 10) {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            if (count.paints > 0 && seconds_since(count.last_paint_at) >= 0.2)
                return;
        }
    }
    // The display's first events served (the expose of the mapped window
    // among them), as the application's loop serves them before anyone
    // scrolls; one left queued would be taken for pixels still to paint.
    void settle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    // Whatever waits to be painted, painted and handed to the display now:
    // a window paints once the display has taken its last frame, so the
    // display's events are served until a paint has happened since the
    // count `before` (by default, from now on).  (Nothing to paint waits a
    // tenth of a second.)
    void paint(long before = -1)
    {
        if (before < 0)
            before = count.paints;
        const Clock::time_point start = Clock::now();
        while (count.paints == before && seconds_since(start) < 0.1) {
            window.getPeer()->performAnyPendingRepaintsNow();
            if (count.paints == before)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
    }
    juce::Point<float> in_window(t_pt p)
    {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(&window, p.x, p.y, x, y);
        return {float(x), float(y)};
    }

    t_object *patcher;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    Clock::time_point opened_at;
    double opened_cpu = 0;
    PaintCount window;
    PaintCount &count = window;
};

void BM_FirstPaintBesideLoad(benchmark::State &state)
{
    start_once();
    const long boxes = long(state.range(0));
    // Every box fits the window: 100 to a row, 48 by 24 apart.
    const std::string file = grid_file(boxes, 100, 48, 24, "newobj", "+ 1"), empty = grid_file(0, 1, 0, 0);
    const int width = 100 * 48 + 20, height = int((boxes + 99) / 100) * 24 + 20;
    std::vector<double> loads, opens, open_cpu, paints, paint_cpu, window_paints, app_empty, app_file;
    for (auto _ : state) {
        // The application's runs alternate, three of each a round: on a
        // busy machine one pair's difference is mostly noise.
        for (int k = 0; k < 3; ++k) {
            app_empty.push_back(app_headless_seconds(empty));
            app_file.push_back(app_headless_seconds(file));
            if (app_empty.back() <= 0 || app_file.back() <= 0) {
                state.SkipWithError("the application did not load the file headless");
                return;
            }
        }
        Clock::time_point start = Clock::now();
        t_object *alone = load(file);
        loads.push_back(seconds_since(start));
        if (!alone) {
            state.SkipWithError("the file did not load");
            return;
        }
        object_free(alone);
        const double cpu = thread_cpu_seconds();
        start = Clock::now();
        auto shown = std::make_unique<Shown>(open_file(file), width, height);
        if (!shown->ok()) {
            state.SkipWithError("no window on the display (run under tests/support/with_xvfb.sh)");
            return;
        }
        opens.push_back(std::chrono::duration<double>(shown->opened_at - start).count());
        open_cpu.push_back(shown->opened_cpu - cpu);
        paints.push_back(std::chrono::duration<double>(shown->count.last_paint_at - start).count());
        paint_cpu.push_back(shown->count.last_paint_cpu - cpu);
        window_paints.push_back(double(shown->count.paints));
        state.SetIterationTime(paints.back());
    }
    const double load_s = percentile(loads, 0.5), paint_s = percentile(paints, 0.5);
    const double app_s = percentile(app_file, 0.5) - percentile(app_empty, 0.5);
    state.counters["load_s"] = load_s;
    state.counters["app_headless_load_s"] = app_s;
    state.counters["open_s"] = percentile(opens, 0.5);
    state.counters["open_cpu_s"] = percentile(open_cpu, 0.5);
    state.counters["first_paint_s"] = paint_s;
    state.counters["first_paint_cpu_s"] = percentile(paint_cpu, 0.5);
    state.counters["window_paints"] = percentile(window_paints, 0.5);
    state.counters["first_paint_over_load"] = paint_s / std::max(load_s, 1e-9);
    state.counters["first_paint_over_app_load"] = paint_s / std::max(app_s, 1e-9);
}
BENCHMARK(BM_FirstPaintBesideLoad)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State &state)
{
    start_once();
    Shown shown(load(grid_file(state.range(0), 100, 60, 40)), 1200, 800);
    if (!shown.ok()) {
        state.SkipWithError("no window on the display (run under tests/support/with_xvfb.sh)");
        return;
    }
    shown.settle();
    juce::ComponentPeer *peer = shown.window.getPeer();
    const juce::Point<float> at(600, 400);
    std::vector<double> cpu;
    bool down = true;
    long scrolled = 0;
    for (auto _ : state) {
        juce::MouseWheelDetails wheel{0, down ? -0.1f : 0.1f, false, false, false};
        down = !down;
        t_rect was = {0, 0, 0, 0}, now = was;
        patcherview_getvisiblecanvasrect(shown.view, &was);
        const long painted = shown.count.paints;
        const double before = thread_cpu_seconds();
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(),
                               wheel);
        shown.paint(painted);
        cpu.push_back(thread_cpu_seconds() - before);
        state.SetIterationTime(cpu.back());
        patcherview_getvisiblecanvasrect(shown.view, &now);
        scrolled += now.y != was.y;
    }
    if (scrolled < state.iterations() / 2)
        state.SkipWithError("the wheel does not scroll the canvas");
    state.counters["median_cpu_ms"] = percentile(cpu, 0.5) * 1e3;
    state.counters["p90_cpu_ms"] = percentile(cpu, 0.9) * 1e3;
}
BENCHMARK(BM_ScrollStep)->Arg(5000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// Holds the calling thread to the processor it runs on, and lets go.
struct OneCore {
    OneCore()
    {
        pthread_getaffinity_np(pthread_self(), sizeof before, &before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }
    ~OneCore()
    {
        pthread_setaffinity_np(pthread_self(), sizeof before, &before);
    }
    cpu_set_t before{};
};

void BM_DragFrames(benchmark::State &state)
{
    start_once();
    // All 500 in the window: 25 to a row, 48 by 30 apart; boxes the editor
    // moves, with no mouse of their own.
    Shown shown(load(grid_file(state.range(0), 25, 48, 30, "tin")), 1250, 700);
    if (!shown.ok()) {
        state.SkipWithError("no window on the display (run under tests/support/with_xvfb.sh)");
        return;
    }
    object_attr_setlong(shown.patcher, gensym("locked"), 0);
    shown.canvas->menu_selectall();
    shown.paint();
    juce::ComponentPeer *peer = shown.window.getPeer();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const t_pt grip = {30, 20}; // the middle of the first box
    juce::int64 time = juce::Time::currentTimeMillis();
    auto send = [&](double dx, double dy, bool down) {
        time += 16;
        peer->handleMouseEvent(mouse, shown.in_window({grip.x + dx, grip.y + dy}),
                               juce::ModifierKeys(down ? juce::ModifierKeys::leftButtonModifier : 0), 1.0f, 0.0f, time);
    };
    OneCore core;
    send(0, 0, true);
    // Steps as fast as the loop takes them; the window paints what they
    // moved as often as it will (its repaints wait 33 ms apart at least).
    std::vector<double> rates, cpu_per_frame;
    long step = 0;
    bool all = true;
    for (auto _ : state) {
        const long paints = shown.count.paints;
        const double cpu = thread_cpu_seconds();
        const Clock::time_point start = Clock::now();
        while (seconds_since(start) < 2.0) {
            ++step;
            send(double(step % 40), double(step % 40) / 2, true);
            shown.window.getPeer()->performAnyPendingRepaintsNow();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        const double frames = double(shown.count.paints - paints), took = seconds_since(start);
        rates.push_back(frames / took);
        cpu_per_frame.push_back((thread_cpu_seconds() - cpu) / std::max(frames, 1.0));
        all = all && shown.canvas->boxselectcount() == state.range(0) && shown.canvas->getGestures().boxMove.isMoving();
        state.SetIterationTime(took);
    }
    send(double(step % 40), double(step % 40) / 2, false);
    if (!all)
        state.SkipWithError("the drag moves not every box");
    state.counters["frames_per_second"] = percentile(rates, 0.5);
    state.counters["cpu_ms_per_frame"] = percentile(cpu_per_frame, 0.5) * 1e3;
}
BENCHMARK(BM_DragFrames)->Arg(500)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A clock that sets itself 1 ms ahead each time it runs, on the timer
// thread, noting how late each run was.
struct Ticker {
    t_object ob;
    t_clock *clock = nullptr;
    double key = 0;
    std::vector<double> lateness;
    std::atomic<bool> on{false};
};

void tick(Ticker *t)
{
    const double now = systimer_gettime();
    t->lateness.push_back(now - t->key);
    if (!t->on.load(std::memory_order_acquire))
        return;
    t->key = now + 1.0;
    clock_fset(t->clock, t->key);
}

// p99 lateness of the ticking clock over `seconds`, while `work` runs on
// the main thread until then.
template <class Work>
double p99_lateness(double seconds, Work work)
{
    Ticker t;
    t.lateness.reserve(size_t(seconds * 2000) + 16);
    t.clock = clock_new(&t, as_method(tick));
    t.on = true;
    t.key = systimer_gettime() + 1.0;
    clock_fset(t.clock, t.key);
    const Clock::time_point start = Clock::now();
    while (seconds_since(start) < seconds)
        work();
    t.on = false;
    clock_unset(t.clock);
    usleep(5000);
    object_free(t.clock);
    return percentile(t.lateness, 0.99);
}

void BM_TimerLateness(benchmark::State &state)
{
    start_once();
    sched_setoverdrive(1);
    systimer_start();
    Shown shown(load(grid_file(state.range(0), 100, 60, 40)), 1200, 800);
    if (!shown.ok()) {
        state.SkipWithError("no window on the display (run under tests/support/with_xvfb.sh)");
        return;
    }
    std::vector<double> idle, painting;
    long frames = 0;
    for (auto _ : state) {
        idle.push_back(p99_lateness(1.5, [] { usleep(1000); }));
        painting.push_back(p99_lateness(1.5, [&] {
            shown.canvas->repaint();
            shown.paint();
            ++frames;
        }));
    }
    systimer_stop();
    sched_setoverdrive(0);
    const double idle_ms = percentile(idle, 0.5), painting_ms = percentile(painting, 0.5);
    state.counters["p99_late_idle_ms"] = idle_ms;
    state.counters["p99_late_painting_ms"] = painting_ms;
    state.counters["painting_over_idle"] = painting_ms / std::max(idle_ms, 1e-9);
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_TimerLateness)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
