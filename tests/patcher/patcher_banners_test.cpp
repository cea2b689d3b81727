// Error banners and searching boxes: one banner entry per text, owners
// told of dismissal, the banner of the nearest shown window (an error
// of the object when there is none), objects freed under an entry, and
// "find" and "getneighbors" over a patcher and its subpatchers, the
// refusal to close under the debugger, and the placeholder box.
#include "patcher_fixtures.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "recording_view.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/memory.h"

namespace {

using namespace patchertest;

// An owner of banner entries: keeps the parameter of each dismissal.
struct Owner {
    // The header comes first, so the pointer from object_alloc serves as an Owner and &owner->ob
    // can be handed to the patcher as the entry's owner.
    t_object ob;
    // Held by pointer because object_alloc hands back raw memory on which no C++ constructor runs:
    // new_owner creates the vector and owner_free deletes it.
    std::vector<t_atom_long> *dismissed;
};

// The message is registered as ATOMTYPE_CANT, so the parameter arrives as a raw pointer-sized
// value and not as an atom. An entry posted with parameter 7 arrives here as the pointer value 7
// and is stored as the number 7.
void owner_errordismissed(Owner *x, void *param)
{
    x->dismissed->push_back(reinterpret_cast<t_atom_long>(param));
}

// Runs from object_free as the class's free method. The list goes with the object, so a test has
// to read `dismissed` before it frees the owner.
void owner_free(Owner *x)
{
    delete x->dismissed;
}

Owner *new_owner()
{
    // The class is made and registered on the first call only; later owners, in this test or
    // another, share it. It sits in the "nobox" namespace, apart from the classes registered under
    // "box" for patcher boxes.
    static t_class *c = [] {
        t_class *made = class_new("tbannerowner", nullptr, as_method(owner_free), sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_errordismissed), "errordismissed", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<Owner *>(object_alloc(c));
    x->dismissed = new std::vector<t_atom_long>;
    return x;
}

// Matches part of a line, so a prefix or suffix added to the message does not matter. The
// LogCapture has to exist before the message is posted.
bool logged(const LogCapture &log, const std::string &text)
{
    auto lines = log.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
}

// The view and the owner are members, not locals, so that a failed ASSERT, which leaves the test
// body at once, still gets them freed.
class PatcherBanners : public PatcherTest {
protected:
    // Both go before the base fixture is torn down. A test that frees one of them itself must set
    // the member to null, or it would be freed a second time here.
    void TearDown() override
    {
        if (view)
            object_free(view);
        if (owner)
            object_free(owner);
        PatcherTest::TearDown();
    }
    // A view of the patcher as a shown window's: visible, in a frame.
    void show(t_object *p, char visible = 1, bool framed = true)
    {
        // Replaces `view` without freeing an earlier one, so a test that shows several patchers in
        // turn frees the view and clears the member between rounds.
        view = editorsupport::recording_view_new(p);
        view->visible = visible;
        // The view serves as its own frame, since a pointer that is not null is enough to count as
        // framed here; null makes it a view in no frame.
        view->framecomponent = framed ? view : nullptr;
    }
    // Sends the error as a typed message, the way a patcher receives it from other code, and not
    // through the jpatcher_error functions that other tests call directly.
    void send_error(t_object *p, const char *selector, const char *text)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        // The text is split into atoms, so "bad thing 3" travels as two symbols and the number 3,
        // and the patcher has to join them again into the same text. The array is allocated by the
        // parse and freed below.
        atom_setparse(&count, &atoms, text);
        object_method_typed(p, gensym(selector), count, atoms, nullptr);
        sysmem_freeptr(atoms);
    }
    // Reads only the text of an entry and passes null for each result it does not want. An index
    // without an entry gives "(none)", which lets a test compare for absence as for any other
    // text.
    std::string text_at(t_object *p, long index)
    {
        const char *text = nullptr;
        return jpatcher_get_obtrusiveerror(p, index, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr) == 0
                   ? text
                   : "(none)";
    }
    editorsupport::RecordingView *view = nullptr;
    Owner *owner = nullptr;
};

TEST_F(PatcherBanners, OneEntryPerTextAndDismissingTellsOnlyAnOwner)
{
    show(patcher);
    send_error(patcher, "error", "bad thing 3");
    send_error(patcher, "error", "bad thing 3");
    EXPECT_EQ(jpatcher_count_obtrusiveerrors(patcher), 1);
    EXPECT_EQ(text_at(patcher, 0), "bad thing 3");
    // The view's record covers both sends, so a count of one below means that the repeated text
    // neither raised the window nor announced a new banner.
    auto &calls = *view->calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "vis"), 1) << "the window comes forward once";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "patcher:obtrusiveerror"), 1);

    owner = new_owner();
    // Another text, so it becomes a second entry, at index 1. It names no object but has an owner
    // with parameter 7, a link text, a link target and a symbol for not showing it again.
    jpatcher_error_obtrusive_owner(patcher, nullptr, "owned", &owner->ob, 7, "Fix", "vyl:fix", gensym("noshow"));
    t_object *heard_owner = nullptr;
    t_atom_long param = 0;
    const char *link = nullptr, *target = nullptr;
    t_symbol *dontshow = nullptr;
    // An ASSERT, because the strings compared below would still be null if the entry could not be
    // read.
    ASSERT_EQ(
        jpatcher_get_obtrusiveerror(patcher, 1, nullptr, nullptr, &heard_owner, &param, &link, &target, &dontshow), 0);
    EXPECT_EQ(heard_owner, &owner->ob);
    EXPECT_EQ(param, 7);
    EXPECT_STREQ(link, "Fix");
    EXPECT_STREQ(target, "vyl:fix");
    EXPECT_EQ(dontshow, gensym("noshow"));

    // Each dismissal is of index 0, as the entries close up: the first removes "bad thing 3", the
    // second removes "owned" and sends 7 to the owner, and the third finds nothing and answers -1.
    EXPECT_EQ(jpatcher_clear_obtrusiveerror(patcher, 0), 0);
    EXPECT_TRUE(owner->dismissed->empty()) << "the first entry has no owner";
    EXPECT_EQ(text_at(patcher, 0), "owned") << "the next one moves up";
    EXPECT_EQ(jpatcher_clear_obtrusiveerror(patcher, 0), 0);
    EXPECT_EQ(*owner->dismissed, std::vector<t_atom_long>{7});
    EXPECT_EQ(jpatcher_clear_obtrusiveerror(patcher, 0), -1);
    EXPECT_EQ(text_at(patcher, 0), "(none)");
}

