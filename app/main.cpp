/*
 * The application entry.  For now it starts the kernel (symbol table,
 * common symbols, heaps, the kernel's classes and tables), reports itself
 * on the system log and the console, and ends; the window shell grows here.
 */
#include <juce_core/juce_core.h>

#include "vyl/vyl.h"

int main(int argc, char *argv[])
{
    mess_init();
    utils_init();
    obex_init();
    sched_init();
    defer_init();
    vylwindow_initclass();
    cpost("Vyl is starting: %s\n", juce::SystemStats::getJUCEVersion().toRawUTF8());
    post("Vyl kernel running: %lld symbols in memory", static_cast<long long>(symtab_total()));
    for (const auto &row : vyl::console::rows())
        std::printf("%s\n", row.text.c_str());
    vylwindow_shutdown();
    return 0;
}
