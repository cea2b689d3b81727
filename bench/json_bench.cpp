// JSON reading and writing of a patcher-like document of about 16 MB:
// 50,000 boxes (ids, class names, counts, rectangles, box texts) and
// 50,000 patch lines, built as dictionaries here and written once to get
// the text.  Reading is measured from text to the finished dictionary
// (freeing it is measured on its own), writing from the dictionary to the
// text.
// A flat array of 16 MB of numbers measures the scanner with the least
// container work: one atom array at the end.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"

namespace {

constexpr long kBoxes = 50000;
constexpr long kLines = 50000;

t_symbol *sym(const std::string &text)
{
    return gensym(text.c_str());
}

t_object *as_object(void *p)
{
    return static_cast<t_object *>(p);
}

t_dictionary *box(long i)
{
    static const char *const classes[] = {"newobj", "message", "toggle", "number", "comment"};
    static const char *const texts[] = {"+ 1", "metro 500", "pack 0 0. sym", "route set bang",
                                        "prepend set", "line 0. 20", "gate 2 1", "t b b i"};
    const std::string id = "obj-" + std::to_string(i);
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("id"), sym(id));
    dictionary_appendsym(d, gensym("maxclass"), gensym(classes[i % 5]));
    dictionary_appendlong(d, gensym("numinlets"), 2);
    dictionary_appendlong(d, gensym("numoutlets"), 1 + i % 3);
    t_atom outlettypes[2];
    atom_setsym(outlettypes, gensym(""));
    atom_setsym(outlettypes + 1, gensym("bang"));
    dictionary_appendatoms(d, gensym("outlettype"), 2, outlettypes);
    t_atom rect[4];
    atom_setfloat(rect, 30.0 + (i % 40) * 25.5);
    atom_setfloat(rect + 1, 12.0 + (i / 40) * 30.0);
    atom_setfloat(rect + 2, 50.0 + i % 7);
    atom_setfloat(rect + 3, 22.0);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    dictionary_appendstring(d, gensym("text"), texts[i % 8]);
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(holder, gensym("box"), as_object(d));
    return holder;
}

t_dictionary *line(long i)
{
    t_atom source[2], destination[2];
    atom_setsym(source, sym("obj-" + std::to_string(i)));
    atom_setlong(source + 1, i % 2);
    atom_setsym(destination, sym("obj-" + std::to_string((i * 7 + 1) % kBoxes)));
    atom_setlong(destination + 1, 0);
    t_dictionary *d = dictionary_new();
    dictionary_appendatoms(d, gensym("destination"), 2, destination);
    dictionary_appendatoms(d, gensym("source"), 2, source);
    dictionary_appendlong(d, gensym("order"), i % 3);
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(holder, gensym("patchline"), as_object(d));
    return holder;
}

t_atomarray *array_of(long count, t_dictionary *(*make)(long))
{
    t_atomarray *array = atomarray_new(0, nullptr);
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    for (long i = 0; i < count; ++i) {
        t_atom a;
        atom_setobj(&a, make(i));
        atomarray_appendatom(array, &a);
    }
    return array;
}

t_dictionary *patcher_document()
{
    t_dictionary *patcher = dictionary_new();
    dictionary_appendlong(patcher, gensym("fileversion"), 1);
    t_atom rect[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(rect + i, 100.0 * (i + 1));
    dictionary_appendatoms(patcher, gensym("rect"), 4, rect);
    dictionary_appendstring(patcher, gensym("description"), "a benchmark patcher with \"quoted\" text");
    dictionary_appendatomarray(patcher, gensym("boxes"), as_object(array_of(kBoxes, box)));
    dictionary_appendatomarray(patcher, gensym("lines"), as_object(array_of(kLines, line)));
    t_dictionary *document = dictionary_new();
    dictionary_appenddictionary(document, gensym("patcher"), as_object(patcher));
    return document;
}

std::string written(t_dictionary *d)
{
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writedictionary(w, as_object(d));
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string text(*h);
    object_free(w);
    return text;
}

struct Document {
    t_dictionary *dictionary = patcher_document();
    std::string text = written(dictionary);
};

Document &document()
{
    static Document doc;
    return doc;
}

/* One parse of the text with a reader of its own. */
t_kernel_err read_text(const std::string &text, t_atom *result)
{
    t_jsonreader *reader = jsonreader_new();
    result->a_type = ATOMTYPE_NOTHING;
    const t_kernel_err err =
        jsonreader_parse_len(reader, text.data(), static_cast<t_atom_long>(text.size()), result);
    object_free(reader);
    return err;
}

/* Reads the text once per iteration; freeing the result is not timed. */
void measure_reading(benchmark::State &state, const std::string &text)
{
    for (auto _ : state) {
        t_atom result;
        const t_kernel_err err = read_text(text, &result);
        benchmark::DoNotOptimize(err);
        state.PauseTiming();
        if (err)
            state.SkipWithError("the text did not read");
        json_freeatoms(1, &result);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_json_read_patcher(benchmark::State &state)
{
    measure_reading(state, document().text);
}
BENCHMARK(BM_json_read_patcher)->Unit(benchmark::kMillisecond);

void BM_json_write_patcher(benchmark::State &state)
{
    Document &doc = document();
    size_t size = 0;
    for (auto _ : state) {
        t_jsonwriter *w = jsonwriter_new();
        jsonwriter_writedictionary(w, as_object(doc.dictionary));
        t_handle h = nullptr;
        jsonwriter_getoutput(w, &h);
        size = static_cast<size_t>(w->w_used);
        benchmark::DoNotOptimize(*h);
        object_free(w);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_json_write_patcher)->Unit(benchmark::kMillisecond);

/* Frees a freshly read document once per iteration; the reading is not
   timed.  Freeing runs the teardown of every dictionary, entry and list. */
void BM_json_free_patcher(benchmark::State &state)
{
    const std::string &text = document().text;
    for (auto _ : state) {
        state.PauseTiming();
        t_atom result;
        if (read_text(text, &result))
            state.SkipWithError("the text did not read");
        state.ResumeTiming();
        json_freeatoms(1, &result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_json_free_patcher)->Unit(benchmark::kMillisecond);

std::string number_array()
{
    std::string text = "[";
    for (long i = 0; text.size() < 16000000; ++i)
        text += std::to_string(i * 37) + ", " + std::to_string(i) + ".25, -" + std::to_string(i % 1000) + "e-3, ";
    return text + "0]";
}

void BM_json_read_numbers(benchmark::State &state)
{
    measure_reading(state, number_array());
}
BENCHMARK(BM_json_read_numbers)->Unit(benchmark::kMillisecond);

} // namespace
