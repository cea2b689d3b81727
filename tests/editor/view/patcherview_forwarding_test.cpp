// The small messages a patcher view forwards: box layers kept per box
// component, the palette drop marker, the overlays, file drags that only
// an owner takes, temporary windows following the application's activity,
// images of the canvas, tinges over boxes, progress bars inside boxes, the
// box-editing messages with the "editbox" and "fonttarget" they give, a
// box's general help listed in a menu and the look-and-feel installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_owner.h"
#include "view_fixtures.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"

namespace {

using namespace viewtest;
using editorsupport::CommandOwner;
using vyl::editor::BoxComponent;
using vyl::editor::PatcherComponent;

// Adds the command owner setup to the common view fixture, plus two helpers that turn the untyped
// result of object_method into a number or a layer. TearDown is not overridden, so each test frees
// the views, owners and extra patchers it makes itself.
class PatcherviewForwarding : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        editorsupport::command_owner_init();
    }
    // object_method hands back every result as a pointer. The cast goes through a signed integer
    // of pointer width first, so a -1 answer stays -1 instead of becoming a large positive number.
    static t_atom_long answer(void *result)
    {
        return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(result));
    }
    // Asking for a layer by name also makes it the first time, so a null result means that the
    // view has no component for the box, not that the layer was missing.
    static t_boxlayer *layer(t_object *view, t_object *box, const char *name)
    {
        return static_cast<t_boxlayer *>(object_method(view, gensym("getboxlayer"), box, gensym(name)));
    }
};

TEST_F(PatcherviewForwarding, BoxLayersLiveOnTheBoxComponent)
{
    t_object *a = box("tui", 20, 20);
    t_object *view = bare_view();
    t_boxlayer *bg = layer(view, a, "bg");
    ASSERT_NE(nullptr, bg);
    EXPECT_EQ(bg, layer(view, a, "bg")) << "one layer per box and name";
    t_boxlayer *fg = layer(view, a, "fg");
    ASSERT_NE(nullptr, fg);
    // Both flags are cleared by hand because a layer may start out invalid. Only then does a 1 in
    // one and a 0 in the other show that the message reached the named layer alone.
    bg->l_invalid = fg->l_invalid = 0;
    EXPECT_EQ(0, answer(object_method(view, gensym("invalidateboxlayer"), a, gensym("bg"))));
    EXPECT_EQ(1, bg->l_invalid);
    EXPECT_EQ(0, fg->l_invalid);
    // Invalidating a name that was never asked for answers -1, unlike getboxlayer, which would
    // make the layer.
    EXPECT_EQ(-1, answer(object_method(view, gensym("invalidateboxlayer"), a, gensym("none"))));
    // The flag of fg is still 0 here, as just checked, so with bg cleared again both 1s below must
    // come from the one message for all layers.
    bg->l_invalid = 0;
    EXPECT_EQ(0, answer(object_method(view, gensym("invalidateallboxlayers"), a)));
    EXPECT_EQ(1, bg->l_invalid);
    EXPECT_EQ(1, fg->l_invalid);
    EXPECT_EQ(0, answer(object_method(view, gensym("removeboxlayer"), a, gensym("fg"))));
    EXPECT_EQ(-1, answer(object_method(view, gensym("removeboxlayer"), a, gensym("fg"))));
    BoxComponent *component = rec(view)->patchercomponent->boxComponentFromBox(a);
    // The false asks for a lookup without making the layer. With a lookup that makes it, the
    // result would not be null and the removal could not be seen.
    EXPECT_EQ(nullptr, component->getLayer(gensym("fg"), false));
    // A box this canvas does not show has no layers.
    t_object *elsewhere = new_patcher();
    // This box belongs to another patcher, so the view's canvas has no component for it and every
    // layer message has to cope with a failed lookup.
    t_object *stranger = editorsupport::make_test_box(elsewhere, "tui", 10, 10, 40, 20);
    EXPECT_EQ(nullptr, layer(view, stranger, "bg"));
    EXPECT_EQ(-1, answer(object_method(view, gensym("invalidateallboxlayers"), stranger)));
    EXPECT_EQ(-1, answer(object_method(view, gensym("removeboxlayer"), stranger, gensym("bg"))));
    object_free(view); // frees the layers left with the component
    object_free(elsewhere);
}

