// What the SVG button tests share: an "svgcolor" box in a test patcher,
// shown by a test view that keeps the component it is handed, an SVG file
// written by the test (a black square filling its 10 by 10 image), and the
// box's messages and notices.
#ifndef VYL_TESTS_SVGBUTTON_SVGCOLOR_FIXTURES_H
#define VYL_TESTS_SVGBUTTON_SVGCOLOR_FIXTURES_H

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "component_view.h"
#include "notice_listener.h"
#include "patcher_fixtures.h"
#include "svgcolor.h"
#include "temp_home.h"
#include "vyl/internal/svgcolor.h"
#include "vyl/jgraphics_svg.h"

namespace svgtest {

using vyl::editor::SvgButtonComponent;

inline const char *const kBlackSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>";

class SvgButtonTest : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        juce::MessageManager::getInstance();
        svgcolor_initclass();
        square = home.file("icons/square.svg", kBlackSquare);
    }
    void TearDown() override
    {
        for (auto &[view, component] : shown) {
            if (component && component->owner())
                object_method(component->owner(), gensym("freepatcherview"), view);
            delete component; // as the view's box component does
            object_free(view);
        }
        shown.clear();
        for (t_object *l : listeners)
            object_free(l);
        jgraphics_shutdown();
        PatcherTest::TearDown();
    }
    // A box of that rectangle with these attributes (JSON members).
    t_object *make_box(int width, int height, const std::string &attributes = "")
    {
        const std::string json = "{\"box\":{\"vylclass\":\"svgcolor\",\"patching_rect\":[0,0," +
                                 std::to_string(width) + "," + std::to_string(height) + "]" +
                                 (attributes.empty() ? "" : "," + attributes) + "}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        box = make(d);
        object_free(d);
        if (box)
            listeners.push_back(&editorsupport::notice_listener_new(box, &notices)->ob);
        return box;
    }
    t_object *make_square_box(int width, int height, const std::string &attributes = "")
    {
        std::string named = "\"filename\":\"" + square + "\"";
        return make_box(width, height, attributes.empty() ? named : named + "," + attributes);
    }
    // A new view of the box: the component it shows, sized as the box.
    SvgButtonComponent *show(int width, int height)
    {
        t_object *view = editorsupport::component_view_new();
        object_method(box, gensym("newpatcherview"), view);
        auto *c = dynamic_cast<SvgButtonComponent *>(
            static_cast<juce::Component *>(editorsupport::contained_component(view)));
        if (c)
            c->setSize(width, height);
        shown.push_back({view, c});
        return c;
    }
    void send(const std::string &text)
    {
        t_atom *av = nullptr;
        long ac = 0;
        atom_setparse(&ac, &av, text.c_str());
        if (ac > 0)
            object_method_typed(box, atom_getsym(av), ac - 1, av + 1, nullptr);
        sysmem_freeptr(av);
    }
    vyl::editor::t_svgcolor *record()
    {
        return reinterpret_cast<vyl::editor::t_svgcolor *>(box);
    }
    // The component painted alone, at its size.
    static juce::Image painted(SvgButtonComponent &c)
    {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
        return image;
    }

    TempHome home;
    std::string square;
    t_object *box = nullptr;
    std::vector<t_object *> listeners;
    std::vector<editorsupport::Notice> notices;
    std::vector<std::pair<t_object *, SvgButtonComponent *>> shown;
};

} // namespace svgtest

#endif
