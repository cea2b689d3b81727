// The data view's two demonstration boxes without a display, each shown by
// a recording view: the table "jdatatest" builds and its answers, and the
// grid "fcb" with its list interface and the messages it ignores.
#include "dataview_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jdatatest.h"
#include "vyl/internal/native_call.h"

namespace {

using namespace dataviewtest;

// A test makes its box with box_of(), reads the data view through shown(), and talks to the box by
// messages. The boxes are freed here, while the peers and views that box_of() collects are left to
// the base fixture.
class DemoBoxes : public DataViewTest {
protected:
    static void SetUpTestSuite()
    {
        DataViewTest::SetUpTestSuite();
        jdatatest_initclass();
    }
    // The box, shown by a recording view; its data view is the view's.
    t_object *box_of(const char *text)
    {
        t_object *box = make_text(text);
        // Nothing has been collected yet at this point, so a text that makes no box leaves the
        // lists as they were, and the test's own ASSERT reports the null.
        if (!box)
            return nullptr;
        views.push_back(new_testview());
        // Showing the box makes its data view ask the recording maker for a peer, which is left in
        // last_peer(). It has to be collected before another box replaces it there.
        object_method(box, gensym("newpatcherview"), views.back());
        peers.push_back(last_peer());
        boxes.push_back(box);
        return box;
    }
    void TearDown() override
    {
        // Boxes go while their peers and views still exist. A peer that is told to forget its data
        // view meanwhile skips jdataview_forgetpeer in its destructor, when the base class deletes
        // it.
        for (t_object *box : boxes)
            object_free(box);
        boxes.clear();
        DataViewTest::TearDown();
    }
    // This is the data view of the peer made last, so with two boxes it belongs to the second. It
    // is null when no peer was made or when the peer has forgotten its data view.
    t_jdataview *shown() { return last_peer() ? last_peer()->dataview : nullptr; }
    std::string text(t_object *box, const char *column, long rowid)
    {
        // Starting empty makes a cell the box does not answer for read as "", which the grid test
        // relies on for columns and rows outside the grid.
        char buffer[64] = "";
        // object_method takes untyped arguments, so the size is passed at pointer width instead of
        // as a plain int.
        object_method(box, gensym("getcelltext"), gensym(column), row(rowid), buffer, reinterpret_cast<void *>(64));
        return buffer;
    }
    void send(t_object *box, const char *message, std::initializer_list<double> numbers, t_symbol *symbol = nullptr)
    {
        std::vector<t_atom> atoms;
        for (double n : numbers) {
            atoms.emplace_back();
            // Whole numbers become long atoms and the rest floats: {4, 5, 7.5} is sent as 4, 5 and
            // the float 7.5. A number must fit a long for this test to work.
            if (n == double(long(n)))
                atom_setlong(&atoms.back(), long(n));
            else
                atom_setfloat(&atoms.back(), n);
        }
        if (symbol) {
            atoms.emplace_back();
            atom_setsym(&atoms.back(), symbol);
        }
        typedmess(box, gensym(message), short(atoms.size()), atoms.data());
    }
    std::vector<t_object *> boxes;
};

TEST_F(DemoBoxes, TheTableBoxBuildsTwoSectionsAndFiveColumns)
{
    t_object *box = box_of("@vylclass jdatatest @patching_rect 10 10 320 240");
    ASSERT_NE(nullptr, box);
    t_jdataview *dv = shown();
    ASSERT_NE(nullptr, dv);
    EXPECT_EQ(40.0, jdataview_getcolumnheaderheight(dv));
    // The default section at index 0 counts too, so the two named sections stand at 1 and 2.
    ASSERT_EQ(3, jdataview_numsections(dv));
    EXPECT_EQ((std::vector<long>{1, 2}), rows_of(jdataview_getnthsection(dv, 1)));
    EXPECT_EQ((std::vector<long>{3, 4}), rows_of(jdataview_getnthsection(dv, 2)));
    EXPECT_STREQ("section two", jdataview_section_getname(dv, jdataview_getnthsection(dv, 2))->s_name);
    // These are labels, not names: the column labelled "checked?" is found by the name "four".
    const char *labels[] = {"one", "two", "three", "checked?", "five"};
    ASSERT_EQ(5, jdataview_getnumcolumns(dv));
    for (long i = 0; i < 5; ++i)
        EXPECT_STREQ(labels[i], jcolumn_getlabel(jdataview_getnthcolumn(dv, i))->s_name);
    t_jcolumn *three = jdataview_getnamedcolumn(dv, gensym("three"));
    EXPECT_EQ(0, jcolumn_getsortable(three));
    EXPECT_EQ(1, jcolumn_gethideable(three));
    EXPECT_STREQ("paint3", jcolumn_getcustompaint(three)->s_name);
    EXPECT_EQ(1, jcolumn_getcomponent(jdataview_getnamedcolumn(dv, gensym("four"))));
    EXPECT_EQ(0, jcolumn_getdraggable(jdataview_getnamedcolumn(dv, gensym("five"))));
    typedmess(box, gensym("addrow"), 0, nullptr);
    // Ids 1 to 4 are taken by the two other sections, so the added row gets 5.
    EXPECT_EQ((std::vector<long>{5}), rows_of(jdataview_getnthsection(dv, 0))) << "the default section";
}

TEST_F(DemoBoxes, TheTableBoxAnswersEachKindOfQuestion)
{
    t_object *box = box_of("@vylclass jdatatest");
    ASSERT_NE(nullptr, box);
    t_jdataview *dv = shown();
    // Column two answers with twice the row id: row 2 has the text 4, and row 3 has the value 6 in
    // the table below.
    EXPECT_EQ("4", text(box, "two", 2));
    EXPECT_EQ("1--3", text(box, "one", 3));
    EXPECT_EQ("3--0", text(box, "three", 7));
    EXPECT_EQ("0--4", text(box, "five", 4));
    // A count of 0 stands for a cell without a value, and its last field is not compared.
    const struct {
        const char *column;
        long row;
        long count;
        long value;
    } values[] = {{"two", 3, 1, 6}, {"four", 1, 1, 1}, {"four", 2, 1, 0}, {"four", 6, 1, 1},
                  {"five", 1, 1, 1}, {"five", 3, 1, 0}, {"five", 2, 0, 0}, {"one", 1, 0, 0}};
    for (const auto &each : values) {
        t_atom value[16];
        // The count is the room on the way in and the number of atoms on the way out, so it is set
        // afresh for each cell.
        long count = 16;
        jdataview_getcellvalue(dv, gensym(each.column), row(each.row), &count, value);
        EXPECT_EQ(each.count, count) << each.column << " " << each.row;
        if (count) {
            EXPECT_EQ(each.value, atom_getlong(value)) << each.column << " " << each.row;
        }
    }
    // Asking changes the answer for row 2, so the test compares two calls in a row instead of
    // expecting a fixed first answer.
    const long first = jdataview_getcelleditable(dv, gensym("one"), row(2));
    EXPECT_NE(first, jdataview_getcelleditable(dv, gensym("one"), row(2))) << "row 2 alternates";
    EXPECT_EQ(1, jdataview_getcelleditable(dv, gensym("one"), row(3)));
    for (long kind = 1; kind <= 5; ++kind) {
        // Starting at -1 tells a written 0 from no answer. Rows 1 to 4 give their own id as the
        // kind, and row 5 gives 0.
        long got = -1, options = -1;
        t_symbol *extra = nullptr;
        jdataview_getcellcomponent(dv, gensym("five"), row(kind), &got, &options, &extra);
        EXPECT_EQ(kind <= 4 ? kind : 0, got);
        EXPECT_EQ(0, options);
    }
    // Check states exist for row ids below 50 alone.
    t_atom on;
    atom_setlong(&on, 1);
    jdataview_setcellvalue(dv, gensym("four"), row(2), 1, &on);
    jdataview_setcellvalue(dv, gensym("four"), row(60), 1, &on);
    // The first pair spells out its type so that the list's element type can be deduced; the plain
    // braces after it then convert.
    for (auto [rowid, checked] : {std::pair{2L, 1L}, {60L, 0L}}) {
        t_atom value;
        long count = 1;
        jdataview_getcellvalue(dv, gensym("four"), row(rowid), &count, &value);
        EXPECT_EQ(checked, atom_getlong(&value)) << rowid;
    }
    atom_setlong(&on, 0);
    // Row 2 goes back to 0, the value the table above expects of it.
    jdataview_setcellvalue(dv, gensym("four"), row(2), 1, &on);
}

TEST_F(DemoBoxes, TheTableBoxsMessagesChangeItsColumns)
{
    t_object *box = box_of("@vylclass jdatatest");
    ASSERT_NE(nullptr, box);
    t_jdataview *dv = shown();
    LogCapture log;
    typedmess(box, gensym("bang"), 0, nullptr);
    EXPECT_TRUE(log.holds("test"));
    send(box, "deletecolumn", {}, gensym("nosuch"));
    EXPECT_TRUE(log.holds("no column nosuch to delete"));
    EXPECT_EQ(5, jdataview_getnumcolumns(dv));
    send(box, "colname", {}, gensym("x"));
    // The label changes while the name stays, so the column is still found as three.
    EXPECT_STREQ("oof!", jcolumn_getlabel(jdataview_getnamedcolumn(dv, gensym("three")))->s_name);
    // An atom of the wrong type takes the default.
    t_atom args[3];
    atom_setsym(args, gensym("extra"));
    atom_setsym(args + 1, gensym("Extra"));
    atom_setsym(args + 2, gensym("wide"));
    typedmess(box, gensym("addcolumn"), 3, args);
    t_jcolumn *extra = jdataview_getnamedcolumn(dv, gensym("extra"));
    ASSERT_NE(nullptr, extra);
    EXPECT_STREQ("Extra", jcolumn_getlabel(extra)->s_name);
    // The symbol "wide" stands where the width belongs, and no minimum or maximum is given, so all
    // three numbers are defaults.
    EXPECT_EQ(100, jcolumn_getwidth(extra));
    EXPECT_EQ(50, jcolumn_getminwidth(extra));
    EXPECT_EQ(200, jcolumn_getmaxwidth(extra));
    typedmess(box, gensym("addcolumn"), 0, nullptr);
    // The box starts with five columns and extra is the sixth, so the unnamed one is the seventh.
    EXPECT_NE(nullptr, jdataview_getnamedcolumn(dv, gensym("col 7")));
    t_atom property[2];
    atom_setsym(property, gensym("one"));
    atom_setlong(property + 1, 0);
    typedmess(box, gensym("setcolumnvisible"), 2, property);
    EXPECT_EQ(0, jcolumn_getvisible(jdataview_getnamedcolumn(dv, gensym("one"))));
    atom_setsym(property, gensym("nosuch"));
    typedmess(box, gensym("setcolumnwidth"), 2, property); // nothing happens
    send(box, "deletecolumn", {}, gensym("one"));
    EXPECT_EQ(nullptr, jdataview_getnamedcolumn(dv, gensym("one")));
}

TEST_F(DemoBoxes, TheGridIsMadeOnlyFromABoxDictionary)
{
    t_class *c = class_findbyname(gensym("box"), gensym("fcb"));
    ASSERT_NE(nullptr, c);
    t_atom number;
    atom_setlong(&number, 5);
    // The constructor is called directly, past the box text, with one number and then with no
    // arguments. Neither holds a box dictionary, so both calls give null.
    EXPECT_EQ(nullptr, vyl::native::call_as<void *>(c->c_newmess->m_fun, gensym("fcb"), 1L, &number));
    EXPECT_EQ(nullptr, vyl::native::call_as<void *>(c->c_newmess->m_fun, gensym("fcb"), 0L, (t_atom *)nullptr));
    t_object *box = box_of("@vylclass fcb");
    ASSERT_NE(nullptr, box);
    t_jdataview *dv = shown();
    EXPECT_EQ(10, jdataview_getnumcolumns(dv));
    EXPECT_EQ(10, jdataview_getnumrows(dv));
    // A cell starts as 20 + row * column, both counted from 0, while row ids start at 1. Row id 3
    // in "c 3" is 20 + 2 * 3 = 26, and row id 10 in "c 9" is 20 + 9 * 9 = 101.
    EXPECT_EQ("20.00", text(box, "c 0", 1));
    EXPECT_EQ("26.00", text(box, "c 3", 3));
    EXPECT_EQ("101.00", text(box, "c 9", 10));
    EXPECT_EQ("", text(box, "c 10", 1));
    EXPECT_EQ(0, jcolumn_getsortable(jdataview_getnthcolumn(dv, 0)));
}

TEST_F(DemoBoxes, TheGridTakesOnlyCellsInsideIt)
{
    t_object *box = box_of("@vylclass fcb");
    ASSERT_NE(nullptr, box);
    t_jdataview *dv = shown();
    // A selected cell is known by a red of exactly 0.67. The colour starts at zero, so a cell that
    // gets no colour counts as unselected. Both arguments count from 0, hence r + 1 for the row
    // id.
    auto selected = [&](long r, long c) {
        t_jrgba colour = {};
        jdataview_getcellcolor(dv, gensym(("c " + std::to_string(c)).c_str()), row(r + 1), 0, &colour);
        return colour.red == 0.67;
    };
    send(box, "setcell", {4, 5, 7.5});
    EXPECT_EQ("7.50", text(box, "c 5", 5));
    const struct {
        const char *message;
        std::vector<double> numbers;
        t_symbol *symbol;
    } ignored[] = {
        {"setcell", {10, 0, 1}, nullptr}, {"setcell", {0, -1, 1}, nullptr}, {"setcell", {0, 0}, gensym("x")},
        {"list", {10, 0}, nullptr},       {"list", {0}, gensym("x")},         {"list", {0, 10, 2}, nullptr},
    };
    for (const auto &each : ignored) {
        // send() takes an initializer list, which a stored vector cannot become, so the atoms are
        // built here, with the numbers as longs.
        std::vector<t_atom> atoms(each.numbers.size());
        for (size_t k = 0; k < atoms.size(); ++k)
            atom_setlong(&atoms[k], long(each.numbers[k]));
        if (each.symbol) {
            atoms.emplace_back();
            atom_setsym(&atoms.back(), each.symbol);
        }
        typedmess(box, gensym(each.message), short(atoms.size()), atoms.data());
    }
    // Cell 0 0 is the target of the setcell message whose value is a symbol, so its first value
    // must have survived.
    EXPECT_EQ("20.00", text(box, "c 0", 1));
    EXPECT_EQ("", text(box, "c 0", 11)) << "no row 10 yet";
    for (long r = 0; r < 10; ++r)
        for (long c = 0; c < 10; ++c)
            EXPECT_FALSE(selected(r, c)) << r << " " << c;
    send(box, "list", {2, 3});
    EXPECT_TRUE(selected(2, 3));
    // Row id 3 is row 2 counted from 0, so this selects cell 2 4, by the data view's own call
    // instead of a message.
    jdataview_selected(dv, gensym("c 4"), row(3));
    EXPECT_FALSE(selected(2, 3)) << "one cell at most";
    EXPECT_TRUE(selected(2, 4));
    typedmess(box, gensym("addrow"), 0, nullptr);
    typedmess(box, gensym("addcolumn"), 0, nullptr);
    EXPECT_EQ(11, jdataview_getnumrows(dv));
    // The new corner holds 0, not the 20 + 10 * 10 that the starting rule would give, so added
    // cells do not follow that rule.
    EXPECT_EQ("0.00", text(box, "c 10", 11));
    EXPECT_EQ("101.00", text(box, "c 9", 10)) << "old cells keep their values";
    EXPECT_TRUE(selected(2, 4)) << "and their selection";
}

} // namespace
