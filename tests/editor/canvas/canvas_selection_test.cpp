// Selection sets and the canvas's selection lists: membership and its
// notices, cords brought forward, the selection as atoms, replacing a
// selection, the sets in a locked or presentation view, hidden lists,
// and snapshots of the selection alone.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"

namespace {

using namespace canvastest;
using vyl::editor::SelectableComponent;
using vyl::editor::SelectedComponentSet;

// A box component that refuses selection, which lets a test offer the selection set an item it
// must turn away. It inherits the constructors, so it can be made on the stack around a box of the
// canvas.
struct Unselectable : BoxComponent {
    using BoxComponent::BoxComponent;
    bool canSelect() override
    {
        return false;
    }
};

// Three boxes stand ready, unselected, with a as the source of the cords that the tests make.
// boxes() and lines() return the canvas's own sets by reference, so a change made through them
// acts on the live selection and sends its notices.
class CanvasSelection : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = box("tout", 20, 20);
        b = box("tin", 120, 100);
        c = box("tin", 300, 20);
    }
    SelectedComponentSet &boxes()
    {
        return canvas->getSelectedBoxSet();
    }
    SelectedComponentSet &lines()
    {
        return canvas->getSelectedPatchlineSet();
    }
    void select(std::initializer_list<t_object *> objects)
    {
        for (t_object *o : objects)
            boxes().addToSelection(component(o));
    }
    // Keeps the order of the set, so comparing the result with a vector checks the order of
    // selection as well as the members.
    std::vector<t_object *> selected_objects()
    {
        std::vector<t_object *> out;
        for (SelectableComponent *s : boxes().getItemArray())
            out.push_back(s->getObject());
        return out;
    }

    t_object *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(CanvasSelection, AnItemThatCannotBeSelectedIsNotKeptButNoticedOnce)
{
    Unselectable refused(canvas.get(), a);
    // Drops what the setup reported, so that the count below covers this one call.
    heard().clear();
    boxes().addToSelection(&refused);
    EXPECT_EQ(0, boxes().getNumSelected());
    EXPECT_FALSE(refused.isSelected());
    // The property exists on the component although the set kept nothing: the refused item was
    // still told its selection state.
    EXPECT_TRUE(refused.getProperties().contains("selected"));
    EXPECT_EQ(1, count_heard("attr_modified selectedboxes"));
}

TEST_F(CanvasSelection, ASelectedCordComesToTheFront)
{
    t_object *first = connect(a, 0, b, 0), *second = connect(a, 1, c, 0);
    PatchlineComponent *one = canvas->patchlineComponentFromLine(first);
    PatchlineComponent *two = canvas->patchlineComponentFromLine(second);
    juce::Component *layer = canvas->getPatchlineLayer();
    // The cord made later lies in front at first. Without this the check after the selection could
    // pass with nothing having moved.
    ASSERT_LT(layer->getIndexOfChildComponent(one), layer->getIndexOfChildComponent(two));
    heard().clear();
    lines().addToSelection(one);
    EXPECT_GT(layer->getIndexOfChildComponent(one), layer->getIndexOfChildComponent(two));
    EXPECT_EQ(1, count_heard("attr_modified selectedlines"));
    EXPECT_TRUE(one->isSelected());
}

TEST_F(CanvasSelection, TheSelectionAsAtoms)
{
    select({b, a});
    long count = 0;
    t_atom *atoms = nullptr;
    // With 1 as the third argument an empty atom comes first, so two boxes give a count of 3.
    // Starting from a count of 0 and a null pointer makes the call allocate the array, which the
    // caller must free.
    ASSERT_EQ(0, boxes().getSelectedObjects(&count, &atoms, 1, 0));
    ASSERT_EQ(3, count);
    EXPECT_EQ(ATOMTYPE_NOTHING, atom_gettype(atoms));
    EXPECT_EQ(b, atom_getobj(atoms + 1));
    EXPECT_EQ(a, atom_getobj(atoms + 2));
    // An array is now passed in, and its stated size of 2 is too small for the three atoms needed,
    // so the call fails. A null count or a null array pointer fails too.
    long small = 2;
    EXPECT_EQ(-1, boxes().getSelectedObjects(&small, &atoms, 1, 0));
    EXPECT_EQ(-1, boxes().getSelectedObjects(nullptr, &atoms, 0, 0));
    EXPECT_EQ(-1, boxes().getSelectedObjects(&count, nullptr, 0, 0));
    sysmem_freeptr(atoms);
}

