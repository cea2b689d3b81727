// What a box shows and is called: redraw requests coalesced per patcher
// (also from a worker thread), the presentation, background and click
// flags and what they tell the views, scripting names made unique, and
// font changes that keep the box's measured lines and width ratio.
#include "patcher_fixtures.h"

#include <thread>

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

// The log of calls that the class methods below make, in order, with the line count and width
// ratio that measuretext hands out. The same 3 and 0.5 must come back through fontfixwidth.
struct Measured {
    std::vector<std::string> calls;
    long lines = 3;
    double ratio = 0.5;
};

// The methods are plain functions called by the library and can't see the fixture, so they share
// this one record. SetUp puts it back to its defaults before each test.
Measured &measured()
{
    static Measured m;
    return m;
}

void measuretext(t_jbox *, t_symbol *rectname, long *lines, double *ratio)
{
    measured().calls.push_back(std::string("measure ") + rectname->s_name);
    *lines = measured().lines;
    *ratio = measured().ratio;
}

// std::to_string writes a double with six decimals, so a ratio of 0.5 is logged as "0.500000", the
// form the expected list uses.
void fontfixwidth(t_jbox *, t_symbol *rectname, long lines, double ratio)
{
    measured().calls.push_back(std::string("fix ") + rectname->s_name + " " + std::to_string(lines) + " " +
                               std::to_string(ratio));
}

// Logs the attribute's name, or "-" when there is none, and then passes the change on to
// jbox_fontchanged, so that logging does not swallow it.
void fontchanged(t_jbox *b, t_symbol *attr)
{
    measured().calls.push_back(std::string("fontchanged ") + (attr ? attr->s_name : "-"));
    jbox_fontchanged(b, attr);
}

// A fixed ratio whatever the font and size, so the converted size can be worked out by hand in the
// last test.
double stand_in_ratio(t_symbol *, double)
{
    return 1.2;
}

// Each test gets a "plainbox" class for boxes without extras and a "measuringbox" class whose font
// methods write to the shared log.
class BoxAppearance : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        measured() = Measured{};
        box_class("plainbox");
        // The methods are added inside a static initializer, so they go onto the class once,
        // however many tests run SetUp.
        static t_class *c = [] {
            t_class *made = box_class("measuringbox", {BOXFLAG_FONTATTR | BOXFLAG_TEXTJUSTIFICATION});
            class_addmethod(made, as_method(measuretext), "measuretext", ATOMTYPE_CANT, 0);
            class_addmethod(made, as_method(fontfixwidth), "fontfixwidth", ATOMTYPE_CANT, 0);
            class_addmethod(made, as_method(fontchanged), "fontchanged", ATOMTYPE_CANT, 0);
            return made;
        }();
        (void)c;
    }
    // The attributes given are put after the standard rectangle of 10 20 50 30, which the
    // presentation test reads back.
    t_object *box(const char *attrs = "")
    {
        return make_text((std::string("@vylclass plainbox @patching_rect 10 20 50 30 ") + attrs).c_str());
    }
    void set(t_object *b, const char *attr, const char *value)
    {
        // A zero count and a null pointer make atom_setparse allocate the atoms itself, so they
        // are freed here once the attribute has been set.
        long n = 0;
        t_atom *argv = nullptr;
        atom_setparse(&n, &argv, value);
        object_attr_setvalueof(b, gensym(attr), n, argv);
        sysmem_freeptr(argv);
    }
    long heard_of(const char *event, t_object *b)
    {
        return count_heard(event, b);
    }
};

