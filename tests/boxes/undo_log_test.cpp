// The crash-recovery log: which commands it holds after edits and undos
// past the saved state, its text (that of the history's dictionary), its
// replay onto the patcher as read from its file, its names, the
// "crashrecovery" preference, and what becomes of a log that cannot be
// read.
#include "editing_fixtures.h"

#include <filesystem>
#include <fstream>

#include "temp_home.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/qelem.h"

namespace {

using namespace editingtest;

// The application object as far as the log asks it: its "crashrecovery".
struct AppStandIn {
    t_object ob;
    // Tests assign "Ask", "Always" or "Never" here directly. The attribute made in app_class reads
    // this same field, so a change counts from the next time the log asks.
    t_symbol *crashrecovery;
};

t_class *app_class()
{
    // The initializer runs on the first call only, so the class is registered once however many
    // tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("testlogapp", nullptr, nullptr, sizeof(AppStandIn), nullptr, 0);
        class_addattr(made, attr_offset_new("crashrecovery", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(AppStandIn, crashrecovery)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

long &workspace_notices()
{
    static long count = 0;
    return count;
}

// The patcher's own handler, which the counter passes each notice on to.
method &real_notice()
{
    static method m = nullptr;
    return m;
}

// Stands in the patcher class in place of the real handler, so it sees the notices of every
// patcher, not just the one under test.
void count_notice(t_object *patcher)
{
    ++workspace_notices();
    if (real_notice())
        real_notice()(patcher);
}

class UndoLog : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        app = static_cast<AppStandIn *>(object_alloc(app_class()));
        app->crashrecovery = gensym("Ask");
        kept_app = gensym("vyl")->s_thing;
        gensym("vyl")->s_thing = &app->ob;
        t_class *patchers = object_class(patcher);
        method current = class_method(patchers, gensym("notifyvylworkspacechange"));
        // The replaced method stays in the class after a test ends. Without this check the second
        // SetUp would store count_notice as the real handler, and it would then call itself
        // without end.
        if (current != as_method(count_notice)) {
            real_notice() = current;
            class_replacemethod(patchers, as_method(count_notice), "notifyvylworkspacechange", 0);
        }
        workspace_notices() = 0;
        a = box("obj-a", 10);
    }
    void TearDown() override
    {
        sched_dequeue();
        EditingTest::TearDown();
        gensym("vyl")->s_thing = kept_app;
        object_free(app);
    }

    // Edit k sets the hint "h<k>", a second after the one before.
    void edit(long k)
    {
        // Edit 1 happens at 2000, edit 2 at 3000. The distance keeps each a command of its own, so
        // edit k is also serial number k as long as edits run on from the start.
        at(1000.0 * double(k + 1));
        set_hint(a, ("h" + std::to_string(k)).c_str());
    }
    // Continues from the serial number on top of the history, so a call with 10 and then one with
    // 12 adds only edits 11 and 12.
    void edits_up_to(long last)
    {
        for (long k = jpatchercontroller_topserialnumber(controller) + 1; k <= last; ++k)
            edit(k);
    }

    // An empty result means that the controller has no log at present.
    std::string log_name() const
    {
        char name[512];
        jpatchercontroller_getlogfilepath(controller, nullptr, name);
        return name;
    }
    std::string folder() const
    {
        char out[MAX_PATH_CHARS];
        path_toabsolutesystempath(jpatchercontroller_geteditorlogspath(), "", out);
        return std::string(out);
    }
    // The name is empty once a log is gone, so a test that checks for the deletion must take this
    // path while the log still exists.
    std::string log_file() const
    {
        return folder() + "/" + log_name();
    }

    // The serial numbers of one stack of a log text, in the file's order;
    // {-1} when the stack is absent.
    static std::vector<t_atom_long> serials(const std::string &text, const char *stack)
    {
        std::vector<t_atom_long> found;
        t_jsonreader *reader = jsonreader_new();
        t_atom parsed;
        atom_setlong(&parsed, 0);
        EXPECT_EQ(jsonreader_parse(reader, text.c_str(), &parsed), 0) << text;
        object_free(reader);
        auto *d = static_cast<t_dictionary *>(atom_getobj(&parsed));
        t_object *undo = nullptr, *array = nullptr;
        dictionary_getdictionary(d, gensym("undo"), &undo);
        // A stack that is absent gives {-1}, while one that is present but empty gives an empty
        // list, so the two cannot be confused.
        if (!undo || dictionary_getatomarray(reinterpret_cast<t_dictionary *>(undo), gensym(stack), &array) != 0)
            found.push_back(-1);
        long n = 0;
        t_atom *items = nullptr;
        if (array)
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &n, &items);
        for (long k = 0; k < n; ++k) {
            t_atom_long serial = 0;
            dictionary_getlong(static_cast<t_dictionary *>(atom_getobj(items + k)), gensym("serialnumber"), &serial);
            found.push_back(serial);
        }
        // Frees the whole parsed tree, including the array and the items read above; by now the
        // serial numbers have been copied out.
        json_freeatoms(1, &parsed);
        return found;
    }

    // What the JSON writer makes of the history's dictionary, as the
    // log's filter leaves it.
    std::string dictionary_text() const
    {
        t_dictionary *d = dictionary_new();
        EXPECT_EQ(undomanager_appendtodictionary(manager(), d, 0), 0);
        t_jsonwriter *w = jsonwriter_new();
        jsonwriter_writedictionary(w, &d->d_ob);
        t_handle out = nullptr;
        jsonwriter_getoutput(w, &out);
        std::string text = out ? *out : "";
        object_free(w);
        object_free(d);
        return text;
    }

    // As at the next launch: the patcher as saved, with empty stacks and
    // the log of the text restored onto it.
    void relaunch_with(const std::string &text, t_atom_long saved)
    {
        t_undomanager *m = manager();
        linklist_clear(m->u_undo);
        linklist_clear(m->u_redo);
        m->u_serial = m->u_savedserialnumber = 0;
        jpatchercontroller_deletelogfile(controller, 0);
        const std::string name = "stack-2026-01-02_03-04-05.log";
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the controller is given the name; a name without a file would not be taken.
        std::ofstream(folder() + "/" + name) << text;
        jpatchercontroller_setlogfilename(controller, name.c_str());
        ASSERT_EQ(log_name(), name);
        jpatcher_setsavedserialnumber(patcher, saved);
        jpatchercontroller_restorependingchanges(controller);
    }

    TempHome home;
    AppStandIn *app = nullptr;
    t_object *kept_app = nullptr;
    t_object *a = nullptr;
};

TEST_F(UndoLog, EditsPastTheSaveAreLoggedTopFirstAndReplayedOldestFirst)
{
    edits_up_to(10);
    jpatcher_setsavedserialnumber(patcher, 10);
    // Log writing is deferred, and this runs what is waiting. The tests call it wherever they need
    // the log to have caught up with the edits.
    sched_dequeue();
    EXPECT_EQ(log_name(), "") << "the saved state needs no log";
    edits_up_to(12);
    sched_dequeue();
    const std::string text = file_contents(log_file());
    // The save is at 10, so only 11 and 12 are needed to get from the file to the present state.
    // The newest stands first, as on the stack.
    EXPECT_EQ(serials(text, "undostack"), (std::vector<t_atom_long>{12, 11}));
    EXPECT_EQ(serials(text, "redostack"), std::vector<t_atom_long>{-1});

    // Two undos take the patcher from 12 back to 10, as if it had just been read from its file.
    jpatchercontroller_undo(controller);
    jpatchercontroller_undo(controller);
    ASSERT_EQ(hint_of(a), "h10") << "the state the file holds";
    relaunch_with(text, 10);
    EXPECT_EQ(hint_of(a), "h12") << "11 then 12 replayed";
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), 12);
    EXPECT_FALSE(jpatchercontroller_canredo(controller));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(hint_of(a), "h11") << "the replayed edits can still be undone";
    jpatchercontroller_undo(controller);
    EXPECT_EQ(hint_of(a), "h10");
    // Serial number 10 is on top again, which equals the saved one, so the patcher counts as
    // unmodified.
    EXPECT_EQ(jpatcher_getdirty(patcher), 0);
}

