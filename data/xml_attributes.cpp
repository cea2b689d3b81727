/*
 * Attribute nodes of elements, found by name in the element's attribute
 * list (the first match wins).  An attribute node records the element that
 * holds it in its parent link, so that one node is never held (and freed)
 * by two elements; the DOM's own answer for an attribute's parent is kept
 * out of the child walks, which follow child lists only.
 */
#include "vyl/linklist.h"
#include "xml_internal.h"

namespace {

t_xmltree_node *find_attribute(t_xmltree_element *x, t_symbol *name)
{
    if (!x || !x->node.attributes || !name)
        return nullptr;
    void *found = nullptr;
    linklist_findfirst(x->node.attributes, &found, xmltree_attr_symcompare, name);
    return static_cast<t_xmltree_node *>(found);
}

bool ensure_attribute_list(t_xmltree_element *x)
{
    if (!x->node.attributes)
        x->node.attributes = linklist_new();
    return x->node.attributes != nullptr;
}

void delete_attribute(t_xmltree_element *x, t_xmltree_node *attr)
{
    attr->parentnode = nullptr;
    linklist_deleteobject(x->node.attributes, attr);
}

} // namespace

namespace vyl::xml {

void append_fresh_attribute(t_xmltree_element *x, t_xmltree_attribute *attr)
{
    if (ensure_attribute_list(x) && linklist_append(x->node.attributes, &attr->node) >= 0)
        attr->node.parentnode = &x->node;
}

} // namespace vyl::xml

long xmltree_attr_symcompare(void *node, void *name)
{
    return node && name && static_cast<t_xmltree_node *>(node)->nodename == name ? 1 : 0;
}

long xmltree_element_symcompare(void *node, void *name)
{
    return xmltree_attr_symcompare(node, name);
}

t_xmltree_attribute *xmltree_element_getattributenode(t_xmltree_element *x, t_symbol *name)
{
    return reinterpret_cast<t_xmltree_attribute *>(find_attribute(x, name));
}

t_kernel_err xmltree_element_getattribute(t_xmltree_element *x, t_symbol *name, long *count, t_atom **atoms)
{
    t_xmltree_node *attr = find_attribute(x, name);
    if (!attr)
        return -1;
    return xmltree_node_getnodevalue(attr, vyl::xml::sym().nodevalue, count, atoms);
}

t_kernel_err xmltree_element_setattribute(t_xmltree_element *x, t_symbol *name, long count, t_atom *atoms)
{
    if (!x || !name || !ensure_attribute_list(x))
        return -1;
    if (t_xmltree_node *attr = find_attribute(x, name))
        return xmltree_node_nodevalue(attr, vyl::xml::sym().nodevalue, count, atoms);
    auto *owner = reinterpret_cast<t_xmltree_document *>(x->node.ownerdocument);
    t_xmltree_attribute *attr = xmltree_document_createattribute(owner, name);
    if (!attr)
        return -1;
    const t_kernel_err err = xmltree_node_nodevalue(&attr->node, vyl::xml::sym().nodevalue, count, atoms);
    xmltree_element_setattributenode(x, attr);
    return err;
}

t_kernel_err xmltree_element_removeattribute(t_xmltree_element *x, t_symbol *name)
{
    t_xmltree_node *attr = find_attribute(x, name);
    if (!attr)
        return -1;
    delete_attribute(x, attr);
    return 0;
}

t_xmltree_attribute *xmltree_element_setattributenode(t_xmltree_element *x, t_xmltree_attribute *attr)
{
    if (!x || !attr || !ensure_attribute_list(x))
        return nullptr;
    t_xmltree_node *node = &attr->node;
    if (node->parentnode && node->parentnode != &x->node)
        return nullptr; /* held by another element */
    t_xmltree_node *existing = find_attribute(x, node->nodename);
    if (existing == node)
        return nullptr;
    if (existing)
        delete_attribute(x, existing);
    if (linklist_append(x->node.attributes, node) >= 0)
        node->parentnode = &x->node;
    return nullptr;
}

t_kernel_err xmltree_element_removeattributenode(t_xmltree_element *x, t_xmltree_attribute *attr)
{
    if (!x || !attr)
        return -1;
    if (t_xmltree_node *existing = find_attribute(x, attr->node.nodename))
        delete_attribute(x, existing);
    return 0;
}
