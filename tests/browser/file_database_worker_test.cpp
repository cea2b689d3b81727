// The file database's worker on its own: quitting ends a scan at its next
// file and keeps what was committed, and changes made while notifications
// are held back are told once, when they are let go.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "filedb_internal.h"
#include "temp_home.h"
#include "vyl/internal/object.h"
#include "vyl/internal/startup.h"

namespace {

using vyl::filedb::first_text;
using vyl::filedb::Job;
using vyl::filedb::kFilesPerTransaction;
using vyl::filedb::open_store;
using vyl::filedb::place_of;
using vyl::filedb::Values;
using vyl::filedb::Worker;

// Gives a test its own store in a temporary home. The worker is handed the path of the store,
// while the test counts rows through its own handle, main.
class FileDatabaseWorker : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startup_application();
    }

    void SetUp() override
    {
        file = home.path() + "/things.sqlite";
        main = open_store(file);
        ASSERT_NE(main, nullptr);
    }

    void TearDown() override
    {
        db_close(&main);
    }

    // The folder is given twice, as the path to scan and as the place derived from it. A later
    // removal has to build its place with place_of from the same path to match the rows.
    Job folder_job(const std::string &posix)
    {
        Job job;
        job.kind = Job::folder;
        job.where.posix = posix;
        job.where.place = place_of(posix);
        return job;
    }

    long file_rows()
    {
        Values none;
        // count(*) gives one row even for an empty table, so there is a number for stol to read.
        return std::stol(first_text(main, "SELECT count(*) FROM _things WHERE _filename IS NOT NULL", none));
    }

    TempHome home;
    std::string file;
    t_database *main = nullptr;
};

TEST_F(FileDatabaseWorker, QuittingEndsTheScanAtItsNextFileAndKeepsWhatWasCommitted)
{
    // Three full batches, so that two would still follow if the quit were ignored.
    const int files = 3 * kFilesPerTransaction;
    for (int i = 0; i < files; ++i)
        home.file("many/f" + std::to_string(i) + ".wav");
    std::atomic<long> commits{0};
    {
        // The callback needs the worker before it is constructed, so it goes through this pointer,
        // which is set before the job is posted.
        Worker *running = nullptr;
        Worker worker(file, [&] {
            // The first full batch has been committed: quit now.
            if (commits++ == 0)
                running->stop();
        });
        running = &worker;
        worker.post(folder_job(home.path() + "/many"));
        worker.wait_idle();
    }
    // Read after the worker's scope has ended, so its destructor has run and no commit can follow.
    // A second commit would mean that a partial batch was written after the quit.
    EXPECT_EQ(commits.load(), 1);
    EXPECT_EQ(file_rows(), kFilesPerTransaction) << "the first batch kept, nothing read after the quit";
}

TEST_F(FileDatabaseWorker, ChangesWhileNotificationsAreHeldBackAreToldOnceLetGo)
{
    home.file("some/a.wav");
    home.file("some/b.wav");
    std::atomic<long> told{0};
    Worker worker(file, [&] { ++told; });
    // Waits until the worker is idle after posting, so the counts checked next already include
    // what the job did.
    auto notifications = [&](long flag) {
        Job job;
        job.kind = Job::notifications;
        job.flag = flag;
        worker.post(std::move(job));
        worker.wait_idle();
    };
    // A flag of 0 holds notifications back and 1 lets them go.
    notifications(0);
    worker.post(folder_job(home.path() + "/some"));
    worker.wait_idle();
    // The removal is a second change on top of the scan: two rows come in, one goes out, one is
    // left, and still nothing has been told.
    Job gone;
    gone.kind = Job::remove_file;
    gone.where.place = place_of(home.path() + "/some");
    gone.name = "a.wav";
    worker.post(std::move(gone));
    worker.wait_idle();
    EXPECT_EQ(told.load(), 0) << "held back";
    EXPECT_EQ(file_rows(), 1);
    notifications(1);
    EXPECT_EQ(told.load(), 1) << "told once for both batches";
    // Letting go again without a change in between must not repeat the notification, so the count
    // stays at 1.
    notifications(1);
    EXPECT_EQ(told.load(), 1) << "nothing new to tell";
}

} // namespace
