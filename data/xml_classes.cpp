/*
 * The six node classes of the XML tree: their registration at start-up,
 * the node and character interfaces (attributes and methods) that every
 * class carries, the constructors and the freeing of whole subtrees.
 * Freeing walks the tree with a work list instead of recursion, so that a
 * document nested many thousands deep is freed without exhausting the stack.
 */
#include <cstring>
#include <iterator>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xml.h"
#include "xml_internal.h"

namespace {

// Start-up fills these class pointers through xmltree_init, and the constructors allocate from
// them, so init has to run before a node is made. Construction passes through alloc_node or
// alloc_charnode to xmltree_node_new, which puts the node in a known blank state. Destruction
// drops what the type itself owns, then xmltree_node_free unhooks the node from its parent,
// empties the subtree below it and clears the value. Both directions share the interned symbols in
// s_symbols, whose pointers are compared to tell node types apart.
vyl::xml::Symbols s_symbols{};
t_class *s_document_class;
t_class *s_element_class;
t_class *s_attribute_class;
t_class *s_text_class;
t_class *s_comment_class;
t_class *s_cdata_class;

struct Named {
    const char *name;
    method fn;
};

const Named k_node_methods[] = {
    {"insertbefore", as_method(xmltree_node_insertbefore)},
    {"replacechild", as_method(xmltree_node_replacechild)},
    {"removechild", as_method(xmltree_node_removechild)},
    {"appendchild", as_method(xmltree_node_appendchild)},
    {"haschildnodes", as_method(xmltree_node_haschildnodes)},
    {"clonenode", as_method(xmltree_node_clonenode)},
    {"removeallchildren", as_method(xmltree_node_removeallchildren)},
    {"setnodevalueasstring", as_method(xmltree_node_setnodevalasstring)},
    {"getnodevalueasstring", as_method(xmltree_node_getnodevalasstring)},
    {"setnodevalueasatoms", as_method(xmltree_node_nodevalue)},
    {"getnodevalueasatoms", as_method(xmltree_node_getnodevalue)},
    {"sortchildnodes", as_method(xmltree_node_sortchildlist)},
};

const Named k_charnode_methods[] = {
    {"substringdata", as_method(xmltree_charnode_substringdata)},
    {"appenddata", as_method(xmltree_charnode_appenddata)},
    {"insertdata", as_method(xmltree_charnode_insertdata)},
    {"deletedata", as_method(xmltree_charnode_deletedata)},
    {"replacedata", as_method(xmltree_charnode_replacedata)},
};

const Named k_document_methods[] = {
    {"readbuffer", as_method(xmltree_document_read_frombuffer)},
    {"createelement", as_method(xmltree_document_createelement)},
    {"createtextnode", as_method(xmltree_document_createtextnode)},
    {"createcomment", as_method(xmltree_document_createcomment)},
    {"createcdatasection", as_method(xmltree_document_createcdatasection)},
    {"createattribute", as_method(xmltree_document_createattribute)},
    {"createheader", as_method(xmltree_document_createheader)},
    {"createprocessinginstruction", as_method(xmltree_document_createprocessinginstruction)},
    {"getelementsbytagname", as_method(xmltree_document_getelementsbytagname)},
};

const Named k_element_methods[] = {
    {"getattribute", as_method(xmltree_element_getattribute)},
    {"setattribute", as_method(xmltree_element_setattribute)},
    {"removeattribute", as_method(xmltree_element_removeattribute)},
    {"getattributenode", as_method(xmltree_element_getattributenode)},
    {"setattributenode", as_method(xmltree_element_setattributenode)},
    {"removeattributenode", as_method(xmltree_element_removeattributenode)},
    {"getelementsbytagname", as_method(xmltree_element_getelementsbytagname)},
};

// N is deduced from the table, so a new row needs no count changed. ATOMTYPE_CANT goes with
// functions that take plain C arguments, such as node pointers and longs, instead of an atom list.
template <size_t N>
void add_direct_methods(t_class *c, const Named (&methods)[N])
{
    for (const Named &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

// With null accessors the attribute reads and writes the struct field at the offset directly; a
// field that needs checking or conversion takes accessors of its own, as nodevalue does.
void add_field(t_class *c, const char *name, t_symbol *type, long offset)
{
    class_addattr(c, attr_offset_new(name, type, 0, nullptr, nullptr, offset));
}

void add_object_field(t_class *c, const char *name, long offset)
{
    add_field(c, name, _sym_(object), offset);
}

// Serves the document, element and attribute classes. The character classes call class_new
// themselves, because xmltree_charnode_addinterface already adds the node interface and coming
// through here would add it twice.
t_class *make_class(const char *name, method constructor, method destructor, long size)
{
    t_class *c = class_new(name, constructor, destructor, size, nullptr, ATOMTYPE_GIMME, 0);
    if (!c)
        return nullptr;
    xmltree_node_addinterface(c);
    return c;
}

// Hands the lists of the node to the work list and leaves the node without
// descendants, so that freeing it afterwards frees nothing below it.
void take_lists(t_xmltree_node *x, std::vector<t_linklist *> &work)
{
    if (x->childnodes)
        work.push_back(x->childnodes);
    if (x->attributes)
        work.push_back(x->attributes);
    x->childnodes = nullptr;
    x->attributes = nullptr;
    x->firstchild = nullptr;
    x->lastchild = nullptr;
    // With the parent link gone, detach_from_parent returns at once when this node is freed, so it
    // does not try to pull the node out of the list being freed around it.
    x->parentnode = nullptr;
}

// A list is freed only after the lists of its members have moved to the work list, so the call
// depth stays flat. If x holds a and a holds b, the list with a is popped first, a's own list is
// pushed, a is freed with its list, and b goes in the next round.
void free_descendants(t_xmltree_node *x)
{
    std::vector<t_linklist *> work;
    take_lists(x, work);
    std::vector<void *> items;
    while (!work.empty()) {
        t_linklist *list = work.back();
        work.pop_back();
        items.resize(static_cast<size_t>(linklist_getsize(list)));
        linklist_makearray(list, items.data(), static_cast<t_atom_long>(items.size()));
        for (void *item : items)
            take_lists(static_cast<t_xmltree_node *>(item), work);
        object_free(list);
    }
}

// Returns null when the allocation fails. Only the shared node part is set up here, so a
// constructor whose type has further fields fills them itself.
template <typename T>
T *alloc_node(t_class *c, t_symbol *type)
{
    T *x = static_cast<T *>(object_alloc(c));
    if (x)
        xmltree_node_new(&x->node, type);
    return x;
}

template <typename T>
T *alloc_charnode(t_class *c, t_symbol *type)
{
    T *x = static_cast<T *>(object_alloc(c));
    if (x)
        xmltree_charnode_new(x, type);
    return x;
}

} // namespace

namespace vyl::xml {

const Symbols &sym()
{
    return s_symbols;
}

// nobox doubles as the mark that the symbols exist, so repeated calls cost one test.
// xmltree_node_addinterface and xmltree_node_new call this too and so do not depend on who came
// first.
void make_symbols()
{
    if (s_symbols.nobox)
        return;
    s_symbols.empty = gensym("");
    s_symbols.nobox = gensym("nobox");
    gensym("atomarray");
    s_symbols.nodevalue = gensym("nodevalue");
    s_symbols.specified = gensym("specified");
    s_symbols.document = gensym("document");
    s_symbols.element = gensym("element");
    s_symbols.attribute = gensym("attribute");
    s_symbols.text = gensym("text");
    s_symbols.comment = gensym("comment");
    s_symbols.cdata = gensym("cdata");
    s_symbols.utf8 = gensym("utf-8");
    s_symbols.convert = gensym("convert");
}

// The constructor behind object_new clears the owner with the rest of the node, so the owner can
// be set only afterwards. The new node has no parent yet.
t_xmltree_node *make_node(t_symbol *classname, t_xmltree_document *owner)
{
    auto *x = static_cast<t_xmltree_node *>(object_new(sym().nobox, classname, nullptr, 0L, nullptr));
    if (x)
        x->ownerdocument = owner ? &owner->node : nullptr;
    return x;
}

// Goes by the object's class, not by nodetype. The null test on c matters because the class
// pointers are null before xmltree_init, and a null class would otherwise match them.
bool is_charnode(const t_xmltree_node *x)
{
    const t_class *c = object_class(const_cast<t_xmltree_node *>(x));
    return c && (c == s_text_class || c == s_comment_class || c == s_cdata_class);
}

// The bytes need no terminator and may contain NULs: 3 bytes take a block of 4 with the terminator
// at index 3. A zero length skips the copy, so bytes may then be null. Null is returned when the
// allocation fails.
char *block_copy(const char *bytes, size_t length)
{
    char *block = sysmem_newptr(length + 1);
    if (!block)
        return nullptr;
    if (length)
        std::memcpy(block, bytes, length);
    block[length] = '\0';
    return block;
}

} // namespace vyl::xml

using vyl::xml::sym;

// A set document class pointer means init has run, so a second call does nothing. Registration
// comes last, so that a class has its attributes and methods by the time object_new can find it by
// name.
void xmltree_init(void)
{
    if (s_document_class)
        return;
    vyl::xml::make_symbols();

    s_document_class = make_class("xmltree_document", as_method(xmltree_document_new),
                                  as_method(xmltree_document_free), sizeof(t_xmltree_document));
    class_addattr(s_document_class, attr_offset_new("filename", _sym_(symbol), 0, nullptr,
                                                    as_method(xmltree_document_filename),
                                                    offsetof(t_xmltree_document, filename)));
    class_addmethod(s_document_class, as_method(xmltree_document_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(s_document_class, as_method(xmltree_document_write), "write", ATOMTYPE_GIMME, 0);
    class_addmethod(s_document_class, as_method(xmltree_document_print), "print", 0);
    add_direct_methods(s_document_class, k_document_methods);

    s_element_class = make_class("xmltree_element", as_method(xmltree_element_new),
                                 as_method(xmltree_element_free), sizeof(t_xmltree_element));
    // tagname is a second name for the field the node interface publishes as nodename, so setting
    // one changes the other. The offset is taken in t_xmltree_node, which holds only while the
    // node part is the first member of the element.
    add_field(s_element_class, "tagname", _sym_(symbol), offsetof(t_xmltree_node, nodename));
    add_direct_methods(s_element_class, k_element_methods);

    s_attribute_class = make_class("xmltree_attribute", as_method(xmltree_attribute_new),
                                   as_method(xmltree_attribute_free), sizeof(t_xmltree_attribute));
    add_field(s_attribute_class, "name", _sym_(symbol), offsetof(t_xmltree_node, nodename));
    add_field(s_attribute_class, "specified", _sym_(long), offsetof(t_xmltree_attribute, specified));

    const struct {
        t_class **slot;
        const char *name;
        method constructor;
        method destructor;
    } charnodes[] = {
        {&s_text_class, "xmltree_text", as_method(xmltree_text_new), as_method(xmltree_text_free)},
        {&s_comment_class, "xmltree_comment", as_method(xmltree_comment_new), as_method(xmltree_comment_free)},
        {&s_cdata_class, "xmltree_cdata", as_method(xmltree_cdata_new), as_method(xmltree_cdata_free)},
    };
    for (const auto &n : charnodes) {
        t_class *c = class_new(n.name, n.constructor, n.destructor, sizeof(t_xmltree_charnode), nullptr,
                               ATOMTYPE_GIMME, 0);
        xmltree_charnode_addinterface(c);
        *n.slot = c;
    }
    // Comments get no splittext; text and cdata each register their own function for it, outside
    // the shared table.
    class_addmethod(s_text_class, as_method(xmltree_text_splittext), "splittext", ATOMTYPE_CANT, 0);
    class_addmethod(s_cdata_class, as_method(xmltree_cdata_splittext), "splittext", ATOMTYPE_CANT, 0);

    for (t_class *c : {s_document_class, s_element_class, s_attribute_class, s_text_class, s_comment_class,
                       s_cdata_class})
        class_register(sym().nobox, c);
}

void xmltree_node_addinterface(t_class *c)
{
    if (!c)
        return;
    vyl::xml::make_symbols();
    class_addattr(c, attr_offset_new("nodevalue", _sym_(atom), 0, as_method(xmltree_node_getnodevalue),
                                     as_method(xmltree_node_nodevalue), offsetof(t_xmltree_node, v_atoms)));
    add_field(c, "nodename", _sym_(symbol), offsetof(t_xmltree_node, nodename));
    add_field(c, "nodetype", _sym_(symbol), offsetof(t_xmltree_node, nodetype));
    add_object_field(c, "parentnode", offsetof(t_xmltree_node, parentnode));
    add_object_field(c, "childnodes", offsetof(t_xmltree_node, childnodes));
    add_object_field(c, "firstchild", offsetof(t_xmltree_node, firstchild));
    add_object_field(c, "lastchild", offsetof(t_xmltree_node, lastchild));
    add_object_field(c, "previoussibling", offsetof(t_xmltree_node, previoussibling));
    add_object_field(c, "nextsibling", offsetof(t_xmltree_node, nextsibling));
    add_object_field(c, "attributes", offsetof(t_xmltree_node, attributes));
    add_object_field(c, "ownerdocument", offsetof(t_xmltree_node, ownerdocument));
    add_direct_methods(c, k_node_methods);
}

void xmltree_charnode_addinterface(t_class *c)
{
    if (!c)
        return;
    xmltree_node_addinterface(c);
    add_field(c, "length", _sym_(long), offsetof(t_xmltree_charnode, length));
    add_direct_methods(c, k_charnode_methods);
}

// Clears only the node part behind the object header: the header filled by object_alloc must
// survive, and fields of larger types beyond the node are not touched. The name and type become
// the empty symbol rather than null. The node may also lie on the stack, as in
// xmltree_node_removeallchildren.
void xmltree_node_new(t_xmltree_node *x, t_symbol *type)
{
    if (!x)
        return;
    vyl::xml::make_symbols();
    const size_t header = sizeof(t_object);
    std::memset(reinterpret_cast<char *>(x) + header, 0, sizeof(t_xmltree_node) - header);
    x->nodename = sym().empty;
    x->nodetype = type ? type : sym().empty;
}

// The type word stands in for a name, so a text node gets the nodename text. Null data with length
// 0 is the empty state.
void xmltree_charnode_new(t_xmltree_charnode *x, t_symbol *type)
{
    if (!x)
        return;
    xmltree_node_new(&x->node, type);
    x->node.nodename = type ? type : sym().empty;
    x->length = 0;
    x->data = nullptr;
}

// The order matters: detach_from_parent needs the parent and sibling links, and nodetype to tell
// an attribute from a child, so it runs before those are reset. The memory of x itself is not
// released here.
void xmltree_node_free(t_xmltree_node *x)
{
    if (!x)
        return;
    vyl::xml::detach_from_parent(x);
    free_descendants(x);
    vyl::xml::clear_value(x);
    x->nodename = sym().empty;
    x->nodetype = sym().empty;
    x->ownerdocument = nullptr;
    x->parentnode = nullptr;
    x->previoussibling = nullptr;
    x->nextsibling = nullptr;
}

void xmltree_charnode_free(t_xmltree_charnode *x)
{
    if (!x)
        return;
    sysmem_freeptr(x->data);
    x->data = nullptr;
    x->length = 0;
    xmltree_node_free(&x->node);
}

// The fields behind the node part are set by hand, since xmltree_node_new does not reach them.
// Declaration 0 with utf-8 is also what set_declaration leaves for an unknown encoding.
t_xmltree_document *xmltree_document_new(t_symbol *, long, t_atom *)
{
    t_xmltree_document *x = alloc_node<t_xmltree_document>(s_document_class, sym().document);
    if (!x)
        return nullptr;
    x->filename = sym().empty;
    x->path = 0;
    x->currentnode = nullptr;
    x->depth = 0;
    x->declaration = 0;
    x->encoding = sym().utf8;
    x->instruction = 0;
    x->target = sym().empty;
    x->data = sym().empty;
    x->converter = nullptr;
    return x;
}

t_xmltree_element *xmltree_element_new(t_symbol *, long, t_atom *)
{
    return alloc_node<t_xmltree_element>(s_element_class, sym().element);
}

t_xmltree_attribute *xmltree_attribute_new(t_symbol *, long, t_atom *)
{
    t_xmltree_attribute *x = alloc_node<t_xmltree_attribute>(s_attribute_class, sym().attribute);
    if (x)
        x->specified = 0;
    return x;
}

t_xmltree_text *xmltree_text_new(t_symbol *, long, t_atom *)
{
    return alloc_charnode<t_xmltree_text>(s_text_class, sym().text);
}

t_xmltree_comment *xmltree_comment_new(t_symbol *, long, t_atom *)
{
    return alloc_charnode<t_xmltree_comment>(s_comment_class, sym().comment);
}

t_xmltree_cdata *xmltree_cdata_new(t_symbol *, long, t_atom *)
{
    return alloc_charnode<t_xmltree_cdata>(s_cdata_class, sym().cdata);
}

// The converter belongs to the document and is freed with it, ahead of the tree.
void xmltree_document_free(t_xmltree_document *x)
{
    if (!x)
        return;
    if (x->converter)
        object_free(x->converter);
    x->converter = nullptr;
    xmltree_node_free(&x->node);
}

void xmltree_element_free(t_xmltree_element *x)
{
    if (x)
        xmltree_node_free(&x->node);
}

// The nodetype of an attribute sends detach_from_parent to the element's attribute list instead of
// its children.
void xmltree_attribute_free(t_xmltree_attribute *x)
{
    if (x)
        xmltree_node_free(&x->node);
}

void xmltree_text_free(t_xmltree_text *x)
{
    xmltree_charnode_free(x);
}

void xmltree_comment_free(t_xmltree_comment *x)
{
    xmltree_charnode_free(x);
}

void xmltree_cdata_free(t_xmltree_cdata *x)
{
    xmltree_charnode_free(x);
}
