// The store's row limit: past it the oldest rows go and the first row says
// how many went, the rows kept are the newest in their order and stay
// indexed, views hear "drop" with the rows that went, oldest first, while
// they can still be read; a lower limit applies to the global store at
// once; clearing starts the count again; the echo of standard output still
// sees every row.
#include <atomic>
#include <string>
#include <vector>

#include "console_fixtures.h"
#include "vyl/internal/console.h"

namespace {

using consoletest::ConsoleStore;

constexpr long kLimit = VYLWINDOW_ROWLIMIT_MIN;

std::string notice(long dropped, long limit)
{
    return std::to_string(dropped) + " older rows were dropped: the Vyl Console keeps the newest " +
           std::to_string(limit) + ".";
}

class RowLimit : public ConsoleStore {
protected:
    void SetUp() override
    {
        ConsoleStore::SetUp();
        ASSERT_EQ(vylwindow_setrowlimit(kLimit), KERNEL_ERR_NONE);
    }
    void TearDown() override
    {
        vylwindow_setrowlimit(VYLWINDOW_ROWLIMIT_DEFAULT);
        ConsoleStore::TearDown();
    }

    /* Posts rows "row <from>" .. "row <to - 1>", draining now and then as
       the main thread would. */
    void post_rows(t_object *x, long from, long to)
    {
        for (long i = from; i < to; i++) {
            post(x, 7, ("row " + std::to_string(i)).c_str());
            if (i % 500 == 499)
                drain();
        }
        drain();
    }

    /* The rows after the notice are "row <posted - kept>" .. "row <posted - 1>". */
    void expect_newest(const std::vector<std::string> &got, size_t first, long posted)
    {
        const long kept = long(got.size() - first);
        for (long k = 0; k < kept; k++)
            ASSERT_EQ(got[first + size_t(k)], "row " + std::to_string(posted - kept + k)) << k;
    }
};

TEST_F(RowLimit, TheNewestRowsStayAndTheFirstSaysHowManyWent)
{
    for (long posted : {kLimit, kLimit + 1, 5 * kLimit + 17}) {
        SCOPED_TRACE(posted);
        vylwindow_free(store);
        store = vylwindow_new();
        std::vector<consoletest::Heard> heard;
        std::vector<std::string> gone;
        consoletest::Client *client = consoletest::new_client(&heard);
        client->dropped = &gone;
        object_attach_byptr(client, store);
        consoletest::Poster *x = poster();
        post_rows(&x->ob, 0, posted);
        const std::vector<std::string> got = texts();
        object_detach_byptr(client, store);
        object_free(client);
        if (posted <= kLimit) {
            EXPECT_EQ(long(got.size()), posted);
            EXPECT_TRUE(gone.empty());
            expect_newest(got, 0, posted);
            continue;
        }
        const long kept = long(got.size()) - 1;
        EXPECT_LE(kept, kLimit);
        EXPECT_GE(kept, kLimit - kLimit / 10);
        EXPECT_EQ(got[0], notice(posted - kept, kLimit));
        expect_newest(got, 1, posted);
        // Views heard every row that went, oldest first, each earlier notice
        // first of its drop.
        std::vector<std::string> rows_gone;
        for (const std::string &text : gone)
            if (text.rfind("row ", 0) == 0)
                rows_gone.push_back(text);
        ASSERT_EQ(long(rows_gone.size()), posted - kept);
        for (long k = 0; k < posted - kept; k++)
            ASSERT_EQ(rows_gone[size_t(k)], "row " + std::to_string(k));
        EXPECT_EQ(vyl::console::class_index_count(store, gensym("consoletest_poster")), kept)
            << "the rows that went left the index";
    }
}

TEST_F(RowLimit, ClearingOrDeletingTheNoticeStartsItAnew)
{
    consoletest::Poster *x = poster();
    post_rows(&x->ob, 0, 2 * kLimit);
    ASSERT_EQ(texts()[0].find(" older rows were dropped"), 4u);
    Postrow *the_notice[] = {row(0)};
    vylwindow_delete(store, the_notice, 1);
    post_rows(&x->ob, 2 * kLimit, 3 * kLimit);
    std::vector<std::string> got = texts();
    EXPECT_EQ(got[0], notice(3 * kLimit - long(got.size() - 1), kLimit)) << "one notice, counting every row gone";
    EXPECT_EQ(got[1].rfind("row ", 0), 0u);

    vylwindow_clear(store);
    post_rows(&x->ob, 0, kLimit + 1);
    got = texts();
    EXPECT_EQ(got[0], notice(kLimit + 1 - long(got.size() - 1), kLimit)) << "the count starts again after a clear";
}

std::atomic<long> s_echoed{0};

void count_echo(const Postrow *)
{
    s_echoed++;
}

TEST_F(RowLimit, ALowerLimitAppliesToTheGlobalStoreAtOnceAndTheEchoSeesEveryRow)
{
    ASSERT_EQ(vylwindow_setrowlimit(3 * kLimit), KERNEL_ERR_NONE);
    vyl::console::clear();
    s_echoed = 0;
    vylwindow_setecho(count_echo);
    for (long i = 0; i < 4 * kLimit; i++) {
        ::post("row %ld", i);
        if (i % 500 == 499)
            vyl::console::drain(vylwindow_global());
    }
    vylwindow_setecho(nullptr);
    EXPECT_EQ(s_echoed.load(), 4 * kLimit);
    EXPECT_LE(vyl::console::rows().size(), size_t(3 * kLimit + 1));

    ASSERT_EQ(vylwindow_setrowlimit(kLimit), KERNEL_ERR_NONE);
    const std::vector<vyl::console::Row> got = vyl::console::rows();
    ASSERT_EQ(long(got.size()), kLimit - kLimit / 10 + 1);
    EXPECT_EQ(got[0].text, notice(4 * kLimit - long(got.size() - 1), kLimit));
    EXPECT_EQ(got.back().text, "row " + std::to_string(4 * kLimit - 1));
    vyl::console::clear();
}

} // namespace
