// Reading one element of many attributes: items per second are
// attributes, so the figures from 10,000 to 100,000 attributes stay level
// when reading grows with the document and fall when it grows faster.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/xml.h"

namespace {

std::string element_of(long attributes)
{
    std::string xml = "<e";
    for (long i = 0; i < attributes; ++i)
        xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return xml + "/>";
}

void BM_ReadAttributes(benchmark::State &state)
{
    const std::string xml = element_of(state.range(0));
    xmltree_init();
    for (auto _ : state) {
        t_xmltree_document *doc = xmltree_document_new(nullptr, 0, nullptr);
        xmltree_document_read_frombuffer(doc, xml.data(), static_cast<t_atom_long>(xml.size()));
        benchmark::DoNotOptimize(doc->node.firstchild);
        object_free(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAttributes)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
