// The dictionary tree box "dict.view" shown by a test view, off screen:
// its rows for plain values, sub-dictionaries and lists, the positions and
// colours its rows paint with, the clicks that open and close a branch,
// the rebuilds that follow a "dict" object's changes, and a component
// that outlives its box.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

#include "component_view.h"
#include "dictionary_view_component.h"
#include "log_capture.h"
#include "patcher_fixtures.h"
#include "vyl/atomarray.h"
#include "vyl/dictobj.h"
#include "vyl/internal/dict_view.h"
#include "vyl/internal/startup.h"
#include "vyl/linklist.h"
#include "vyl/string_object.h"

namespace {

using vyl::editor::dictview::BranchItem;
using vyl::editor::dictview::DictionaryViewComponent;
using vyl::editor::dictview::LeafItem;
using Lines = std::vector<std::string>;

class DictView : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        startup_application();
        juce::MessageManager::getInstance();
        dictionaryview_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        box = make_text("@vylclass dict.view @patching_rect 0 0 300 300 @bgcolor 0. 0. 1. 1. "
                        "@stripecolor 0. 1. 0. 1. @textcolor 1. 0. 0. 1.");
        ASSERT_NE(nullptr, box);
        view = editorsupport::component_view_new();
        object_method(jbox_get_object(box), gensym("newpatcherview"), view);
        component.reset(static_cast<DictionaryViewComponent *>(
            static_cast<juce::Component *>(editorsupport::contained_component(view))));
        ASSERT_NE(nullptr, component);
        component->setBounds(0, 0, 300, 300);
    }
    void TearDown() override
    {
        if (box)
            object_method(jbox_get_object(box), gensym("freepatcherview"), view);
        component.reset();
        object_free(view);
        for (t_dictionary *d : registered)
            object_free(d);
        registered.clear();
        PatcherTest::TearDown();
    }
    // A dictionary registered under the name, from JSON.
    t_dictionary *named(const char *name, const char *json)
    {
        t_dictionary *d = dictionary_fromjson(json);
        t_symbol *s = gensym(name);
        d = dictobj_register(d, &s);
        registered.push_back(d);
        return d;
    }
    void send(const std::string &message)
    {
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, message.c_str());
        typedmess(jbox_get_object(box), atom_getsym(argv), short(argc - 1), argv + 1);
        sysmem_freeptr(argv);
    }
    // The main thread's pass: the queue, and what the toolkit's loop hands
    // it (the first pass of a program may find the queue's trigger there).
    static void run_queue()
    {
        sched_dequeue();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        sched_dequeue();
    }
    // Every visible row, indented two blanks a level: "key: value" or a
    // branch's label.
    Lines rows()
    {
        run_queue();
        Lines out;
        std::function<void(juce::TreeViewItem &, int)> walk = [&](juce::TreeViewItem &item, int depth) {
            for (int i = 0; i < item.getNumSubItems(); i++) {
                juce::TreeViewItem *sub = item.getSubItem(i);
                std::string line(size_t(depth) * 2, ' ');
                if (auto *leaf = dynamic_cast<LeafItem *>(sub))
                    line += (leaf->getName() + ": " + leaf->valueText()).toStdString();
                else if (auto *branch = dynamic_cast<BranchItem *>(sub))
                    line += branch->getLabel().toStdString();
                out.push_back(line);
                if (sub->isOpen())
                    walk(*sub, depth + 1);
            }
        };
        walk(component->getRoot(), 0);
        return out;
    }
    // The tree lays out its rows when its update comes round.
    juce::Image snapshot()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return component->createComponentSnapshot(component->getLocalBounds());
    }

    t_object *box = nullptr, *view = nullptr;
    std::unique_ptr<DictionaryViewComponent> component;
    std::vector<t_dictionary *> registered;
};

TEST_F(DictView, PlainValuesSubDictionariesAndListsMakeRows)
{
    named("dvplain", R"({"a":1,"b":{"k":"x"},"d":[1,2]})");
    send("dictionary dvplain");
    EXPECT_EQ((Lines{"a: 1", "b", "  k: x", "d: 1 2"}), rows());
}

TEST_F(DictView, AListHoldingObjectsIsABranchOfItsPositions)
{
    t_dictionary *d = named("dvmixed", R"({"e":[{"z":1},5]})");
    t_atom atoms[5];
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("z"), 1);
    atom_setobj(atoms, inner);
    atom_setobj(atoms + 1, nullptr);
    atom_setobj(atoms + 2, string_new("words"));
    atom_setobj(atoms + 3, linklist_new());
    atom_setlong(atoms + 4, 5);
    dictionary_deleteentry(d, gensym("e"));
    t_atomarray *e = atomarray_new(5, atoms);
    atomarray_flags(e, ATOMARRAY_FLAG_FREECHILDREN); // as a read dictionary's lists own their objects
    dictionary_appendatomarray(d, gensym("e"), reinterpret_cast<t_object *>(e));
    send("dictionary dvmixed");
    const Lines shown = rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("e (5)", shown[0]);
    // The tree is built from a copy, which holds an object it cannot copy
    // (the list) as an empty one.
    EXPECT_EQ((Lines{"e (5)", "  1", "    z: 1", "  2: <empty>", "  3: words", "  4: <empty>", "  5: 5"}), shown);
}

