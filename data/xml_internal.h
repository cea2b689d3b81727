/*
 * What the files of the XML tree share among themselves: the symbols made
 * once by xmltree_init, node making by class name, and a few helpers over
 * memory blocks and node kinds.  Nothing here is part of the plug-in
 * interface.
 */
#ifndef VYL_DATA_XML_INTERNAL_H
#define VYL_DATA_XML_INTERNAL_H

#include <string>
#include <vector>

#include "vyl/internal/xml.h"

namespace vyl::xml {

struct Symbols {
    t_symbol *empty;
    t_symbol *nobox;
    t_symbol *nodevalue;
    t_symbol *specified;
    t_symbol *document;
    t_symbol *element;
    t_symbol *attribute;
    t_symbol *text;
    t_symbol *comment;
    t_symbol *cdata;
    t_symbol *utf8;
    t_symbol *convert;
};

/* Filled by xmltree_init; the node code runs only after it. */
const Symbols &sym();
/* Makes the symbols when they are still missing; xmltree_init calls it. */
void make_symbols();

/* A new node of one of the six classes, by its type word, owned by the
   document (or by nobody for a null document). */
t_xmltree_node *make_node(t_symbol *classname, t_xmltree_document *owner);

/* The four encodings a declaration may name (lower case only). */
bool is_known_encoding(t_symbol *encoding);
/* Declaration flag 1 and the encoding when it is known, else 0 and utf-8. */
void set_declaration(t_xmltree_document *x, t_symbol *encoding);

/* Appends a node the parser has just made; see xml_children.cpp. */
t_kernel_err append_fresh_child(t_xmltree_node *x, t_xmltree_node *child);

/* Appends an attribute the parser has just made.  The parser refuses a
   start tag that names an attribute twice, so no search for one of the same
   name is needed, and an element of many attributes reads in linear time. */
void append_fresh_attribute(t_xmltree_element *x, t_xmltree_attribute *attr);

/* Takes a node that is being freed out of its parent's list, so that the
   parent does not keep (and later free) it. */
void detach_from_parent(t_xmltree_node *x);

bool is_charnode(const t_xmltree_node *x);

/* A NUL-terminated memory block holding the bytes. */
char *block_copy(const char *bytes, size_t length);

/* Drops the value (atoms or text); the kind becomes 0. */
void clear_value(t_xmltree_node *x);

/* The value as text (kind 2 the text, kind 1 the atoms written out). */
std::string value_text(t_xmltree_node *x);

/* Every node of the subtree below x, parents before children, without
   recursion so that deep trees cannot exhaust the stack. */
template <typename Visit>
void walk_preorder(t_xmltree_node *x, Visit visit)
{
    std::vector<t_xmltree_node *> pending{x};
    while (!pending.empty()) {
        t_xmltree_node *n = pending.back();
        pending.pop_back();
        visit(n);
        for (t_xmltree_node *c = n->lastchild; c; c = c->previoussibling)
            pending.push_back(c);
    }
}

} // namespace vyl::xml

#endif
