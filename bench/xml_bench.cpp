// The XML tree: reading documents of many elements (and so many attributes
// and text nodes), writing them back, building flat and deep trees by hand,
// searching by name and freeing.  Items per second are nodes; the scaling
// from 1,000 to 100,000 nodes shows whether any step grows faster than the
// document.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/internal/xml.h"
#include "vyl/internal/fileformat.h"

namespace {

// Item 0 becomes an element with n="0" and the text "value 0 &amp; more". The entity makes the
// reader decode text as well as copy it.
std::string document_of(long items)
{
    std::string xml = "<list>\n";
    for (long i = 0; i < items; ++i)
        xml += "  <item n=\"" + std::to_string(i) + "\">value " + std::to_string(i) + " &amp; more</item>\n";
    return xml + "</list>\n";
}

// The caller owns the document and frees it with object_free. The tree classes are set up here, so
// callers that only read need no set-up of their own.
t_xmltree_document *read_document(const std::string &xml)
{
    xmltree_init();
    t_xmltree_document *doc = xmltree_document_new(nullptr, 0, nullptr);
    xmltree_document_read_frombuffer(doc, xml.data(), static_cast<t_atom_long>(xml.size()));
    return doc;
}

void BM_ReadDocument(benchmark::State &state)
{
    const std::string xml = document_of(state.range(0));
    for (auto _ : state) {
        t_xmltree_document *doc = read_document(xml);
        benchmark::DoNotOptimize(doc->node.firstchild);
        object_free(doc);
    }
    // One item stands for an element together with its attribute and its text, and each round
    // includes freeing the tree.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ReadDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteDocument(benchmark::State &state)
{
    t_xmltree_document *doc = read_document(document_of(state.range(0)));
    t_filehandle sink = nullptr;
    // Writing to the null device leaves out the cost of a disk. The document is read and the file
    // opened once, before the loop.
    path_createsysfile("/dev/null", 0, vyl_fourcc("TEXT"), &sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(xmltree_document_do_write_tofilehandle(doc, sink, 0));
    sysfile_close(sink);
    object_free(doc);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendAndFreeSiblings(benchmark::State &state)
{
    xmltree_init();
    for (auto _ : state) {
        t_xmltree_document *doc = xmltree_document_new(nullptr, 0, nullptr);
        // Every element is appended to the same parent, so an append that walked the existing
        // siblings would make the time grow with the square of the count.
        for (long i = 0; i < state.range(0); ++i)
            xmltree_node_appendchild(&doc->node, &xmltree_document_createelement(doc, gensym("item"))->node);
        object_free(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendAndFreeSiblings)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadDeepDocument(benchmark::State &state)
{
    // A count of 3 gives three "<d>" followed by three "</d>", so the depth equals the argument.
    // Code that recursed once per level would need 100,000 nested calls in the larger run.
    std::string xml;
    for (long i = 0; i < state.range(0); ++i)
        xml += "<d>";
    for (long i = 0; i < state.range(0); ++i)
        xml += "</d>";
    for (auto _ : state) {
        t_xmltree_document *doc = read_document(xml);
        object_free(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDeepDocument)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchByName(benchmark::State &state)
{
    t_xmltree_document *doc = read_document(document_of(state.range(0)));
    for (auto _ : state) {
        t_linklist *found = xmltree_document_getelementsbytagname(doc, gensym("item"));
        benchmark::DoNotOptimize(found);
        // Frees the list but not the elements in it, which still belong to the document and are
        // searched again in the next round.
        linklist_chuck(found);
    }
    object_free(doc);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchByName)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
