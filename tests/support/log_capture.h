// Collects what reaches the system log while a test runs.
#ifndef VYL_TESTS_LOG_CAPTURE_H
#define VYL_TESTS_LOG_CAPTURE_H

#include <mutex>
#include <string>
#include <vector>

#include "vyl/internal/syslog.h"

// Construction empties one static list, then installs a sink that appends each text under a mutex;
// destruction passes a null sink, so instances alive together share lines and the first destroyed
// ends capture for all.
class LogCapture {
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(mutex());
        entries().clear();
        syslog_setsink(&LogCapture::collect);
    }
    ~LogCapture() { syslog_setsink(nullptr); }

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return entries();
    }

    // Whether some line holds the text.
    bool holds(const std::string &text) const
    {
        // The loop walks a copy; lines() takes the non-recursive mutex itself, so it must not be
        // held here.
        for (const std::string &line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void collect(const char *text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        entries().emplace_back(text);
    }
    static std::mutex &mutex()
    {
        // Built on first use, and shared by all sources that include this header.
        static std::mutex m;
        return m;
    }
    static std::vector<std::string> &entries()
    {
        static std::vector<std::string> e;
        return e;
    }
};

#endif
