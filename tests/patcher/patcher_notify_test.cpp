// Change notifications to views: what a recording view hears of boxes,
// lines and the patcher, the patcher's own books on box events (names,
// lines), bulk updates that touch each line once, and "dirty" climbing
// to the patcher that owns the file.
#include "patcher_fixtures.h"

#include <string>
#include <thread>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

// It has no fields beyond the object header because client_notify ignores its receiver and records
// into client_heard(). The header must stay first, as the test casts between Client and t_object.
struct Client {
    t_object ob;
};

// The function-local static is built on first use and lives for the whole process, so text from
// one test would still be there in the next; SetUp empties it.
std::vector<std::string> &client_heard()
{
    static std::vector<std::string> v;
    return v;
}

void client_notify(Client *, t_symbol *, t_symbol *msg, void *, void *data)
{
    // The filter comes before the cast: data is read as a symbol just for the two name messages,
    // and other messages may carry something else or nothing. Unsetting the name "alpha" is
    // recorded as "varname_unset alpha".
    if (msg == gensym("varname_unset") || msg == gensym("varname_set"))
        client_heard().push_back(std::string(msg->s_name) + " " + static_cast<t_symbol *>(data)->s_name);
}

t_class *client_class()
{
    // The static runs the lambda once per process, so the class is registered a single time
    // however many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("testclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class PatcherNotify : public PatcherTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the box class must exist before a test makes an "nbox"
        // from text.
        PatcherTest::SetUp();
        box_class("nbox", {0, 2, 2});
        client_heard().clear();
    }
    t_object *box_at(const char *id, double x)
    {
        // The rectangle is x, y, width, height, so x = 100 gives a 40 by 20 box at (100, 0). Boxes
        // at 0 and 100 do not overlap.
        return make_text((std::string("@vylclass nbox @id ") + id + " @patching_rect " + std::to_string(x) +
                          " 0 40 20").c_str());
    }
    static void connect(t_object *a, long outlet, t_object *b, long inlet)
    {
        // The patcher is taken from the source box, so the caller need not pass it.
        jpatcher_connectobj(jbox_get_patcher(a), a, outlet, b, inlet, 0, nullptr, 0);
    }
    static long count(const std::string &event, t_object *what)
    {
        return count_heard(event, what);
    }
};

TEST_F(PatcherNotify, FreeingANamedBoxUnsetsItsNameOnceAndFreesItsLines)
{
    watch();
    auto *client = static_cast<Client *>(object_alloc(client_class()));
    extra.push_back(&client->ob);
    // The client is attached before the named box is made. The exact comparison below therefore
    // also shows that creating the box with a name sends this client no "varname_set".
    object_attach_byptr(client, patcher);
    t_object *a = make_text("@vylclass nbox @varname alpha");
    t_object *b = box_at("obj-b", 100);
    connect(a, 0, b, 0);
    // The pointer is fetched while the line exists. After the deletion the test uses it, like a,
    // merely as a key into the recorded events and does not read through it.
    t_object *line = jpatcher_get_firstline(patcher);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(count("line:newobject", line), 1);
    object_method(patcher, gensym("deleteobj"), a);
    EXPECT_EQ(client_heard(), std::vector<std::string>{"varname_unset alpha"});
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
    EXPECT_EQ(count("line:free", line), 1);
    EXPECT_EQ(count("free", a), 1);
    object_detach_byptr(client, patcher);
}

TEST_F(PatcherNotify, ABulkUpdateTouchesEachLineOnceAtItsEnd)
{
    t_object *a = box_at("obj-a", 0), *b = box_at("obj-b", 100);
    connect(a, 0, b, 0);
    t_object *line = jpatcher_get_firstline(patcher);
    watch();
    // Positions start at 0 and step by 10, so b goes from 100 to 0, 10 and 20: three real changes
    // and three line updates.
    auto move = [&](t_object *box, int times) {
        for (int k = 0; k < times; ++k)
            jbox_setrect(reinterpret_cast<t_jbox *>(box), gensym("patching_rect"), k * 10.0, 0, 40, 20);
    };
    move(b, 3);
    EXPECT_EQ(count("line:linechanged", line), 3) << "outside a bulk update every move updates the line";
    // Clearing restarts the counts, so the figures below belong to the bulk update alone.
    heard().clear();
    jpatcher_beginbulkupdate(patcher);
    // b goes from 20 to 0, 10, 20, 30 and 40, so each of the five calls changes the rectangle and
    // is heard by the views.
    move(b, 5);
    // Moving the other end as well shows that the line is updated once for the whole bulk update,
    // not once for each end that moved.
    move(a, 2);
    EXPECT_EQ(count("line:linechanged", line), 0);
    EXPECT_EQ(count("patching_rect", b), 5) << "views still hear every move";
    jpatcher_finishbulkupdate(patcher);
    EXPECT_EQ(count("line:linechanged", line), 1);
}

