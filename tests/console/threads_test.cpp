// Posting from many threads while the main thread drains: every row the
// queue accepted reaches the store, each thread's rows in their order.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "postqueue.h"
#include "console_fixtures.h"
#include "vyl/internal/console.h"
#include "console_rows.h"

namespace {

// Eight threads post numbered rows while one thread takes them out, first through the global store
// and then on a bare queue. Each text is "thread number", which lets a single check find lost,
// doubled or swapped rows without fixing how the threads interleave. The last test needs no
// threads and shows what resizing does to waiting rows.
constexpr int kThreads = 8;
constexpr int kPosts = 100000;

// Keeps the next expected number for each thread. After "3 0" only "3 1" is right for thread 3,
// whatever other threads put in between.
void expect_per_thread_order(const std::vector<std::string> &texts)
{
    std::vector<int> next(kThreads, 0);
    for (const std::string &text : texts) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(text.c_str(), "%d %d", &t, &i), 2) << text;
        // Must come before t is used as an index into next.
        ASSERT_TRUE(t >= 0 && t < kThreads) << text;
        ASSERT_EQ(i, next[t]++) << "thread " << t;
    }
    // Rows missing at the end of a thread's run break no order, so the totals are checked too.
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(next[t], kPosts) << "thread " << t;
}

} // namespace

TEST(ConsoleThreads, EightPostersLoseNoAcceptedRow)
{
    vyl::console::clear();
    // A queue takes one row less than its size, hence the + 1: all 800000 rows fit even if nothing
    // is drained meanwhile.
    ASSERT_EQ(vylwindow_setqueuesize(kThreads * kPosts + 1), KERNEL_ERR_NONE);
    // The default of 100000 would drop the oldest rows and make them look lost.
    ASSERT_EQ(vylwindow_setrowlimit(kThreads * kPosts), KERNEL_ERR_NONE);
    std::atomic<int> done{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; t++)
        posters.emplace_back([t, &done] {
            for (int i = 0; i < kPosts; i++)
                post("%d %d", t, i);
            done.fetch_add(1);
        });
    while (done.load() < kThreads)
        sched_dequeue();
    for (auto &p : posters)
        p.join();
    const std::vector<std::string> texts = console_texts();
    EXPECT_EQ(texts.size(), size_t(kThreads) * kPosts);
    expect_per_thread_order(texts);
    vyl::console::clear();
    // Both settings outlive this test, so later ones need the usual values back.
    EXPECT_EQ(vylwindow_setqueuesize(VYLWINDOW_QUEUESIZE_MIN), KERNEL_ERR_NONE);
    EXPECT_EQ(vylwindow_setrowlimit(VYLWINDOW_ROWLIMIT_DEFAULT), KERNEL_ERR_NONE);
}

TEST(ConsoleThreads, TheRingWrapsUnderManyWritersAndOneReader)
{
    // 800000 rows pass through 10000 places, so the ring goes round about 80 times.
    vyl::console::Postqueue queue(VYLWINDOW_QUEUESIZE_MIN);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; t++)
        writers.emplace_back([t, &queue] {
            char text[32];
            for (int i = 0; i < kPosts; i++) {
                std::snprintf(text, sizeof text, "%d %d", t, i);
                Postrow *row = postrow_new(nullptr, 0, 1, text, 0, nullptr);
                // Non-zero means the queue was full. The row still belongs to the writer, which
                // offers the same one again and so keeps its order.
                while (queue.enqueue(&row, 1))
                    std::this_thread::yield();
            }
        });
    std::vector<std::string> texts;
    while (texts.size() < size_t(kThreads) * kPosts) {
        Postrow **rows = nullptr;
        // Takes at most 128 rows. The rows and the array that holds them now belong to the reader,
        // which frees both.
        int count = queue.dequeue(&rows, 128);
        for (int i = 0; i < count; i++) {
            texts.emplace_back(rows[i]->text);
            postrow_free(rows[i]);
        }
        sysmem_freeptr(rows);
    }
    for (auto &w : writers)
        w.join();
    EXPECT_EQ(queue.waiting(), 0);
    expect_per_thread_order(texts);
}

TEST(ConsoleThreads, ResizingDiscardsWaitingRows)
{
    vyl::console::Postqueue queue(VYLWINDOW_QUEUESIZE_MIN);
    std::vector<Postrow *> rows;
    for (int i = 0; i < 5; i++)
        rows.push_back(postrow_new(nullptr, 0, 1, "waiting", 0, nullptr));
    EXPECT_FALSE(queue.enqueue(rows.data(), 5));
    queue.resize(VYLWINDOW_QUEUESIZE_MIN);
    EXPECT_EQ(queue.waiting(), 5) << "same capacity keeps the rows";
    // A new capacity throws the waiting rows away, even though the larger ring would have room for
    // them.
    queue.resize(2 * VYLWINDOW_QUEUESIZE_MIN);
    EXPECT_EQ(queue.waiting(), 0);
    EXPECT_EQ(queue.capacity(), 2 * VYLWINDOW_QUEUESIZE_MIN);
}
