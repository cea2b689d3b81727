// The XML tree as a structure: child lists and their links, the search by
// name, attribute nodes, node values in both forms, typed access and the
// edits of character data; also trees of many and of deeply nested nodes.
#include "xml_fixtures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "atom_fixtures.h"

namespace {

using xml_fixtures::children_of;
using xml_fixtures::data_of;
using xml_fixtures::value_string;

// Builds trees by hand or from text and checks that the views of a child list agree: the sibling
// links, the first and last pointers, the parent pointers and the counted list. Nodes come from
// the document unattached; an append or insert ties them to a parent, and a test frees those it
// never attaches. Further tests cover attributes, values as atoms and as text, and character data
// edits. The large and threaded cases check that the same rules hold for very wide and very deep
// trees and while another thread edits.
class XmlTree : public xml_fixtures::XmlTest {};

TEST_F(XmlTree, AppendedChildrenAreLinkedBothWaysAndOwned)
{
    t_xmltree_node *parent = element("p");
    // The parent joins the document before it has children, so the nodes appended later go into a
    // tree that is already attached.
    ASSERT_EQ(xmltree_node_appendchild(root(), parent), 0);
    t_xmltree_node *first = element("a");
    t_xmltree_node *second = element("b");
    ASSERT_EQ(xmltree_node_appendchild(parent, first), 0);
    ASSERT_EQ(xmltree_node_appendchild(parent, second), 0);

    EXPECT_EQ(parent->firstchild, first);
    EXPECT_EQ(parent->lastchild, second);
    EXPECT_EQ(first->nextsibling, second);
    EXPECT_EQ(second->previoussibling, first);
    EXPECT_EQ(first->previoussibling, nullptr);
    EXPECT_EQ(second->nextsibling, nullptr);
    for (t_xmltree_node *c : {first, second}) {
        EXPECT_EQ(c->parentnode, parent);
        EXPECT_EQ(c->ownerdocument, root());
    }
    EXPECT_EQ(parent->parentnode, root());
    EXPECT_EQ(parent->ownerdocument, root()) << "a child of the document belongs to it";
    EXPECT_EQ(xmltree_node_haschildnodes(parent), 1);
    EXPECT_EQ(xmltree_node_haschildnodes(first), 0);
}

TEST_F(XmlTree, InsertReplaceAndRemoveKeepTheLinksInStep)
{
    t_xmltree_node *a = element("a");
    t_xmltree_node *b = element("b");
    t_xmltree_node *c = element("c");
    xmltree_node_appendchild(root(), b);
    // This differs from the DOM's insertBefore, where a null reference appends. With b already
    // present, a node put last would give b, a and not a, b.
    ASSERT_EQ(xmltree_node_insertbefore(root(), a, nullptr), 0) << "a null reference puts the node first";
    xmltree_node_appendchild(root(), c);
    EXPECT_EQ(children_of(root()), (std::vector<t_xmltree_node *>{a, b, c}));

    t_xmltree_node *b2 = element("b2");
    ASSERT_EQ(xmltree_node_insertbefore(root(), b2, c), 0);
    EXPECT_EQ(children_of(root()), (std::vector<t_xmltree_node *>{a, b, b2, c}));

    t_xmltree_node *d = element("d");
    // The new node comes before the old one in the arguments. It takes the old node's place, so d
    // stands between b and c, and the length stays at four.
    ASSERT_EQ(xmltree_node_replacechild(root(), d, b2), 0);
    EXPECT_EQ(children_of(root()), (std::vector<t_xmltree_node *>{a, b, d, c}));
    EXPECT_EQ(d->parentnode, root());

    ASSERT_EQ(xmltree_node_removechild(root(), b), 0);
    EXPECT_EQ(children_of(root()), (std::vector<t_xmltree_node *>{a, d, c}));
    EXPECT_EQ(a->nextsibling, d);
    EXPECT_EQ(d->previoussibling, a);
    EXPECT_EQ(root()->firstchild, a);
    EXPECT_EQ(root()->lastchild, c);
    // Four children less the removed b. The counted list is kept beside the sibling links, so an
    // edit has to change both.
    EXPECT_EQ(linklist_getsize(root()->childnodes), 3);

    // The list and the links say the same, walking backwards too.
    std::vector<t_xmltree_node *> backwards;
    for (t_xmltree_node *n = root()->lastchild; n; n = n->previoussibling)
        backwards.push_back(n);
    EXPECT_EQ(backwards, (std::vector<t_xmltree_node *>{c, d, a}));
}

TEST_F(XmlTree, EditsThatWouldBreakTheTreeAreRefused)
{
    t_xmltree_node *a = element("a");
    t_xmltree_node *b = element("b");
    t_xmltree_node *stranger = element("s");
    t_xmltree_node *spare = element("n");
    // The tree is root > a > b, while stranger and spare stay without a parent. The cases below
    // are refused because of these positions or because of a null argument.
    xmltree_node_appendchild(root(), a);
    xmltree_node_appendchild(a, b);

    // The calls run in order while the table is being filled, all of them before the first check.
    // An edit wrongly accepted would therefore also disturb the later cases and the final look at
    // the tree.
    struct Case {
        const char *what;
        t_kernel_err result;
    } cases[] = {
        {"null child", xmltree_node_appendchild(a, nullptr)},
        {"child of another parent", xmltree_node_appendchild(root(), b)},
        {"inserting a node with a parent", xmltree_node_insertbefore(root(), b, a)},
        {"a node under itself", xmltree_node_appendchild(b, b)},
        {"removing a stranger", xmltree_node_removechild(a, stranger)},
        {"removing a grandchild", xmltree_node_removechild(root(), b)},
        {"removing from a node without children", xmltree_node_removechild(b, a)},
        {"replacing a stranger", xmltree_node_replacechild(a, spare, stranger)},
        {"replacing with null", xmltree_node_replacechild(a, nullptr, b)},
        {"sorting without children", xmltree_node_sortchildlist(b, xmltree_attr_symcompare)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, -1) << c.what;
    EXPECT_EQ(children_of(root()), std::vector<t_xmltree_node *>{a});
    EXPECT_EQ(children_of(a), std::vector<t_xmltree_node *>{b});
    EXPECT_EQ(b->parentnode, a);
    // A refused node was not taken over by any parent, so it still belongs to the test and the
    // document's free would not reach it through the tree.
    object_free(stranger);
    object_free(spare);
}

TEST_F(XmlTree, AncestorOfItsNewParentIsRefused)
{
    // A tree outside the document: top > middle > bottom.
    t_xmltree_node *top = element("top");
    t_xmltree_node *middle = element("middle");
    t_xmltree_node *bottom = element("bottom");
    xmltree_node_appendchild(top, middle);
    xmltree_node_appendchild(middle, bottom);
    // With top under bottom, a walk up the parents would go bottom, middle, top, bottom and never
    // end. The check has to look at all ancestors, since top is two levels up.
    EXPECT_EQ(xmltree_node_appendchild(bottom, top), -1) << "would make a cycle";
    EXPECT_EQ(xmltree_node_insertbefore(middle, top, nullptr), -1);
    EXPECT_EQ(top->parentnode, nullptr);
    // Only the top is freed, because middle and bottom are still linked below it.
    object_free(top);
}

TEST_F(XmlTree, SearchByNameWalksInPreorderFromTheNodeItself)
{
    // The outer a holds b, which holds another a and the text x, and then a last a with the text
    // y. Preorder reaches the a inside b before the last one; a level-by-level search would swap
    // them.
    ASSERT_EQ(read("<a><b><a/>x</b><a>y</a></a>"), 0);
    t_xmltree_node *outer = root()->firstchild;
    t_linklist *found =
        xmltree_element_getelementsbytagname(reinterpret_cast<t_xmltree_element *>(outer), gensym("a"));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(linklist_getsize(found), 3);
    EXPECT_EQ(linklist_getindex(found, 0), outer) << "the element itself comes first";
    EXPECT_EQ(linklist_getindex(found, 1), outer->firstchild->firstchild);
    EXPECT_EQ(linklist_getindex(found, 2), outer->lastchild);
    // This releases the list and leaves the nodes in the tree, where the next search still finds
    // the texts.
    linklist_chuck(found);

    t_linklist *texts = xmltree_document_getelementsbytagname(doc, gensym("text"));
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(linklist_getsize(texts), 2) << "text nodes are found by their type word";
    linklist_chuck(texts);
    // No match gives a null pointer, not an empty list, so callers must test it before asking for
    // the size.
    EXPECT_EQ(xmltree_document_getelementsbytagname(doc, gensym("absent")), nullptr);
    EXPECT_EQ(xmltree_document_getelementsbytagname(doc, nullptr), nullptr);
}

TEST_F(XmlTree, AttributesAreUniqueByName)
{
    auto *e = reinterpret_cast<t_xmltree_element *>(element("e"));
    xmltree_node_appendchild(root(), &e->node);
    t_atom one = long_atom(1);
    t_atom two = long_atom(2);
    EXPECT_EQ(xmltree_element_setattribute(e, gensym("x"), 1, &one), 0);
    // The second call replaces the value of x instead of adding another attribute: the count stays
    // 1 and the value becomes 2.
    EXPECT_EQ(xmltree_element_setattribute(e, gensym("x"), 1, &two), 0);
    EXPECT_EQ(linklist_getsize(e->node.attributes), 1);
    EXPECT_EQ(xmltree_element_getattribute_long(e, gensym("x")), 2);

    t_xmltree_attribute *replacement = xmltree_document_createattribute(doc, gensym("x"));
    // An attribute node can get its value before any element holds it. Attaching it then puts this
    // very node in place of the old x.
    xmltree_node_setnodevalasstring(&replacement->node, "new");
    xmltree_element_setattributenode(e, replacement);
    EXPECT_EQ(linklist_getsize(e->node.attributes), 1);
    EXPECT_EQ(xmltree_element_getattributenode(e, gensym("x")), replacement);
    EXPECT_EQ(xmltree_element_getattribute_sym(e, gensym("x")), gensym("new"));

    // A node held by one element is not taken by another.
    auto *other = reinterpret_cast<t_xmltree_element *>(element("o"));
    xmltree_node_appendchild(root(), &other->node);
    // The call reports nothing the test could check, so the refusal is seen only by the other
    // element having no x.
    xmltree_element_setattributenode(other, replacement);
    EXPECT_EQ(xmltree_element_getattributenode(other, gensym("x")), nullptr);

    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(xmltree_element_getattribute(e, gensym("missing"), &count, &atoms), -1);
    EXPECT_EQ(xmltree_element_removeattribute(e, gensym("missing")), -1);
    EXPECT_EQ(xmltree_element_removeattribute(e, gensym("x")), 0);
    EXPECT_EQ(xmltree_element_getattributenode(e, gensym("x")), nullptr);
    EXPECT_EQ(xmltree_element_setattribute(nullptr, gensym("x"), 1, &one), -1);
}

TEST_F(XmlTree, AtomValuesReadBackAsText)
{
    // Atoms are joined by single spaces, but a comma sticks to the atom before it, giving "1, 2".
    // A semicolon leaves no text, a whole float keeps its point, and an object atom becomes the
    // word "pointer" even when it is null.
    struct Case {
        std::vector<t_atom> atoms;
        const char *text;
    } cases[] = {
        {{long_atom(1), typed_atom(ATOMTYPE_COMMA), long_atom(2)}, "1, 2"},
        {{float_atom(2.0)}, "2."},
        {{float_atom(0.25), float_atom(-1.5)}, "0.25 -1.5"},
        {{sym_atom("a"), typed_atom(ATOMTYPE_SEMI), sym_atom("b")}, "a b"},
        {{typed_atom(ATOMTYPE_DOLLAR, 3)}, "$3"},
        {{obj_atom(nullptr)}, "pointer"},
        {{}, ""},
    };
    t_xmltree_node *x = element("v");
    for (Case &c : cases) {
        // The same node takes each value in turn, so every call must replace the one before. The
        // last case has no atoms and must leave an empty text.
        xmltree_node_nodevalue(x, nullptr, static_cast<long>(c.atoms.size()), c.atoms.data());
        EXPECT_EQ(value_string(x), c.text);
    }
    object_free(x);
}

TEST_F(XmlTree, TextValuesReadAsAtomsAndTypedArrays)
{
    auto *e = reinterpret_cast<t_xmltree_element *>(element("e"));
    xmltree_node_appendchild(root(), &e->node);
    t_xmltree_attribute *attr = xmltree_document_createattribute(doc, gensym("n"));
    xmltree_node_setnodevalasstring(&attr->node, "1 2.5 a");
    xmltree_element_setattributenode(e, attr);

    t_atom_long longs[8] = {};
    // The text parses to the atoms 1, 2.5 and a. All three are counted, and 2.5 is cut to 2 in a
    // long array.
    EXPECT_EQ(xmltree_element_getattribute_long_array(e, gensym("n"), 8, longs), 3);
    EXPECT_EQ(longs[0], 1);
    EXPECT_EQ(longs[1], 2);
    float floats[1] = {};
    // The result is the number of atoms in the value, not the number stored, so a caller must not
    // use it as an index limit for a shorter array.
    EXPECT_EQ(xmltree_element_getattribute_float_array(e, gensym("n"), 1, floats), 3) << "count beyond the maximum";
    EXPECT_FLOAT_EQ(floats[0], 1.0f);

    // Caller's storage: at most its capacity, the count lowered to what there is.
    t_atom storage[5];
    // A pointer that is not null tells the getter to fill the caller's storage, with the count as
    // its capacity on entry. Nothing is to be freed afterwards.
    t_atom *out = storage;
    long count = 5;
    EXPECT_EQ(xmltree_node_getnodevalue(&attr->node, nullptr, &count, &out), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[2].a_w.w_sym, gensym("a"));

    t_symbol *syms[] = {gensym("p"), gensym("q")};
    EXPECT_EQ(xmltree_element_setattribute_sym_array(e, gensym("s"), 2, syms), 0);
    EXPECT_EQ(value_string(&xmltree_element_getattributenode(e, gensym("s"))->node), "p q");
    // The float replaces the whole text value "1 2.5 a".
    EXPECT_EQ(xmltree_node_nodevalue_float(&attr->node, 2.5f), 0);
    EXPECT_FLOAT_EQ(xmltree_node_getnodevalue_float(&attr->node), 2.5f);
    EXPECT_EQ(xmltree_node_getnodevalue_long(nullptr), 0);
    t_xmltree_node *valueless = element("none");
    EXPECT_EQ(xmltree_node_getnodevalue_sym(valueless), gensym("")) << "no value";
    object_free(valueless);
    EXPECT_EQ(xmltree_node_nodevalue_long(nullptr, 1), -1);
}

TEST_F(XmlTree, CharacterDataEditsClampToTheData)
{
    // Every edit starts from "abcdef". Deleting 10 characters from offset 4 takes only e and f,
    // inserting at 99 goes to the end, and inserting at -4 goes to the start. Replacing 3
    // characters from offset 1 swaps "bcd" for "-" and gives "a-ef", so the lengths need not
    // match.
    struct Case {
        const char *what;
        std::function<void(t_xmltree_charnode *)> edit;
        const char *data;
    } cases[] = {
        {"delete inside", [](auto *c) { xmltree_charnode_deletedata(c, 1, 2); }, "adef"},
        {"delete past the end", [](auto *c) { xmltree_charnode_deletedata(c, 4, 10); }, "abcd"},
        {"insert", [](auto *c) { xmltree_charnode_insertdata(c, 3, "XY"); }, "abcXYdef"},
        {"insert past the end", [](auto *c) { xmltree_charnode_insertdata(c, 99, "!"); }, "abcdef!"},
        {"insert before the start", [](auto *c) { xmltree_charnode_insertdata(c, -4, "!"); }, "!abcdef"},
        {"append", [](auto *c) { xmltree_charnode_appenddata(c, "gh"); }, "abcdefgh"},
        {"replace", [](auto *c) { xmltree_charnode_replacedata(c, 1, 3, "-"); }, "a-ef"},
    };
    for (const Case &c : cases) {
        t_xmltree_charnode *node = xmltree_document_createtextnode(doc, "abcdef");
        c.edit(node);
        EXPECT_EQ(data_of(&node->node), c.data) << c.what;
        // The length is stored separately from the data and has to follow each edit, because
        // data_of trusts it.
        EXPECT_EQ(node->length, static_cast<t_atom_long>(std::strlen(c.data))) << c.what;
        object_free(node);
    }

    t_xmltree_charnode *node = xmltree_document_createtextnode(doc, "abcdef");
    const struct {
        long offset, count;
        // A negative offset is raised to 0 and the count is kept, so -3 with 2 gives "ab" and not
        // an empty text. An offset past the end gives an empty string that is still allocated.
        const char *expected;
    } substrings[] = {{2, 3, "cde"}, {4, 10, "ef"}, {0, 0, ""}, {-3, 2, "ab"}, {10, 2, ""}};
    for (const auto &s : substrings) {
        char *sub = xmltree_charnode_substringdata(node, s.offset, s.count);
        ASSERT_NE(sub, nullptr);
        EXPECT_STREQ(sub, s.expected) << s.offset << "," << s.count;
        sysmem_freeptr(sub);
    }
    object_free(node);
    t_xmltree_charnode *empty = xmltree_document_createcomment(doc, nullptr);
    // A comment made from null has no data at all, and that gives null, unlike an empty range of
    // real data.
    EXPECT_EQ(xmltree_charnode_substringdata(empty, 0, 1), nullptr);
    object_free(empty);
}

TEST_F(XmlTree, UnbuiltDomOperationsChangeNothing)
{
    t_xmltree_node *a = element("a");
    xmltree_node_appendchild(root(), a);
    t_xmltree_charnode *t = xmltree_document_createtextnode(doc, "abc");
    xmltree_node_appendchild(a, &t->node);
    // Cloning answers null and splitting answers 0, and neither adds a node or shortens the text.
    // Callers cannot count on a copy or a second half.
    EXPECT_EQ(xmltree_node_clonenode(a, 1), nullptr);
    EXPECT_EQ(xmltree_text_splittext(t, 1), 0);
    EXPECT_EQ(data_of(&t->node), "abc");
    EXPECT_EQ(children_of(a).size(), 1u);
}

TEST_F(XmlTree, SortingReordersTheLinksToo)
{
    for (const char *name : {"c", "a", "b"})
        xmltree_node_appendchild(root(), element(name));
    // The comparison answers whether the first node belongs before the second, as 1 or 0. A plain
    // strcmp result would not do, since it is nonzero for two different names in either order.
    auto by_name = [](void *a, void *b) -> long {
        return std::strcmp(static_cast<t_xmltree_node *>(a)->nodename->s_name,
                           static_cast<t_xmltree_node *>(b)->nodename->s_name) < 0;
    };
    ASSERT_EQ(xmltree_node_sortchildlist(root(), by_name), 0);
    std::string order;
    for (t_xmltree_node *c : children_of(root()))
        order += c->nodename->s_name;
    EXPECT_EQ(order, "abc");
    // The walk above uses only the first child and the next links, so the last pointer and a
    // backward link are checked separately.
    EXPECT_EQ(root()->lastchild->nodename, gensym("c"));
    EXPECT_EQ(root()->lastchild->previoussibling->nodename, gensym("b"));
}

TEST_F(XmlTree, ThousandsOfSiblingsAreBuiltEditedAndFreed)
{
    constexpr int n = 20000;
    std::vector<t_xmltree_node *> nodes;
    for (int i = 0; i < n; ++i) {
        nodes.push_back(element("item"));
        ASSERT_EQ(xmltree_node_appendchild(root(), nodes.back()), 0);
    }
    // The first half goes, each from the front of the list.
    for (int i = 0; i < n / 2; ++i)
        ASSERT_EQ(xmltree_node_removechild(root(), nodes[static_cast<size_t>(i)]), 0);
    EXPECT_EQ(linklist_getsize(root()->childnodes), n / 2);
    // Indexes 0 to 9999 are gone, so the node made at index 10000 is now the first.
    EXPECT_EQ(root()->firstchild, nodes[n / 2]);
    EXPECT_EQ(root()->firstchild->previoussibling, nullptr);
    // Inserting before the last one and replacing it.
    t_xmltree_node *inserted = element("inserted");
    ASSERT_EQ(xmltree_node_insertbefore(root(), inserted, nodes[n - 1]), 0);
    EXPECT_EQ(nodes[n - 1]->previoussibling, inserted);
    EXPECT_EQ(inserted->previoussibling, nodes[n - 2]);
    t_xmltree_node *replacement = element("item");
    ASSERT_EQ(xmltree_node_replacechild(root(), replacement, nodes[n - 1]), 0);
    // The vector slot must follow the replacement, since the old pointer no longer stands for a
    // child of the document.
    nodes[n - 1] = replacement;
    EXPECT_EQ(root()->lastchild, nodes[n - 1]);
    t_linklist *found = xmltree_document_getelementsbytagname(doc, gensym("item"));
    // The 10,001 children include one named "inserted", which the search for "item" passes over.
    EXPECT_EQ(linklist_getsize(found), n / 2);
    linklist_chuck(found);
    EXPECT_EQ(linklist_getsize(root()->childnodes), n / 2 + 1);
    EXPECT_EQ(xmltree_node_removeallchildren(root()), 0);
    EXPECT_EQ(root()->firstchild, nullptr);
    // Removing all children also drops the list itself, so the field is null and not an empty
    // list.
    EXPECT_EQ(root()->childnodes, nullptr);
}

TEST_F(XmlTree, DeeplyNestedTreeIsSearchedAndFreedWithoutRecursion)
{
    // A function that called itself once per level would need 200,000 stack frames here, which can
    // overflow the stack, in the search as well as in the free.
    constexpr int depth = 200000;
    const std::string xml = xml_fixtures::nested("d", depth);
    ASSERT_EQ(read(xml), 0);
    t_linklist *found = xmltree_document_getelementsbytagname(doc, gensym("d"));
    EXPECT_EQ(linklist_getsize(found), depth);
    linklist_chuck(found);
    // Building by hand works the same at a smaller depth.
    t_xmltree_node *parent = root()->firstchild;
    // The chain starts below the outermost d and each new node becomes the next parent. Every
    // append therefore has a longer line of ancestors to look through for a cycle.
    for (int i = 0; i < 2000; ++i) {
        t_xmltree_node *child = element("h");
        ASSERT_EQ(xmltree_node_appendchild(parent, child), 0);
        parent = child;
    }
    EXPECT_EQ(xmltree_node_removeallchildren(root()), 0);
}

TEST_F(XmlTree, NodesAnswerTheirOperationsByMessage)
{
    // The method is looked up by name and its result comes back as a pointer. For operations that
    // return a number, the test reads the pointer's value as an integer.
    auto *e = static_cast<t_xmltree_node *>(object_method(doc, gensym("createelement"), gensym("m")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nodename, gensym("m"));
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(root(), gensym("appendchild"), e)), 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(root(), gensym("haschildnodes"))), 1);
    EXPECT_EQ(root()->firstchild, e);
}

} // namespace

