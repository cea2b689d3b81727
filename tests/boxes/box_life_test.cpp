// The box record and its life: the layout a C plug-in sees, what
// jbox_initclass gives a class, what jbox_new and jbox_ready make of a box
// dictionary (rectangles, ids, deferred layout, "#" arguments), and that
// a damaged dictionary gives a box at its defaults with one error per bad
// entry.
#include "patcher_fixtures.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/critical.h"
#include "vyl/scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <limits>

// Follows a box from the registration of its class through reading, layout and text to saving, and
// checks its record after each stage. A test registers a class with box_class, makes a box from a
// dictionary or from text, and reads the fields through rec(). The class has to exist before the
// box is made, and what the box should announce or log is captured from before that moment. No
// view is visible unless a test sets one, so new boxes start with their layout pending and keep
// the size they were read with. TextBoxes adds patcher arguments for "#" replacement, and
// TextFields covers boxes that own a text field.
extern "C" long jbox_layout_from_c(long *offsets, long most);

namespace {

using namespace patchertest;

// Adds nothing to the patcher fixture; it names the suite and is the base that TextBoxes extends.
class BoxLife : public PatcherTest {};

TEST_F(BoxLife, TheRecordSitsWherePluginsCompiledInCExpectIt)
{
    // A compiled plug-in reaches these fields at offsets fixed when it was built, so inserting,
    // moving or resizing a field breaks it without any message. The numbers come from a C
    // function, which shows the record as a C compiler lays it out.
    long offsets[8] = {};
    ASSERT_EQ(jbox_layout_from_c(offsets, 8), 8);
    EXPECT_EQ(offsets[0], 288);
    EXPECT_EQ(offsets[1], 40) << "patcher";
    EXPECT_EQ(offsets[2], 48) << "patching_rect";
    EXPECT_EQ(offsets[3], 120) << "id";
    EXPECT_EQ(offsets[4], 208) << "text atoms";
    EXPECT_EQ(offsets[5], 273) << "state byte";
    EXPECT_EQ(offsets[6], 280) << "drop view";
    EXPECT_EQ(offsets[7], 32) << "extension table";
    // The class must report the same place for the extension table as the C record does in the
    // last slot above.
    EXPECT_EQ(class_obexoffset_get(box_class("lifebox")), 32);
}

TEST_F(BoxLife, IgnoreClickClassesFixTheFlagAndCanhiliteFollowsNextfocus)
{
    t_class *c = box_class("ignorebox", {BOXFLAG_IGNORECLICK});
    t_object *attr = class_attr_get(c, gensym("ignoreclick"));
    ASSERT_NE(attr, nullptr);
    // The mask compares the low 16 bits only, so flags kept above them do not matter here.
    EXPECT_EQ(attr_getflags(attr) & 0xffff, 770);
    long n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(class_attr_attr_getvalueof(c, gensym("ignoreclick"), gensym("default"), &n, &av), KERNEL_ERR_NONE);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(atom_getlong(av), 1);
    sysmem_freeptr(av);
    // The block was just freed. With the pointer cleared, the next call has to supply memory of
    // its own instead of writing to the old one.
    av = nullptr;
    ASSERT_EQ(class_attr_attr_getvalueof(c, gensym("annotation"), gensym("disabled"), &n, &av), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getlong(av), 1);
    sysmem_freeptr(av);

    // The text does not mention ignoreclick, so the 1 read below comes from the class.
    t_object *box = make_text("@vylclass ignorebox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rec(box)->b_ignoreclick, 1);
    EXPECT_EQ(object_attr_usercanset(box, gensym("ignoreclick")), 0) << "users cannot change it";

    t_class *focus = box_class("focusbox");
    // The attribute has neither getter nor setter: that the class has one of this name is enough
    // to turn b_canhilite on. It is added before the box is made, since the flag is read from the
    // new box.
    class_addattr(focus, attribute_new("nextfocus", gensym("symbol"), 0, nullptr, nullptr));
    t_object *focused = make_text("@vylclass focusbox");
    EXPECT_EQ(rec(focused)->b_canhilite, 1);
    EXPECT_EQ(rec(make_text("@vylclass lifebox"))->b_canhilite, 0);
}

TEST_F(BoxLife, RectBecomesThePatchingRectangleAndTheDictionaryKeepsIt)
{
    box_class("lifebox");
    t_dictionary *d = dictionary_fromtext("@vylclass lifebox @rect 10 20 50 30");
    t_object *box = make(d);
    ASSERT_NE(box, nullptr);
    const t_rect &r = rec(box)->b_patching_rect;
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 50);
    EXPECT_EQ(r.height, 30);
    // Making the box writes to the caller's dictionary: it came with "rect" only and now has
    // "patching_rect" too. That is why it is freed only after this check.
    EXPECT_TRUE(dictionary_hasentry(d, gensym("patching_rect")));
    object_free(d);
}

TEST_F(BoxLife, ATakenSavedIdGetsTheNextIdAndIsRecordedWhilePasting)
{
    box_class("lifebox");
    // Takes "obj-7" before the paste, so the first pasted box collides with it while "obj-8" is
    // still free.
    t_object *first = make_text("@vylclass lifebox @id obj-7");
    EXPECT_EQ(jbox_get_id(first), gensym("obj-7"));
    t_dictionary *doc = dictionary_fromjson(
        R"({"boxes":[{"box":{"vylclass":"lifebox","id":"obj-7","patching_rect":[0,0,20,20]}},
                     {"box":{"vylclass":"lifebox","id":"obj-8","patching_rect":[50,0,20,20]}}],
            "lines":[{"patchline":{"source":["obj-7",0],"destination":["obj-8",0]}}]})");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(jpatcher_pastefromdictionary(patcher, doc), KERNEL_ERR_NONE);
    object_free(doc);
    // One box from before and two pasted ones: the collision must neither drop a box nor replace
    // the first.
    ASSERT_EQ(jpatcher_get_count(patcher), 3);
    t_object *line = jpatcher_get_firstline(patcher);
    ASSERT_NE(line, nullptr) << "the pasted line finds the renamed box";
    // The saved line names "obj-7", which in the patcher still means the first box. Only the
    // change of id recorded during the paste leads the line to the pasted box instead.
    EXPECT_NE(jpatchline_get_box1(line), first);
    EXPECT_NE(jbox_get_id(jpatchline_get_box1(line)), gensym("obj-7"));
    EXPECT_EQ(jbox_get_id(jpatchline_get_box2(line)), gensym("obj-8"));
}