TEST_F(PatcherviewForwarding, TheDropMarkerAndTheOverlaysFollowTheirMessages)
{
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    // The zoom is set before the marker is shown. At a zoom of 1 the width check below could not
    // tell canvas units from pixels, as both would give 20.
    canvas->ZoomTo(2.0, false, t_pt{0, 0});
    // The numbers travel as pointers because the message takes untyped arguments. The first is the
    // show flag and the other two are the position; the later call with a null flag takes the
    // marker away.
    object_method(view, gensym("showtarget"), reinterpret_cast<void *>(1), reinterpret_cast<void *>(30),
                  reinterpret_cast<void *>(40));
    ASSERT_NE(nullptr, canvas->getPaletteTarget());
    EXPECT_EQ(canvas->getToolsLayer(), canvas->getPaletteTarget()->getParentComponent());
    EXPECT_EQ(40, canvas->getPaletteTarget()->getWidth()) << "20 units at 200 %";
    object_method(view, gensym("showtarget"), nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, canvas->getPaletteTarget());

    struct Case {
        const char *message;
        t_atom_long kind, value;
        bool disabled, frozen;
    };
    // The rows run in order on one view, so state carries over. Row three freezes the canvas, row
    // four sends kind 1 with value 0 and must leave it frozen, and row five sends kind 2 with
    // value 0 and thaws it.
    const Case cases[] = {
        {"disableui", 1, 0, true, false},    {"disableui", 0, 0, false, false},
        {"devicestate", 2, 1, false, true},  {"devicestate", 1, 0, false, true}, // only kind 2 counts
        {"devicestate", 2, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.kind) + " " + std::to_string(c.value));
        object_method(view, gensym(c.message), reinterpret_cast<void *>(c.kind), reinterpret_cast<void *>(c.value));
        // Both overlays are checked after every row, so a message that showed or hid the other
        // one's overlay would fail too.
        EXPECT_EQ(c.disabled, canvas->getDisabledScreen()->isVisible());
        EXPECT_EQ(c.frozen, canvas->getFrozenScreen()->isVisible());
    }
    object_free(view);
}

TEST_F(PatcherviewForwarding, FileDragsGoToAnOwnerThatTakesThem)
{
    // The point is passed by address and the number of files separately from the array. That is
    // why dropfiles can later send a count of 1 with the same two atoms and mean only the first.
    t_pt point = {30, 40};
    t_atom files[2];
    atom_setsym(files, gensym("a.wav"));
    atom_setsym(files + 1, gensym("b.wav"));
    t_object *ownerless = bare_view();
    EXPECT_EQ(0, answer(object_method(ownerless, gensym("isinterestedinfiledrag"), &point, reinterpret_cast<void *>(2),
                                      files)));
    EXPECT_EQ(0, answer(object_method(ownerless, gensym("dropfiles"), &point, reinterpret_cast<void *>(2), files)));
    object_free(ownerless);

    CommandOwner *owner = editorsupport::command_owner_new();
    t_object *view = view_of(patcher, {obj_atom(owner)});
    ASSERT_NE(nullptr, view);
    // No test of its own, but it takes drops: interested.
    EXPECT_EQ(
        1, answer(object_method(view, gensym("isinterestedinfiledrag"), &point, reinterpret_cast<void *>(2), files)));
    // The 5 is neither a plain yes nor the 0 an ownerless view gives, so it shows that the view
    // passes on an answer from its owner.
    EXPECT_EQ(5, answer(object_method(view, gensym("dragenter"), &point, reinterpret_cast<void *>(2), files)));
    EXPECT_EQ(5, answer(object_method(view, gensym("dropfiles"), &point, reinterpret_cast<void *>(1), files)));
    EXPECT_EQ(0, answer(object_method(view, gensym("dragmove"), &point, reinterpret_cast<void *>(2), files)))
        << "an owner without the method hears nothing";
    // Five messages were sent counting the ownerless view's two, but just dragenter and dropfiles
    // leave an entry. Each entry holds the message, the file count and the point as text, paired
    // with the view that sent it, so a count of 2 at {30, 40} reads "dragenter 2 30 40".
    ASSERT_EQ(2u, owner->seen->size());
    EXPECT_EQ("dragenter 2 30 40", owner->seen->at(0).first);
    EXPECT_EQ(view, owner->seen->at(0).second);
    EXPECT_EQ("dropfiles 1 30 40", owner->seen->at(1).first);
    // The view goes first, so that it never holds an owner that has already been freed.
    object_free(view);
    object_free(owner);
}