// On the main thread a box event is handled at once; from another thread
// it waits for the main queue, books (the moved box's line) included.
TEST_F(PatcherNotify, ABoxMovedOnAnotherThreadIsHandledWhenTheQueueRuns)
{
    t_object *a = box_at("obj-a", 0), *b = box_at("obj-b", 100);
    connect(a, 0, b, 0);
    t_object *line = jpatcher_get_firstline(patcher);
    watch();
    std::thread other([b] { jbox_setrect(reinterpret_cast<t_jbox *>(b), gensym("patching_rect"), 50, 0, 40, 20); });
    // Joining first means the move has finished before the counts are read. The zeros then show
    // that handling was put off, not that the thread was slow.
    other.join();
    EXPECT_EQ(count("patching_rect", b), 0);
    EXPECT_EQ(count("line:linechanged", line), 0);
    sched_dequeue();
    EXPECT_EQ(count("patching_rect", b), 1);
    EXPECT_EQ(count("line:linechanged", line), 1);
    jbox_setrect(reinterpret_cast<t_jbox *>(b), gensym("patching_rect"), 60, 0, 40, 20);
    EXPECT_EQ(count("patching_rect", b), 2) << "on the main thread at once";
    EXPECT_EQ(count("line:linechanged", line), 2);
}

TEST_F(PatcherNotify, DirtyClimbsToThePatcherThatOwnsTheFile)
{
    TempHome home;
    t_pathid folder = 0;
    char name[512];
    // This splits the path into a folder id and a file name. The second case needs a real folder
    // id to give the middle patcher a file.
    path_frompathname(home.file("x.vylpat", "{}").c_str(), &folder, name);
    ASSERT_NE(folder, 0);
    struct Case {
        // The patchers nest as T in S in P. With no file on S the message climbs T, S, P; once S
        // has its own file it ends there and P hears nothing.
        bool middle_has_file;
        std::vector<std::string> told;
    } cases[] = {{false, {"T", "S", "P"}}, {true, {"T", "S"}}};
    for (const Case &c : cases) {
        t_object *s = make_subpatcher(patcher, "S");
        t_object *t = make_subpatcher(s, "T");
        // The label is set again in each pass because the top patcher is replaced at the end of
        // the loop, and labels are looked up by pointer.
        patcher_labels()[patcher] = "P";
        if (c.middle_has_file)
            jpatcher_filename(s, "s.vylpat", folder);
        for (t_object *p : {patcher, s, t})
            watch(p);
        // Building, naming and watching the patchers may leave events behind; they are dropped so
        // that told holds just what the next call causes.
        heard().clear();
        jpatcher_updatedirty(t);
        std::vector<std::string> told;
        for (auto &e : heard())
            if (e.first == "patcher:dirty")
                told.push_back(patcher_labels()[e.second]);
        EXPECT_EQ(told, c.told);
        // Freeing the top patcher and making a new one gives the next case a clean tree and leaves
        // the fixture's member pointing at a live patcher.
        object_free(patcher);
        patcher = new_patcher();
    }
}

// A box's redraw request stores its kind in the box's redraw mark (the
// last request decides) and sets the patcher's queue element, as the box
// layer does.
void request_redraw(t_object *box, char kind)
{
    // The mark is overwritten, not combined: requests 1 then 2 leave 2. The test below shows 2
    // arriving as "redraw" and 1 as "redrawcontents".
    reinterpret_cast<t_jbox *>(box)->b_redrawmark = kind;
    jpatcher_spoolredraw(jbox_get_patcher(box));
}