TEST_F(BoxLife, WithoutAVisibleViewLayoutWaitsAndReadySetsItsBitAndTellsTheViews)
{
    box_class("lifebox");
    // Listening starts before the box is made, or its "newobject" would be missed.
    watch();
    t_object *box = make_text("@vylclass lifebox @patching_rect 0 0 5 5");
    // The box layer keeps bits of its own beside the public ones.
    constexpr char public_bits = JBOX_STATE_READY | JBOX_STATE_DEFERRED | JBOX_STATE_VALIDATING;
    // Ready and deferred go together: the box is complete and announced although its layout has
    // not run.
    EXPECT_EQ(rec(box)->b_state & public_bits, JBOX_STATE_READY | JBOX_STATE_DEFERRED);
    EXPECT_EQ(rec(box)->b_patching_rect.width, 5) << "the saved size waits for the first showing";
    EXPECT_EQ(count_heard("newobject", box), 1);

    // From here on a view counts as visible, so the second box is laid out while it is made, and
    // its 5 by 5 becomes 10 wide without a deferred bit.
    jpatcher_set_visibleviewcount(patcher, 1);
    t_object *shown = make_text("@vylclass lifebox @patching_rect 0 0 5 5");
    EXPECT_EQ(rec(shown)->b_state & public_bits, JBOX_STATE_READY);
    EXPECT_EQ(rec(shown)->b_patching_rect.width, 10) << "the minimum applies at once";
}

