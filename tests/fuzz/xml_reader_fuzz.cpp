// Fuzzes the XML reader with arbitrary bytes, then writes what it built in
// both layouts and prints it, so that every tree the reader can make also
// goes through the writer.  Besides the memory checkers, the tree must keep
// its promises: the links of each child list agree with the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "vyl/vyl.h"
#include "vyl/internal/xml.h"
#include "vyl/internal/fileformat.h"

namespace {

using vyl::fuzz::require;

void check_links(t_xmltree_node *root)
{
    std::vector<t_xmltree_node *> pending{root};
    while (!pending.empty()) {
        t_xmltree_node *n = pending.back();
        pending.pop_back();
        long count = 0;
        t_xmltree_node *previous = nullptr;
        for (t_xmltree_node *c = n->firstchild; c; c = c->nextsibling, ++count) {
            require(c->parentnode == n && c->previoussibling == previous);
            previous = c;
            pending.push_back(c);
        }
        require(previous == n->lastchild);
        require(count == (n->childnodes ? linklist_getsize(n->childnodes) : 0));
    }
}

t_filehandle s_sink;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    xmltree_init();
    path_createsysfile("/dev/null", 0, vyl_fourcc("TEXT"), &s_sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    t_xmltree_document *doc = xmltree_document_new(nullptr, 0, nullptr);
    require(doc != nullptr);
    const t_kernel_err err =
        xmltree_document_read_frombuffer(doc, reinterpret_cast<const char *>(data), static_cast<t_atom_long>(size));
    require(err == 0 || err == -1);
    check_links(&doc->node);
    require(xmltree_document_do_write_tofilehandle(doc, s_sink, 0) == 0);
    require(xmltree_document_do_write_tofilehandle(doc, s_sink, XMLTREE_WRITE_INLINE_REFS) == 0);
    object_free(doc);
    return 0;
}