TEST_F(BoxAppearance, RedrawRequestsCoalesceAndTheLastKindDecides)
{
    t_object *a = box(), *b = box();
    watch();
    // The patcher is given a visible view, since these tests look at what redraw requests send to
    // views.
    jpatcher_set_visibleviewcount(patcher, 1);
    // Box a asks for a full redraw and then for contents only; box b asks the other way round.
    // Each gets one notification, of the kind asked for last.
    jbox_redraw(rec(a));
    jbox_redrawcontents(rec(a));
    jbox_redrawcontents(rec(b));
    jbox_redraw(rec(b));
    // The requests above only leave marks. Running the queue is what sends the notifications, so
    // nothing may be counted before it.
    sched_dequeue();
    EXPECT_EQ(heard_of("redrawcontents", a), 1);
    EXPECT_EQ(heard_of("redraw", a), 0);
    EXPECT_EQ(heard_of("redraw", b), 1);
    EXPECT_EQ(heard_of("redrawcontents", b), 0);

    // Drops what was heard in the first half, where b already got a "redraw" that would spoil the
    // count below.
    heard().clear();
    t_object *c = make_text("@vylclass measuringbox");
    jbox_redrawpeers(rec(a));
    // Serves the marks at once, without waiting for the scheduler queue.
    jpatcher_redrawpendingnow(patcher);
    EXPECT_EQ(heard_of("redraw", b), 1) << "a peer is a box of the same class";
    EXPECT_EQ(heard_of("redraw", a), 0) << "not the box itself";
    EXPECT_EQ(heard_of("redraw", c), 0) << "nor a box of another class";
}

TEST_F(BoxAppearance, AViewCountGoneWrongIsPostedAndServesNothing)
{
    t_object *a = box();
    LogCapture log;
    jpatcher_set_visibleviewcount(patcher, -1);
    EXPECT_EQ(jpatcher_hasvisibleview(patcher), 0);
    EXPECT_TRUE(log.holds("patcher visviews negative"));
    // The count claims one view while the patcher has none registered. That is posted too, but the
    // answer stays 1.
    jpatcher_set_visibleviewcount(patcher, 1);
    EXPECT_EQ(jpatcher_hasvisibleview(patcher), 1) << "no view at all still answers 1";
    EXPECT_TRUE(log.holds("patcher visviews positive, but no views"));
    jbox_redraw(rec(a));
    // Listening starts only after the request, so the redraw counted below comes from the queue
    // and not from jbox_redraw itself.
    watch();
    sched_dequeue();
    EXPECT_EQ(heard_of("redraw", a), 1);
}

TEST_F(BoxAppearance, MarksFromAWorkerThreadAreServedOnTheMainThread)
{
    std::vector<t_object *> boxes;
    for (int k = 0; k < 8; ++k)
        boxes.push_back(box());
    watch();
    jpatcher_set_visibleviewcount(patcher, 1);
    std::thread worker([&] {
        // round % 2 + 1 gives 1, 2, 1, 2 and so on, so both kinds of mark keep replacing each
        // other on every box: 200 rounds over 8 boxes make 1600 requests.
        for (int round = 0; round < 200; ++round)
            for (t_object *b : boxes)
                jbox_redraw_imp(rec(b), round % 2 + 1);
    });
    // Serves marks while the worker is still setting them, which is the overlap under test.
    for (int k = 0; k < 200; ++k)
        jpatcher_redrawpendingnow(patcher);
    worker.join();
    // The worker may set marks after the loop's last pass. Once it has joined, no new ones can
    // come, so this pass must leave every mark at 0.
    jpatcher_redrawpendingnow(patcher);
    for (t_object *b : boxes)
        EXPECT_EQ(rec(b)->b_redrawmark, 0);
}

