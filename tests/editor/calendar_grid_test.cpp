// The activity calendar's month grid box "calendargrid": the cells of a
// table of months (first weekday, leap years, the neighbouring months),
// the arrows' bounds, the fill and frame of painted days, and which
// presses ask the model for a day's menu.
#include <gtest/gtest.h>

#include <vector>

#include "box_paint_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/calendar_grid.h"
#include "vyl/internal/jcolor.h"

namespace {

using namespace patchertest;

uint32_t s_now = 0;
long s_firstweekday = 1;

uint32_t fixed_now()
{
    return s_now;
}

long fixed_firstweekday()
{
    return s_firstweekday;
}

uint32_t seconds_of(int year, int month, int day)
{
    t_datetime d{};
    d.year = uint32_t(year);
    d.month = uint32_t(month);
    d.day = uint32_t(day);
    d.hour = 10;
    return systime_datetoseconds(&d);
}

/* A model that answers day states from a table (day of the month to
   state) and records the dates it is asked menus for. */
struct Model {
    t_object ob;
    std::vector<long> *states;
    std::vector<long> *asked;
};

t_object *new_model(std::vector<long> *states, std::vector<long> *asked)
{
    static t_class *c = [] {
        t_class *made = class_new("tcalendarmodel", nullptr, nullptr, sizeof(Model), nullptr, 0);
        class_addmethod(made, as_method(+[](Model *x, t_atom_long, t_atom_long, t_atom_long day, long *state) {
                            *state = day < long(x->states->size()) ? (*x->states)[size_t(day)] : 0;
                        }),
                        "getdaystate", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Model *x, const t_datetime *date, void **menu) {
                            x->asked->push_back(long(date->day));
                            *menu = nullptr;
                        }),
                        "calendarmenu", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *m = static_cast<Model *>(object_alloc(c));
    m->states = states;
    m->asked = asked;
    return &m->ob;
}

class CalendarGrid : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        calendargrid_initclass();
        calendar_setclock(fixed_now);
        calendargrid_setfirstweekday(fixed_firstweekday);
        s_firstweekday = 1;
        // Colours that tell the parts apart.
        const struct {
            const char *name;
            t_jrgba colour;
        } colours[] = {
            {"browser_background", {1, 1, 1, 1}},      {"toolbar_enabled_off", {0.2, 0.2, 0.2, 1}},
            {"calendar_activity", {0, 0, 1, 1}},       {"calendar_success", {0, 1, 0, 1}},
            {"vylwindow_posttext", {0, 0, 0, 1}},      {"toolbar_disabled_active", {1, 0, 0, 1}},
            {"inspector_header_background", {0.9, 0.9, 0.9, 1}}, {"inspector_headerline", {0.5, 0.5, 0.5, 1}},
            {"inspector_selectedrow", {1, 1, 0, 1}},
        };
        jcolor_initclass();
        for (const auto &c : colours)
            jcolor_new(gensym(c.name), &c.colour, nullptr, 0, nullptr, nullptr);
        watch();
    }
    void TearDown() override
    {
        calendar_setclock(nullptr);
        calendargrid_setfirstweekday(nullptr);
        PatcherTest::TearDown();
    }
    // A 210 by 210 grid made while now is the date: cells of 30 pixels.
    t_object *grid_at(int year, int month, int day)
    {
        s_now = seconds_of(year, month, day);
        t_object *box = make_text("@vylclass calendargrid @patching_rect 0 0 210 210");
        EXPECT_NE(box, nullptr);
        return box;
    }
    struct Cell {
        long day, state, today, inmonth;
    };
    static Cell cell(t_object *box, long i)
    {
        Cell c{};
        calendargrid_getstate(box, i, &c.day, &c.state, &c.today, &c.inmonth);
        return c;
    }
    void mouse(t_object *box, const char *what, double x, double y)
    {
        t_pt p = {x, y};
        object_method(box, gensym(what), &view->ob, p, 0L);
    }
    static t_jrgba colour(const char *name)
    {
        t_jrgba on = {0, 0, 0, 1}, off;
        jcolor_getcolor(gensym(name), &on, &off);
        return on;
    }
};

