// "print": the text of each kind of message, the float precisions, the
// name its rows show, the time prefixes, dictionaries, and posting from the
// timer thread while the main thread stores the rows.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "objects_fixtures.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/objects_hooks.h"

namespace {

using objectstest::Row;
using objectstest::rows;
using objectstest::send;
using objectstest::texts;

// Sends messages to print boxes and reads the posted rows back from the console store. Plain cases
// send directly. The time prefixes need exact times, so those messages are sent by clocks on a
// private scheduler, while the threading test lets a clock on the real timer thread post as the
// main thread polls. The popup tests replace the editor's hooks with ones that count handles and
// record what is shown. The console is emptied around each test, and within a test wherever a
// fresh set of rows is compared.
class Print : public objectstest::Objects {};

// The method writes its answer through the pointer, so a null result means that it did not answer
// at all. That differs from the empty symbol, which an unnamed print gives.
t_symbol *postname(t_object *x)
{
    t_symbol *name = nullptr;
    object_method(x, gensym("postname"), &name);
    return name;
}

// Runs each step's sends at its logical time, from clocks of a scheduler
// of the test's own, so the time each post reads is the clock's.
struct PrintStep {
    double time;
    std::vector<std::pair<t_object *, const char *>> sends;
};

// Stands as the clock's owner, because a clock hands its function just one pointer. The step is
// borrowed from the caller's vector, which must stay unchanged until run_steps returns.
struct StepOwner {
    t_object ob;
    const PrintStep *step;
};

// Sends the whole step from one clock call, so its messages share the same logical time.
void run_step(StepOwner *x)
{
    for (const auto &[target, message] : x->step->sends)
        send(target, message);
}

// The list must not be empty and its last step must be the latest, since its time decides how far
// the scheduler runs.
void run_steps(const std::vector<PrintStep> &steps)
{
    static t_class *const owner_class =
        objectstest::test_class("objectstest_stepowner", sizeof(StepOwner), nullptr, {});
    t_scheduler *s = scheduler_new();
    scheduler_chaintoglobal(s, 0);
    scheduler_is_run_by_pluginterface(s);
    std::vector<std::pair<StepOwner *, t_clock *>> clocks;
    for (const PrintStep &step : steps) {
        auto *owner = static_cast<StepOwner *>(object_alloc(owner_class));
        owner->step = &step;
        t_clock *c = clock_new_withscheduler(owner, as_method(run_step), s);
        clock_fset(c, step.time);
        clocks.emplace_back(owner, c);
    }
    // Runs one millisecond past the last step so that its clock is sure to be reached: steps at
    // 1000 and 1250.25 run up to 1251.25.
    scheduler_run(s, steps.back().time + 1);
    // Each clock goes before the owner it points to, and the scheduler goes after the clocks that
    // were made on it.
    for (auto &[owner, c] : clocks) {
        object_free(c);
        object_free(owner);
    }
    object_free(s);
}

} // namespace

TEST_F(Print, EachMessagePostsItsText)
{
    t_object *p = box("print");
    ASSERT_NE(p, nullptr);
    const char *const messages[] = {"1.5", "7", "-3", "1 2.5", "foo 3", "bar", "bang", "list 1 foo 2.25", "symbol x"};
    for (const char *m : messages)
        send(p, m);
    // A float on its own has six decimals, but floats inside a list or message lose their trailing
    // zeros. "list" is dropped from the text, whereas "symbol" stays.
    const std::vector<std::string> expected = {"1.500000", "7",    "-3",         "1 2.5",   "foo 3",
                                               "bar",      "bang", "1 foo 2.25", "symbol x"};
    EXPECT_EQ(texts(), expected);
}

