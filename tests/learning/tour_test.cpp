// Tours without a window: tour files read into their settings (defaults
// for what is missing or odd), the guide moving between the stops of a
// fixture tour on the search path, its button actions waiting for the
// queue (and dying with the guide), the commands it leaves to the tour
// view (a recording view), cords told to the stop's listeners, and the
// start-up tour shown once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/tour_file.h"
#include "vyl/preferences.h"

namespace {

using vyl::learning::TourFile;

// ---- Stand-ins for the editor's tour boxes: what the guide reads of them ----

struct StandIn {
    // The object header is the first member, so one pointer serves both as a StandIn and as the
    // t_object that the class and attribute calls work on.
    t_object ob;
    t_symbol *identifier, *command;
};

void *standin_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<StandIn *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x) {
        // Both symbols are set before the @ arguments are applied, so a box that names just one of
        // them, as "tourbutton @identifier pv_save" does, never leaves the other as unset memory.
        x->identifier = x->command = gensym("");
        attr_args_process(x, short(argc), argv);
    }
    return x;
}

void standin_classes()
{
    for (const char *name : {"tourbutton", "tourmask"}) {
        // SetUp runs this before each Tour test, so a name that is already registered is skipped
        // and not registered a second time.
        if (class_findbyname(gensym("box"), gensym(name)))
            continue;
        t_class *c = class_new(name, as_method(standin_new), nullptr, sizeof(StandIn), nullptr, ATOMTYPE_GIMME, 0);
        // Neither attribute has an accessor of its own: values are read and written straight at
        // the offset, so the declared type must stay that of the field, a t_symbol pointer.
        class_addattr(c, attr_offset_new("identifier", gensym("symbol"), 0, nullptr, nullptr,
                                         long(offsetof(StandIn, identifier))));
        class_addattr(c, attr_offset_new("command", gensym("symbol"), 0, nullptr, nullptr,
                                         long(offsetof(StandIn, command))));
        class_register(gensym("box"), c);
    }
}

// ---- A view of the tour window that records the messages it gets ----

struct RecordingView {
    t_object ob;
};

std::vector<std::string> &received()
{
    // Held in a function so that the message handler, which has no test fixture at hand, and the
    // tests share one list.
    static std::vector<std::string> messages;
    return messages;
}

void recordingview_anything(RecordingView *, t_symbol *s, long, t_atom *)
{
    const std::string name = s->s_name;
    // The length is tested first because size() - 6 would wrap round for a short name: "cut" has
    // three characters, and compare would throw for a start beyond the end. "save" is therefore
    // kept, and a name that ends in "notify" is dropped.
    if (name.size() < 6 || name.compare(name.size() - 6, 6, "notify") != 0) // not what patchers tell views
        received().push_back(name);
}

t_object *recording_view()
{
    // The class is made and registered on the first call and kept for later ones, which then just
    // allocate another object.
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("w44recordingview", nullptr, nullptr, sizeof(RecordingView), nullptr, 0);
        class_addmethod(c, as_method(recordingview_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
    }
    // The list outlives a test, so it is emptied here: what received() holds dates from the newest
    // view.
    received().clear();
    return static_cast<t_object *>(object_alloc(c));
}

/* A stop patcher: a load bang printing its tag, and more boxes and cords. */
std::string stop_patcher(const std::string &tag, const std::string &more = "", const std::string &lines = "")
{
    // Both extra strings are pasted in behind an existing array element, so a non-empty one must
    // begin with a comma. The ids obj-1 to obj-3 are taken, and added boxes count on from obj-4.
    // The first cord bangs the "t" box and the second carries its tag to print, which is how a
    // test sees that a stop was loaded.
    return R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "loadbang", "patching_rect": [20, 20, 70, 22]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "t )" +
           tag + R"(", "patching_rect": [20, 60, 110, 22]}},
 {"box": {"id": "obj-3", "vylclass": "newobj", "text": "print", "patching_rect": [20, 100, 60, 22]}})" +
           more + R"(],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
           {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}})" +
           lines + "]}}";
}

std::string box(const std::string &id, const std::string &text)
{
    // The leading comma lets results be joined to each other and handed to stop_patcher as they
    // are. The text goes into the JSON unescaped, so it must hold no quotes or backslashes.
    return R"(, {"box": {"id": ")" + id + R"(", "vylclass": "newobj", "text": ")" + text +
           R"(", "patching_rect": [150, 20, 100, 22]}})";
}

