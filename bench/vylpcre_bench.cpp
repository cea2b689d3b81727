// "execute" of the regular-expression class with a substitution text over
// 100 KB and 200 KB of words: the larger should cost at most 2.2 times the
// smaller (every match is found and replaced once, nothing rescans).
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/internal/vylpcre.h"
#include "vyl/vyl.h"

namespace {

std::string words(size_t bytes)
{
    static const char *const some[] = {"alpha ", "be ", "gamma, ", "delta\n", "epsilon; ", "z9 "};
    std::string text;
    for (size_t k = 0; text.size() < bytes; ++k)
        text += some[k % 6];
    text.resize(bytes);
    return text;
}

void BM_VylpcreExecuteSubstitute(benchmark::State &state)
{
    vylpcre_init();
    const std::string subject = words(size_t(state.range(0)) * 1024);
    auto *re = static_cast<t_object *>(object_new(gensym("nobox"), gensym("vylpcre"), "[a-z]+", "<%0>"));
    for (auto _ : state) {
        t_atomarray *results = nullptr;
        t_string *substituted = nullptr;
        object_method(re, gensym("execute"), subject.c_str(), &results, &substituted);
        benchmark::DoNotOptimize(substituted);
        object_free(results);
        object_free(substituted);
    }
    object_free(re);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(subject.size()));
}
BENCHMARK(BM_VylpcreExecuteSubstitute)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