TEST_F(Print, FloatPrecisionGovernsFloatsAndListFloats)
{
    struct Case {
        const char *box;
        const char *single;
        const char *list;
    };
    // The setting gives 6, 2 or 12 decimals. In a list it is an upper limit: 2.5 stays 2.5 at each
    // setting, and only the long fraction changes length.
    const Case cases[] = {
        {"print", "1.500000", "1 2.5 0.333333"},
        {"print @floatprecision 1", "1.50", "1 2.5 0.33"},
        {"print @floatprecision 2", "1.500000000000", "1 2.5 0.333333333333"},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        t_object *p = box(c.box);
        ASSERT_NE(p, nullptr) << c.box;
        send(p, "1.5");
        send(p, "1 2.5 0.333333333333333");
        EXPECT_EQ(texts(), (std::vector<std::string>{c.single, c.list})) << c.box;
    }
}

TEST_F(Print, TheNameItsRowsShow)
{
    // A number works as a name through its text. The word "print" as a name counts as having none:
    // the post name is empty, yet the rows show "print" as they do for a plain box.
    t_object *seven = box("print 7");
    t_object *named_print = box("print print");
    t_object *plain = box("print");
    t_object *foo = box("print foo @time 0");
    ASSERT_TRUE(seven && named_print && plain && foo);
    EXPECT_EQ(postname(seven), gensym("7"));
    EXPECT_EQ(postname(named_print), _sym_(nothing));
    EXPECT_EQ(postname(plain), _sym_(nothing));
    EXPECT_EQ(postname(foo), gensym("foo"));
    for (t_object *p : {seven, named_print, plain, foo})
        send(p, "bang");
    EXPECT_EQ(rows(), (std::vector<Row>{{"7", "bang"}, {"print", "bang"}, {"print", "bang"}, {"foo", "bang"}}));
}

TEST_F(Print, TheConsoleExportLineIsNameColonText)
{
    send(box("print"), "1.5");
    vyl::console::rows();
    char **handle = sysmem_newhandle(0);
    ASSERT_EQ(vylwindow_getalltext(vylwindow_global(), handle), KERNEL_ERR_NONE);
    EXPECT_EQ(std::string(*handle), "print: 1.500000\n");
    sysmem_freehandle(handle);
}

TEST_F(Print, TimePrefixes)
{
    t_object *both = box("print @time 1 @deltatime 1");
    t_object *delta = box("print @deltatime 1");
    t_object *time = box("print @time 1");
    ASSERT_TRUE(both && delta && time);
    // The delta is counted per box. At 1250.25 the first two boxes report 1250.25 - 1000 = 250.25,
    // shown as 250.2 with one decimal. With both prefixes on, the time stands before the delta.
    run_steps({{1000.0, {{delta, "bang"}, {both, "bang"}}}, {1250.25, {{delta, "1"}, {both, "foo"}, {time, "bang"}}}});
    const std::vector<std::string> expected = {
        "1000.0 ms - bang", // the first delta is the full logical time
        "1000.0 ms 1000.0 ms - bang", "250.2 ms - 1", "1250.2 ms 250.2 ms - foo", "1250.2 ms - bang",
    };
    EXPECT_EQ(texts(), expected);
}

TEST_F(Print, DictionaryPostsItsNameThenItsContent)
{
    t_object *p = box("print");
    // An unknown name is no error here: the message is posted as text and no content follows.
    send(p, "dictionary nosuchdictionary");
    EXPECT_EQ(texts(), (std::vector<std::string>{"dictionary nosuchdictionary"}));

    vyl::console::clear();
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("alpha"), 3);
    t_symbol *name = gensym("printtest_dict");
    ASSERT_NE(dictobj_register(d, &name), nullptr);
    send(p, "dictionary printtest_dict");
    std::vector<std::string> lines = texts();
    // Only a minimum, because the number of lines the content takes is not fixed by this test.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "dictionary printtest_dict");
    EXPECT_NE(lines[1].find("alpha"), std::string::npos) << lines[1];
    for (const Row &row : rows())
        EXPECT_EQ(row.first, "print");
    // The name is withdrawn while the dictionary still exists; the next line frees it.
    dictobj_unregister(d);
    object_free(d);
}

TEST_F(Print, AssistanceText)
{
    t_object *p = box("print");
    // Starts out as zeros, so a method that wrote nothing would fail the comparison with an empty
    // string. The expected text begins with a space.
    char text[512] = {};
    object_method(p, _sym_(assist), nullptr, (void *)1, (void *)0, text);
    EXPECT_STREQ(text, " Anything to be Printed in Vyl Window");
}

