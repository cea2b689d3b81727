/*
 * Child lists of the XML tree: appending, inserting, replacing and removing
 * children, removing them all, sorting, and the search by name.  The list
 * owns the children; the sibling, first and last links are kept in step
 * with it on every edit, so that walks follow the links in constant time per
 * node.  The four edits run inside the global critical region, so that a
 * thread holding that region can walk a tree while another edits it.
 *
 * A node that already has a parent is refused (-1): it would otherwise sit
 * in two lists and be freed twice.  So is a node that would become its own
 * ancestor.  Removing or replacing a node that is not a child of the parent
 * is an error (-1) rather than a silent success.
 */
#include <vector>

#include "vyl/critical.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "xml_internal.h"

namespace {

class CriticalEdit {
public:
    CriticalEdit() { critical_enter(nullptr); }
    ~CriticalEdit() { critical_exit(nullptr); }
    CriticalEdit(const CriticalEdit &) = delete;
    CriticalEdit &operator=(const CriticalEdit &) = delete;
};

bool is_child_of(const t_xmltree_node *parent, const t_xmltree_node *child)
{
    return child && parent->childnodes && child->parentnode == parent;
}

bool ensure_list(t_xmltree_node *x)
{
    if (!x->childnodes)
        x->childnodes = linklist_new();
    return x->childnodes != nullptr;
}

bool would_be_own_ancestor(const t_xmltree_node *parent, const t_xmltree_node *child)
{
    for (const t_xmltree_node *n = parent; n; n = n->parentnode)
        if (n == child)
            return true;
    return false;
}

bool insertable(const t_xmltree_node *parent, const t_xmltree_node *child)
{
    return child && !child->parentnode && !would_be_own_ancestor(parent, child);
}

t_xmltree_node *owner_for_children(t_xmltree_node *x)
{
    return x->ownerdocument ? x->ownerdocument : x;
}

// Links the child between two neighbours (either may be null) under x.
void link_between(t_xmltree_node *x, t_xmltree_node *child, t_xmltree_node *before, t_xmltree_node *after)
{
    child->previoussibling = before;
    child->nextsibling = after;
    child->parentnode = x;
    child->ownerdocument = owner_for_children(x);
    if (before)
        before->nextsibling = child;
    else
        x->firstchild = child;
    if (after)
        after->previoussibling = child;
    else
        x->lastchild = child;
}

void unlink_from_neighbours(t_xmltree_node *x, t_xmltree_node *child)
{
    t_xmltree_node *before = child->previoussibling;
    t_xmltree_node *after = child->nextsibling;
    if (before)
        before->nextsibling = after;
    else
        x->firstchild = after;
    if (after)
        after->previoussibling = before;
    else
        x->lastchild = before;
    child->previoussibling = nullptr;
    child->nextsibling = nullptr;
    child->parentnode = nullptr;
}

t_kernel_err append_unchecked(t_xmltree_node *x, t_xmltree_node *child)
{
    if (!ensure_list(x) || linklist_append(x->childnodes, child) < 0)
        return -1;
    link_between(x, child, x->lastchild, nullptr);
    return 0;
}

void relink_in_list_order(t_xmltree_node *x)
{
    std::vector<void *> items(static_cast<size_t>(linklist_getsize(x->childnodes)));
    linklist_makearray(x->childnodes, items.data(), static_cast<t_atom_long>(items.size()));
    t_xmltree_node *before = nullptr;
    x->firstchild = nullptr;
    for (void *item : items) {
        auto *child = static_cast<t_xmltree_node *>(item);
        child->previoussibling = before;
        if (before)
            before->nextsibling = child;
        else
            x->firstchild = child;
        before = child;
    }
    if (before)
        before->nextsibling = nullptr;
    x->lastchild = before;
}

} // namespace

namespace vyl::xml {

/* The parser's append: its nodes are fresh and its parents are never
   below them, so the ancestor test (a walk up the whole depth) is left out. */
t_kernel_err append_fresh_child(t_xmltree_node *x, t_xmltree_node *child)
{
    CriticalEdit edit;
    return append_unchecked(x, child);
}

void detach_from_parent(t_xmltree_node *x)
{
    t_xmltree_node *parent = x->parentnode;
    if (!parent)
        return;
    if (x->nodetype == sym().attribute) {
        x->parentnode = nullptr;
        linklist_chuckobject(parent->attributes, x);
        return;
    }
    CriticalEdit edit;
    unlink_from_neighbours(parent, x);
    linklist_chuckobject(parent->childnodes, x);
}

} // namespace vyl::xml

