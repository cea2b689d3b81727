// The value menu: selecting by index and by value (the first of equal
// values, a miss that keeps or clears the selection), the popup a click
// builds (ids, separators, the check on the selection, where it opens),
// what a choice or a dismissal does, edit clicks that open nothing, and
// the painted label and arrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_menu.h"
#include "vyl/internal/basic_menu.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

using vyl::editor::BasicMenu;
using vyl::editor::PopupRequest;

/* Two small classes: a target answering "getwind" with a window whose
   "getassoc" answers the associated object, and a listener that counts
   its notifications. */
struct Window {
    // Stays the first member, so that a pointer to the struct is also a pointer to its t_object,
    // which is what the object functions take and what the methods below get back as their own
    // type.
    t_object ob;
    t_object *assoc;
};
struct Target {
    t_object ob;
    t_object *wind;
};
struct Listener {
    t_object ob;
    int notices;
};

// The methods are added before class_register puts the class in the "nobox" name space. The size
// has to be that of the whole struct, because object_alloc knows only the class: with a smaller
// one the fields after ob would lie outside the allocation.
t_class *register_class(const char *name, size_t size, void (*add)(t_class *))
{
    t_class *c = class_new(name, nullptr, nullptr, long(size), nullptr, 0);
    add(c);
    class_register(gensym("nobox"), c);
    return c;
}

// The static is one per T: the first call registers the class, and later calls allocate from it
// without looking at name or add. One struct therefore stands for one class name and one set of
// methods. The fields after ob are left for the caller to set.
template <class T> T *make(const char *name, void (*add)(t_class *))
{
    static t_class *c = register_class(name, sizeof(T), add);
    return static_cast<T *>(object_alloc(c));
}

// The window only borrows assoc; the fixture frees both.
Window *new_window(t_object *assoc)
{
    auto *w = make<Window>("tbasicmenuwind", [](t_class *c) {
        class_addmethod(c, as_method(+[](Window *x) -> void * { return x->assoc; }), "getassoc", 0);
    });
    w->assoc = assoc;
    return w;
}

Target *new_target(t_object *wind)
{
    auto *t = make<Target>("tbasicmenutarget", [](t_class *c) {
        // The answer goes out through a pointer argument, unlike "getassoc", which returns it.
        // ATOMTYPE_CANT marks arguments passed as they are instead of as atoms, so the parameters
        // here have to match the call exactly.
        class_addmethod(c, as_method(+[](Target *x, t_object **out) { *out = x->wind; }), "getwind", ATOMTYPE_CANT, 0);
    });
    t->wind = wind;
    return t;
}

// Serves in two roles: as the window's associated object, which sends the notices, and as the item
// object, whose count shows whether a choice attached it to the first.
Listener *new_listener()
{
    auto *l = make<Listener>("tbasicmenulistener", [](t_class *c) {
        class_addmethod(c, as_method(+[](Listener *x, t_symbol *, t_symbol *, void *, void *) -> t_kernel_err {
                            ++x->notices;
                            return KERNEL_ERR_NONE;
                        }),
                        "notify", ATOMTYPE_CANT, 0);
    });
    l->notices = 0;
    return l;
}

/* A menu that counts its choices. */
class CountingMenu : public BasicMenu {
public:
    using BasicMenu::BasicMenu;
    void itemSelected() override { ++selections; }
    // Sets the inherited arrowPlacement to 0, from which the painting test expects the arrow near
    // the owner's right edge instead of after the text.
    void placeArrowAtTheEdge() { arrowPlacement = 0; }
    int selections = 0;
};

struct ShownEntry {
    int id;
    std::string text;
    bool ticked, separator;
};

// The record of the latest popup, and in answer the id the next one will report as chosen. A test
// sets answer before it clicks; 0 stands for a dismissal.
struct Shown {
    std::vector<ShownEntry> entries;
    PopupRequest request;
    int answer = 0;
    int times = 0;
};

