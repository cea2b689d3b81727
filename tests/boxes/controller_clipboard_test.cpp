// Copying, cutting, pasting and duplicating boxes through the controller,
// with the clipboard's text held by the test: successive pastes step by
// 15, a cut comes back in place, a paste at a point lands exactly there,
// a duplicate lands 15 away and, with Shift and patching mechanics, is
// connected to its box; cords to boxes left out are not copied.
#include "editing_fixtures.h"

#include <cstring>
#include <functional>
#include <map>

#include "vyl/dictobj.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/systemclip.h"
#include "vyl/preferences.h"

namespace {

using namespace editingtest;

// Copies and pastes here go through one string in place of the system's clipboard. SetUp points
// the clipboard hooks at it, so a test can read what a copy wrote, wrap it or set it by hand
// before a paste. The tests then drive the controller, walk the patcher's boxes to find what
// appeared, and step through undo and redo while comparing places, counts, cords or the whole
// saved form. The clock moved by at() and the modifier keys are under the test's control too.
std::string &clipboard_text()
{
    // Built on the first call and kept until the program ends, so its content outlives a test.
    static std::string text;
    return text;
}

// Read by the modifiers hook, which is a lambda without captures and so cannot reach a member of
// the fixture. SetUp does not reset it, so a test that changes it puts 0 back.
long s_modifiers = 0;

class ControllerClipboard : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // Without this an earlier test's copy would still be on the clipboard, and the check that
        // an empty clipboard replaces nothing would find a box to paste.
        clipboard_text().clear();
        // The braces zero the whole structure, so a hook not set below is null and not a stray
        // pointer.
        t_systemclip_hooks hooks{};
        hooks.put_text = [](const char *text, long length) { clipboard_text().assign(text, length); };
        // The length handed back leaves out the closing zero, while the block includes it: for a
        // text of 3 characters the caller is told 3 and gets 4 bytes.
        hooks.get_text = [](long *length) {
            *length = static_cast<long>(clipboard_text().size());
            // Each call makes a fresh block which nothing here frees, so it passes to the caller;
            // a later change to the string does not reach it.
            char *copy = sysmem_newptr(static_cast<t_ptr_int>(clipboard_text().size() + 1));
            std::memcpy(copy, clipboard_text().c_str(), clipboard_text().size() + 1);
            return copy;
        };
        systemclip_sethooks(&hooks);
        jpatchercontroller_set_modifiers_hook([] { return s_modifiers; });
    }
    // Takes SetUp apart in reverse order: both hooks are given null while the base fixture still
    // stands.
    void TearDown() override
    {
        jpatchercontroller_set_modifiers_hook(nullptr);
        systemclip_sethooks(nullptr);
        EditingTest::TearDown();
    }
    // The places of the boxes other than those named, in order.
    std::vector<std::pair<double, double>> others(const std::vector<t_object *> &known) const
    {
        // Boxes are told apart by address, not by id or place, so a pasted box is found even where
        // it covers a known one. With nothing known, the result holds the place of each box in the
        // patcher.
        std::vector<std::pair<double, double>> found;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            if (std::find(known.begin(), known.end(), b) == known.end())
                found.emplace_back(rect_of(b).x, rect_of(b).y);
        // Pairs compare by x and then by y, so the expected places can be listed from left to
        // right whatever the stacking order: (130, 80) and (115, 65) come back as (115, 65), (130,
        // 80).
        std::sort(found.begin(), found.end());
        return found;
    }
    long box_count() const
    {
        long n = 0;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            ++n;
        return n;
    }
};

TEST_F(ControllerClipboard, EachPasteLandsFifteenFurther)
{
    t_object *a = box("obj-a", 100, 50);
    t_atom one = atom_of(a);
    EXPECT_EQ(jpatchercontroller_copyboxes(controller, 1, &one, 0), 0);
    // Shows that the copy reached the test's string before anything is pasted; the counts below
    // would mean little if it had not.
    ASSERT_NE(clipboard_text().find("\"boxes\""), std::string::npos);
    for (int k = 0; k < 3; ++k) {
        // The pastes come at 2000, 3000 and 4000, far enough apart for each to be an undo step of
        // its own, which the last check relies on.
        at(1000.0 * (k + 2));
        jpatchercontroller_paste(controller);
    }
    // Paste number n lands at 100 + 15n, 50 + 15n, counted from the copied box and not from a
    // fixed point.
    EXPECT_EQ(others({a}), (std::vector<std::pair<double, double>>{{115, 65}, {130, 80}, {145, 95}}));
    jpatchercontroller_undo(controller);
    // Four boxes stand after the three pastes; three left after one undo means that only the last
    // paste was taken back.
    EXPECT_EQ(box_count(), 3) << "one paste per undo step";
}