TEST_F(UndoLog, UndosPastTheSaveAreLoggedAsRedoAndComeBackOnTheRedoStack)
{
    edits_up_to(10);
    jpatcher_setsavedserialnumber(patcher, 10);
    jpatchercontroller_undo(controller);
    jpatchercontroller_undo(controller);
    sched_dequeue();
    const std::string text = file_contents(log_file());
    // With the save at 10 and the patcher now at 8, the log holds the way back: 9 stands first
    // because it is the next to be redone.
    EXPECT_EQ(serials(text, "redostack"), (std::vector<t_atom_long>{9, 10}));
    EXPECT_EQ(serials(text, "undostack"), std::vector<t_atom_long>{-1});

    // Here the file's state lies ahead, so the patcher is redone to 10 first. The restore then has
    // to undo 10 and 9, leaving h8 with both on the redo stack.
    jpatchercontroller_redo(controller);
    jpatchercontroller_redo(controller);
    ASSERT_EQ(hint_of(a), "h10");
    relaunch_with(text, 10);
    EXPECT_EQ(hint_of(a), "h8");
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), 8);
    EXPECT_EQ(jpatcher_getdirty(patcher), 1) << "the patcher differs from its file";
    jpatchercontroller_redo(controller);
    EXPECT_EQ(hint_of(a), "h9");
    jpatchercontroller_redo(controller);
    EXPECT_EQ(hint_of(a), "h10");
    EXPECT_FALSE(jpatchercontroller_canredo(controller));
}

