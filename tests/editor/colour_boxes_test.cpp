// The colour popup's boxes, wired as the popup wires them: a pick in the
// hue strip, the shade field or the variation row travels the cords to the
// grid, which tells its clients; a grid cell tells the strip, field and row
// the colour and the slider its opacity; Shift-click stores the colour
// shown and Control+Shift-click empties the cell (in a writable palette
// only); the slider's value, its notifications and a document's unknown
// entries; bad records and palettes; and what each box paints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "box_paint_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/atomarray.h"
#include "vyl/internal/colourboxes.h"
#include "vyl/jgraphics_color.h"
#include "vyl/modifierkeys.h"

namespace {

using namespace patchertest;

// What a client of the boxes is told: the message, its sender and the atoms.
struct Told {
    std::string message;
    t_object *sender;
    std::vector<t_atom> atoms;
    // Stays -1 for other messages, so it cannot be confused with 0, the count an emptied cell
    // gives.
    long record = -1; // for "colorstored": the atoms "getcolorinfo" then gives, as the popup asks
};

// The object header comes first so that a Client pointer can be used as a t_object pointer. The
// messages are reached through a pointer because object_alloc runs no C++ constructor, and the
// vector itself belongs to the fixture.
struct Client {
    t_object ob;
    std::vector<Told> *told;
};

t_class *client_class()
{
    // The static initialiser runs once per process, so the class is registered a single time
    // however many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("colourboxclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        // The unary plus turns the captureless lambda into a plain function pointer, which
        // as_method can cast. Having no captures, the handler finds the test's list through
        // x->told.
        class_addmethod(made, as_method(+[](Client *x, t_symbol *, t_symbol *msg, void *sender, void *data) {
                            const std::string m = msg->s_name;
                            // These would come in between the boxes' own messages and upset the
                            // exact counts the tests check.
                            if (m == "attr_modified" || m == "free")
                                return;
                            Told t{m, static_cast<t_object *>(sender), {}};
                            long argc = 0;
                            t_atom *argv = nullptr;
                            // Some messages carry no atoms, so data may be null. The atoms are
                            // copied because the tests read them long after the notification has
                            // returned.
                            if (data && atomarray_getatoms(static_cast<t_atomarray *>(data), &argc, &argv) ==
                                            KERNEL_ERR_NONE)
                                t.atoms.assign(argv, argv + argc);
                            if (m == "colorstored") {
                                t_atom *record = nullptr;
                                // Asked inside the notification because the answer depends on that
                                // moment: the store test expects 11 atoms for a store and 0 for an
                                // emptying click, even where a read-only palette keeps its cell.
                                object_method(sender, gensym("getcolorinfo"), nullptr, &t.record, &record);
                                sysmem_freeptr(record);
                            }
                            x->told->push_back(t);
                        }),
                        "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_jrgba shown_of(const std::vector<t_atom> &atoms)
{
    // A short record gives -1 throughout, which lies outside the 0 to 1 range, so a comparison
    // fails instead of reading past the end.
    if (atoms.size() < 8)
        return {-1, -1, -1, -1};
    // A record starts with two groups of red, green, blue and alpha. Atoms 4 to 7, the second
    // group, hold the colour shown; for a shade in the row that is the colour after mixing.
    return {atom_getfloat(&atoms[4]), atom_getfloat(&atoms[5]), atom_getfloat(&atoms[6]), atom_getfloat(&atoms[7])};
}

// The 0.01 margin applies to each component on its own and leaves room for values worked out from
// mouse positions or slider steps.
void expect_colour(const t_jrgba &c, double r, double g, double b, double a, const std::string &what)
{
    EXPECT_NEAR(c.red, r, 0.01) << what;
    EXPECT_NEAR(c.green, g, 0.01) << what;
    EXPECT_NEAR(c.blue, b, 0.01) << what;
    EXPECT_NEAR(c.alpha, a, 0.01) << what;
}

class ColourBoxes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Must come before the first box is made, since the boxes below are created by class name.
        colourboxes_initclass();
        hue = box("sw2", 0, 0, 180, 30);
        field = box("sw3", 0, 40, 100, 50);
        // Five shades from 0 to 0.6 lie 0.15 apart: 0, 0.15, 0.3, 0.45 and 0.6. The pick and paint
        // tests rely on these amounts.
        row = box("sw4", 0, 100, 100, 30, "@count 5 @maximum 0.6 @minimum 0.0");
        // Ten columns in 100 pixels and three rows in 30 make each cell 10 pixels square, so slot
        // = 10 * (y / 10) + x / 10 in whole numbers.
        grid = box("sw5", 0, 140, 100, 30, "@rows 3 @columns 10");
        // A size of 101 gives the values 0 to 100, so an opacity of 0.5 reads as 50.
        slider = box("slider", 0, 180, 105, 12, "@size 101");
        ASSERT_TRUE(hue && field && row && grid && slider);
        // The popup's cords.
        for (t_object *to : {hue, field, row})
            connect(grid, 0, to);
        // The opacity has its own outlet on the grid, and the slider's cord back to the grid
        // closes that loop.
        connect(grid, 1, slider);
        connect(hue, 0, field);
        connect(field, 0, row);
        // The row passes colours on to the grid through its second outlet. A pick in the strip
        // therefore reaches the grid only by way of the field and then the row, and a missing cord
        // in this chain would cut it off.
        connect(row, 1, grid);
        connect(slider, 0, grid);
        client = static_cast<Client *>(object_alloc(client_class()));
        client->told = &told;
        // One client listens to all five boxes, so the sender is what tells their messages apart.
        for (t_object *b : {hue, field, row, grid, slider})
            object_attach_byptr_register(client, b, gensym("box"));
        watch();
    }
    void TearDown() override
    {
        // The client has to let go of the boxes before it is freed: they live on until the patcher
        // is torn down and would notify a dead object.
        for (t_object *b : {hue, field, row, grid, slider})
            if (b)
                object_detach_byptr(client, b);
        object_free(client);
        PatcherTest::TearDown();
    }
    t_object *box(const char *cls, double x, double y, double w, double h, const char *more = "")
    {
        return newobject_sprintf(patcher, "@vylclass %s @patching_rect %.1f %.1f %.1f %.1f %s", cls, x, y, w, h,
                                 more);
    }
    void connect(t_object *from, long outlet, t_object *to)
    {
        jpatcher_connectobj(patcher, from, outlet, to, 0, 0, nullptr, 1);
    }
    void mouse(t_object *b, const char *what, double x, double y, long modifiers = 0)
    {
        object_method(b, gensym(what), &view->ob, t_pt{x, y}, modifiers);
    }
    void click(t_object *b, double x, double y, long modifiers = 0)
    {
        mouse(b, "mousedown", x, y, modifiers);
        mouse(b, "mouseup", x, y, modifiers);
    }
    // Sends an 11-atom record with the same colour in both groups, then the transform's name, the
    // variation's index and its amount. Index 0 and amount 0 mean an unmixed colour.
    static void show(t_object *b, double r, double g, double bl, double a)
    {
        t_atom atoms[11];
        const double v[8] = {r, g, bl, a, r, g, bl, a};
        for (int i = 0; i < 8; ++i)
            atom_setfloat(atoms + i, v[i]);
        atom_setsym(atoms + 8, gensym("mix with black"));
        atom_setlong(atoms + 9, 0);
        atom_setfloat(atoms + 10, 0);
        object_method_typed(b, gensym("colorinfo"), 11, atoms, nullptr);
    }
    // The box allocates the atoms and the caller frees them, so they are copied into a vector
    // first. The slot travels as a pointer-sized integer in the untyped call.
    static std::vector<t_atom> info(t_object *b, long slot = 0)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_method(b, gensym("getcolorinfo"), reinterpret_cast<void *>(slot), &count, &atoms);
        std::vector<t_atom> out(atoms, atoms + count);
        sysmem_freeptr(atoms);
        return out;
    }
    // Gives copies in the order of arrival, so the result stays valid after told is cleared.
    std::vector<Told> from(t_object *sender) const
    {
        std::vector<Told> out;
        for (const Told &t : told)
            if (t.sender == sender)
                out.push_back(t);
        return out;
    }
    // Returns -1, outside the slider's 0 to 100, when the slider reports no atoms.
    t_atom_long slider_value() const
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_getvalueof(slider, &count, &atoms);
        const t_atom_long v = count > 0 ? atom_getlong(atoms) : -1;
        sysmem_freeptr(atoms);
        return v;
    }
    // A slot-form palette: slot 0 red, slot 1 half-transparent green, the
    // rest empty.
    static t_dictionary *slot_palette(bool readonly)
    {
        // Thirty entries, one for each cell of the 3 by 10 grid. The caller owns the dictionary
        // returned and frees it.
        std::string slots;
        for (int i = 0; i < 30; ++i) {
            const char *slot = i == 0   ? R"({"colorinfo": [1, 0, 0, 1, 1, 0, 0, 1, "mix with black", 0, 0.0]})"
                               : i == 1 ? R"({"colorinfo": [0, 1, 0, 0.5, 0, 1, 0, 0.5, "mix with black", 0, 0.0]})"
                                        : "{}";
            slots += (i ? "," : "") + std::string(slot);
        }
        return dictionary_fromjson(("{\"label\": \"p\", \"readonly\": " + std::string(readonly ? "1" : "0") +
                                    ", \"usercolors\": [" + slots + "]}")
                                       .c_str());
    }

    t_object *hue = nullptr, *field = nullptr, *row = nullptr, *grid = nullptr, *slider = nullptr;
    Client *client = nullptr;
    // Messages from all the boxes in the order they came. The tests clear it before a step so that
    // only that step's messages are counted.
    std::vector<Told> told;
};

