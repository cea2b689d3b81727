// The drawing order of boxes: moves to the front and the back stay within
// the background or foreground section, single steps stop at its edge and
// still tell the views, relative moves refuse a box of another patcher,
// and a move asked during a walk of the box list waits for it.
#include "patcher_fixtures.h"

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

class BoxOrder : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("plainbox");
        // Made in this order, each at the head of the list: then sorted so
        // that the list reads bg1 bg2 f1 f2 f3, back to front.
        for (const char *name : {"f3", "f2", "f1", "bg2", "bg1"})
            boxes[name] = make_text((std::string("@vylclass plainbox @varname ") + name).c_str());
        for (const char *name : {"bg2", "bg1"})
            object_attr_setlong(boxes[name], gensym("background"), 1);
        for (const char *name : {"bg1", "bg2", "f1", "f2", "f3"})
            jbox_bringtofront(rec(boxes[name]));
        watch();
    }
    std::string order()
    {
        std::string text;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            text += std::string(text.empty() ? "" : " ") + jbox_get_varname(b)->s_name;
        return text;
    }
    t_jbox *box(const char *name)
    {
        return rec(boxes[name]);
    }
    std::map<std::string, t_object *> boxes;
};

TEST_F(BoxOrder, MovesStayWithinTheirSection)
{
    ASSERT_EQ(order(), "bg1 bg2 f1 f2 f3");
    struct Case {
        const char *box;
        long (*move)(t_jbox *);
        const char *after;
        long answer;
    } cases[] = {
        {"bg1", jbox_bringtofront, "bg2 bg1 f1 f2 f3", 0}, // behind every foreground box
        {"f3", jbox_sendtoback, "bg2 bg1 f3 f1 f2", 0},    // in front of every background box
        {"f3", jbox_sendbackward, "bg2 bg1 f3 f1 f2", 0},  // at "bgcount": stays
        {"f1", jbox_sendbackward, "bg2 bg1 f1 f3 f2", 0},
        {"bg1", jbox_bringforward, "bg2 bg1 f1 f3 f2", 0}, // the front of its section
        {"f2", jbox_bringforward, "bg2 bg1 f1 f3 f2", 0},
        {"bg2", jbox_sendbackward, "bg2 bg1 f1 f3 f2", -1}, // index 0
        {"f2", jbox_sendtoback, "bg2 bg1 f2 f1 f3", 0},
        {"bg1", jbox_sendtoback, "bg1 bg2 f2 f1 f3", 0},
    };
    for (const Case &c : cases) {
        heard().clear();
        EXPECT_EQ(c.move(box(c.box)), c.answer) << c.box << " before " << c.after;
        EXPECT_EQ(order(), c.after) << c.box;
        EXPECT_EQ(count_heard("zorder", boxes[c.box]), c.answer == 0 ? 1 : 0) << c.box << " " << c.after;
    }
    EXPECT_EQ(jbox_canmovebackward(box("f2")), 0);
    EXPECT_EQ(jbox_canmovebackward(box("f1")), 1);
    EXPECT_EQ(jbox_canmoveforward(box("bg2")), 0);
    EXPECT_EQ(jbox_canmoveforward(box("bg1")), 1);
    EXPECT_EQ(jbox_canmoveforward(box("f3")), 0);
}

TEST_F(BoxOrder, RelativeMovesAndOtherPatchers)
{
    EXPECT_EQ(jbox_orderbefore(box("f3"), boxes["f1"]), 0);
    EXPECT_EQ(order(), "bg1 bg2 f3 f1 f2");
    EXPECT_EQ(jbox_orderafter(box("f3"), boxes["f2"]), 0);
    EXPECT_EQ(order(), "bg1 bg2 f1 f2 f3");
    EXPECT_EQ(jbox_orderincrement(box("f3")), -1) << "nothing after the last";
    EXPECT_EQ(jbox_orderdecrement(box("bg1")), -1) << "nothing before the first";
    EXPECT_EQ(jbox_orderincrement(box("f1")), 0);
    EXPECT_EQ(order(), "bg1 bg2 f2 f1 f3");

    t_object *other = new_patcher();
    box_class("plainbox");
    t_object *stranger = make_text("@vylclass plainbox", other);
    EXPECT_EQ(jbox_orderbefore(box("f1"), stranger), -1);
    EXPECT_EQ(order(), "bg1 bg2 f2 f1 f3");
    object_free(other);
}

TEST_F(BoxOrder, AMoveDuringAWalkWaitsForIt)
{
    struct Walk {
        t_object *mover;
        std::vector<std::string> seen;
    } walk{boxes["f1"], {}};
    auto visit = [](void *item, void *arg) -> void * {
        auto *w = static_cast<Walk *>(arg);
        auto *b = static_cast<t_object *>(item);
        w->seen.push_back(jbox_get_varname(b)->s_name);
        if (b == w->mover)
            object_method(b, gensym("bringtofront"));
        return nullptr;
    };
    jpatcher_applytoboxes(patcher, reinterpret_cast<method>(+visit), &walk);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"bg1", "bg2", "f1", "f2", "f3"}));
    EXPECT_EQ(order(), "bg1 bg2 f1 f2 f3") << "not yet";
    sched_dequeue();
    EXPECT_EQ(order(), "bg1 bg2 f2 f3 f1");
}

} // namespace
