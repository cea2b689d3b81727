// Which part of a box a point touches, against the fake patcher view: the
// inlet and outlet zones and their widening with the zoom, the margin of a
// selected box, locked, presentation and "autolockunselected" views, cord
// priority and the Option key; then the rectangle and point queries and
// the choice of rectangle; and a search over the box that allocates
// nothing, as a mouse move runs it over every box.
#include "patcher_fixtures.h"
#include "recording_view.h"

#include <cstdlib>

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/memory.h"

// Every allocation of the C library passes through these while a test
// counts them (the kernel counts its own blocks, pool blocks among them,
// sysmem_count_allocations).  Memory checkers bring allocators of their
// own, so under them only the kernel's blocks are counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VYL_TEST_COUNTS_ALLOCATIONS 0
namespace {
thread_local long t_allocations = -1;
} // namespace
#else
#define VYL_TEST_COUNTS_ALLOCATIONS 1
namespace {
thread_local long t_allocations = -1; // -1: not counting
void count_allocation()
{
    if (t_allocations >= 0)
        ++t_allocations;
}
} // namespace
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *malloc(size_t size) noexcept
{
    count_allocation();
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) noexcept
{
    count_allocation();
    return __libc_calloc(count, size);
}
void *realloc(void *block, size_t size) noexcept
{
    count_allocation();
    return __libc_realloc(block, size);
}
}
#endif