// The popup function is a plain function pointer and can carry no state, so the record lives in
// this static, shared by record_popup and the tests.
Shown &shown()
{
    static Shown s;
    return s;
}

// Takes the place of showing a menu: it copies the entries and the request, then returns the
// prepared answer at once, so mouseDownMenu runs to its end without a display or a user. The
// entries are replaced at each popup, while times keeps counting.
int record_popup(t_jpopupmenu &menu, const PopupRequest &request)
{
    Shown &s = shown();
    ++s.times;
    s.request = request;
    s.entries.clear();
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        s.entries.push_back({item.itemID, item.text.toStdString(), item.isTicked, item.isSeparator});
    }
    return s.answer;
}

class ValueMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static outlives a test, so the count and the answer of the previous one are dropped
        // here.
        shown() = Shown();
        vyl::editor::set_popup_show_function(record_popup);
        owner.setBounds(0, 0, 70, 24);
        assoc = new_listener();
        // Registered so that other objects can attach to it and get its notices. The menu has to
        // find it from the target: "getwind" leads to wind, and "getassoc" from there to assoc.
        object_register(gensym("tbasicmenu"), gensym("assoc"), &assoc->ob);
        wind = new_window(&assoc->ob);
        target = new_target(&wind->ob);
        item = new_listener();
        menu = std::make_unique<CountingMenu>(&owner, &item->ob, &target->ob);
        for (auto [label, value] : std::vector<std::pair<const char *, double>>{
                 {"25%", 0.25}, {"50%", 0.5}, {"100%", 1.0}, {"double", 1.0}})
            menu->addMenuItem(label, value);
        // The separator takes an index of its own: the labels above are 0 to 3, this is 4, and
        // "400%" is 5.
        menu->addMenuSeparator();
        menu->addMenuItem("400%", 4.0);
    }
    void TearDown() override
    {
        // The menu goes first, while the owner and the objects it was given still exist. The
        // associated object is unregistered before it is freed.
        menu.reset();
        vyl::editor::set_popup_show_function(nullptr);
        object_unregister(&assoc->ob);
        for (t_object *o : {&item->ob, &target->ob, &wind->ob, &assoc->ob})
            object_free(o);
    }
    juce::MouseEvent click(int flags)
    {
        juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at{20, 12};
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(mouse, at, juce::ModifierKeys(flags), 1.0f, 0, 0, 0, 0, &owner, &owner, now, at, now,
                                1, false);
    }
    juce::Image painted(juce::Colour c = juce::Colours::black)
    {
        // Cleared to transparent, so a pixel's alpha tells how much ink the menu put there.
        juce::Image image(juce::Image::ARGB, owner.getWidth(), owner.getHeight(), true);
        juce::Graphics g(image);
        menu->paintMenu(g, c);
        return image;
    }

    // Declared before menu, which holds its address, so it is also destroyed after it.
    juce::Component owner;
    Listener *assoc = nullptr, *item = nullptr;
    Window *wind = nullptr;
    Target *target = nullptr;
    std::unique_ptr<CountingMenu> menu;
};

