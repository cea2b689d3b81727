// The test build of the application: the product's library and main, with
// the test-only box classes of tests/editor_support made during the
// start-up, once the box classes exist and before any file opens, so the
// GUI scenarios can patch a clickable "tui" into a patcher.
#include <cstring>

#include "test_app_inspector.h"
#include "test_app_lists.h"
#include "test_app_tables.h"
#include "test_app_views.h"
#include "test_boxes.h"
#include "vyl/internal/startup.h"

namespace {

void register_before_scheduler_starts(const char *list, const char *step)
{
    if (std::strcmp(list, "main") == 0 && std::strcmp(step, "sched_start") == 0) {
        editorsupport::test_boxes_init();
        test_app_lists_init();
        test_app_inspector_init();
        test_app_tables_init();
        test_app_views_init();
    }
}

// Before main: the start-up tells the listener of each step it runs.
const bool s_listening = (startup_setsteplistener(register_before_scheduler_starts), true);

} // namespace
