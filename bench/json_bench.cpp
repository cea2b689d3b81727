// JSON reading and writing of a patcher-like document of about 16 MB:
// 50,000 boxes (ids, class names, counts, rectangles, box texts) and
// 50,000 patchlines, built as dictionaries here and written once to get
// the text.  Reading is measured from text to the finished dictionary
// (freeing it is measured on its own), writing from the dictionary to the
// text.
// A flat array of 16 MB of numbers measures the scanner with the least
// container work: one atom array at the end.  Both documents are also read
// with the reader's shortcuts switched off, one table step per byte, to
// show what the shortcuts save.
// Writing is also measured for the patcher as read back from its text
// (read-only dictionaries), and for flat arrays of numbers and of texts,
// which leave out the dictionary walk and show the cost of the text alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "json_internal.h"
#include "json_number_text.h"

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

using Parse = t_kernel_err (*)(t_jsonreader *, const char *, t_atom_long, t_atom *);

/* One parse of the text with a reader of its own. */
t_kernel_err read_text(const std::string &text, t_atom *result, Parse parse = jsonreader_parse_len)
{
    t_jsonreader *reader = jsonreader_new();
    result->a_type = ATOMTYPE_NOTHING;
    const t_kernel_err err = parse(reader, text.data(), static_cast<t_atom_long>(text.size()), result);
    object_free(reader);
    return err;
}