TEST_F(ColourBoxes, APickInTheStripFieldOrRowTravelsTheCordsToTheGrid)
{
    show(hue, 1, 0, 0, 0.5);
    show(field, 1, 0, 0, 0.5);
    // The field: saturation across, brightness up, the opacity kept.
    mouse(field, "mousedown", 50, 25);
    // The far right of the top edge is full saturation and full brightness, which gives back the
    // pure hue.
    mouse(field, "mousedrag", 100, 0);
    mouse(field, "mouseup", 25, 50);
    std::vector<Told> at_grid = from(grid);
    ASSERT_EQ(at_grid.size(), 3u);
    EXPECT_EQ(at_grid[0].message, "coloredited");
    EXPECT_EQ(at_grid[2].message, "colorchosen");
    // At x 50 of 100 and y 25 of 50, saturation and brightness are both 0.5. Red is then 0.5, and
    // green and blue are 0.5 * (1 - 0.5) = 0.25.
    expect_colour(shown_of(at_grid[0].atoms), 0.5, 0.25, 0.25, 0.5, "half saturation, half brightness");
    expect_colour(shown_of(at_grid[1].atoms), 1, 0, 0, 0.5, "full saturation and brightness");
    expect_colour(shown_of(at_grid[2].atoms), 0, 0, 0, 0.5, "black at the bottom");
    expect_colour(shown_of(info(row)), 0, 0, 0, 0.5, "the row shows what passed it");
    EXPECT_EQ(from(field).size(), 3u) << "the field tells its own clients too";

    // A grey keeps the field's hue: the next pick is red again.
    told.clear();
    // Black has no hue of its own, so a field that worked its hue out again from the last colour
    // could not be sure to return to red here.
    click(field, 100, 0);
    expect_colour(shown_of(from(grid).back().atoms), 1, 0, 0, 0.5, "the hue kept through black");

    // The strip: the hue at a third of the way is green, saturation and
    // brightness kept.
    told.clear();
    show(hue, 0.5, 0.25, 0.25, 1);
    // 60 of 180 pixels is a hue of 120 degrees. With saturation and brightness both kept at 0.5,
    // the components 0.5, 0.25, 0.25 become 0.25, 0.5, 0.25.
    click(hue, 60, 15);
    expect_colour(shown_of(from(grid).back().atoms), 0.25, 0.5, 0.25, 1, "a green of the same shade");
    expect_colour(shown_of(info(field)), 0.25, 0.5, 0.25, 1, "the field shows it");
    // A black in the strip takes full saturation and the strip's brightness.
    told.clear();
    // Black offers no brightness worth keeping, so this attribute supplies it: hue 0 at 0.9 gives
    // 0.9, 0, 0.
    object_attr_setfloat(hue, gensym("brightness"), 0.9);
    show(hue, 0, 0, 0, 1);
    click(hue, 0, 15);
    expect_colour(shown_of(from(grid).back().atoms), 0.9, 0, 0, 1, "pure red at the strip's brightness");

    // The row: the last of five shades is 60 % black; the row tells its
    // clients the shade with its variation.
    told.clear();
    show(row, 1, 0, 0, 1);
    // Each shade is 20 pixels wide, so x 95 falls in index 4. Its amount is 0.6, and mixing with
    // black leaves 1 * (1 - 0.6) = 0.4 of the red.
    click(row, 95, 15);
    const std::vector<Told> at_row = from(row);
    // The press tells an edit and the release tells the final choice.
    ASSERT_EQ(at_row.size(), 2u);
    EXPECT_EQ(at_row[0].message, "coloredited");
    expect_colour(shown_of(at_row[0].atoms), 0.4, 0, 0, 1, "the darkest shade");
    EXPECT_STREQ(atom_getsym(&at_row[0].atoms[8])->s_name, "mix with black");
    EXPECT_EQ(atom_getlong(&at_row[0].atoms[9]), 4);
    EXPECT_NEAR(atom_getfloat(&at_row[0].atoms[10]), 0.6, 1e-9);
    expect_colour(shown_of(from(grid).back().atoms), 0.4, 0, 0, 1, "the grid got it");
    object_attr_setsym(row, gensym("transform"), gensym("mix with white"));
    click(row, 95, 15);
    // Mixing with white moves each component 0.6 of the way to 1, so red stays 1 and the two zeros
    // become 0.6.
    expect_colour(shown_of(from(grid).back().atoms), 1, 0.6, 0.6, 1, "60 % white");
    object_attr_setsym(row, gensym("transform"), gensym("mix with grey"));
    EXPECT_EQ(object_attr_getsym(row, gensym("transform")), gensym("mix with white")) << "an unknown name refused";
    long count = 0;
    t_atom *names = nullptr;
    object_method(row, gensym("gettransforms"), &count, &names);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(atom_getsym(names)->s_name, "mix with black");
    EXPECT_STREQ(atom_getsym(names + 1)->s_name, "mix with white");
    sysmem_freeptr(names);
}

