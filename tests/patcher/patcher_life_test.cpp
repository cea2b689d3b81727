// The patcher object: what a new patcher holds, ids and their table,
// nesting (parent, top, inherited scheduler and box id prefix), clocks of
// an object in a top-level patcher, and the attribute and accessor rules.
#include "patcher_fixtures.h"

#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldebug_counts.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/sched.h"

namespace {

using namespace patchertest;

class PatcherLife : public PatcherTest {};

// Records what patchers ask of the load-bang queue, then hands the queue
// back to the built-in objects, as the start-up set it.
struct RecordedLoadbangs {
    // The hooks are plain function pointers, so their lambdas can capture nothing and must reach
    // the lists as statics. All instances therefore share them, and the constructor empties them.
    static inline std::vector<t_object *> queued, deleted;
    RecordedLoadbangs()
    {
        queued.clear();
        deleted.clear();
        // Static because only its address is handed over, and the table has to outlive the
        // constructor. The two null slots are those that hold suspend and resume in the built-in
        // table.
        static const t_jpatcher_loadbang_hooks hooks = {[](t_object *p) { queued.push_back(p); },
                                                        [](t_object *p) { deleted.push_back(p); }, nullptr, nullptr};
        jpatcher_set_loadbang_hooks(&hooks);
    }
    // Runs when the test body ends, before the fixture's TearDown, so the fixture's own patcher is
    // freed with the built-in hooks back in place.
    ~RecordedLoadbangs()
    {
        static const t_jpatcher_loadbang_hooks builtin = {loadbang_queueobject, loadbang_deleteobject,
                                                          loadbang_suspend, loadbang_resume};
        jpatcher_set_loadbang_hooks(&builtin);
    }
};

// Skips the four characters of "pat-", so "pat-12" gives 12. The patcher must be live, since the
// id is dereferenced unchecked.
long id_number(t_object *p)
{
    return std::atol(jpatcher_get_patcherid(p)->s_name + 4);
}

TEST_F(PatcherLife, ANewPatcherHasItsDefaultsAnIdAndIsQueuedForLoadbang)
{
    std::vector<double> rect(4);
    object_attr_getdouble_array(patcher, gensym("defrect"), 4, rect.data());
    EXPECT_EQ(rect, (std::vector<double>{0, 0, 640, 480}));
    EXPECT_EQ(object_attr_getchar(patcher, gensym("locked")), 1);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("fileversion")), 1);
    EXPECT_EQ(object_attr_getsym(patcher, gensym("classnamespace")), gensym("box"));
    EXPECT_EQ(std::strncmp(jpatcher_get_patcherid(patcher)->s_name, "pat-", 4), 0);

    // Recording starts after the fixture has made its patcher, so the lists hold only what happens
    // to next.
    RecordedLoadbangs loadbangs;
    t_object *next = new_patcher();
    EXPECT_EQ(id_number(next), id_number(patcher) + 1);
    // The symbol is fetched while next is live, because it is needed for the lookup after the
    // free.
    t_symbol *id = jpatcher_get_patcherid(next);
    EXPECT_EQ(jpatcher_frompatcherid(id), next);
    EXPECT_EQ(loadbangs.queued, std::vector<t_object *>{next});
    object_free(next);
    EXPECT_EQ(jpatcher_frompatcherid(id), nullptr) << "a freed patcher's id finds nothing";
    EXPECT_EQ(loadbangs.deleted, std::vector<t_object *>{next}) << "freeing leaves the queue";
}