TEST_F(PatcherviewForwarding, TemporaryWindowsFollowTheApplicationsActivity)
{
    t_object *view = bare_view();
    object_method(view, gensym("processactive"), reinterpret_cast<void *>(1)); // none yet
    t_atom owner = obj_atom(view);
    auto *first =
        static_cast<editorsupport::RecordingWindow *>(object_new_typed(gensym("nobox"), gensym("testwind"), 1, &owner));
    auto *second =
        static_cast<editorsupport::RecordingWindow *>(object_new_typed(gensym("nobox"), gensym("testwind"), 1, &owner));
    ASSERT_TRUE(first && second);
    object_method(view, gensym("addtempwindow"), first);
    object_method(view, gensym("addtempwindow"), second);
    // A null argument is a flag of 0, meaning the application is no longer active, and both
    // registered windows are told to hide.
    object_method(view, gensym("processactive"), nullptr);
    // Taking the first window out between the two activity changes is what tells them apart: it
    // hears one message, while the second hears both.
    object_method(view, gensym("removetempwindow"), first);
    object_method(view, gensym("processactive"), reinterpret_cast<void *>(1));
    EXPECT_EQ((std::vector<std::string>{"invis"}), *first->heard);
    ASSERT_EQ(2u, second->heard->size());
    EXPECT_EQ("invis", second->heard->at(0));
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the text begins with "vis". "invis" has those letters at position 2 and would not pass.
    // Whatever follows the word is not compared.
    EXPECT_EQ(0u, second->heard->at(1).rfind("vis", 0));
    object_free(view); // the windows are not the view's
    object_free(first);
    object_free(second);
}

TEST_F(PatcherviewForwarding, ImagesOfTheCanvasAreAtTheZoomAsked)
{
    box("tui", 20, 20);
    t_object *view = bare_view();
    // The area is in canvas units, so the image grows with the zoom: 120 by 80 at 1.0 and 240 by
    // 160 at 2.0.
    t_rect area = {0, 0, 120, 80};
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        // The plain message takes no zoom, while the zoomed one takes the address of a double,
        // since its arguments are untyped.
        auto *image =
            static_cast<t_jsurface *>(zoom == 1.0 ? object_method(view, gensym("getimage"), &area)
                                                  : object_method(view, gensym("getzoomedimage"), &area, &zoom));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(int(120 * zoom), jgraphics_image_surface_get_width(image));
        EXPECT_EQ(int(80 * zoom), jgraphics_image_surface_get_height(image));
        // The surface belongs to the caller, so each round of the loop destroys its own.
        jgraphics_surface_destroy(image);
        EXPECT_DOUBLE_EQ(1.0, rec(view)->patchercomponent->getZoomFactor()) << "the canvas keeps its zoom";
    }
    object_free(view);
}

