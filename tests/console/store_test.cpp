// The store's reading, clearing, deleting and export, its indexes, the
// overflow of its queue and the console settings.
#include <string>
#include <thread>
#include <vector>

#include "console_fixtures.h"
#include "vyl/proxy.h"
#include "vyl/internal/console.h"
#include "vyl/internal/object_referred.h"

using consoletest::ConsoleStore;

// Checks a store both through its functions and through messages sent to it by name, which must
// agree. Rows are posted and drained, then read, exported, deleted or cleared, while an attached
// client notes each notice in a local list and the class and object indexes are asked what they
// still hold. Several tests end an object at a chosen moment, before or after its row is served,
// and then use its address as a mere key. The overflow tests also watch the global store, since
// that is where the report of a full queue lands.
TEST_F(ConsoleStore, GetdataOutsideTheRowsSetsOnlyANullReferent)
{
    post(nullptr, 7, "only");
    drain();
    // With one row, 1 is the first index past the end and -1 the last one before the start.
    for (long index : {-1L, 1L, 1000L}) {
        // Both outputs start with known values, to show that a failed read nulls the referent but
        // leaves the text alone.
        t_object *referent = reinterpret_cast<t_object *>(store);
        char *text = const_cast<char *>("untouched");
        EXPECT_NE(vylwindow_getdata(store, index, nullptr, &referent, nullptr, nullptr, &text, nullptr), 0);
        EXPECT_EQ(referent, nullptr) << index;
        EXPECT_STREQ(text, "untouched") << index;
    }
    long size = -1;
    object_method(store, gensym("getsize"), &size);
    EXPECT_EQ(size, 1);
}

TEST_F(ConsoleStore, TextExportNamesRowsThatHaveANameOnly)
{
    consoletest::Poster *x = poster();
    x->postname = gensym("osc");
    post(&x->ob, 7, "first line");
    post(nullptr, 7, "bare");
    post(&x->ob, 7, "");
    drain();
    const std::string expected = "osc: first line\nbare\nosc: \n";
    // Starts empty and is grown by the call. The text has 27 characters and the handle ends at 28,
    // as the closing zero counts towards its size.
    char **handle = sysmem_newhandle(0);
    object_method(store, gensym("getalltext"), handle);
    EXPECT_EQ(std::string(*handle), expected);
    EXPECT_EQ(sysmem_handlesize(handle), static_cast<t_ptr_int>(expected.size() + 1));
    sysmem_freehandle(handle);

    // The text follows the order of the selection, not that of the store.
    Postrow *selection[] = {row(1), row(0)};
    char *text = vylwindow_gettext(store, selection, 2);
    EXPECT_STREQ(text, "bare\nosc: first line\n");
    sysmem_freeptr(text);
    // An empty selection gives an empty string rather than the whole store, and the result still
    // has to be freed.
    text = vylwindow_gettext(store, nullptr, 0);
    EXPECT_STREQ(text, "");
    sysmem_freeptr(text);
}

TEST_F(ConsoleStore, DeletingRowsUnindexesThemAndAlwaysNotifiesClear)
{
    std::vector<consoletest::Heard> heard;
    consoletest::Client *client = consoletest::new_client(&heard);
    object_attach_byptr(client, store);
    consoletest::Poster *a = poster();
    consoletest::Poster *b = poster(false);
    post(&a->ob, 7, "a1");
    post(&a->ob, 7, "a2");
    post(&b->ob, 7, "b1");
    drain();
    t_symbol *a_class = gensym("consoletest_poster");
    t_symbol *b_class = gensym("consoletest_mute");
    EXPECT_EQ(vyl::console::class_index_count(store, a_class), 2);
    // Forgets the notices caused by posting, so that only those of the deletions are counted
    // below.
    heard.clear();

    Postrow *b1 = row(2);
    // The same row named twice must be taken out and freed once.
    Postrow *twice[] = {b1, b1};
    vylwindow_delete(store, twice, 2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(vyl::console::class_index_count(store, b_class), 0);
    EXPECT_FALSE(vyl::console::object_indexed(store, &b->ob));

    // A row that was never in the store: deleting it changes no rows but still sends a notice.
    Postrow stranger{};
    Postrow *absent[] = {&stranger};
    vylwindow_delete(store, absent, 1);
    EXPECT_EQ(vylwindow_getsize(store), 2);
    Postrow *a1[] = {row(0)};
    vylwindow_delete(store, a1, 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"a2"});
    EXPECT_EQ(vyl::console::class_index_count(store, a_class), 1);
    // Three calls to delete, three notices, though the second of them removed nothing.
    ASSERT_EQ(heard.size(), 3u);
    for (const auto &h : heard)
        EXPECT_EQ(h.message, "clear");
    object_detach_byptr(client, store);
    object_free(client);
}