// Each thread remembers the last patcher it found live; freeing a patcher
// must end that on every thread, the one that asked last included.
TEST_F(PatcherLife, AFreedPatcherIsNoLongerTakenForOneOnAnyThread)
{
    t_object *next = new_patcher();
    // A null id is how the accessor answers for something that is not a live patcher, which makes
    // it the test of liveness on both threads.
    auto live = [next] { return jpatcher_get_patcherid(next) != nullptr; };
    std::promise<bool> seen;
    std::promise<void> freed;
    std::future<bool> seen_live = seen.get_future();
    std::future<void> was_freed = freed.get_future();
    // Starts true, so the check at the end passes only if the other thread really asked again and
    // got no.
    bool live_after = true;
    std::thread other([&] {
        seen.set_value(live());
        was_freed.wait();
        live_after = live();
    });
    // Waiting here fixes the order: the other thread has found next live, then this one does, and
    // only then is it freed. Both threads thus have an answer to forget.
    EXPECT_TRUE(seen_live.get());
    EXPECT_TRUE(live());
    object_free(next);
    freed.set_value();
    // The join must come before live_after is read, as the other thread writes it.
    other.join();
    EXPECT_FALSE(live_after) << "the other thread asked last while it was live";
    EXPECT_FALSE(live());
    EXPECT_TRUE(jpatcher_get_patcherid(patcher) != nullptr) << "the fixture's patcher is still one";
}

TEST_F(PatcherLife, ASubpatcherMadeWhilePoundPIsBoundInheritsSchedulerAndPrefix)
{
    object_attr_setsym(patcher, gensym("boxidprefix"), gensym("P"));
    t_symbol *pound_p = gensym("#P");
    t_object *before = pound_p->s_thing;
    pound_p->s_thing = patcher;
    t_object *sub = new_patcher();
    // The old binding is put back before the ASSERT, which would leave the test at once and keep
    // #P bound to this patcher for whatever is made next.
    pound_p->s_thing = before;
    ASSERT_NE(sub, nullptr);
    extra.push_back(sub);
    EXPECT_EQ(scheduler_fromobject(sub), scheduler_fromobject(patcher));
    EXPECT_NE(scheduler_fromobject(patcher), scheduler_getglobal()) << "a top-level patcher has its own";
    EXPECT_EQ(object_attr_getsym(sub, gensym("boxidprefix")), gensym("P"));
    EXPECT_EQ(jpatcher_getparentpatcher(sub), nullptr) << "construction is over: no holding box";
}

TEST_F(PatcherLife, NestingReportsParentAndTop)
{
    box_class("holder");
    t_object *holder = make_text("@vylclass holder");
    t_object *sub = new_patcher();
    extra.push_back(sub);
    // Builds the chain patcher, holder, sub, holder2, inner. From inner the parent is one step up,
    // sub, while the top is two steps up, patcher.
    object_method(sub, gensym("imbed"), holder);
    box_class("holder2");
    t_object *holder2 = make_text("@vylclass holder2", sub);
    t_object *inner = new_patcher();
    extra.push_back(inner);
    object_method(inner, gensym("imbed"), holder2);
    EXPECT_EQ(jpatcher_getparentpatcher(inner), sub);
    EXPECT_EQ(object_attr_getobj(inner, gensym("toppatcher")), patcher);
    EXPECT_EQ(object_attr_getobj(inner, gensym("parentpatcher")), sub);
    EXPECT_EQ(jpatcher_get_toppatcher(patcher), patcher);
    EXPECT_EQ(jpatcher_getparentpatcher(patcher), nullptr);
    LogCapture log;
    // Cleared so that the last row can only come from the refused call that follows.
    vyl::console::clear();
    object_method(inner, gensym("imbed"), holder);
    EXPECT_EQ(jpatcher_get_box(inner), holder2) << "already in a box";
    ASSERT_FALSE(vyl::console::rows().empty());
    EXPECT_EQ(vyl::console::rows().back().text, "already in a box") << "after the patcher's name, not repeating it";
}

// The object header comes first, so a pointer to the whole struct is also a pointer to its
// t_object, as the allocation and its cast need.
struct Ticker {
    t_object ob;
    t_clock *clock;
    int fired;
};

void tick(Ticker *x)
{
    ++x->fired;
}

// The clock holds a pointer to this object, so it has to go with it; a clock left behind could
// fire into freed memory.
void ticker_free(Ticker *x)
{
    object_free(x->clock);
}

t_class *ticker_class()
{
    // The class is built and registered on the first call only; later calls return the same
    // pointer.
    static t_class *c = [] {
        t_class *made = class_new("testticker", nullptr, as_method(ticker_free), sizeof(Ticker), nullptr, 0);
        class_register(gensym("box"), made); // objects of box classes remember their patcher
        return made;
    }();
    return c;
}

