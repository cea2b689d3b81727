// Writing a clue by its class and element name (what the editor does each
// time the pointer enters a box, a menu item or a control) from a table of
// 100 and then of 10,000 entries: the lookup should barely grow with the
// table.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <fstream>
#include <string>

#include "vyl/internal/jclue.h"
#include "vyl/vyl.h"

namespace {

/* A clue file of `classes` classes of 100 elements each, named PREFIX0... */
std::string clue_file(const std::string &prefix, long classes)
{
    char pattern[] = "/tmp/vyl-bench-clues-XXXXXX";
    const std::string file = std::string(mkdtemp(pattern)) + "/clues.json";
    std::ofstream out(file);
    out << "{\"clues\": [";
    for (long c = 0; c < classes; ++c) {
        out << (c ? "," : "") << "{\"class\": \"" << prefix << c << "\", \"elements\": [";
        for (long e = 0; e < 100; ++e)
            out << (e ? "," : "") << "{\"id\": \"element" << e << "\", \"head\": \"Headline " << e
                << "\", \"text\": \"What element " << e << " of this class does, in a sentence.\"}";
        out << "]}";
    }
    out << "]}";
    return file;
}

void read_clues(const std::string &file)
{
    char name[MAX_PATH_CHARS];
    short path = 0;
    path_frompathname(file.c_str(), &path, name);
    jclue_readfile(name, path);
}

void BM_ClueWriteMessage(benchmark::State &state)
{
    // The table only grows: the 100 entries are read first, the 10,000
    // join them.
    const long classes = state.range(0) / 100;
    const std::string prefix = classes == 1 ? "small" : "big";
    read_clues(clue_file(prefix, classes));
    long k = 0;
    t_symbol *groups[64], *names[64];
    for (long i = 0; i < 64; ++i) {
        groups[i] = gensym((prefix + std::to_string((i * 37) % classes)).c_str());
        names[i] = gensym(("element" + std::to_string((i * 53) % 100)).c_str());
    }
    for (auto _ : state) {
        jclue_writemessage(groups[k % 64], names[k % 64]);
        ++k;
    }
}
BENCHMARK(BM_ClueWriteMessage)->Arg(100)->Arg(10000);

} // namespace