namespace {

// Child-list edits hold the global critical region, so a thread that holds
// it while it walks sees whole edits only.
TEST_F(XmlTree, WalksUnderTheCriticalRegionSeeWholeEdits)
{
    t_xmltree_node *parent = element("p");
    xmltree_node_appendchild(root(), parent);
    std::atomic<bool> done{false};
    std::atomic<long> broken{0};
    std::thread editor([&] {
        for (int round = 0; round < 2000; ++round) {
            t_xmltree_node *child = element("c");
            // The first child is read outside the critical region. This holds because only this
            // thread edits the list, so the reference cannot go stale before the call.
            xmltree_node_insertbefore(parent, child, parent->firstchild);
            if (round % 3 == 0)
                xmltree_node_removechild(parent, child);
        }
        done = true;
    });
    std::vector<std::thread> walkers;
    for (int w = 0; w < 3; ++w)
        walkers.emplace_back([&] {
            while (!done) {
                // The region is held for the whole walk and the comparison after it. Without it an
                // edit could fall between reading the links and reading the last pointer or the
                // list size, and a correct tree would count as broken.
                critical_enter(nullptr);
                long forward = 0;
                t_xmltree_node *last = nullptr;
                for (t_xmltree_node *c = parent->firstchild; c; c = c->nextsibling, ++forward)
                    last = c;
                if (last != parent->lastchild || forward != linklist_getsize(parent->childnodes))
                    ++broken;
                critical_exit(nullptr);
            }
        });
    // The editor is joined first, because the walkers loop until it sets the flag at its end.
    editor.join();
    for (std::thread &t : walkers)
        t.join();
    EXPECT_EQ(broken, 0);
    // Rounds 0, 3, 6 up to 1998 remove the child they have just inserted, which is 667 of the 2000
    // rounds and leaves 1333 children.
    EXPECT_EQ(linklist_getsize(parent->childnodes), 2000 - 667);
}

} // namespace

