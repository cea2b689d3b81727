/*
 * The application entry: the windowed application, or with --headless
 * (or in a build without windows) the same application without windows.
 */
#include <cstdio>

#include "headless.h"
#include "vyl/internal/startup.h"

#ifdef VYL_APP_WINDOWED
#include "application.h"
#include "x11_display.h"
#endif

int main(int argc, char *argv[])
{
    vyl::app::CommandLine line = vyl::app::parse_command_line(argc, argv);
    if (line.help) {
        std::fputs(vyl::app::usage(), stdout);
        return 0;
    }
    if (line.safemode)
        startup_requestsafemode();
#ifdef VYL_APP_WINDOWED
    if (!line.headless) {
        if (!vyl::app::display_reachable()) {
            std::fputs("no display: run with --headless, or under xvfb-run\n", stderr);
            return 1;
        }
        vyl::app::set_quit_after_load(line.quit_after_load);
        return vyl_run_windowed(argc, argv);
    }
#endif
    return vyl::app::run(line);
}
