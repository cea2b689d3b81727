// Showing a view (the patcher's count of visible views, its boxes told,
// the focus a window may refuse), its boxes told of a window made again,
// the zoom steps, fitting a canvas
// rectangle into the viewport, new object boxes where asked, and images
// exported as PNG files that record their resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/jgraphics.h"
#include "vyl/preferences.h"

namespace {

using namespace viewtest;

// Shows, zooms, scrolls and exports views, and reads the results from the view record, the
// recording window, the boxes' message log and the written files. Where geometry matters, the test
// uses a view without a window and sets the canvas bounds itself, so centres and zooms follow from
// known sizes. Preferences, held modifier keys and the save-dialog hook live outside the view, so
// the test that changes them resets them before it ends.
class PatcherviewVisibility : public ViewTest {
protected:
    // The log is one list shared by the test boxes, so the result is a total over all of them and
    // not a count for one box.
    long heard_by_boxes(const std::string &what) const
    {
        long n = 0;
        for (const editorsupport::Heard &h : editorsupport::heard_messages())
            n += h.message == what;
        return n;
    }
};

TEST_F(PatcherviewVisibility, ShowingTwiceCountsOnceAndTellsEveryBox)
{
    box("tin", 10, 10);
    box("tout", 60, 10);
    t_object *view = recorded_view();
    patcherview_dovisible(view, 1);
    patcherview_dovisible(view, 1);
    // The count is of views, not of calls. The second showing tells the boxes again but leaves the
    // count at 1, so a single patcherview_invis brings it back to 0.
    EXPECT_EQ(1, jpatcher_get_visibleviewcount(patcher));
    EXPECT_EQ(4, heard_by_boxes("patcherview_vis")); // two boxes, twice
    EXPECT_EQ("vis 1", window_of(view)->heard->front());
    patcherview_invis(view);
    EXPECT_EQ(0, jpatcher_get_visibleviewcount(patcher));
    EXPECT_EQ(2, heard_by_boxes("patcherview_invis"));
    object_free(view);
}

TEST_F(PatcherviewVisibility, AWindowThatRefusesFocusEndsTheShowingThere)
{
    t_object *view = recorded_view();
    editorsupport::RecordingClient *client = editorsupport::recording_client_new(view);
    window_of(view)->focusonvis = 0;
    patcherview_dovisible(view, 1);
    // The record is already marked visible when the window refuses focus; what is withheld is the
    // notice to clients. The second call sends that notice although the flag was set before.
    EXPECT_EQ(1, rec(view)->visible);
    EXPECT_EQ(0, std::count(client->heard->begin(), client->heard->end(), "attr_modified visible"));
    window_of(view)->focusonvis = 1;
    patcherview_dovisible(view, 1);
    EXPECT_EQ(1, std::count(client->heard->begin(), client->heard->end(), "attr_modified visible"));
    object_free(client);
    object_free(view);
}

// A view is shown as a tab only in a window whose frame has a tab for it;
// otherwise the caller shows it with "vis", though its window's view is
// already shown and in front.
TEST_F(PatcherviewVisibility, ShowingATabNeedsAWindowWithATabForTheView)
{
    t_object *bare = bare_view();
    EXPECT_EQ(-1, patcherview_showtab(bare));
    // The same -1 comes back in all three cases, but only here does the view stay hidden, because
    // it has no window. With a window the view ends up visible despite the -1.
    EXPECT_EQ(0, rec(bare)->visible);
    object_free(bare);
    t_object *windowed = recorded_view();
    EXPECT_EQ(-1, patcherview_showtab(windowed)) << "no frame";
    EXPECT_EQ(1, rec(windowed)->visible);
    EXPECT_EQ("vis 1", window_of(windowed)->heard->front());
    object_free(windowed);
    t_object *framed = view_of(patcher);
    ASSERT_NE(nullptr, rec(framed)->patcherframe);
    EXPECT_EQ(-1, patcherview_showtab(framed)) << "a frame without tabs";
    EXPECT_EQ(1, rec(framed)->visible);
    object_free(framed);
}

TEST_F(PatcherviewVisibility, TheZoomTableHasNineSteps)
{
    long count = 0;
    const int *values = nullptr;
    // The table is asked for without a view, and the pointer is only borrowed: the test does not
    // free it.
    patcherview_get_zoomtable(nullptr, &count, &values);
    // Stops the test on a wrong count, since the loop below reads nine entries.
    ASSERT_EQ(9, count);
    const int expected[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(expected[k], values[k]);
}

TEST_F(PatcherviewVisibility, FittingARectangleZoomsToIt)
{
    t_object *view = bare_view();
    // With scrollbars off the whole 400 by 300 is there to fit into; a bar taking some of it would
    // make the zooms inexact.
    object_attr_setlong(view, gensym("enablehscroll"), 0);
    object_attr_setlong(view, gensym("enablevscroll"), 0);
    rec(view)->patchercomponent->setBounds(0, 0, 400, 300);
    // Each rectangle has the canvas's own 4 to 3 shape, so width and height agree on the zoom: 400
    // / 800 and 300 / 600 both give 0.5, and 400 / 200 gives 2.
    struct Case {
        t_rect rect;
        double zoom;
    } cases[] = {{{0, 0, 800, 600}, 0.5}, {{0, 0, 200, 150}, 2.0}, {{0, 0, 400, 300}, 1.0}};
    for (const Case &c : cases) {
        // Copied because the call takes a pointer it could write through, while the case is const.
        t_rect r = c.rect;
        patcherview_setvisiblecanvasrect(view, &r);
        EXPECT_DOUBLE_EQ(c.zoom, object_attr_getfloat(view, gensym("zoomfactor"))) << c.rect.width;
    }
    object_free(view);
}

TEST_F(PatcherviewVisibility, ANewObjectBoxGoesToTheCentreOfTheVisibleCanvas)
{
    t_object *view = bare_view();
    object_attr_setlong(view, gensym("enablehscroll"), 0);
    object_attr_setlong(view, gensym("enablevscroll"), 0);
    const double span[4] = {0, 0, 1000, 1000}; // room to scroll in
    std::copy(span, span + 4, rec(view)->minimumviewspan);
    rec(view)->patchercomponent->setBounds(0, 0, 400, 300);
    t_pt from = {100, 50};
    rec(view)->patchercomponent->scrollViewportTo(&from, false);
    t_rect visible = {};
    patcherview_getvisiblecanvasrect(view, &visible);
    // The position expected below assumes the scroll really reached 100, 50, so a scroll that was
    // held back stops the test here.
    ASSERT_DOUBLE_EQ(100, visible.x);
    ASSERT_DOUBLE_EQ(50, visible.y);
    t_object *controller = jpatcher_get_controller(patcher);
    t_atom_long serial = jpatchercontroller_topserialnumber(controller);
    // The point 0, 0 does not put the box at the origin. Its corner lands at the centre of the
    // visible part: 100 + 400 / 2 = 300 across and 50 + 300 / 2 = 200 down.
    t_object *made = patcherview_newobjectbox(view, t_pt{0, 0});
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(gensym("newobj"), object_classname(made));
    t_rect r = {};
    jbox_get_rect_for_sym(made, gensym("patching_rect"), &r);
    EXPECT_DOUBLE_EQ(300, r.x);
    EXPECT_DOUBLE_EQ(200, r.y);
    // A changed serial number shows that the insertion was recorded, and the single undo below
    // must take the box away again.
    EXPECT_NE(serial, jpatchercontroller_topserialnumber(controller));
    EXPECT_EQ(1, jpatchercontroller_canundo(controller));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(0, jpatcher_get_count(patcher));
    object_free(view);
}

// The palette's "insertincenter": the named object's box at the centre of
// the visible canvas, selected and not opened for typing, one undo step;
// a message of no symbol inserts nothing.
TEST_F(PatcherviewVisibility, InsertInCenterPutsTheNamedObjectSelectedAtTheCentre)
{
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    rec(view)->patchercomponent->setBounds(0, 0, 400, 300);
    t_rect visible = {};
    patcherview_getvisiblecanvasrect(view, &visible);
    t_atom wrong;
    atom_setlong(&wrong, 3);
    object_method_typed(view, gensym("insertincenter"), 1, &wrong, nullptr);
    EXPECT_EQ(0, jpatcher_get_count(patcher));
    t_atom name;
    atom_setsym(&name, gensym("tui"));
    object_method_typed(view, gensym("insertincenter"), 1, &name, nullptr);
    t_object *made = jpatcher_get_firstobject(patcher);
    ASSERT_NE(nullptr, made);
    t_rect r = {};
    jbox_get_rect_for_sym(made, gensym("patching_rect"), &r);
    // It is the box's corner that sits at the centre, not its middle, so the box's own size does
    // not enter the sum.
    EXPECT_DOUBLE_EQ(visible.x + visible.width / 2, r.x);
    EXPECT_DOUBLE_EQ(visible.y + visible.height / 2, r.y);
    // A zero count and a null pointer leave it to the attribute to supply the atoms. The test owns
    // them afterwards and frees them once the box has been read.
    long count = 0;
    t_atom *selected = nullptr;
    object_attr_getvalueof(view, gensym("selectedboxes"), &count, &selected);
    ASSERT_EQ(1, count);
    EXPECT_EQ(made, atom_getobj(selected));
    sysmem_freeptr(selected);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
    t_object *controller = jpatcher_get_controller(patcher);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(0, jpatcher_get_count(patcher));
    // One undo must leave nothing further to undo, so inserting and selecting are one step and the
    // refused message added none.
    EXPECT_EQ(0, jpatchercontroller_canundo(controller));
    object_free(view);
}

TEST_F(PatcherviewVisibility, ShiftConnectsANewBoxToTheSelectionWithPatchingMechanics)
{
    t_object *view = bare_view();
    // The extra 1024 appears only with the preference on, shift held and presentation off, giving
    // 3161. That bit is not set in 2137, so adding it is the same as setting it.
    struct Case {
        long mechanics, held, presentation, flags;
    } cases[] = {{0, 0, 0, 2137}, {1, 0, 0, 2137}, {0, 1, 0, 2137}, {1, 1, 0, 2137 + 1024}, {1, 1, 1, 2137}};
    for (const Case &c : cases) {
        preferences_setlong("patchingmechanics", c.mechanics);
        modifierkeys_setheld(c.held ? juce::ModifierKeys::shiftModifier : 0);
        rec(view)->presentation = static_cast<char>(c.presentation);
        EXPECT_EQ(c.flags, vyl::editor::view::insert_flags(rec(view)));
    }
    // The last row leaves the preference on and shift held, and both outlive the view, so later
    // tests in the same process would see them.
    preferences_setlong("patchingmechanics", 0);
    modifierkeys_setheld(0);
    rec(view)->presentation = 0;
    object_free(view);
}

// A PNG file's width, height and pHYs resolution in dots per inch.
struct PngFacts {
    // Zero means not found: the file was missing or too short, or for dpi it had no pHYs chunk.
    uint32_t width = 0, height = 0;
    long dpi = 0;
};

// PNG stores integers with the highest byte first: 00 00 01 2C reads as 300. Going through uint8_t
// keeps a char of 0x80 or more from spreading its sign into the higher bits. The caller must make
// sure that four bytes exist at the offset.
uint32_t be32(const std::string &bytes, size_t at)
{
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

PngFacts read_png(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngFacts facts;
    // A file that could not be opened gives an empty string and ends here with zeros, so the test
    // fails on the width instead of reading past the end.
    if (bytes.size() < 24)
        return facts;
    // Eight bytes of signature, four of chunk length and four of chunk type come before the width,
    // which puts it at 16 and the height at 20.
    facts.width = be32(bytes, 16);
    facts.height = be32(bytes, 20);
    size_t at = bytes.find("pHYs");
    // After the four letters come the two densities of four bytes each, hence the 12. They are in
    // pixels per metre and whole numbers, so rounding is needed: 300 dpi is stored as 11811, and
    // 11811 * 0.0254 is 299.9994.
    if (at != std::string::npos && at + 12 <= bytes.size())
        facts.dpi = std::lround(be32(bytes, at + 4) * 0.0254);
    return facts;
}

// Kept at file scope because the save hook is a plain function with no argument through which a
// test could hand it storage.
std::string s_proposed;
short s_start = 0;

// Takes the place of the save dialog: it notes the offered name and start folder and reports a
// cancel, so no file is chosen. A null name is kept as empty text.
long recording_save(char *, short *, uint32_t *, const uint32_t *, short, short startfolder, const char *defaultname,
                    const char *, const char *, long)
{
    s_proposed = defaultname ? defaultname : "";
    s_start = startfolder;
    return 1; // cancelled
}

TEST_F(PatcherviewVisibility, ExportsRenderAtWholeZoomsAndRecordTheirResolution)
{
    box("tin", 10, 10);
    t_object *view = bare_view();
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
    // Widths are whole multiples of 50: four times at 300 dpi, once at 100 and at 36. A low
    // resolution therefore does not shrink the image, yet the file still records the dpi that was
    // asked for.
    struct Case {
        long dpi;
        uint32_t width; // of a 50 by 30 canvas rectangle
    } cases[] = {{300, 200}, {100, 50}, {36, 50}};
    for (const Case &c : cases) {
        std::string file = home + "/export-" + std::to_string(c.dpi) + ".png";
        t_rect area = {0, 0, 50, 30};
        patcherview_doexportimage(view, gensym(file.c_str()), c.dpi, &area);
        PngFacts facts = read_png(file);
        EXPECT_EQ(c.width, facts.width) << c.dpi;
        // Multiplying before dividing keeps the integer sum exact: 200 * 30 / 50 is 120.
        EXPECT_EQ(c.width * 30 / 50, facts.height) << c.dpi;
        EXPECT_EQ(c.dpi, facts.dpi) << c.dpi;
    }
    EXPECT_DOUBLE_EQ(1.0, object_attr_getfloat(view, gensym("zoomfactor"))); // the view's own zoom is kept
    object_free(view);
}

TEST_F(PatcherviewVisibility, AnExportWithoutANameOffersOneAndAnEmptyPatcherNone)
{
    t_object *view = bare_view();
    {
        LogCapture log;
        patcherview_doexportimage(view, nullptr, 72, nullptr);
        EXPECT_TRUE(log.holds("export image: nothing to do since patcher is empty"));
    }
    // With a box in the patcher, the same call that had nothing to do above now gets as far as
    // asking for a file.
    box("tin", 10, 10);
    object_method(patcher, gensym("setname"), gensym("drums"));
    g_files_hooks.dialog_savefile = recording_save;
    s_proposed.clear();
    patcherview_doexportimage(view, nullptr, 72, nullptr);
    // Taken out before the checks, since the hook is global and would otherwise catch later saves.
    g_files_hooks.dialog_savefile = nullptr;
    EXPECT_EQ("drums.png", s_proposed);
    EXPECT_EQ(jpatcher_get_path(patcher), s_start);
    object_free(view);
}

TEST_F(PatcherviewVisibility, AnExportTooLargeForAnImageWritesNothing)
{
    box("tin", 10, 10);
    t_object *view = bare_view();
    // Declared outside the block so that it can still be checked after the log capture has ended.
    t_jsurface *surface = nullptr;
    {
        LogCapture log;
        t_rect area = {0, 0, 20000, 20000};
        surface = patcherview_getexportimagesurface_ex(view, 144, 0, nullptr, 0, 0, &area);
        EXPECT_TRUE(log.holds("too large"));
    }
    EXPECT_EQ(nullptr, surface);
    object_free(view);
}

TEST_F(PatcherviewVisibility, AWindowMadeAgainIsToldToEveryBoxInOrder)
{
    t_object *a = box("tin", 10, 10);
    t_object *b = box("tout", 60, 10);
    t_object *view = bare_view();
    // Making the boxes and the view may already have logged messages; clearing them lets the whole
    // list be compared.
    editorsupport::heard_messages().clear();
    object_method(view, gensym("recreate_invis"));
    object_method(view, gensym("recreate_vis"));
    // Sent last and expected to add nothing to the boxes' log, as the wanted list has entries for
    // the first two messages only.
    object_method(view, gensym("atbclick"));
    std::vector<std::pair<t_object *, std::string>> heard;
    for (const editorsupport::Heard &h : editorsupport::heard_messages())
        heard.emplace_back(h.object, h.message);
    std::vector<std::pair<t_object *, std::string>> wanted;
    for (const char *message : {"recreate_invis", "recreate_vis"})
        for (t_object *one = jpatcher_get_firstobject(patcher); one; one = jbox_get_nextobject(one))
            wanted.emplace_back(one, message);
    ASSERT_EQ(4u, wanted.size());
    // Does not assume which box the patcher lists first, only that the list is made of these two.
    EXPECT_TRUE(wanted[0].first == a || wanted[0].first == b);
    EXPECT_EQ(wanted, heard);
    object_free(view);
}

} // namespace
