/*
 * The application entry.  For now it starts the kernel and every layer's
 * classes (startup_kernel), then the application's services
 * (startup_application), reports itself on the system log and the
 * console, and ends; the window shell grows here.
 */
#include <juce_core/juce_core.h>

#include "vyl/startup.h"
#include "vyl/vyl.h"

int main(int argc, char *argv[])
{
    startup_kernel();
    startup_application();
    cpost("Vyl is starting: %s\n", juce::SystemStats::getJUCEVersion().toRawUTF8());
    post("Vyl kernel running: %lld symbols in memory", static_cast<long long>(symtab_total()));
    for (const auto &row : vyl::console::rows())
        std::printf("%s\n", row.text.c_str());
    vylwindow_shutdown();
    return 0;
}
