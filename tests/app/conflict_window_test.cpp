// A frozen device's conflict window, with the application's collectives,
// projects and table box: the conflicts of the patcher's collective listed
// and shown one a row, the action cell red and bold until a version is
// chosen, the versions' size texts and "Newer" / "Older" items, the rows
// following the collective, and the window's place kept for the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collective_fixtures.h"
#include "vyl/internal/conflict_viewer.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"

namespace {

// A test writes its disk files, calls freeze to build the device, then open_window for the editor;
// table_of and patcher_of both go through the editor's viewer. Rows are numbered from 1 and travel
// as a t_rowref that holds the number itself.
class ConflictWindow : public CollectiveOnDisk {
protected:
    // Runs once for all tests of the fixture, with the home directory set up before the
    // application starts.
    static void SetUpTestSuite()
    {
        program_temp_home();
        startup_application();
        rcviewer_initclass();
    }
    // The device goes before the base class clears up. A test that frees the device itself must
    // set the member to null, or it would be freed twice here.
    void TearDown() override
    {
        if (device)
            object_free(device);
        CollectiveOnDisk::TearDown();
    }
    // One file as the device carries it. The date is that of the carried version, so a value below
    // the disk file's date makes the device's version the older one.
    struct Carried {
        std::string name, data;
        uint32_t date;
    };
    /* A frozen device named Beat whose collective carries the files, each
       choice left open as after a pass over a disk that changed since. */
    t_xpcoll *freeze(const std::vector<Carried> &files)
    {
        std::vector<Item> items;
        for (const Carried &f : files)
            items.push_back({f.name, 0, f.data, f.date});
        t_xpcoll *x = mount(items, vyl_fourcc("WAVE"));
        if (!x)
            return nullptr;
        // The actions are set after xpcoll_initmerge so that UNKNOWN is what remains, whatever the
        // merge set-up chose for an entry.
        xpcoll_initmerge(x, 0);
        for (const Carried &f : files)
            xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym(f.name.c_str())), XPCENTRY_ACTION_UNKNOWN);
        // Assigned only once the mount has worked, so a failed freeze leaves the member null and
        // TearDown has nothing to free. The name Beat comes back in the window's title.
        device = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        object_attr_setsym(device, gensym("name"), gensym("Beat"));
        object_attr_setobj(device, gensym("collective"), &x->c_ob);
        return x;
    }
    // The message's own result is not used: the editor is found under a key in the device's obex,
    // and the answer is null if nothing is stored there.
    t_object *open_window()
    {
        object_method(device, gensym("resolveconflicts"));
        t_object *editor = nullptr;
        object_obex_lookup(device, gensym("resolveconflicts_editor"), &editor);
        return editor;
    }
    t_object *viewer_of(t_object *editor)
    {
        return static_cast<t_object *>(object_method(editor, gensym("getviewer")));
    }
    // The table is the viewer's "dv" attribute; null means the editor has no viewer.
    t_jdataview *table_of(t_object *editor)
    {
        t_object *viewer = viewer_of(editor);
        return viewer ? reinterpret_cast<t_jdataview *>(object_attr_getobj(viewer, gensym("dv"))) : nullptr;
    }
    // The viewer is a box, and the patcher that holds it is the conflict window.
    t_object *patcher_of(t_object *editor)
    {
        t_object *viewer = viewer_of(editor);
        return viewer ? jbox_get_patcher(viewer) : nullptr;
    }
    // The text starts empty, so a row the table doesn't answer for reads as "".
    std::string cell(t_jdataview *dv, const char *column, long row)
    {
        char text[512] = "";
        jdataview_getcelltext(dv, gensym(column), reinterpret_cast<t_rowref>(t_ptr_int(row)), text, sizeof text);
        return text;
    }
    // count goes in as the room in items, 8, and comes back as the number of items filled in. The
    // enabled array is allocated by the call and freed here, since only the item names matter to
    // the tests.
    std::vector<std::string> menu(t_jdataview *dv, long row)
    {
        t_atom items[8];
        long count = 8;
        char *enabled = nullptr;
        jdataview_getcellmenu(dv, gensym("action"), reinterpret_cast<t_rowref>(t_ptr_int(row)), &count, items,
                              &enabled, nullptr);
        sysmem_freeptr(enabled);
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k)
            out.push_back(atom_getsym(items + k)->s_name);
        return out;
    }
    void command(t_object *editor, const char *name)
    {
        t_atom rv;
        object_method_typed(editor, gensym(name), 0, nullptr, &rv);
    }
    // Sets the cell as a pick from its menu would: item is the index into what menu() returns,
    // from 0, so 1 is the device's version and 2 the disk's.
    void choose(t_jdataview *dv, long row, long item)
    {
        t_atom a;
        atom_setlong(&a, item);
        jdataview_setcellvalue(dv, gensym("action"), reinterpret_cast<t_rowref>(t_ptr_int(row)), 1, &a);
    }

    t_object *device = nullptr;
};

