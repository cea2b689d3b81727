// The patcher's window rectangle, opening rectangle and zoom: taken from
// the first view something holds (or every view, for the zoom), kept by
// the patcher itself without views, and carried through a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "recording_view.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/dictionary.h"

namespace {

using namespace patchertest;
using editorsupport::RecordingView;

// Every slot starts at -1, so one the getter leaves unwritten shows up in a comparison instead of
// passing for a 0.
std::vector<double> attr_doubles(t_object *o, const char *name, long count)
{
    std::vector<double> values(static_cast<size_t>(count), -1);
    object_attr_getdouble_array(o, gensym(name), count, values.data());
    return values;
}

// Flattens in the order x, y, width, height, so a struct and an attribute's four values can be
// checked against the same kind of literal.
std::vector<double> values_of(const t_rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

// The vector's length becomes the atom count, so a test can send too few values, such as {1, 2,
// 3}, and look at the error that comes back.
t_kernel_err set_doubles(t_object *o, const char *name, std::vector<double> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t k = 0; k < values.size(); ++k)
        atom_setfloat(&atoms[k], values[k]);
    return object_attr_setvalueof(o, gensym(name), static_cast<long>(atoms.size()), atoms.data());
}

// A missing key gives an empty vector, so an expected {} means that the entry was not written at
// all. The atoms are only read here, not freed.
std::vector<double> saved_doubles(t_dictionary *d, const char *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<double> values;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) == KERNEL_ERR_NONE)
        for (long k = 0; k < count; ++k)
            values.push_back(atom_getfloat(atoms + k));
    return values;
}

class PatcherWindowRect : public PatcherTest {
protected:
    // The view is attached to the fixture's patcher and listed for TearDown. A test that frees its
    // views itself must also empty the list, or they would be freed twice.
    RecordingView *view()
    {
        RecordingView *v = editorsupport::recording_view_new(patcher);
        views.push_back(v);
        return v;
    }
    void TearDown() override
    {
        // The views are released before the base class starts its own teardown.
        for (RecordingView *v : views)
            object_free(&v->ob);
        views.clear();
        PatcherTest::TearDown();
    }
    // A patcher read from the document's "patcher" JSON object.
    t_object *read(const std::string &json)
    {
        // Callers pass only the inner object; it is wrapped under "patcher" here and fetched out
        // again as the constructor's single argument. The dictionary is released only after the
        // patcher has been built from it.
        t_dictionary *d = dictionary_fromjson(("{\"patcher\":" + json + "}").c_str());
        t_object *inner = nullptr;
        dictionary_getdictionary(d, gensym("patcher"), &inner);
        t_atom arg;
        atom_setobj(&arg, inner);
        auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        object_free(d);
        // A failed read is not listed and goes back as null, which the caller has to check.
        if (p)
            extra.push_back(p);
        return p;
    }
    std::vector<RecordingView *> views;
};

TEST_F(PatcherWindowRect, WithoutViewsTheRectIsTheDefaultRectangle)
{
    EXPECT_EQ(attr_doubles(patcher, "rect", 4), (std::vector<double>{0, 0, 640, 480}));
    // With no view to take it, the value lands in the patcher's own rectangle, which "defrect" and
    // "rect" then both report.
    EXPECT_EQ(KERNEL_ERR_NONE, set_doubles(patcher, "rect", {10, 20, 300, 200}));
    EXPECT_EQ(attr_doubles(patcher, "defrect", 4), (std::vector<double>{10, 20, 300, 200}));
    EXPECT_EQ(attr_doubles(patcher, "rect", 4), (std::vector<double>{10, 20, 300, 200}));
    // Three values are refused as a whole: an error comes back and none of the four numbers
    // changes.
    EXPECT_NE(KERNEL_ERR_NONE, set_doubles(patcher, "rect", {1, 2, 3}));
    EXPECT_EQ(attr_doubles(patcher, "rect", 4), (std::vector<double>{10, 20, 300, 200}));
    t_rect saved = {0, 0, 0, 0};
    // The last argument, 1, asks for the rectangle meant for saving; without views that is the
    // patcher's own.
    jpatcher_getrect_imp(patcher, &saved, 1);
    EXPECT_EQ(values_of(saved), (std::vector<double>{10, 20, 300, 200}));
}

