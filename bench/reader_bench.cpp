// Message-text reading: box-like text of words, numbers and separators
// through the current and the legacy reader, one long unquoted word, and
// whole texts through text_toatoms.  Bytes per second are the figure to
// watch; symbols are interned once, so the runs measure lookups, not
// symbol creation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/readatom.h"

namespace {

const std::string kMessageText =
    "script newdefault osc 120 45 cycle~ 440.5; connect osc 0 dac~ 1, "
    "\"quoted word\" $1 $2-name 0x1F -3.25 route set bang; ";

std::string repeated(const std::string &unit, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

template <typename Read>
void read_every_atom(benchmark::State &state, const std::string &text, Read read)
{
    std::vector<char> buf(READATOM_BUFFER);
    const t_ptr_int length = static_cast<t_ptr_int>(text.size());
    for (auto _ : state) {
        const char *bytes = text.data();
        t_ptr_int pos = 0;
        t_atom atom;
        long atoms = 0;
        while (read(buf.data(), &bytes, &pos, length, &atom))
            ++atoms;
        benchmark::DoNotOptimize(atoms);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

long read_current(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom)
{
    return readatom_new_flags(buf, text, pos, length, atom, 0);
}

void BM_read_message_text(benchmark::State &state)
{
    read_every_atom(state, repeated(kMessageText, 64), read_current);
}
BENCHMARK(BM_read_message_text);

void BM_read_message_text_legacy(benchmark::State &state)
{
    read_every_atom(state, repeated(kMessageText, 64), readatom_old);
}
BENCHMARK(BM_read_message_text_legacy);

void BM_read_numbers(benchmark::State &state)
{
    read_every_atom(state, repeated("12 -7 0.5 3.14159 0xFF 1000000 ", 256), read_current);
}
BENCHMARK(BM_read_numbers);

void BM_read_long_word(benchmark::State &state)
{
    read_every_atom(state, std::string(40000, 'w'), read_current);
}
BENCHMARK(BM_read_long_word);

void BM_text_toatoms_box_text(benchmark::State &state)
{
    const std::string text = "metro 500 @active 1 @interval 250 ms";
    t_atom atoms[32];
    for (auto _ : state) {
        short count = 0;
        text_toatoms_sized(text.c_str(), &count, atoms, 32);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_text_toatoms_box_text);

} // namespace