// A box repaints for a changed attribute exactly while that attribute says
// "paint" 1, also when it was changed before it said so (its earlier "no"
// must not be kept) and for an attribute the box has on its own.
TEST_F(BoxAppearance, AnAttributeRepaintsTheBoxOnceItSaysPaint)
{
    // "level" belongs to the class and so to each of its boxes, while "extra" below is added to
    // this one box. Both store into a long that TestBox already has.
    static t_class *c = [] {
        t_class *made = box_class("levelbox");
        class_addattr(made, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, offsetof(TestBox, received)));
        return made;
    }();
    t_object *a = make_text("@vylclass levelbox @patching_rect 10 20 50 30");
    object_addattr(a, attr_offset_new("extra", gensym("long"), 0, nullptr, nullptr, offsetof(TestBox, serial)));
    jpatcher_set_visibleviewcount(patcher, 1);
    watch();
    // Counts up on each change, so no step sets the value already there and a missing redraw can't
    // be put down to an unchanged value.
    t_atom_long next = 0;
    auto redraws_after_change = [&](const char *attr) {
        heard().clear();
        set(a, attr, std::to_string(++next).c_str());
        sched_dequeue();
        return heard_of("redraw", a);
    };
    struct Step {
        const char *attr;
        const char *paint; // the "paint" given it before the change, or null
        bool own;          // given to the box's own attribute
        long redraws;
    };
    // The steps build on each other. "level" is changed twice without "paint", so an answer kept
    // from the first change would show at the third step, where "paint" 1 must give one redraw.
    // Then 0 stops the redraws, and the last step turns them on again after "extra" has gone
    // through the same.
    const Step steps[] = {
        {"level", nullptr, false, 0}, {"level", nullptr, false, 0}, {"level", "1", false, 1},
        {"level", "0", false, 0},     {"extra", nullptr, true, 0},  {"extra", nullptr, true, 0},
        {"extra", "1", true, 1},      {"level", "1", false, 1},
    };
    for (const Step &step : steps) {
        // "paint" has to be set where the attribute lives: on the object for "extra", on the class
        // for "level".
        if (step.paint && step.own)
            object_attr_addattr_parse(a, step.attr, "paint", gensym("long"), 0, step.paint);
        else if (step.paint)
            class_attr_addattr_parse(c, step.attr, "paint", gensym("long"), 0, step.paint);
        EXPECT_EQ(redraws_after_change(step.attr), step.redraws)
            << step.attr << " with paint " << (step.paint ? step.paint : "unset");
    }
}

TEST_F(BoxAppearance, PresentationBackgroundAndIgnoreclickStoreAndTell)
{
    t_object *a = box(), *front = box(), *back = box();
    watch();
    set(a, "presentation", "1");
    // The box had no presentation rectangle yet, so turning presentation on copies the patching
    // one, 10 20 50 30.
    EXPECT_EQ(rec(a)->b_presentation_rect.x, 10);
    EXPECT_EQ(rec(a)->b_presentation_rect.width, 50);
    EXPECT_EQ(heard_of("presentation", a), 1);
    set(a, "presentation", "5");
    // 5 counts as on, just like the 1 already stored, so the count stays at 1.
    EXPECT_EQ(heard_of("presentation", a), 1) << "the same value sends nothing";
    set(a, "presentation", "0");
    // Turning presentation off empties the rectangle.
    EXPECT_EQ(rec(a)->b_presentation_rect.width, 0);
    EXPECT_EQ(rec(a)->b_presentation_rect.x, 0);
    EXPECT_EQ(heard_of("presentation", a), 2);

    set(front, "background", "1");
    // The first object in the patcher's list is the one at the back.
    EXPECT_EQ(jpatcher_get_firstobject(patcher), front) << "a new background box goes to the back";
    EXPECT_EQ(heard_of("background", front), 1);
    set(front, "background", "1");
    EXPECT_EQ(heard_of("background", front), 1);
    (void)back;

    set(a, "ignoreclick", "1");
    set(a, "ignoreclick", "1");
    EXPECT_EQ(heard_of("ignoreclick", a), 2) << "told even when unchanged";
    // While clicks are ignored the "annotation" attribute is disabled; setting 0 enables it again.
    EXPECT_EQ(object_attr_getdisabled(a, gensym("annotation")), 1);
    set(a, "ignoreclick", "0");
    EXPECT_EQ(object_attr_getdisabled(a, gensym("annotation")), 0);
}