// The first view shown by something gives the rectangle, its save
// rectangle for saving; setting goes to the first view, held or not.
TEST_F(PatcherWindowRect, TheFirstHeldViewGivesTheRect)
{
    // The order of creation matters: the loose view is the first of all, the shown one the first
    // with a holder, so reading and setting pick different views below.
    RecordingView *loose = view();
    RecordingView *shown = view();
    EXPECT_EQ(attr_doubles(patcher, "rect", 4), (std::vector<double>{0, 0, 640, 480})) << "no view is held";
    t_object window;
    // A non-null holder is all that makes this view count as shown; nothing else about the window
    // is set up.
    shown->holder = &window;
    shown->rect = {1, 2, 3, 4};
    // The two rectangles share no number, so each check tells which of them was used.
    shown->saverect = {5, 6, 7, 8};
    EXPECT_EQ(attr_doubles(patcher, "rect", 4), (std::vector<double>{1, 2, 3, 4}));
    t_rect r = {0, 0, 0, 0};
    jpatcher_getrect_imp(patcher, &r, 1);
    EXPECT_EQ(values_of(r), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(saved_doubles(save_patcher(patcher), "rect"), (std::vector<double>{5, 6, 7, 8}));

    EXPECT_EQ(KERNEL_ERR_NONE, jpatcher_setrect(patcher, 9, 10, 11, 12));
    EXPECT_EQ(values_of(loose->rect), (std::vector<double>{9, 10, 11, 12}));
    EXPECT_EQ(values_of(shown->rect), (std::vector<double>{1, 2, 3, 4}));
    // While a view exists, setting leaves the patcher's own rectangle alone.
    EXPECT_EQ(attr_doubles(patcher, "defrect", 4), (std::vector<double>{0, 0, 640, 480}));
}

TEST_F(PatcherWindowRect, TheOpenRectSizesADeviceInUseAndRedraws)
{
    // Each side is treated by itself: a device side of 0 stays 0, any other takes the opening
    // rectangle's size. With 400 by 0 the result is 300 by 0, with 400 by 350 it is 300 by 200.
    struct Case {
        double devicewidth, deviceheight;
        double want_width, want_height;
    } cases[] = {{0, 0, 0, 0}, {400, 0, 300, 0}, {400, 350, 300, 200}};
    for (const Case &c : cases) {
        RecordingView *watching = view();
        object_attr_setfloat(patcher, gensym("devicewidth"), c.devicewidth);
        object_attr_setfloat(patcher, gensym("deviceheight"), c.deviceheight);
        // Emptied after the device attributes are set, so a redraw found below comes from setting
        // the opening rectangle.
        watching->calls->clear();
        EXPECT_EQ(KERNEL_ERR_NONE, set_doubles(patcher, "openrect", {10, 20, 300, 200}));
        EXPECT_EQ(attr_doubles(patcher, "openrect", 4), (std::vector<double>{10, 20, 300, 200}));
        EXPECT_EQ(c.want_width, object_attr_getfloat(patcher, gensym("devicewidth"))) << c.devicewidth;
        EXPECT_EQ(c.want_height, object_attr_getfloat(patcher, gensym("deviceheight"))) << c.deviceheight;
        const std::vector<std::string> &calls = *watching->calls;
        EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "patcher:redraw"));
    }
    EXPECT_NE(KERNEL_ERR_NONE, set_doubles(patcher, "openrect", {1, 2, 3}));
    EXPECT_EQ(attr_doubles(patcher, "openrect", 4), (std::vector<double>{10, 20, 300, 200}));
}

TEST_F(PatcherWindowRect, TheZoomIsTheViewsOrThePatchersOwn)
{
    EXPECT_EQ(1.0, object_attr_getfloat(patcher, gensym("zoomfactor")));
    // No view exists yet, so the 2 is stored in the patcher itself.
    object_attr_setfloat(patcher, gensym("zoomfactor"), 2);
    EXPECT_EQ(2.0, jpatcher_getzoomfactor(patcher));
    RecordingView *first = view();
    RecordingView *second = view();
    // Only the first view differs, which shows that reading asks that one; setting, below, reaches
    // both. Neither view needs a holder for this.
    first->zoomfactor = 0.5;
    EXPECT_EQ(0.5, object_attr_getfloat(patcher, gensym("zoomfactor")));
    object_attr_setfloat(patcher, gensym("zoomfactor"), 1.5);
    EXPECT_EQ(1.5, first->zoomfactor);
    EXPECT_EQ(1.5, second->zoomfactor);
    EXPECT_NE(KERNEL_ERR_NONE, object_attr_setvalueof(patcher, gensym("zoomfactor"), 0, nullptr));
    // Freed by hand and taken off the list so that TearDown does not free them again. With the
    // views gone the patcher's own 2 is seen once more; the 1.5 went to the views only.
    for (RecordingView *v : views)
        object_free(&v->ob);
    views.clear();
    EXPECT_EQ(2.0, jpatcher_getzoomfactor(patcher)) << "the views' zoom is theirs";
}

// What a document holds comes back when the patcher read from it is saved.
TEST_F(PatcherWindowRect, DocumentRectanglesRoundTrip)
{
    // In the second case an opening rectangle of size 0 by 0 moves the window to 30, 40 but leaves
    // its size at 300 by 200. In the third no "rect" is saved because none was read, and the
    // device width stays 640 although the opening rectangle is 500 wide: reading a document does
    // not resize the device as setting the attribute does.
    struct Case {
        const char *json;
        std::vector<double> rect, openrect;
        double devicewidth;
    } cases[] = {
        {R"({"rect":[10,20,300,200],"boxes":[]})", {10, 20, 300, 200}, {}, 0},
        {R"({"rect":[10,20,300,200],"openrect":[30,40,0,0],"boxes":[]})", {30, 40, 300, 200}, {30, 40, 0, 0}, 0},
        {R"({"openrect":[30,40,500,400],"devicewidth":640,"boxes":[]})", {}, {30, 40, 500, 400}, 640},
    };
    for (const Case &c : cases) {
        t_object *p = read(c.json);
        ASSERT_NE(p, nullptr) << c.json;
        t_dictionary *saved = save_patcher(p);
        EXPECT_EQ(saved_doubles(saved, "rect"), c.rect) << c.json;
        EXPECT_EQ(saved_doubles(saved, "openrect"), c.openrect) << c.json;
        EXPECT_EQ(object_attr_getfloat(p, gensym("devicewidth")), c.devicewidth) << c.json;
    }
}

} // namespace