// Moves (monikers and floats in their arguments), texts with characters
// to escape, a name of one word; past the save on the undo side, then on
// the redo side.
TEST_F(UndoLog, TheLogHoldsTheTextOfTheHistorysDictionary)
{
    t_object *b = box("obj-b", 60, 5);
    edits_up_to(2);
    jpatcher_setsavedserialnumber(patcher, 2);
    move(a, 12.5, 7);
    // The quotes and the tab need escaping in JSON, so this edit would show any difference between
    // the log's own text and the writer's.
    set_hint(b, "a \"quoted\" tab\there");
    move(b, -3, 1e6);
    sched_dequeue();
    const std::string undone_side = file_contents(log_file());
    EXPECT_EQ(serials(undone_side, "undostack"), (std::vector<t_atom_long>{5, 4, 3}));
    // The whole text is compared, so the log must match the writer in spacing, number format and
    // order of keys too.
    EXPECT_EQ(undone_side, dictionary_text());

    // Five undos run from 5 down to 0 and pass the save at 2. The log then needs only 1 and 2;
    // commands 3 to 5 lie beyond the saved state and are left out.
    for (int k = 0; k < 5; ++k)
        jpatchercontroller_undo(controller);
    sched_dequeue();
    const std::string redo_side = file_contents(log_file());
    EXPECT_EQ(serials(redo_side, "redostack"), (std::vector<t_atom_long>{1, 2}));
    EXPECT_EQ(redo_side, dictionary_text());
}

TEST_F(UndoLog, UndoingBackToTheSaveDeletesTheLogAndTellsTheWorkspace)
{
    edits_up_to(2);
    sched_dequeue();
    const std::string file = log_file();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Only the log's first appearance is counted so far. Its deletion below changes the name back
    // to empty and brings the count to 2.
    EXPECT_EQ(workspace_notices(), 1) << "the new log's name";
    jpatchercontroller_undo(controller);
    jpatchercontroller_undo(controller);
    sched_dequeue();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(log_name(), "");
    EXPECT_EQ(workspace_notices(), 2);
}

TEST_F(UndoLog, OneBurstOfEditsIsWrittenOnceAfterIt)
{
    for (long k = 1; k <= 100; ++k)
        edit(k);
    EXPECT_EQ(log_name(), "") << "nothing is written while the burst runs";
    sched_dequeue();
    // All 100 commands are in a log that was written in one go, and the single notice shows that
    // it was named only once.
    EXPECT_EQ(serials(file_contents(log_file()), "undostack").size(), 100u);
    EXPECT_EQ(workspace_notices(), 1);
}

