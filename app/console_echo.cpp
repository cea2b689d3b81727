/*
 * The console's export on standard output (see console_echo.h).  Posts
 * come from any thread, so one lock keeps each line whole and the open
 * line (a row that later rows continue) its own.
 */
#include "console_echo.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace vyl::app {

namespace {

std::timed_mutex s_lock;
bool s_open = false; /* a row was begun and not yet ended */
t_object *s_open_referent = nullptr;

void begin_row(const Postrow *row)
{
    if (row->refname && row->refname->s_name[0])
        std::printf("%s: ", row->refname->s_name);
}

/* The console's line joining, on a stream: a closing row ends the open
   line, a continuing row opens one or adds to it. */
void echo(const Postrow *row)
{
    std::lock_guard<std::timed_mutex> held(s_lock);
    const bool other = s_open && row->referent != s_open_referent;
    if ((row->flags & POSTROW_FLAG_CLOSE) || ((row->flags & POSTROW_FLAG_CLOSE_ON_OTHER) && other)) {
        if (!s_open)
            begin_row(row);
        std::fputs(row->text, stdout);
        std::fputc('\n', stdout);
        s_open = false;
    } else if (row->flags & POSTROW_FLAG_CONTINUE) {
        if (!s_open)
            begin_row(row);
        std::fputs(row->text, stdout);
        s_open = true;
        s_open_referent = row->referent;
    }
}

/* Under the lock. */
void end_open_line()
{
    if (s_open)
        std::fputc('\n', stdout);
    s_open = false;
    std::fflush(stdout);
}

} // namespace

ConsoleEcho::ConsoleEcho()
{
    vylwindow_setecho(echo);
}

ConsoleEcho::~ConsoleEcho()
{
    vylwindow_setecho(nullptr);
    std::lock_guard<std::timed_mutex> held(s_lock);
    end_open_line();
}

void ConsoleEcho::flush()
{
    std::lock_guard<std::timed_mutex> held(s_lock);
    std::fflush(stdout);
}

void flush_echo_for_exit()
{
    // The lock is kept: the process ends before anyone could write again.
    if (s_lock.try_lock_for(std::chrono::milliseconds(200)))
        end_open_line();
}

} // namespace vyl::app