TEST_F(ValueMenu, SelectsByIndexAndByTheFirstEqualValue)
{
    EXPECT_EQ(menu->getSelectedIndex(), -1) << "nothing selected at first";
    EXPECT_EQ(menu->getSelectedValue(), 0.0);

    struct Case {
        const char *what;
        double value;
        bool found;
        int64_t index;
    } cases[] = {
        {"exact value", 0.5, true, 1},
        {"the first of two equal values", 1.0, true, 2},
        {"a miss keeps the selection", 0.7, false, 2},
        {"a near miss is a miss", 0.2500001, false, 2},
        {"last item, after the separator", 4.0, true, 5},
    };
    // The rows build on each other: the two misses expect index 2 because the row before them
    // selected it.
    for (const Case &c : cases) {
        EXPECT_EQ(menu->setSelectedItemByValue(c.value), c.found) << c.what;
        EXPECT_EQ(menu->getSelectedIndex(), c.index) << c.what;
    }
    EXPECT_EQ(menu->getSelectedValue(), 4.0);
    EXPECT_EQ(menu->getDisplayedText(), "400%");

    menu->setSelectedItem(0);
    EXPECT_EQ(menu->getSelectedValue(), 0.25);
    // With six entries the last index is 5, so 6 is the first one past the end. An index outside
    // the range clears the selection instead of being clamped.
    for (int64_t outside : {int64_t(6), int64_t(-1), int64_t(-7)}) {
        menu->setSelectedItem(outside);
        EXPECT_EQ(menu->getSelectedIndex(), -1) << outside;
    }

    EXPECT_TRUE(menu->setSelectedItemByValueWithText(0.5, "unused"));
    EXPECT_EQ(menu->getDisplayedText(), "50%");
    EXPECT_FALSE(menu->setSelectedItemByValueWithText(1.1, "110%"));
    EXPECT_EQ(menu->getSelectedIndex(), -1) << "a miss with a text clears the selection";
    EXPECT_EQ(menu->getDisplayedText(), "110%");
    EXPECT_EQ(menu->getSelectedValue(), 0.0);

    menu->setSelectedItem(1);
    menu->clearMenu();
    EXPECT_TRUE(menu->getMenuItems().empty());
    EXPECT_EQ(menu->getSelectedIndex(), -1);
}

TEST_F(ValueMenu, TheClickOpensOneEntryPerItemBelowTheText)
{
    menu->setSelectedItem(1);
    menu->mouseDownMenu(click(juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(shown().times, 1);
    const std::vector<ShownEntry> &e = shown().entries;
    ASSERT_EQ(e.size(), 6u);
    const char *labels[] = {"25%", "50%", "100%", "double", "", "400%"};
    for (size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].separator, i == 4);
        if (i != 4) {
            // Ids are the index plus one, which keeps 0 free for a dismissal; "400%" at index 5
            // has id 6, the separator being counted.
            EXPECT_EQ(e[i].id, int(i) + 1);
            EXPECT_EQ(e[i].text, labels[i]);
            EXPECT_EQ(e[i].ticked, i == 1) << "only the selection is checked";
        }
    }
    const juce::Rectangle<int> r = shown().request.target;
    const juce::Point<int> at = owner.getScreenPosition();
    EXPECT_EQ(r.getX(), at.x + 10);
    EXPECT_EQ(r.getY(), at.y + 6) << "the font's height centred on the owner (5.5), halves upwards";
    EXPECT_EQ(r.getHeight(), 13);
    // The owner's 70 less the 10 by which the text is set in.
    EXPECT_EQ(r.getWidth(), 60);
    EXPECT_EQ(shown().request.visibleItem, 2) << "the selected entry is in sight";

    // A selection outside the items ticks nothing.
    menu->setSelectedItemByValueWithText(3.0, "300%");
    menu->mouseDownMenu(click(juce::ModifierKeys::leftButtonModifier));
    for (const ShownEntry &entry : shown().entries)
        EXPECT_FALSE(entry.ticked) << entry.text;
}

