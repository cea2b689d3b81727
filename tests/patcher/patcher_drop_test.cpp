// Drags onto a patcher: which actions a patcher offers for which items,
// locked and unlocked, in the box namespace and in a code-generation one;
// the view lit up while a drag is over it; and the boxes the audio-file
// actions make, with every dropped name kept one atom.
#include "patcher_fixtures.h"

#include <string>
#include <vector>

#include "test_drag.h"
#include "jpatcher_messages.h"
#include "vyl/attr_args.h"
#include "vyl/binbuf.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/textfield.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/sndfile.h"
#include "vyl/sysfile.h"
#include "temp_home.h"

namespace {

using namespace patchertest;
using namespace dragtest;

// The hooks installed in SetUp read these two each time they run, so a test can change the held
// keys or the menu's answer in the middle of a drag. The hooks are lambdas that capture nothing,
// which is why the values live outside the fixture.
long s_modifiers = 0;
long s_menu_answer = 0;

// Fixture with one drag and one view on the patcher. A test runs drag_of(), then accepts(), and
// then either compares offered() or calls drop() and reads the result with boxes(). accepts()
// comes before drop() so that the drag already carries the actions to choose from.
class PatcherDrop : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass(); // boxes keep their text in a text field
    }
    void SetUp() override
    {
        // The base fixture goes first because new_drag_view() needs its patcher.
        PatcherTest::SetUp();
        // These outlive a test, so a modifier or menu answer left by the previous one has to be
        // cleared here.
        s_modifiers = 0;
        s_menu_answer = 0;
        t_jdrag_hooks hooks = {};
        hooks.modifiers = [] { return s_modifiers; };
        hooks.menu = [](long, const t_jdrag_menu_entry *, long, long) { return s_menu_answer; };
        jdrag_set_hooks(&hooks);
        drag = jdrag_new();
        view = new_drag_view(patcher);
    }
    void TearDown() override
    {
        // Called for its effect only, to start the drag afresh before the items it was given are
        // freed.
        jdrag_new();
        for (TestDragItem *i : items)
            object_free(i);
        free_drag_view(view);
        jdrag_set_hooks(nullptr);
        PatcherTest::TearDown();
    }
    // Starts a new drag with one item for each name and role pair. The result of jdrag_new() is
    // ignored and `drag` used again, so this relies on both being the same object. Items of
    // earlier drags stay in `items` until TearDown.
    void drag_of(std::initializer_list<std::pair<const char *, const char *>> named)
    {
        jdrag_new();
        for (const auto &n : named) {
            items.push_back(new_drag_item(n.first, n.second));
            jdrag_addsource(drag, &items.back()->ob, 0);
        }
    }
    // Old actions are cleared first, so a test may ask repeatedly without offers piling up. The
    // answer comes back pointer-sized and is 1 or 0; the actions themselves are left on the drag
    // for offered() and drop().
    long accepts()
    {
        jdrag_clearactions(drag);
        return reinterpret_cast<intptr_t>(object_method(patcher, gensym("acceptsdrag"), drag, &view->ob));
    }
    // Selectors in the order offered. The order matters to the tests, as the first one is the
    // default action.
    std::vector<std::string> offered() const
    {
        std::vector<std::string> selectors;
        for (long i = 0; i < jdrag_actioncount(drag); i++)
            selectors.push_back(jdrag_getaction(drag, i)->a_selector->s_name);
        return selectors;
    }
    // The coordinates are cast to pointer width because object_method passes its arguments on in
    // that form.
    void drop(long x, long y)
    {
        object_method(patcher, gensym("dragdrop"), drag, &view->ob, nullptr, reinterpret_cast<void *>(x),
                      reinterpret_cast<void *>(y));
    }
    struct Made {
        std::string text;
        double x, y;
    };
    // Reads the boxes in the patcher's own order. A box without a text field gives an empty text,
    // not a missing entry, so the size is still the number of boxes.
    std::vector<Made> boxes() const
    {
        std::vector<Made> made;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
            char *text = nullptr;
            long size = 0;
            t_object *field = jbox_get_textfield(b);
            if (field)
                object_method(field, gensym("gettextptr"), &text, &size);
            t_rect r = {};
            jbox_get_patching_rect(b, &r);
            made.push_back({text ? text : "", r.x, r.y});
        }
        return made;
    }

    t_object *drag = nullptr;
    TestDragView *view = nullptr;
    std::vector<TestDragItem *> items;
};