TEST_F(DictView, AnUnknownNameChangesNothing)
{
    LogCapture log;
    named("dvkept", R"({"a":1})");
    send("dictionary dvkept");
    rows();
    send("dictionary nosuch");
    EXPECT_TRUE(log.holds("no dictionary named nosuch"));
    EXPECT_EQ((Lines{"a: 1"}), rows());
}

TEST_F(DictView, ChangesThroughADictObjectRebuildOncePerPass)
{
    named("dvlive", R"({"a":1})");
    send("dictionary dvlive");
    rows();
    t_object *dict = newobject_fromboxtext(patcher, "dict dvlive");
    ASSERT_NE(nullptr, dict);
    const long before = component->getRebuilds();
    for (int i = 0; i < 100; i++) {
        t_atom args[2];
        atom_setsym(args, gensym("n"));
        atom_setlong(args + 1, i);
        typedmess(jbox_get_object(dict), gensym("set"), 2, args);
    }
    EXPECT_EQ(before, component->getRebuilds()) << "nothing before the main thread's pass";
    EXPECT_EQ((Lines{"a: 1", "n: 99"}), rows());
    EXPECT_EQ(before + 1, component->getRebuilds());
}

TEST_F(DictView, RowsPaintAtTheirDepthInAlternatingColours)
{
    named("dvpaint", R"({"a":1,"b":{"k":"x"}})");
    send("dictionary dvpaint");
    rows();
    const juce::Image shot = snapshot();
    auto is = [](juce::Colour c, juce::Colour want) {
        return std::abs(c.getRed() - want.getRed()) < 30 && std::abs(c.getGreen() - want.getGreen()) < 30 &&
               std::abs(c.getBlue() - want.getBlue()) < 30;
    };
    // Rows 0, 1 and 2 are 20 high: stripe, background, stripe.
    EXPECT_TRUE(is(shot.getPixelAt(290, 10), juce::Colours::lime));
    EXPECT_TRUE(is(shot.getPixelAt(290, 30), juce::Colours::blue));
    EXPECT_TRUE(is(shot.getPixelAt(290, 50), juce::Colours::lime));
    // The first inked column of each row: a leaf's text at 5, a branch's
    // label at 30, the leaf one level down at 29; the branch's triangle
    // from x 0.
    auto first_ink = [&](int y0, int from) {
        for (int x = from; x < 200; x++)
            for (int y = y0 + 3; y < y0 + 17; y++)
                if (shot.getPixelAt(x, y).getRed() > 150 && shot.getPixelAt(x, y).getGreen() < 100)
                    return x;
        return -1;
    };
    EXPECT_NEAR(5, first_ink(0, 0), 2) << "a: 1";
    EXPECT_NEAR(10, first_ink(20, 0), 1) << "b's triangle, open";
    EXPECT_NEAR(30, first_ink(20, 20), 2) << "b's label";
    EXPECT_NEAR(29, first_ink(40, 0), 2) << "k: x";
}

TEST_F(DictView, OnlyAClickBesideTheTriangleOpensOrClosesABranch)
{
    named("dvclick", R"({"b":{"k":"x"}})");
    send("dictionary dvclick");
    rows();
    auto *branch = dynamic_cast<BranchItem *>(component->getRoot().getSubItem(0));
    ASSERT_NE(nullptr, branch);
    auto click = [&](float x) {
        const auto now = juce::Time::getCurrentTime();
        branch->itemClicked(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, 10},
                                             juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0, 0, 0,
                                             0, component.get(), component.get(), now, {x, 10}, now, 1, false));
    };
    for (const float x : {0.0f, 20.0f, 25.0f}) {
        click(x);
        EXPECT_TRUE(branch->isOpen()) << x;
    }
    click(0.5f);
    EXPECT_FALSE(branch->isOpen());
    click(19.5f);
    EXPECT_TRUE(branch->isOpen());
}

TEST_F(DictView, AComponentOutlivingItsBoxPaintsNothingOfIt)
{
    named("dvgone", R"({"a":1})");
    send("dictionary dvgone");
    rows();
    object_free(box);
    box = nullptr;
    const juce::Image shot = snapshot(); // reads no freed owner
    component->regenerateTree();
    EXPECT_EQ(0, component->getRoot().getNumSubItems());
    (void)shot;
}

} // namespace
