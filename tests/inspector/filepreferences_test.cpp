// The File Preferences window without a display: its window and table,
// "addpath", removing slots, rows following a client's count, the
// "Embedded" box greying "Subfolders", read-only slots, "listpaths", the
// window's command enabling, revealing folders, clues and colours.
#include "dataview_fixtures.h"

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "vyl/internal/filepreferences.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathslot.h"

namespace {

using namespace dataviewtest;

// A client with a number of slots that the test sets.
struct CountClient {
    // The object header comes first, so `&client->ob` and the pointer that object_alloc returns
    // are the same address.
    t_object ob;
    // Answered to "pathslot_getprefsize". The test writes it directly and sends no notice, so an
    // open window learns of a new count only when filepreferences_updatepaths runs.
    long rows;
    // One word shared by every slot: the two flag methods ignore the slot number, so an edit made
    // through any row shows here.
    long flags;
};

// Registered once, on the first call. The constructor returns null, so clients come from
// object_alloc, and the test must fill in `rows` and `flags` itself before showing a window.
t_class *count_client_class()
{
    static t_class *c = [] {
        t_class *k = class_new("fp_countclient", as_method(+[]() -> void * { return nullptr; }), nullptr,
                               sizeof(CountClient), nullptr, 0);
        // The count travels inside the returned pointer, widened through t_ptr_int; it is not an
        // address.
        class_addmethod(k, as_method(+[](CountClient *x) -> void * {
                            return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->rows));
                        }),
                        "pathslot_getprefsize", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(+[](CountClient *x, long, long *flags) { *flags = x->flags; }),
                        "pathslot_getflags", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(+[](CountClient *x, long, long flags) { x->flags = flags; }),
                        "pathslot_setflags", ATOMTYPE_CANT, 0);
        // A null answer makes each slot editable, which is why the client's slot 2 accepts an edit
        // below while slot 2 of the null client refuses one.
        class_addmethod(k, as_method(+[](CountClient *, long) -> void * { return nullptr; }),
                        "pathslot_isreadonly", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// A stand-in for the file manager's "workspace", which records what it is
// asked to reveal.
std::vector<std::string> g_revealed;

// Called from the middle of a test, so that the same test can first send "revealinfinder" while
// the class does not exist. Later calls do nothing, and the class stays registered until the
// process ends.
void register_workspace()
{
    static t_class *c = [] {
        // The class is looked up by name because this lambda captures nothing; by the time an
        // object is made, class_register below has run.
        t_class *k = class_new("workspace", as_method(+[]() -> void * {
                                   return object_alloc(class_findbyname(gensym("nobox"), gensym("workspace")));
                               }),
                               nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(k, as_method(+[](t_object *, t_symbol *path) { g_revealed.push_back(path->s_name); }),
                        "revealinfinder", ATOMTYPE_SYM, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    (void)c;
}

// The slots of the null client live outside any window and outlast it. SetUp therefore adds slots
// 5 and 6 to the four read-only ones, giving six rows, and TearDown takes the editable ones away
// again so that the next test starts from the same count.
class FilePreferences : public DataViewTest {
protected:
    static void SetUpTestSuite()
    {
        DataViewTest::SetUpTestSuite();
        jcolor_initclass();
        jcolorlistener_initclass();
        filepreferences_initclass();
    }
    void SetUp() override
    {
        DataViewTest::SetUp();
        // Neither slot gets a label or a folder, so a test that needs one sets it before it reads
        // the table.
        for (long slot = 5; slot <= 6; ++slot)
            pathslot_addslot(nullptr, slot, nullptr, PATHSLOT_RECURSIVE, nullptr, 0);
    }
    void TearDown() override
    {
        // Windows go before the slots they list. A test that frees a window itself must also take
        // it out of `made`, or it would be freed twice here.
        for (t_object *o : made)
            object_free(o);
        // Emptied from the last, each slot leaves completely.
        for (long n = pathslot_getprefsize(nullptr); n >= PATHSLOT_FIRST_EDITABLE; --n)
            pathslot_removeslot(nullptr, n);
        DataViewTest::TearDown();
    }
    // Makes a window and shows it. The owner and the "Embedded" switch are set before
    // filepreferences_doshow, so the table is built for the right client and with the right
    // columns. A null client stands for the slots that SetUp prepares.
    t_object *shown(t_object *client = nullptr, bool embedded = false)
    {
        t_object *fp = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("filepreferences"), 0, nullptr));
        made.push_back(fp);
        object_attr_setobj(fp, gensym("owner"), client);
        object_attr_setchar(fp, gensym("showincludeincollective"), embedded ? 1 : 0);
        filepreferences_doshow(fp);
        return fp;
    }
    // Reaches the table through the viewer box's "dv" attribute; null when the window has no
    // viewer.
    static t_jdataview *dv(t_object *fp)
    {
        t_object *viewer = filepreferences_viewer(fp);
        return viewer ? reinterpret_cast<t_jdataview *>(object_attr_getobj(viewer, gensym("dv"))) : nullptr;
    }
    static long rows(t_object *fp)
    {
        return jdataview_section_getnumrows(dv(fp), jdataview_getnthsection(dv(fp), 0));
    }
    // A row's reference is the slot number itself cast to a pointer, so slot 5 is the reference 5.
    // It must never be dereferenced.
    static t_rowref slot(long n) { return reinterpret_cast<t_rowref>(static_cast<intptr_t>(n)); }
    static std::string cell(t_object *fp, const char *column, long n)
    {
        char text[256] = "";
        jdataview_getcelltext(dv(fp), gensym(column), slot(n), text, sizeof text);
        return text;
    }
    // The windows that TearDown frees.
    std::vector<t_object *> made;
};

TEST_F(FilePreferences, TheWindowListsTheSlotsAndAddpathAddsTheNext)
{
    t_object *fp = shown();
    ASSERT_NE(nullptr, dv(fp));
    t_object *window = jbox_get_patcher(filepreferences_viewer(fp));
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_defrect(window, &r);
    EXPECT_EQ(200, r.x);
    EXPECT_EQ(585, r.width);
    EXPECT_EQ(380, r.height);
    EXPECT_STREQ("File Preferences", jpatcher_get_title(window)->s_name);
    // The window was shown with `embedded` false, so the column is absent rather than merely
    // hidden.
    EXPECT_EQ(nullptr, jdataview_getnamedcolumn(dv(fp), gensym("includeincollective")));
    EXPECT_EQ(6, rows(fp));
    // With six slots the next number is 7, and the new slot's label is made from that number. It
    // starts with no folder and with subfolders on.
    object_method(fp, gensym("addpath"));
    EXPECT_EQ(7, rows(fp));
    EXPECT_EQ("userpath_7", cell(fp, "name", 7));
    EXPECT_EQ("<none>", cell(fp, "path", 7));
    EXPECT_EQ(PATHSLOT_RECURSIVE, pathslot_getflags(nullptr, 7));
}

TEST_F(FilePreferences, RemovingKeepsInnerLabelsAndDropsTheLastRow)
{
    // Added before the window is shown, so the table starts with seven rows and slot 5 is an inner
    // one.
    pathslot_addslot(nullptr, 7, nullptr, PATHSLOT_RECURSIVE, gensym("seven"), 0);
    pathslot_setname(nullptr, 5, gensym("five"));
    t_object *fp = shown();
    ASSERT_EQ(7, rows(fp));
    // An inner slot keeps its row and its label, since taking it out would renumber slots 6 and 7.
    // Only removing the last slot, 7, shortens the table, from seven rows to six.
    filepreferences_removeslots(fp, {5});
    EXPECT_EQ(7, rows(fp));
    EXPECT_EQ("five", cell(fp, "name", 5));
    filepreferences_removeslots(fp, {7});
    EXPECT_EQ(6, rows(fp));
    // Slot 2 comes first and is read-only, so the whole request is refused and slot 6, editable
    // and last, stays too.
    filepreferences_removeslots(fp, {2, 6});
    EXPECT_EQ(6, rows(fp)) << "a read-only first selection removes nothing";
}

// Read-only slots refuse edits of every column.
TEST_F(FilePreferences, SlotsOneToFourRefuseEdits)
{
    t_object *fp = shown();
    t_atom label;
    atom_setsym(&label, gensym("mine"));
    // The two ends of the read-only range.
    for (long n : {1L, 4L}) {
        jdataview_setcellvalue(dv(fp), gensym("name"), slot(n), 1, &label);
        EXPECT_EQ("<none>", cell(fp, "name", n)) << n;
        // Starting from -1 shows that the 0 below was written by the call.
        long kind = -1, options = -1;
        t_symbol *extra = nullptr;
        jdataview_getcellcomponent(dv(fp), gensym("name"), slot(n), &kind, &options, &extra);
        EXPECT_EQ(0, kind) << "no editor for a read-only row";
    }
    // The same label is accepted by slot 5, the first editable one, so the refusals above come
    // from the slot and not from the value.
    jdataview_setcellvalue(dv(fp), gensym("name"), slot(5), 1, &label);
    EXPECT_EQ("mine", cell(fp, "name", 5));
}

// A client's rows follow its count; "Embedded" greys "Subfolders".
TEST_F(FilePreferences, AClientsRowsFollowItsCountAndEmbeddedGreysSubfolders)
{
    auto *client = static_cast<CountClient *>(object_alloc(count_client_class()));
    client->rows = 8;
    client->flags = PATHSLOT_RECURSIVE;
    t_object *fp = shown(&client->ob, true);
    ASSERT_NE(nullptr, jdataview_getnamedcolumn(dv(fp), gensym("includeincollective")));
    EXPECT_EQ(8, rows(fp));
    // The count changes behind the window's back; the update call makes the table ask again and
    // drop rows 6 to 8.
    client->rows = 5;
    filepreferences_updatepaths(fp);
    EXPECT_EQ(5, rows(fp));
    t_object *view = new_testview();
    // Greying is told to a view's peer, so the table needs a view before the edit is made.
    jdataview_patchervis(dv(fp), view, nullptr);
    RecordingPeer *peer = last_peer();
    t_atom on;
    atom_setlong(&on, 1);
    // The edit adds the collective flag and keeps the recursive one: "Subfolders" is greyed, not
    // cleared, and so comes back unchanged when "Embedded" is turned off.
    jdataview_setcellvalue(dv(fp), gensym("includeincollective"), slot(2), 1, &on);
    EXPECT_EQ(PATHSLOT_RECURSIVE | PATHSLOT_COLLECTIVE, client->flags);
    ASSERT_FALSE(peer->enabled.empty());
    EXPECT_EQ(0, peer->enabled.back());
    atom_setlong(&on, 0);
    jdataview_setcellvalue(dv(fp), gensym("includeincollective"), slot(2), 1, &on);
    EXPECT_EQ(PATHSLOT_RECURSIVE, client->flags);
    EXPECT_EQ(1, peer->enabled.back());
    // Order matters: the view leaves the table before its peer and itself are freed, and the
    // client goes last because the window has it as owner. Emptying `made` keeps TearDown from
    // freeing the window again.
    jdataview_patcherinvis(dv(fp), view);
    delete peer;
    object_free(view);
    object_free(fp);
    made.clear();
    object_free(&client->ob);
}

// "listpaths" shows the search path in a text window titled "Path List".
TEST_F(FilePreferences, ListpathsShowsTheSearchPathInATextWindow)
{
    // Must come before "listpaths", so that the text window is caught when it opens.
    catch_text_windows();
    // A writable array, because mkdtemp replaces the X's in place. The final name is not known
    // beforehand, so the check below looks only for the fixed part.
    char folder[] = "/tmp/vyl-fp-listXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    pathslot_setpath(nullptr, 5, gensym(folder));
    t_object *fp = shown();
    object_method(fp, gensym("listpaths"));
    const ShownText shown = take_text_window();
    EXPECT_EQ("Path List", shown.title);
    EXPECT_NE(std::string::npos, shown.text.find("vyl-fp-list")) << shown.text;
    rmdir(folder);
}

// Each command's enabling follows the selection: remove needs a first
// selected slot that is editable; reveal asks a "workspace" for each
// selected slot with a folder.
TEST_F(FilePreferences, CommandsFollowTheSelectionAndRevealAsksTheWorkspace)
{
    // Slot 5 alone gets a folder; slot 6 stays without one for the reveal check at the end.
    pathslot_setpath(nullptr, 5, gensym("/tmp/five"));
    t_object *fp = shown();
    t_object *view = new_testview(); // the selection is the view's
    jdataview_patchervis(dv(fp), view, nullptr);
    RecordingPeer *peer = last_peer();
    // Returns whether the command is enabled; `handled` separately says whether the window knows
    // the command at all.
    const auto enabled = [&](const char *command) {
        t_atom_long handled = 0;
        const long on = long(reinterpret_cast<t_ptr_int>(
            object_method(fp, gensym("updatecommand"), gensym(command), &handled)));
        EXPECT_EQ(1, handled) << command;
        return on;
    };
    // In {5, 2} the first selected slot is 5, so removal is enabled although slot 2 is read-only.
    // In {6} reveal is enabled although that slot has no folder: enabling looks at the selection,
    // and the folder is checked only when the command runs.
    const struct {
        std::vector<long> selected;
        long remove, reveal;
    } cases[] = {{{}, 0, 0}, {{2}, 0, 1}, {{5, 2}, 1, 1}, {{6}, 1, 1}};
    for (const auto &c : cases) {
        jdataview_selectnone(dv(fp));
        for (long n : c.selected)
            jdataview_selectrow(dv(fp), slot(n), 0);
        EXPECT_EQ(1, enabled("addpath"));
        EXPECT_EQ(1, enabled("listpaths"));
        EXPECT_EQ(c.remove, enabled("removepath")) << c.selected.size();
        EXPECT_EQ(c.reveal, enabled("revealinfinder")) << c.selected.size();
    }
    t_atom_long handled = 0;
    object_method(fp, gensym("updatecommand"), gensym("cut"), &handled);
    EXPECT_EQ(0, handled) << "not the window's command";

    object_method(fp, gensym("revealinfinder")); // no workspace class: nothing happens
    register_workspace();
    // The record is global, so paths from an earlier run must go first.
    g_revealed.clear();
    jdataview_selectnone(dv(fp));
    for (long n : {5L, 6L})
        jdataview_selectrow(dv(fp), slot(n), 0);
    object_method(fp, gensym("revealinfinder"));
    EXPECT_EQ(g_revealed, std::vector<std::string>{"/tmp/five"}) << "a slot without a folder is left out";
    jdataview_patcherinvis(dv(fp), view);
    delete peer;
    object_free(view);
}

// Every cell and header names its clue in the window's category; the
// table's colours are the named interface colours.
TEST_F(FilePreferences, CluesAreNamedAndColoursFollowTheInterface)
{
    t_object *fp = shown();
    // Both strings are allocated by the call and belong to the caller, so they are freed before
    // the same pointers are used for the header's clue.
    char *headline = nullptr, *text = nullptr;
    char named = 0, usertext = 0;
    ASSERT_EQ(0, jdataview_getcellclue(dv(fp), gensym("path"), slot(5), &headline, &text, &named, &usertext));
    EXPECT_STREQ("filepreferenceswindow", headline);
    EXPECT_STREQ("path", text);
    EXPECT_EQ(1, named);
    sysmem_freeptr(headline);
    sysmem_freeptr(text);
    ASSERT_EQ(0, jdataview_getcolumnheaderclue(dv(fp), jdataview_getnamedcolumn(dv(fp), gensym("recursive")),
                                               &headline, &text, &named));
    EXPECT_STREQ("recursive", text);
    sysmem_freeptr(headline);
    sysmem_freeptr(text);

    const t_jrgba pink = {1.0, 0.5, 0.5, 1.0}, grey = {0.5, 0.5, 0.5, 1.0};
    // The colour exists before the second window is made, so that its table starts grey. Setting
    // it to pink then reaches the open table without showing it again: red goes from 0.5 to 1.0,
    // while green is 0.5 in both colours.
    jcolor_new(gensym("inspector_selectedrow"), &grey, nullptr, JCOLOR_FLAG_NOOFFCOLOR, nullptr, nullptr);
    t_object *later = shown();
    t_jrgba now;
    jdataview_getselectcolor(dv(later), &now);
    EXPECT_DOUBLE_EQ(0.5, now.red);
    jcolor_setcolor(gensym("inspector_selectedrow"), &pink, nullptr);
    jdataview_getselectcolor(dv(later), &now);
    EXPECT_DOUBLE_EQ(1.0, now.red);
    EXPECT_DOUBLE_EQ(0.5, now.green);
}

} // namespace
