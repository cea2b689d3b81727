/*
 * The application entry.  For now it starts the kernel (symbol table,
 * common symbols, heaps, the kernel's classes and tables) and the
 * structured-data classes, opens the
 * start-up event context, starts the scheduler's services and the classes
 * that come after them, reports itself on the system log and the console,
 * and ends; the window shell grows here.
 */
#include <juce_core/juce_core.h>

#include "vyl/itm.h"
#include "vyl/vyl.h"

int main(int argc, char *argv[])
{
    mess_init();
    utils_init();
    obex_init();
    xmltree_init();
    dictobj_initclass();
    yaml_initclass(); // the "dict" object reads and writes YAML files through it
    jsonreader_initclass();
    jsonwriter_initclass();
    eventcontext_startup();
    eventcontext_begin(EVENTCONTEXT_CLASS_STARTUP, EVENTCONTEXT_VARIANT_NONE, 0, nullptr);
    sched_init();
    defer_init();
    itm_initclass(); // musical time: the timeline classes and the global timeline
    vylwindow_initclass();
    globalsymbol_initclass();
    eventreporter_init();
    eventcontext_end();
    cpost("Vyl is starting: %s\n", juce::SystemStats::getJUCEVersion().toRawUTF8());
    post("Vyl kernel running: %lld symbols in memory", static_cast<long long>(symtab_total()));
    for (const auto &row : vyl::console::rows())
        std::printf("%s\n", row.text.c_str());
    vylwindow_shutdown();
    return 0;
}
