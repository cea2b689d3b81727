// What the result view tests share: a patcher with a recording controller
// bound to "tctl", result boxes made from JSON attributes, each shown by a
// containing test view (the test owns the component, as a view does), and
// painting a component alone into an image.
#ifndef VYL_TESTS_EDITOR_BROWSER_RESULT_VIEWS_FIXTURES_H
#define VYL_TESTS_EDITOR_BROWSER_RESULT_VIEWS_FIXTURES_H

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "containing_view.h"
#include "notice_listener.h"
#include "patcher_fixtures.h"
#include "recording_controller.h"
#include "results.h"
#include "temp_home.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/result_views.h"
#include "vyl/jgraphics.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/qelem.h"

namespace resultstest {

using editorsupport::ControllerRow;

// A test-only image supplier, class "tsupplier" (namespace "nobox"): it
// logs "imagedimensions W H", "supplyimage I" and "playpreview I PLAY",
// and answers "supplyimage" with a copy of its frame while it has one.
struct ImageSupplier {
    t_object ob;
    std::vector<std::string> *heard;
    juce::Image *frame; // none: no picture
};

inline void supplier_dimensions(ImageSupplier *x, void *w, void *h)
{
    x->heard->push_back("imagedimensions " + std::to_string(reinterpret_cast<intptr_t>(w)) + " " +
                        std::to_string(reinterpret_cast<intptr_t>(h)));
}

inline void supplier_supply(ImageSupplier *x, void *index, const char *, void *, t_jsurface **out)
{
    x->heard->push_back("supplyimage " + std::to_string(reinterpret_cast<intptr_t>(index)));
    *out = x->frame && x->frame->isValid() ? jgraphics_image_surface_create_from_juce_image(*x->frame) : nullptr;
}

inline void supplier_play(ImageSupplier *x, t_object *, void *index, const char *, void *, void *play)
{
    x->heard->push_back("playpreview " + std::to_string(reinterpret_cast<intptr_t>(index)) + " " +
                        std::to_string(reinterpret_cast<intptr_t>(play)));
}

inline ImageSupplier *image_supplier_new(std::vector<std::string> *heard)
{
    static t_class *c = [] {
        t_class *made = class_new("tsupplier", nullptr, nullptr, sizeof(ImageSupplier), nullptr, 0);
        class_addmethod(made, as_method(supplier_dimensions), "imagedimensions", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(supplier_supply), "supplyimage", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(supplier_play), "playpreview", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<ImageSupplier *>(object_alloc(c));
    x->heard = heard;
    x->frame = nullptr;
    return x;
}

// Whether two colours differ by less than 8 in each part.
inline bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 8 && std::abs(a.getGreen() - b.getGreen()) < 8 &&
           std::abs(a.getBlue() - b.getBlue()) < 8;
}

// An image of one colour, or of two halves side by side.
inline juce::Image solid(int w, int h, juce::Colour left, juce::Colour right)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    g.setColour(left);
    g.fillRect(0, 0, w / 2, h);
    g.setColour(right);
    g.fillRect(w / 2, 0, w - w / 2, h);
    return image;
}

inline void write_png(const std::string &file, const juce::Image &image)
{
    juce::File f(file);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out(f);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

inline std::string base64_of_png(const juce::Image &image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return juce::Base64::toBase64(out.getData(), out.getDataSize()).toStdString();
}

class ResultViewsTest : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        juce::MessageManager::getInstance();
        jdrag_initclass();
        results_initclass();
        photogrid2_initclass();
        controller = editorsupport::recording_controller_new("tctl", &asked, &rows);
    }
    void TearDown() override
    {
        for (Shown &s : shown) {
            if (s.box)
                object_method(s.box, gensym("freepatcherview"), &s.view->ob);
            delete s.component.getComponent(); // as the view does
            object_free(s.view);
        }
        shown.clear();
        for (t_object *l : listeners)
            object_free(l);
        listeners.clear();
        if (controller)
            object_free(controller);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5); // pending async updates
        jgraphics_shutdown();
        PatcherTest::TearDown();
    }
    // A box of the class with these JSON members, its notices recorded.
    t_object *make_box(const char *cls, const std::string &attributes = "")
    {
        const std::string json = std::string("{\"box\":{\"vylclass\":\"") + cls + "\"" +
                                 (attributes.empty() ? "" : "," + attributes) + "}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *b = make(d);
        object_free(d);
        if (b)
            listeners.push_back(&editorsupport::notice_listener_new(b, &notices)->ob);
        return b;
    }
    // The component a new view of the box shows, sized.
    juce::Component *show(t_object *box, int width, int height)
    {
        editorsupport::ContainingView *view = editorsupport::containing_view_new();
        object_method(box, gensym("newpatcherview"), &view->ob);
        auto *c = static_cast<juce::Component *>(view->contained);
        if (c)
            c->setSize(width, height);
        shown.push_back({view, box, c});
        return c;
    }
    // The view closes: the box is told, then the component goes.
    void close(juce::Component *c)
    {
        for (Shown &s : shown)
            if (s.component.getComponent() == c) {
                object_method(s.box, gensym("freepatcherview"), &s.view->ob);
                s.box = nullptr;
                delete c;
            }
    }
    // Runs the main queue until the loader has nothing left.
    void run_queue()
    {
        for (int i = 0; i < 10000; i++)
            sched_dequeue();
    }
    void free_controller()
    {
        object_free(controller);
        controller = nullptr;
    }
    void send(t_object *box, const std::string &text)
    {
        t_atom *av = nullptr;
        long ac = 0;
        atom_setparse(&ac, &av, text.c_str());
        if (ac > 0)
            object_method_typed(box, atom_getsym(av), ac - 1, av + 1, nullptr);
        sysmem_freeptr(av);
    }
    std::vector<long> selected(t_object *box)
    {
        long ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(box, gensym("selected"), &ac, &av);
        std::vector<long> out;
        for (long i = 0; i < ac; i++)
            out.push_back(static_cast<long>(atom_getlong(av + i)));
        sysmem_freeptr(av);
        return out;
    }
    std::vector<std::string> noticed()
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
    void fill_rows(int n, const std::string &stem = "row")
    {
        rows.clear();
        for (int i = 0; i < n; i++) {
            ControllerRow r;
            r.text = stem + std::to_string(i);
            rows.push_back(r);
        }
    }

    struct Shown {
        editorsupport::ContainingView *view;
        t_object *box;
        juce::Component::SafePointer<juce::Component> component;
    };

    TempHome home;
    std::vector<std::string> asked;
    std::vector<ControllerRow> rows;
    editorsupport::RecordingController *controller = nullptr;
    std::vector<t_object *> listeners;
    std::vector<editorsupport::Notice> notices;
    std::vector<Shown> shown;
};

} // namespace resultstest

#endif