TEST_F(UndoLog, FreeingTheControllerDeletesItsLogWithoutNotice)
{
    t_object *other = new_patcher();
    t_object *second = jpatcher_get_controller(other);
    // Makes the log directly, without an edit, so that only the freeing of the patcher and its
    // controller can account for its removal.
    jpatchercontroller_createlogfile(second);
    char name[512];
    jpatchercontroller_getlogfilepath(second, nullptr, name);
    const std::string file = folder() + "/" + name;
    ASSERT_TRUE(std::filesystem::exists(file));
    object_free(other);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(UndoLog, LogsMadeInOneSecondAreNumbered)
{
    std::vector<std::string> names;
    // The three names are comparable only if made within one second. If the clock turns in
    // between, the controllers are freed and the whole set is made again, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<t_object *> controllers;
        names.clear();
        // The three controllers must be alive together: freeing one deletes its log, and its plain
        // name could then be used again.
        for (int k = 0; k < 3; ++k) {
            controllers.push_back(jpatchercontroller_new(nullptr));
            jpatchercontroller_createlogfile(controllers.back());
            char name[512];
            jpatchercontroller_getlogfilepath(controllers.back(), nullptr, name);
            names.push_back(name);
        }
        for (t_object *c : controllers)
            object_free(c);
        // The first 25 characters are "stack-" with the date and time, 6 + 10 + 1 + 8, so equal
        // prefixes mean the same second.
        if (names[0].substr(0, 25) == names[2].substr(0, 25))
            break; // not across a second's turn
    }
    ASSERT_EQ(names[0].size(), std::string("stack-2026-12-29_06-49-04.log").size()) << names[0];
    // Drops the four characters of ".log", since the number goes between the time and the
    // extension.
    const std::string stem = names[0].substr(0, names[0].size() - 4);
    EXPECT_EQ(names[1], stem + "[1].log");
    EXPECT_EQ(names[2], stem + "[2].log");
}

TEST_F(UndoLog, OnlyAnExistingLogNameOfTheFolderIsTaken)
{
    const std::string good = "stack-2026-01-02_03-04-05[3].log";
    std::ofstream(folder() + "/" + good) << "{}";
    // This file and notes.txt really exist, so they must be refused for where they are or how they
    // are named, not for being absent.
    std::ofstream(folder() + "/../stack-2026-01-02_03-04-05.log") << "{}";
    std::ofstream(folder() + "/notes.txt") << "{}";
    // The others are a well-formed name without a file, a number that is not one, two detours
    // around the good name's file, and an empty name. Each must leave the controller without a
    // log.
    for (const char *bad : {"../stack-2026-01-02_03-04-05.log", "notes.txt", "stack-2026-01-02_03-04-06.log",
                            "stack-2026-01-02_03-04-05[x].log", "stack-2026-01-02_03-04-05[3].log/..",
                            "./stack-2026-01-02_03-04-05[3].log", ""}) {
        jpatchercontroller_setlogfilename(controller, bad);
        EXPECT_EQ(log_name(), "") << bad;
    }
    jpatchercontroller_setlogfilename(controller, good.c_str());
    EXPECT_EQ(log_name(), good);
}

TEST_F(UndoLog, AnUnreadableLogRestoresNothingAndIsSetAside)
{
    // The three texts are JSON cut off midway, valid JSON that is an array where a dictionary is
    // needed, and an empty file.
    for (const std::string damaged : {"{ \"undo\": [", "[1, 2]", ""}) {
        relaunch_with(damaged, 3);
        EXPECT_FALSE(jpatchercontroller_canundo(controller)) << damaged;
        EXPECT_EQ(jpatchercontroller_topserialnumber(controller), 3) << "the saved serial number still set";
        // The controller still holds the log's name after the restore, which is how the renamed
        // file can be found by adding ".bad".
        const std::string file = log_file();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(file_contents(file + ".bad"), damaged) << "the edits it may hold are kept";
    }
    // Logging goes on after a damaged log: the serial number was set to 3, so this edit becomes 4
    // and is the only one past the save.
    edit(4);
    sched_dequeue();
    EXPECT_EQ(serials(file_contents(log_file()), "undostack"), std::vector<t_atom_long>{4});
}

TEST_F(UndoLog, NeverWritesNoLogAndReadsNone)
{
    app->crashrecovery = gensym("Never");
    edits_up_to(2);
    sched_dequeue();
    EXPECT_EQ(log_name(), "");
    EXPECT_EQ(jpatcher_getdirty(patcher), 1) << "the modified state still follows the serial numbers";

    app->crashrecovery = gensym("Always");
    // With the preference changed, the waiting work is run before the next edit, and edit 3 then
    // has to produce a log.
    sched_dequeue();
    edit(3);
    sched_dequeue();
    const std::string text = file_contents(log_file());
    // Three undos return the patcher to its state before any edit, so an empty hint at the end
    // shows that nothing was replayed.
    jpatchercontroller_undo(controller);
    jpatchercontroller_undo(controller);
    jpatchercontroller_undo(controller);
    // The log read above is a good one, so only the preference can keep relaunch_with from
    // restoring it.
    app->crashrecovery = gensym("Never");
    relaunch_with(text, 0);
    EXPECT_FALSE(jpatchercontroller_canundo(controller)) << "nothing replayed";
    EXPECT_EQ(hint_of(a), "");
}

} // namespace