TEST_F(ConsoleStore, ClearingEmptiesRowsButKeepsTheIndexes)
{
    std::vector<consoletest::Heard> heard;
    consoletest::Client *client = consoletest::new_client(&heard);
    object_attach_byptr(client, store);
    consoletest::Poster *x = poster();
    post(&x->ob, 7, "kept in index", POST_KIND_ERROR);
    // Stays open and is never shown, so it adds no row and the class index counts 1, not 2.
    post(&x->ob, 2, "open line");
    drain();
    // Sends the notice still due for the error row now, so it cannot mix with those of the clear.
    vylwindow_pvqfn(store);
    heard.clear();
    object_method(store, gensym("clear"));
    long size = -1;
    object_method(store, gensym("getsize"), &size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(vyl::console::class_index_count(store, gensym("consoletest_poster")), 1);
    EXPECT_TRUE(vyl::console::object_indexed(store, &x->ob));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, "vylwindow_updated");
    EXPECT_EQ(heard[0].data, 0);
    EXPECT_EQ(heard[1].message, "clear");
    // Flags 1 would join an open line, so the row would read "open line fresh" had the clear left
    // that line in place.
    post(&x->ob, 1, "fresh");
    EXPECT_EQ(texts(), std::vector<std::string>{"fresh"}) << "the open line went with the clear";
    heard.clear();
    vylwindow_pvqfn(store);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].data, 1) << "counters restarted at the clear";
    object_detach_byptr(client, store);
    object_free(client);
}

TEST_F(ConsoleStore, FreedObjectLeavesTheIndexes)
{
    consoletest::Poster *x = consoletest::new_poster();
    post(&x->ob, 7, "row");
    drain();
    ASSERT_TRUE(vyl::console::object_indexed(store, &x->ob));
    object_free(x);
    // The memory behind x is gone here. Its address may be looked up but not read.
    EXPECT_FALSE(vyl::console::object_indexed(store, &x->ob));
    EXPECT_EQ(vylwindow_getlivereference(&x->ob, 0), nullptr);
}

// An inlet has no teardown of its own; a row crediting one that ends
// before the queue is served must not reach it.
TEST_F(ConsoleStore, AnInletThatEndsBeforeItsRowIsServedIsForgotten)
{
    consoletest::Poster *x = consoletest::new_poster();
    t_inlet *in = inlet_new(x, nullptr);
    auto *address = reinterpret_cast<t_object *>(in);
    post(address, 7, "from an inlet");
    // Has to come before drain(): the row is still waiting in the queue and carries the address of
    // an inlet that no longer exists.
    inlet_delete(in);
    drain();
    EXPECT_EQ(vylwindow_getlivereference(address, 0), nullptr);
    EXPECT_FALSE(vyl::console::object_indexed(store, address));
    object_free(x);
}

// A row's object stays marked when the store no longer hears it, so its
// end still clears the rows instead of taking the kernel's short way.
TEST_F(ConsoleStore, ARowKeepsItsObjectOnTheWholeTeardown)
{
    consoletest::Poster *x = consoletest::new_poster();
    EXPECT_EQ(object_referred(&x->ob), 0) << "a fresh object goes the short way";
    post(&x->ob, 7, "row");
    drain();
    // Takes away both ties between store and object, so what object_referred() still reports can
    // only come from the mark the row left.
    object_detach_byptr(store, x);
    object_unregister(x);
    EXPECT_NE(object_referred(&x->ob), 0);
    object_free(x);
    EXPECT_FALSE(vyl::console::object_indexed(store, &x->ob));
    EXPECT_EQ(vylwindow_getlivereference(&x->ob, 0), nullptr);
}

