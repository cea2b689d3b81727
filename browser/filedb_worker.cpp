/*
 * The worker thread of the file database: its own connection to the file,
 * and the jobs the main thread posts, run in order.  Every job queued when
 * the worker wakes goes into one transaction, committed every
 * kFilesPerTransaction files read; after each commit that changed rows the
 * main thread is told (unless notifications are held back, in which case
 * it is told once they are let go).  Quitting ends the running folder at
 * its next file; what was done is committed.
 */
#include "filedb_internal.h"

namespace vyl::filedb {

Worker::Worker(std::string file, std::function<void()> changed)
    : file_(std::move(file)), changed_(std::move(changed)), thread_([this] { run(); })
{}

Worker::~Worker()
{
    stop();
    if (thread_.joinable())
        thread_.join();
}

void Worker::post(Job job)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (job.kind == Job::folder)
        ++folders_total_;
    queue_.push_back(std::move(job));
    wake_.notify_one();
}

void Worker::hold()
{
    std::lock_guard<std::mutex> guard(lock_);
    ++held_;
}

void Worker::release()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (held_ > 0 && --held_ == 0)
        wake_.notify_one();
}

void Worker::stop()
{
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    wake_.notify_all();
    idle_.notify_all();
}

long Worker::progress() const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!working_ && queue_.empty())
        return -1;
    return folders_total_ > 0 ? folders_done_ * 100 / folders_total_ : 0;
}

bool Worker::busy() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return working_ || !queue_.empty();
}

void Worker::wait_idle()
{
    std::unique_lock<std::mutex> guard(lock_);
    idle_.wait(guard, [this] { return stopping_ || (!working_ && (queue_.empty() || held_ > 0)); });
}

/* Waits for jobs; false when quitting. */
bool Worker::take(std::deque<Job> &jobs)
{
    std::unique_lock<std::mutex> guard(lock_);
    wake_.wait(guard, [this] { return stopping_ || (held_ == 0 && !queue_.empty()); });
    if (stopping_)
        return false;
    jobs.swap(queue_);
    working_ = true;
    return true;
}

/* A transaction ends: the main thread hears of changed rows, now or once
   notifications are let go. */
void Worker::finish_batch(t_database *db, bool changed)
{
    db_transaction_end(db);
    if (changed && quiet_)
        quiet_changes_ = true;
    else if (changed)
        changed_();
}

bool Worker::perform(t_database *db, const Job &job, Batch &batch)
{
    switch (job.kind) {
    case Job::folder: {
        const bool whole = index_folder(db, job.where, batch, stopping_);
        std::lock_guard<std::mutex> guard(lock_);
        ++folders_done_;
        return whole;
    }
    case Job::remove_folder: batch.changed |= remove_place(db, job.where.place); break;
    case Job::file: batch.changed |= index_file(db, job.where, job.name); break;
    case Job::remove_file: batch.changed |= remove_file(db, job.where.place, job.name); break;
    case Job::tag: batch.changed |= add_tag(db, job.name, job.text, job.extra); break;
    case Job::typed: count_typed(db, job.name); break;
    case Job::objects: batch.changed |= update_objects(db, job.classes); break;
    case Job::singleton: record_singleton(db, job.text, true); break;
    case Job::forget_singleton: record_singleton(db, job.text, false); break;
    case Job::keep_places: batch.changed |= keep_places(db, job.places); break;
    case Job::reset: batch.changed |= remove_all_files(db); break;
    case Job::notifications:
        quiet_ = job.flag == 0;
        if (!quiet_ && quiet_changes_) {
            batch.changed = true;
            quiet_changes_ = false;
        }
        break;
    }
    return true;
}

void Worker::run()
{
    t_database *db = open_connection(file_);
    std::deque<Job> jobs;
    while (db && take(jobs)) {
        Batch batch;
        batch.commit = [this, db](bool changed) {
            finish_batch(db, changed);
            db_transaction_start(db);
        };
        db_transaction_start(db);
        for (const Job &job : jobs)
            if (stopping_ || !perform(db, job, batch))
                break;
        finish_batch(db, batch.changed);
        jobs.clear();
        std::lock_guard<std::mutex> guard(lock_);
        working_ = false;
        if (queue_.empty())
            folders_total_ = folders_done_ = 0;
        idle_.notify_all();
    }
    db_close(&db);
    std::lock_guard<std::mutex> guard(lock_);
    working_ = false;
    stopping_ = true;
    idle_.notify_all();
}

} // namespace vyl::filedb