TEST_F(ColourBoxes, AGridCellTellsTheControlsAndTheClientsAndEmptyCellsNothing)
{
    t_dictionary *palette = slot_palette(false);
    object_method(grid, gensym("palette"), palette);
    object_free(palette); // the grid keeps a copy
    // Starts the slider away from the expected 50, so the later check shows that the cell's
    // opacity moved it. "set" tells no client, which keeps the slider's list empty.
    object_method(slider, gensym("set"), reinterpret_cast<void *>(t_atom_long(100)));
    // Slot 1 is the second cell of the top row (10 wide in 100 pixels).
    mouse(grid, "mousedown", 15, 5);
    mouse(grid, "mouseup", 15, 5);
    const std::vector<Told> at_grid = from(grid);
    // Unlike a click in the row, a plain click on a cell gives no edit first, only the choice on
    // release.
    ASSERT_EQ(at_grid.size(), 1u) << "a click is one change";
    EXPECT_EQ(at_grid[0].message, "colorchosen");
    expect_colour(shown_of(at_grid[0].atoms), 0, 1, 0, 0.5, "the cell's colour");
    for (t_object *b : {hue, field, row})
        expect_colour(shown_of(info(b)), 0, 1, 0, 0.5, "shown by the control");
    EXPECT_EQ(slider_value(), 50) << "the slider shows the opacity";
    EXPECT_TRUE(from(slider).empty()) << "and tells nothing: it was only shown";
    EXPECT_TRUE(from(hue).empty() && from(field).empty() && from(row).empty());

    // A press on an empty cell (slot 12) picks nothing; a drag over the red
    // cell from there picks nothing either.
    told.clear();
    // Column 2 of row 1 is slot 10 + 2 = 12. The press decides the whole gesture, so the drag to
    // slot 0 stays silent too.
    mouse(grid, "mousedown", 25, 15);
    mouse(grid, "mousedrag", 5, 5);
    mouse(grid, "mouseup", 5, 5);
    EXPECT_TRUE(told.empty());
    // A drag from red over green and back: each cell reached is edited, the
    // last chosen.
    mouse(grid, "mousedown", 5, 5);
    mouse(grid, "mousedrag", 15, 5);
    mouse(grid, "mousedrag", 25, 5); // empty: the colour stays
    // Coming back to red counts as a change because green was the last colour reached. The drag
    // thus gives two edits and one choice, and nothing for the empty cell between them.
    mouse(grid, "mousedrag", 5, 5);
    mouse(grid, "mouseup", 5, 5);
    std::vector<Told> drag = from(grid);
    ASSERT_EQ(drag.size(), 3u);
    EXPECT_EQ(drag[0].message, "coloredited");
    expect_colour(shown_of(drag[0].atoms), 0, 1, 0, 0.5, "green edited");
    EXPECT_EQ(drag[1].message, "coloredited");
    expect_colour(shown_of(drag[1].atoms), 1, 0, 0, 1, "red again");
    EXPECT_EQ(drag[2].message, "colorchosen");
    expect_colour(shown_of(drag[2].atoms), 1, 0, 0, 1, "red chosen");

    // The slider's opacity reaches the grid, which tells it as an edit.
    told.clear();
    // The grid still holds the red chosen by the drag, so 20 of 100 changes only its alpha, to
    // 0.2.
    object_method(slider, gensym("int"), reinterpret_cast<void *>(t_atom_long(20)));
    // Stops the test on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(from(grid).empty());
    expect_colour(shown_of(from(grid).back().atoms), 1, 0, 0, 0.2, "red, 20 % opaque");
}

