/*
 * The folder-change service over Linux inotify.  Folders are watched, not
 * files: an editor that saves by writing a new file and renaming it over
 * the old one would otherwise leave a watch on a file that is gone.  Two
 * subscriptions to one folder share its watch descriptor.  The thread
 * only sets queue elements, under the service's lock, so unsubscribing
 * under that lock guarantees no later notice.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "filewatch_internal.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace vyl::files {

struct FolderSubscription {
    int wd = -1;
    t_qelem *notice = nullptr;
};

namespace {

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class Service {
public:
    Service()
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd_ >= 0 && wake_ >= 0)
            thread_ = std::thread([this] { run(); });
    }
    ~Service()
    {
        if (thread_.joinable()) {
            const uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
            thread_.join();
        }
        if (fd_ >= 0)
            close(fd_);
        if (wake_ >= 0)
            close(wake_);
    }

    FolderSubscription *subscribe(const std::string &folder, t_qelem *notice, int *error)
    {
        if (!thread_.joinable()) {
            *error = ENOSYS;
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(lock_);
        const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
        if (wd < 0) {
            *error = errno;
            return nullptr;
        }
        auto *subscription = new FolderSubscription{wd, notice};
        watches_[wd].push_back(subscription);
        return subscription;
    }

    void unsubscribe(FolderSubscription *subscription)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = watches_.find(subscription->wd);
        if (found != watches_.end()) {
            std::vector<FolderSubscription *> &list = found->second;
            list.erase(std::remove(list.begin(), list.end(), subscription), list.end());
            if (list.empty()) {
                inotify_rm_watch(fd_, subscription->wd);
                watches_.erase(found);
            }
        }
        delete subscription;
    }

private:
    void run()
    {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
            ssize_t got;
            while ((got = read(fd_, buffer, sizeof buffer)) > 0)
                deliver(buffer, got);
        }
    }

    void deliver(const char *buffer, ssize_t length)
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            /* Events were lost: anything may have changed. */
            if (event->mask & IN_Q_OVERFLOW) {
                for (const auto &watch : watches_)
                    for (FolderSubscription *subscription : watch.second)
                        qelem_set(subscription->notice);
                continue;
            }
            auto found = watches_.find(event->wd);
            if (found == watches_.end())
                continue;
            for (FolderSubscription *subscription : found->second)
                qelem_set(subscription->notice);
            /* The kernel dropped the watch (the folder went): its
               subscribers keep their records but hear nothing more. */
            if (event->mask & IN_IGNORED) {
                for (FolderSubscription *subscription : found->second)
                    subscription->wd = -1;
                watches_.erase(found);
            }
        }
    }

    int fd_ = -1;
    int wake_ = -1;
    std::mutex lock_;
    std::map<int, std::vector<FolderSubscription *>> watches_;
    std::thread thread_;
};

Service &service()
{
    static Service one;
    return one;
}

} // namespace

FolderSubscription *folder_subscribe(const std::string &folder, t_qelem *notice, int *error)
{
    return service().subscribe(folder, notice, error);
}

void folder_unsubscribe(FolderSubscription *subscription)
{
    if (subscription)
        service().unsubscribe(subscription);
}

} // namespace vyl::files