TEST_F(PatcherBanners, ErrorWithLinkTakesTheLastAtomAsTheLinkText)
{
    show(patcher);
    // Four atoms are sent. The last, "Retry", becomes the link text, and the three before it, the
    // number 2 among them, are joined into the banner's text.
    send_error(patcher, "errorwithlink", "cannot open 2 Retry");
    const char *link = nullptr;
    ASSERT_EQ(jpatcher_get_obtrusiveerror(patcher, 0, nullptr, nullptr, nullptr, nullptr, &link, nullptr, nullptr), 0);
    EXPECT_EQ(text_at(patcher, 0), "cannot open 2");
    EXPECT_STREQ(link, "Retry");
}

TEST_F(PatcherBanners, WithoutAShownWindowTheTextIsAnErrorOfTheObject)
{
    // Each row fails in its own way: there is no view at all, there is a framed view that is not
    // visible, or there is a visible view without a frame.
    struct Case {
        const char *name;
        bool has_view;
        char visible;
        bool framed;
    } cases[] = {{"no view", false, 0, false}, {"hidden view", true, 0, true}, {"view in no frame", true, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.has_view)
            show(patcher, c.visible, c.framed);
        owner = new_owner();
        // A new capture for each round, so the text found below was posted in this round and not
        // left from the one before.
        LogCapture log;
        jpatcher_error_obtrusive_owner(patcher, &owner->ob, "nowhere to show", &owner->ob, 4, nullptr, nullptr,
                                       nullptr);
        EXPECT_EQ(jpatcher_count_obtrusiveerrors(patcher), 0);
        EXPECT_TRUE(logged(log, "nowhere to show"));
        // The dismissal comes within the call itself: the list already holds the 4 when the
        // function returns, although no entry was made.
        EXPECT_EQ(*owner->dismissed, std::vector<t_atom_long>{4}) << "nothing is left for the owner to wait for";
        // Freed and cleared in each round, because the next one makes a new owner and TearDown
        // would otherwise free the last one twice.
        object_free(owner);
        owner = nullptr;
        if (view)
            object_free(view);
        view = nullptr;
    }
}