TEST_F(ColourBoxes, ShiftClickStoresTheColourShownAndControlShiftEmptiesOnlyWritablePalettes)
{
    struct Case {
        bool readonly;
        long modifiers;
        long slot;
        bool filled_after; // what a click on the cell then picks
    } cases[] = {
        {false, MODIFIER_SHIFT, 4, true},
        {false, MODIFIER_SHIFT | MODIFIER_COMMAND, 0, false},
        {false, MODIFIER_SHIFT | MODIFIER_CONTROL, 0, false},
        {true, MODIFIER_SHIFT, 4, false},
        {true, MODIFIER_SHIFT | MODIFIER_COMMAND, 0, true},
    };
    for (const Case &c : cases) {
        const std::string what = "slot " + std::to_string(c.slot) + (c.readonly ? " read-only" : " writable") +
                                 " modifiers " + std::to_string(c.modifiers);
        // A new palette for each case, so that a cell stored or emptied in one case does not carry
        // over into the next.
        t_dictionary *palette = slot_palette(c.readonly);
        object_method(grid, gensym("palette"), palette);
        object_free(palette);
        // Blue is in neither of the filled slots, so finding it in a cell later can only come from
        // the store.
        show(grid, 0, 0, 1, 1);
        told.clear();
        // The middle of a cell in the top row: slot 4 gives x = 45. This works for slots 0 to 9.
        mouse(grid, "mousedown", c.slot * 10.0 + 5, 5, c.modifiers);
        mouse(grid, "mouseup", c.slot * 10.0 + 5, 5, c.modifiers);
        std::vector<Told> at_grid = from(grid);
        // The message comes for a read-only palette as well; only the cell's content depends on
        // whether the palette may be changed.
        ASSERT_EQ(at_grid.size(), 1u) << what;
        EXPECT_EQ(at_grid[0].message, "colorstored") << what;
        ASSERT_EQ(at_grid[0].atoms.size(), 1u) << what;
        EXPECT_EQ(atom_getlong(&at_grid[0].atoms[0]), c.slot) << what;
        // Either Command or Control together with Shift means emptying, and the record asked for
        // then has no atoms.
        const bool emptying = (c.modifiers & (MODIFIER_COMMAND | MODIFIER_CONTROL)) != 0;
        EXPECT_EQ(at_grid[0].record, emptying ? 0 : 11) << what << ": the record asked for while told";
        told.clear();
        // A plain click serves as the probe: a filled cell tells the client its colour and an
        // empty one tells nothing.
        click(grid, c.slot * 10.0 + 5, 5);
        EXPECT_EQ(!from(grid).empty(), c.filled_after) << what;
        // Slot 0 of the read-only palette is still red, so the check for blue applies to writable
        // palettes only.
        if (c.filled_after && !from(grid).empty() && !c.readonly)
            expect_colour(shown_of(from(grid).back().atoms), 0, 0, 1, 1, what);
    }
    // The record is the colour shown.
    show(grid, 1, 0, 0, 1);
    // The last case left a read-only palette with slot 4 empty, so the red in this record comes
    // from the colour shown and not from the cell.
    const std::vector<t_atom> record = info(grid, 4);
    ASSERT_EQ(record.size(), 11u);
    expect_colour(shown_of(record), 1, 0, 0, 1, "the colour shown");
    EXPECT_STREQ(atom_getsym(&record[8])->s_name, "mix with black");
}