// A box read while no view was visible is laid out once, before it is
// first shown or before anyone asks where it lies, whichever comes first.
TEST_F(BoxLife, AWaitingBoxIsLaidOutWhenShownOrWhenAskedWhereItLies)
{
    box_class("lifebox");
    // Each row sets off the waiting layout in its own way and returns the width it finds. The
    // first reads the record after the patcher's update; the others return what the getter itself
    // reported, so a getter that answered 5 and laid the box out afterwards would fail.
    const struct {
        const char *how;
        std::function<double(t_object *)> width;
    } cases[] = {
        {"the first showing", [this](t_object *box) {
             jpatcher_update_boxes_before_vis(patcher);
             return rec(box)->b_patching_rect.width;
         }},
        {"its patching rectangle", [](t_object *box) {
             t_rect r = {};
             jbox_get_patching_rect(box, &r);
             return r.width;
         }},
        {"the rectangle by name", [](t_object *box) {
             t_rect r = {};
             jbox_get_rect_for_sym(box, gensym("patching_rect"), &r);
             return r.width;
         }},
        {"its size", [](t_object *box) {
             t_size size = {};
             jbox_get_patching_size(box, &size);
             return size.width;
         }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.how);
        // A new box for every row, because the layout runs once and a box used before would have
        // none waiting. The next check makes sure of that.
        t_object *box = make_text("@vylclass lifebox @patching_rect 0 0 5 5");
        ASSERT_TRUE(rec(box)->b_state & JBOX_STATE_DEFERRED);
        EXPECT_EQ(row.width(box), 10) << "the minimum holds";
        EXPECT_FALSE(rec(box)->b_state & JBOX_STATE_DEFERRED) << "laid out once";
    }
}

// Sets up a patcher with arguments, as an abstraction has, and a box class that keeps its text as
// atoms, so that "#1" in a box text has a value to become.
class TextBoxes : public BoxLife {
protected:
    void SetUp() override
    {
        BoxLife::SetUp();
        box_class("textbox", {BOXFLAG_TEXTATOMS | BOXFLAG_FONTATTR});
        // Arguments count from 0: argument 0 names the abstraction, #1 is 500.
        t_atom args[2];
        atom_setsym(args, gensym("abstraction"));
        atom_setlong(args + 1, 500);
        object_addattr_atoms(patcher, "arguments", gensym("atom"), 0, 2, args);
    }
    std::string saved_text(t_object *box)
    {
        t_dictionary *d = dictionary_new();
        jbox_appendtodictionary(rec(box), d);
        const char *text = nullptr;
        // The text found belongs to the dictionary, so it is copied into result before the
        // dictionary is freed. A box that saved no text gives an empty string.
        std::string result = dictionary_getstring(d, gensym("text"), &text) == KERNEL_ERR_NONE ? text : "";
        object_free(d);
        return result;
    }
};

TEST_F(TextBoxes, PoundArgumentsAreReplacedAndTheTextAsReadIsKept)
{
    t_object *box = make_text("@vylclass textbox @text \"+ #1\"");
    ASSERT_NE(box, nullptr);
    // The box works with the replaced atoms, "+" and the whole number 500, while frozen_text keeps
    // the characters as they were read.
    t_atombuf *atoms = rec(box)->b_textatoms;
    ASSERT_EQ(atoms->a_argc, 2);
    EXPECT_EQ(atom_getsym(atoms->a_argv), gensym("+"));
    EXPECT_EQ(atom_getlong(atoms->a_argv + 1), 500);
    auto *frozen = reinterpret_cast<t_string *>(object_attr_getobj(box, gensym("frozen_text")));
    ASSERT_NE(frozen, nullptr);
    EXPECT_STREQ(string_getptr(frozen), "+ #1");

    EXPECT_EQ(saved_text(box), "+ #1") << "save_frozen_text is on by default";
    // The same box now saves what its atoms say. The switch belongs to the patcher and is looked
    // up at saving, so the box need not be made again.
    object_attr_setchar(patcher, gensym("save_frozen_text"), 0);
    EXPECT_EQ(saved_text(box), "+ 500");
}

TEST_F(TextBoxes, TextOfAnyLengthIsReadAndSavedWhole)
{
    std::string text;
    // Gives 12000 words and 108889 characters once the last space is off, more than a 16-bit
    // length can count. The number in each word makes a lost or repeated piece show in the
    // comparison.
    for (int k = 0; k < 12000; ++k)
        text += "word" + std::to_string(k) + " ";
    // Saving puts no space after the last atom, so the text must not end in one if the two are to
    // be equal.
    text.pop_back();
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("vylclass"), gensym("textbox"));
    dictionary_appendstring(d, gensym("text"), text.c_str());
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rec(box)->b_textatoms->a_argc, 12000);
    EXPECT_EQ(saved_text(box), text);
    long n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(box, gensym("boxatoms"), &n, &av), KERNEL_ERR_NONE);
    EXPECT_EQ(n, 12000);
    // Looks at the last atom, since a list cut short or filled only in part would go wrong at its
    // end.
    EXPECT_EQ(atom_getsym(av + 11999), gensym("word11999"));
    sysmem_freeptr(av);
}