TEST_F(CanvasSelection, TheSameSetInAnotherOrderChangesNothing)
{
    select({a, b});
    heard().clear();
    // The members are compared regardless of order: no notice goes out and the old order a, b is
    // kept.
    boxes().setSelectedComponents({component(b), component(a)});
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ((std::vector<t_object *>{a, b}), selected_objects());
    // Box a is in both selections and keeps its place, and c is added behind it; the result is a,
    // c although c was named first.
    boxes().setSelectedComponents({component(c), component(a)});
    EXPECT_EQ((std::vector<t_object *>{a, c}), selected_objects());
    EXPECT_EQ(2, count_heard("attr_modified selectedboxes")); // b out, c in
    boxes().setSelectedComponents({});
    EXPECT_EQ(0, boxes().getNumSelected());
}

TEST_F(CanvasSelection, LockingEmptiesBothSets)
{
    select({a});
    lines().addToSelection(canvas->patchlineComponentFromLine(connect(a, 0, b, 0)));
    // Locking clears the boxes' own selected state together with the sets, as the last check on a
    // shows.
    set_mode(true, false);
    EXPECT_EQ(0, boxes().getNumSelected());
    EXPECT_EQ(0, lines().getNumSelected());
    EXPECT_FALSE(component(a)->isSelected());
}

TEST_F(CanvasSelection, PresentationDropsCordsAndBoxesOutsideIt)
{
    object_attr_setchar(a, gensym("presentation"), 1);
    select({a, b});
    lines().addToSelection(canvas->patchlineComponentFromLine(connect(a, 0, b, 0)));
    // Box a stays selected because it belongs to the presentation; b does not, and the cord goes
    // because no cord is shown there.
    set_mode(false, true);
    EXPECT_EQ((std::vector<t_object *>{a}), selected_objects());
    EXPECT_EQ(0, lines().getNumSelected());
}

TEST_F(CanvasSelection, NothingIsReportedWhileMapping)
{
    select({a});
    view->ismappingenabled = 1;
    // Both outputs start with values that are not empty, so the checks prove that the failing call
    // resets them.
    long count = 5;
    t_atom *atoms = reinterpret_cast<t_atom *>(&count);
    EXPECT_EQ(-1, canvas->getSelectedBoxes(&count, &atoms));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, atoms);
    // The selection is merely withheld from the caller; the set still holds a.
    EXPECT_EQ(1, boxes().getNumSelected());
}

TEST_F(CanvasSelection, BoxesAreSetByAtomIdOrMoniker)
{
    t_dictionary *moniker = dictionary_new();
    dictionary_appendsym(moniker, gensym("id"), jbox_get_id(c));
    t_atom named[3];
    // The three atoms name their boxes in three ways: the object itself, its id as a symbol, and a
    // dictionary that holds the id.
    atom_setobj(named, a);
    atom_setsym(named + 1, jbox_get_id(b));
    atom_setobj(named + 2, moniker);
    canvas->setSelectedBoxes(3, named);
    EXPECT_EQ((std::vector<t_object *>{a, b, c}), selected_objects());

    object_attr_setchar(b, gensym("presentation"), 1);
    set_mode(false, true);
    // The same list is now filtered by the view: b alone is in the presentation, so a and c are
    // passed over without spoiling the rest.
    canvas->setSelectedBoxes(3, named);
    EXPECT_EQ((std::vector<t_object *>{b}), selected_objects());
    t_atom line;
    atom_setobj(&line, connect(a, 0, b, 0));
    canvas->setSelectedLines(1, &line);
    EXPECT_EQ(0, lines().getNumSelected());
    set_mode(false, false);
    canvas->setSelectedLines(1, &line);
    EXPECT_EQ(1, lines().getNumSelected());
    // The list refers to the dictionary in both calls, so it can be freed only after the last of
    // them.
    object_free(moniker);
}

