// On a display managed by openbox, with a real patcher view and the
// interface file's own "modifymenu": in an unlocked patcher, a click on
// the circle at a "print" box's left edge opens the menu centred on that
// edge, headed "print", with the file's entries; choosing Duplicate makes
// a second print, and one undo takes it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "box_component.h"
#include "inspector_button_component.h"
#include "popup_menu.h"
#include "display_waits.h"
#include "view_fixtures.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/jbox.h"

namespace modifymenuguitest {

using editorsupport::run_until;

using vyl::editor::PopupRequest;

// Copied out as plain text and numbers, so the test can still read them after the hook has
// returned.
std::vector<std::pair<std::string, int>> s_items; // text and id, headers with id 0
juce::Rectangle<int> s_target;
int s_shows = 0;

// Takes the place of showing the menu: nothing is drawn, and the returned id counts as the user's
// choice. It stays 0, no choice, when no entry reads "Duplicate".
int choose_duplicate(t_jpopupmenu &menu, const PopupRequest &request)
{
    ++s_shows;
    s_target = request.target;
    s_items.clear();
    int duplicate = 0;
    // Without a second argument the iterator stays on the top level, so entries inside a submenu
    // would not be recorded.
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        s_items.emplace_back(item.text.toStdString(), item.isSectionHeader ? 0 : item.itemID);
        if (item.text == "Duplicate")
            duplicate = item.itemID;
    }
    return duplicate;
}

// The interface file's commands of the modify menu, and the menu.
void load_shipped_modifymenu()
{
    // A file that cannot be read gives an empty string here, not an error.
    const juce::String json = juce::File(VYL_INTERFACES_DIR).getChildFile("vylinterface.json").loadFileAsString();
    t_dictionary *file = dictionary_fromjson(json.toRawUTF8());
    // A failed ASSERT leaves only this function; SetUp carries on, but GoogleTest then skips the
    // test body.
    ASSERT_NE(nullptr, file);
    t_object *inner = nullptr;
    dictionary_getdictionary(file, gensym("interface"), &inner);
    ASSERT_NE(nullptr, inner);
    // Calls fn on the dictionaries in the array under key, in file order, and passes over atoms of
    // other types.
    auto each = [inner](const char *key, const std::function<void(t_dictionary *)> &fn) {
        t_object *array = nullptr;
        long count = 0;
        t_atom *entries = nullptr;
        dictionary_getatomarray(reinterpret_cast<t_dictionary *>(inner), gensym(key), &array);
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
        for (long i = 0; i < count; ++i)
            if (atom_isdictionary(entries + i))
                fn(static_cast<t_dictionary *>(atom_getobj(entries + i)));
    };
    jmenu_init();
    // The commands are registered before the menu that names them. Only the four that the test
    // expects to see are taken.
    each("commands", [](t_dictionary *d) {
        t_symbol *message = nullptr;
        dictionary_getsym(d, gensym("message"), &message);
        // Symbols are unique, so comparing pointers compares names. The lookup keeps a command
        // that is already registered from being made twice.
        for (const char *wanted : {"cut", "copy", "dup", "clr"})
            if (message == gensym(wanted) && !jcommand_lookup(message))
                jcommand_fromdictionary(d);
    });
    each("menus", [](t_dictionary *d) {
        t_symbol *id = nullptr;
        dictionary_getsym(d, gensym("id"), &id);
        if (id == gensym("modifymenu"))
            jmenu_fromdictionary(d);
    });
    // Frees the whole tree, inner included, so it has to follow both passes over the entries.
    object_free(file);
}