TEST_F(ControllerClipboard, ACutComesBackInPlaceThenFifteenFurther)
{
    box("obj-a", 100, 50);
    t_atom one;
    // The box is named by its id here, where the other tests pass the object itself; the cut
    // accepts both.
    atom_setsym(&one, gensym("obj-a"));
    jpatchercontroller_cutboxes(controller, 1, &one);
    EXPECT_EQ(box_count(), 0);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(box_count(), 1) << "the cut undoes in one step";
    jpatchercontroller_redo(controller);
    EXPECT_EQ(box_count(), 0);
    at(3000);
    jpatchercontroller_paste(controller);
    at(5000);
    jpatchercontroller_paste(controller);
    // The original is gone, so no box is known and both places belong to pasted boxes. The first
    // is the cut box's own place, and the second is 15 further, so undoing and redoing the cut has
    // not used up the paste in place.
    EXPECT_EQ(others({}), (std::vector<std::pair<double, double>>{{100, 50}, {115, 65}}));
}

TEST_F(ControllerClipboard, PastingAtAPointPutsTheTopLeftThere)
{
    t_object *a = box("obj-a", 100, 50), *b = box("obj-b", 160, 20);
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    t_atom two[2] = {atom_of(a), atom_of(b)};
    jpatchercontroller_copyboxes(controller, 2, two, 0);
    // An offset left over from an earlier paste, planted so that it would show if it were added to
    // the point: the left box would then land at 375 and not at 300.
    vyl::editing::as_controller(controller)->c_pasteoffset[0] = 75;
    jpatchercontroller_pasteat(controller, 300, 400);
    // The point is the top left of the two boxes taken together, not of either one. Their least x
    // is 100, from a, and their least y is 20, from b, so both move by (200, 380): a to (300, 430)
    // and b to (360, 400).
    EXPECT_EQ(others({a, b}), (std::vector<std::pair<double, double>>{{300, 430}, {360, 400}}));
    t_pt offset{};
    jpatcher_getoffset(patcher, &offset);
    // The point has to be reached by where the boxes are put, with no horizontal shift left behind
    // in the patcher.
    EXPECT_EQ(offset.x, 0);
    // The controller lets go of the view before the view is freed, so that it never holds a dead
    // pointer.
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(&view->ob);
}

TEST_F(ControllerClipboard, ARegisteredDictionaryPastesAtAPoint)
{
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    t_object *a = box("obj-a", 100, 50);
    t_atom one = atom_of(a);
    t_dictionary *copy = nullptr;
    // On success the answer is 0 and the new dictionary belongs to the caller.
    ASSERT_EQ(jpatchercontroller_copytodictionary(controller, 1, &one, &copy), 0);
    t_symbol *name = gensym("controllerclipboard.pasted");
    // From here on the dictionary is reached through what the registration returns, and it is
    // freed once, through that pointer and not through copy.
    t_dictionary *registered = dictobj_register(copy, &name);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(jpatchercontroller_pastedictionaryat(controller, name, 0, 20, 30), 0);
    EXPECT_EQ(others({a}), (std::vector<std::pair<double, double>>{{20, 30}}));
    object_free(registered);
    // Capturing starts only now, so the message looked for can come only from the failed lookup
    // and not from the paste that worked.
    LogCapture log;
    EXPECT_EQ(jpatchercontroller_pastedictionaryat(controller, gensym("controllerclipboard.none"), 0, 0, 0), -1);
    EXPECT_TRUE(log.holds("no dict for controllerclipboard.none"));
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(&view->ob);
}