TEST_F(CanvasSelection, HiddenListsReadAndWriteTheHiddenFlags)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // With nothing hidden the call returns -1 and leaves the pointer null, so there is nothing to
    // free.
    EXPECT_EQ(-1, canvas->getHiddenBoxes(&count, &atoms));
    EXPECT_EQ(nullptr, atoms);
    t_atom two[2];
    atom_setobj(two, c);
    atom_setobj(two + 1, a);
    // The list gives c before a, and the reading below returns a before c: the order of the list
    // is not stored.
    EXPECT_EQ(0, canvas->setHiddenBoxes(2, two));
    ASSERT_EQ(0, canvas->getHiddenBoxes(&count, &atoms));
    ASSERT_EQ(2, count);
    EXPECT_EQ(a, atom_getobj(atoms)); // in the order the components were made
    EXPECT_EQ(c, atom_getobj(atoms + 1));
    EXPECT_FALSE(jbox_get_hidden(b));
    sysmem_freeptr(atoms);
}

TEST_F(CanvasSelection, ASelectionOnlySnapshotShowsTheSelectionAndLeavesAllAsItWas)
{
    // The first cord joins two selected boxes and belongs in the picture; the second leads to c,
    // which is not selected, and must stay out.
    t_object *kept = connect(a, 0, b, 0), *dropped = connect(a, 1, c, 0);
    jbox_set_hidden(c, 0);
    jpatchline_set_hidden(dropped, 1); // shown anyway: the view is unlocked
    // Selected against the order of creation, so that a selection put back in another order would
    // be noticed.
    select({b, a});
    for (bool noFade : {false, true}) {
        std::vector<vyl::editor::ZoomableComponent *> all = {component(a), component(b), component(c),
                                                             canvas->patchlineComponentFromLine(kept),
                                                             canvas->patchlineComponentFromLine(dropped)};
        // The flags are the evidence of what was painted, so they are cleared before each
        // snapshot; one left from the first pass would count for the second.
        for (auto *z : all)
            z->hasBeenPainted = false;
        heard().clear();
        juce::Image image = canvas->createPatcherSnapshot(nullptr, true, noFade);
        EXPECT_TRUE(image.isValid());
        EXPECT_TRUE(component(a)->hasBeenPainted);
        EXPECT_TRUE(component(b)->hasBeenPainted);
        EXPECT_TRUE(canvas->patchlineComponentFromLine(kept)->hasBeenPainted);
        EXPECT_FALSE(component(c)->hasBeenPainted);
        EXPECT_FALSE(canvas->patchlineComponentFromLine(dropped)->hasBeenPainted);
        EXPECT_EQ((std::vector<t_object *>{b, a}), selected_objects());
        EXPECT_FALSE(jbox_get_hidden(c));
        EXPECT_TRUE(jpatchline_get_hidden(dropped));
        EXPECT_TRUE(component(c)->isVisible());
        // The fade time is static and so shared by all canvases. It must read 200 after either
        // kind of snapshot, or later fades elsewhere would run at another speed.
        EXPECT_EQ(200, PatcherComponent::s_boxfadetime);
    }
}

TEST_F(CanvasSelection, UnselectedBoxesActLockedWhenTheViewSaysSo)
{
    EXPECT_FALSE(canvas->getAutoLockUnselected(component(a)));
    view->autolockunselected = 1;
    // With the view's setting on, a missing component counts as unselected. Box a does too until
    // it ignores clicks, which exempts it.
    EXPECT_TRUE(canvas->getAutoLockUnselected(nullptr));
    EXPECT_TRUE(canvas->getAutoLockUnselected(component(a)));
    jbox_set_ignoreclick(a, 1);
    EXPECT_FALSE(canvas->getAutoLockUnselected(component(a)));
}

} // namespace
