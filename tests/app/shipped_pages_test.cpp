// The reference pages against every box class of the application: the
// classes that only the application makes (its interface slots, and in the
// windowed build its window slots) are made before the start-up's, as the
// application's own start-up does, and each needs a page with a digest
// that lists only messages and attributes the class has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface_slots.h"
#include "shipped_pages.h"
#include "vyl/internal/startup.h"
#if VYL_APP_WINDOWED
#include "top_level_window.h"
#endif

TEST(ApplicationPages, EveryBoxClassOfTheApplicationHasATruePage)
{
    vyl::app::fill_interface_slots();
#if VYL_APP_WINDOWED
    vyl::app::fill_window_slots();
#endif
    startup_application();
    search_shipped_pages(VYL_SOURCE_DIR "/learning/content/refpages");
    // The application's own boxes are there: the panel boxes, the colour
    // well (windowed build), the inspector and the preset box.
    for (const char *made : {"comment", "message", "textbutton", "rslider", "inspector", "preset"})
        EXPECT_NE(class_findbyname(gensym("box"), gensym(made)), nullptr) << made;
#if VYL_APP_WINDOWED
    EXPECT_NE(class_findbyname(gensym("box"), gensym("colorwell")), nullptr);
#endif
    // The shell's own interface boxes, which only its interface patchers
    // use, have no page.
    const std::vector<std::string> unavailable = {"playcircle",     "closebutton",  "calendargrid",
                                                  "calendarstream", "calendarwindow", "saveastemplatewindow"};
    expect_no_page_faults(shipped_page_faults(unavailable), 80);
}