TEST_F(ControllerClipboard, CordsToBoxesLeftOutAreNotCopied)
{
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 0, 100), *c = box("obj-c", 100, 100);
    jpatcher_connectobj(patcher, a, 0, b, 0, 1, nullptr, 0);
    // This cord has one end among the chosen boxes and one outside, the case under test; the cord
    // from a to b has both ends inside.
    jpatcher_connectobj(patcher, a, 0, c, 0, 1, nullptr, 0);
    t_atom ab[2] = {atom_of(a), atom_of(b)};
    t_dictionary *copy = nullptr;
    ASSERT_EQ(jpatchercontroller_copytodictionary(controller, 2, ab, &copy), 0);
    const std::string json = json_of(copy);
    object_free(copy);
    EXPECT_NE(json.find("obj-b"), std::string::npos);
    // The box c was not chosen, so its id could get into the text only as the destination of the
    // cord from a. Its absence shows that the cord was dropped along with the box.
    EXPECT_EQ(json.find("obj-c"), std::string::npos);
}

TEST_F(ControllerClipboard, ADuplicateWithShiftAndPatchingMechanicsIsConnected)
{
    struct Case {
        long modifiers;
        bool mechanics, connected;
    };
    // The second and third rows each take one of the two conditions away, so a connection that
    // depended on just one of them would fail a row.
    const Case cases[] = {{2, true, true}, {0, true, false}, {2, false, false}};
    vylapp_initclass(); // the application object, which holds the preferences
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(serial);
        // The count goes up after the trace has taken it, so a failure traced as 0 concerns the
        // box obj-d1 at time 1000.
        at(1000.0 * ++serial);
        t_object *a = box(("obj-d" + std::to_string(serial)).c_str(), 100, 50);
        t_atom one = atom_of(a);
        object_attr_setvalueof(&view->ob, gensym("selectedboxes"), 1, &one);
        preferences_setchar("patchingmechanics", c.mechanics);
        s_modifiers = c.modifiers;
        // A duplicate moves by its own 15 and must not disturb the offset kept for pastes, so the
        // value is compared before and after.
        const double offset = vyl::editing::as_controller(controller)->c_pasteoffset[0];
        jpatchercontroller_duplicateboxes(controller, 1, &one);
        ASSERT_EQ(others({a}).size(), 1u);
        EXPECT_EQ(others({a})[0], std::make_pair(115.0, 65.0));
        EXPECT_EQ(vyl::editing::as_controller(controller)->c_pasteoffset[0], offset);
        // Exactly two boxes stand here, so the copy is the first one or the one after a. This
        // holds whichever of the two is further back.
        t_object *copy =
            jpatcher_get_firstobject(patcher) == a ? jbox_get_nextobject(a) : jpatcher_get_firstobject(patcher);
        EXPECT_EQ(jpatcher_getpatchline(patcher, a, 0, copy, 0) != nullptr, c.connected);
        // The boxes are gathered first and removed in one call, since removing them during the
        // walk would change the list being walked. The next row needs an empty patcher:
        // others({a}) has to find the copy alone.
        std::vector<t_atom> all;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            all.push_back(atom_of(b));
        object_method_typed(patcher, gensym("remove"), static_cast<long>(all.size()), all.data(), nullptr);
    }
    // The preference and the modifiers are held outside the fixture, so they are put back by hand
    // for the tests that follow.
    preferences_setchar("patchingmechanics", 0);
    s_modifiers = 0;
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(&view->ob);
}