TEST_F(CalendarGrid, MonthsStartInTheirWeekdaysCellAndShowTheirNeighbours)
{
    const struct {
        int year, month;
        long firstweekday;
        long first_cell; // of day 1
        long length;
    } cases[] = {
        {2024, 6, 1, 6, 30}, // begins on a Saturday
        {2024, 6, 2, 5, 30}, // Monday first
        {2024, 9, 1, 0, 30}, // begins on a Sunday
        {2024, 9, 2, 6, 30},
        {2024, 2, 1, 4, 29}, // a leap year
        {2023, 2, 1, 3, 28},
        {2000, 2, 1, 2, 29},
        {2019, 2, 2, 4, 28}, // begins on a Friday, Monday first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " first " +
                     std::to_string(c.firstweekday));
        s_firstweekday = c.firstweekday;
        t_object *box = grid_at(c.year, c.month, 15);
        const Cell one = cell(box, c.first_cell);
        EXPECT_EQ(one.day, 1);
        EXPECT_TRUE(one.inmonth);
        if (c.first_cell > 0) {
            const Cell before = cell(box, c.first_cell - 1);
            EXPECT_FALSE(before.inmonth);
            EXPECT_GE(before.day, 28); // the last of the month before
        }
        const Cell last = cell(box, c.first_cell + c.length - 1);
        EXPECT_EQ(last.day, c.length);
        EXPECT_TRUE(last.inmonth);
        for (long k = 0; k < 3; ++k) {
            const Cell after = cell(box, c.first_cell + c.length + k);
            EXPECT_EQ(after.day, k + 1);
            EXPECT_FALSE(after.inmonth);
        }
        object_free(box);
    }
    EXPECT_STREQ(calendargrid_monthname(0), "");
    EXPECT_STREQ(calendargrid_monthname(13), "");
    EXPECT_STREQ(calendargrid_monthname(6), "June");
}

TEST_F(CalendarGrid, TodayIsFramedAlsoInANeighbouringMonthsCell)
{
    t_object *box = grid_at(2024, 7, 1); // July 2024 begins on a Monday: cell 1
    EXPECT_TRUE(cell(box, 1).today);
    EXPECT_FALSE(cell(box, 2).today);
    mouse(box, "mouseup", 0, 0); // nothing hit
    Canvas canvas(210, 210);
    boxpainttest::paint(box, canvas);
    const t_jrgba frame = colour("toolbar_enabled_off");
    // The cell of day 1: x 30, y 30 (below the title row), framed 2 px inside.
    EXPECT_TRUE(boxpainttest::near(canvas.image().getPixelAt(31, 45), frame));
    EXPECT_TRUE(boxpainttest::near(canvas.image().getPixelAt(45, 31), frame));
    EXPECT_FALSE(boxpainttest::near(canvas.image().getPixelAt(65, 45), frame)) << "day 2 is not framed";

    object_free(box);
}

TEST_F(CalendarGrid, DaysWithActivityAreFilledByTheirState)
{
    std::vector<long> states(32, 0), asked;
    states[10] = 1;
    states[12] = 2;
    t_object *box = grid_at(2024, 6, 20); // June: day d in cell 5 + d
    t_object *model = new_model(&states, &asked);
    extra.push_back(model);
    object_attr_setobj(box, gensym("model"), model);
    Canvas canvas(210, 210);
    boxpainttest::paint(box, canvas);
    auto at = [&](long day) {
        const long i = 5 + day;
        return canvas.image().getPixelAt(int(i % 7) * 30 + 4, int(i / 7 + 1) * 30 + 4);
    };
    EXPECT_TRUE(boxpainttest::near(at(10), colour("calendar_activity")));
    EXPECT_TRUE(boxpainttest::near(at(12), colour("calendar_success")));
    EXPECT_TRUE(boxpainttest::near(at(11), colour("browser_background")));
    EXPECT_EQ(cell(box, 15).state, 1);
    EXPECT_EQ(cell(box, 40).state, 0) << "a day of July has no state";
    object_free(box);
}