TEST_F(ValueMenu, AChoiceSelectsAttachesAndTellsTheMenuADismissalChangesNothing)
{
    menu->setSelectedItem(0);
    shown().answer = 0;
    menu->mouseDownMenu(click(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(menu->getSelectedIndex(), 0);
    EXPECT_EQ(menu->selections, 0);
    object_notify(&assoc->ob, gensym("modified"), nullptr);
    EXPECT_EQ(item->notices, 0) << "not attached without a choice";

    // Id 3 is index 2, "100%".
    shown().answer = 3;
    menu->mouseDownMenu(click(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(menu->getSelectedIndex(), 2);
    EXPECT_EQ(menu->getSelectedValue(), 1.0);
    EXPECT_EQ(menu->selections, 1);
    object_notify(&assoc->ob, gensym("modified"), nullptr);
    EXPECT_EQ(item->notices, 1) << "the item object listens to the window's associated object";

    shown().answer = 99;
    menu->mouseDownMenu(click(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(menu->getSelectedIndex(), 2) << "an id past the items is no choice";
    EXPECT_EQ(menu->selections, 1);

    // Without a target the menu still works; there is nothing to attach to.
    CountingMenu lone(&owner, &item->ob, nullptr);
    lone.addMenuItem("one", 1);
    shown().answer = 1;
    lone.mouseDownMenu(click(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(lone.getSelectedIndex(), 0);
    EXPECT_EQ(lone.selections, 1);
}

TEST_F(ValueMenu, EditClicksOpenNothing)
{
    using M = juce::ModifierKeys;
    // The first flag is cast because the others, joined with |, are already ints, and a braced
    // list in a range-for needs a single type.
    for (int flags : {int(M::rightButtonModifier), M::leftButtonModifier | M::ctrlModifier,
                      M::rightButtonModifier | M::shiftModifier}) {
        menu->mouseDownMenu(click(flags));
        EXPECT_EQ(shown().times, 0) << flags;
    }
    menu->mouseDownMenu(click(M::leftButtonModifier | M::shiftModifier | M::altModifier));
    EXPECT_EQ(shown().times, 1) << "Shift and Alt are no edit clicks";
}

// The last column with a pixel of alpha above 100, or -1 if there is none. The threshold passes
// over the faint pixels of smoothed edges.
int inked_right_edge(const juce::Image &image)
{
    int right = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 100)
                right = std::max(right, x);
    return right;
}

TEST_F(ValueMenu, PaintsTheLabelThenTheArrowAfterItOrAtTheEdge)
{
    menu->setSelectedItem(2);
    const juce::Image label = painted();
    // No item has the value 1.7, so the text given is shown; being the same "100%", it has to give
    // the same pixels as the selected item.
    menu->setSelectedItemByValueWithText(1.7, "100%");
    const juce::Image fallback = painted();
    for (int y = 0; y < label.getHeight(); ++y)
        for (int x = 0; x < label.getWidth(); ++x)
            ASSERT_EQ(label.getPixelAt(x, y), fallback.getPixelAt(x, y)) << "the fallback text draws as a label";

    // Nothing left of the gap; the arrow's tip column right after the text.
    for (int y = 0; y < label.getHeight(); ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_LT(label.getPixelAt(x, y).getAlpha(), 40) << x << "," << y;
    const juce::Font font(juce::String::fromUTF8(systemfontsym()->s_name), 13.0f, juce::Font::bold);
    const float tip = font.getStringWidthFloat("100%") + 16.0f;
    // The base's corners are a point each: the solid ink ends up to 3 px
    // right of the tip.
    EXPECT_GE(inked_right_edge(label), int(tip));
    EXPECT_LE(inked_right_edge(label), tip + 3.5f);
    // Comes to 9.1 + 5.5 = 14.6, where 12 is half the owner's height and 6.5 half the font's. The
    // pixel checks at b - 2 thus read row 12.
    const float b = 0.7f * 13.0f + (12.0f - 6.5f);
    EXPECT_GT(label.getPixelAt(int(tip), int(b - 2)).getAlpha(), 100) << "inside the arrow, above its tip";

    menu->placeArrowAtTheEdge();
    const juce::Image edge = painted(juce::Colours::red);
    EXPECT_GE(inked_right_edge(edge), 62);
    EXPECT_LE(inked_right_edge(edge), 65);
    // Untouched pixels are transparent with no red, so this proves ink in column 62 as well as its
    // colour.
    EXPECT_GT(edge.getPixelAt(62, int(b - 2)).getRed(), 100) << "drawn in the colour given";

    // A text too long for the owner is cut, and the arrow stays inside.
    menu->setSelectedItemByValueWithText(9, "a label far too long for the menu");
    const juce::Image cut = painted();
    EXPECT_LE(inked_right_edge(cut), 69);
}

} // namespace