TEST_F(Print, PostsFromATimerThreadClockArriveInOrder)
{
    constexpr int kPosts = 200;
    // The timer thread writes the two atomics in tick. The main thread reads on_timer at the end
    // to prove where the posts came from.
    struct Feeder {
        t_object ob;
        t_object *print;
        t_clock *clock;
        std::atomic<int> sent;
        std::atomic<bool> on_timer;
    };
    static t_class *const feeder_class = objectstest::test_class("objectstest_feeder", sizeof(Feeder), nullptr, {});
    auto tick = [](Feeder *f) {
        f->on_timer.store(systhread_istimerthread() != 0);
        // Posts in bursts of ten, so 200 posts take 20 ticks. The next tick finds the count
        // reached and returns without setting the clock again, which ends the chain.
        for (int i = 0; i < 10; i++) {
            int n = f->sent.load();
            if (n >= kPosts)
                return;
            t_atom a;
            atom_setlong(&a, n);
            typedmess(f->print, _sym_(int), 1, &a);
            f->sent.store(n + 1);
        }
        clock_fset(f->clock, systimer_gettime() + 1);
    };
    auto *f = static_cast<Feeder *>(object_alloc(feeder_class));
    f->print = box("print timed");
    f->clock = clock_new(f, as_method(+tick));
    // Overdrive is what moves clocks to the timer thread; the on_timer check below depends on it.
    sched_setoverdrive(1);
    systimer_start();
    // Set on the timer's own time: earlier tests may have polled the
    // global scheduler at chosen times far ahead of it.
    clock_fset(f->clock, systimer_gettime() + 1);
    std::vector<std::string> seen;
    // A limit on the wait, so that lost posts make the test fail instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((seen = texts()).size() < size_t(kPosts) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The timer stops before the clock is unset and freed, so no tick can run on a feeder that is
    // going away.
    systimer_stop();
    sched_setoverdrive(0);
    clock_unset(f->clock);
    EXPECT_TRUE(f->on_timer.load());
    object_free(f->clock);
    object_free(f);
    // Checked only after the clean-up, since a failed assertion leaves the test at once and would
    // otherwise leave the timer running. It also keeps the loop below within bounds.
    ASSERT_EQ(seen.size(), size_t(kPosts));
    for (int i = 0; i < kPosts; i++)
        EXPECT_EQ(seen[size_t(i)], std::to_string(i));
}

TEST_F(Print, AttributesShowInTheInspectorsBehaviorCategory)
{
    t_object *p = box("print");
    struct Case {
        const char *name;
        const char *style;
        const char *label;
    };
    const Case cases[] = {
        {"popup", "onoff", "Popup When Message Received"},
        {"time", "onoff", "Print Message Time"},
        {"deltatime", "onoff", "Print Time Between Messages"},
        {"floatprecision", "enumindex", "Float Precision"},
    };
    for (const Case &c : cases) {
        t_symbol *attr = gensym(c.name);
        // A print made without attributes has all four at 0, so the plain box of the other tests
        // posts no prefix and no popup.
        EXPECT_EQ(object_attr_getlong(p, attr), 0) << c.name;
        EXPECT_EQ(object_attr_attr_getsym(p, attr, gensym("style")), gensym(c.style)) << c.name;
        EXPECT_EQ(object_attr_attr_getsym(p, attr, gensym("label")), gensym(c.label)) << c.name;
        EXPECT_EQ(object_attr_attr_getsym(p, attr, gensym("category")), gensym("Behavior")) << c.name;
        EXPECT_EQ(object_attr_attr_getlong(p, attr, gensym("basic")), 1) << c.name;
    }
    long count = 0;
    t_atom *values = nullptr;
    ASSERT_EQ(object_attr_attr_getvalueof(p, gensym("floatprecision"), gensym("enumvals"), &count, &values),
              KERNEL_ERR_NONE);
    // One name for each setting from 0 to 2, in order, so "high" at index 2 is the twelve-decimal
    // setting.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(atom_getsym(values), gensym("regular"));
    EXPECT_EQ(atom_getsym(values + 2), gensym("high"));
    // The array of values belongs to the caller, who has to free it.
    sysmem_freeptr(values);
}

