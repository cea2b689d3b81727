// Copying, pasting and duplicating 1,000 and 20,000 selected boxes through
// the clipboard class, beside making a patcher of the same boxes from its
// saved file, in one run: each edit should take at most twice the load,
// and 20,000 boxes at most 25 times 1,000.  The clipboard is held in
// memory, as the toolkit's would be.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_boxes.h"
#include "vyl/dictobj.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systemclip.h"

namespace {

// Runs the editor's copy, paste and duplicate, and a load from file, on patchers filled with test
// boxes. The text and change number here stand for the system clipboard: hooks installed on first
// use write and read them, so what a copy stores is what a later paste finds. They live at file
// level because the hooks are plain function pointers and can capture nothing. Edits that add
// boxes are undone off the clock, so that each pass meets a patcher of the same size.
std::string s_clip;
long s_changes = 1;

void start()
{
    // The static makes this run once, however many benchmarks call it.
    static bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        // The hooks are registered by address, so they are static to stay valid after this
        // function returns.
        static t_systemclip_hooks hooks{};
        hooks.put_text = [](const char *text, long length) {
            s_clip.assign(text, static_cast<size_t>(length));
            // The number rises with each store, even of the same text, so a change can be noticed
            // without comparing contents.
            ++s_changes;
        };
        hooks.get_text = [](long *length) {
            *length = static_cast<long>(s_clip.size());
            // The caller gets its own block, one byte longer than the length reported, for the
            // closing zero: 5 characters take 6 bytes.
            char *copy = sysmem_newptr(static_cast<t_ptr_int>(s_clip.size() + 1));
            std::memcpy(copy, s_clip.c_str(), s_clip.size() + 1);
            return copy;
        };
        hooks.change_number = [] { return s_changes; };
        systemclip_sethooks(&hooks);
        return true;
    }();
    (void)started;
}

t_object *new_patcher()
{
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
}

/* A patcher of `count` boxes and the boxes as atoms. */
struct Boxes {
    t_object *patcher = new_patcher();
    std::vector<t_atom> atoms;

    explicit Boxes(int count)
    {
        for (int k = 0; k < count; ++k) {
            // Boxes fill rows of 100, with 60 between columns and 40 between rows: box 250 falls
            // in column 50 of row 2, at 3000, 80.
            t_object *box = editorsupport::make_test_box(patcher, "tui", (k % 100) * 60.0, (k / 100) * 40.0, 40, 20);
            t_atom a;
            atom_setobj(&a, box);
            atoms.push_back(a);
        }
    }
    ~Boxes()
    {
        // The boxes are not freed one by one, and the atoms hold bare pointers to them, so neither
        // may be used after this.
        object_free(patcher);
    }
    t_object *controller() const
    {
        return jpatcher_get_controller(patcher);
    }
    long count() const
    {
        return static_cast<long>(atoms.size());
    }
};

long box_count(t_object *patcher)
{
    long n = 0;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        ++n;
    return n;
}

void per_box(benchmark::State &state, long count)
{
    // The flags multiply the count by the passes, divide by the time and invert the result, giving
    // seconds per box: 1,000 boxes in 2 ms show as 2 microseconds.
    state.counters["per_box"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Copy(benchmark::State &state)
{
    start();
    Boxes boxes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        jpatchercontroller_copyboxes(boxes.controller(), boxes.count(), boxes.atoms.data(), 0);
    per_box(state, boxes.count());
}

void BM_Paste(benchmark::State &state)
{
    start();
    Boxes boxes(static_cast<int>(state.range(0)));
    // One copy ahead of the loop fills the clipboard that the pastes read.
    jpatchercontroller_copyboxes(boxes.controller(), boxes.count(), boxes.atoms.data(), 0);
    for (auto _ : state) {
        jpatchercontroller_paste(boxes.controller());
        state.PauseTiming();
        // Without the undo, each pass would paste into a larger patcher than the last.
        jpatchercontroller_undo(boxes.controller());
        state.ResumeTiming();
    }
    per_box(state, boxes.count());
}

void BM_Duplicate(benchmark::State &state)
{
    start();
    Boxes boxes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        jpatchercontroller_duplicateboxes(boxes.controller(), boxes.count(), boxes.atoms.data());
        state.PauseTiming();
        jpatchercontroller_undo(boxes.controller());
        state.ResumeTiming();
    }
    per_box(state, boxes.count());
}

/* The saved patcher's file is read and a patcher made of it. */
void BM_Load(benchmark::State &state)
{
    start();
    const std::string file = "/tmp/vyl_box_clipboard_bench_" + std::to_string(state.range(0)) + ".json";
    {
        // This block ends before the loop, so the source patcher and its dictionary are gone when
        // loading is timed.
        Boxes boxes(static_cast<int>(state.range(0)));
        t_dictionary *d = dictionary_new();
        jpatcher_appendtodictionary(boxes.patcher, d);
        t_jsonwriter *writer = jsonwriter_new();
        jsonwriter_writedictionary(writer, &d->d_ob);
        t_handle out = nullptr;
        jsonwriter_getoutput(writer, &out);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read. A missing output leaves it empty.
        std::ofstream(file) << (out && *out ? *out : "");
        object_free(writer);
        object_free(d);
    }
    long made = 0;
    for (auto _ : state) {
        // Opening, reading and parsing the file are inside the timed part, along with making the
        // patcher.
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        t_dictionary *d = nullptr;
        dictobj_dictionaryfromstring(&d, text.str().c_str(), 1, nullptr);
        t_object *inner = nullptr;
        // The inner dictionary is reached through the outer one, which is therefore kept until the
        // patcher has been made.
        dictionary_getdictionary(d, gensym("patcher"), &inner);
        t_atom a;
        atom_setobj(&a, inner);
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
        state.PauseTiming();
        // Counting walks the box list with the clock stopped; the last pass's count is reported,
        // so a load that made too few boxes shows up.
        made = patcher ? box_count(patcher) : 0;
        if (patcher)
            object_free(patcher);
        object_free(d);
        state.ResumeTiming();
    }
    std::remove(file.c_str());
    state.counters["boxes_made"] = static_cast<double>(made);
    per_box(state, state.range(0));
}

// Both sizes are run for each operation, so that time per box can be compared as the count grows
// 20 times.
BENCHMARK(BM_Load)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicate)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