TEST_F(PatcherviewForwarding, ATingeCoversTheBoxesAndFadesOnRequest)
{
    t_object *a = box("tui", 20, 30, 40, 20);
    t_object *b = box("tui", 100, 60, 40, 20);
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    // One box is named by its id and the other given as an object, so both ways of naming a box
    // are resolved in a single call.
    t_atom boxes[2] = {sym_atom(jbox_get_id(a)->s_name), obj_atom(b)};
    // The last argument asks for a report. With it set, the tinge persists and its component is
    // returned, and it stays until fadetinge is sent.
    auto *kept = static_cast<vyl::editor::TingeComponent *>(
        object_method(view, gensym("tinge"), reinterpret_cast<void *>(2), boxes, nullptr, nullptr, nullptr,
                      reinterpret_cast<void *>(1)));
    ASSERT_NE(nullptr, kept);
    EXPECT_TRUE(kept->isPersistent());
    double x = 0, y = 0, w = 0, h = 0;
    kept->getBoundsCanvasRelative(x, y, w, h);
    // The tinge covers the union of both boxes. They span 20 to 60 and 100 to 140 across, 30 to 50
    // and 60 to 80 down, which gives a corner at 20, 30, a width of 140 - 20 = 120 and a height of
    // 80 - 30 = 50.
    EXPECT_EQ((std::vector<double>{20, 30, 120, 50}), (std::vector<double>{x, y, w, h}));
    object_method(view, gensym("fadetinge"), kept, reinterpret_cast<void *>(-1));
    EXPECT_TRUE(canvas->getToolsLayer()->getChildren().isEmpty()) << "faded at once";
    // Without a report the tinge fades by itself and none is answered.
    EXPECT_EQ(nullptr, object_method(view, gensym("tinge"), reinterpret_cast<void *>(1), boxes, nullptr, nullptr,
                                     nullptr, nullptr));
    t_atom nobody = sym_atom("obj-none");
    // A report is asked for here, so the null answer comes from the unknown id leaving no box to
    // cover.
    EXPECT_EQ(nullptr, object_method(view, gensym("tinge"), reinterpret_cast<void *>(1), &nobody, nullptr, nullptr,
                                     nullptr, reinterpret_cast<void *>(1)));
    object_free(view);
}

TEST_F(PatcherviewForwarding, ProgressAndContainedComponentsReachTheBoxComponent)
{
    t_object *a = box("tui", 20, 20);
    t_object *view = bare_view();
    BoxComponent *component = rec(view)->patchercomponent->boxComponentFromBox(a);
    // The progress is handed over by address, and the variable stays in scope until after
    // stopprogress, so the address is valid for as long as the bar exists.
    double progress = 0.25;
    object_method(view, gensym("startprogress"), a, &progress);
    EXPECT_NE(nullptr, component->getProgressBar());
    object_method(view, gensym("stopprogress"), a);
    EXPECT_EQ(nullptr, component->getProgressBar());
    auto *inside = new juce::Component();
    object_method(view, gensym("setcontainedcomponent"), a, inside);
    // The start value is neither null nor a real component, so the message must write the result.
    // In the second call the variable still holds the earlier component, and null proves that it
    // was overwritten for a box the canvas does not show.
    juce::Component *got = reinterpret_cast<juce::Component *>(-1);
    object_method(view, gensym("getcontainedcomponent"), a, &got);
    EXPECT_EQ(inside, got);
    t_object *elsewhere = new_patcher();
    t_object *stranger = editorsupport::make_test_box(elsewhere, "tui", 10, 10, 40, 20);
    object_method(view, gensym("getcontainedcomponent"), stranger, &got);
    EXPECT_EQ(nullptr, got);
    object_free(view);
    object_free(elsewhere);
}

TEST_F(PatcherviewForwarding, TheBoxEditingMessagesEditTheNamedBox)
{
    t_object *a = box("ttext", 20, 20, 80, 20);
    object_method(a, gensym("settext"), "hello world");
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    t_atom which = sym_atom(jbox_get_id(a)->s_name);
    object_method_typed(view, gensym("begineditbox"), 1, &which, nullptr);
    ASSERT_NE(nullptr, canvas->getGestures().textEdit.getBox());
    EXPECT_EQ(a, canvas->getGestures().textEdit.getBox()->getObject());
    // The edited box is the view's "editbox" and takes its font commands.
    for (const char *attribute : {"editbox", "fonttarget"}) {
        SCOPED_TRACE(attribute);
        long count = 0;
        t_atom *got = nullptr;
        // With a count of 0 and a null pointer the getter allocates the atoms itself, so each
        // round has to free them.
        object_attr_getvalueof(view, gensym(attribute), &count, &got);
        ASSERT_EQ(1, count);
        EXPECT_EQ(a, atom_getobj(got));
        sysmem_freeptr(got);
    }
    // The end of the range is excluded, so 0 to 5 highlights "hello" out of "hello world".
    t_atom range[2];
    atom_setlong(range, 0);
    atom_setlong(range + 1, 5);
    object_method_typed(view, gensym("seteditboxhighlightedregion"), 2, range, nullptr);
    juce::TextEditor *editor = canvas->getGestures().textEdit.getBox()->getTextfieldComponent()->getEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(juce::Range<int>(0, 5), editor->getHighlightedRegion());
    t_atom answered;
    object_method_typed(view, gensym("endeditbox"), 0, nullptr, &answered);
    EXPECT_EQ(nullptr, canvas->getGestures().textEdit.getBox());
    // The count starts at -1 so that the 0 below has to be written by the getter: with no edit
    // running, the attribute is empty rather than holding a null box.
    long count = -1;
    t_atom *none = nullptr;
    object_attr_getvalueof(view, gensym("editbox"), &count, &none);
    EXPECT_EQ(0, count);
    // A name the patcher does not know edits nothing.
    t_atom nobody = sym_atom("obj-none");
    object_method_typed(view, gensym("begineditbox"), 1, &nobody, nullptr);
    EXPECT_EQ(nullptr, canvas->getGestures().textEdit.getBox());
    object_free(view);
}