namespace {

// The popup calls a print makes: each handle made and freed, and each
// text shown with its handle and owner.
struct PopupCalls {
    // A handle is in live from popup_new until popup_free, so live holds made - freed entries.
    int made = 0, freed = 0;
    std::vector<std::pair<t_object *, std::string>> shown;
    std::vector<void *> live;
};

// Global because the hooks are lambdas without captures and have no other way to reach the record.
PopupCalls s_popups;

class PrintPopup : public Print {
protected:
    void SetUp() override
    {
        Print::SetUp();
        s_popups = {};
        g_objects_hooks.popup_new = [] {
            ++s_popups.made;
            // A small allocation gives each handle an address of its own, which is all the hooks
            // compare.
            void *h = new int(0);
            s_popups.live.push_back(h);
            return h;
        };
        g_objects_hooks.popup_show = [](void *h, t_object *owner, const char *text) {
            // Catches a post that shows its text through a handle already freed or never made.
            EXPECT_NE(std::find(s_popups.live.begin(), s_popups.live.end(), h), s_popups.live.end());
            s_popups.shown.emplace_back(owner, text);
        };
        g_objects_hooks.popup_free = [](void *h) {
            ++s_popups.freed;
            s_popups.live.erase(std::find(s_popups.live.begin(), s_popups.live.end(), h));
            delete static_cast<int *>(h);
        };
    }
    void TearDown() override
    {
        // The base goes first because freeing the prints gives their handles back through
        // popup_free. Clearing the hooks earlier would leave those handles unfreed.
        Print::TearDown();
        g_objects_hooks.popup_new = nullptr;
        g_objects_hooks.popup_show = nullptr;
        g_objects_hooks.popup_free = nullptr;
    }
};

} // namespace

TEST_F(PrintPopup, TheSetterMakesAndFreesTheHandleAndEachPostShowsItsText)
{
    t_object *p = box("print @time 1");
    send(p, "before");
    EXPECT_EQ(s_popups.made, 0) << "off: no handle";
    object_attr_setlong(p, gensym("popup"), 1);
    // Setting the value it already has must not make a second handle, as the first would then be
    // lost.
    object_attr_setlong(p, gensym("popup"), 1);
    EXPECT_EQ(s_popups.made, 1) << "turning it on twice makes one handle";
    send(p, "hello 1");
    ASSERT_EQ(s_popups.shown.size(), 1u);
    EXPECT_EQ(s_popups.shown[0].first, p);
    EXPECT_EQ(s_popups.shown[0].second, "hello 1") << "the text without the time prefix";
    object_attr_setlong(p, gensym("popup"), 0);
    EXPECT_EQ(s_popups.freed, 1);
    send(p, "after");
    EXPECT_EQ(s_popups.shown.size(), 1u);
    // Off and on again makes a fresh handle, the second in all. It is still live at the end and
    // goes when the fixture frees the print.
    object_attr_setlong(p, gensym("popup"), 1);
    EXPECT_EQ(s_popups.made, 2);
}

TEST_F(PrintPopup, FreeingThePrintFreesItsHandle)
{
    // Made with make() rather than box(), because the test frees the print itself and the fixture
    // must not free it again.
    t_object *p = make("print @popup 1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s_popups.made, 1);
    object_free(p);
    EXPECT_EQ(s_popups.freed, 1);
    EXPECT_TRUE(s_popups.live.empty());
}

TEST_F(PrintPopup, WithoutTheEditorAPrintWithPopupOnStillPosts)
{
    // Removed before the box is made, since "@popup 1" asks for a handle during creation. Without
    // one, the post reaches the console and no popup is shown.
    g_objects_hooks.popup_new = nullptr;
    t_object *p = box("print @popup 1");
    send(p, "plain");
    EXPECT_EQ(texts(), std::vector<std::string>{"plain"});
    EXPECT_TRUE(s_popups.shown.empty());
}