TEST_F(TextBoxes, TheTextFieldTakesTheMessageTextAgainInsideTheLockAskedFor)
{
    // The text field class is set up before a box class that uses it.
    textfield_initclass();
    box_class("lockedtextbox", {BOXFLAG_TEXTATOMS | BOXFLAG_TEXTFIELD | BOXFLAG_FONTATTR});
    t_jbox *b = rec(make_text("@vylclass lockedtextbox @text \"one two\""));
    ASSERT_NE(b->b_textfield, nullptr);
    // Puts a wrong text in the field, so that finding "one two" afterwards proves the refresh
    // copied it from the box's atoms.
    textfield_settext(b->b_textfield, "stale");
    jbox_updatetextfield(b);
    EXPECT_STREQ(textfield_gettext(b->b_textfield), "one two");

    // What the timer thread holds keeps the refresh waiting: the caller's
    // mutex, or without one the scheduler's timer region.
    t_systhread_mutex mutex = nullptr;
    systhread_mutex_new(&mutex, 0);
    // The three tables are read with the same index: row 0 is the caller's mutex, row 1 the
    // scheduler's timer region. A row added to one needs its partner in the other two.
    const std::function<void(void)> held[] = {
        [&] { systhread_mutex_lock(mutex); },
        [&] { critical_enter(scheduler_get_timer_critical(scheduler_fromobject(&b->b_ob))); },
    };
    const std::function<void(void)> released[] = {
        [&] { systhread_mutex_unlock(mutex); },
        [&] { critical_exit(scheduler_get_timer_critical(scheduler_fromobject(&b->b_ob))); },
    };
    const std::function<void(void)> refresh[] = {
        [&] { jbox_updatetextfield_lockmutex(b, mutex); },
        [&] { jbox_updatetextfield_safe(b, 1); },
    };
    for (int k = 0; k < 2; ++k) {
        textfield_settext(b->b_textfield, "stale");
        held[k]();
        std::atomic<bool> done{false};
        // The refresh needs a thread of its own: a thread that asks for a lock it already holds
        // may hang or, with a recursive lock, pass straight through, and neither shows any
        // waiting.
        std::thread other([&] {
            refresh[k]();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Fails only if the refresh got through while the lock was held. It must not be an ASSERT:
        // returning here would destroy a thread that is still joinable, which ends the program,
        // and would leave the lock held.
        EXPECT_FALSE(done) << k;
        // Released before the join, as the other thread cannot finish without the lock. The text
        // is read only after the join, when nobody else is writing it.
        released[k]();
        other.join();
        EXPECT_STREQ(textfield_gettext(b->b_textfield), "one two") << k;
    }
    systhread_mutex_free(mutex);
}

/* A saved rectangle is taken only when its four values are finite numbers
   (whole or not) and its size is not negative. */
TEST_F(BoxLife, ASavedRectangleIsCheckedValueByValue)
{
    box_class("lifebox", {BOXFLAG_COLOR | BOXFLAG_FONTATTR});
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad value spoils the whole rectangle: with a height of -1 or an infinite x the width of
    // 30 is good by itself, yet the box ends with 0. The zeros stay visible because no view is
    // shown and the minimum size is not applied yet.
    struct Case {
        const char *what;
        double values[4];
        bool whole; // the values as longs
        double width; // what the box ends with
    } cases[] = {
        {"whole numbers", {10, 20, 30, 40}, true, 30},
        {"fractions", {10.5, 20, 30.25, 40}, false, 30.25},
        {"a size of nothing", {10, 20, 0, 0}, false, 0},
        {"a negative width", {10, 20, -0.5, 40}, false, 0},
        {"a negative height", {10, 20, 30, -1}, true, 0},
        {"an endless place", {inf, 20, 30, 40}, false, 0},
        {"an endless width", {10, 20, inf, 40}, false, 0},
        {"no number at all", {10, 20, nan, 40}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("vylclass"), gensym("lifebox"));
        t_atom rect[4];
        for (int k = 0; k < 4; ++k) {
            // The cast is reached only by rows of finite values; turning an infinity or NaN into
            // an integer is undefined in C++.
            if (c.whole)
                atom_setlong(rect + k, static_cast<t_atom_long>(c.values[k]));
            else
                atom_setfloat(rect + k, c.values[k]);
        }
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        t_object *box = make(d);
        object_free(d);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(rec(box)->b_patching_rect.width, c.width);
    }
    // A word cannot be written in the table of doubles above, so this case goes through text.
    t_dictionary *d = dictionary_fromtext("@vylclass lifebox @patching_rect 10 20 thirty 40");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rec(box)->b_patching_rect.width, 0) << "a word among the values";
}

TEST_F(BoxLife, BadSavedEntriesGiveDefaultsAndOneErrorEach)
{
    box_class("lifebox", {BOXFLAG_COLOR | BOXFLAG_FONTATTR});
    // Has to exist before the box is made, as the errors are logged while its entries are read.
    LogCapture log;
    t_object *box = make_text(
        "@vylclass lifebox @patching_rect 10 10 -5 nan @hidden yes @color 3 2 1 @fontsize -4 @fontface 9 "
        "@varname 12 @background 1");
    ASSERT_NE(box, nullptr);
    t_jbox *b = rec(box);
    // The rectangle has two bad values, -5 and nan, but counts as one entry and so as one error
    // below.
    EXPECT_EQ(b->b_patching_rect.width, 0);
    EXPECT_EQ(b->b_hidden, 0);
    EXPECT_EQ(b->b_color.red, 1);
    // Compared with the patcher's default rather than a fixed number, since that is where a box
    // without a usable font size gets its own.
    EXPECT_EQ(b->b_fontsize, jpatcher_get_default_fontsize(patcher));
    EXPECT_EQ(b->b_fontface, 0);
    EXPECT_EQ(b->b_name, gensym(""));
    EXPECT_EQ(b->b_background, 1) << "good entries are still read";
    std::vector<std::string> lines = log.lines();
    for (const char *key : {"patching_rect", "hidden", "color", "fontsize", "fontface", "varname"}) {
        // The quotes are part of the search, so "color" is not found inside a longer key such as
        // "textcolor".
        std::string named = std::string("\"") + key + "\"";
        long count = std::count_if(lines.begin(), lines.end(),
                                   [&](const std::string &l) { return l.find(named) != std::string::npos; });
        EXPECT_EQ(count, 1) << key;
    }
}

} // namespace

