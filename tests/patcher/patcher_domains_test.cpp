// Patcher domains: a test domain class "tdom" whose boxes keep a node of
// their patcher's graph; the graph follows the cords, refuses loops, keeps
// each outlet's connections right to left, ends with its last node, and
// the outlets of an object shrink with their cords.
#include "patcher_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/linklist.h"
#include "vyl/patcherdomain.h"

namespace {

using namespace patchertest;

// The domain is named tdomain while the class is tdom. Equal strings give the same symbol pointer,
// so the callbacks can compare with ==.
t_symbol *domain()
{
    return gensym("tdomain");
}

// The box must stay the first field, because the same pointer is used as a TDom, a t_jbox and a
// t_object. The graph is shared with the other boxes of the patcher, so a box frees its node and
// never the graph.
struct TDom {
    t_jbox box;
    t_multinode *node;
    t_multigraph *graph;
    void **inlets;
    void **outlets;
    long outletcount;
    long inletnum;
};

// Ignores which inlet or outlet is asked about, so every one of them belongs to the domain.
t_symbol *tdom_getdomain(TDom *, long, long)
{
    return domain();
}

t_multinode *tdom_getmultinode(TDom *x, t_symbol *d, long, long)
{
    // A question about another domain gets null, so a cord of that domain finds no node here.
    return d == domain() ? x->node : nullptr;
}

t_multigraph *tdom_getmultigraph(TDom *x, t_symbol *d)
{
    return d == domain() ? x->graph : nullptr;
}

void *tdom_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<TDom *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->outletcount = 3;
    patcherdomain_makeinlets(&x->box.b_ob, 2, &x->inlets, &x->inletnum);
    patcherdomain_makeoutlets(&x->box.b_ob, x->outletcount, &x->outlets, nullptr);
    // The node is given the same counts as the box, 2 inlets and 3 outlets, because n_outputs is
    // indexed by outlet number. The call also fills in x->graph. All this comes before jbox_ready,
    // so the box is complete when it is announced.
    x->node = patcherdomain_node_new(&x->box.b_ob, domain(), 2, x->outletcount, &x->graph);
    jbox_ready(&x->box);
    return x;
}

void tdom_free(TDom *x)
{
    // The node goes first, while the box and its inlets and outlets still exist; jbox_free comes
    // last because the calls before it still use the box.
    patcherdomain_node_free(&x->box.b_ob, domain(), x->node);
    patcherdomain_freeinlets(&x->box.b_ob, x->inlets);
    patcherdomain_freeoutlets(&x->box.b_ob, x->outlets);
    jbox_free(&x->box);
}

t_class *tdom_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("tdom", as_method(tdom_new), as_method(tdom_free), sizeof(TDom), nullptr, ATOMTYPE_GIMME, 0);
        // These three answer the domain's questions about a box, while the two
        // patcherdomain_simple handlers below do the work when a cord is offered or changes.
        // Without them cords would not reach the graph.
        class_addmethod(made, as_method(tdom_getdomain), "patcherdomain_getdomain", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(tdom_getmultinode), "patcherdomain_getmultinode", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(tdom_getmultigraph), "patcherdomain_getmultigraph", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(patcherdomain_simple_patchlineupdate), "patchlineupdate", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(patcherdomain_simple_connectionaccept), "connectionaccept", ATOMTYPE_CANT, 0);
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class PatcherDomains : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Registered before any test body runs, since dom names the class in box text.
        tdom_class();
    }
    // Makes the box from text, so the position travels as an attribute: 100 is written as
    // 100.000000.
    TDom *dom(double x, double y)
    {
        std::string text = "@vylclass tdom @patching_rect " + std::to_string(x) + " " + std::to_string(y) + " 40 20";
        return reinterpret_cast<TDom *>(make_text(text.c_str()));
    }
    static t_object *ob(TDom *x)
    {
        return &x->box.b_ob;
    }
    // The destinations of the outlet's connections, in their order.
    static std::vector<TDom *> order(TDom *x, long outlet)
    {
        std::vector<TDom *> out;
        // The list can be null for an outlet without connections; the loop then does not run and
        // the result is empty.
        t_linklist *edges = x->node->n_outputs[outlet];
        for (long k = 0; edges && k < linklist_getsize(edges); ++k) {
            auto *edge = static_cast<t_multiedge *>(linklist_getindex(edges, k));
            // The node's value is the box it was made for, and that box sits at the start of its
            // TDom, so the cast gives back the whole object.
            out.push_back(static_cast<TDom *>(edge->e_dst->n_value));
        }
        return out;
    }
};

