/*
 * Asynchronous file requests.  Requests are copied into a fixed ring of
 * 4096 slots (queueing allocates nothing) and run in order by one worker
 * thread, which bypasses the page cache for reads and writes (streamed
 * audio).  The callback gets the worker's copy of the parameters.  A
 * waiting request sleeps on a condition until the worker has run it and
 * its callback; its results are copied back to the caller's parameters.  Quitting queues the ending request and joins the worker; a
 * later first use starts a new one.
 */
#include "vyl/internal/asyncfile.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"

static_assert(offsetof(t_asyncfile, flags) == 8 && offsetof(t_asyncfile, permission) == 12, "file record");
static_assert(offsetof(t_asyncfile_params, kind) == 8 && offsetof(t_asyncfile_params, requested) == 16 &&
                  offsetof(t_asyncfile_params, buffer) == 32 && offsetof(t_asyncfile_params, callback) == 48 &&
                  offsetof(t_asyncfile_params, result) == 64,
              "request parameters");

namespace {

constexpr long kSlots = 4096;

enum SlotState : int32_t { kDone = 0, kPending = 1, kRunning = 2 };

struct Slot {
    int32_t state = kDone;
    t_asyncfile_params params{};
    t_asyncfile_params *waiter = nullptr; // the caller's parameters, for a waiting request
    uint64_t ticket = 0;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable work; // the worker waits for requests
    std::condition_variable done; // waiting requests wait for their ticket
    Slot slots[kSlots];
    long head = 0;
    long count = 0;
    bool ending = false;
    bool started = false;
    uint64_t issued = 0;   // tickets handed out
    uint64_t finished = 0; // requests run, in ticket order
    std::thread worker;
};

Queue &queue()
{
    static Queue *q = new Queue; // lives to the end: requests may come from any thread at exit
    return *q;
}

t_kernel_err run(t_asyncfile_params &p)
{
    t_asyncfile *f = p.file;
    if (!f || !f->file)
        return -1;
    t_ptr_size count = static_cast<t_ptr_size>(p.requested < 0 ? 0 : p.requested);
    t_kernel_err err = -1;
    switch (p.kind) {
    case ASYNCFILE_READ:
        err = sysfile_setpos_64(f->file, SYSFILE_FROMSTART, p.position);
        if (!err)
            err = sysfile_readnocache(f->file, &count, p.buffer);
        p.actual = static_cast<int64_t>(err == 0 || err == SYSFILE_ERR_EOF ? count : 0);
        return err;
    case ASYNCFILE_WRITE:
        err = sysfile_setpos_64(f->file, SYSFILE_FROMSTART, p.position);
        if (!err)
            err = sysfile_writenocache(f->file, &count, p.buffer);
        p.actual = static_cast<int64_t>(err == 0 ? count : 0);
        return err;
    case ASYNCFILE_CLOSE:
        err = sysfile_close(f->file);
        if (!err)
            f->file = nullptr;
        return err;
    case ASYNCFILE_GETEOF: {
        t_ptr_size length = 0;
        err = sysfile_geteof_64(f->file, &length);
        p.position = static_cast<int64_t>(length);
        return err;
    }
    case ASYNCFILE_SETEOF:
        return sysfile_seteof_64(f->file, static_cast<t_ptr_size>(p.position < 0 ? 0 : p.position));
    default:
        return -1;
    }
}

// The worker runs a copy of the slot's request, so the slot is free for a
// new one as soon as the request is taken.
void work()
{
    Queue &q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    for (;;) {
        q.work.wait(lock, [&q] { return q.count > 0; });
        Slot &slot = q.slots[q.head];
        slot.state = kRunning;
        Slot job = slot;
        q.head = (q.head + 1) % kSlots;
        --q.count;
        lock.unlock();
        const bool quit = job.params.kind == ASYNCFILE_QUIT;
        job.params.result = quit ? 0 : run(job.params);
        if (job.params.callback)
            job.params.callback(&job.params);
        lock.lock();
        if (job.waiter)
            *job.waiter = job.params;
        if (slot.ticket == job.ticket)
            slot.state = kDone;
        q.finished = job.ticket;
        q.done.notify_all();
        if (quit)
            return;
    }
}

// Starts the worker when it does not run; called with the mutex held.
bool start_locked(Queue &q)
{
    if (q.started)
        return true;
    try {
        q.worker = std::thread(work);
    } catch (const std::system_error &e) {
        error("asyncfile thread could not be created: %d", e.code().value());
        return false;
    }
    q.started = true;
    return true;
}

t_kernel_err asyncfile_makerequest(t_asyncfile_params *params)
{
    if (!params)
        return -1;
    Queue &q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    const bool quit = params->kind == ASYNCFILE_QUIT;
    if (quit) // the ending request is never refused for a full queue
        q.done.wait(lock, [&q] { return q.count < kSlots; });
    if ((q.ending && !quit) || q.count >= kSlots || !start_locked(q)) {
        params->result = -1;
        return -1;
    }
    const bool waits = params->flags & ASYNCFILE_FLAGS_WAIT;
    if (waits && std::this_thread::get_id() == q.worker.get_id()) {
        params->result = -1; // a callback waiting for a later request would wait forever
        return -1;
    }
    Slot &slot = q.slots[(q.head + q.count) % kSlots];
    slot.params = *params;
    slot.params.result = -1;
    slot.waiter = waits ? params : nullptr;
    slot.state = kPending;
    slot.ticket = ++q.issued;
    const uint64_t ticket = slot.ticket;
    ++q.count;
    q.work.notify_one();
    if (waits)
        q.done.wait(lock, [&q, ticket] { return q.finished >= ticket; });
    return 0;
}

t_kernel_err waiting_request(t_asyncfile *file, int32_t kind, int64_t position, int64_t *answer)
{
    t_asyncfile_params p{};
    p.file = file;
    p.kind = kind;
    p.flags = ASYNCFILE_FLAGS_WAIT;
    p.position = position;
    if (asyncfile_makerequest(&p) != 0)
        return -1;
    if (answer)
        *answer = p.position;
    return static_cast<t_kernel_err>(p.result);
}

t_kernel_err queue_kind(t_asyncfile_params *params, int32_t kind)
{
    if (!params)
        return -1;
    params->kind = kind;
    return asyncfile_makerequest(params);
}

} // namespace

