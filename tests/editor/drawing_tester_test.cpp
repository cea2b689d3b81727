// The drawing test box "jgraphics_tester" and its samples: every sample
// painted into 128 by 128 matches its reference made on Linux (mean
// absolute difference at most 2/255; VYL_WRITE_REFERENCES=1 writes the
// references anew), and the box's messages: the case number, colour
// stops, autoscale, the missing picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <juce_graphics/juce_graphics.h>

#include "console_rows.h"
#include "drawing_samples.h"
#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jgraphics_tester.h"
#include "vyl/internal/path.h"
#include "vyl/pathobject.h"

namespace {

namespace samples = vyl::editor::drawing_samples;

// Both folders are macros supplied by the build.
const std::string kReferences = VYL_DRAWING_REFERENCES;
const std::string kInterfaces = VYL_INTERFACES_FOLDER;

// Makes a folder the default path for a while: the application's interface
// folder holds "prototypes1.png", the references' folder does not.
class DefaultPath {
public:
    // The old default is read in the initialiser list, before the body changes it. If the path
    // can't be resolved the default stays as it was, and the destructor merely sets it again.
    explicit DefaultPath(const std::string &path) : before(path_getdefault())
    {
        char leaf[512] = {};
        t_pathid folder = 0;
        if (path_frompathname(path.c_str(), &folder, leaf) == 0)
            path_setdefault(folder, 0);
    }
    // Runs on a failed ASSERT too, since that returns from the test body, so later tests get their
    // default folder back.
    ~DefaultPath()
    {
        path_setdefault(before, 0);
    }

private:
    t_pathid before;
};

// The mean absolute difference of the channels, in units of 1/255.
double mean_difference(const juce::Image &a, const juce::Image &b)
{
    // Walks a's size and reads b at the same points, so the images must be equally large and not
    // empty; expect_matches_reference checks the bounds first. If every channel of every pixel is
    // off by 2, the sum is 8 per pixel and the result 2.0.
    double sum = 0;
    for (int y = 0; y < a.getHeight(); y++)
        for (int x = 0; x < a.getWidth(); x++) {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            sum += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                   std::abs(p.getBlue() - q.getBlue()) + std::abs(p.getAlpha() - q.getAlpha());
        }
    return sum / (4.0 * a.getWidth() * a.getHeight());
}

void expect_matches_reference(const juce::Image &drawn, long n)
{
    char name[32];
    // The number is padded to two digits: sample 7 is compared with sample_07.png.
    std::snprintf(name, sizeof name, "sample_%02ld.png", n);
    const juce::File reference(juce::String(kReferences.c_str()) + "/" + juce::String(name));
    if (std::getenv("VYL_WRITE_REFERENCES")) {
        // The output stream appends to a file that exists, so the old reference is deleted first.
        // The stream closes at the end of this block, and the comparison below then reads back the
        // new file.
        reference.deleteFile();
        juce::FileOutputStream out(reference);
        juce::PNGImageFormat().writeImageToStream(drawn, out);
    }
    const juce::Image expected = juce::ImageFileFormat::loadFrom(reference);
    // A failed ASSERT leaves only this function, so the caller's loop goes on to the remaining
    // samples.
    ASSERT_TRUE(expected.isValid()) << reference.getFullPathName().toStdString();
    ASSERT_EQ(expected.getBounds(), drawn.getBounds());
    EXPECT_LE(mean_difference(drawn, expected), 2.0) << name;
}

class DrawingTester : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        patchertest::PatcherTest::SetUp();
        editor_init();
        jgraphics_tester_initclass();
    }
    void TearDown() override
    {
        // What the samples share is released while the base fixture is still up, hence before its
        // TearDown.
        samples::release_shared();
        patchertest::PatcherTest::TearDown();
    }
    t_object *tester()
    {
        t_dictionary *d = dictionary_fromjson(R"({"vylclass": "jgraphics_tester"})");
        t_object *box = make(d);
        // The dictionary is only the description the box is made from, and it is freed here by its
        // maker.
        object_free(d);
        return box;
    }
    // Paints through a throwaway view that carries the canvas's context for one call. The context
    // is taken out again before the view is freed, as it belongs to the canvas.
    static void paint(t_object *box, Canvas &canvas)
    {
        t_object *view = &static_cast<patchertest::View *>(object_alloc(patchertest::view_class()))->ob;
        patcherview_set_jgraphics(view, canvas.g);
        object_method(box, gensym("paint"), view);
        patcherview_set_jgraphics(view, nullptr);
        object_free(view);
    }
    static void send_long(t_object *box, const char *selector, t_atom_long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        object_method_typed(box, gensym(selector), 1, &a, nullptr);
    }
    // Sends every number as a float atom; messages that need an integer go through send_long.
    static void send(t_object *box, const char *selector, std::initializer_list<double> numbers)
    {
        std::vector<t_atom> args;
        for (double v : numbers) {
            t_atom a;
            atom_setfloat(&a, v);
            args.push_back(a);
        }
        object_method_typed(box, gensym(selector), static_cast<long>(args.size()), args.data(), nullptr);
    }
};