TEST_F(ConflictWindow, ListsAConflictAndTakesTheChoiceOfAVersion)
{
    // on_disk returns the file's date, from which the device's dates are made. Taking 60 off makes
    // the device's loop.wav the older one, while same.wav keeps equal bytes and an equal date.
    const uint32_t disk = on_disk("loop.wav", "the disk's loop, longer");
    const uint32_t same = on_disk("same.wav", "same");
    t_xpcoll *x = freeze({{"loop.wav", "device loop", disk - 60}, {"same.wav", "same", same}});
    ASSERT_NE(x, nullptr);
    t_object *editor = open_window();
    ASSERT_NE(editor, nullptr) << console_joined();
    t_jdataview *dv = table_of(editor);
    ASSERT_NE(dv, nullptr);
    // Two files are carried but only loop.wav differs, so same.wav gets no row.
    ASSERT_EQ(jdataview_getnumrows(dv), 1);
    EXPECT_EQ(cell(dv, "name", 1), "loop.wav");
    // "device loop" is 11 characters and the disk's text 23. Only the size part is searched for,
    // as the rest of the cell depends on when the test runs.
    EXPECT_NE(cell(dv, "device", 1).find(" - 11 bytes"), std::string::npos) << cell(dv, "device", 1);
    EXPECT_NE(cell(dv, "disk", 1).find(" - 23 bytes"), std::string::npos) << cell(dv, "disk", 1);

    command(editor, "listconflicts");
    // The expected line is put together from the cells, so the console and the table must word
    // each version alike.
    const std::string line = "conflict 1: loop.wav: device (" + cell(dv, "device", 1) + "), disk (" +
                             cell(dv, "disk", 1) + ")";
    EXPECT_TRUE(console_has(line)) << console_joined();

    const auto row = reinterpret_cast<t_rowref>(t_ptr_int(1));
    // Answers whether the action cell is pure red, and its style number, where 1 is bold and 0
    // plain. It asks the table anew at each call, so it can follow every choice below.
    auto looks = [&] {
        t_jrgba colour = {};
        long style = 0;
        jdataview_getcelltextcolor(dv, gensym("action"), row, &colour);
        jdataview_getcelltextstyle(dv, gensym("action"), row, &style, nullptr);
        return std::pair{colour.red == 1 && colour.green == 0 && colour.blue == 0, style};
    };
    EXPECT_EQ(cell(dv, "action", 1), "Choose...");
    EXPECT_EQ(looks(), (std::pair{true, 1L})) << "undecided: red and bold";
    EXPECT_EQ(menu(dv, 1), (std::vector<std::string>{"No Action", "\xE2\x86\x90 Use (Older) Device Version",
                                                     "Use (Newer) Disk Version \xE2\x86\x92"}));
    struct Choice {
        long item, action;
        const char *text;
        bool red;
    };
    // The choices run on the same row, each from the state the last one left: item 0 takes a
    // decided row back to undecided, and item 7, past the three items of the menu, also ends as
    // undecided.
    for (const Choice &c : {Choice{2, XPCENTRY_ACTION_USEDISK, "Use Disk Version \xE2\x86\x92", false},
                            Choice{1, XPCENTRY_ACTION_USECOLLECTIVE, "\xE2\x86\x90 Use Device Version", false},
                            Choice{0, XPCENTRY_ACTION_UNKNOWN, "Choose...", true},
                            Choice{7, XPCENTRY_ACTION_UNKNOWN, "Choose...", true}}) {
        choose(dv, 1, c.item);
        // The choice must reach the collective's entry as well as the table's text.
        EXPECT_EQ(xpcentry_mergeaction(xpcoll_getnamedentry(x, gensym("loop.wav"))), c.action) << c.item;
        EXPECT_EQ(cell(dv, "action", 1), c.text) << c.item;
        EXPECT_EQ(looks().first, c.red) << c.item;
        EXPECT_EQ(looks().second, c.red ? 1 : 0) << c.item;
    }
}