namespace {

using namespace patchertest;
using editorsupport::RecordingView;

// A stand-in application object: the preference the hit test reads.
struct App {
    t_object ob;
    t_atom_long prioritizepatchlines;
};

t_class *app_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testhitapp", nullptr, nullptr, sizeof(App), nullptr, 0);
        class_addattr(made, attr_offset_new("prioritizepatchlines", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(App, prioritizepatchlines)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void clicked(t_jbox *) {}

class BoxHitTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("plainbox");
        static t_class *clicking = [] {
            t_class *made = box_class("clickingbox");
            class_addmethod(made, as_method(clicked), "mousedown", ATOMTYPE_CANT, 0);
            return made;
        }();
        (void)clicking;
        app = static_cast<App *>(object_alloc(app_class()));
        gensym("vyl")->s_thing = &app->ob;
        view = editorsupport::recording_view_new(patcher);
        b = rec(make_text("@vylclass plainbox @patching_rect 100 100 60 30"));
        jbox_ioplacement(b, &view->ob, 0, &inlet, nullptr, 0);
    }
    void TearDown() override
    {
        object_free(view);
        gensym("vyl")->s_thing = nullptr;
        object_free(app);
        PatcherTest::TearDown();
    }
    // The code and index at a point given relative to the box's corner.
    std::pair<long, long> at(double dx, double dy, long modifiers = 0, t_jbox *which = nullptr)
    {
        long code = -1, index = -1;
        t_jbox *box = which ? which : b;
        jbox_hittest(box, &view->ob, modifiers, &code, &index, box->b_patching_rect.x + dx,
                     box->b_patching_rect.y + dy);
        return {code, index};
    }
    App *app = nullptr;
    RecordingView *view = nullptr;
    t_jbox *b = nullptr;
    t_rect inlet{};
};

TEST_F(BoxHitTest, OneTableOfZones)
{
    ASSERT_EQ(inlet.height, 8);
    ASSERT_EQ(inlet.y, -4);
    const double left = inlet.x - 2, right = inlet.x + inlet.width + 2; // widened by 4 at zoom 1
    struct Case {
        const char *what;
        double dx, dy;
        long code, index;
    } cases[] = {
        {"inlet zone, left edge", left, -5.5, 2, 0},
        {"inlet zone, right edge excluded", right, 0, 7, -1},
        {"inlet zone, last pixel", right - 0.01, 5.49, 2, 0},
        {"above the inlet zone", left, -5.6, 0, -1},
        {"outlet zone", inlet.x, 30 + 5, 3, 0},
        {"inside, below the top zone", inlet.x, 9, 7, -1},
        {"2 left of an unselected box", -2, 15, 0, -1},
    };
    for (const Case &c : cases) {
        auto [code, index] = at(c.dx, c.dy);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
}

TEST_F(BoxHitTest, SelectionLockAndPresentationChangeTheZones)
{
    view->selected->push_back(&b->b_ob);
    EXPECT_EQ(at(-2, 15).first, 7) << "2 left of a selected box";
    EXPECT_EQ(at(-4, 15).first, 0) << "4 left of a selected box";
    view->locked = 1;
    EXPECT_EQ(at(inlet.x + 1, 1).first, 1) << "locked: no markers, the content";
    EXPECT_EQ(at(-2, 15).first, 0) << "locked: no margin";
    view->locked = 0;
    view->unlockedinteraction = 1;
    EXPECT_EQ(at(inlet.x + 1, 1).first, 1);
    view->unlockedinteraction = 0;
    object_attr_setlong(&b->b_ob, gensym("presentation"), 1);
    view->presentation = 1;
    EXPECT_EQ(at(inlet.x + 1, 1).first, 7) << "presentation: no markers";
}

TEST_F(BoxHitTest, AutolockUnselected)
{
    view->autolockunselected = 1;
    EXPECT_EQ(at(-5, 15).first, 7) << "a margin of 6 round any box";
    EXPECT_EQ(at(-7, 15).first, 0);
    EXPECT_EQ(at(inlet.x + 1, 1).first, 2) << "a box without mouse methods ignores clicks and keeps its markers";
    EXPECT_EQ(at(inlet.x + 1, 9).first, 7);

    t_jbox *clicking = rec(make_text("@vylclass clickingbox @patching_rect 300 100 60 30"));
    EXPECT_EQ(at(inlet.x + 1, 1, 0, clicking).first, 1) << "unselected, answering mousedown: the content";
    object_attr_setlong(&clicking->b_ob, gensym("ignoreclick"), 1);
    EXPECT_EQ(at(inlet.x + 1, 9, 0, clicking).first, 7) << "ignoring clicks: the whole box";
    EXPECT_EQ(at(inlet.x + 1, 1, 0, clicking).first, 2) << "and its marker zones";
}

TEST_F(BoxHitTest, ZoomWidensLessAndCordPriorityCutsAtTheEdge)
{
    struct Case {
        double zoom, wx, wy;
    } cases[] = {{1.25, 4, 3}, {2, 3, 2}, {4, 1, 0}};
    for (const Case &c : cases) {
        view->zoomfactor = c.zoom;
        EXPECT_EQ(at(inlet.x - c.wx / 2, inlet.y - c.wy / 2).first, 2) << c.zoom;
        EXPECT_NE(at(inlet.x - c.wx / 2 - 0.01, inlet.y - c.wy / 2).first, 2) << c.zoom;
    }
    view->zoomfactor = 1;
    EXPECT_EQ(at(inlet.x + 1, -3).first, 2);
    EXPECT_EQ(at(inlet.x + 1, -3, 8).first, 0) << "Option with cords first off: the cord";
    app->prioritizepatchlines = 1;
    EXPECT_EQ(at(inlet.x + 1, -3).first, 0) << "3 above the top: the cord";
    EXPECT_EQ(at(inlet.x + 1, 0).first, 2);
    EXPECT_EQ(at(inlet.x + 1, -3, 8).first, 2) << "Option gives the inlet back";
}

TEST_F(BoxHitTest, ASearchOverTheBoxAllocatesNothing)
{
    // Both counters see what they count: a large block from the C
    // library, and a small one from the kernel's pool.
    long blocks = 0;
    t_allocations = 0;
    sysmem_count_allocations(&blocks);
    sysmem_freeptr(sysmem_newptr(1 << 20));
    sysmem_freeptr(sysmem_newptr(24));
    sysmem_count_allocations(nullptr);
    EXPECT_EQ(blocks, 2) << "the kernel counts its pool's blocks too";
    if (VYL_TEST_COUNTS_ALLOCATIONS) {
        EXPECT_GE(t_allocations, 1) << "the library counter sees allocations";
    }

    view->selected->push_back(&b->b_ob);
    view->autolockunselected = 1;
    app->prioritizepatchlines = 1;
    at(0, 0); // names met for the first time are made once
    long hits = 0;
    blocks = 0;
    t_allocations = 0;
    sysmem_count_allocations(&blocks);
    for (double dy = -10; dy <= 40; dy += 0.5)
        for (double dx = -10; dx <= 70; dx += 0.5)
            for (long modifiers : {0L, 8L})
                hits += at(dx, dy, modifiers).first != 0;
    sysmem_count_allocations(nullptr);
    const long counted = t_allocations;
    t_allocations = -1;
    EXPECT_GT(hits, 0);
    EXPECT_EQ(blocks, 0) << "no kernel block";
    if (VYL_TEST_COUNTS_ALLOCATIONS) {
        EXPECT_EQ(counted, 0) << "nothing from the C library";
    }
}

TEST_F(BoxHitTest, RectangleQueries)
{
    t_rect r = b->b_patching_rect;
    struct Case {
        double x, y;
        long inside;
    } points[] = {{r.x, r.y, 1}, {r.x + r.width, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + 59.9, r.y + 29.9, 1}};
    for (const Case &c : points) {
        t_pt pt{c.x, c.y};
        EXPECT_EQ(jbox_intersectspt(b, gensym("patching_rect"), &pt), c.inside) << c.x << " " << c.y;
    }
    t_pt pt{r.x, r.y};
    EXPECT_EQ(jbox_intersectspt(b, gensym("rect"), &pt), 0);
    t_rect touching{r.x + r.width, r.y, 10, 10}, meeting{r.x + r.width - 1, r.y, 10, 10}, empty{r.x, r.y, 0, 5};
    EXPECT_EQ(jbox_intersectsrect(b, gensym("patching_rect"), &touching), 0);
    EXPECT_EQ(jbox_intersectsrect(b, gensym("patching_rect"), &meeting), 1);
    EXPECT_EQ(jbox_intersectsrect(b, gensym("patching_rect"), &empty), 0);

    t_atom a;
    t_object *chosen = nullptr;
    atom_setsym(&a, gensym("presentation_rect"));
    EXPECT_EQ(jbox_whichviewrect(b, 1, &a, &chosen), gensym("presentation_rect"));
    EXPECT_EQ(chosen, nullptr);
    view->presentation = 1;
    atom_setobj(&a, &view->ob);
    EXPECT_EQ(jbox_whichviewrect(b, 1, &a, &chosen), gensym("presentation_rect"));
    EXPECT_EQ(chosen, &view->ob);
    atom_setlong(&a, 3);
    EXPECT_EQ(jbox_whichviewrect(b, 1, &a, nullptr), gensym("patching_rect"));
    EXPECT_EQ(jbox_whichviewrect(b, 0, nullptr, nullptr), gensym("patching_rect"));
}

} // namespace
