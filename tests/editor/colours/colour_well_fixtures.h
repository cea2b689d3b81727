// What the colour well tests share: a "colorwell" box in a test patcher,
// shown by the test view that keeps the component it is handed, a preview
// drawing written by the test ("cp_square.svg": a black square with a
// white frame) in a folder of the search path, the interface colours the
// well paints with, the stand-in colour popup, and the box's notices.
#ifndef VYL_TESTS_COLOURS_COLOUR_WELL_FIXTURES_H
#define VYL_TESTS_COLOURS_COLOUR_WELL_FIXTURES_H

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "colour_standins.h"
#include "colour_well.h"
#include "component_view.h"
#include "notice_listener.h"
#include "patcher_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/colorpanel.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/locatefile.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/pathlist.h"

namespace welltest {

inline const char *const kFramedSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
    "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#ffffff\"/>"
    "<rect x=\"2\" y=\"2\" width=\"16\" height=\"16\" fill=\"#000000\"/></svg>";

inline const t_jrgba kDisabled = {0.25, 0.5, 0.75, 1};

class ColourWellTest : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        juce::MessageManager::getInstance();
        colorpanel_initclass();
        colorwell_initclass();
        editorsupport::colour_standins_init(); // the popup only: the well is real
        editorsupport::colour_events().clear();
        jcolor_initclass();
        jcolor_new(gensym("toolbar_disabled_inactive"), &kDisabled, &kDisabled, 0, "Disabled", "Test");
        home.file("previews/cp_square.svg", kFramedSquare);
        // The search path is walked, as the application's first search does.
        path_addnamed(PATHLIST_SEARCH, (home.path() + "/previews/").c_str(), 0, 0);
        locatefile_setcompletesearching(1);
    }
    void TearDown() override
    {
        drop();
        locatefile_setcompletesearching(0);
        jgraphics_shutdown();
        PatcherTest::TearDown();
    }
    // The views, listeners and box of the test go.
    void drop()
    {
        for (auto &[view, component] : shown) {
            if (box)
                object_method(box, gensym("freepatcherview"), view);
            delete component; // as the view's box component does
            object_free(view);
        }
        shown.clear();
        for (t_object *l : listeners)
            object_free(l);
        listeners.clear();
        if (box)
            object_free(box);
        box = nullptr;
    }
    // A well of that size with these attributes (JSON members).
    t_object *make_well(int side, const std::string &attributes = "")
    {
        const std::string json = "{\"box\":{\"vylclass\":\"colorwell\",\"patching_rect\":[10,10," +
                                 std::to_string(side) + "," + std::to_string(side) + "]" +
                                 (attributes.empty() ? "" : "," + attributes) + "}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        box = make(d);
        object_free(d);
        if (box)
            listeners.push_back(&editorsupport::notice_listener_new(box, &notices)->ob);
        return box;
    }
    ColorWellComponent *show(int side)
    {
        t_object *view = editorsupport::component_view_new();
        object_method(box, gensym("newpatcherview"), view);
        auto *c = dynamic_cast<ColorWellComponent *>(
            static_cast<juce::Component *>(editorsupport::contained_component(view)));
        if (c)
            c->setSize(side, side);
        shown.push_back({view, c});
        return c;
    }
    t_colorwell *well()
    {
        return reinterpret_cast<t_colorwell *>(box);
    }
    void set_colour(const char *name, double r, double g, double b, double a)
    {
        t_atom c[4];
        const double v[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            atom_setfloat(c + i, v[i]);
        object_attr_setvalueof(box, gensym(name), 4, c);
    }
    std::vector<std::string> told() const
    {
        return editorsupport::notice_names(notices);
    }
    static juce::Image painted(juce::Component &c)
    {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
        return image;
    }
    static bool near(juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    TempHome home;
    t_object *box = nullptr;
    std::vector<t_object *> listeners;
    std::vector<editorsupport::Notice> notices;
    std::vector<std::pair<t_object *, ColorWellComponent *>> shown;
};

} // namespace welltest

#endif