TEST_F(PatcherDomains, ALoopIsRefusedBeforeAndWhenTheCordArrives)
{
    TDom *a = dom(0, 0), *b = dom(0, 100);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->graph, b->graph) << "one graph per patcher and domain";
    EXPECT_EQ(patcherdomain_graph(ob(a), domain()), a->graph);
    // The handler answers 1 to accept and 0 to refuse, and asking does not make a cord.
    EXPECT_EQ(patcherdomain_simple_connectionaccept(ob(a), ob(b), 0, 0), 1);
    jpatcher_connectobj(patcher, ob(a), 0, ob(b), 0, 0, nullptr, 0);
    EXPECT_EQ(order(a, 0), std::vector<TDom *>{b});
    EXPECT_EQ(patcherdomain_simple_connectionaccept(ob(b), ob(a), 0, 1), 0) << "B to A would close a loop";

    LogCapture log;
    // The cord is made here despite the refusal above, so the loop must be caught a second time,
    // when the graph hears of the new cord.
    jpatcher_connectobj(patcher, ob(b), 0, ob(a), 1, 0, nullptr, 0);
    auto lines = log.lines();
    bool posted = false;
    for (const std::string &l : lines)
        posted = posted || l.find("infinite loop connecting outlet 0 to (tdom) inlet 1") != std::string::npos;
    EXPECT_TRUE(posted);
    EXPECT_TRUE(order(b, 0).empty()) << "the cord stays out of the graph";
}

TEST_F(PatcherDomains, AnOutletsConnectionsRunRightToLeftAndFollowAMove)
{
    TDom *source = dom(100, 0), *left = dom(0, 100), *right = dom(200, 100);
    // Left is connected first but comes out second, so the order follows the x position, 200
    // before 0, and not the time of connecting.
    jpatcher_connectobj(patcher, ob(source), 0, ob(left), 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, ob(source), 0, ob(right), 0, 0, nullptr, 0);
    EXPECT_EQ(order(source, 0), (std::vector<TDom *>{right, left}));
    // At x 400 the left box lies beyond the right one at 200, so the two must swap without any
    // cord being touched.
    t_rect moved{400, 100, 40, 20};
    jbox_set_patching_rect(ob(left), &moved);
    EXPECT_EQ(order(source, 0), (std::vector<TDom *>{left, right})) << "re-sorted when a destination moves";
}

TEST_F(PatcherDomains, TheLastNodeEndsTheGraphAndANewObjectMakesAnother)
{
    TDom *a = dom(0, 0), *b = dom(0, 100);
    t_multigraph *first = a->graph;
    object_method(patcher, gensym("deleteobj"), ob(a));
    EXPECT_EQ(patcherdomain_graph(ob(b), domain()), first) << "one node is left";
    object_method(patcher, gensym("deleteobj"), ob(b));
    TDom *c = dom(0, 0);
    ASSERT_NE(c, nullptr);
    // Counting nodes is firmer than comparing with first, since a new graph may be given the
    // address of the freed one.
    EXPECT_EQ(linklist_getsize(c->graph->g_nodes), 1) << "a new graph holds only the new node";
}

TEST_F(PatcherDomains, ShrinkingOutletsDeletesTheLastOnesWithTheirCords)
{
    TDom *a = dom(0, 0), *b = dom(0, 100);
    for (long outlet : {0L, 1L, 2L})
        jpatcher_connectobj(patcher, ob(a), outlet, ob(b), 0, 0, nullptr, 0);
    ASSERT_EQ(outlet_count(ob(a)), 3);
    // The outlet array is passed by address together with its old length 3, so a->outlets is to be
    // read again after the call.
    patcherdomain_outlets_resize(ob(a), 1, &a->outlets, 3, nullptr);
    EXPECT_EQ(outlet_count(ob(a)), 1);
    EXPECT_EQ(a->outlets[0], outlet_nth(ob(a), 0));
    EXPECT_EQ(a->outlets[1], nullptr) << "null-terminated";
    long lines = 0;
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        ++lines;
    EXPECT_EQ(lines, 1) << "the cords of outlets 2 and 1 went with them";
}

TEST_F(PatcherDomains, ANamespaceGetsTheBoxClassesThatExist)
{
    t_class *made = patcherdomain_namespace_init(gensym("tdomainspace"), nullptr);
    EXPECT_EQ(made, class_findbyname(gensym("tdomainspace"), gensym("newobj")));
    EXPECT_EQ(patcherdomain_namespace_init(gensym("tdomainspace"), nullptr), made) << "made once";
    t_class *c = class_new("tdomclass", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    // The flag is set before registering, and the last check shows that it is still set
    // afterwards.
    c->c_flags |= CLASS_FLAG_BOX;
    patcherdomain_class_register(gensym("tdomainspace"), c);
    EXPECT_EQ(class_findbyname(gensym("tdomainspace"), gensym("tdomclass")), c);
    // Registering in a domain's namespace must not make the class visible as an ordinary box.
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("tdomclass")), nullptr);
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_BOX);
}

} // namespace