TEST_F(ConflictWindow, SizesReadInBytesKilobytesAndMegabytesAndEqualDatesAreBothOlder)
{
    struct Size {
        const char *name;
        size_t bytes;
        const char *text;
    };
    // The sizes sit on the limits: 1023 is the last shown in bytes, 1024 the first in KB, and
    // 1048576, which is 1024 * 1024, the first in MB.
    const std::vector<Size> sizes = {{"a.wav", 1023, " - 1023 bytes"}, {"b.wav", 1024, " - 1 KB"},
                                     {"c.wav", 1048576, " - 1 MB"}};
    std::vector<Carried> files;
    // One more than the disk's date makes each device version the newer one, and the disk's four
    // bytes differ from it in size.
    for (const Size &s : sizes)
        files.push_back({s.name, std::string(s.bytes, 'd'), on_disk(s.name, "disk") + 1});
    t_xpcoll *x = freeze(files);
    ASSERT_NE(x, nullptr);
    // The device's version of the first file dated like the disk's.
    t_xpcentry *first = xpcoll_getnamedentry(x, gensym("a.wav"));
    // With the dates equal the file is still a conflict, as 1023 bytes stand against 4. Neither
    // date is later than the other, so both menu items say "(Older)".
    first->e_date = first->e_diskdate;
    t_object *editor = open_window();
    ASSERT_NE(editor, nullptr) << console_joined();
    t_jdataview *dv = table_of(editor);
    ASSERT_NE(dv, nullptr);
    ASSERT_EQ(jdataview_getnumrows(dv), 3);
    for (long row = 1; row <= 3; ++row) {
        // Only the end of the cell is compared, since the sizes close the text. The local name
        // device hides the fixture's member inside this loop.
        const std::string device = cell(dv, "device", row), text = sizes[size_t(row - 1)].text;
        EXPECT_EQ(device.substr(device.size() - text.size()), text) << row;
    }
    EXPECT_EQ(menu(dv, 1)[1], "\xE2\x86\x90 Use (Older) Device Version");
    EXPECT_EQ(menu(dv, 1)[2], "Use (Older) Disk Version \xE2\x86\x92");
    EXPECT_EQ(menu(dv, 2)[1], "\xE2\x86\x90 Use (Newer) Device Version");

    // The rows follow the collective: one conflict fewer goes from the end,
    // and back again it is appended.
    t_xpcentry *last = xpcoll_getnamedentry(x, gensym("c.wav"));
    const uint32_t disk_date = last->e_diskdate;
    // An entry without a disk date is no conflict. The field is written directly, so c_stale is
    // set by hand before the refresh to have the change seen; the rows go from 3 to 2, and to 3
    // again once the date is back.
    last->e_diskdate = 0;
    x->c_stale = 1;
    command(editor, "refreshconflicts");
    EXPECT_EQ(jdataview_getnumrows(dv), 2);
    EXPECT_EQ(cell(dv, "name", 2), "b.wav");
    EXPECT_EQ(cell(dv, "name", 3), "") << "a row past the conflicts answers nothing";
    last->e_diskdate = disk_date;
    x->c_stale = 1;
    command(editor, "refreshconflicts");
    EXPECT_EQ(jdataview_getnumrows(dv), 3);
    EXPECT_EQ(cell(dv, "name", 3), "c.wav");
}

TEST_F(ConflictWindow, OneWindowAPatcherOpeningWhereTheLastClosed)
{
    // The contents differ and the device's date is 1, so there is a conflict for the window to
    // show.
    on_disk("loop.wav", "disk");
    ASSERT_NE(freeze({{"loop.wav", "device", 1}}), nullptr);
    t_object *editor = open_window();
    ASSERT_NE(editor, nullptr) << console_joined();
    t_object *window = patcher_of(editor);
    ASSERT_NE(window, nullptr);
    // The attribute call allocates the atoms, since count and pointer go in empty, and they are
    // freed here. A failed call gives an empty list, which matches none of the expected places.
    auto rect_of = [](t_object *patcher) {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<double> rect;
        if (object_attr_getvalueof(patcher, gensym("rect"), &count, &atoms) == KERNEL_ERR_NONE)
            for (long k = 0; k < count; ++k)
                rect.push_back(atom_getfloat(atoms + k));
        sysmem_freeptr(atoms);
        return rect;
    };
    EXPECT_EQ(rect_of(window), (std::vector<double>{200, 100, 660, 380}));
    // Symbols are compared by pointer, as gensym gives the same one for the same text.
    EXPECT_EQ(object_attr_getsym(window, gensym("title")), gensym("Beat Conflicts"));
    EXPECT_EQ(open_window(), editor) << "showing again brings the same window";

    t_atom moved[4];
    // All four numbers differ from the first place, so a window opened there again could not pass
    // for one that kept its place.
    const double to[4] = {40, 60, 500, 300};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(moved + k, to[k]);
    object_attr_setvalueof(window, gensym("rect"), 4, moved);
    // The window is closed while the device lives on, and the device must then drop the editor it
    // had stored. The old editor and window pointers are not used after this.
    object_free(window);
    t_object *gone = nullptr;
    EXPECT_NE(object_obex_lookup(device, gensym("resolveconflicts_editor"), &gone), KERNEL_ERR_NONE);

    t_object *again = open_window();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rect_of(patcher_of(again)), (std::vector<double>(to, to + 4)));
    // The device's end takes the editor and its window with it (the
    // sanitizers watch for what is left).
    object_free(device);
    // Keeps TearDown from freeing the device a second time.
    device = nullptr;
}

} // namespace