TEST_F(PatcherLife, AClockOfAnObjectInATopLevelPatcherFires)
{
    t_symbol *pound_p = gensym("#P");
    t_object *before = pound_p->s_thing;
    // #P is bound only while the object is allocated, which is when it takes note of its patcher.
    // The clock is made after the binding is undone, so its scheduler comes from what the object
    // remembered.
    pound_p->s_thing = patcher;
    auto *x = static_cast<Ticker *>(object_alloc(ticker_class()));
    pound_p->s_thing = before;
    extra.push_back(&x->ob);
    x->clock = clock_new(x, as_method(tick));
    EXPECT_EQ(x->clock->c_scheduler, scheduler_fromobject(patcher));
    clock_fdelay(x->clock, 1);
    double now = 0;
    scheduler_gettime(scheduler_getglobal(), &now);
    // One second past the present is well beyond the 1 ms delay, so a single poll finds the clock
    // due without any real waiting. It fires once, as the delay is not repeated.
    now += 1000;
    sched_takepoll(1, &now);
    EXPECT_EQ(x->fired, 1);
}

TEST_F(PatcherLife, AttributeRulesAndAccessorMessages)
{
    // Values outside 0 to 10000 are clipped to the nearer end rather than refused: 20000 becomes
    // 10000 and -5 becomes 0.
    object_attr_setlong(patcher, gensym("boxanimatetime"), 20000);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("boxanimatetime")), 10000);
    object_attr_setlong(patcher, gensym("boxanimatetime"), -5);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("boxanimatetime")), 0);
    // Setting this attribute answers with an error, unlike the clipped one above.
    EXPECT_EQ(object_attr_setchar(patcher, gensym("noedit"), 0), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_attr_getchar(patcher, gensym("noedit")), 0);

    box_class("countbox");
    make_text("@vylclass countbox");
    make_text("@vylclass countbox @background 1");
    make_text("@vylclass countbox");
    EXPECT_EQ(object_attr_getlong(patcher, gensym("count")), 3);
    // The background box is part of the total as well: 3 boxes, 1 in the background and 2 in the
    // foreground.
    EXPECT_EQ(object_attr_getlong(patcher, gensym("bgcount")), 1);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("fgcount")) + object_attr_getlong(patcher, gensym("bgcount")), 3);

    // ".vylpat" needs 8 bytes with its terminator, so it just fills big. In small nothing is cut
    // to fit: the buffer is emptied, and its "xyz" start makes that visible.
    char small[4] = "xyz", big[8] = "";
    object_method(patcher, gensym("extension"), small, reinterpret_cast<void *>(sizeof small));
    EXPECT_STREQ(small, "");
    object_method(patcher, gensym("extension"), big, reinterpret_cast<void *>(sizeof big));
    EXPECT_STREQ(big, ".vylpat");

    t_symbol *name = nullptr;
    object_method(patcher, gensym("setname"), gensym("mine"));
    // The name comes back twice, as the return value and through the pointer passed in.
    auto *answer = static_cast<t_symbol *>(object_method(patcher, gensym("getname"), &name));
    EXPECT_EQ(answer, gensym("mine"));
    EXPECT_EQ(name, gensym("mine"));
}

TEST_F(PatcherLife, AFilelessPatcherHasNoPathAndSavesAsJson)
{
    EXPECT_EQ(object_attr_getsym(patcher, gensym("filepath")), gensym(""));
    EXPECT_EQ(jpatcher_getpathname(patcher), gensym(""));
    EXPECT_EQ(object_attr_getsym(patcher, gensym("filetype")), gensym("JSON"));
    // With the default namespace the factory is whatever #N is bound to; a namespace of its own
    // gets a separate one below.
    EXPECT_EQ(jpatcher_getclassfactory(patcher), gensym("#N")->s_thing);
    object_method(patcher, gensym("setclassnamespace"), gensym("abcdefg"));
    // The type follows the namespace: for "abcdefg" it is an e and then the first three letters in
    // capitals.
    EXPECT_EQ(jpatcher_getfiletype(patcher), gensym("eABC"));
    t_object *factory = jpatcher_getclassfactory(patcher);
    t_object *other = new_patcher();
    extra.push_back(other);
    object_method(other, gensym("setclassnamespace"), gensym("abcdefg"));
    EXPECT_NE(factory, nullptr);
    EXPECT_EQ(jpatcher_getclassfactory(other), factory) << "one factory per namespace";
}