TEST_F(ColourBoxes, TheSliderSetsSendsAndTellsAndKeepsADocumentsUnknownEntries)
{
    const struct {
        const char *message;
        double value;
        t_atom_long shown;
        bool tells;
    } cases[] = {
        {"int", 50, 50, true},   {"int", 200, 100, true}, {"int", -3, 0, true},     {"float", 20.6, 21, true},
        {"float", 1e300, 100, true}, {"set", 70, 70, false}, {"set", 500, 100, false},
    };
    // Numbers are clamped to 0 to 100 and floats rounded, so 20.6 gives 21. The value 1e300 has to
    // be clamped before it is made an integer, because converting a double that does not fit is
    // undefined. "set" moves the slider under the same limits but tells no client.
    for (const auto &c : cases) {
        told.clear();
        t_atom a;
        if (std::string(c.message) == "float")
            atom_setfloat(&a, c.value);
        else
            atom_setlong(&a, t_atom_long(c.value));
        object_method_typed(slider, gensym(c.message), 1, &a, nullptr);
        EXPECT_EQ(slider_value(), c.shown) << c.message << " " << c.value;
        EXPECT_EQ(!from(slider).empty(), c.tells) << c.message << " " << c.value;
    }
    // A press and a drag along the 105-pixel track (12-pixel knob): the ends
    // are 0 and 100; the press and release are told around the changes.
    told.clear();
    // With a 12-pixel knob its centre runs from x 6 to x 99 (105 - 6). The last case above left
    // the value at 100, so the press moves it to 0 and counts as a change.
    mouse(slider, "mousedown", 6, 6);
    mouse(slider, "mousedrag", 99, 6);
    // Released where the drag ended, so no third "modified" comes before the closing message.
    mouse(slider, "mouseup", 99, 6);
    std::vector<std::string> heard;
    for (const Told &t : from(slider))
        heard.push_back(t.message);
    EXPECT_EQ(heard, (std::vector<std::string>{"slider_mousedown", "modified", "modified", "slider_mouseup"}));
    EXPECT_EQ(slider_value(), 100);

    t_object *p = read_patcher(R"({"patcher": {"boxes": [{"box": {"vylclass": "slider", "id": "obj-1",
        "patching_rect": [10, 10, 20, 140], "size": 64, "knobshape": 3, "floatoutput": 1,
        "orientation": 2, "parameter_enable": 0}}], "lines": []}})");
    ASSERT_NE(p, nullptr);
    t_object *b = jpatcher_get_firstobject(p);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_attr_getlong(b, gensym("size")), 64);
    t_dictionary *saved = save_patcher(p);
    long count = 0;
    t_atom *boxes = nullptr;
    ASSERT_EQ(dictionary_getatoms(saved, gensym("boxes"), &count, &boxes), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    t_object *entry = nullptr;
    // Each element of "boxes" is a wrapper dictionary, and the box's own entries lie one level
    // down under "box".
    dictionary_getdictionary(reinterpret_cast<t_dictionary *>(atom_getobj(boxes)), gensym("box"), &entry);
    auto *d = reinterpret_cast<t_dictionary *>(entry);
    ASSERT_NE(d, nullptr);
    // Size and knobshape are attributes of the slider; the other keys only have to come through
    // loading and saving.
    for (const char *key : {"floatoutput", "orientation", "parameter_enable", "size", "knobshape"}) {
        t_atom_long v = -1;
        EXPECT_EQ(dictionary_getlong(d, gensym(key), &v), KERNEL_ERR_NONE) << key;
    }
    // This patcher was read by the test itself and is separate from the fixture's, so it is freed
    // here.
    object_free(p);
}