namespace {

using namespace patchertest;

// Sets up two box classes with a text field, one without text atoms and one with them, because the
// field is filled from a different source in each.
class TextFields : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        textfield_initclass();
        box_class("fieldbox", {BOXFLAG_TEXTFIELD});
        box_class("atomfieldbox", {BOXFLAG_TEXTFIELD | BOXFLAG_TEXTATOMS});
    }
};

TEST_F(TextFields, TheTextFieldHoldsTheTextIsReadyAndSavesIt)
{
    t_object *box = make_text("@vylclass fieldbox @text \"some words\" @textcolor 0.5 0.5 0.5 1");
    t_object *field = jbox_get_textfield(box);
    ASSERT_NE(field, nullptr);
    // The link goes both ways: the box hands out the field, and the field names the box as its
    // owner.
    EXPECT_EQ(textfield_get_owner(field), box);
    EXPECT_STREQ(textfield_gettext(field), "some words");
    EXPECT_EQ(object_attr_getchar(field, gensym("ready")), 1);
    std::vector<double> colour(4);
    object_attr_getdouble_array(box, gensym("textcolor"), 4, colour.data());
    // 0.5 is exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ(colour[0], 0.5);

    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(rec(box), saved);
    const char *text = nullptr;
    ASSERT_EQ(dictionary_getstring(saved, gensym("text"), &text), KERNEL_ERR_NONE);
    // text points into the saved dictionary, so it is compared before that is freed.
    EXPECT_STREQ(text, "some words");
    object_free(saved);

    // Set on the field, not on the box, yet it decides what the box saves. The second save goes
    // into a new dictionary, so that no entry from the first can hide the result.
    object_attr_setchar(field, gensym("dontsave"), 1);
    saved = dictionary_new();
    jbox_appendtodictionary(rec(box), saved);
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("text")));
    object_free(saved);

    // The text is split into a word, a whole number and a fraction and then written out again; 2.5
    // must come back without added zeros.
    t_object *atoms = make_text("@vylclass atomfieldbox @text \"a 1 2.5\"");
    EXPECT_STREQ(textfield_gettext(jbox_get_textfield(atoms)), "a 1 2.5") << "filled from the text atoms";
}

} // namespace
