// Filtering the object-category database (what the browser's object list
// does on each keystroke of its search) over 5,000 and then 10,000 entries
// in four categories each: the cost should grow with the entries, no
// faster.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "vyl/internal/objdata.h"
#include "vyl/vyl.h"

namespace {

const char *const k_categories[] = {"Basic", "Control", "Data", "Math", "MIDI", "Timing"};

/* A folder holding a lookup file of `entries` objects. */
short lookup_folder(long entries)
{
    char pattern[] = "/tmp/vyl-bench-objdata-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream out(folder + "/obj-qlookup.json");
    out << "{";
    for (long i = 0; i < entries; ++i) {
        out << (i ? "," : "") << "\"object" << i << "\": {\"digest\": \"What object " << i
            << " does, in one line\", \"category\": [";
        for (long c = 0; c < 4; ++c)
            out << (c ? "," : "") << "\"" << k_categories[(i + c) % 6] << "\"";
        out << "]}";
    }
    out << "}";
    out.close();
    short path = 0;
    char rest[MAX_PATH_CHARS];
    path_frompathname(folder.c_str(), &path, rest);
    return path;
}

/* The object list's search: the name or the digest holds the text. */
long holds_text(void *text, t_symbol *name, t_symbol *digest, t_atom_long, t_symbol *)
{
    const char *t = static_cast<const char *>(text);
    return std::strstr(name->s_name, t) || (digest && std::strstr(digest->s_name, t));
}

void BM_ObjdataPerformFilter(benchmark::State &state)
{
    objdata_init_from(lookup_folder(state.range(0)));
    char text[] = "3 does"; // one entry in ten
    for (auto _ : state) {
        t_hashtab *result = objdata_performfilter(holds_text, text, 0, 0, nullptr);
        benchmark::DoNotOptimize(result);
        object_free(result);
    }
    objdata_clear();
}
BENCHMARK(BM_ObjdataPerformFilter)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
