// The port choice of the MIDI objects without windows: the items of the
// port menu, the pop-up chooser (through a scripted pop-up), double-click
// and context-menu choices of the objects, and the host context that
// offers neither.
#include "midi_fixtures.h"

#include <functional>
#include <string>
#include <vector>

#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/midicommon.h"
#include "vyl/internal/mess.h"

namespace {

using miditest::Midi;

// The cast holds only for objects whose struct begins with a t_midicommon, so pass it nothing but
// MIDI objects.
t_midicommon *record_of(t_object *x)
{
    return reinterpret_cast<t_midicommon *>(x);
}

// The scripted pop-up: what it was shown and what it answers.
struct Popup {
    std::vector<std::string> items;
    long checked = -1;
    long answer = 0;
    std::function<void()> while_open;
};
// The hook is a plain function pointer and can carry no state, so the fixture's Popup is reached
// through this pointer. It is set from SetUp to TearDown only.
Popup *s_popup = nullptr;

// Copies the item texts, since the strings are the caller's. while_open runs after the menu has
// been built and before the answer is given, which lets a test change ports in between.
long scripted_popup(long count, const char *const *items, long checked, long)
{
    s_popup->items.assign(items, items + count);
    s_popup->checked = checked;
    if (s_popup->while_open)
        s_popup->while_open();
    return s_popup->answer;
}

// The call fills in count and an array that the caller must free. Only the array is freed: the
// symbols in it belong to the symbol table.
std::vector<std::string> menu_items(long flags, t_midiportinfo *current, long isinput)
{
    long count = 0;
    t_symbol **items = nullptr;
    sysmidi_listportitems(flags, current, isinput, &count, &items);
    std::vector<std::string> out;
    for (long k = 0; k < count; ++k)
        out.push_back(items[k]->s_name);
    sysmem_freeptr(items);
    return out;
}

// Inputs "A" and "B" and one output "Out". B is disabled, which shows that a disabled port stays
// in the menus and can still be chosen.
class PortMenus : public Midi {
protected:
    void SetUp() override
    {
        Midi::SetUp();
        a = port("A", 1, 1);
        b = port("B", 1);
        out = port("Out", 0);
        b->p_enabled = 0;
        s_popup = &popup;
        g_midi_hooks.popup = scripted_popup;
    }
    void TearDown() override
    {
        // The hook goes before s_popup, so the scripted pop-up cannot be called with a null
        // pointer.
        g_midi_hooks.popup = nullptr;
        s_popup = nullptr;
        Midi::TearDown();
    }
    std::vector<std::string> enumerate(t_object *x)
    {
        long count = 0;
        t_symbol **items = nullptr;
        object_method(x, gensym("objectspecific_enumerate"), &count, &items);
        std::vector<std::string> names;
        for (long k = 0; k < count; ++k)
            names.push_back(items[k]->s_name);
        sysmem_freeptr(items);
        return names;
    }
    t_midiportinfo *a = nullptr, *b = nullptr, *out = nullptr;
    Popup popup;
};

// A leading "!" marks the current choice and "-" is a separator. With flags 2 there is an
// all-devices entry, marked when no port is current; adding 1 takes that entry away.
TEST_F(PortMenus, PortMenuItemsMarkTheCurrentChoice)
{
    using Items = std::vector<std::string>;
    EXPECT_EQ(sysmidi_getportname_decorated(b), gensym("B (disabled)"));
    EXPECT_EQ(sysmidi_getportname_decorated(a), gensym("A"));
    EXPECT_EQ((Items{"-", "!All Devices by Channel", "-", "A", "B (disabled)"}), menu_items(2, nullptr, 1));
    EXPECT_EQ((Items{"-", "All Devices by Channel", "-", "!A", "B (disabled)"}), menu_items(2, a, 1));
    EXPECT_EQ((Items{"-", "A", "!B (disabled)"}), menu_items(3, b, 1));
    EXPECT_EQ((Items{"-", "!Out"}), menu_items(3, out, 0));
    // A delete-marked port vanishes from the menu at once, while its record still waits for
    // removal.
    a->p_deleted = 1;
    EXPECT_EQ((Items{"-", "B (disabled)"}), menu_items(3, nullptr, 1));
    out->p_deleted = 1;
    EXPECT_TRUE(menu_items(2, nullptr, 0).empty()) << "a direction without ports has no items";
}

// The chooser's menu, its ticked item, and what each choice answers.
TEST_F(PortMenus, TheChooserAnswersByTheChosenItem)
{
    // Items count from 1, and a checked value of 0 means no tick. With flag 2 the input menu is
    // None, -, All Devices, -, A, B, so A is item 5; adding 1 drops the all-devices entry and
    // moves A to 3. Flag 4 ticks None instead of all devices when no port is current. The result
    // is 0 for no choice, -1 for None and 1 for a choice, where a null port stands for all
    // devices.
    struct Case {
        const char *what;
        long isinput, flags;
        t_midiportinfo *current;
        long answer; // the item the pop-up answers
        long first;  // the first port item
        long checked;
        long result;
        t_midiportinfo *port;
    };
    const Case cases[] = {
        {"cancel", 1, 2 | 4, nullptr, 0, 5, 1, 0, nullptr},
        {"None", 1, 2 | 4, nullptr, 1, 5, 1, -1, nullptr},
        {"all devices", 1, 2, nullptr, 3, 5, 3, 1, nullptr},
        {"a port", 1, 2, a, 6, 5, 5, 1, b},
        {"any-port input", 1, 1 | 2, a, 3, 3, 3, 1, a},
        {"output without None", 0, 0, nullptr, 1, 1, 0, 1, out},
        {"item past the menu", 1, 2, nullptr, 9, 5, 3, 0, nullptr},
    };
    for (const Case &c : cases) {
        popup = {};
        popup.answer = c.answer;
        t_midiportinfo *chosen = c.current;
        const long result = c.isinput ? sysmidi_inputdialog(gensym("notein"), c.flags, &chosen)
                                      : sysmidi_outputdialog(gensym("noteout"), c.flags, &chosen);
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(c.checked, popup.checked) << c.what;
        // Must stop the test on failure, because the next line indexes the items without a check.
        ASSERT_GE(static_cast<long>(popup.items.size()), c.first) << c.what;
        EXPECT_EQ(c.isinput ? "A" : "Out", popup.items[size_t(c.first - 1)]) << c.what;
        // After a 0 nothing was chosen, so the port is compared only for the other results.
        if (result != 0) {
            EXPECT_EQ(c.port, chosen) << c.what;
        }
    }
}

// The menu keeps the records it showed: a port deleted while it is open
// is no choice, and no other port takes its place.
TEST_F(PortMenus, APortGoneWhileTheChooserIsOpenAnswersNothing)
{
    popup.answer = 5; // "A"
    popup.while_open = [&] { a->p_deleted = 1; };
    t_midiportinfo *chosen = nullptr;
    EXPECT_EQ(0, sysmidi_inputdialog(gensym("notein"), 2, &chosen));
    EXPECT_EQ(nullptr, chosen);

    // A is unmarked again, so that only the absent hook can account for the 0.
    g_midi_hooks.popup = nullptr;
    a->p_deleted = 0;
    EXPECT_EQ(0, sysmidi_inputdialog(gensym("notein"), 2, &chosen)) << "without windows the chooser answers 0";
}

TEST_F(PortMenus, DoubleClickAndContextMenuChooseTheObjectsPort)
{
    t_object *notein = box("notein");
    t_object *midiin = box("midiin");
    using Items = std::vector<std::string>;
    EXPECT_EQ((Items{"-", "!All Devices by Channel", "-", "A", "B (disabled)"}), enumerate(notein));
    EXPECT_EQ((Items{"-", "!A", "B (disabled)"}), enumerate(midiin)) << "midiin has no all-devices entry";

    // The index passes over separators: 0 is the all-devices entry, 1 is A and 2 is B, although B
    // stands fifth in the list.
    object_method(notein, gensym("objectspecific_itemchosen"), reinterpret_cast<void *>(2L), nullptr);
    EXPECT_EQ(b, record_of(notein)->m_port);
    // The key is the port's id plus one, so an id of 0 is kept as 1.
    EXPECT_EQ(b->p_id + 1, record_of(notein)->m_portkey);
    // Entry 0 listens to every device, as the chooser's answer 1 does.
    object_method(notein, gensym("objectspecific_itemchosen"), reinterpret_cast<void *>(0L), nullptr);
    // A null port alone does not say what is heard; the mode does. With MIDICOMMON_ALLPORTS even
    // the disabled B is accepted.
    EXPECT_EQ(nullptr, record_of(notein)->m_port);
    EXPECT_EQ(MIDICOMMON_ALLPORTS, record_of(notein)->m_portmode);
    EXPECT_TRUE(midicommon_accepts(record_of(notein), a));
    EXPECT_TRUE(midicommon_accepts(record_of(notein), b));

    popup.answer = 1; // "None"
    object_method(notein, gensym("dblclick"));
    EXPECT_EQ((Items{"None", "-", "All Devices by Channel", "-", "A", "B (disabled)"}), popup.items);
    // The tick follows the all-devices choice made above through entry 0, so the order of these
    // steps matters.
    EXPECT_EQ(3, popup.checked);
    EXPECT_EQ(MIDICOMMON_NOPORT, record_of(notein)->m_portmode);
    EXPECT_FALSE(midicommon_accepts(record_of(notein), a));
    popup.answer = 4; // "B" of midiin's menu: None, -, A, B
    object_method(midiin, gensym("dblclick"));
    EXPECT_EQ(3, popup.checked) << "midiin starts on the first port";
    EXPECT_EQ(b, record_of(midiin)->m_port);
}

// In a host's plug-in context the host gives the port: no entries, no
// chooser.
TEST_F(PortMenus, AnObjectInAHostContextOffersNoChoice)
{
    t_object *notein = box("notein");
    t_object *host = box("notein");
    // Any object will do as host here: being non-null is enough to take the choices away.
    record_of(notein)->m_plugin = host;
    EXPECT_TRUE(enumerate(notein).empty());
    popup.answer = 5;
    object_method(notein, gensym("dblclick"));
    // The script fills the items whenever it is called, so an empty list proves that no pop-up
    // opened.
    EXPECT_TRUE(popup.items.empty());
    // Cleared so that the object is torn down as one without a host.
    record_of(notein)->m_plugin = nullptr;
}

} // namespace
