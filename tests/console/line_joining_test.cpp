// Posting into a store: trimming, line joining by flags, kinds, credit
// through "info", reference names, freed objects and the tracing route.
#include <string>
#include <vector>

#include "console_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/messstack.h"

using consoletest::ConsoleStore;

namespace {

// Drives a store by posting to it and checks which rows come out. The join cases are a table, each
// a run of posts with the row texts it must leave; the other tests look at the fields of single
// rows and at the notices sent. Posting only puts a row in a queue, so a test has to serve that
// queue, through drain(), texts() or a scheduler call, before it looks at the store. Objects that
// a test frees itself come from new_poster().
struct Post {
    int from;  /* 0: the first poster, 1: the second, -1: no object */
    // The bits add up. 1 adds the text and closes the line, 2 adds the text and leaves it open, 4
    // shows the line but adds no text by itself, and 8 closes a line that another object opened.
    // So 7 makes a whole row in one post, and 6 a shown row that can still grow.
    long flags;
    const char *text;
};

struct JoinCase {
    const char *name;
    std::vector<Post> posts;
    std::vector<std::string> rows;
};

} // namespace

TEST_F(ConsoleStore, LineFlagsJoinPostsIntoRows)
{
    // In "show keeps the line open", 2 opens "a", 6 adds "b" and shows "a b", and the last 2 still
    // adds "c", which leaves one row, "a b c". Texts are joined with one space, but nothing is put
    // before "b" when the open text is empty.
    const JoinCase cases[] = {
        {"trailing breaks go", {{0, 7, "text\r\n\n"}}, {"text"}},
        {"empty text is a row", {{0, 7, ""}}, {""}},
        {"continue then close", {{0, 2, "a"}, {0, 1, "b"}}, {"a b"}},
        {"continue onto empty", {{0, 2, ""}, {0, 1, "b"}}, {"b"}},
        {"open line is not shown", {{0, 2, "a"}, {0, 2, "b"}}, {}},
        {"show keeps the line open", {{0, 2, "a"}, {0, 6, "b"}, {0, 2, "c"}}, {"a b c"}},
        {"show alone loses its text", {{0, 2, "a"}, {0, 4, "lost"}}, {"a"}},
        {"show without open line", {{0, 4, "lost"}}, {}},
        {"flags 0 are dropped", {{0, 0, "lost"}}, {}},
        {"other object closes", {{0, 2, "a"}, {1, 8, "b"}}, {"a b"}},
        {"same object continues", {{0, 2, "a"}, {0, 10, "b"}, {0, 1, "c"}}, {"a b c"}},
        {"closed rows stay apart", {{0, 7, "a"}, {1, 7, "b"}, {-1, 7, "c"}}, {"a", "b", "c"}},
        {"close after shown line", {{0, 6, "a"}, {0, 1, "b"}, {0, 7, "c"}}, {"a b", "c"}},
    };
    for (const JoinCase &c : cases) {
        // Drops a line the last case left open, such as "a b" from two posts with flags 2, which
        // would otherwise run into the first post of this case.
        vylwindow_clear(store);
        t_object *from[] = {&poster()->ob, &poster()->ob};
        for (const Post &p : c.posts)
            post(p.from < 0 ? nullptr : from[p.from], p.flags, p.text);
        EXPECT_EQ(texts(), c.rows) << c.name;
    }
}

TEST_F(ConsoleStore, ShownRowIsTheOneThatGrows)
{
    t_object *x = &poster()->ob;
    post(x, 6, "a");
    drain();
    ASSERT_EQ(vylwindow_getsize(store), 1);
    // The pointer is kept because equal text could not tell a row that grew in place from one that
    // was replaced by a longer one.
    Postrow *shown = row(0);
    EXPECT_EQ(shown->committed, 1);
    post(x, 2, "b");
    post(x, 1, "c");
    EXPECT_EQ(texts(), std::vector<std::string>{"a b c"});
    EXPECT_EQ(row(0), shown);
}

TEST_F(ConsoleStore, RowsRecordKindObjectNamesAndTime)
{
    consoletest::Poster *named = poster();
    named->postname = gensym("my name");
    consoletest::Poster *plain = poster(false);
    post(&named->ob, 7, "one", POST_KIND_ERROR);
    post(&plain->ob, 7, "two", POST_KIND_WARNING);
    post(nullptr, 7, "three", POST_KIND_BUG);
    // A kind outside the named ones is stored as given, so 9 comes back as 9.
    post(nullptr, 7, "four", 9);
    ASSERT_EQ(texts().size(), 4u);
    struct Expect {
        long kind;
        t_object *referent;
        const char *refname;
        t_symbol *classname;
    } expect[] = {
        {1, &named->ob, "my name", gensym("consoletest_poster")},
        {2, &plain->ob, "consoletest_mute", gensym("consoletest_mute")},
        {3, nullptr, "", nullptr},
        {9, nullptr, "", nullptr},
    };
    for (long i = 0; i < 4; i++) {
        t_object *referent = nullptr;
        char *name = nullptr;
        // Starts at a value no row here has, so a kind that is never written shows up as a
        // failure.
        long kind = -1;
        vylwindow_getdata(store, i, nullptr, &referent, nullptr, &name, nullptr, &kind);
        EXPECT_EQ(kind, expect[i].kind) << i;
        EXPECT_EQ(referent, expect[i].referent) << i;
        EXPECT_STREQ(name, expect[i].refname) << i;
        EXPECT_EQ(row(i)->classname, expect[i].classname) << i;
        EXPECT_EQ(row(i)->extra, 0) << i;
    }
    // Not strictly less, as both rows may be posted within one step of the clock.
    EXPECT_LE(row(0)->time, row(3)->time);
}