class Tour : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        g_vyl_mirrortoconsole = 1;
        // Comes before any start(), which makes its guide by looking for the class "tourguide" in
        // "box".
        tourguide_initclass();
        standin_classes();
    }

    void TearDown() override
    {
        // The window is found by asking the guide, so the guide must still be alive or the pointer
        // null. A test that has already freed either one sets guide to null itself.
        if (window())
            object_free(window()); // frees the guide
        if (view)
            object_free(view); // a patcher only refers to its views
        // The hook is a global, and one left in place would still answer in the tests that follow.
        g_learning_hooks.toolbar_item_rect = nullptr;
        sched_dequeue();
        g_vyl_mirrortoconsole = 0;
        RefpageTest::TearDown();
    }

    // Makes a guide with the file name as its one argument, then bangs it to open the tour. The
    // guide is returned even if no window opened, and it replaces the fixture's pointer, so an
    // earlier guide has to be freed first.
    t_object *start(const char *file)
    {
        t_atom name;
        atom_setsym(&name, gensym(file));
        guide = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("tourguide"), 1, &name));
        object_method(guide, gensym("bang"));
        return guide;
    }

    t_object *window() const { return guide ? static_cast<t_object *>(object_method(guide, gensym("getwindow"))) : nullptr; }

    /* A button released, then the queue's pass that runs its action. */
    void press(const char *id)
    {
        // The symbol at the end may be a stop's id, one of "prev", "next" and "end", or the
        // identifier of a button in the stop. The notification just queues the action, so the pass
        // below has to follow before a test looks at the result.
        object_method(guide, gensym("notify"), gensym("box"), gensym("tour_mouseup"), nullptr, gensym(id));
        sched_dequeue();
    }

    long left_to_view(const char *command)
    {
        // Starts at -1 so that a guide that writes no answer counts as not leaving the command:
        // just an explicit 0 gives true.
        t_atom_long handled = -1;
        object_method(guide, gensym("updatecommand"), gensym(command), &handled);
        return handled == 0;
    }

    /* Three stops: one, two (with a listener and tour boxes), three. */
    void three_stops()
    {
        // Writes the files and starts nothing. Stop three alone sets "locked", to differ from the
        // default of locked.
        temp->file("w44.vyltour", R"({"title": "W44", "stops": [
            {"id": "one", "patcher": "w44one.vylpat"},
            {"id": "two", "patcher": "w44two.vylpat"},
            {"id": "three", "patcher": "w44three.vylpat", "locked": 0}]})");
        temp->file("w44one.vylpat", stop_patcher("w44one"));
        temp->file("w44two.vylpat",
                   stop_patcher("w44two",
                                box("obj-4", "tourbutton @identifier pv_save") +
                                    box("obj-5", "tourmask @command lock") + box("obj-6", "tourlistener") +
                                    box("obj-7", "print w44heard"),
                                R"(, {"patchline": {"source": ["obj-6", 0], "destination": ["obj-7", 0]}})"));
        temp->file("w44three.vylpat", stop_patcher("w44three"));
    }

    // Freed along with its window, so it dangles after object_free(window()) or the "end" action
    // unless it is set to null.
    t_object *guide = nullptr;
    t_object *view = nullptr;
};

TEST(TourFileReading, OddOrMissingValuesKeepTheirDefaults)
{
    // A size is taken whole or not at all: [640] and [-5, 100000] both leave 800 x 600. A colour
    // needs its four parts, so [1, 0, 0] keeps the alpha of 0.4. In the list of stops the 5 and
    // the "x" are passed over and the two dictionaries count, while a dictionary in place of the
    // list gives no stops.
    struct Case {
        const char *json;
        long width, height;
        bool locked;
        double overlay_alpha;
        size_t stops;
    } const cases[] = {
        {R"({"size": [1, 2, 3]})", 800, 600, true, 0.4, 0},
        {R"({"size": [640, 480], "locked": 0})", 640, 480, false, 0.4, 0},
        {R"({"size": [640]})", 800, 600, true, 0.4, 0},
        {R"({"size": ["a", "b"]})", 800, 600, true, 0.4, 0},
        {R"({"size": [-5, 100000]})", 800, 600, true, 0.4, 0},
        {R"({"overlaycolor": [1, 0, 0]})", 800, 600, true, 0.4, 0},
        {R"({"overlaycolor": [1, 0, 0, 0.7]})", 800, 600, true, 0.7, 0},
        {R"({"stops": [{"id": "a"}, 5, "x", {"id": "b", "opaque": 1}]})", 800, 600, true, 0.4, 2},
        {R"({"stops": {"id": "a"}})", 800, 600, true, 0.4, 0},
    };
    for (const Case &c : cases) {
        t_dictionary *d = dictionary_fromjson(c.json);
        ASSERT_NE(d, nullptr) << c.json;
        TourFile tour = vyl::learning::tour_from_dictionary(d);
        // The dictionary goes before the tour is looked at, so a TourFile must not refer back into
        // it.
        object_free(d);
        EXPECT_EQ(tour.width, c.width) << c.json;
        EXPECT_EQ(tour.height, c.height) << c.json;
        EXPECT_EQ(tour.locked, c.locked) << c.json;
        EXPECT_DOUBLE_EQ(tour.overlay[3], c.overlay_alpha) << c.json;
        EXPECT_EQ(tour.stops.size(), c.stops) << c.json;
    }
    // No dictionary at all differs from one without "locked": here the tour is unlocked, where the
    // cases above default to locked.
    TourFile missing = vyl::learning::tour_from_dictionary(nullptr);
    EXPECT_FALSE(missing.locked);
    EXPECT_TRUE(missing.stops.empty());
}