TEST_F(PatcherBanners, AnErrorOfAPatcherShownInABoxReachesTheEnclosingWindow)
{
    // The inner patcher gets no view of its own; only the outer one is shown. The entry is
    // therefore looked for in both, and must be counted in the outer patcher and not in the inner
    // one.
    t_object *inner = make_subpatcher(patcher, "inner");
    ASSERT_NE(inner, nullptr);
    show(patcher);
    jpatcher_error_obtrusive(inner, nullptr, "inner trouble", nullptr, nullptr, nullptr);
    EXPECT_EQ(jpatcher_count_obtrusiveerrors(inner), 0);
    EXPECT_EQ(text_at(patcher, 0), "inner trouble");
}

TEST_F(PatcherBanners, AnObjectFreedUnderItsEntryReadsAsNull)
{
    show(patcher);
    owner = new_owner();
    Wrapped *object = new_wrapped();
    // The entry names two separate objects, the one in error and the owner, and both are freed
    // while it is still listed.
    jpatcher_error_obtrusive_owner(patcher, &object->ob, "about to go", &owner->ob, 1, nullptr, nullptr, nullptr);
    t_object *read = nullptr, *read_owner = nullptr;
    jpatcher_get_obtrusiveerror(patcher, 0, &read, nullptr, &read_owner, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(read, &object->ob);
    object_free(object);
    object_free(owner);
    owner = nullptr;
    // Both variables still hold the old pointers from the first read, so finding null in them
    // shows that the call wrote null and did not just leave them alone.
    jpatcher_get_obtrusiveerror(patcher, 0, &read, nullptr, &read_owner, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(read_owner, nullptr);
    // The answer 0 shows that the entry itself outlived its object and owner; only its references
    // were emptied. A message to the freed owner would touch memory that is gone.
    EXPECT_EQ(jpatcher_clear_obtrusiveerror(patcher, 0), 0) << "dismissing tells no freed owner";
}

TEST_F(PatcherBanners, FreeingAPatcherLetsGoOfTheBoxesItsBannersName)
{
    // A freeing patcher does not hear its boxes go: its banners must let go
    // of them first (the sanitizer build sees a late one).
    t_object *other = new_patcher();
    show(other);
    box_class("tpack");
    t_object *box = make_text("@vylclass tpack", other);
    ASSERT_NE(box, nullptr);
    owner = new_owner();
    jpatcher_error_obtrusive_owner(other, box, "box trouble", &owner->ob, 3, nullptr, nullptr, nullptr);
    ASSERT_EQ(jpatcher_count_obtrusiveerrors(other), 1);
    // The view is freed by hand ahead of its patcher and the member cleared, so that TearDown does
    // not free it again.
    object_free(view);
    view = nullptr;
    // The owner has to be alive at this point, since the entry's dismissal with parameter 3 is
    // sent to it. It is freed later, in TearDown.
    object_free(other);
    EXPECT_EQ(*owner->dismissed, std::vector<t_atom_long>{3}) << "the entry is dismissed as the patcher goes";
}

// A banner that names a patcher shown in a box (or a box inside it) lets
// go of it when that patcher goes while the banner shows, whichever goes
// first afterwards: the entry, the window's patcher, or both; also when
// the patcher names itself in a banner as it goes (a box of it posting
// from its "freebang"), which the address checker once caught read after
// it was freed.
TEST_F(PatcherBanners, APatcherFreedWhileItsBannerShowsIsLetGoOf)
{
    box_class("tpack");
    // The two things that vary: what the entry refers to, and what happens first once that has
    // gone. With `both`, the inner patcher is the object and a box inside it is the owner.
    enum class Named { patcher, box_inside, both };
    enum class Then { dismiss, free_window_patcher };
    const struct {
        const char *what;
        Named named;
        Then then;
    } cases[] = {
        {"the patcher, then the entry dismissed", Named::patcher, Then::dismiss},
        {"the patcher, then the window's patcher freed", Named::patcher, Then::free_window_patcher},
        {"a box inside it, then the entry dismissed", Named::box_inside, Then::dismiss},
        {"the patcher and a box inside it as owner", Named::both, Then::free_window_patcher},
    };
    // A box that, as its patcher goes, names that patcher (or itself) in a
    // banner of the window showing it.
    t_class *closing = box_class("tbannerclosing");
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer that
    // as_method can take. The method is added before any box of the class is made.
    class_addmethod(closing, as_method(+[](TestBox *x) {
                        t_object *p = jbox_get_patcher(&x->box.b_ob);
                        // The closing patcher is passed both as the place to post and as the
                        // object in error, and the box being freed is the owner, so this late
                        // entry refers to nothing that survives the removal.
                        jpatcher_error_obtrusive_owner(p, p, "closing", &x->box.b_ob, 6, nullptr, nullptr, nullptr);
                    }),
                    "freebang", 0);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        t_object *outer = new_patcher();
        show(outer);
        t_object *inner = make_subpatcher(outer, "inner");
        ASSERT_NE(inner, nullptr);
        // The box in the outer patcher that shows the inner one. Removing it is what frees the
        // inner patcher and the boxes in it.
        t_object *holder = jpatcher_get_box(inner);
        t_object *box = make_text("@vylclass tpack", inner);
        make_text("@vylclass tbannerclosing", inner);
        // Row by row: `patcher` gives the inner patcher and no owner, `box_inside` gives the box
        // and no owner, `both` gives the inner patcher with the box as owner.
        t_object *object = row.named == Named::box_inside ? box : inner;
        t_object *named_owner = row.named == Named::both ? box : nullptr;
        jpatcher_error_obtrusive_owner(inner, object, "inner trouble", named_owner, 5, nullptr, nullptr, nullptr);
        ASSERT_EQ(jpatcher_count_obtrusiveerrors(outer), 1);
        t_atom going;
        atom_setobj(&going, holder);
        // Sent to the outer patcher as the "remove" message with the holder as an object atom. The
        // "freebang" of the closing box runs on the way, while the first entry is still listed.
        object_method_typed(outer, gensym("remove"), 1, &going, nullptr);
        // Starts as a pointer that is not null, so the null expected below can only have been
        // written by the call.
        t_object *read = outer;
        jpatcher_get_obtrusiveerror(outer, 0, &read, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(read, nullptr) << "what the entry named has gone";
        // In the other rows the entry is left in place, so it is still listed when the outer
        // patcher is freed below. Each row ends with that free, with or without a dismissal before
        // it.
        if (row.then == Then::dismiss) {
            EXPECT_EQ(jpatcher_clear_obtrusiveerror(outer, 0), 0);
        }
        object_free(view);
        view = nullptr;
        object_free(outer);
    }
}

// Also serves the tests of neighbours and of closing, which need the same two box classes.
class PatcherFind : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The searches rest on these names: "tpack" contains "pack", and "tother" does not.
        box_class("tpack");
        box_class("tother");
    }
    // `extra` is appended to the description as further attributes, for example "@varname Packer
    // @id obj-9". Without it the box gets only its class.
    t_object *box_in(t_object *p, const char *cls, const char *extra = "")
    {
        return make_text((std::string("@vylclass ") + cls + " " + extra).c_str(), p);
    }
    // The results copied out of their atoms: boxes of the searched patcher by id, and subpatchers
    // with the number of matching boxes in each.
    struct Found {
        std::vector<std::string> boxes;
        std::vector<std::pair<t_object *, t_atom_long>> patchers;
    };
    // Searches from the fixture's patcher. The call allocates both arrays, which are freed here
    // once their contents have been copied.
    Found find(const char *text, long flags)
    {
        long count = 0, pcount = 0;
        t_atom *found = nullptr, *patchers = nullptr;
        Found out;
        EXPECT_EQ(jpatcher_find(patcher, text, flags, &count, &found, &pcount, &patchers), 0);
        for (long k = 0; k < count; ++k)
            out.boxes.push_back(atom_getsym(found + k)->s_name);
        // `pcount` counts patchers, not atoms: each takes two, its id and then its number of
        // matches. With pcount 1, atom 0 is the id and atom 1 the count.
        for (long k = 0; k < pcount; ++k)
            out.patchers.emplace_back(jpatcher_frompatcherid(atom_getsym(patchers + 2 * k)),
                                      atom_getlong(patchers + 2 * k + 1));
        sysmem_freeptr(found);
        sysmem_freeptr(patchers);
        return out;
    }
};