TEST_F(ConsoleStore, ReferenceNames)
{
    // Zeroed memory that was never set up as an object. It has to count as no object: its name is
    // empty, and a row posted from it keeps its text but gets neither referent nor class name.
    t_object fake{};
    consoletest::Poster *empty_name = poster();
    empty_name->postname = gensym("");
    EXPECT_EQ(postrow_refname(nullptr), gensym(""));
    EXPECT_EQ(postrow_refname(&fake), gensym("")) << "no object magic";
    // An empty name of its own counts as none, so the class name is used.
    EXPECT_EQ(postrow_refname(&empty_name->ob), gensym("consoletest_poster"));
    post(&fake, 7, "from garbage");
    drain();
    ASSERT_EQ(vylwindow_getsize(store), 1);
    EXPECT_EQ(row(0)->referent, nullptr);
    EXPECT_EQ(row(0)->classname, nullptr);
    EXPECT_EQ(vylwindow_getlivereference(&fake, 0), nullptr);
}

// An info post asks the posting object whom to credit. The answer replaces the referent, fills
// extra and decides the reference name, and the row is then stored as an ordinary post. An object
// that gives no answer is credited itself.
TEST_F(ConsoleStore, InfoKindCreditsTheNamedObject)
{
    consoletest::Poster *probe = poster();
    consoletest::Poster *target = poster(false);
    probe->credit = &target->ob;
    probe->extra = 42;
    consoletest::Poster *silent = poster(false);
    post(&probe->ob, 7, "probed", POST_KIND_INFO);
    post(&silent->ob, 7, "unanswered", POST_KIND_INFO);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(row(0)->kind, POST_KIND_POST);
    EXPECT_EQ(row(0)->referent, &target->ob);
    EXPECT_EQ(row(0)->extra, 42);
    EXPECT_EQ(row(0)->refname, gensym("consoletest_mute"));
    EXPECT_EQ(row(1)->kind, POST_KIND_POST);
    EXPECT_EQ(row(1)->referent, &silent->ob);
}

TEST_F(ConsoleStore, FreedObjectKeepsItsRowsWithANullReferent)
{
    consoletest::Poster *x = consoletest::new_poster();
    ASSERT_EQ(vylwindow_getlivereference(&x->ob, 0), nullptr) << "a fresh object is not live yet";
    post(&x->ob, 7, "before");
    drain();
    EXPECT_TRUE(vyl::console::object_indexed(store, &x->ob));
    object_free(x);
    // Set to some non-null pointer first, so that the null checked below must have been written by
    // the call.
    t_object *referent = reinterpret_cast<t_object *>(store);
    vylwindow_getdata(store, 0, nullptr, &referent, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(referent, nullptr);
    EXPECT_EQ(vylwindow_getlivereference(row(0)->referent, 0), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"before"});
}

TEST_F(ConsoleStore, TracingDrainsThroughTheSystemQueue)
{
    msg_debug_settrace(1);
    post(nullptr, 7, "traced");
    // This is the one queue served before the size is read, so the row can only have come in
    // through it.
    sysqelem_dequeue();
    EXPECT_EQ(vylwindow_getsize(store), 1);
}

TEST_F(ConsoleStore, PostingQueuesTheDrainAndTheNotifier)
{
    std::vector<consoletest::Heard> heard;
    consoletest::Client *client = consoletest::new_client(&heard);
    object_attach_byptr(client, store);
    post(nullptr, 7, "a");
    post(nullptr, 7, "b", POST_KIND_ERROR);
    // One turn serves both the drain and the notifier. The two rows share a single "add", followed
    // by one update notice, hence two messages and not four.
    sched_dequeue();
    ASSERT_EQ(vylwindow_getsize(store), 2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, "add");
    EXPECT_EQ(heard[1].message, "vylwindow_updated");
    // The batch held an error row, which is told as -1. The later batch of one plain row gives 1.
    EXPECT_EQ(heard[1].data, -1);
    post(nullptr, 7, "c");
    sched_dequeue();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[3].data, 1);
    vylwindow_pvqfn(store);
    EXPECT_EQ(heard.size(), 4u) << "no new rows, no notice";
    object_detach_byptr(client, store);
    object_free(client);
}
