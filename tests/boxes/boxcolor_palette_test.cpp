// The old palettes: the fixed table of 48 colours, the box palette of 16
// that "boxcolor" changes (never entry 0) in 16-bit channels, its search by
// colour, what boxes paint of it, and indices outside either table.
#include <gtest/gtest.h>

#include <cstdint>

#include "console_rows.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/boxcolor.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"

namespace {

// Compares channel by channel because C++ gives a plain struct no operator== of its own.
bool same(const RGBColor &a, const RGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// An application-like object carrying the palette's two messages, and a
// receiver that keeps the last list it got.
struct Receiver {
    t_object ob;
    // Full length of the last list, even past three; -1 stands for no list at all, which an empty
    // list, at 0, would not.
    long count;
    t_atom_long values[3];
};

class BoxcolorPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        // A static initialised by a lambda runs once per process, so the class is registered once
        // although SetUp runs before each test. The receiver class below relies on the same rule.
        static t_class *app = [] {
            t_class *c = class_new("boxcolortestapp", nullptr, nullptr, sizeof(t_object), nullptr, 0);
            boxcolor_vylclass(c);
            class_register(gensym("nobox"), c);
            return c;
        }();
        static t_class *receiver = [] {
            t_class *c = class_new("boxcolortestreceiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
            // The unary plus turns the captureless lambda into a plain function pointer, which
            // as_method can take.
            class_addmethod(c, as_method(+[](Receiver *x, t_symbol *, long argc, t_atom *argv) {
                                x->count = argc;
                                // Stops at three so that a longer list cannot write past values;
                                // count still tells its real length.
                                for (long i = 0; i < argc && i < 3; i++)
                                    x->values[i] = atom_getlong(argv + i);
                            }),
                            "list", ATOMTYPE_GIMME, 0);
            class_register(gensym("nobox"), c);
            return c;
        }();
        app_ = static_cast<t_object *>(object_alloc(app));
        receiver_ = static_cast<Receiver *>(object_alloc(receiver));
        receiver_->count = -1;
        // Binding the symbol to the receiver lets "getboxcolor" find it by the name given as its
        // last atom.
        gensym("boxcolortest_ans")->s_thing = &receiver_->ob;
        // The palette outlives a test, so entry 8, the one entry these tests change, is kept here
        // and put back in TearDown.
        saved_ = entry(8);
    }
    void TearDown() override
    {
        boxcolor_setcolor(8, &saved_, 0);
        // Unbound before the receiver is freed, or the symbol would go on pointing at freed
        // memory.
        gensym("boxcolortest_ans")->s_thing = nullptr;
        object_free(&receiver_->ob);
        object_free(app_);
    }
    static RGBColor entry(long index)
    {
        // Preset to 1, 2, 3 so that a call that writes nothing can be told from one that writes a
        // colour.
        RGBColor c = {1, 2, 3};
        boxcolor_entry(index, &c);
        return c;
    }
    // Sends the numbers in order, with the optional symbol after them as the last atom, so {8}
    // with a name arrives as "8 name". The atoms live in a local vector and are valid during the
    // call alone.
    void send(const char *message, std::initializer_list<t_atom_long> values, const char *symbol = nullptr)
    {
        std::vector<t_atom> atoms;
        for (t_atom_long v : values) {
            atoms.emplace_back();
            atom_setlong(&atoms.back(), v);
        }
        if (symbol) {
            atoms.emplace_back();
            atom_setsym(&atoms.back(), gensym(symbol));
        }
        object_method_typed(app_, gensym(message), static_cast<long>(atoms.size()), atoms.data(), nullptr);
    }
    t_object *app_ = nullptr;
    Receiver *receiver_ = nullptr;
    RGBColor saved_ = {};
};

TEST_F(BoxcolorPalette, TheTablesEntriesAndIndicesOutsideThem)
{
    // Expected 1, 2, 3 is the value got starts with, so those rows demand that the call leaves its
    // output alone. The last valid index is 47 in the fixed table and 15 in the box palette, each
    // followed by a row one past it.
    const struct {
        bool fixed;
        long index;
        RGBColor expected;
    } cases[] = {
        {true, 0, {0xFFFF, 0xFFFF, 0xFFFF}},  {true, 1, {0, 0, 0}},
        {true, 39, {0x7000, 0x1C69, 0x4D6B}}, {true, 47, {0x5EB3, 0xCDDD, 0xCDDD}},
        {true, 48, {1, 2, 3}},                {true, -1, {1, 2, 3}},
        {false, 0, {0xAAAA, 0xAAAA, 0xAAAA}}, {false, 8, {0x6147, 0x9C28, 0x9C28}},
        {false, 15, {0xFFFF, 0x8A3C, 0xD709}}, {false, 16, {1, 2, 3}},
        {false, 99, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        RGBColor got = {1, 2, 3};
        (c.fixed ? palette_getcolor : box_getcolor)(nullptr, c.index, &got);
        EXPECT_TRUE(same(got, c.expected)) << (c.fixed ? "fixed " : "box ") << c.index;
    }
    EXPECT_TRUE(console_has("box_getcolor: we need a simple way to do this.")) << console_joined();

    // Starts at -1, outside the range of a colour, so a channel left unwritten would fail the
    // checks.
    t_jrgba fixed = {-1, -1, -1, -1};
    set_jrgba_from_palette_index(39, &fixed);
    // The fixed table is scaled with all 16 bits: 0x7000 is 28672, and 28672 / 65535 is about
    // 0.4375.
    EXPECT_DOUBLE_EQ(fixed.red, 0x7000 / 65535.0);
    EXPECT_DOUBLE_EQ(fixed.alpha, 1.0);
}

TEST_F(BoxcolorPalette, MessagesChangeEntriesOneToFifteenByTheirHighBytes)
{
    // The first number is the index, the next three are red, green and blue.
    send("boxcolor", {0, 1, 2, 3, 0});
    EXPECT_TRUE(same(entry(0), {0xAAAA, 0xAAAA, 0xAAAA})) << "entry 0 is not changed";
    send("boxcolor", {16, 1, 2, 3, 0});
    send("boxcolor", {8, 10, 20});
    EXPECT_TRUE(same(entry(8), saved_)) << "too few components change nothing";

    // Each component is clamped and then becomes the high byte of its channel with a zero low
    // byte: 10 gives 0x0A00, 300 becomes 255 and gives 0xFF00, and -4 becomes 0.
    send("boxcolor", {8, 10, 300, -4, 0});
    EXPECT_TRUE(same(entry(8), {0x0A00, 0xFF00, 0x0000})) << "components are clamped to 0..255";

    // Saved and read back, 9C28 keeps only its high byte.
    send("boxcolor", {8, 0x61, 0x9C, 0x9C, 0});
    EXPECT_TRUE(same(entry(8), {0x6100, 0x9C00, 0x9C00}));

    // The answer is the high byte of each channel, so 0x6100 comes back as 0x61, the number that
    // was sent.
    send("getboxcolor", {8}, "boxcolortest_ans");
    ASSERT_EQ(receiver_->count, 3);
    EXPECT_EQ(receiver_->values[0], 0x61);
    EXPECT_EQ(receiver_->values[1], 0x9C);
    // Reset, because the 3 left by the answer above would hide whether the next two messages were
    // answered.
    receiver_->count = -1;
    send("getboxcolor", {99}, "boxcolortest_ans");
    send("getboxcolor", {-1}, "boxcolortest_ans");
    EXPECT_EQ(receiver_->count, -1) << "an index outside the palette answers nothing";
}

TEST_F(BoxcolorPalette, SearchByColourAndWhatBoxesPaint)
{
    // Entry 8 made equal to entry 11: the lower index is found.
    const RGBColor twin = entry(11);
    boxcolor_setcolor(8, &twin, 0);
    EXPECT_EQ(boxcolor_rgb2index(&twin), 8);
    const RGBColor none = {1, 2, 3};
    EXPECT_EQ(boxcolor_rgb2index(&none), -1);
    // 0xAAAA / 65535 is two thirds; the search has to get back from such a fraction to the 16-bit
    // entry.
    const t_jrgba grey = {0xAAAA / 65535.0, 0xAAAA / 65535.0, 0xAAAA / 65535.0, 1};
    EXPECT_EQ(get_boxcolor_index_from_jrgba(&grey), 0);

    // Colour 1 stays white; colour 9 follows entry 8.
    t_jrgba c = {};
    set_jrgba_from_boxcolor_index(1, &c);
    // With channels no greater than 1, a sum of 3 means that all three are full.
    EXPECT_DOUBLE_EQ(c.red + c.green + c.blue, 3.0);
    set_jrgba_from_boxcolor_index(9, &c);
    // Unlike the fixed table's 16-bit scaling, the painted colour takes the high byte over 255.
    // Index 9 reads entry 8, one lower, which is why the twin's channels are expected here.
    EXPECT_DOUBLE_EQ(c.red, (twin.red >> 8) / 255.0);
    EXPECT_DOUBLE_EQ(c.blue, (twin.blue >> 8) / 255.0);
}

} // namespace