TEST_F(PatcherviewForwarding, TheGeneralHelpMenuListsTheTopicsOfTheBox)
{
    // The menu and command classes have to exist before jmenu_new and jcommand_new can make
    // objects of them.
    sysmenu_initclass();
    jcommand_initclass();
    jmenu_initclass();
    // Stands in for the application's help lookup. The two arrays run in parallel, entry k of
    // items being a topic in entry k of files, and here both topics share one file. They are
    // allocated with sysmem_newptr and handed to the caller through the output pointers.
    g_appshell_hooks.generalhelp_forbox = [](t_object *, long *count, t_symbol ***files, t_symbol ***items) {
        *count = 2;
        *files = reinterpret_cast<t_symbol **>(sysmem_newptr(2 * sizeof(t_symbol *)));
        *items = reinterpret_cast<t_symbol **>(sysmem_newptr(2 * sizeof(t_symbol *)));
        (*files)[0] = (*files)[1] = gensym("help.vylhelp");
        (*items)[0] = gensym("Timing");
        (*items)[1] = gensym("Lists");
    };
    t_jmenu *menu = jmenu_new(gensym("helptest"), gensym("Help"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              0, 0, 0, nullptr);
    t_jcommand *command =
        jcommand_new(gensym("helptest_cmd"), gensym("Help"), gensym("owner"), nullptr, nullptr, nullptr, nullptr,
                     gensym(""), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_TRUE(menu && command);
    t_object *a = box("tui", 20, 20);
    t_object *view = bare_view();
    object_method(view, gensym("listboxgeneralhelp"), a, menu, command);
    // The hook is global, so it is cleared right after the one message that needs it and before
    // the checks, since a failed ASSERT leaves the test at once and would carry the replacement
    // into later tests.
    g_appshell_hooks.generalhelp_forbox = nullptr;
    ASSERT_EQ(2, linklist_getsize(menu->items));
    // The topics must arrive in the menu's own list and in that of its native menu. The texts are
    // read from the native one by index, so their order is checked as well.
    ASSERT_EQ(2, linklist_getsize(menu->native->items));
    std::vector<std::string> texts;
    for (t_atom_long i = 0; i < 2; ++i)
        texts.push_back(static_cast<t_jm *>(linklist_getindex(menu->native->items, i))->text->s_name);
    EXPECT_EQ((std::vector<std::string>{"Timing", "Lists"}), texts);
    object_free(view);
    object_free(menu);
}

TEST_F(PatcherviewForwarding, TheToolkitStartInstallsTheLookAndFeelUntilShutdown)
{
    patcherview_initjuce();
    // A dynamic_cast of a pointer gives null when the type differs, so the same expression serves
    // both checks: not null while the look-and-feel is installed, null once shutdown has put
    // another default in its place. The default is shared by the whole process, so the shutdown
    // also keeps later tests unaffected.
    EXPECT_NE(nullptr, dynamic_cast<vyl::editor::VylLookAndFeel *>(&juce::LookAndFeel::getDefaultLookAndFeel()));
    patcherview_uninitjuce();
    EXPECT_EQ(nullptr, dynamic_cast<vyl::editor::VylLookAndFeel *>(&juce::LookAndFeel::getDefaultLookAndFeel()));
}

} // namespace
