// The video and matrix extension, loaded from its bundle as the start-up
// loads it: named "char" matrices exchanging pixels with the image buffer,
// the image surface reading a movie's first frame through "qiv.movie", the
// players' protocol, and the same calls without the bundle.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console_rows.h"
#include "mgraphics_internal.h"
#include "temp_home.h"
#include "test_movie.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/video.h"
#include "vyl/jgraphics.h"

namespace {

using namespace std::chrono_literals;

// Drives the extension through kernel messages and the qiv_ calls, and checks the pixels that come
// out. The suite shares one home folder and one movie, while objects passed through keep() are
// freed after each test. load_bundle opens the library once per process and never closes it, so
// the test that needs it absent skips itself if another ran before. Image pixels lie in memory as
// blue, green, red, alpha and matrix cells as alpha, red, green, blue; both are compared as Rgba.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Lets a failed comparison print the colour as numbers.
std::ostream &operator<<(std::ostream &out, const Rgba &p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Each case is a pixel of a 64 x 48 picture: where, and its colour.
struct PixelCase {
    int x, y;
    Rgba colour;
};

// The corners show up a wrong size or row stride. {10, 20, 30, 40} has four different channels, so
// any swap is seen, and {200, 100, 50, 0} would lose its colour if the channels were multiplied by
// alpha on the way.
const PixelCase kPixels[] = {
    {0, 0, {255, 0, 0, 255}},      {63, 0, {0, 255, 0, 255}},  {0, 47, {0, 0, 255, 255}},
    {63, 47, {10, 20, 30, 40}},    {31, 17, {200, 100, 50, 0}}, {5, 40, {1, 2, 3, 254}},
};

class Vorlem : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sketch_image_init();
        home = new TempHome;
        // The path is empty when the movie could not be made, so the tests that need it check that
        // first.
        movie = make_test_movie(home->path());
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    // The bundle's library, loaded once and kept, as the start-up keeps it.
    static void load_bundle()
    {
        // RTLD_NOW resolves the library's symbols here, so a missing one fails this load with a
        // dlerror() text and not some later call.
        static void *library = dlopen(VYL_TEST_EXTENSIONS "/vorlem.vyo/Contents/Linux/vorlem.so", RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<void (*)(void *)>(dlsym(library, "ext_main"));
        ASSERT_NE(entry, nullptr);
        // Only the dlopen is kept in a static; the entry runs again for each test that loads the
        // bundle.
        entry(nullptr);
        ASSERT_EQ(obex_qiv_init(), 1);
    }
    void TearDown() override
    {
        for (void *x : made)
            object_free(x);
    }
    void *keep(void *x)
    {
        // Null is passed on but not stored, so a test can expect a refused creation and TearDown
        // has nothing to free for it.
        if (x)
            made.push_back(x);
        return x;
    }
    void *image(long width, long height)
    {
        t_atom size[2];
        atom_setlong(size, width);
        atom_setlong(size + 1, height);
        return keep(object_new_typed(gensym("nobox"), gensym("sketch_image"), 2, size));
    }
    // "qiv.matrix NAME PLANES TYPE WIDTH HEIGHT"
    void *matrix(const char *name, long planes, const char *type, long width, long height)
    {
        t_atom a[5];
        atom_setsym(a, gensym(name));
        atom_setlong(a + 1, planes);
        atom_setsym(a + 2, gensym(type));
        atom_setlong(a + 3, width);
        atom_setlong(a + 4, height);
        return keep(object_new_typed(gensym("nobox"), gensym("qiv.matrix"), 5, a));
    }
    // Calls the method as a plug-in does, to read its result.
    static t_kernel_err send_name(void *x, const char *selector, const char *name)
    {
        t_atom a;
        atom_setsym(&a, gensym(name));
        t_symbol *s = gensym(selector);
        return vyl::native::call_as<t_kernel_err>(object_getmethod(x, s), x, s, 1L, &a);
    }
    static t_jsurface *surface(void *x) { return static_cast<t_jsurface *>(object_method(x, gensym("getsurface"))); }
    static Rgba pixel(t_jsurface *s, int x, int y)
    {
        int line = 0, step = 0;
        // The lock covers the one pixel, so p points at it and neither line nor step is needed.
        // The bytes must be copied out before the unlock.
        const unsigned char *p = jgraphics_image_surface_lockpixels_readonly(s, x, y, 1, 1, &line, &step);
        Rgba out = {p[2], p[1], p[0], p[3]};
        jgraphics_image_surface_unlockpixels_readonly(s, p);
        return out;
    }
    static void set_pixel(t_jsurface *s, int x, int y, Rgba c)
    {
        int line = 0, step = 0;
        unsigned char *p = jgraphics_image_surface_lockpixels(s, x, y, 1, 1, &line, &step);
        // The reverse of pixel(): {10, 20, 30, 40} is stored as the bytes 30, 20, 10, 40.
        p[0] = static_cast<unsigned char>(c.b);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.r);
        p[3] = static_cast<unsigned char>(c.a);
        jgraphics_image_surface_unlockpixels(s, p);
    }
    static t_qiv_matrix_info info_of(void *m)
    {
        t_qiv_matrix_info info{};
        qiv_object_method(m, gensym("getinfo"), &info, nullptr, nullptr, nullptr);
        return info;
    }
    static unsigned char *cell(void *m, int x, int y)
    {
        // Asked afresh on each call, because "tonamedmatrix" can change the matrix's size and with
        // it the strides and the data.
        const t_qiv_matrix_info info = info_of(m);
        auto *data = static_cast<unsigned char *>(qiv_object_method(m, gensym("getdata"), nullptr, nullptr, nullptr,
                                                                    nullptr));
        // dimstride[0] is the bytes from cell to cell and dimstride[1] from row to row. Rows may
        // be padded, so the row stride cannot be worked out from the width.
        return data + y * info.dimstride[1] + x * info.dimstride[0];
    }
    t_pathid movie_folder() const
    {
        t_pathid folder = 0;
        char name[512] = {};
        // The trailing slash makes the whole path the folder; name is there because the call wants
        // it, and is not used after.
        path_frompathname((home->path() + "/").c_str(), &folder, name);
        return folder;
    }

    static TempHome *home;
    static std::string movie;
    std::vector<void *> made;
};

TempHome *Vorlem::home = nullptr;
std::string Vorlem::movie;

// Without the bundle: no matrices, no video reader, nothing said.
TEST_F(Vorlem, WithoutTheBundleEveryCallerGivesUpQuietly)
{
    // A nonzero result means the library is already in this process, and then the calls below
    // would find it.
    if (obex_qiv_init())
        GTEST_SKIP() << "the bundle was loaded by an earlier test of this process";
    ASSERT_FALSE(movie.empty());
    void *x = image(64, 48);
    EXPECT_EQ(send_name(x, "fromnamedmatrix", "m"), -1);
    EXPECT_EQ(send_name(x, "tonamedmatrix", "m"), -1);
    // Counted before the call and compared after it, so lines from earlier tests do not matter.
    const size_t said = console_texts().size();
    EXPECT_EQ(jgraphics_image_surface_create_from_file("test.ogv", movie_folder()), nullptr);
    EXPECT_EQ(console_texts().size(), said);
    EXPECT_EQ(qiv_object_findregistered(gensym("m")), nullptr);
    EXPECT_EQ(qiv_object_inner(x), nullptr);
}

TEST_F(Vorlem, AnImageAndANamedCharMatrixExchangePixelsBothWays)
{
    load_bundle();
    // Starts at 1 x 1, so the 64 x 48 found below can only come from the write resizing it.
    void *m = matrix("vorlem_both", 4, "char", 1, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(qiv_object_findregistered(gensym("vorlem_both")), m);

    void *from = image(64, 48);
    for (const PixelCase &c : kPixels)
        set_pixel(surface(from), c.x, c.y, c.colour);
    ASSERT_EQ(send_name(from, "tonamedmatrix", "vorlem_both"), 0);
    const t_qiv_matrix_info info = info_of(m);
    EXPECT_EQ(info.type, gensym("char"));
    EXPECT_EQ(info.dimcount, 2);
    EXPECT_EQ(info.dim[0], 64);
    EXPECT_EQ(info.dim[1], 48);
    EXPECT_EQ(info.planecount, 4);
    for (const PixelCase &c : kPixels) {
        const unsigned char *p = cell(m, c.x, c.y);
        // The cell's alpha comes first: {10, 20, 30, 40} must lie there as 40, 10, 20, 30.
        EXPECT_EQ((Rgba{p[1], p[2], p[3], p[0]}), c.colour) << "cell " << c.x << "," << c.y;
    }
    // The matrix's lock is given back as it was.
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(qiv_object_method(m, gensym("lock"), nullptr, nullptr, nullptr, nullptr)),
              0);

    for (const PixelCase &c : kPixels) { // the other way: each cell's colour turned round
        // New values are written so that the read back is checked against more than the first
        // copy. {10, 20, 30, 40} becomes alpha 10, red 40, green 30, blue 20, which the image must
        // show as {40, 30, 20, 10}.
        unsigned char *p = cell(m, c.x, c.y);
        p[0] = static_cast<unsigned char>(c.colour.r); // alpha
        p[1] = static_cast<unsigned char>(c.colour.a);
        p[2] = static_cast<unsigned char>(c.colour.b);
        p[3] = static_cast<unsigned char>(c.colour.g);
    }
    // Made at another size on purpose: reading must give the image the matrix's 64 x 48.
    void *to = image(5, 5);
    ASSERT_EQ(send_name(to, "fromnamedmatrix", "vorlem_both"), 0);
    ASSERT_EQ(jgraphics_image_surface_get_width(surface(to)), 64);
    ASSERT_EQ(jgraphics_image_surface_get_height(surface(to)), 48);
    for (const PixelCase &c : kPixels)
        EXPECT_EQ(pixel(surface(to), c.x, c.y), (Rgba{c.colour.a, c.colour.b, c.colour.g, c.colour.r}))
            << "pixel " << c.x << "," << c.y;

    // The drawing object's named images: the matrix gives a surface of its pixels.
    auto *drawn = static_cast<t_jsurface *>(
        object_method(object_findregistered(gensym("vorlem"), gensym("vorlem_both")), gensym("get_image_surface")));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(pixel(drawn, 63, 47), pixel(surface(to), 63, 47));
    // This surface was handed to the test and is not in the made list, so it is destroyed here;
    // those from surface() stay with their image objects.
    jgraphics_surface_destroy(drawn);
}

// The drawing object takes a matrix's name, with or without the word
// "qiv_matrix" before it, for an image: the left half of a 4 x 4 matrix is
// opaque, so 8 pixels are painted.
TEST_F(Vorlem, TheDrawingObjectDrawsANamedMatrix)
{
    load_bundle();
    // Registers the drawing class, which object_new_typed looks up by name below.
    mgraphics_initclass();
    void *m = matrix("vorlem_drawn", 4, "char", 4, 4);
    ASSERT_NE(m, nullptr);
    // Only byte 0, the alpha, is written, as the count below looks at nothing else. Columns 0 and
    // 1 get 255, columns 2 and 3 get 0.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            cell(m, x, y)[0] = x < 2 ? 255 : 0;
    t_atom word, name;
    atom_setsym(&word, gensym("qiv_matrix"));
    atom_setsym(&name, gensym("vorlem_drawn"));
    const std::vector<std::vector<t_atom>> forms = {{name}, {word, name}};
    for (const std::vector<t_atom> &form : forms) {
        t_atom size[2];
        atom_setlong(size, 10);
        atom_setlong(size + 1, 10);
        // Each form gets a fresh 10 x 10 drawing, so the first one's pixels are not counted in the
        // second. The drawing is larger than the matrix, so stretching the matrix to fit would
        // paint far more than 8 pixels.
        auto *drawing = static_cast<t_mgraphics *>(keep(object_new_typed(gensym("nobox"), gensym("mgraphics"), 2, size)));
        ASSERT_NE(drawing, nullptr);
        // A copy, because the message takes atoms that are not const.
        std::vector<t_atom> args = form;
        object_method_typed(drawing, gensym("image_surface_draw"), long(args.size()), args.data(), nullptr);
        int painted = 0;
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 10; x++)
                painted += pixel(drawing->surface, x, y).a > 0;
        EXPECT_EQ(painted, 8) << form.size() << " words";
    }
}