// A paste makes each box and cord of the clipboard's copy once, whether
// the copy stands alone, as a document's patcher or as a group, and the
// clipboard still holds it for the next paste.
TEST_F(ControllerClipboard, EachPasteMakesTheCopysBoxesAndCordsOnce)
{
    struct Case {
        const char *name, *before, *after;
    };
    // The wrapping is put around the text that the copy wrote: {"boxes":...} becomes { "patcher" :
    // {"boxes":...} }, while the plain row leaves it as it was.
    const Case cases[] = {{"plain", "", ""}, {"patcher", "{ \"patcher\" : ", " }"}, {"group", "{ \"group\" : ", " }"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *a = box("obj-pa", 0, 0), *b = box("obj-pb", 0, 100);
        jpatcher_connectobj(patcher, a, 0, b, 1, 1, nullptr, 0);
        t_atom two[2] = {atom_of(a), atom_of(b)};
        ASSERT_EQ(jpatchercontroller_copyboxes(controller, 2, two, 0), 0);
        clipboard_text() = c.before + clipboard_text() + c.after;
        for (int paste = 1; paste <= 2; ++paste) {
            at(1000.0 * (paste + 10));
            jpatchercontroller_paste(controller);
            // Two originals and two more for each paste: 4, then 6. A box made twice, or a
            // clipboard emptied by the first paste, would break the count.
            ASSERT_EQ(box_count(), 2 + 2 * paste);
            // Each ordered pair of boxes is asked for a cord from outlet 0 to inlet 1, so a stray
            // cord between a pasted box and an original is counted as well. The totals are 2 and
            // then 3.
            long cords = 0;
            for (t_object *from = jpatcher_get_firstobject(patcher); from; from = jbox_get_nextobject(from))
                for (t_object *to = jpatcher_get_firstobject(patcher); to; to = jbox_get_nextobject(to))
                    cords += jpatcher_getpatchline(patcher, from, 0, to, 1) != nullptr;
            EXPECT_EQ(cords, 1 + paste);
        }
        // Going from 6 boxes to 4 takes back the second paste alone.
        jpatchercontroller_undo(controller);
        EXPECT_EQ(box_count(), 4);
        jpatchercontroller_redo(controller);
        EXPECT_EQ(box_count(), 6);
        // The originals go too, because the next row makes boxes with the same ids.
        std::vector<t_atom> all;
        for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
            all.push_back(atom_of(o));
        object_method_typed(patcher, gensym("remove"), long(all.size()), all.data(), nullptr);
    }
}

// The copy's text is the text of the whole copy dictionary, written as
// its boxes are: for one box, and for more boxes than are written at once
// with cords among them, to a box left out, a box style and a hint to
// escape; compressed, it holds that same text.
TEST_F(ControllerClipboard, ACopysTextIsTheTextOfItsWholeDictionary)
{
    // The first count boxes are made, the first chosen of them are copied, and compressed goes
    // straight to the copy call.
    struct Case {
        int count, chosen;
        long compressed;
    };
    const Case cases[] = {{1, 1, 0}, {150, 140, 0}, {150, 140, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.compressed ? " compressed" : ""));
        std::vector<t_object *> made;
        for (int k = 0; k < c.count; ++k)
            made.push_back(box(("obj-t" + std::to_string(k)).c_str(), k * 10.0, k * 5.0));
        object_attr_setsym(made[0], gensym("hint"), gensym("a \"quoted\"\ttab"));
        // Pairs the boxes 0-1, 2-3 and so on up to 148-149, so cords lie wholly inside the choice,
        // as 138-139, and wholly outside it, as 140-141. A single box gets none.
        for (int k = 0; k + 1 < c.count; k += 2)
            jpatcher_connectobj(patcher, made[size_t(k)], 0, made[size_t(k + 1)], 1, 1, nullptr, 0);
        // Joins box 139, the last one chosen, to box 140, which is left out. The condition also
        // keeps the row of one box from reaching past the end of made.
        if (c.chosen < c.count)
            jpatcher_connectobj(patcher, made[size_t(c.chosen - 1)], 1, made[size_t(c.chosen)], 0, 1, nullptr, 0);
        std::vector<t_atom> selection;
        // The choice is listed from last to first, unlike the order of making, and both ways of
        // copying get the same list.
        for (int k = c.chosen - 1; k >= 0; --k)
            selection.push_back(atom_of(made[size_t(k)]));
        // The expected text is made the long way: the copy as a dictionary, three more parts
        // appended to it, and the whole turned into JSON at once. The copy to the clipboard must
        // arrive at the same characters.
        t_dictionary *whole = nullptr;
        ASSERT_EQ(jpatchercontroller_copytodictionary(controller, c.chosen, selection.data(), &whole), 0);
        jpatcher_appendappversiontodictionary(whole);
        jpatcher_boxstyles_appendtodictionary(patcher, whole);
        jpatcher_appendclassnamespacetodictionary(patcher, whole);
        const std::string expected = json_of(whole);
        object_free(whole);

        ASSERT_EQ(jpatchercontroller_copyboxes(controller, c.chosen, selection.data(), c.compressed), 0);
        std::string text = clipboard_text();
        if (c.compressed) {
            // Without this check a copy that ignored the flag could go unnoticed.
            EXPECT_NE(text, expected);
            // The handle starts at size 0 and the decompression sizes it; its text is read only
            // once the call has answered 0.
            t_handle h = sysmem_newhandle(0);
            ASSERT_EQ(compression_decompressjson(text.data(), long(text.size()), h), 0);
            text = *h;
            sysmem_freehandle(h);
        }
        EXPECT_EQ(text, expected);
        std::vector<t_atom> all;
        for (t_object *b : made)
            all.push_back(atom_of(b));
        object_method_typed(patcher, gensym("remove"), long(all.size()), all.data(), nullptr);
    }
}

