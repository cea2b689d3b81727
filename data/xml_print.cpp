/*
 * Looking at a tree without writing it: printing it to the console as
 * indented tags, and gathering the text of text nodes into one plain line
 * (the help text uses this to strip the markup from a description).
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/console.h"
#include "vyl/post.h"
#include "xml_internal.h"

namespace {

constexpr const char *k_placeholder = "TEXT_HERE";
constexpr long k_row_flags = POSTROW_FLAG_CLOSE | POSTROW_FLAG_CONTINUE | POSTROW_FLAG_SHOW;

// Straight to the console, so that a long line is not cut to the size of a
// formatted post.
void post_line(const std::string &line)
{
    object_poststring(nullptr, POST_KIND_POST, k_row_flags, line.c_str());
}

std::string indent(long depth)
{
    return std::string(static_cast<size_t>(depth > 0 ? depth : 0) * 4, ' ');
}

std::string printed_tag(t_xmltree_node *x, long depth)
{
    std::string line = indent(depth) + "<" + (x->nodename ? x->nodename->s_name : "");
    if (x->attributes) {
        std::vector<void *> attrs(static_cast<size_t>(linklist_getsize(x->attributes)));
        linklist_makearray(x->attributes, attrs.data(), static_cast<t_atom_long>(attrs.size()));
        for (void *item : attrs) {
            auto *attr = static_cast<t_xmltree_node *>(item);
            line += ' ';
            line += attr->nodename ? attr->nodename->s_name : "";
            line += "=\"" + vyl::xml::value_text(attr) + "\"";
        }
    }
    line += x->firstchild ? ">" : " />";
    return line;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void xmltree_node_print(t_xmltree_node *x, long depth)
{
    if (!x)
        return;
    // An explicit stack: a closing entry (second) is met after the children.
    std::vector<std::pair<t_xmltree_node *, long>> pending{{x, depth}};
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        if (level < 0) {
            post_line(indent(-level - 1) + "</" + (node->nodename ? node->nodename->s_name : "") + ">");
            continue;
        }
        post_line(printed_tag(node, level));
        if (!node->firstchild)
            continue;
        pending.push_back({node, -level - 1});
        for (t_xmltree_node *c = node->lastchild; c; c = c->previoussibling)
            pending.push_back({c, level + 1});
    }
}

void xmltree_document_print(t_xmltree_document *x)
{
    if (!x)
        return;
    for (t_xmltree_node *child = x->node.firstchild; child; child = child->nextsibling)
        xmltree_node_print(child, 0);
}

void xml_textslurp(t_xmltree_node *x, t_xml_textslurp_state *state)
{
    if (!x || !state || !state->buffer || state->size <= 0 || !vyl::xml::is_charnode(x) ||
        x->nodetype != vyl::xml::sym().text)
        return;
    const char *data = reinterpret_cast<t_xmltree_charnode *>(x)->data;
    if (!data || std::strstr(data, k_placeholder))
        return;
    while (std::isspace(static_cast<unsigned char>(*data)))
        ++data;
    if (!*data)
        return;
    const t_atom_long limit = state->size - 1;
    t_atom_long used = std::min(state->used, limit);
    if (used > 0 && used < limit)
        state->buffer[used++] = ' ';
    for (const char *p = data; *p && used < limit; ++p) {
        if (is_blank(*p)) {
            while (is_blank(p[1]))
                ++p;
            state->buffer[used++] = ' ';
        } else {
            state->buffer[used++] = *p == '"' ? '\'' : *p;
        }
    }
    state->buffer[used] = '\0';
    state->used = used;
}
