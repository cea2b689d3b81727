// Asynchronous file requests: writes and reads at positions run in order on
// the worker with their callbacks, waiting length requests, the queue's
// limit of 4096 pending requests, and quitting.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/asyncfile.h"
#include "vyl/internal/pathobject.h"

namespace {

// Fixture for tests that queue file requests for one worker thread. TearDown runs before the
// members are destroyed, so asyncfile_quit ends the worker while the folder in home still exists.
// A test may have called asyncfile_quit itself, so a second call with no requests in between has
// to work.
class AsyncFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname(home.path().c_str(), &folder, name), 0);
    }
    void TearDown() override { asyncfile_quit(); }

    TempHome home;
    t_pathid folder = 0;
};

// Filled by callbacks on the worker and read by the test's own thread, hence the mutex around
// positions.
struct Order {
    std::mutex mutex;
    std::vector<int64_t> positions;
};

void note_position(t_asyncfile_params *p)
{
    auto *order = static_cast<Order *>(p->userdata);
    std::lock_guard<std::mutex> lock(order->mutex);
    order->positions.push_back(p->position);
}

TEST_F(AsyncFile, RequestsRunInOrderAndWaitingOnesReturnTheirResults)
{
    t_asyncfile *file = nullptr;
    ASSERT_EQ(asyncfile_create("data.raw", folder, 3, 0, &file, 0), 0);
    Order order;
    const char parts[3][5] = {"abcd", "efgh", "ijkl"};
    // p lasts for one pass only, while parts and order outlive the queued writes. The positions
    // are 0, 4 and 8, so the three writes of 4 bytes fill the file without a gap.
    for (int i = 0; i < 3; ++i) {
        t_asyncfile_params p{};
        p.file = file;
        p.buffer = const_cast<char *>(parts[i]);
        p.requested = 4;
        p.position = 4 * i;
        p.callback = asyncfile_callback_new(note_position);
        p.userdata = &order;
        ASSERT_EQ(asyncfile_write(&p), 0);
    }
    t_ptr_size length = 0;
    // This call also serves as the barrier for the check of order: it is queued behind the writes,
    // so their callbacks have finished when it returns.
    EXPECT_EQ(asyncfile_geteof(file, &length), 0);
    EXPECT_EQ(length, 12u) << "the waiting request ran after the writes";
    {
        std::lock_guard<std::mutex> lock(order.mutex);
        EXPECT_EQ(order.positions, (std::vector<int64_t>{0, 4, 8}));
    }

    char got[5] = {};
    t_asyncfile_params *read = asyncfile_params_new();
    read->file = file;
    read->kind = 0;
    read->flags = ASYNCFILE_FLAGS_WAIT;
    read->buffer = got;
    read->requested = 4;
    // The file holds "abcdefghijkl", so 4 bytes from position 6 are "ghij"; the fifth byte of got
    // stays zero and ends the string.
    read->position = 6;
    EXPECT_EQ(asyncfile_read(read), 0);
    EXPECT_EQ(read->actual, 4);
    EXPECT_EQ(read->result, 0);
    EXPECT_STREQ(got, "ghij");
    // Only "kl" lies at and after position 10, so actual is 2 although 4 bytes are requested.
    read->position = 10;
    asyncfile_read(read);
    EXPECT_EQ(read->actual, 2) << "a read past the end answers what it got";
    asyncfile_params_free(read);

    EXPECT_EQ(asyncfile_seteof(file, 5), 0);
    EXPECT_EQ(asyncfile_geteof(file, &length), 0);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(asyncfile_close(file), 0);
    std::ifstream in(home.path() + "/data.raw", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "abcde");
}

// A handshake in two directions over one condition variable: the callback sets running to say that
// it occupies the worker, and the test sets open to let it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool running = false;
    bool open = false;
};

void hold_worker(t_asyncfile_params *p)
{
    auto *gate = static_cast<Gate *>(p->userdata);
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->running = true;
    gate->cv.notify_all();
    gate->cv.wait(lock, [gate] { return gate->open; });
}

// Atomic because the worker increments it while the test's thread resets and reads it.
std::atomic<int> g_ran{0};
void count_run(t_asyncfile_params *p)
{
    if (p->result == -1)
        ++g_ran;
}

TEST_F(AsyncFile, The4097thPendingRequestIsRefused)
{
    Gate gate;
    t_asyncfile_params holder{};
    holder.kind = 0;
    holder.callback = hold_worker;
    holder.userdata = &gate;
    ASSERT_EQ(asyncfile_read(&holder), 0);
    {
        // Wait until the holder is running. If it were still queued, it would take one of the 4096
        // places and the last request of the loop would be refused.
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.cv.wait(lock, [&gate] { return gate.running; });
    }
    g_ran = 0;
    t_asyncfile_params p{};
    p.callback = count_run; // no file: each runs and answers -1
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(asyncfile_read(&p), 0) << i;
    EXPECT_EQ(asyncfile_read(&p), -1);
    EXPECT_EQ(asyncfile_read(nullptr), -1);
    {
        // The gate must open before asyncfile_quit, which lets the queued requests run first: with
        // the worker still held in hold_worker, the quit could not finish.
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.open = true;
    }
    gate.cv.notify_all();
    asyncfile_quit();
    // The holder has a callback of its own and the refused requests do not run, so the count is
    // exactly 4096.
    EXPECT_EQ(g_ran.load(), 4096) << "every queued request ran before the end";
}

// Starts at 0, so the -1 expected later can only come from the callback.
t_kernel_err g_nested = 0;
void wait_inside_callback(t_asyncfile_params *p)
{
    t_ptr_size length = 0;
    g_nested = asyncfile_geteof(static_cast<t_asyncfile *>(p->userdata), &length);
}

TEST_F(AsyncFile, AWaitingRequestFromACallbackIsRefused)
{
    t_asyncfile *file = nullptr;
    ASSERT_EQ(asyncfile_create("nested.raw", folder, 3, 0, &file, 0), 0);
    t_asyncfile_params p{};
    p.file = file;
    // With the wait flag asyncfile_read returns after the callback has run, so g_nested is set
    // before it is checked.
    p.flags = ASYNCFILE_FLAGS_WAIT;
    p.callback = wait_inside_callback;
    p.userdata = file;
    EXPECT_EQ(asyncfile_seteof(file, 0), 0);
    EXPECT_EQ(asyncfile_read(&p), 0);
    EXPECT_EQ(g_nested, -1) << "refused instead of waiting forever on the worker";
    EXPECT_EQ(asyncfile_close(file), 0);
}

TEST_F(AsyncFile, MissingFilesAndQuitting)
{
    t_asyncfile *file = nullptr;
    // With 1 as the third argument a missing file is an error and file stays null; the call with 2
    // further down creates the file, empty.
    EXPECT_NE(asyncfile_create("absent.raw", folder, 1, 0, &file, 0), 0);
    EXPECT_EQ(file, nullptr);
    // A start value of 7 shows that the later length of 0 was really written.
    t_ptr_size length = 7;
    EXPECT_EQ(asyncfile_geteof(nullptr, &length), -1);
    asyncfile_quit();
    ASSERT_EQ(asyncfile_create("later.raw", folder, 2, 0, &file, 0), 0) << "a later use starts a new worker";
    EXPECT_EQ(asyncfile_geteof(file, &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(asyncfile_close(file), 0);
}

} // namespace