namespace {

TEST_F(XmlTree, LinksAndValuesAreKernelAttributes)
{
    ASSERT_EQ(read("<a x=\"1 2\"><b/>t</a>"), 0);
    t_xmltree_node *a = root()->firstchild;
    EXPECT_EQ(object_attr_getobj(a, gensym("firstchild")), reinterpret_cast<t_object *>(a->firstchild));
    EXPECT_EQ(object_attr_getobj(a, gensym("parentnode")), reinterpret_cast<t_object *>(root()));
    EXPECT_EQ(object_attr_getsym(a, gensym("tagname")), gensym("a"));
    EXPECT_EQ(object_attr_getsym(a->lastchild, gensym("nodetype")), gensym("text"));
    EXPECT_EQ(object_attr_getlong(a->lastchild, gensym("length")), 1);

    auto *x = xmltree_element_getattributenode(reinterpret_cast<t_xmltree_element *>(a), gensym("x"));
    EXPECT_EQ(object_attr_getlong(x, gensym("specified")), 1);
    long count = 0;
    // With a null pointer and a count of zero the getter allocates the atoms, and the caller frees
    // them.
    t_atom *atoms = nullptr;
    ASSERT_EQ(object_attr_getvalueof(reinterpret_cast<t_object *>(x), gensym("nodevalue"), &count, &atoms), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(atom_getlong(atoms + 1), 2);
    sysmem_freeptr(atoms);
    t_atom three;
    atom_setlong(&three, 3);
    // Setting through the attribute system replaces both old atoms, so the text form reads "3" and
    // not "3 2".
    ASSERT_EQ(object_attr_setvalueof(reinterpret_cast<t_object *>(x), gensym("nodevalue"), 1, &three), 0);
    EXPECT_EQ(value_string(&x->node), "3");

    t_atom name;
    atom_setsym(&name, gensym("f.xml"));
    ASSERT_EQ(object_attr_setvalueof(reinterpret_cast<t_object *>(doc), gensym("filename"), 1, &name), 0);
    EXPECT_EQ(doc->filename, gensym("f.xml"));
}

} // namespace

namespace {

TEST_F(XmlTree, FreeingAnAttachedNodeTakesItOutOfItsParent)
{
    ASSERT_EQ(read("<a x=\"1\" y=\"2\"><b/><c/><d/></a>"), 0);
    t_xmltree_node *a = root()->firstchild;
    // The freed node is c, the middle child, so both neighbours need new links: b must lead to d,
    // and the list must shrink to two.
    object_free(a->firstchild->nextsibling);
    std::string names;
    for (t_xmltree_node *c : children_of(a))
        names += c->nodename->s_name;
    EXPECT_EQ(names, "bd");
    EXPECT_EQ(linklist_getsize(a->childnodes), 2);
    EXPECT_EQ(a->firstchild->nextsibling, a->lastchild);
    // The same holds for attributes: freeing x takes it out of the element's list and leaves y.
    object_free(xmltree_element_getattributenode(reinterpret_cast<t_xmltree_element *>(a), gensym("x")));
    EXPECT_EQ(linklist_getsize(a->attributes), 1);
    // The document's own free then frees each remaining node once.
}

} // namespace