TEST_F(PatcherNotify, RedrawRequestsBeforeTheQueueRunsGiveOneEventOfTheLastKind)
{
    t_object *a = box_at("obj-a", 0), *b = box_at("obj-b", 100);
    watch();
    // The queue delivers pending redraws just while the patcher counts a visible view, so this
    // must be set before sched_dequeue.
    jpatcher_set_visibleviewcount(patcher, 1);
    // The two boxes get the kinds in opposite order, so neither "first wins" nor "the larger kind
    // wins" could pass both checks.
    request_redraw(a, 1);
    request_redraw(a, 2);
    request_redraw(b, 2);
    request_redraw(b, 1);
    sched_dequeue();
    EXPECT_EQ(count("redraw", a), 1);
    EXPECT_EQ(count("redrawcontents", a), 0);
    EXPECT_EQ(count("redrawcontents", b), 1);
    EXPECT_EQ(count("redraw", b), 0);
    heard().clear();
    sched_dequeue();
    EXPECT_TRUE(heard().empty()) << "a drained spool stays quiet";

    jpatcher_set_visibleviewcount(patcher, 0);
    request_redraw(a, 2);
    sched_dequeue();
    EXPECT_EQ(count("redraw", a), 0) << "no visible view: the spool waits";
    // This call delivers the waiting request although the view count is still 0, which shows the
    // request was kept and not dropped.
    jpatcher_redrawpendingnow(patcher);
    EXPECT_EQ(count("redraw", a), 1);

    jpatcher_set_visibleviewcount(patcher, 1);
    heard().clear();
    jbox_redraw(rec(b));
    jbox_redraw(rec(b));
    sched_dequeue();
    EXPECT_EQ(count("redraw", b), 1) << "the box layer's own request reaches the spool";
}

TEST_F(PatcherNotify, PatcherEventsAndTransactionsReachTheViews)
{
    watch();
    jpatcher_redraw(patcher);
    // The symbol passed becomes the event name the view hears, so "title" is recorded as
    // "patcher:title".
    object_method(patcher, gensym("patchernotify"), gensym("title"));
    EXPECT_EQ(count("patcher:redraw", patcher), 1);
    EXPECT_EQ(count("patcher:title", patcher), 1);
}

} // namespace

namespace {

using namespace patchertest;

// Each record pairs the box that was called with the argument it got, so a test can check both who
// was reached and what was passed.
std::vector<std::pair<t_object *, void *>> &previews()
{
    static std::vector<std::pair<t_object *, void *>> record;
    return record;
}

class PatcherPreview : public PatcherTest {};

TEST_F(PatcherPreview, NotifyPreviewReachesTheWholeTreeFromTheTopOnly)
{
    static t_class *c = [] {
        t_class *made = box_class("previewbox");
        // The unary plus turns the captureless lambda into a plain function pointer, which
        // as_method needs. Recording the box's header address lets it be compared with the
        // t_object pointers the test holds.
        class_addmethod(made, as_method(+[](TestBox *x, void *arg) { previews().emplace_back(&x->box.b_ob, arg); }),
                        "notifypreview", ATOMTYPE_CANT, 0);
        return made;
    }();
    (void)c;
    previews().clear();
    t_object *outer = make_text("@vylclass previewbox");
    t_object *sub = make_subpatcher(patcher, "S");
    ASSERT_NE(sub, nullptr);
    t_object *inner = make_text("@vylclass previewbox", sub);
    // The address alone matters: finding it in each record shows that the argument was passed down
    // unchanged.
    int token = 0;
    jpatcher_notifypreview(sub, &token);
    EXPECT_TRUE(previews().empty()) << "a nested patcher does nothing";
    object_method(patcher, gensym("notifypreview"), &token);
    ASSERT_EQ(previews().size(), 2u);
    for (auto &heard_one : previews())
        EXPECT_EQ(heard_one.second, &token);
    // Both orders are accepted because the order in which the tree is walked is not part of what
    // is tested.
    EXPECT_TRUE((previews()[0].first == outer && previews()[1].first == inner) ||
                (previews()[0].first == inner && previews()[1].first == outer));
}

} // namespace

namespace {

TEST_F(PatcherNotify, ThePatcherHearsItsOwnAttributeChanges)
{
    watch();
    // The data argument is the name of the changed attribute. This one change must give both a
    // "bgcolor" and a "redraw" event.
    object_notify(patcher, gensym("patcherattrchange"), gensym("enabletransparentbgwithtitlebar"));
    sched_dequeue();
    EXPECT_EQ(count("patcher:bgcolor", patcher), 1);
    EXPECT_EQ(count("patcher:redraw", patcher), 1);
    heard().clear();
    object_notify(patcher, gensym("something_else"), nullptr);
    // The queue is run before checking for silence, or an event that was merely waiting would go
    // unnoticed.
    sched_dequeue();
    EXPECT_TRUE(heard().empty()) << "other messages do nothing";
}

} // namespace
