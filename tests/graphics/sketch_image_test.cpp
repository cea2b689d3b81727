// The image buffer "sketch_image", driven by messages as other classes
// drive it: pixels, size, resampling, rectangle and channel transfers,
// chroma keys, flips and files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"

namespace {

// One pixel's bytes, red green blue alpha.
struct Rgba {
    // Ints rather than bytes, because an unsigned char sent to a stream prints as a character and
    // not as a number.
    int r, g, b, a;
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// GoogleTest finds this operator through the type's namespace and uses it to print both pixels
// when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Rgba &p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Buffers are made through make, driven by message name through send, and checked by reading bytes
// straight from their surface with at. That way setpixel and getpixel are not just tested against
// each other.
class SketchImage : public ::testing::Test {
protected:
    // Runs once before the suite's first test, since make asks for the class by its name.
    static void SetUpTestSuite() { sketch_image_init(); }

    void *make(std::vector<t_atom> args = {})
    {
        void *x = object_new_typed(_sym_(nobox), gensym("sketch_image"), static_cast<long>(args.size()), args.data());
        made.push_back(x);
        return x;
    }
    void TearDown() override
    {
        // This also runs when an ASSERT ends a test early, so tests don't free what make returned.
        for (void *x : made)
            object_free(x);
    }

    static std::vector<t_atom> atoms(std::initializer_list<double> values)
    {
        std::vector<t_atom> out;
        for (double v : values) {
            t_atom a;
            // Whole numbers become long atoms and the rest float atoms, so {1, 0.5, 0} sends a
            // long, a float and a long. The methods therefore have to accept both kinds for
            // colours and factors.
            if (v == static_cast<long>(v))
                atom_setlong(&a, static_cast<long>(v));
            else
                atom_setfloat(&a, v);
            out.push_back(a);
        }
        return out;
    }
    // Calls the method as a plug-in does, to read its result.
    static t_kernel_err send(void *x, const char *selector, std::vector<t_atom> args, t_atom *rv = nullptr)
    {
        t_symbol *s = gensym(selector);
        if (rv)
            return object_method_typed(x, s, static_cast<long>(args.size()), args.data(), rv);
        // The direct call returns the method's own error code. It fits methods that take a symbol,
        // a count and atoms; getsurface has another signature and goes through object_method
        // instead.
        method m = object_getmethod(x, s);
        return vyl::native::call_as<t_kernel_err>(m, x, s, static_cast<long>(args.size()), args.data());
    }
    static std::vector<t_atom> with_source(void *source, std::vector<t_atom> rest)
    {
        t_atom s;
        atom_setobj(&s, source);
        rest.insert(rest.begin(), s);
        return rest;
    }
    // Asked for anew on each use rather than kept, so the helpers read whatever surface the buffer
    // holds after a size change, a scale or a read.
    static t_jsurface *surface(void *x) { return static_cast<t_jsurface *>(object_method(x, gensym("getsurface"))); }
    static Rgba at(void *x, int px, int py)
    {
        int line = 0, step = 0;
        t_jsurface *s = surface(x);
        const unsigned char *p = jgraphics_image_surface_lockpixels_readonly(s, px, py, 1, 1, &line, &step);
        // The bytes lie in memory as blue, green, red, alpha, so they are reordered here, and
        // copied before the unlock. Nothing checks px and py, so callers must stay inside the
        // image.
        Rgba out = {p[2], p[1], p[0], p[3]};
        jgraphics_image_surface_unlockpixels_readonly(s, p);
        return out;
    }
    static void set(void *x, int px, int py, Rgba c)
    {
        send(x, "setpixel", atoms({double(px), double(py), c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}));
    }
    static std::vector<double> getpixel(void *x, double px, double py)
    {
        t_atom rv;
        send(x, "getpixel", atoms({px, py}), &rv);
        auto *array = static_cast<t_atomarray *>(atom_getobj(&rv));
        long ac = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(array, &ac, &av);
        std::vector<double> out;
        for (long i = 0; i < ac; i++)
            out.push_back(atom_getfloat(av + i));
        // The returned array belongs to the caller, so it is freed here once its values have been
        // copied out.
        object_free(array);
        return out;
    }
    static int width(void *x) { return jgraphics_image_surface_get_width(surface(x)); }
    static int height(void *x) { return jgraphics_image_surface_get_height(surface(x)); }