TEST_F(Tour, AFileThatIsMissingOrHasNoStopsOpensNothing)
{
    // Together with the name that is never written, these give three ways to fail: no file, a file
    // without stops, and JSON that breaks off.
    temp->file("w44empty.vyltour", R"({"title": "Empty"})");
    temp->file("w44broken.vyltour", R"({"stops": [{"id": )");
    for (const char *file : {"w44missing.vyltour", "w44empty.vyltour", "w44broken.vyltour"}) {
        start(file);
        EXPECT_EQ(window(), nullptr) << file;
        // With no window to take the guide along, it is freed directly, then set to null so that
        // TearDown does not ask it for one.
        object_free(guide);
        guide = nullptr;
    }
}

TEST_F(Tour, ManyStopsAreRead)
{
    std::string stops;
    for (int i = 0; i < 10000; ++i)
        stops += std::string(i ? "," : "") + R"({"id": "s)" + std::to_string(i) + R"(", "patcher": "w44none.vylpat"})";
    temp->file("w44many.vyltour", R"({"stops": [)" + stops + "]}");
    EXPECT_EQ(vyl::learning::tour_read("w44many.vyltour").stops.size(), 10000u);
    start("w44many.vyltour");
    ASSERT_NE(window(), nullptr) << "a stop whose patcher is missing still shows the window";
    // Jumps to the last of the 10000 stops, so the "next" below has nowhere to go. The window must
    // still answer, with the default lock state.
    press("s9999");
    press("next");
    EXPECT_EQ(object_attr_getlong(window(), gensym("locked")), 1);
}

TEST_F(Tour, TheTourStartsAtItsFirstStopAndMovesOnlyWithinItsStops)
{
    three_stops();
    LogCapture log;
    start("w44.vyltour");
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(tags_printed(log, "w44"), std::vector<std::string>{"w44one"}) << "only the first stop loads";
    EXPECT_STREQ(object_attr_getsym(window(), gensym("title"))->s_name, "W44");
    press("prev");
    // The log keeps what was printed before, so a first stop loaded again would show as a second
    // "w44one".
    EXPECT_EQ(tags_printed(log, "w44"), std::vector<std::string>{"w44one"}) << "nothing before the first";
    press("next");
    // Goes by id and not by order, and the "next" after it is asked for at the last stop.
    press("three");
    EXPECT_EQ(object_attr_getlong(window(), gensym("locked")), 0) << "the stop's lock state";
    press("next");
    EXPECT_EQ(tags_printed(log, "w44"), (std::vector<std::string>{"w44one", "w44two", "w44three"}))
        << "nothing after the last";
    press("nosuch");
    EXPECT_TRUE(log.holds("no tour stop nosuch"));
}

TEST_F(Tour, AButtonsActionWaitsForTheQueueAndDiesWithTheGuide)
{
    three_stops();
    LogCapture log;
    start("w44.vyltour");
    // Sent without press(), which would run the queue at once and hide whether the action waited.
    object_method(guide, gensym("notify"), gensym("box"), gensym("tour_mouseup"), nullptr, gensym("next"));
    EXPECT_EQ(tags_printed(log, "w44").size(), 1u) << "not inside the event that asked";
    object_free(window());
    guide = nullptr;
    // The queued "next" was for a guide that no longer exists. Had it survived, stop two would
    // load here and print a second tag.
    sched_dequeue();
    EXPECT_EQ(tags_printed(log, "w44").size(), 1u) << "the guide is gone, and its action with it";
    start("w44.vyltour");
    const auto titled = [] {
        long count = 0;
        for (t_object *p : jpatcher_toppatchers())
            count += object_attr_getsym(p, gensym("title")) == gensym("W44");
        return count;
    };
    EXPECT_EQ(titled(), 1);
    press("end");
    guide = nullptr; // freed with its window
    EXPECT_EQ(titled(), 0);
}

