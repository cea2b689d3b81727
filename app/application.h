/*
 * VylApplication: the toolkit's application object.  The toolkit calls it
 * to run the two start-up phases, to open the documents of the command
 * line (and of a second instance), to hear that the application went to
 * the background, to pass the system's quit request to the application
 * object "vyl" (which decides), and to shut the system down.  It also
 * finds components under a screen point, turns a folder and file name into
 * a toolkit file, and registers the fonts of the "fonts" folders.
 */
#ifndef VYL_APP_APPLICATION_H
#define VYL_APP_APPLICATION_H

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "command_line.h"
#include "vyl/internal/types.h"

namespace vyl::app {

class ToolkitPumpHost;

/* Quit once the documents are loaded and the work they queued has run. */
void set_quit_after_load(bool on);

} // namespace vyl::app

/* The start-up phases and the shutdown the application runs: the
   system's own, or a test's. */
struct StartupPhases {
    void (*early)();
    long (*main)();
    void (*shutdown)();
};

class VylApplication : public juce::JUCEApplication, public juce::FocusChangeListener {
public:
    explicit VylApplication(StartupPhases phases = systemPhases());
    static StartupPhases systemPhases();
    ~VylApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String &commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String &commandLine) override;
    void systemRequestedQuit() override;

    void globalFocusChanged(juce::Component *focused) override;

    /* Opens the documents the arguments name (command_line.h). */
    static vyl::app::Opened processCommandLine(const juce::StringArray &arguments);
    static void hideAllTemporaryWindows();
    static juce::Component *findAcceptableComponentAt(juce::Point<int> screenPoint,
                                                      const std::function<bool(juce::Component *)> &accept);
    static juce::File getJuceFileFromVylPath(short path, const char *name);
    static void addPrivateFonts();

private:
    StartupPhases phases;
    bool wasInBackground = false;
    bool startupHasRun = false;
    bool earlyStartupHasRun = false;
    std::unique_ptr<vyl::app::ToolkitPumpHost> pumpHost;
    std::unique_ptr<juce::Timer> watcher;
};

/* The component of the tree at the point (in the component's own
   coordinates) that accept takes, preferring the topmost child; null when
   the point is outside or nothing is accepted. */
juce::Component *getAcceptableComponentAt(juce::Component *component, int x, int y,
                                          const std::function<bool(juce::Component *)> &accept);

/* Runs the windowed application; answers the exit status. */
int vyl_run_windowed(int argc, char *argv[]);

#endif