TEST_F(ColourBoxes, BadRecordsAndPalettesChangeNothingOrAreMadeSafe)
{
    show(field, 0.2, 0.4, 0.6, 1);
    // Fewer than eight numbers, or a name among them: nothing changes.
    for (const char *text : {"1 0 0 1 1 0 0", "1 0 0 1 red 0 0 1", ""}) {
        // Seven numbers, then eight atoms with a name in fifth place, then none at all. Each must
        // leave the field's earlier colour whole, not partly overwritten.
        t_atom *argv = nullptr;
        long argc = 0;
        atom_setparse(&argc, &argv, text);
        object_method_typed(field, gensym("colorinfo"), argc, argv, nullptr);
        sysmem_freeptr(argv);
        expect_colour(shown_of(info(field)), 0.2, 0.4, 0.6, 1, text);
    }
    // Out of range and NaN components are clamped and made 0.
    t_atom atoms[8];
    // 2 becomes 1, -1 becomes 0 and 1e300 becomes 1. NaN compares false with everything, so a
    // clamp made only of comparisons can let it through.
    const double v[8] = {2, -1, NAN, 1e300, 2, -1, NAN, 1e300};
    for (int i = 0; i < 8; ++i)
        atom_setfloat(atoms + i, v[i]);
    object_method_typed(field, gensym("colorinfo"), 8, atoms, nullptr);
    expect_colour(shown_of(info(field)), 1, 0, 0, 1, "clamped");

    // Palettes: slots that are no dictionaries, records too short, and a
    // list-form palette whose last colour lacks a number.
    const struct {
        // In the first palette the 3 takes up cell 0 without filling it, so the blue stays in cell
        // 1; its eight numbers are enough without a transform. In the list form each colour takes
        // four numbers, so seven give one whole colour and an incomplete second one.
        const char *json;
        bool first_cell_picks;
        bool second_cell_picks;
    } palettes[] = {
        {R"({"usercolors": [3, {"colorinfo": [0, 0, 1, 1, 0, 0, 1, 1]}]})", false, true},
        {R"({"usercolors": [{"colorinfo": [1, 0]}, {"colorinfo": "red"}]})", false, false},
        {R"({"colors": [1, 0, 0, 1, 0, 1, 0], "count": 2, "readonly": 1})", true, false},
        {R"({"label": "nothing"})", false, false},
    };
    for (const auto &pal : palettes) {
        t_dictionary *d = dictionary_fromjson(pal.json);
        ASSERT_NE(d, nullptr) << pal.json;
        object_method(grid, gensym("palette"), d);
        object_free(d);
        told.clear();
        // A plain click works on read-only palettes too, so the same probe fits all four.
        click(grid, 5, 5);
        EXPECT_EQ(!from(grid).empty(), pal.first_cell_picks) << pal.json;
        told.clear();
        click(grid, 15, 5);
        EXPECT_EQ(!from(grid).empty(), pal.second_cell_picks) << pal.json;
    }
}

