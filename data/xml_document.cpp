/*
 * The document's own operations besides reading and writing: making nodes
 * that belong to it, the XML declaration, the one processing instruction it
 * may hold, and the setter of its file name.
 */
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xml.h"
#include "xml_internal.h"

namespace {

// Makes nodes through vyl::xml::make_node, which records the document as owner but does not place
// the node in the tree, so the caller still has to append it. The wrappers then fill in a name or
// text when one is given. The declaration, instruction and file name are only stored in fields of
// the document.
template <typename T>
T *create(t_xmltree_document *x, const char *classname)
{
    return reinterpret_cast<T *>(vyl::xml::make_node(gensym(classname), x));
}

// A null text leaves the node as its constructor made it, with length 0 and no data block.
t_xmltree_charnode *create_charnode(t_xmltree_document *x, const char *classname, const char *text)
{
    auto *node = create<t_xmltree_charnode>(x, classname);
    if (node && text) {
        xmltree_charnode_deletedata(node, 0, static_cast<long>(node->length));
        xmltree_charnode_insertdata(node, 0, text);
    }
    return node;
}

} // namespace

namespace vyl::xml {

// Symbols are interned, so comparing pointers compares names, and case counts: UTF-8 is not found.
bool is_known_encoding(t_symbol *encoding)
{
    static const char *const known[] = {"utf-8", "utf-16", "iso-8859-1", "us-ascii"};
    for (const char *name : known)
        if (encoding == gensym(name))
            return true;
    return false;
}

// iso-8859-1 gives flag 1 and is kept; latin1 or null gives flag 0 and utf-8, which also drops an
// earlier declaration.
void set_declaration(t_xmltree_document *x, t_symbol *encoding)
{
    const bool known = encoding && is_known_encoding(encoding);
    x->declaration = known ? 1 : 0;
    x->encoding = known ? encoding : sym().utf8;
}

} // namespace vyl::xml

t_xmltree_element *xmltree_document_createelement(t_xmltree_document *x, t_symbol *tagname)
{
    auto *node = create<t_xmltree_element>(x, "xmltree_element");
    if (node && tagname)
        node->node.nodename = tagname;
    return node;
}

t_xmltree_attribute *xmltree_document_createattribute(t_xmltree_document *x, t_symbol *name)
{
    auto *node = create<t_xmltree_attribute>(x, "xmltree_attribute");
    if (node && name)
        node->node.nodename = name;
    return node;
}

t_xmltree_text *xmltree_document_createtextnode(t_xmltree_document *x, const char *text)
{
    return create_charnode(x, "xmltree_text", text);
}

t_xmltree_comment *xmltree_document_createcomment(t_xmltree_document *x, const char *text)
{
    return create_charnode(x, "xmltree_comment", text);
}

t_xmltree_cdata *xmltree_document_createcdatasection(t_xmltree_document *x, const char *text)
{
    return create_charnode(x, "xmltree_cdata", text);
}

void xmltree_document_createheader(t_xmltree_document *x, t_symbol *encoding)
{
    if (x)
        vyl::xml::set_declaration(x, encoding);
}

// A second call overwrites the first instruction, and a null target or data is stored as the empty
// symbol.
void xmltree_document_createprocessinginstruction(t_xmltree_document *x, t_symbol *target, t_symbol *data)
{
    if (!x)
        return;
    x->instruction = 1;
    x->target = target ? target : vyl::xml::sym().empty;
    x->data = data ? data : vyl::xml::sym().empty;
}

// Attribute setter registered by xmltree_init. Only a leading symbol atom counts: no arguments or
// a number such as 5 resets the name to the empty symbol and still returns 0.
t_kernel_err xmltree_document_filename(t_xmltree_document *x, void *, long argc, t_atom *argv)
{
    if (!x)
        return -1;
    t_symbol *name = argc > 0 && argv && argv[0].a_type == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    x->filename = name ? name : vyl::xml::sym().empty;
    return 0;
}