TEST_F(Vorlem, MatricesOfAnotherKindAreRefused)
{
    load_bundle();
    // from is the result expected of reading the matrix into an image, to that of writing an image
    // into it. The float32 matrix with 4 planes shows the difference: it cannot be read, but a
    // write turns it into a "char" one with 4 planes and succeeds, while 3 planes or 1 fail both
    // ways.
    struct Case {
        const char *name;
        long planes;
        const char *type;
        t_kernel_err from, to;
    };
    // Writing sets the type to "char" but keeps the plane count.
    const Case cases[] = {
        {"vorlem_three", 3, "char", -1, -1},
        {"vorlem_float", 4, "float32", -1, 0},
        {"vorlem_long", 1, "long", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(matrix(c.name, c.planes, c.type, 64, 48), nullptr);
        void *x = image(8, 8);
        // The read must come before the write: once written to, "vorlem_float" is of the kind that
        // can be read, and this would no longer be refused.
        EXPECT_EQ(send_name(x, "fromnamedmatrix", c.name), c.from);
        EXPECT_EQ(jgraphics_image_surface_get_width(surface(x)), 8) << "a refused read leaves the image";
        EXPECT_EQ(send_name(x, "tonamedmatrix", c.name), c.to);
    }
    void *x = image(8, 8);
    EXPECT_EQ(send_name(x, "fromnamedmatrix", "vorlem_nobody"), -1);
    EXPECT_EQ(send_name(x, "tonamedmatrix", "vorlem_nobody"), -1);
    // Depends on the loop's "vorlem_three" still being alive, which holds because kept objects are
    // freed only in TearDown.
    EXPECT_EQ(matrix("vorlem_three", 4, "char", 2, 2), nullptr) << "a name is one matrix's";
    EXPECT_EQ(matrix("vorlem_shapeless", 4, "char", 0, 2), nullptr);
    EXPECT_EQ(matrix("vorlem_typeless", 4, "complex", 2, 2), nullptr);
}

TEST_F(Vorlem, TheImageSurfaceReadsAMoviesFirstFrame)
{
    load_bundle();
    ASSERT_FALSE(movie.empty()) << "gst-launch-1.0 made no test movie";
    // The name and the 320 x 240 below must agree with what make_test_movie writes.
    t_jsurface *frame = jgraphics_image_surface_create_from_file("test.ogv", movie_folder());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(frame), 320);
    EXPECT_EQ(jgraphics_image_surface_get_height(frame), 240);
    EXPECT_EQ(pixel(frame, 0, 0).a, 255);
    jgraphics_surface_destroy(frame);

    // The file exists, so it is its contents that are refused. With the bundle loaded the failure
    // is also told on the console, unlike in the test without it.
    home->file("not_a_movie.txt", "plain words");
    EXPECT_EQ(jgraphics_image_surface_create_from_file("not_a_movie.txt", movie_folder()), nullptr);
    EXPECT_TRUE(console_has("qiv.movie: can't open " + home->path() + "/not_a_movie.txt"));
}