TEST_F(BoxAppearance, ScriptingNamesAreMadeUnique)
{
    t_object *a = box("@varname osc"), *b = box(), *c = box(), *d = box();
    watch();
    // Run in order, as each name given is taken for the next case. c asks for "osc[1]", which b
    // has just received, so counting goes on from the base "osc" to the free "osc[2]". "tone[3]"
    // is free and stays as asked, number included.
    struct Case {
        t_object *box;
        const char *asked, *given;
    } cases[] = {
        {b, "osc", "osc[1]"},    // a second "osc"
        {c, "osc[1]", "osc[2]"}, // "osc[1]" when taken
        {d, "tone[3]", "tone[3]"},
    };
    for (const Case &k : cases) {
        set(k.box, "varname", k.asked);
        EXPECT_STREQ(jbox_get_varname(k.box)->s_name, k.given) << k.asked;
    }
    set(a, "varname", "osc");
    EXPECT_EQ(heard_of("varname_set", a), 0) << "the name it has sends nothing";
    t_object *e = box();
    set(e, "varname", "tone[3]");
    EXPECT_STREQ(jbox_get_varname(e)->s_name, "tone[1]") << "a taken tone[3] counts again from tone";
    set(d, "varname", "osc");
    // a, b and c hold "osc", "osc[1]" and "osc[2]", so the first free form is "osc[3]".
    EXPECT_STREQ(jbox_get_varname(d)->s_name, "osc[3]");
    // Only this renaming gives up a name: d had none before it became "tone[3]", so one
    // "varname_unset" is heard.
    EXPECT_EQ(heard_of("varname_unset", d), 1);

    // At 509 characters the name itself fits, but the shortest suffix, "[1]", brings it to 512,
    // one past the limit. The second box to ask therefore keeps its old name.
    std::string longest(509, 'n');
    set(b, "varname", longest.c_str());
    EXPECT_EQ(jbox_get_varname(b)->s_name, longest) << "a free name is kept whole";
    set(c, "varname", longest.c_str());
    EXPECT_STREQ(jbox_get_varname(c)->s_name, "osc[2]") << "a unique form past 511 characters is refused";
}

TEST_F(BoxAppearance, FontChangesKeepTheMeasuredLinesAndRatio)
{
    // With presentation on the box has two rectangles in use, so each font change measures and
    // fixes both.
    t_object *b = make_text("@vylclass measuringbox @patching_rect 0 0 80 20 @presentation 1");
    // Making the box may already have logged calls; the list below is to hold only those of the
    // size change.
    measured().calls.clear();
    set(b, "fontsize", "2");
    // A size of 2 is raised to the smallest one allowed, 4.
    EXPECT_EQ(jbox_get_fontsize(b), 4);
    // Both rectangles are measured before either is fixed, and "fontchanged" comes last. The lines
    // and ratio are thus taken while the old font still holds and applied after the change.
    const std::vector<std::string> expected = {
        "measure patching_rect",        "measure presentation_rect",
        "fix patching_rect 3 0.500000", "fix presentation_rect 3 0.500000",
        "fontchanged fontsize",
    };
    EXPECT_EQ(measured().calls, expected);

    measured().calls.clear();
    // A size of 0 leaves the font as it is: nothing is measured or fixed, yet "fontchanged" is
    // still sent.
    jbox_bfont(rec(b), 0, 0);
    EXPECT_EQ(jbox_get_fontsize(b), 4) << "size 0 keeps the size";
    EXPECT_EQ(measured().calls, std::vector<std::string>{"fontchanged fontsize"});

    set(b, "textjustification", "7");
    // 7 is out of range and is stored as 0, while 2 below is kept.
    EXPECT_EQ(rec(b)->b_textjustification, 0);
    set(b, "textjustification", "2");
    EXPECT_EQ(rec(b)->b_textjustification, 2);
}

TEST_F(BoxAppearance, SizesOfTheOlderFormatAreConverted)
{
    t_object *b = make_text("@vylclass measuringbox @fontsize 12");
    jpatcher_set_font_ratio_hook(stand_in_ratio);
    // File version 0 marks the older format, in which a size is multiplied by 4/3 and divided by
    // the hook's ratio: 9 becomes 12, and 12 / 1.2 is 10. With version 1 the same 9 is stored
    // unchanged.
    object_attr_setlong(patcher, gensym("fileversion"), 0);
    set(b, "fontsize", "9");
    EXPECT_NEAR(jbox_get_fontsize(b), 9 * 1.333333333333 / 1.2, 1e-9);
    object_attr_setlong(patcher, gensym("fileversion"), 1);
    set(b, "fontsize", "9");
    EXPECT_EQ(jbox_get_fontsize(b), 9);
    // The hook is set without naming a patcher, so if it stayed, later tests would convert with
    // 1.2 as well.
    jpatcher_set_font_ratio_hook(nullptr);
}

} // namespace