TEST_F(PatcherLife, ABoxIdPrefixThatCouldNotFitAnIdIsRefused)
{
    LogCapture log;
    std::string prefix(240, 'p');
    EXPECT_NE(object_attr_setsym(patcher, gensym("boxidprefix"), gensym(prefix.c_str())), KERNEL_ERR_NONE);
    // The long prefix is refused whole, not shortened, so the attribute keeps its empty value.
    EXPECT_EQ(object_attr_getsym(patcher, gensym("boxidprefix")), gensym(""));
    std::string fits(200, 'q');
    EXPECT_EQ(object_attr_setsym(patcher, gensym("boxidprefix"), gensym(fits.c_str())), KERNEL_ERR_NONE);
    // The prefix sits between "obj-" and the number, so 200 characters make an id of 206. The
    // refused attempt used up no number, and the first id ends in 1.
    EXPECT_EQ(jpatcher_newobjid(patcher), gensym(("obj-" + fits + "-1").c_str()));
}

} // namespace

namespace {

using namespace patchertest;

class PatcherDocument : public PatcherTest {};

TEST_F(PatcherDocument, APatcherDictionaryGivesItsBoxesLinesAndRectangle)
{
    box_class("docbox", {0, 1, 1});
    t_dictionary *doc = dictionary_fromjson(R"({"patcher":{"rect":[10,20,300,200],
        "boxes":[{"box":{"vylclass":"docbox","id":"obj-1","patching_rect":[0,0,40,20]}},
                 {"box":{"vylclass":"docbox","id":"obj-2","patching_rect":[0,80,40,20]}}],
        "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}}]}})");
    ASSERT_NE(doc, nullptr);
    t_atom arg;
    atom_setobj(&arg, doc);
    // The dictionary travels as the single object atom of the argument list.
    auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    // Freed before anything is checked, so the patcher has to have taken all it needs from the
    // dictionary during construction.
    object_free(doc);
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    EXPECT_EQ(jpatcher_get_count(p), 2);
    t_object *line = jpatcher_get_firstline(p);
    ASSERT_NE(line, nullptr);
    // The line names its ends by id, so this shows that "obj-1" was resolved to the box made from
    // the same document.
    EXPECT_EQ(jbox_get_id(jpatchline_get_box1(line)), gensym("obj-1"));
    EXPECT_EQ(jpatcher_get_locked(p), 1) << "no \"locked\": locked";
    t_rect r;
    jpatcher_get_defrect(p, &r);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(gensym("#P")->s_thing, nullptr) << "construction leaves #P as it found it";
}

// The kept counts follow boxes and patchers made and freed; with counting
// off no bytes are counted.
TEST_F(PatcherLife, BoxesAndPatchersKeepTheirCounts)
{
    box_class("countbox");
    t_symbol *boxes = gensym("jbox_instances"), *patchers = gensym("jpatcher_instances");
    // Counts are compared with their values at the start, because the fixture's patcher and
    // anything else alive are already included.
    const long boxes_before = vyldebug_kept(boxes), patchers_before = vyldebug_kept(patchers);
    const long bytes_before = vyldebug_kept(gensym("jbox_bytecount"));
    t_object *made[2] = {new_patcher(), new_patcher()};
    // Boxes alternate between the two patchers, five in each.
    for (int k = 0; k < 10; ++k)
        make_text("@vylclass countbox", made[k % 2]);
    EXPECT_EQ(boxes_before + 10, vyldebug_kept(boxes));
    EXPECT_EQ(patchers_before + 2, vyldebug_kept(patchers));
    EXPECT_EQ(bytes_before, vyldebug_kept(gensym("jbox_bytecount")));
    // Only the patchers are freed here. The box count falls back by 10 because each patcher takes
    // its five boxes with it.
    for (t_object *p : made)
        object_free(p);
    EXPECT_EQ(boxes_before, vyldebug_kept(boxes));
    EXPECT_EQ(patchers_before, vyldebug_kept(patchers));
}

} // namespace
