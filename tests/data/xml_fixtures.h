// Fixtures of the XML tests: a document made fresh for each test, text read
// into it, the text a tree writes (through a real file), the console rows of
// a test, and short ways to reach nodes.
#ifndef VYL_TESTS_DATA_XML_FIXTURES_H
#define VYL_TESTS_DATA_XML_FIXTURES_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/xml.h"
#include "vyl/internal/fileformat.h"

namespace xml_fixtures {

// Gives the XML tests a live document for each test and helpers that read text into it, write it
// out and inspect the result. Text goes in through a memory buffer and comes back through a file
// on disk, whose path is recorded in a list so that the teardown can delete it. The process id in
// the path keeps test programs running at the same time apart. The console is emptied before and
// after each test, so its rows belong to that test.
inline std::string temp_path(const char *leaf)
{
    return std::string("/tmp/vyl_xml_test_") + std::to_string(getpid()) + "_" + leaf;
}

inline std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string data_of(t_xmltree_node *x)
{
    auto *c = reinterpret_cast<t_xmltree_charnode *>(x);
    // The stored length decides how much is copied, not a terminator. A null node or null data
    // gives an empty string.
    return c && c->data ? std::string(c->data, static_cast<size_t>(c->length)) : std::string();
}

inline std::string value_string(t_xmltree_node *x)
{
    long size = 0;
    char *text = nullptr;
    xmltree_node_getnodevalasstring(x, &size, &text);
    std::string out = text ? text : "";
    // The getter hands over a buffer that the caller must free, so it is copied into the string
    // first.
    sysmem_freeptr(text);
    return out;
}

inline std::vector<std::string> console_texts()
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        out.push_back(row.text);
    return out;
}

inline std::vector<t_xmltree_node *> children_of(t_xmltree_node *x)
{
    std::vector<t_xmltree_node *> out;
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling)
        out.push_back(c);
    return out;
}

class XmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XML classes are set up before the first document is made, and the console is cleared
        // before any step of the test can post to it.
        xmltree_init();
        vyl::console::clear();
        doc = xmltree_document_new(nullptr, 0, nullptr);
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override
    {
        object_free(doc);
        for (const std::string &p : files)
            std::remove(p.c_str());
        vyl::console::clear();
    }

    t_xmltree_node *root() { return &doc->node; }

    // Runs the step on a document of its own, for tables of cases.
    template <typename Step>
    void in_fresh_document(Step step)
    {
        // The fixture's own document is set aside while the step runs, since read, root and
        // element all work on the current one. A failed ASSERT inside the step's lambda leaves
        // only the lambda, so the swap back still happens.
        t_xmltree_document *kept = doc;
        doc = xmltree_document_new(nullptr, 0, nullptr);
        step();
        object_free(doc);
        doc = kept;
    }

    t_xmltree_node *element(const char *name)
    {
        return &xmltree_document_createelement(doc, gensym(name))->node;
    }

    t_xmltree_node *text(const char *data) { return &xmltree_document_createtextnode(doc, data)->node; }

    t_kernel_err read(const std::string &xml)
    {
        return xmltree_document_read_frombuffer(doc, xml.data(), static_cast<t_atom_long>(xml.size()));
    }

    std::string written(long flags = XMLTREE_WRITE_NORMAL)
    {
        const std::string path = temp_path("written.xml");
        files.push_back(path);
        EXPECT_EQ(xmltree_document_writefile(doc, path.c_str(), 0, flags), 0);
        return file_text(path);
    }

    std::string node_written(t_xmltree_node *x, bool refpage)
    {
        const std::string path = temp_path("node.xml");
        files.push_back(path);
        t_filehandle file = nullptr;
        EXPECT_EQ(path_createsysfile(path.c_str(), 0, vyl_fourcc("TEXT"), &file), 0);
        EXPECT_EQ(refpage ? xmltree_node_write_refpage(x, file, 0) : xmltree_node_write(x, file, 0), 0);
        // The file is closed before it is read back, so that the text is complete.
        sysfile_close(file);
        return file_text(path);
    }

    std::string rewritten(const std::string &xml)
    {
        EXPECT_EQ(read(xml), 0);
        return written();
    }

    t_xmltree_document *doc = nullptr;
    // Paths to delete in the teardown. A path may be listed twice when a test writes twice; the
    // second removal then just fails and its result is ignored.
    std::vector<std::string> files;
};

} // namespace xml_fixtures

#endif
