// How a view follows its patcher: box, cord and patcher events reach the
// canvas and the view's clients, malformed ones change nothing, the
// console store's updates coalesce into command refreshes, and a change
// of the patcher's lock reaches every view.
#include <gtest/gtest.h>

#include "textfield_component.h"
#include "view_fixtures.h"
#include "vyl/textfield.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/registration.h"

namespace {

using namespace viewtest;

// Drives one view both through real patcher operations and through hand-made messages, then checks
// the canvas components and what a client attached to the view has heard. SetUp makes the view and
// then the client; TearDown frees them in the opposite order before the base fixture's own
// TearDown. The client's list keeps everything since SetUp, so tests count matching entries or
// compare sizes. The console test instead compares running totals of command refreshes.
class PatcherviewNotify : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view = view_of(patcher);
        client = editorsupport::recording_client_new(view);
    }
    void TearDown() override
    {
        object_free(client);
        object_free(view);
        ViewTest::TearDown();
    }
    // Counts exact matches over the whole test so far, so a check made after a second event of the
    // same kind sees both.
    long heard(const std::string &what) const
    {
        long n = 0;
        for (const std::string &s : *client->heard)
            n += s == what;
        return n;
    }
    // Goes straight to the view without the patcher, so a test can shape the atoms itself. A
    // well-formed event here is a name symbol followed by the box.
    void boxnotify(long argc, t_atom *argv)
    {
        object_method_typed(view, gensym("boxnotify"), argc, argv, nullptr);
    }
    // The number travels as the data pointer's own value, not as memory it points to, so
    // console(-1) passes a pointer whose bits are -1.
    void console(t_atom_long data)
    {
        object_notify(view, gensym("vylwindow_updated"), reinterpret_cast<void *>(data));
    }

    t_object *view = nullptr;
    editorsupport::RecordingClient *client = nullptr;
};

TEST_F(PatcherviewNotify, NewBoxesAndCordsGetComponentsAndAreHandedOn)
{
    t_object *a = box("tout", 10, 10), *b = box("tin", 10, 100);
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    ASSERT_NE(nullptr, canvas->boxComponentFromBox(a));
    EXPECT_EQ(2, heard("boxnotify_newobject"));
    jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
    t_object *line = jpatcher_getpatchline(patcher, a, 0, b, 0);
    ASSERT_NE(nullptr, line);
    EXPECT_NE(nullptr, canvas->patchlineComponentFromLine(line));
    EXPECT_EQ(1, heard("lineconnected")); // the patcher's "linenotify", handed on
    jpatcher_reorderbox(patcher, a, nullptr);
    EXPECT_EQ(1, heard("boxnotify_zorder"));
    // From here on the test uses b only as an address to look up, because the object behind it is
    // gone.
    object_free(b);
    EXPECT_EQ(nullptr, canvas->boxComponentFromBox(b));
    EXPECT_EQ(1, heard("boxnotify_freeobject"));
}

TEST_F(PatcherviewNotify, AMovedBoxFollowsAndItsClientsHearIt)
{
    t_object *a = box("tin", 10, 10);
    // Attached to the box and not to the view, so it hears what the box itself announces.
    editorsupport::RecordingClient *boxclient = editorsupport::recording_client_new(a);
    t_rect r = {200, 150, 40, 20};
    jbox_set_rect_for_sym(a, gensym("patching_rect"), &r);
    vyl::editor::BoxComponent *c = rec(view)->patchercomponent->boxComponentFromBox(a);
    double x = 0, y = 0, w = 0, h = 0;
    c->getBoundsCanvasRelative(x, y, w, h);
    // The component starts one margin to the left of its box, so its left edge is not at 200 but
    // at 200 less the margin.
    EXPECT_EQ(200 - vyl::editor::BoxComponent::getMargin(), x);
    long moved = 0;
    for (const std::string &s : *boxclient->heard)
        moved += s == "moved_or_resized";
    EXPECT_EQ(1, moved);
    object_free(boxclient);
}

TEST_F(PatcherviewNotify, HighlightingAndColourReachTheBoxComponent)
{
    t_object *a = box("tin", 10, 10);
    vyl::editor::BoxComponent *c = rec(view)->patchercomponent->boxComponentFromBox(a);
    object_attr_setlong(patcher, gensym("locked"), 1);
    EXPECT_FALSE(c->getWantsKeyboardFocus());
    // Writing the field directly tells nobody. The component can only learn of it from the event
    // sent below, so the change in focus shows that the event was acted on.
    reinterpret_cast<t_jbox *>(a)->b_canhilite = 1;
    t_atom args[2];
    atom_setsym(args, gensym("canhilite"));
    atom_setobj(args + 1, a);
    boxnotify(2, args);
    EXPECT_TRUE(c->getWantsKeyboardFocus());
    atom_setsym(args, gensym("color"));
    boxnotify(2, args); // a repaint, and nothing else changes
    EXPECT_TRUE(c->getWantsKeyboardFocus());
}