class ModifyMenuGui : public viewtest::ViewTest {
protected:
    static void SetUpTestSuite()
    {
        // JUCE takes a non-null createInstance as the sign of a standalone application. It is set
        // before the base set-up runs, and the function itself creates nothing.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        ViewTest::SetUpTestSuite();
        // A registered "print" box class means the internals are already up, so they are not
        // initialised a second time in one process.
        if (!class_findbyname(gensym("box"), gensym("print")))
            vyl_internals_init();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        load_shipped_modifymenu();
        s_shows = 0;
        vyl::editor::set_popup_show_function(choose_duplicate);
    }
    void TearDown() override
    {
        // The hook outlives the fixture, so it is taken out before the base class tears down.
        vyl::editor::set_popup_show_function(nullptr);
        ViewTest::TearDown();
    }
    // Walks the patcher's boxes and adds 1 for each whose object is of class "print"; a box
    // without an object adds 0.
    static long print_boxes(t_object *p)
    {
        long n = 0;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b))
            n += jbox_get_object(b) && object_classname(jbox_get_object(b)) == gensym("print");
        return n;
    }
};

TEST_F(ModifyMenuGui, TheCircleOfAPrintBoxOpensItsMenuAndDuplicateIsOneUndoStep)
{
    ASSERT_NE(nullptr, jmenu_lookup(gensym("modifymenu"))) << "the interface file has the menu";
    // The box spans x 100 to 160 and y 100 to 122, so the middle of its left edge is (100, 111),
    // the point used below.
    t_object *print = newobject_sprintf(patcher, "@vylclass newobj @text print @patching_rect 100 100 60 22");
    ASSERT_NE(nullptr, print);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    canvas->setBounds(100, 100, 500, 400);
    canvas->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    canvas->setVisible(true);
    // The window manager maps the window in its own time, and the events below need the peer.
    ASSERT_TRUE(run_until([canvas] { return canvas->isShowing() && canvas->getPeer(); }));

    // The pointer over the button strip inside the box's left edge, then a
    // press and release there, as the window's peer reports them.
    int x = 0, y = 0;
    // Three units inside the left edge and 11 down, half of the height 22, turned from canvas
    // units into the component's pixels.
    canvas->canvasToComponentPosition(canvas, 100 + 3, 100 + 11, x, y);
    const juce::Point<float> at{float(x), float(y)};
    juce::ComponentPeer *peer = canvas->getPeer();
    const auto now = juce::Time::currentTimeMillis();
    // A move with no button held. The button component has to be under the pointer before the
    // press, hence the wait that follows.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 1.0f, 0.0f, now);
    ASSERT_TRUE(run_until([&] {
        return dynamic_cast<vyl::editor::InspectorButtonComponent *>(canvas->getComponentAt(at.roundToInt()));
    })) << "the circle shows at the box's left edge";
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                           1.0f, 0.0f, now + 100);
    // No modifier flags means the button is up. The point is unchanged and only 50 ms have passed,
    // so this is a click and not a drag.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 1.0f, 0.0f, now + 150);
    ASSERT_TRUE(run_until([] { return s_shows == 1; }));

    // Fatal, because s_items[0] is read next.
    ASSERT_GE(s_items.size(), 4u);
    EXPECT_EQ((std::pair<std::string, int>("print", 0)), s_items[0]) << "headed by the box's class";
    std::vector<std::string> texts;
    for (size_t k = 1; k < s_items.size(); ++k)
        texts.push_back(s_items[k].first);
    EXPECT_EQ((std::vector<std::string>{"Cut", "Copy", "Duplicate", "Clear"}), texts) << "the file's entries";
    int sx = 0, sy = 0;
    // The expected target is the canvas point (100, 111) in screen pixels; one pixel is allowed
    // for rounding.
    canvas->canvasToScreen(100, 100 + 11, sx, sy);
    EXPECT_NEAR(sx, s_target.getX(), 1) << "centred on the middle of the box's left edge";
    EXPECT_NEAR(sy, s_target.getY(), 1);

    // The choice may take effect after the hook has returned, so the count is polled until the
    // original and its copy make 2.
    ASSERT_TRUE(run_until([this] { return print_boxes(patcher) == 2; })) << "Duplicate made a second print";
    jpatchercontroller_undo(jpatcher_get_controller(patcher));
    EXPECT_EQ(1, print_boxes(patcher)) << "one undo takes it back";
    // The canvas came from the view's record, so it leaves the desktop while the view still
    // exists.
    canvas->removeFromDesktop();
    object_free(view);
}

} // namespace modifymenuguitest