TEST_F(PatcherFind, BoxesOfSubpatchersCountForTheirPatcherOnce)
{
    t_object *inner = make_subpatcher(patcher, "inner");
    ASSERT_NE(inner, nullptr);
    box_in(inner, "tpack");
    box_in(inner, "tpack");
    box_in(inner, "tother");
    // Its class does not match "pack" but its scripting name does, so the flags decide whether it
    // is found. The fixed id makes the result predictable.
    t_object *named = box_in(patcher, "tother", "@varname Packer @id obj-9");
    ASSERT_NE(named, nullptr);

    // In this table flag 1 matches class names and flag 4 scripting names; 0x10000 makes case
    // matter and 0x20000 asks for the whole text. "pack" with 1 finds the two "tpack" boxes of the
    // subpatcher, and adding 4 also finds obj-9 by its name "Packer".
    struct Case {
        const char *text;
        long flags;
        std::vector<std::string> boxes;
        t_atom_long inner_count; // 0: the subpatcher is not listed
    } cases[] = {
        {"pack", 1, {}, 2},
        {"PACK", 1, {}, 2},           // case folded
        {"PACK", 1 | 0x10000, {}, 0}, // case matters
        {"pack", 1 | 0x20000, {}, 0}, // whole text: "tpack" is not "pack"
        {"tpack", 1 | 0x20000, {}, 2},
        {"packer", 4, {"obj-9"}, 0}, // scripting names
        {"pack", 1 | 4, {"obj-9"}, 2},
        {"", 7, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
        Found f = find(c.text, c.flags);
        EXPECT_EQ(f.boxes, c.boxes);
        // A subpatcher with matches is listed once with their number, not once for each box: two
        // "tpack" boxes give one pair with the count 2.
        if (c.inner_count) {
            ASSERT_EQ(f.patchers.size(), 1u);
            EXPECT_EQ(f.patchers[0].first, inner);
            EXPECT_EQ(f.patchers[0].second, c.inner_count);
        } else {
            EXPECT_TRUE(f.patchers.empty());
        }
    }
    // The missing argument is the last one, the place for the patchers. The count starts at 5 so
    // that a write to it would show.
    long count = 5, pcount = 0;
    t_atom *found = nullptr;
    EXPECT_EQ(jpatcher_find(patcher, "pack", 1, &count, &found, &pcount, nullptr), -1);
    EXPECT_EQ(count, 5) << "a missing argument touches no result";
}

TEST_F(PatcherFind, NeighboursAreTheNearestBelowUpToTheMaximum)
{
    // A box that shows no inlet: its class draws no first inlet.
    if (!class_findbyname(gensym("box"), gensym("tnoinlet"))) {
        // The class stays registered after the test, hence the lookup before it. Its flags are 0,
        // without the BOXFLAG_DRAWFIRSTIN that other classes here are given, and its `kinds`
        // record is a default one to go with that.
        t_class *c = class_new("tnoinlet", as_method(testbox_new), as_method(testbox_free), sizeof(TestBox), nullptr,
                               ATOMTYPE_GIMME, 0);
        jbox_initclass(c, 0);
        kinds()[c] = BoxKind{};
        class_register(gensym("box"), c);
    }
    // This box's lower left corner is at (100, 120). The distances noted below add the steps
    // across and down from there to the other box's upper left corner: for (150, 130) that is 50 +
    // 10 = 60.
    t_object *from = box_in(patcher, "tpack", "@patching_rect 100 100 40 20");
    t_object *near1 = box_in(patcher, "tpack", "@patching_rect 100 150 40 20");  // 30 away
    t_object *near2 = box_in(patcher, "tother", "@patching_rect 150 130 40 20"); // 60 away
    t_object *far = box_in(patcher, "tpack", "@patching_rect 400 400 40 20");
    // At 100 across and 180 down it is 280 away, nearer than `far` at 300 + 280 = 580. It is in no
    // expected set: two nearer boxes fill the result, or its class is excluded.
    box_in(patcher, "tother", "@patching_rect 0 300 40 20");
    t_object *inletless = box_in(patcher, "tnoinlet", "@patching_rect 100 125 40 20"); // 5 away
    ASSERT_NE(inletless, nullptr);

    // At most two boxes are asked for. Flag 0 passes over the box without an inlet; flag 1 counts
    // it, and at 5 away it pushes out the one at 60. Excluding "tother" drops two boxes, so the
    // distant "tpack" box comes in.
    struct Case {
        long flags;
        std::vector<t_symbol *> excluded;
        std::set<t_object *> expected;
    } cases[] = {
        {0, {}, {near1, near2}},
        {1, {}, {inletless, near1}},
        {0, {gensym("tother")}, {near1, far}},
    };
    for (const Case &c : cases) {
        // The call is given no length for the excluded classes, so a closing symbol is added to a
        // copy. The row's own list stays as it is for the failure message.
        std::vector<t_symbol *> exclude = c.excluded;
        exclude.push_back(gensym(""));
        long count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(jpatcher_getneighbors(patcher, from, c.flags, 2, exclude.data(), &count, &atoms), 0);
        // Collected in a set, as the test asks which boxes are returned and not in what order.
        std::set<t_object *> got;
        for (long k = 0; k < count; ++k)
            got.insert(static_cast<t_object *>(atom_getobj(atoms + k)));
        sysmem_freeptr(atoms);
        EXPECT_EQ(got, c.expected) << "flags " << c.flags << ", " << c.excluded.size() << " classes excluded";
    }
}

// A receiver that asks whether its patcher may close while a traced
// message to it is under way.
struct Asker {
    // Comes first, since testbox_new and testbox_free work on the same object as a TestBox; the
    // class is made with the larger size of Asker.
    TestBox base;
    // Set while the message is being delivered and read by the test after the send has returned.
    long answer;
};

// The question has to be asked from inside the delivery: once the message has returned the
// debugger holds nothing and the answer would be 0. The number received plays no part.
void asker_int(Asker *x, t_atom_long)
{
    x->answer = jpatcher_forbidclose(jbox_get_patcher(&x->base.box.b_ob));
}

TEST_F(PatcherFind, ClosingIsRefusedWhileTheDebuggerHoldsAnObjectOfThePatcher)
{
    static t_class *c = [] {
        t_class *made = class_new("tasker", as_method(testbox_new), as_method(testbox_free), sizeof(Asker), nullptr,
                                  ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(asker_int), "int", ATOMTYPE_LONG, 0);
        // The same flags go to the class and to its `kinds` record, so the two agree about the
        // first inlet.
        BoxKind kind;
        kind.flags = BOXFLAG_DRAWFIRSTIN;
        jbox_initclass(made, kind.flags);
        kinds()[made] = kind;
        class_register(gensym("box"), made);
        return made;
    }();
    ASSERT_NE(c, nullptr);
    t_object *sender = box_in(patcher, "tpack");
    // The cast holds because TestBox, with the box in it, opens the struct.
    auto *asker = reinterpret_cast<Asker *>(box_in(patcher, "tasker"));
    ASSERT_TRUE(sender && asker);
    ASSERT_EQ(jpatcher_connectobj(patcher, sender, 0, &asker->base.box.b_ob, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(jpatcher_forbidclose(patcher), 0) << "the debugger holds nothing";

    LogCapture log;
    // Tracing is on only around this one send. The outlet calls the receiver directly, so `answer`
    // is already set when outlet_int returns.
    trace_enable(1);
    outlet_int(outlet_nth(sender, 0), 1);
    trace_enable(0);
    EXPECT_NE(asker->answer, 0);
    EXPECT_TRUE(logged(log, "patcher cannot be closed because objects are in use by debugger"))
        << "with no window it is posted";
    EXPECT_EQ(jpatcher_forbidclose(patcher), 0) << "once the message returned";
}

} // namespace

namespace {

using namespace patchertest;

class PatcherPlaceholder : public PatcherTest {};

TEST_F(PatcherPlaceholder, StandsForTheMissingClassAndLeavesTheCallersDictionaryAlone)
{
    // Only a position is given. The rectangle that the placeholder works out must not appear in
    // this dictionary afterwards, which is how the test sees that a copy was used.
    t_dictionary *d = dictionary_fromtext("@patching_position 30 40");
    ASSERT_NE(d, nullptr);
    LogCapture log;
    t_object *box = jpatcher_makejuibogus(patcher, gensym("tmissing"), d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("juibogus"));
    EXPECT_TRUE(logged(log, "tmissing: no such object"));
    EXPECT_FALSE(dictionary_hasentry(d, gensym("patching_rect"))) << "the placeholder worked on a copy";
    t_rect rect{};
    jbox_get_patching_rect(box, &rect);
    EXPECT_EQ(rect.x, 30);
    EXPECT_EQ(rect.y, 40);
    // The caller still owns the dictionary after the call and frees it, while the box stays in the
    // patcher.
    object_free(d);
    EXPECT_NE(jpatcher_makejuibogus(patcher, gensym("tmissing"), nullptr), nullptr) << "no dictionary: a new one";
}

} // namespace