TEST_F(Tour, ButtonCommandsGoToTheTourViewAndOnlyThoseAndMaskedOnesStayEnabled)
{
    three_stops();
    // Gives a place to "lock" alone and -1 for other commands, so the mask in stop two has a
    // toolbar item to lie over. TearDown takes the hook away again.
    g_learning_hooks.toolbar_item_rect = [](t_object *, t_symbol *command, t_rect *r) -> long {
        if (command != gensym("lock"))
            return -1;
        *r = {10, 10, 24, 24};
        return 0;
    };
    start("w44.vyltour");
    EXPECT_FALSE(left_to_view("save")) << "no masks, no buttons: every command is disabled";
    view = recording_view();
    // Linked before the button is pressed, since the command it leads to is delivered to the
    // window's view.
    jpatcher_linkview(window(), view);
    press("two");
    EXPECT_EQ(object_method(guide, gensym("getmaskcount")), reinterpret_cast<void *>(1));
    // The identifier "pv_save" reaches the view as the command "save".
    press("pv_save");
    EXPECT_EQ(received(), std::vector<std::string>{"save"});
    EXPECT_TRUE(left_to_view("save"));
    // "save" is enabled by the button and "lock" by the mask, while "cut" has neither in this stop
    // and stays disabled.
    EXPECT_TRUE(left_to_view("lock"));
    EXPECT_FALSE(left_to_view("cut"));
    // No queue pass follows: a click on a mask has to reach the view within the notification
    // itself.
    object_method(guide, gensym("notify"), gensym("box"), gensym("tourmask_mousedown"), nullptr, gensym("lock"));
    EXPECT_EQ(received(), (std::vector<std::string>{"save", "lock"}));
}

TEST_F(Tour, AListenerSaysWhichBoxesACordJoined)
{
    three_stops();
    start("w44.vyltour");
    press("two");
    // A patcher apart from the tour's own, with the notification sent by hand, so the guide learns
    // of the cord from the line object alone.
    t_object *patcher = jpatcher_newdefault();
    ASSERT_NE(patcher, nullptr);
    // The one box with a scripting name: the listener reports it as "osc1", and the unnamed box as
    // "print".
    t_object *osc = newobject_sprintf(patcher, "@vylclass newobj @text \"t b\" @varname osc1");
    t_object *print = newobject_fromboxtext(patcher, "print");
    t_object *line = jpatcher_doconnectobj(patcher, osc, 0, print, 0);
    ASSERT_NE(line, nullptr);
    LogCapture log;
    object_method(guide, gensym("notify"), gensym("nobox"), gensym("lineconnected"), nullptr, line);
    EXPECT_TRUE(tags_printed(log, "lineconnected").empty()) << "the output waits for the queue";
    sched_dequeue();
    sched_dequeue(); // what the print posted in that pass
    EXPECT_EQ(tags_printed(log, "lineconnected"), std::vector<std::string>{"lineconnected osc1 print"});
    object_free(patcher);
}

TEST_F(Tour, TheStartUpTourShowsOnceUnlessForced)
{
    three_stops();
    temp->file("vyl_startuptour.vyltour", R"({"stops": [{"id": "one", "patcher": "w44one.vylpat"}]})");
    preferences_setlong("startuptour", 1);
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(app, nullptr);
    auto open_tours = [] {
        long count = 0;
        // The file sets no title, so the start-up tour's window is recognised by "Welcome".
        for (t_object *p : jpatcher_toppatchers())
            count += object_attr_getsym(p, gensym("title")) == gensym("Welcome");
        return count;
    };
    auto close_tours = [] {
        for (t_object *p : jpatcher_toppatchers())
            if (object_attr_getsym(p, gensym("title")) == gensym("Welcome"))
                object_free(p);
    };
    // As the menus send them: typed, with their selectors.
    auto send = [app](const char *selector) { object_method_typed(app, gensym(selector), 0, nullptr, nullptr); };
    // The preference of 1 allows this showing and is 0 afterwards, so the second "startuptour"
    // opens nothing. "forcestartuptour" opens the tour although the preference is still 0.
    send("startuptour");
    EXPECT_EQ(open_tours(), 1);
    EXPECT_EQ(preferences_getlong("startuptour"), 0) << "shown once";
    close_tours();
    send("startuptour");
    EXPECT_EQ(open_tours(), 0);
    send("forcestartuptour");
    EXPECT_EQ(open_tours(), 1);
    // These guides were not made by start(), so the fixture's pointer is null and TearDown would
    // leave their windows open.
    close_tours();
}

} // namespace