TEST_F(ColourBoxes, EachBoxPaintsItsColours)
{
    // Each call paints on a new canvas, so a pixel the box leaves alone stays transparent and
    // nothing remains from an earlier painting.
    auto pixel = [](t_object *b, int w, int h, int x, int y) {
        Canvas canvas(w, h);
        boxpainttest::paint(b, canvas);
        return canvas.image().getPixelAt(x, y);
    };
    object_attr_setfloat(hue, gensym("brightness"), 1.0);
    // Cyan is a hue of 180 degrees, half of the strip, which puts the mark at x 90 of 180, clear
    // of the three colours sampled first.
    show(hue, 0, 1, 1, 1); // cyan: the mark at the middle
    EXPECT_TRUE(boxpainttest::near(pixel(hue, 180, 30, 30, 15), {1, 1, 0, 1})) << "yellow at a sixth";
    EXPECT_TRUE(boxpainttest::near(pixel(hue, 180, 30, 60, 15), {0, 1, 0, 1})) << "green at a third";
    EXPECT_TRUE(boxpainttest::near(pixel(hue, 180, 30, 120, 15), {0, 0, 1, 1})) << "blue at two thirds";
    EXPECT_TRUE(boxpainttest::near(pixel(hue, 180, 30, 90, 15), {0, 0, 0, 1})) << "the mark";

    show(field, 0, 0, 1, 1);
    EXPECT_TRUE(boxpainttest::near(pixel(field, 100, 50, 0, 0), {1, 1, 1, 1})) << "white at the top left";
    // Saturation and brightness are 0.5 at the centre, so blue is 0.5 and the other two are 0.5 *
    // (1 - 0.5) = 0.25.
    EXPECT_TRUE(boxpainttest::near(pixel(field, 100, 50, 50, 25), {0.25, 0.25, 0.5, 1})) << "half and half";
    EXPECT_TRUE(boxpainttest::near(pixel(field, 100, 50, 50, 49), {0, 0, 0, 1})) << "black at the bottom";

    show(row, 1, 1, 1, 1);
    // x 50 falls in shade 2, whose amount is 0.3, so white becomes 0.7. x 90 falls in shade 4,
    // where 0.6 leaves 0.4.
    EXPECT_TRUE(boxpainttest::near(pixel(row, 100, 30, 50, 15), {0.7, 0.7, 0.7, 1})) << "the middle shade";
    EXPECT_TRUE(boxpainttest::near(pixel(row, 100, 30, 90, 15), {0.4, 0.4, 0.4, 1})) << "the darkest";

    t_dictionary *palette = slot_palette(false);
    object_method(grid, gensym("palette"), palette);
    object_free(palette);
    EXPECT_TRUE(boxpainttest::near(pixel(grid, 100, 30, 4, 4), {1, 0, 0, 1})) << "slot 0";
    // The stored alpha is 0.5, yet the cell is painted in full green so that the hue can be seen.
    EXPECT_TRUE(boxpainttest::near(pixel(grid, 100, 30, 14, 4), {0, 1, 0, 1})) << "slot 1, drawn opaque";
    EXPECT_EQ(pixel(grid, 100, 30, 24, 4).getAlpha(), 0) << "an empty slot shows only its frame";

    object_attr_setlong(slider, gensym("knobshape"), 3);
    // At 100 the knob's centre is at x 99, the point sampled next, while x 20 is well clear of it
    // and shows the bare track.
    object_method(slider, gensym("set"), reinterpret_cast<void *>(t_atom_long(100)));
    EXPECT_TRUE(boxpainttest::near(pixel(slider, 105, 12, 99, 6), {0.6, 0.6, 0.6, 1})) << "the knob at the end";
    EXPECT_TRUE(boxpainttest::near(pixel(slider, 105, 12, 20, 6), {0.2, 0.2, 0.2, 1})) << "the track";
}

} // namespace
