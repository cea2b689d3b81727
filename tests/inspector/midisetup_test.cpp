// The MIDI Setup table without a display: a row per port in "Inputs" and
// "Outputs", the cells of each column, the edits that reach the driver and
// the MIDI objects, bad menu values, and the window its owner makes.
#include "dataview_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/jdataview.h"
#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/midisetup.h"
#include "vyl/internal/midisystem.h"

namespace {

using namespace dataviewtest;

// A driver that only logs "portenable"; a MIDI object stand-in that logs
// "inportupdate".
std::vector<std::string> &heard_log()
{
    // One log for the whole program, because the handlers below are plain function pointers and
    // cannot carry a pointer to the fixture. SetUp clears it for each test.
    static std::vector<std::string> log;
    return log;
}

t_object *new_driver()
{
    // The class is made and registered on the first call; later calls just allocate another
    // instance. Its constructor returns null, so instances are taken from object_alloc directly.
    static t_class *c = [] {
        t_class *made = class_new("setup_testdriver", as_method(+[]() -> void * { return nullptr; }), nullptr,
                                  sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(+[](t_object *, t_midiportinfo *p, long old) {
                            heard_log().push_back("portenable " + std::string(p->p_name->s_name) + " " +
                                                  std::to_string(old));
                        }),
                        "portenable", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

class MidiSetup : public DataViewTest {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite. The MIDI system and its instance are set up before the table's
        // class, and SetUp checks that the instance is there.
        DataViewTest::SetUpTestSuite();
        sysmidi_initclass();
        sysmidi_ui_initclass();
        sysmidi_createinstance();
        midisetup_initclass();
    }
    void SetUp() override
    {
        DataViewTest::SetUp();
        ASSERT_NE(nullptr, sysmidi_getinstance());
        heard_log().clear();
        driver = new_driver();
        // The argument after the driver is 1 for an input and 0 for an output, which gives two
        // rows in "Inputs" and one in "Outputs".
        a = sysmidi_createport(sysmidi_uniqueid(), 0, gensym("A"), driver, 1, SYSMIDI_PORT_ENABLED);
        b = sysmidi_createport(sysmidi_uniqueid(), 0, gensym("B"), driver, 1, SYSMIDI_PORT_ENABLED);
        out = sysmidi_createport(sysmidi_uniqueid(), 0, gensym("Out"), driver, 0, SYSMIDI_PORT_ENABLED);
        // Letters count from 1, so A holds "a". B keeps 0, which is shown as "-".
        a->p_abbrev = 1;
        viewer = make_text("@vylclass deviceviewer @patching_rect 0 0 386 400");
    }
    void TearDown() override
    {
        // The table goes first, since its rows are the port structs themselves. The driver goes
        // last, after the ports that were made with it.
        object_free(viewer);
        for (t_midiportinfo *p : {a, b, out})
            p->p_deleted = 1;
        sysmidi_deletemarked(1);
        sysmidi_deletemarked(0);
        object_free(driver);
        DataViewTest::TearDown();
    }
    t_jdataview *dv() { return reinterpret_cast<t_jdataview *>(object_attr_getobj(viewer, gensym("dv"))); }
    static long rows_in(t_jdataview *view, const char *name)
    {
        for (long k = 0; k < jdataview_numsections(view); ++k) {
            t_jsection *section = jdataview_getnthsection(view, k);
            if (jdataview_section_getname(view, section) == gensym(name))
                return jdataview_section_getnumrows(view, section);
        }
        // Tells a missing section from an empty one, which would give 0.
        return -1;
    }
    std::string cell(const char *column, t_midiportinfo *p)
    {
        char text[64] = "";
        jdataview_getcelltext(dv(), gensym(column), p, text, sizeof text);
        return text;
    }
    void set(const char *column, t_midiportinfo *p, long value)
    {
        t_atom v;
        atom_setlong(&v, value);
        // For menu columns the value is the index of the chosen item, not the text or number that
        // the cell shows.
        jdataview_setcellvalue(dv(), gensym(column), p, 1, &v);
    }
    t_object *driver = nullptr, *viewer = nullptr;
    t_midiportinfo *a = nullptr, *b = nullptr, *out = nullptr;
};

TEST_F(MidiSetup, RowsAndCells)
{
    EXPECT_EQ(2, rows_in(dv(), "Inputs"));
    EXPECT_EQ(1, rows_in(dv(), "Outputs"));
    EXPECT_EQ("a", cell("abbrev", a));
    EXPECT_EQ("-", cell("abbrev", b));
    EXPECT_EQ("B", cell("name", b));

    // B's letters: "_" and a to z, a taken by A.
    t_atom items[32];
    // Goes in as the room in items and comes back as the number of entries: "_" plus 26 letters is
    // 27, so "z" is at index 26.
    long count = 32, current = -1;
    char *enabled = nullptr;
    jdataview_getcellmenu(dv(), gensym("abbrev"), b, &count, items, &enabled, &current);
    ASSERT_EQ(27, count);
    EXPECT_STREQ("_", atom_getsym(items)->s_name);
    EXPECT_STREQ("z", atom_getsym(items + 26)->s_name);
    EXPECT_EQ(0, enabled[1]) << "a is A's";
    EXPECT_EQ(1, enabled[2]);
    sysmem_freeptr(enabled);

    set("offset", b, 2);
    // The edit passes a menu index and the port stores the offset itself: index 2 becomes 32.
    EXPECT_EQ(32, b->p_offset);
    EXPECT_EQ("32", cell("offset", b));
    for (long bad : {-1L, 20L})
        set("offset", b, bad);
    EXPECT_EQ(32, b->p_offset) << "an offset outside 0 to 19 changes nothing";
    for (long bad : {-1L, 27L})
        set("abbrev", b, bad);
    // -1 and 27 lie just outside the menu's 0 to 26, so B still has no letter.
    EXPECT_EQ(0, b->p_abbrev);
    set("abbrev", b, 3);
    // Index 0 is "_", so 3 is "c".
    EXPECT_EQ("c", cell("abbrev", b));

    b->p_displayflags = 4;
    long style = 0, second = 0;
    jdataview_getcelltextstyle(dv(), gensym("name"), b, &style, &second);
    EXPECT_EQ(2, style);
}

TEST_F(MidiSetup, SwitchingAPortOffTellsTheDriverAndTheObjects)
{
    t_class *c = patchertest::box_class("portlistener");
    // The class outlives the test, so the method is added just once even if the test is repeated
    // in the same process.
    if (!class_getmethod_object(c, gensym("inportupdate")))
        class_addmethod(c, as_method(+[](t_object *, t_midiportinfo *p, long isinput) {
                            heard_log().push_back("inportupdate " + std::string(p->p_name->s_name) + " " +
                                                  std::to_string(isinput));
                        }),
                        "inportupdate", ATOMTYPE_CANT, 0);
    ASSERT_NE(nullptr, make_text("@vylclass portlistener"));
    set("enable", a, 0);
    EXPECT_EQ(0, a->p_enabled);
    // The order counts: the driver hears of the change before the objects do. The first 1 is the
    // port's old state, the second says that it is an input.
    EXPECT_EQ((std::vector<std::string>{"portenable A 1", "inportupdate A 1"}), heard_log());
    EXPECT_EQ(gensym("A (disabled)"), sysmidi_getportname_decorated(a));
}

TEST_F(MidiSetup, TheWindowOpensAtItsRectangle)
{
    midisetup_show();
    t_object *shown = midisetup_viewer();
    ASSERT_NE(nullptr, shown);
    // The window is reached through its viewer box, as midisetup_show() is not asked for it.
    t_object *window = jbox_get_patcher(shown);
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_defrect(window, &r);
    EXPECT_EQ(300, r.x);
    EXPECT_EQ(386, r.width);
    EXPECT_EQ(400, r.height);
    EXPECT_STREQ("MIDI Setup", jpatcher_get_title(window)->s_name);
    // A port made while the window is open gets its row.
    t_midiportinfo *extra = sysmidi_createport(sysmidi_uniqueid(), 0, gensym("extra"), driver, 1, SYSMIDI_PORT_ENABLED);
    // Sent by hand to make the open table fill again; A, B and the new port give three inputs.
    object_notify(sysmidi_getinstance(), gensym("sysmidi_changed"), nullptr);
    t_jdataview *view = reinterpret_cast<t_jdataview *>(object_attr_getobj(shown, gensym("dv")));
    EXPECT_EQ(3, rows_in(view, "Inputs"));
    // Only marked here: the sweep in TearDown deletes it, after this window and its row are gone.
    extra->p_deleted = 1;
    object_free(window);
}

} // namespace