TEST_F(DrawingTester, EverySampleMatchesItsReference)
{
    DefaultPath path(kInterfaces);
    for (long n = 0; n < samples::kSampleCount; n++) {
        SCOPED_TRACE(n);
        Canvas canvas(128, 128);
        // Each sample gets a new canvas and an opaque black source, so its picture does not depend
        // on the sample before it.
        jgraphics_set_source_rgba(canvas.g, 0, 0, 0, 1);
        samples::Sources sources;
        sources.text = gensym("testing the textlayout stuff");
        // Hands over the address of a local, so it is set back to null before the loop body ends.
        samples::set_sources(&sources);
        samples::sample(n)(canvas.g, 128, 128);
        samples::set_sources(nullptr);
        expect_matches_reference(canvas.image(), n);
    }
    // Numbers outside the table give null rather than a function, so a caller must check before
    // calling.
    EXPECT_EQ(samples::sample(31), nullptr);
    EXPECT_EQ(samples::sample(-1), nullptr);
}

TEST_F(DrawingTester, TheBoxPaintsItsCaseUnderItsPattern)
{
    t_object *box = tester();
    ASSERT_NE(box, nullptr);
    t_rect rect{};
    jbox_get_rect_for_view(box, nullptr, &rect);
    EXPECT_EQ(rect.width, 128);
    EXPECT_EQ(rect.height, 128);

    // Paints on a fresh canvas each time and returns the bounds of the covered pixels, so nothing
    // from an earlier paint counts.
    auto drawn = [&] {
        Canvas canvas(128, 128);
        paint(box, canvas);
        return canvas.covered();
    };
    EXPECT_TRUE(drawn().empty()) << "no case, no pattern: nothing";

    send_long(box, "int", 1);
    const Bounds arc = drawn();
    ASSERT_FALSE(arc.empty());
    // Neither number has a sample, so the box should go on drawing case 1 with the same bounds.
    for (long kept : {31L, -1L}) {
        send_long(box, "int", kept);
        const Bounds again = drawn();
        EXPECT_EQ(again.x1, arc.x1) << kept << " keeps the case";
        EXPECT_EQ(again.width(), arc.width()) << kept;
    }

    // With autoscale the case draws in the unit square scaled to the box.
    send_long(box, "autoscale", 1);
    const Bounds scaled = drawn();
    EXPECT_EQ(scaled.x1, arc.x1);
    EXPECT_EQ(scaled.width(), arc.width()) << "the unit square scaled by 128 is the box";
    t_atom size[2];
    atom_setlong(size, 64);
    atom_setlong(size + 1, 64);
    object_method_typed(box, gensym("size"), 2, size, nullptr);
    // At 64 the unit square is scaled half as much, so the arc is about half as wide; the 2 pixels
    // allow for soft edges.
    EXPECT_LT(drawn().width(), arc.width() / 2 + 2) << "and follows the box's size";

    // A gradient appears with its second stop.
    t_atom none;
    atom_setsym(&none, gensym("none"));
    // Takes the case away, so that whatever is covered from here on comes from the pattern alone.
    object_method_typed(box, gensym("paintmeth"), 1, &none, nullptr);
    send_long(box, "autoscale", 0);
    t_atom linear[5];
    atom_setsym(linear, gensym("linear"));
    // Fills atoms 1 to 4 with 0, 0, 64, 0: a horizontal gradient from (0, 0) to (64, 0).
    for (int i = 1; i < 5; i++)
        atom_setfloat(linear + i, i == 3 ? 64 : 0);
    object_method_typed(box, gensym("setpattern"), 5, linear, nullptr);
    EXPECT_TRUE(drawn().empty()) << "no stops: no pattern";
    // The first number is the stop's offset and the rest its colour: red at 0 here, blue at 1
    // below.
    send(box, "addcolorstop", {0, 1, 0, 0});
    EXPECT_TRUE(drawn().empty()) << "one stop: no pattern";
    send(box, "addcolorstop", {1, 0, 0, 1});
    EXPECT_FALSE(drawn().empty()) << "two stops: the gradient";
    object_method(box, gensym("clearcolorstops"));
    EXPECT_TRUE(drawn().empty());
    send(box, "setpattern", {0.2, 0.4, 0.6});
    // The box is still 64 wide from the size message above, so 128 shows that the pattern fills
    // the canvas and not just the box.
    EXPECT_EQ(drawn().width(), 128) << "a solid pattern paints the whole clip";
}

TEST_F(DrawingTester, TheImageSamplesNeedTheirPicture)
{
    // The references' folder becomes the default, so the lookup of the picture fails.
    DefaultPath path(kReferences);
    for (long n : {8L, 9L}) {
        Canvas canvas(32, 32);
        samples::sample(n)(canvas.g, 32, 32);
        EXPECT_TRUE(console_has("can't find prototypes1.png")) << n;
        // A missing picture must leave the canvas empty as well as being reported.
        EXPECT_TRUE(canvas.covered().empty());
    }
}

} // namespace