TEST_F(PatcherviewNotify, TextSettingsReachAnOpenEdit)
{
    // The lock stays on throughout, since the mouse check further down depends on it together with
    // "editonclick".
    object_attr_setlong(patcher, gensym("locked"), 1);
    t_object *a = box("ttext", 10, 10);
    vyl::editor::BoxComponent *c = rec(view)->patchercomponent->boxComponentFromBox(a);
    ASSERT_TRUE(c->beginEdit());
    vyl::editor::TextfieldComponent *t = c->getTextfieldComponent();
    t_object *field = jbox_get_textfield(a);
    // The event carries only the setting's name and the box, not the new value, so each use
    // changes the field first and notifies afterwards.
    auto notify = [&](const char *what) {
        t_atom args[2];
        atom_setsym(args, gensym(what));
        atom_setobj(args + 1, a);
        boxnotify(2, args);
    };
    textfield_set_readonly(field, 1);
    notify("readonly");
    // The edit has to survive the event; stopping here also keeps the next line from using an
    // editor that is not there.
    ASSERT_TRUE(t->isEditing());
    EXPECT_TRUE(t->getEditor()->isReadOnly());
    textfield_set_editonclick(field, 1);
    // Ended before the event, so that mouse interception is judged on a field at rest and not on
    // an open edit.
    c->endEdit();
    notify("editonclick");
    bool self = false, children = false;
    t->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self) << "locked, and a click begins an edit";
    const juce::Rectangle<int> before = t->getBounds();
    double margins[4] = {10, 3, 4, 3};
    object_attr_setdouble_array(field, gensym("textmargins"), 4, margins);
    notify("textmargins");
    // Only the direction is checked: the new margins must push the field's left edge to the right.
    EXPECT_GT(t->getX(), before.getX());
}

TEST_F(PatcherviewNotify, MalformedBoxEventsChangeNothing)
{
    t_object *a = box("tin", 10, 10);
    size_t before = client->heard->size();
    // An event name with no box after it.
    t_atom one[1];
    atom_setsym(one, gensym("newobject"));
    boxnotify(1, one);
    t_atom null_box[2];
    atom_setsym(null_box, gensym("free"));
    atom_setobj(null_box + 1, nullptr);
    boxnotify(2, null_box);
    // Name and box are both good here, but nothing follows them, and the client must not hear the
    // event.
    t_atom named[2];
    atom_setsym(named, gensym("varname_set"));
    atom_setobj(named + 1, a);
    boxnotify(2, named);
    // A number stands where the event's name belongs.
    t_atom number[2];
    atom_setlong(number, 3);
    atom_setobj(number + 1, a);
    boxnotify(2, number);
    EXPECT_EQ(before, client->heard->size());
    // The "free" event with a null box must not have taken away the component of a real one.
    EXPECT_NE(nullptr, rec(view)->patchercomponent->boxComponentFromBox(a));
}

TEST_F(PatcherviewNotify, ConsoleUpdatesCoalesceIntoCommandRefreshes)
{
    // The updates column counts from the previous step, not in total: the rows give 1, 0, 0, 1, 0,
    // 1, so six arrivals cause four refreshes.
    struct Step {
        t_atom_long data;
        long updates; // refreshes after this step
        char rows, error;
    } steps[] = {
        {1, 1, 1, 0},  {1, 0, 1, 0}, {1, 0, 1, 0}, // only the first arrival changes anything
        {-1, 1, 1, 1}, {1, 0, 1, 1},               // an error arrives and stays
        {0, 1, 0, 0},                              // cleared: both flags go
    };
    // The first result is dropped and the second call gives the baseline, so anything the first
    // call settles is not charged to the first step.
    command_updates(view);
    long before = command_updates(view);
    for (const Step &s : steps) {
        console(s.data);
        long now = command_updates(view);
        EXPECT_EQ(s.updates, now - before) << "data " << s.data;
        before = now;
        EXPECT_EQ(s.rows, rec(view)->consolehasrows);
        EXPECT_EQ(s.error, rec(view)->consolehaserror);
    }
    object_attr_setfloat(view, gensym("zoomfactor"), 1.0); // its own attribute change other than the selection
    object_notify(view, gensym("attr_modified"), object_attr_get(view, gensym("zoomfactor")));
    EXPECT_EQ(before, command_updates(view));
    // No selection changes here. The notice for this attribute alone must bring one refresh, where
    // the one for "zoomfactor" brought none.
    object_notify(view, gensym("attr_modified"), object_attr_get(view, gensym("selectedboxes")));
    EXPECT_EQ(before + 1, command_updates(view));
}

TEST_F(PatcherviewNotify, ThePatchersLockReachesEveryView)
{
    t_object *other = bare_view();
    // Written on the patcher but read back through the views' own attribute, which shows that the
    // change was passed on.
    object_attr_setlong(patcher, gensym("locked"), 1);
    EXPECT_EQ(1, object_attr_getlong(view, gensym("locked")));
    object_attr_setlong(patcher, gensym("locked"), 0);
    EXPECT_EQ(0, object_attr_getlong(view, gensym("locked")));
    EXPECT_EQ(0, object_attr_getlong(other, gensym("locked")));
    EXPECT_GE(heard("attr_modified locked"), 1);
    object_free(other);
}

} // namespace