TEST_F(ConsoleStore, OverflowKeepsTheFirstRowsAndReportsOnce)
{
    consoletest::Poster *x = poster(false);
    vyl::console::clear();
    // Nothing drains while the worker runs, and it is joined before drain(), so the number of
    // accepted rows does not depend on timing.
    std::thread worker([&] {
        for (int i = 0; i < 20000; i++)
            post(&x->ob, 7, "flood");
    });
    worker.join();
    drain();
    // A queue of 10000 takes 9999 rows, one less than its size. The other 10001 posts are refused,
    // yet they lead to one report.
    EXPECT_EQ(vylwindow_getsize(store), 9999);
    // The report reaches the global store through the scheduler, not through the drain of this
    // store.
    sched_dequeue();
    auto global = vyl::console::rows();
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0].text,
              "Too many lines (more than 10000) were posted to the Vyl Console at once; output truncated.");
    EXPECT_EQ(global[0].kind, POST_KIND_ERROR);
    EXPECT_EQ(global[0].object, &x->ob);
    // Exactly as many as fit. The ring's positions now stand near its end, so these rows run
    // across it, and no second report may follow.
    for (int i = 0; i < 9999; i++)
        post(&x->ob, 7, "again");
    drain();
    EXPECT_EQ(vylwindow_getsize(store), 2 * 9999) << "accepted again once drained, across the ring's wrap";
    sched_dequeue();
    EXPECT_EQ(vyl::console::rows().size(), 1u);
}

TEST_F(ConsoleStore, ClearAllClearsTheGlobalStoreAtOnceOnTheMainThread)
{
    vyl::console::clear();
    ::post("to be cleared");
    ASSERT_EQ(vyl::console::rows().size(), 1u);
    // No scheduler call comes after this, so the clear must have taken effect before the function
    // returned.
    vylwindowcontroller_clearall();
    EXPECT_EQ(vylwindow_getsize(vylwindow_global()), 0);
}

TEST_F(ConsoleStore, FreeingAStoreWithAPendingOverflowReportIsSafe)
{
    t_object *x = &poster()->ob;
    vyl::console::clear();
    // One post more than the 9999 that fit, so the last is refused and a report is waiting when
    // the store is freed.
    for (int i = 0; i < VYLWINDOW_QUEUESIZE_MIN; i++)
        post(x, 7, "fill");
    vylwindow_free(store);
    // Gives the fixture a live store again in place of the freed one.
    store = vylwindow_new();
    sched_dequeue();
    EXPECT_TRUE(vyl::console::rows().empty()) << "the report went with its store";
}

TEST(ConsoleSettings, ValuesBelowTheMinimumAreRefused)
{
    // The cases build on each other, as the settings are shared by the whole program. A refused
    // value must leave the one before it in force: 9999 is turned down and 10000 still read. Each
    // setting's last case puts its starting value back for the tests that follow.
    struct Case {
        t_kernel_err (*set)(long);
        long (*get)(void);
        long value;
        t_kernel_err result;
        long after;
    } cases[] = {
        {vylwindow_setqueuesize, vylwindow_getqueuesize, 9999, KERNEL_ERR_GENERIC, 10000},
        {vylwindow_setqueuesize, vylwindow_getqueuesize, 20000, KERNEL_ERR_NONE, 20000},
        {vylwindow_setqueuesize, vylwindow_getqueuesize, 10000, KERNEL_ERR_NONE, 10000},
        {vylwindow_setdequeuesize, vylwindow_getdequeuesize, 127, KERNEL_ERR_GENERIC, 128},
        {vylwindow_setdequeuesize, vylwindow_getdequeuesize, -5, KERNEL_ERR_GENERIC, 128},
        {vylwindow_setdequeuesize, vylwindow_getdequeuesize, 500, KERNEL_ERR_NONE, 500},
        {vylwindow_setdequeuesize, vylwindow_getdequeuesize, 128, KERNEL_ERR_NONE, 128},
        {vylwindow_setrowlimit, vylwindow_getrowlimit, 999, KERNEL_ERR_GENERIC, 100000},
        {vylwindow_setrowlimit, vylwindow_getrowlimit, 5000, KERNEL_ERR_NONE, 5000},
        {vylwindow_setrowlimit, vylwindow_getrowlimit, 100000, KERNEL_ERR_NONE, 100000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.set(c.value), c.result) << c.value;
        EXPECT_EQ(c.get(), c.after) << c.value;
    }
}