TEST_F(CalendarGrid, TheNextMonthsDaysAreDrawnInTheDisabledColour)
{
    t_object *box = grid_at(2024, 2, 10); // 1 March in cell 33, 29 February in cell 32
    Canvas canvas(210, 210);
    boxpainttest::paint(box, canvas);
    auto inks = [&](long i, const char *name) {
        int count = 0;
        const int x0 = int(i % 7) * 30, y0 = int(i / 7 + 1) * 30;
        for (int y = y0 + 5; y < y0 + 25; ++y)
            for (int x = x0 + 5; x < x0 + 25; ++x)
                count += boxpainttest::near(canvas.image().getPixelAt(x, y), colour(name));
        return count;
    };
    EXPECT_GT(inks(33, "toolbar_disabled_active"), 0);
    EXPECT_EQ(inks(33, "vylwindow_posttext"), 0);
    EXPECT_GT(inks(32, "vylwindow_posttext"), 0);
    EXPECT_EQ(inks(32, "toolbar_disabled_active"), 0);
    object_free(box);
}

TEST_F(CalendarGrid, TheArrowsStopAtTheCurrentMonthAndAtJanuary2009)
{
    t_object *box = grid_at(2024, 3, 15);
    Canvas canvas(210, 210);
    boxpainttest::paint(box, canvas);
    // The title row is 30 high; the arrows sit either side of a 105-wide title.
    const double next_x = 105 - 52.5 + 105 + 14 + 3, prev_x = 105 - 52.5 - 22 + 3, arrow_y = 15;
    long year = 0, month = 0;
    mouse(box, "mouseup", next_x, arrow_y);
    calendargrid_getshownmonth(box, &year, &month);
    EXPECT_EQ(month, 3) << "no month after the current one";
    for (int i = 0; i < 3; ++i) {
        mouse(box, "mouseup", prev_x, arrow_y);
        boxpainttest::paint(box, canvas);
    }
    calendargrid_getshownmonth(box, &year, &month);
    EXPECT_EQ(year * 100 + month, 202312);
    mouse(box, "mouseup", next_x, arrow_y);
    calendargrid_getshownmonth(box, &year, &month);
    EXPECT_EQ(year * 100 + month, 202401) << "three months back the next arrow works";
    object_free(box);

    box = grid_at(2009, 1, 10);
    boxpainttest::paint(box, canvas);
    mouse(box, "mouseup", prev_x, arrow_y);
    calendargrid_getshownmonth(box, &year, &month);
    EXPECT_EQ(year * 100 + month, 200901) << "nothing before January 2009";
    object_free(box);
}

TEST_F(CalendarGrid, OnlyAPressOnAnActiveDayOfTheMonthAsksForItsMenu)
{
    std::vector<long> states(32, 0), asked;
    states[1] = 1;
    states[10] = 2;
    states[30] = 1;
    t_object *box = grid_at(2024, 6, 20); // June 2024: day d in cell 5 + d, 30 px cells
    t_object *model = new_model(&states, &asked);
    extra.push_back(model);
    object_attr_setobj(box, gensym("model"), model);
    const struct {
        double x, y;
        long asks; // the day asked for, or 0
    } cases[] = {
        {6 * 30 + 5, 30 + 5, 1},   // day 1, cell 6
        {1 * 30 + 5, 90 + 5, 10},  // day 10, cell 15
        {2 * 30 + 5, 90 + 5, 0},   // day 11: no activity
        {0 * 30 + 5, 30 + 5, 0},   // 26 May: the month before
        {100, 10, 0},              // the title row
        {210, 210, 0},             // the far corner: cell 41, 6 July, not cell 48
        {0 * 30 + 5, 180 + 5, 30}, // day 30, cell 35
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        asked.clear();
        mouse(box, "mousedown", c.x, c.y);
        EXPECT_EQ(asked, c.asks ? std::vector<long>{c.asks} : std::vector<long>{});
    }
    states.assign(32, 1); // every day active: the far corner's cell is still July's
    asked.clear();
    mouse(box, "mousedown", 210, 210);
    EXPECT_TRUE(asked.empty());
    mouse(box, "mousedown", 209, 209);
    EXPECT_TRUE(asked.empty());
    object_free(box);
}

} // namespace