extern "C" {

void asyncfile_init(void)
{
    Queue &q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    start_locked(q);
}

void asyncfile_quit(void)
{
    Queue &q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.started)
            return;
        q.ending = true;
    }
    t_asyncfile_params p{};
    p.kind = ASYNCFILE_QUIT;
    p.flags = ASYNCFILE_FLAGS_WAIT;
    asyncfile_makerequest(&p);
    q.worker.join();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.started = false;
    q.ending = false;
}

short asyncfile_create(const char *name, short path, short permission, t_fourcc type, t_asyncfile **file, long flags)
{
    if (!file)
        return -1;
    *file = nullptr;
    t_filehandle handle = nullptr;
    short err = permission == 2 || permission == 3 ? path_createsysfile(name, path, type, &handle)
                                                   : path_opensysfile(name, path, &handle, permission);
    if (err)
        return err;
    auto *f = reinterpret_cast<t_asyncfile *>(sysmem_newptrclear(sizeof(t_asyncfile)));
    if (!f) {
        sysfile_close(handle);
        return -1;
    }
    f->file = handle;
    f->flags = static_cast<int32_t>(flags);
    f->permission = permission;
    *file = f;
    asyncfile_init();
    return 0;
}

t_kernel_err asyncfile_read(t_asyncfile_params *params)
{
    return queue_kind(params, ASYNCFILE_READ);
}

t_kernel_err asyncfile_write(t_asyncfile_params *params)
{
    return queue_kind(params, ASYNCFILE_WRITE);
}

t_kernel_err asyncfile_close(t_asyncfile *file)
{
    if (!file)
        return -1;
    t_kernel_err err = waiting_request(file, ASYNCFILE_CLOSE, 0, nullptr);
    sysmem_freeptr(file);
    return err;
}

t_kernel_err asyncfile_geteof(t_asyncfile *file, t_ptr_size *length)
{
    int64_t answer = 0;
    t_kernel_err err = waiting_request(file, ASYNCFILE_GETEOF, 0, &answer);
    if (length)
        *length = static_cast<t_ptr_size>(answer);
    return err;
}

t_kernel_err asyncfile_seteof(t_asyncfile *file, t_ptr_size length)
{
    return waiting_request(file, ASYNCFILE_SETEOF, static_cast<int64_t>(length), nullptr);
}

t_asyncfile_params *asyncfile_params_new(void)
{
    return reinterpret_cast<t_asyncfile_params *>(sysmem_newptrclear(sizeof(t_asyncfile_params)));
}

void asyncfile_params_default(t_asyncfile_params *params)
{
    if (params)
        *params = t_asyncfile_params{};
}

void asyncfile_params_free(t_asyncfile_params *params)
{
    sysmem_freeptr(params);
}

t_asyncfile_callback asyncfile_callback_new(t_asyncfile_callback fn)
{
    return fn;
}

void asyncfile_callback_free(t_asyncfile_callback)
{
}

} // extern "C"