// A duplicate of more boxes than are written at once: each copy lands 15
// away with its box's text, in its box's stacking order, in front of
// every original, with the cords among the copied boxes and none to a box
// left out; one undo removes the copies and redo makes them again.
TEST_F(ControllerClipboard, ADuplicateOfManyBoxesCopiesEachBoxInOrderWithItsCords)
{
    const int count = 150, chosen = 140;
    std::vector<t_object *> made;
    for (int k = 0; k < count; ++k) {
        // Ten boxes to a row, 50 apart, with rows 30 apart: box 137 stands at (350, 390). No two
        // originals share a place.
        made.push_back(box(("obj-m" + std::to_string(k)).c_str(), (k % 10) * 50.0, (k / 10) * 30.0));
        // The hint is copied along with the box, while the copies are separate objects, so it is
        // what matches each copy to its original below.
        object_attr_setsym(made.back(), gensym("hint"), gensym(("h" + std::to_string(k)).c_str()));
    }
    // Cords along the boxes, across each run of written boxes, and from
    // each of the last chosen boxes to one left out.
    for (int k = 0; k + 1 < count; k += 3)
        jpatcher_connectobj(patcher, made[size_t(k)], 0, made[size_t(k + 1)], 1, 1, nullptr, 0);
    // These run from outlet 1 to inlet 0, unlike the cords above, so boxes 63 and 64 are joined
    // twice and both cords have to be copied.
    for (int k : {62, 63, 64, 127, 128})
        jpatcher_connectobj(patcher, made[size_t(k)], 1, made[size_t(k + 1)], 0, 1, nullptr, 0);
    jpatcher_connectobj(patcher, made[chosen - 1], 1, made[chosen], 0, 1, nullptr, 0);
    std::vector<t_atom> selection;
    // The odd boxes come first, from 139 down to 1, then the even ones from 0 up to 138, so each
    // of the 140 is chosen exactly once.
    for (int k = chosen - 1; k >= 0; k -= 2) // out of stacking order
        selection.push_back(atom_of(made[size_t(k)]));
    for (int k = 0; k < chosen; k += 2)
        selection.push_back(atom_of(made[size_t(k)]));
    const std::string before = saved_form();
    at(5000);
    jpatchercontroller_duplicateboxes(controller, long(selection.size()), selection.data());

    std::vector<std::string> stacking;
    // Keyed by hint, so two copies of one box would fall together here; the stacking list keeps
    // both and would show the extra one.
    std::map<std::string, t_object *> copies;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        stacking.push_back(hint_of(b));
        if (std::find(made.begin(), made.end(), b) == made.end())
            copies[hint_of(b)] = b;
    }
    // Back to front: a box made later lies further back.
    std::vector<std::string> expected;
    // The list expected has 290 entries: h149 down to h0 for the originals, then h139 down to h0
    // for the copies. The mixed order of the selection must leave no trace in it.
    for (int k = count - 1; k >= 0; --k)
        expected.push_back("h" + std::to_string(k));
    for (int k = chosen - 1; k >= 0; --k)
        expected.push_back("h" + std::to_string(k));
    EXPECT_EQ(stacking, expected);
    ASSERT_EQ(copies.size(), size_t(chosen));
    auto copy_of = [&](int k) { return copies["h" + std::to_string(k)]; };
    for (int k = 0; k < chosen; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rect_of(copy_of(k)).x, rect_of(made[size_t(k)]).x + 15);
        EXPECT_EQ(rect_of(copy_of(k)).y, rect_of(made[size_t(k)]).y + 15);
        // All four pairings of outlet and inlet are compared, so a cord too many fails just as a
        // missing one does: box 63 has two cords to the next box, box 1 has none.
        for (long outlet : {0L, 1L})
            for (long inlet : {0L, 1L}) {
                // For the last chosen box, 139, the range test comes first and stops both lookups:
                // box 140 has no copy, and asking the map for it would add an empty entry.
                const bool original = k + 1 < chosen && jpatcher_getpatchline(patcher, made[size_t(k)], outlet,
                                                                              made[size_t(k + 1)], inlet);
                const bool copied =
                    k + 1 < chosen && jpatcher_getpatchline(patcher, copy_of(k), outlet, copy_of(k + 1), inlet);
                EXPECT_EQ(copied, original) << outlet << " to " << inlet;
            }
    }
    // The copy of box 139 must not be tied to the original box 140 either, although that box still
    // stands in the patcher.
    EXPECT_EQ(jpatcher_getpatchline(patcher, copy_of(chosen - 1), 1, made[chosen], 0), nullptr);
    const std::string after = saved_form();
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(saved_form(), after);
}