    std::vector<void *> made;
};

TEST_F(SketchImage, PixelsInAndOut)
{
    void *x = make();
    EXPECT_EQ(width(x), 32);
    EXPECT_EQ(at(x, 0, 0), (Rgba{0, 0, 0, 255}));
    send(x, "setpixel", atoms({5, 5, 1, 0.5, 0, 2}));
    // 0.5 of 255 is 127.5 and is cut to 127, while the alpha of 2 is held to 255. Reading back
    // gives 127 / 255, about 0.498.
    EXPECT_EQ(at(x, 5, 5), (Rgba{255, 127, 0, 255}));
    const std::vector<double> read = getpixel(x, 5, 5);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_DOUBLE_EQ(read[0], 1);
    EXPECT_NEAR(read[1], 0.498, 0.001);
    EXPECT_DOUBLE_EQ(read[2], 0);
    EXPECT_DOUBLE_EQ(read[3], 1);
    // Reading outside the image gives opaque black and not an error.
    EXPECT_EQ(getpixel(x, -1, 0), (std::vector<double>{0, 0, 0, 1}));
    send(x, "setpixel", atoms({40, 0, 1, 1, 1, 1})); // outside: nothing
    send(x, "clear", atoms({0, 0, 1}));
    // With three values given, the alpha becomes opaque.
    EXPECT_EQ(at(x, 31, 31), (Rgba{0, 0, 255, 255}));
    send(x, "clearchannel", {});
    // Without arguments clearchannel fills red with its full value and leaves the other channels
    // alone.
    EXPECT_EQ(at(x, 31, 31), (Rgba{255, 0, 255, 255}));
}

TEST_F(SketchImage, SizeScaleAndTransposition)
{
    void *x = make(atoms({6, 3}));
    EXPECT_EQ(width(x), 6);
    EXPECT_EQ(height(x), 3);
    set(x, 4, 1, {10, 20, 30, 255});
    send(x, "swapxy", {});
    EXPECT_EQ(width(x), 3);
    // Columns and rows change places: the 6 by 3 image becomes 3 by 6 and the pixel at 4, 1 moves
    // to 1, 4.
    EXPECT_EQ(at(x, 1, 4), (Rgba{10, 20, 30, 255}));

    object_attr_setlong(x, gensym("size"), 10);
    EXPECT_EQ(width(x), 10);
    EXPECT_EQ(height(x), 10);
    // Setting the size clears the pixels: the one that stood here is opaque black again.
    EXPECT_EQ(at(x, 1, 4), (Rgba{0, 0, 0, 255}));

    send(x, "scale", atoms({2, 2}));
    // A request for 2 by 2 gives 4 by 4.
    EXPECT_EQ(width(x), 4);
    EXPECT_EQ(height(x), 4);
    send(x, "clear", atoms({1, 1, 1, 1}));
    send(x, "scale", atoms({9}));
    // A single argument changes the width and keeps the height.
    EXPECT_EQ(width(x), 9);
    EXPECT_EQ(height(x), 4);
    EXPECT_EQ(at(x, 4, 2).r, 255);
    EXPECT_EQ(send(x, "fromnamedmatrix", {}), -1);
}

TEST_F(SketchImage, CopyAndBlendRectangles)
{
    void *source = make(atoms({12, 2}));
    // Every column gets its own red, from 0 to 110, so a value read later tells which source
    // column it came from.
    for (int col = 0; col < 12; col++)
        set(source, col, 0, {col * 10, 0, 0, 255});
    void *x = make(atoms({12, 2}));
    // x -3 with width 10: seven columns from source column 3 land at 0.
    send(x, "copypixels", with_source(source, atoms({-3, 0, 0, 0, 10, 1})));
    for (int col = 0; col < 7; col++)
        EXPECT_EQ(at(x, col, 0).r, (col + 3) * 10) << col;
    // The three columns cut off at the left also shorten the copy; if the width stayed 10, source
    // column 10 would put 100 here.
    EXPECT_EQ(at(x, 7, 0).r, 0);
    EXPECT_EQ(at(x, 0, 1).r, 0) << "one row only";

    // Blending by 1 from an opaque source copies the colour, keeps alpha.
    void *half = make(atoms({12, 2}));
    send(half, "clear", atoms({0, 0, 0, 0.5}));
    send(half, "blendpixels", with_source(source, atoms({1, 0, 0, 0, 0, 0, 0})));
    // The zero width and height in the message do not mean an empty rectangle, as column 5 is
    // reached. The alpha stays at the target's 0.5, cut to 127.
    EXPECT_EQ(at(half, 5, 0), (Rgba{50, 0, 0, 127}));
    send(half, "blendpixels", with_source(source, atoms({0.5, 0, 0, 0, 0, 0, 0})));
    // The target already holds the source's 100 here, so an even mix must return it, give or take
    // one for whole-number arithmetic.
    EXPECT_NEAR(at(half, 10, 0).r, 100, 1);

    // A rectangle wholly outside, or a source of another class, copies nothing.
    EXPECT_EQ(send(x, "copypixels", with_source(source, atoms({20, 0, 0, 0, 4, 1}))), 0);
    EXPECT_EQ(send(x, "copypixels", atoms({0, 0})), -1);
}

TEST_F(SketchImage, ChannelsChromaAndFlips)
{
    void *source = make(atoms({4, 4}));
    send(source, "clear", atoms({0.2, 0.4, 0.6, 1}));
    void *x = make(atoms({4, 4}));
    send(x, "copychannel", with_source(source, {}));
    // With no channels named, red goes to red: 0.2 of 255 is 51.
    EXPECT_EQ(at(x, 0, 0).r, 51);
    t_atom names[2];
    atom_setsym(names, gensym("blue"));
    atom_setsym(names + 1, gensym("green"));
    send(x, "copychannel", with_source(source, {names[0], names[1], atoms({1})[0]}));
    // The first name is the source channel and the second the target, and the trailing 1 inverts:
    // blue is 0.6 of 255, or 153, so green becomes 102.
    EXPECT_EQ(at(x, 0, 0).g, 255 - 153);
    t_atom purple;
    atom_setsym(&purple, gensym("purple"));
    EXPECT_EQ(send(x, "copychannel", with_source(source, {names[0], purple})), -1) << "no such channel";
    send(x, "adjustchannel", {names[1], atoms({0.5})[0], atoms({0.1})[0]});
    // Factor 0.5 is 128 in 256ths, taking 102 to 51; the offset of 0.1 adds 25, for 76.
    EXPECT_EQ(at(x, 0, 0).g, (102 * 128 >> 8) + 25);

    // Chroma key on green with tolerance and fade of 25/256 each.
    void *keyed = make(atoms({4, 1}));
    set(keyed, 0, 0, {0, 255, 0, 255});
    set(keyed, 1, 0, {50, 255, 0, 255});
    set(keyed, 2, 0, {37, 255, 0, 255});
    set(keyed, 3, 0, {25, 255, 0, 255});
    send(keyed, "alphachroma", atoms({0, 1, 0, 0.1, 0.1}));
    EXPECT_EQ(at(keyed, 0, 0).a, 0);
    EXPECT_EQ(at(keyed, 1, 0).a, 255);
    // The four pixels differ from the key by 0, 50, 37 and 25 in red. Up to 25 is clear, 50 and
    // beyond is opaque, and 37 lies 12 into the fade: 12 * 256 / 25 is 122, then 122 * 255 / 256
    // is 121. Keep the order of the whole-number divisions, as 12 * 255 / 25 would give 122.
    EXPECT_EQ(at(keyed, 2, 0).a, ((37 - 25) * 256 / 25) * 255 / 256);
    EXPECT_EQ(at(keyed, 3, 0).a, 0);

    void *rows = make(atoms({2, 3}));
    for (int row = 0; row < 3; row++)
        set(rows, 0, row, {row * 100, 0, 0, 255});
    send(rows, "flip", atoms({0, 1}));
    EXPECT_EQ(at(rows, 0, 0).r, 200);
    // With three rows the middle one has no partner and must stay in place.
    EXPECT_EQ(at(rows, 0, 1).r, 100);
    EXPECT_EQ(at(rows, 0, 2).r, 0);
    send(rows, "flip", atoms({1, 0}));
    // The other flip mirrors left to right, so the 200 leaves column 0 for column 1.
    EXPECT_EQ(at(rows, 1, 0).r, 200);
}

TEST_F(SketchImage, FilesAndCopiesOfOtherBuffers)
{
    TempHome home;
    void *x = make(atoms({7, 5}));
    set(x, 2, 3, {1, 2, 3, 255});
    const std::string folder = home.folder("pictures");
    char leaf[512] = {};
    t_pathid path = 0;
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, leaf), 0);
    ASSERT_EQ(jgraphics_image_surface_writepng(surface(x), "dot.png", path, 72), 0);

    // Starts at the default 32 wide, so the 7 below can come from nothing but the file.
    void *loaded = make();
    t_atom name;
    atom_setsym(&name, gensym((folder + "/dot.png").c_str()));
    ASSERT_EQ(send(loaded, "read", {name}), 0);
    EXPECT_EQ(width(loaded), 7);
    EXPECT_EQ(at(loaded, 2, 3), (Rgba{1, 2, 3, 255}));

    atom_setsym(&name, gensym("nowhere_at_all.png"));
    EXPECT_EQ(send(loaded, "read", {name}), -1);
    EXPECT_TRUE(console_has("sketch_image: can't find file nowhere_at_all.png"));
    EXPECT_EQ(width(loaded), 7) << "a failed read keeps the pixels";
    EXPECT_EQ(send(loaded, "read", {}), -1);

    // An object as the first argument makes a copy of that buffer, size and pixels, where numbers
    // would set a size.
    void *copy = make(with_source(x, {}));
    EXPECT_EQ(width(copy), 7);
    EXPECT_EQ(at(copy, 2, 3), (Rgba{1, 2, 3, 255}));
}

} // namespace