/* Reads the text once per iteration; freeing the result is not timed. */
void measure_reading(benchmark::State &state, const std::string &text, Parse parse = jsonreader_parse_len)
{
    for (auto _ : state) {
        t_atom result;
        const t_kernel_err err = read_text(text, &result, parse);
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

void BM_json_stepwise_patcher(benchmark::State &state)
{
    measure_reading(state, document().text, vyl::json::parse_stepwise);
}
BENCHMARK(BM_json_stepwise_patcher)->Unit(benchmark::kMillisecond);

/* The containers the reader makes for the patcher document, built
   directly from ready atoms: read-only dictionaries, string objects and
   atom arrays owning their children, with no text at all.  Reading can be
   no faster than this. */
struct ReaderKeys {
    t_symbol *box = gensym("box"), *id = gensym("id"), *maxclass = gensym("maxclass");
    t_symbol *numinlets = gensym("numinlets"), *numoutlets = gensym("numoutlets");
    t_symbol *outlettype = gensym("outlettype"), *rect = gensym("patching_rect"), *text = gensym("text");
    t_symbol *patchline = gensym("patchline"), *destination = gensym("destination");
    t_symbol *source = gensym("source"), *order = gensym("order");
};

t_atom atom_of(void *o)
{
    t_atom a;
    atom_setobj(&a, static_cast<t_object *>(o));
    return a;
}

t_atom string_atom(const char *text)
{
    return atom_of(string_new(text));
}

t_atom array_atom(long count, t_atom *atoms)
{
    t_atomarray *array = atomarray_new(count, atoms);
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    return atom_of(array);
}

t_atom holder_atom(t_symbol *key, t_dictionary *inner)
{
    t_dictionary *holder = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    t_atom a = atom_of(inner);
    dictionary_appendatom(holder, key, &a);
    return atom_of(holder);
}

void store(t_dictionary *d, t_symbol *key, t_atom a)
{
    dictionary_appendatom(d, key, &a);
}

t_atom box_as_read(const ReaderKeys &k, long i)
{
    t_dictionary *d = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    store(d, k.id, string_atom(("obj-" + std::to_string(i)).c_str()));
    store(d, k.maxclass, string_atom("newobj"));
    t_atom n;
    atom_setlong(&n, 2);
    store(d, k.numinlets, n);
    atom_setlong(&n, 1 + i % 3);
    store(d, k.numoutlets, n);
    t_atom types[2] = {string_atom(""), string_atom("bang")};
    store(d, k.outlettype, array_atom(2, types));
    t_atom rect[4];
    for (int r = 0; r < 4; ++r)
        atom_setfloat(rect + r, 30.5 * (r + 1));
    store(d, k.rect, array_atom(4, rect));
    store(d, k.text, string_atom("metro 500"));
    return holder_atom(k.box, d);
}

t_atom line_as_read(const ReaderKeys &k, long i)
{
    t_dictionary *d = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    t_atom ends[2] = {string_atom(("obj-" + std::to_string(i)).c_str()), {}};
    atom_setlong(ends + 1, 0);
    store(d, k.destination, array_atom(2, ends));
    ends[0] = string_atom(("obj-" + std::to_string(i + 1)).c_str());
    store(d, k.source, array_atom(2, ends));
    atom_setlong(ends + 1, i % 3);
    store(d, k.order, ends[1]);
    return holder_atom(k.patchline, d);
}

t_atom patcher_as_read()
{
    static const ReaderKeys keys;
    std::vector<t_atom> boxes(kBoxes), lines(kLines);
    for (long i = 0; i < kBoxes; ++i)
        boxes[i] = box_as_read(keys, i);
    for (long i = 0; i < kLines; ++i)
        lines[i] = line_as_read(keys, i);
    t_dictionary *patcher = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    store(patcher, gensym("boxes"), array_atom(kBoxes, boxes.data()));
    store(patcher, gensym("lines"), array_atom(kLines, lines.data()));
    t_dictionary *document = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    store(document, gensym("patcher"), atom_of(patcher));
    return atom_of(document);
}

/* Bytes are those of the document's text, so the figure compares with
   reading it. */
void BM_json_containers_patcher(benchmark::State &state)
{
    const std::string &text = document().text;
    for (auto _ : state) {
        t_atom result = patcher_as_read();
        state.PauseTiming();
        json_freeatoms(1, &result);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_json_containers_patcher)->Unit(benchmark::kMillisecond);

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

/* Writes a dictionary, an atom array or any other value into a writer of
   its own and returns the size of the text. */
size_t write_once(const t_atom &value)
{
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writeatom(w, &value);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    const auto size = static_cast<size_t>(w->w_used);
    benchmark::DoNotOptimize(*h);
    object_free(w);
    return size;
}

void measure_writing(benchmark::State &state, const t_atom &value)
{
    size_t size = 0;
    for (auto _ : state)
        size = write_once(value);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

/* The same patcher as read back from its text: read-only dictionaries,
   laid out in memory in the order the reader made them, as a patcher
   loaded from a file and saved again. */
void BM_json_write_read_patcher(benchmark::State &state)
{
    static t_atom read_back = [] {
        t_atom result;
        if (read_text(document().text, &result))
            result.a_type = ATOMTYPE_NOTHING;
        return result;
    }();
    if (read_back.a_type != ATOMTYPE_OBJ)
        state.SkipWithError("the text did not read");
    measure_writing(state, read_back);
}
BENCHMARK(BM_json_write_read_patcher)->Unit(benchmark::kMillisecond);

/* One atom array of numbers as a patcher holds them: coordinates with
   short fractions, counts, and values that need all fifteen decimals.
   No dictionaries, so this is the cost of the text alone. */
t_atomarray *number_atoms()
{
    t_atomarray *array = atomarray_new(0, nullptr);
    for (long i = 0; i < 1000000; ++i) {
        t_atom a[3];
        atom_setfloat(a, 30.0 + (i % 40) * 25.5);
        atom_setlong(a + 1, i * 37);
        atom_setfloat(a + 2, 1.0 / (i + 3));
        atomarray_appendatoms(array, 3, a);
    }
    return array;
}

void BM_json_write_numbers(benchmark::State &state)
{
    static t_atomarray *const array = number_atoms();
    t_atom value;
    atom_setobj(&value, array);
    measure_writing(state, value);
}
BENCHMARK(BM_json_write_numbers)->Unit(benchmark::kMillisecond);

/* Symbols and strings of box texts: mostly clean runs, some quotes and
   control bytes to escape. */
t_atomarray *text_atoms()
{
    static const char *const texts[] = {"metro 500", "pack 0 0. sym", "route set bang", "obj-12345",
                                        "a \"quoted\" message", "tab\tseparated", "prepend set"};
    t_atomarray *array = atomarray_new(0, nullptr);
    for (long i = 0; i < 1000000; ++i) {
        t_atom a;
        atom_setsym(&a, gensym(texts[i % 7]));
        atomarray_appendatoms(array, 1, &a);
    }
    return array;
}

void BM_json_write_texts(benchmark::State &state)
{
    static t_atomarray *const array = text_atoms();
    t_atom value;
    atom_setobj(&value, array);
    measure_writing(state, value);
}
BENCHMARK(BM_json_write_texts)->Unit(benchmark::kMillisecond);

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

void BM_json_read_numbers(benchmark::State &state)
{
    measure_reading(state, json_number_text());
}
BENCHMARK(BM_json_read_numbers)->Unit(benchmark::kMillisecond);

void BM_json_stepwise_numbers(benchmark::State &state)
{
    measure_reading(state, json_number_text(), vyl::json::parse_stepwise);
}
BENCHMARK(BM_json_stepwise_numbers)->Unit(benchmark::kMillisecond);

} // namespace