TEST_F(PatcherDrop, EachKindOfItemIsOfferedItsActionsFirstTheDefault)
{
    // The lists are compared with their order, so moving the default away from the front fails
    // too. A role with an empty list must also make the patcher answer 0.
    struct Case {
        const char *role;
        std::vector<std::string> actions;
    } cases[] = {
        {"patcher",
         {"drag_patcher_abstraction", "drag_patcher_subpatcher", "drag_patcher_insert", "drag_patcher_bpatcher",
          "drag_patcher_open"}},
        {"helpfile",
         {"drag_patcher_abstraction", "drag_patcher_subpatcher", "drag_patcher_insert", "drag_patcher_bpatcher",
          "drag_patcher_open"}},
        {"audiofile", {"drag_audiofile_sound", "drag_audiofile_sfplay", "drag_audiofile_buffer", "drag_file_message"}},
        {"vectorimagefile", {"drag_image_fpic", "drag_image_embedded", "drag_file_message"}},
        {"object", {"drag_object_new"}},
        {"attribute", {"drag_attr_attrui", "drag_attr_noargs"}},
        {"color", {"drag_color_bg", "drag_color_editingbg"}},
        {"file", {"drag_file_message"}},
        {"url", {}},
        {"nosuchrole", {}},
    };
    for (const Case &c : cases) {
        drag_of({{"x.thing", c.role}});
        EXPECT_EQ(accepts(), c.actions.empty() ? 0 : 1) << c.role;
        EXPECT_EQ(offered(), c.actions) << c.role;
    }
    drag_of({{"a.wav", "audiofile"}});
    accepts();
    // Indexes follow the audiofile row above: 0 is drag_audiofile_sound and 3 is
    // drag_file_message.
    EXPECT_STREQ(jdrag_getaction(drag, 0)->a_description, "Create a playlist~ object with a.wav");
    EXPECT_EQ(jdrag_getaction(drag, 3)->a_argument, gensym("open"));
    EXPECT_EQ(jdrag_getaction(drag, 0)->a_iterated, 1);
    // Items of two kinds match neither kind.
    drag_of({{"a.wav", "audiofile"}, {"p.vylpat", "patcher"}});
    EXPECT_EQ(accepts(), 0);
}

TEST_F(PatcherDrop, ALockedPatcherRefusesUntilOptionUnlocksTheView)
{
    drag_of({{"p.vylpat", "patcher"}});
    object_attr_setlong(patcher, gensym("locked"), 1);
    // The lock is kept twice, as the patcher's attribute and in the view; both are set to begin
    // from a consistent locked state.
    view->locked = 1;
    EXPECT_EQ(accepts(), 0);
    EXPECT_TRUE(offered().empty());
    // This question names no view, and the checks after it make sure that asking neither adds
    // actions nor changes the lock.
    auto could = [this] { return reinterpret_cast<intptr_t>(object_method(patcher, gensym("couldacceptdrag"), drag)); };
    EXPECT_EQ(could(), 1) << "it would accept when unlocked";
    EXPECT_TRUE(offered().empty()) << "asking offers nothing";
    EXPECT_EQ(object_attr_getlong(patcher, gensym("locked")), 1);
    object_method(patcher, gensym("dragenter"), drag, &view->ob);
    long handled = 0;
    object_method(patcher, gensym("dragmove"), drag, &view->ob, nullptr, nullptr, nullptr, &handled);
    EXPECT_EQ(handled, 0) << "without Option nothing changes";
    EXPECT_EQ(view->locked, 1);
    // The hook now reports Option as held, so the same dragmove that was ignored above unlocks the
    // view.
    s_modifiers = 8;
    object_method(patcher, gensym("dragmove"), drag, &view->ob, nullptr, nullptr, nullptr, &handled);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(view->locked, 0);
    // All the view has been told so far: 0 while the drag was refused, then 1 once the view was
    // unlocked.
    EXPECT_EQ(*view->dragactive, (std::vector<long>{0, 1}));
    EXPECT_EQ(accepts(), 1) << "the unlocked view takes it";
    object_method(patcher, gensym("dragexit"), drag, &view->ob);
    EXPECT_EQ(view->dragactive->back(), 0);
    object_attr_setlong(patcher, gensym("locked"), 0);
    // The question is about what unlocking would change, so an unlocked patcher answers 0 although
    // it takes the drag.
    EXPECT_EQ(could(), 0) << "an unlocked patcher";
}

