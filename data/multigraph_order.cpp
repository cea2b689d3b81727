/*
 * Dependency order: every node after all the nodes that feed it.  A
 * depth-first walk upstream appends a node once all its sources are in the
 * list, so sources come first; meeting a node that is still being walked
 * means the graph holds a cycle, and that node is reported.  The walk keeps
 * its own stack, so long chains cannot exhaust the thread's stack, and
 * visits every node and edge once.  The graph's order starts from its
 * leaves and then takes every node not reached from them: nodes that feed
 * only a cycle are reached that way, so a cycle is always found.
 */
#include <unordered_map>
#include <vector>

#include "multigraph_internal.h"
#include "vyl/object.h"

using namespace vyl::multigraph;

namespace {

enum class Mark : char { unseen, walking, placed };

struct Frame {
    t_multinode *node;
    t_atom_long input;  /* the input whose edges are being looked at */
    t_llelem *next;     /* the next element of that input's list */
};

class Order {
public:
    explicit Order(t_linklist *out) : out_(out) {}

    /* Places the node and everything upstream of it; false on a cycle. */
    bool place(t_multinode *start)
    {
        if (marks_[start] != Mark::unseen)
            return true;
        begin(start);
        while (!stack_.empty()) {
            t_multinode *source = nullptr;
            if (!next_source(stack_.back(), &source))
                return false;
            if (source)
                begin(source);
            else
                finish();
        }
        return true;
    }

    t_multinode *cycle() const { return cycle_; }

private:
    void begin(t_multinode *node)
    {
        marks_[node] = Mark::walking;
        stack_.push_back(Frame{node, 0, first_element(node, 0)});
    }

    void finish()
    {
        t_multinode *node = stack_.back().node;
        stack_.pop_back();
        marks_[node] = Mark::placed;
        linklist_append(out_, node);
    }

    static t_llelem *first_element(t_multinode *node, t_atom_long input)
    {
        return input < node->n_numinputs && node->n_inputs[input] ? node->n_inputs[input]->l_head : nullptr;
    }

    /* The next unseen source of the frame's node in *source (null when all
       are placed); false when a source is still being walked. */
    bool next_source(Frame &f, t_multinode **source)
    {
        for (; f.input < f.node->n_numinputs; f.next = first_element(f.node, ++f.input)) {
            for (; f.next; f.next = f.next->l_next) {
                auto *edge = static_cast<t_multiedge *>(f.next->l_thing);
                t_multinode *src = edge ? edge->e_src : nullptr;
                if (!src)
                    continue;
                Mark mark = marks_[src];
                if (mark == Mark::walking) {
                    cycle_ = src;
                    return false;
                }
                if (mark == Mark::unseen) {
                    f.next = f.next->l_next;
                    *source = src;
                    return true;
                }
            }
        }
        *source = nullptr;
        return true;
    }

    t_linklist *out_;
    std::unordered_map<t_multinode *, Mark> marks_;
    std::vector<Frame> stack_;
    t_multinode *cycle_ = nullptr;
};

t_linklist *fail(t_linklist *out, const Order &order, t_multinode **cycle)
{
    if (cycle)
        *cycle = order.cycle();
    object_free(out);
    return nullptr;
}

} // namespace

t_linklist *multinode_dependency_chain(t_multinode *x, t_multinode **cycle)
{
    t_linklist *out = x ? borrowing_list() : nullptr;
    if (!out)
        return nullptr;
    Order order(out);
    return order.place(x) ? out : fail(out, order, cycle);
}

t_linklist *multigraph_dependency_chain(t_multigraph *x, t_multinode **cycle)
{
    t_linklist *out = x ? borrowing_list() : nullptr;
    if (!out)
        return nullptr;
    Order order(out);
    bool ok = true;
    auto place = [&](void *node) {
        if (ok)
            ok = order.place(static_cast<t_multinode *>(node));
    };
    for_each_item(x->g_leaves, place);
    for_each_item(x->g_nodes, place);
    return ok ? out : fail(out, order, cycle);
}
