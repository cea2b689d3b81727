// Looking an entry up by name in a mounted collective of 100 and of 10,000
// entries (the last entry's name, in another case than stored): the keys
// are indexed, so the larger collective should cost no more than about
// the same per lookup.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "vyl/internal/path.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/memory.h"
#include "vyl/path_names.h"

namespace {

constexpr t_fourcc kJson = 0x4A534F4E; // 'JSON'

std::string entry_name(long k)
{
    return "Patcher_" + std::to_string(k) + ".vylpat";
}

/* A collective of n entries written to a temporary folder and mounted. */
t_xpcoll *mounted(long n)
{
    char pattern[] = "/tmp/vyl-bench-collective-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    char last[MAX_PATH_CHARS];
    short path = 0;
    path_frompathname(folder.c_str(), &path, last);
    t_xpcoll *writer = nullptr;
    xpcoll_beginwrite("bench.vyf", path, &writer);
    t_handle data = sysmem_newhandle(2);
    std::memcpy(*data, "{}", 2);
    for (long k = 0; k < n; ++k)
        xpcoll_addhandle(writer, data, entry_name(k).c_str(), kJson, 0, 0, 0, 0);
    sysmem_freehandle(data);
    xpcoll_endwrite(writer);
    object_free(&writer->c_ob);
    t_xpcoll *x = xpcoll_open("bench.vyf", path, 0x76794063 /* 'vy@c' */, 0, 0, nullptr);
    xpcoll_reference(x);
    std::filesystem::remove_all(folder); // the open file stays readable
    return x;
}

void BM_CollectiveLookup(benchmark::State &state)
{
    t_xpcoll *x = mounted(state.range(0));
    std::string wanted = entry_name(state.range(0) - 1);
    for (char &c : wanted)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    t_symbol *name = gensym(wanted.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(xpcoll_getnamedentry(x, name));
    if (!xpcoll_getnamedentry(x, name))
        state.SkipWithError("the entry was not found");
    xpcoll_dereference(x);
}
BENCHMARK(BM_CollectiveLookup)->Arg(100)->Arg(10000);

} // namespace