TEST_F(PatcherDrop, AudioFilesMakeOnePlaylistOrABufferEach)
{
    drag_of({{"a.wav", "audiofile"}, {"b c.wav", "audiofile"}, {"d;e.wav", "audiofile"}});
    ASSERT_EQ(accepts(), 1);
    // With no modifier the drop takes the default action and the menu's answer plays no part.
    drop(100, 50);
    std::vector<Made> made = boxes();
    ASSERT_EQ(made.size(), 1u);
    // Only the name with a blank is quoted; the semicolon is expected to stay as it is inside its
    // name.
    EXPECT_EQ(made[0].text, "playlist~ @autochan 1 @sources a.wav \"b c.wav\" d;e.wav");
    EXPECT_EQ(made[0].x, 100);
    EXPECT_EQ(made[0].y, 50);
    EXPECT_EQ(*view->dragactive, std::vector<long>{0});
    t_object *item = nullptr;
    // The drop is over, so the patcher must no longer report one in progress.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(patcher, gensym("isindrop"), &item)), 0);

    object_free(patcher);
    patcher = new_patcher();
    // The view still points at the freed patcher until this line, so it has to run before the next
    // drag.
    view->patcher = patcher;
    drag_of({{"a.wav", "audiofile"}, {"b.wav", "audiofile"}, {"c.wav", "audiofile"}});
    accepts();
    s_modifiers = 8;
    // The menu answer counts from 1, so 3 picks the action at index 2.
    s_menu_answer = 3; // "drag_audiofile_buffer"
    drop(10, 20);
    made = boxes();
    ASSERT_EQ(made.size(), 3u);
    const char *names[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; i++) {
        // rfind with position 0 tests for a prefix, so anything after the -1 is left open. For i =
        // 1 the text must start "buffer~ b.wav b.wav -1".
        EXPECT_EQ(made[i].text.rfind(std::string("buffer~ ") + names[i] + ".wav " + names[i] + ".wav -1", 0), 0u)
            << made[i].text;
        // Each box lies 25 right and down of the one before: (10, 20), (35, 45), (60, 70).
        EXPECT_EQ(made[i].x, 10 + 25.0 * i);
        EXPECT_EQ(made[i].y, 20 + 25.0 * i);
    }
}

// A buffer made from a dropped sound file found on the search path gets its
// channel count; a file that is no sound file leaves it out.
TEST_F(PatcherDrop, ABufferGetsTheChannelCountOfTheFileFound)
{
    TempHome home;
    t_pathid folder = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(home.path().c_str(), &folder, rest), 0);
    const t_pathid previous = path_getdefault();
    // The drag carries bare file names, so the temporary folder must be on the search path for
    // them to be found. The earlier default is put back at the end.
    path_setdefault(folder, 0);
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile((home.path() + "/two.wav").c_str(), 0, 0, &f), 0);
    ASSERT_EQ(sndfile_writeheader(f, 0x57415645 /* 'WAVE' */, 400, 2, 2, 44100, 0x4E4F4E45 /* 'NONE' */), 0);
    t_ptr_size n = 400;
    ASSERT_EQ(sysfile_write(f, &n, std::string(400, '\0').data()), 0);
    // Closed before the drop, so that the header and all 400 bytes can be read back.
    sysfile_close(f);
    home.file("words.wav", "not a sound file");
    drag_of({{"two.wav", "audiofile"}, {"words.wav", "audiofile"}});
    accepts();
    s_modifiers = 8;
    s_menu_answer = 3; // "drag_audiofile_buffer"
    drop(10, 20);
    std::vector<Made> made = boxes();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].text, "buffer~ two.wav two.wav -1 2");
    // The name ends like a sound file but the content is not one, so the text stops after -1.
    EXPECT_EQ(made[1].text, "buffer~ words.wav words.wav -1");
    path_setdefault(previous, 0);
}

// Every dropped name reads back as the one atom it is, whatever it holds.
TEST_F(PatcherDrop, DroppedNamesStayOneAtomEach)
{
    const char *names[] = {"plain.wav", "with blank.wav", "semi;colon.wav", "com,ma.wav", "$1.wav", "quo\"te.wav"};
    for (const char *name : names) {
        drag_of({{name, "audiofile"}, {"b.wav", "audiofile"}});
        // A second name follows the odd one, so a name that swallows or cuts off what comes after
        // it shows up as well.
        std::string text = jpatcher_drag_format_args(drag, "@sources");
        t_binbuf *parsed = binbuf_new();
        char *start = text.data();
        binbuf_text(parsed, &start, static_cast<long>(text.size()));
        std::vector<std::string> atoms;
        long typeindex = 0, valueoffset = 0;
        t_atom a;
        while (!binbuf_getatom(parsed, &typeindex, &valueoffset, &a))
            atoms.push_back(atom_gettype(&a) == ATOMTYPE_SYM ? atom_getsym(&a)->s_name : "?");
        object_free(parsed);
        EXPECT_EQ(atoms, (std::vector<std::string>{"@sources", name, "b.wav"})) << text;
    }
}

TEST_F(PatcherDrop, ACodeGenerationPatcherTakesOnlyItsOwnKinds)
{
    // Each test has its own patcher, so the namespace set here does not reach other tests.
    object_method(patcher, gensym("setclassnamespace"), gensym("dsp.zyv"));
    struct Case {
        const char *name, *role;
        std::vector<std::string> actions;
    } cases[] = {
        {"k.zyv", "zyvdsp", {"drag_zyvdsp"}},
        {"k.zyv", "zyvqiv", {}},
        {"a.wav", "audiofile", {}},
        {"p.vylpat", "patcher", {}},
        {"c.vylclip", "clipping", {"drag_clipping_patcher"}},
        {"nosuchclassinthisspace", "object", {}},
    };
    for (const Case &c : cases) {
        drag_of({{c.name, c.role}});
        EXPECT_EQ(accepts(), c.actions.empty() ? 0 : 1) << c.role;
        EXPECT_EQ(offered(), c.actions) << c.role;
    }
}

} // namespace