TEST_F(Vorlem, ThePlayersReadPlayAndTellWhereTheyAre)
{
    load_bundle();
    ASSERT_FALSE(movie.empty());
    for (const char *name : {"qiv.movie", "qiv.movie~"}) {
        SCOPED_TRACE(name);
        // Made without arguments, so the player has no movie until the "read" below.
        void *player = keep(object_new_typed(gensym("box"), gensym(name), 0, nullptr));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(object_classname(player), gensym(name));
        ASSERT_NE(qiv_object_inner(player), nullptr);
        t_atom path;
        atom_setsym(&path, gensym(movie.c_str()));
        ASSERT_EQ(object_method_typed(player, gensym("read"), 1, &path, nullptr), 0);
        // Both start at -1, so a "getplaystate" that writes nothing cannot pass for a stopped
        // player at 0.
        t_atom_long playing = -1;
        double position = -1, unused = 0;
        object_method(player, gensym("getplaystate"), &playing, &position, &unused);
        EXPECT_EQ(playing, 0) << "read, not yet played";
        EXPECT_EQ(position, 0);
        object_method(player, gensym("toggleplay"));
        const auto until = std::chrono::steady_clock::now() + 5s;
        // The position moves only as the movie plays, so it is polled every 20 ms until it passes
        // 0.05 or five seconds are over. The body runs at least once, so the state is read after
        // the toggle.
        do {
            std::this_thread::sleep_for(20ms);
            object_method(player, gensym("getplaystate"), &playing, &position, &unused);
        } while (position <= 0.05 && std::chrono::steady_clock::now() < until);
        EXPECT_EQ(playing, 1);
        EXPECT_GT(position, 0.05);
        // Each message and the play state it leaves.
        const std::pair<const char *, t_atom_long> steps[] = {
            {"toggleplay", 0}, {"start", 1}, {"stop", 0}, {"toggleplay", 1}, {"dispose", 0}, {"toggleplay", 0}};
        // The steps build on one another and on the player running when they begin, so their order
        // matters: the first "toggleplay" stops it, the second starts it after "stop", and the
        // last has nothing to start after "dispose".
        for (const auto &[message, state] : steps) {
            object_method(player, gensym(message));
            object_method(player, gensym("getplaystate"), &playing, &position, &unused);
            EXPECT_EQ(playing, state) << message;
        }
        // Reads the position left by the last step, the "toggleplay" sent after "dispose".
        EXPECT_EQ(position, 0) << "a disposed player has no movie";
    }
    EXPECT_EQ(qiv_object_inner(image(2, 2)), nullptr) << "only a movie box has a player inside";
}

} // namespace