// Undo gives back the old box with its cords; redo replaces it again,
// the new box taking the old one's id and cords.
TEST_F(ControllerClipboard, UndoingAReplaceBringsTheOldBoxBackWithItsCords)
{
    // A second class, so that the class name alone tells the new box from the old one, which is an
    // "ebox".
    box_class("otherkind", {0, 2, 2});
    t_object *up = box("obj-up", 0, 0), *old = box("obj-old", 50, 60);
    jpatcher_connectobj(patcher, up, 0, old, 1, 1, nullptr, 0);
    const std::string before = saved_form();
    // The box is described by its class only, so the id it is found by afterwards can come only
    // from the box it replaces.
    t_dictionary *doc = dictionary_fromjson(R"({"boxes":[{"box":{"vylclass":"otherkind"}}]})");
    t_atom target = atom_of(old);
    jpatchercontroller_begintransaction(controller, "replace");
    EXPECT_EQ(jpatchercontroller_replaceboxes(controller, doc, 1, &target, 0), 0);
    jpatchercontroller_endtransaction(controller);
    // Freed before the undo and redo below, which therefore have to work from what the history
    // recorded and not from this dictionary.
    object_free(doc);
    t_object *made = jpatcher_getboxfromid(patcher, gensym("obj-old"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_classname(made), gensym("otherkind"));
    EXPECT_NE(jpatcher_getpatchline(patcher, up, 0, made, 1), nullptr);
    const std::string after = saved_form();
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
    EXPECT_EQ(object_classname(jpatcher_getboxfromid(patcher, gensym("obj-old"))), gensym("ebox"));
    jpatchercontroller_redo(controller);
    EXPECT_EQ(saved_form(), after);
    // A target that holds no object is refused with -1.
    t_atom none = atom_of(nullptr);
    EXPECT_EQ(vyl::editing::msg_replace(vyl::editing::as_controller(controller), gensym("replace"), 1, &none), -1);
}

// "pastereplace" puts the clipboard's box in the named box's place, with
// its id and cords, as one edit; an empty clipboard replaces nothing.
TEST_F(ControllerClipboard, APasteReplacePutsTheClipboardsBoxInTheBoxsPlace)
{
    box_class("otherkind", {0, 2, 2});
    t_object *up = box("obj-up", 0, 0), *old = box("obj-old", 50, 60);
    jpatcher_connectobj(patcher, up, 0, old, 1, 1, nullptr, 0);
    t_atom target = atom_of(old);
    // The answer says only that the message was delivered; whether anything was replaced is seen
    // from the class of the box.
    EXPECT_EQ(object_method_typed(controller, gensym("pastereplace"), 1, &target, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(object_classname(jpatcher_getboxfromid(patcher, gensym("obj-old"))), gensym("ebox"))
        << "an empty clipboard replaces nothing";
    // The id written here differs from the target's, so finding the new box under obj-old shows
    // that it gave up its own id for the old one.
    clipboard_text() = R"({"boxes":[{"box":{"id":"obj-9","vylclass":"otherkind"}}]})";
    const std::string before = saved_form();
    object_method_typed(controller, gensym("pastereplace"), 1, &target, nullptr);
    t_object *made = jpatcher_getboxfromid(patcher, gensym("obj-old"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_classname(made), gensym("otherkind"));
    EXPECT_NE(jpatcher_getpatchline(patcher, up, 0, made, 1), nullptr);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before) << "one edit";
}

// A paste's records are taken only when first needed: whatever comes
// first after it, undoing back past the paste and redoing gives the
// pasted boxes again as the paste left them, with their ids and cord, and
// a transaction cancelled around a paste takes the boxes away.
TEST_F(ControllerClipboard, APastesRecordsHoldWhateverComesNext)
{
    using Pasted = std::vector<t_object *>;
    // Here run makes the edit that follows the paste and is handed the pasted boxes; edits tells
    // the loop how many more undo steps to walk through.
    struct Case {
        const char *next;
        std::function<void(Pasted &)> run;
        int edits; // undo steps it adds
    };
    const Case cases[] = {
        {"nothing", [](Pasted &) {}, 0},
        {"a move of a pasted box", [this](Pasted &p) { move(p[0], 500, 400); }, 1},
        {"a cut of the pasted boxes",
         [this](Pasted &p) {
             std::vector<t_atom> atoms;
             for (t_object *b : p)
                 atoms.push_back(atom_of(b));
             jpatchercontroller_cutboxes(controller, static_cast<long>(atoms.size()), atoms.data());
         },
         1},
        {"the history written",
         [this](Pasted &) {
             // Writing the history needs the paste's records while the paste still stands, so they
             // have to be real records by then, for making the boxes as well as for removing them.
             t_dictionary *d = dictionary_new();
             ASSERT_EQ(undomanager_appendtodictionary(manager(), d, 1), 0);
             const std::string json = json_of(d);
             object_free(d);
             EXPECT_NE(json.find("newobjects"), std::string::npos);
             EXPECT_NE(json.find("removeobjects"), std::string::npos);
             EXPECT_EQ(json.find("placedobjects"), std::string::npos) << "a note of boxes written as a record";
         },
         0},
    };
    t_object *a = box("obj-a", 100, 50), *b = box("obj-b", 160, 120);
    jpatcher_connectobj(patcher, a, 0, b, 0, 1, nullptr, 0);
    t_atom two[2] = {atom_of(a), atom_of(b)};
    ASSERT_EQ(jpatchercontroller_copyboxes(controller, 2, two, 0), 0);
    double now = 10000;
    auto paste = [&] {
        // The pasted boxes are found by difference: the boxes standing before the paste are noted,
        // and those not among them afterwards are new. Earlier rows leave boxes behind, so a fixed
        // list would not do.
        std::vector<t_object *> before;
        for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
            before.push_back(o);
        at(now += 10000); // far apart, so no paste reopens the one before
        jpatchercontroller_paste(controller);
        Pasted pasted;
        for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
            if (std::find(before.begin(), before.end(), o) == before.end())
                pasted.push_back(o);
        // The copy of obj-a first.
        std::sort(pasted.begin(), pasted.end(), [](t_object *l, t_object *r) { return rect_of(l).x < rect_of(r).x; });
        return pasted;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next);
        const std::string before = saved_form();
        Pasted pasted = paste();
        ASSERT_EQ(pasted.size(), 2u);
        EXPECT_NE(jpatcher_getpatchline(patcher, pasted[0], 0, pasted[1], 0), nullptr);
        // Three states are kept for each row: before the paste, just after it, and after what came
        // next.
        const std::string placed = saved_form();
        at(now += 10000);
        c.run(pasted);
        const std::string after = saved_form();
        // One undo more than the row's own edits: for the move, the first undo takes back the move
        // and the second the paste. The redos then pass through the placed state before reaching
        // the last one.
        for (int k = 0; k <= c.edits; ++k)
            jpatchercontroller_undo(controller);
        EXPECT_EQ(saved_form(), before);
        jpatchercontroller_redo(controller);
        EXPECT_EQ(saved_form(), placed);
        for (int k = 0; k < c.edits; ++k)
            jpatchercontroller_redo(controller);
        EXPECT_EQ(saved_form(), after);
    }
    const std::string before = saved_form();
    // An unchanged serial number at the end shows that the cancelled transaction left no step in
    // the history, which the saved form alone would not tell.
    const t_atom_long serial = undomanager_topserialnumber(manager());
    jpatchercontroller_begintransaction(controller, "around");
    EXPECT_EQ(paste().size(), 2u);
    jpatchercontroller_canceltransaction(controller, 1);
    EXPECT_EQ(saved_form(), before);
    EXPECT_EQ(undomanager_topserialnumber(manager()), serial);
}

} // namespace
