// SIGTERM and SIGINT while the main thread never reaches a quit point: a
// second later the process says it is quitting, pushes out the console
// rows standard output had not yet received (an open line ended), and ends
// with 128 plus the signal's number; a request the main thread takes in
// time ends nothing.  Each case runs in a child process of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "console_echo.h"
#include "quit_signals.h"
#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace {

using Clock = std::chrono::steady_clock;

/* Posts two rows, the second left open, receives the signal and either
   takes the request or never looks, sleeping far past the watchdog's
   second; ends without flushing anything itself.  Standard output goes
   where standard error goes (a pipe, so it is buffered), for the test to
   read both. */
[[noreturn]] void signalled_run(int signo, bool takes)
{
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        std::_Exit(2);
    vylwindow_initclass();
    vyl::app::ConsoleEcho echo;
    object_poststring(nullptr, POST_KIND_POST, POSTROW_FLAG_CLOSE, "before the signal");
    object_poststring(nullptr, POST_KIND_POST, POSTROW_FLAG_CONTINUE, "an open line");
    vyl::app::catch_quit_signals();
    std::raise(signo);
    if (takes && !vyl::app::take_quit_request())
        std::_Exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::_Exit(0);
}

TEST(QuitSignals, AMainThreadThatNeverLooksIsEndedASecondLater)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *what;
        int signo;
        bool takes;
        int status;
    };
    const Case cases[] = {
        {"SIGTERM, never taken", SIGTERM, false, 128 + SIGTERM},
        {"SIGINT, never taken", SIGINT, false, 128 + SIGINT},
        {"SIGTERM, taken at once", SIGTERM, true, 0},
    };
    TempHome home;
    const auto last_words = ::testing::AllOf(::testing::HasSubstr("Vyl is quitting\n"),
                                             ::testing::HasSubstr("before the signal\nan open line\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Clock::time_point start = Clock::now();
        if (c.takes) {
            EXPECT_EXIT(signalled_run(c.signo, c.takes), ::testing::ExitedWithCode(c.status),
                        ::testing::Not(::testing::HasSubstr("Vyl is quitting")));
            continue;
        }
        EXPECT_EXIT(signalled_run(c.signo, c.takes), ::testing::ExitedWithCode(c.status), last_words);
        EXPECT_GE(Clock::now() - start, std::chrono::seconds(1)) << "ended before the main thread had its second";
    }
}

} // namespace