t_kernel_err xmltree_node_appendchild(t_xmltree_node *x, t_xmltree_node *child)
{
    if (!x || !insertable(x, child))
        return -1;
    CriticalEdit edit;
    return append_unchecked(x, child);
}

t_kernel_err xmltree_node_insertbefore(t_xmltree_node *x, t_xmltree_node *child, t_xmltree_node *reference)
{
    if (!x || !insertable(x, child))
        return -1;
    CriticalEdit edit;
    if (!ensure_list(x))
        return -1;
    if (is_child_of(x, reference)) {
        if (!linklist_insertbeforeobjptr(x->childnodes, child, reference))
            return -1;
        link_between(x, child, reference->previoussibling, reference);
        return 0;
    }
    // A missing or foreign reference puts the child first.
    if (linklist_insertindex(x->childnodes, child, 0) < 0)
        return -1;
    link_between(x, child, nullptr, x->firstchild);
    return 0;
}

t_kernel_err xmltree_node_replacechild(t_xmltree_node *x, t_xmltree_node *child, t_xmltree_node *old)
{
    if (!x || !is_child_of(x, old) || child == old || !insertable(x, child))
        return -1;
    CriticalEdit edit;
    if (!linklist_insertbeforeobjptr(x->childnodes, child, old))
        return -1;
    link_between(x, child, old->previoussibling, old);
    unlink_from_neighbours(x, old);
    linklist_deleteobject(x->childnodes, old);
    return 0;
}

t_kernel_err xmltree_node_removechild(t_xmltree_node *x, t_xmltree_node *child)
{
    if (!x || !is_child_of(x, child))
        return -1;
    CriticalEdit edit;
    unlink_from_neighbours(x, child);
    return linklist_deleteobject(x->childnodes, child) == 0 ? 0 : -1;
}

t_kernel_err xmltree_node_removeallchildren(t_xmltree_node *x)
{
    if (!x)
        return -1;
    t_linklist *children = x->childnodes;
    x->childnodes = nullptr;
    x->firstchild = nullptr;
    x->lastchild = nullptr;
    if (children) {
        // Freed through a holder node, whose free walks the subtrees
        // without recursion.
        t_xmltree_node holder{};
        xmltree_node_new(&holder, nullptr);
        holder.childnodes = children;
        xmltree_node_free(&holder);
    }
    return 0;
}

long xmltree_node_haschildnodes(t_xmltree_node *x)
{
    return x && x->childnodes && linklist_getsize(x->childnodes) > 0 ? 1 : 0;
}

t_xmltree_node *xmltree_node_clonenode(t_xmltree_node *, long)
{
    return nullptr;
}

t_kernel_err xmltree_node_sortchildlist(t_xmltree_node *x, t_cmpfn compare)
{
    if (!x || !x->childnodes || !compare)
        return -1;
    linklist_sort(x->childnodes, compare);
    // The links follow the new order, so that walks see what the list holds.
    relink_in_list_order(x);
    return 0;
}

t_linklist *xmltree_node_getelementsbytagname_helper(t_xmltree_node *x, t_symbol *name)
{
    if (!x || !name)
        return nullptr;
    t_linklist *found = nullptr;
    vyl::xml::walk_preorder(x, [&](t_xmltree_node *n) {
        if (n->nodename != name)
            return;
        if (!found) {
            found = linklist_new();
            linklist_flags(found, OBJ_FLAG_REF);
        }
        if (found)
            linklist_append(found, n);
    });
    return found;
}

t_linklist *xmltree_document_getelementsbytagname(t_xmltree_document *x, t_symbol *name)
{
    return x ? xmltree_node_getelementsbytagname_helper(&x->node, name) : nullptr;
}

t_linklist *xmltree_element_getelementsbytagname(t_xmltree_element *x, t_symbol *name)
{
    return x ? xmltree_node_getelementsbytagname_helper(&x->node, name) : nullptr;
}
