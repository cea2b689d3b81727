// Image surfaces and files: the table of surfaces named after files,
// loading and writing PNG and JPEG (and reading GIF), the stand-in for undecodable base64,
// pixels, locks, scrolling, the device offset and surfaces over the
// caller's pixels.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "graphics_fixtures.h"
#include "temp_home.h"
#include "whole_file_savers.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/pathobject.h"
#include "vyl/jgraphics.h"

namespace {

// A folder of the temporary home as a path id, with files written into it.
class ImageFolder : public ::testing::Test {
protected:
    // The image calls take a file name and a path id, so the folder is turned into an id once for
    // each test. If that fails, the assertion ends the test before its body runs.
    void SetUp() override
    {
        folder = home.folder("images");
        char name[512] = {};
        ASSERT_EQ(path_frompathname(folder.c_str(), &path, name), 0);
    }

    // A size x size opaque surface with a different colour in every pixel.
    static t_jsurface *pattern(int size)
    {
        // The divisions are done in double; as integers they would all give 0. At size 8
        // neighbouring pixels differ by about 32 of 255 levels. The caller destroys the surface.
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, size, size);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                jgraphics_image_surface_set_pixel(s, x, y, {x / double(size), y / double(size), 0.5, 1});
        return s;
    }
    // One that compresses badly: every pixel a pseudo-random colour.
    static t_jsurface *noise(int size)
    {
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, size, size);
        // A fixed seed gives the same picture on every run.
        uint32_t state = 7;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                // The unsigned product wraps modulo 2 to the 32, as this kind of generator needs.
                // Its low bits repeat after short periods, so red and green come from the top two
                // bytes.
                state = state * 1664525u + 1013904223u;
                jgraphics_image_surface_set_pixel(s, x, y, {(state >> 24) / 255.0, (state >> 16 & 255) / 255.0, 0.5, 1});
            }
        return s;
    }

    // The full path, for reading a file directly and not through the image calls.
    std::string file(const std::string &name) const { return folder + "/" + name; }

    TempHome home;
    std::string folder;
    t_pathid path = 0;
};

// JUCE gives this colour without premultiplication, so a half-transparent pixel shows its full
// colour here, unlike Canvas::raw.
uint32_t pixel(t_jsurface *s, int x, int y)
{
    return jgraphics_image_from_surface(s).getPixelAt(x, y).getARGB();
}

TEST_F(ImageFolder, ReferencedSurfacesAreSharedUntilTheLastReleaseThenReadAgain)
{
    t_jsurface *made = pattern(8);
    ASSERT_EQ(jgraphics_image_surface_writepng(made, "shared.png", path, 72), 0);
    jgraphics_surface_destroy(made);

    // Both calls must answer the same surface, yet each takes a reference of its own, so two
    // destroys are needed before it is forgotten.
    t_jsurface *first = jgraphics_image_surface_create_referenced("shared.png", path);
    t_jsurface *second = jgraphics_image_surface_create_referenced("shared.png", path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    jgraphics_surface_destroy(first);
    jgraphics_surface_destroy(second);

    // The file changes: a new call reads it again rather than answering a
    // forgotten surface.
    t_jsurface *wide = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 5, 3);
    // The new picture is 5 wide where the old one was 8, so the width alone tells whether the file
    // was read again.
    ASSERT_EQ(jgraphics_image_surface_writepng(wide, "shared.png", path, 72), 0);
    jgraphics_surface_destroy(wide);
    t_jsurface *third = jgraphics_image_surface_create_referenced("shared.png", path);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(third), 5);
    jgraphics_surface_destroy(third);

    EXPECT_EQ(jgraphics_image_surface_create_referenced("missing.png", path), nullptr);
    // The file exists in the folder, but its name with path 0 does not lead to it.
    EXPECT_EQ(jgraphics_image_surface_create_from_file("shared.png", 0), nullptr);
}

TEST_F(ImageFolder, PngRoundTripKeepsEveryPixelAndJpegGainsAlpha)
{
    t_jsurface *made = pattern(16);
    // This is the only pixel that is not opaque, so the comparison below covers alpha as well as
    // colour.
    jgraphics_image_surface_set_pixel(made, 3, 3, {0, 0, 0, 0}); // transparent stays transparent
    ASSERT_EQ(jgraphics_image_surface_writepng(made, "round.png", path, 144), 0);
    t_jsurface *back = jgraphics_image_surface_create_from_file("round.png", path);
    ASSERT_NE(back, nullptr);
    // Both surfaces are compared as decoded pixels, and the first difference ends the test with
    // its position.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(pixel(back, x, y), pixel(made, x, y)) << x << "," << y;
    // The resolution asked for is in the file, and the file still decodes.
    const std::string bytes = file_contents(file("round.png"));
    // PNG keeps its resolution in a pHYs chunk. Only the chunk's presence is checked, not the
    // value made from 144.
    EXPECT_NE(bytes.find("pHYs"), std::string::npos);

    // JPEG is lossy and has no alpha, so the pixels are not compared: only the height and the
    // alpha channel that loading adds.
    ASSERT_EQ(jgraphics_image_surface_writejpeg(made, "photo.jpg", path), 0);
    t_jsurface *photo = jgraphics_image_surface_create_from_file("photo.jpg", path);
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(jgraphics_image_from_surface(photo).hasAlphaChannel());
    EXPECT_EQ(jgraphics_image_surface_get_height(photo), 16);
    for (t_jsurface *s : {made, back, photo})
        jgraphics_surface_destroy(s);

    EXPECT_EQ(jgraphics_image_surface_writepng(nullptr, "none.png", path, 72), -1);
}

TEST_F(ImageFolder, AWriteThatFailsKeepsTheOldFile)
{
    const std::string old = home.file("images/kept.png", "old contents");
    // Two random bytes for each of 65,536 pixels make about 128 KB that cannot be squeezed much,
    // far above the limit of 1,024 bytes. The surface is made before the fork so that the child
    // has it too.
    t_jsurface *big = noise(256);
    // A child process under a file-size limit too small for the new image.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Crossing the limit normally kills the process with this signal. Ignored, it lets the
        // write fail with an error, which is the case the test is after.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1024, 1024};
        // The limit holds for the child alone, so the parent can still write the whole file at the
        // end.
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the exit handlers and stream buffers the child inherited from the test
        // program. The answer travels in the exit status: 0 when the write gave -1.
        _exit(jgraphics_image_surface_writepng(big, "kept.png", path, 72) == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to read, so this is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should answer -1";
    EXPECT_EQ(file_contents(old), "old contents");

    // Without the limit the file is replaced.
    ASSERT_EQ(jgraphics_image_surface_writepng(big, "kept.png", path, 72), 0);
    // The same surface and name now succeed, which ties the earlier failure to the limit.
    EXPECT_NE(file_contents(old), "old contents");
    jgraphics_surface_destroy(big);
}

// An image file is saved the one way every whole file is: refused when
// read-only, through a link, whole or not at all.
TEST_F(ImageFolder, AnImageFileIsSavedAsEveryWholeFileIs)
{
    const WholeFileSaver png{"image file", [this] { return folder + "/saved.png"; }, [this](int n) {
                                 // n sets the size, so saves with different n leave different
                                 // files. The surface is destroyed whether or not the write
                                 // worked.
                                 t_jsurface *s = pattern(8 + n);
                                 const bool saved = jgraphics_image_surface_writepng(s, "saved.png", path, 72) == 0;
                                 jgraphics_surface_destroy(s);
                                 return saved;
                             }};
    whole_file_savers::check_read_only(png);
    whole_file_savers::check_full_disk(png);
    whole_file_savers::check_killed_mid_write(png);
    whole_file_savers::check_link(png);
}

TEST(ImageData, FileDataBase64AndTheStandIn)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 3, 2);
    void *data = nullptr;
    // The size starts at 99 so that the 0 below can only come from the call.
    unsigned long size = 99;
    jgraphics_write_image_surface_to_filedata(s, 2, &data, &size);
    EXPECT_EQ(size, 0u);
    sysmem_freeptr(data);

    jgraphics_write_image_surface_to_filedata(s, 0, &data, &size);
    // A PNG signature alone has 8 bytes, so a real file must be longer. It also guards the memcmp,
    // which reads the first four.
    ASSERT_GT(size, 8u);
    EXPECT_EQ(std::memcmp(data, "\x89PNG", 4), 0);
    t_jsurface *decoded = jgraphics_image_surface_create_from_filedata(data, size);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(decoded), 3);
    sysmem_freeptr(data);
    jgraphics_surface_destroy(decoded);

    char *text = nullptr;
    jgraphics_write_image_surface_to_base64(s, 1, &text, &size);
    ASSERT_NE(text, nullptr);
    // The text ends in a null byte and the size leaves that byte out, so the size can go straight
    // back into the decoder.
    EXPECT_EQ(std::strlen(text), size);
    t_jsurface *from_text = jgraphics_image_surface_create_from_base64(text, size);
    ASSERT_NE(from_text, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_height(from_text), 2);
    sysmem_freeptr(text);
    jgraphics_surface_destroy(from_text);

    // Base64 that decodes to no image gives the 512 x 512 stand-in; text
    // that is no base64 gives nothing.
    t_jsurface *stand_in = jgraphics_image_surface_create_from_base64("aGVsbG8gdGhlcmU=", 16);
    ASSERT_NE(stand_in, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(stand_in), 512);
    EXPECT_EQ(jgraphics_image_surface_get_height(stand_in), 512);
    jgraphics_surface_destroy(stand_in);
    // Neither ! nor * belongs to the base64 alphabet.
    EXPECT_EQ(jgraphics_image_surface_create_from_base64("!!!not*base64", 13), nullptr);
    EXPECT_EQ(jgraphics_image_surface_create_from_filedata("junk", 4), nullptr);
    // GIF has a reader of its own (gif_reader_test.cpp): a one-pixel picture.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff,
                                 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
    t_jsurface *one = jgraphics_image_surface_create_from_filedata(gif, sizeof gif);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(one), 1);
    jgraphics_surface_destroy(one);
    EXPECT_EQ(jgraphics_image_surface_create_from_filedata(nullptr, 4), nullptr);
    jgraphics_surface_destroy(s);
}

TEST(ImagePixels, PixelsLocksAndClearing)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 10, 10);
    jgraphics_image_surface_set_pixel(s, 2, 3, {1, 0.5, 0, 1});
    t_jrgba c = {};
    jgraphics_image_surface_get_pixel(s, 2, 3, &c);
    EXPECT_DOUBLE_EQ(c.red, 1);
    // Channels are kept in 8 bits and 0.5 falls between 127 and 128, so green may be off by up to
    // one level. 0 and 1 are exact.
    EXPECT_NEAR(c.green, 0.5, 1 / 255.0);
    EXPECT_DOUBLE_EQ(c.alpha, 1);

    // A read-write lock's changes show after the unlock.
    int line = 0, step = 0;
    unsigned char *p = jgraphics_image_surface_lockpixels(s, 4, 4, 2, 2, &line, &step);
    ASSERT_NE(p, nullptr);
    // The step is the 4 bytes of one pixel. The line length is that of the whole image, at least
    // 10 * 4 bytes even for this area of 2 by 2, and may include padding.
    EXPECT_EQ(step, 4);
    EXPECT_GE(line, 40);
    // p points at pixel (4, 4), the corner of the locked area. The values are premultiplied, so
    // blue at 255 needs alpha at 255 too.
    p[0] = 0xff; // blue
    p[3] = 0xff; // alpha
    jgraphics_image_surface_unlockpixels(s, p);
    jgraphics_image_surface_get_pixel(s, 4, 4, &c);
    EXPECT_DOUBLE_EQ(c.blue, 1);

    // Locks are clipped to the image; an area wholly outside gives nothing.
    EXPECT_NE(jgraphics_image_surface_lockpixels_readonly(s, -5, -5, 8, 8, &line, &step), nullptr);
    jgraphics_image_surface_unlockpixels_readonly(s, nullptr);
    EXPECT_EQ(jgraphics_image_surface_lockpixels(s, 20, 0, 4, 4, &line, &step), nullptr);
    // An area of no width is refused, and the line and step pointers may be null.
    EXPECT_EQ(jgraphics_image_surface_lockpixels(s, 0, 0, 0, 4, nullptr, nullptr), nullptr);

    jgraphics_image_surface_clear(s, 0, 0, 5, 5);
    jgraphics_image_surface_get_pixel(s, 2, 3, &c);
    EXPECT_DOUBLE_EQ(c.alpha, 0);
    jgraphics_image_surface_clear(s, -100, -100, 1000, 1000); // clipped, no fault

    EXPECT_EQ(jgraphics_image_surface_get_width(nullptr), 0);
    // Nothing is checked after this call; it only has to return with a null surface.
    jgraphics_image_surface_get_pixel(nullptr, 0, 0, &c);
    jgraphics_surface_destroy(s);
}

TEST(ImagePixels, ScrollingReportsTheExposedStrip)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 100, 100);
    // The mark is in row 0, so moving the contents down by 10 must bring it to row 10.
    jgraphics_image_surface_set_pixel(s, 5, 0, {1, 0, 0, 1});
    t_jpath *exposed = nullptr;
    jgraphics_image_surface_scroll(s, 0, 0, 100, 100, 0, 10, &exposed);
    ASSERT_NE(exposed, nullptr);
    // The path is the caller's to destroy. Moving 100 rows down by 10 leaves the top 10 without
    // old contents, hence the strip from 0 to 10.
    const juce::Rectangle<float> strip = jgraphics_juce_path_from_path(exposed)->getBounds();
    EXPECT_EQ(strip, juce::Rectangle<float>(0, 0, 100, 10));
    jgraphics_path_destroy(exposed);
    t_jrgba c = {};
    jgraphics_image_surface_get_pixel(s, 5, 10, &c);
    EXPECT_DOUBLE_EQ(c.red, 1);
    jgraphics_surface_destroy(s);
}

TEST(ImagePixels, DeviceOffsetMovesDrawingByWholePixels)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 40, 20);
    jgraphics_surface_set_device_offset(s, 3.4, 0);
    // Both start at values other than the expected ones, so the checks below prove that both were
    // written.
    double x = 0, y = 1;
    jgraphics_surface_get_device_offset(s, &x, &y);
    EXPECT_DOUBLE_EQ(x, 3.4);
    EXPECT_DOUBLE_EQ(y, 0);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_rectangle(g, 0, 0, 10, 10);
    jgraphics_fill(g);
    jgraphics_destroy(g);
    // The offset reads back as 3.4 but drawing uses 3: the square covers columns 3 to 12 in full.
    // Unrounded, column 3 would be only about 60 percent covered and column 13 about 40.
    const juce::Image image = jgraphics_image_from_surface(s);
    EXPECT_EQ(image.getPixelAt(2, 5).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(3, 5).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(12, 5).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(13, 5).getAlpha(), 0);
    jgraphics_surface_get_device_offset(s, nullptr, nullptr);
    jgraphics_surface_destroy(s);
}

TEST(ImagePixels, DrawingASurfaceScalesItIntoTheDestination)
{
    t_jsurface *red = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            jgraphics_image_surface_set_pixel(red, x, y, {1, 0, 0, 1});
    Canvas canvas(64, 64);
    jgraphics_translate(canvas.g, 10, 0);
    // The 4 by 4 source is stretched to 20 by 10, and the translation moves it to columns 10 to
    // 29.
    jgraphics_image_surface_draw(canvas.g, red, {0, 0, 4, 4}, {0, 0, 20, 10});
    Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 10);
    EXPECT_EQ(b.width(), 20);
    EXPECT_EQ(b.height(), 10);

    Canvas fast(64, 64);
    // The fast call moves the image to whole pixels without scaling: 5.6 becomes 6, and the width
    // stays 4.
    jgraphics_translate(fast.g, 5.6, 2);
    jgraphics_image_surface_draw_fast(fast.g, red);
    b = fast.covered();
    EXPECT_EQ(b.x1, 6);
    EXPECT_EQ(b.y1, 2);
    EXPECT_EQ(b.width(), 4);

    // A transform scaled past infinity places the image nowhere.
    Canvas lost(64, 64);
    // Each factor fits a double, but their product of 1e600 is far beyond its largest value, about
    // 1.8e308.
    jgraphics_scale(lost.g, 1e300, 1e300);
    jgraphics_scale(lost.g, 1e300, 1e300);
    jgraphics_translate(lost.g, 1, 1);
    jgraphics_image_surface_draw_fast(lost.g, red);
    EXPECT_TRUE(lost.covered().empty());
    jgraphics_surface_destroy(red);
}

// The counter doubles as the argument: its address is handed over with the callback, which checks
// that it comes back unchanged.
int s_released = 0;
void count_release(void *arg)
{
    s_released++;
    EXPECT_EQ(arg, &s_released);
}

TEST(ImagePixels, SurfacesOverTheCallersPixels)
{
    // Premultiplying in place: half alpha halves the colours, zero alpha
    // clears them, full alpha leaves them.
    unsigned char pixels[3 * 4] = {200, 100, 50, 128, 10, 20, 30, 0, 1, 2, 3, 255};
    s_released = 0;
    t_jsurface *s = jgraphics_image_surface_create_for_data_premult(pixels, JGRAPHICS_FORMAT_ARGB32, 3, 1, 12,
                                                                    count_release, &s_released);
    ASSERT_NE(s, nullptr);
    // Each colour becomes colour * alpha / 255, rounded: 200 * 128 / 255 is 100.4 and gives 100.
    // The alpha bytes stay as they were.
    const unsigned char expected[] = {100, 50, 25, 128, 0, 0, 0, 0, 1, 2, 3, 255};
    EXPECT_EQ(std::memcmp(pixels, expected, sizeof expected), 0);

    // Drawing into it writes the caller's memory.
    jgraphics_image_surface_set_pixel(s, 1, 0, {0, 0, 1, 1});
    // Byte 4 is the blue of the second pixel, which premultiplying had set to 0.
    EXPECT_EQ(pixels[4], 255);
    // Two references are now held. The release must wait for the last destroy, because until then
    // the surface still uses the caller's array.
    t_jsurface *shared = jgraphics_surface_reference(s);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(s_released, 0);
    jgraphics_surface_destroy(shared);
    EXPECT_EQ(s_released, 1);

    // Images of the raw type own blocks of their own.
    juce::Image raw(juce::Image::RGB, 5, 2, true, RawImageType());
    EXPECT_EQ(raw.getPixelData()->createType()->getTypeID(), 101);
    raw.setPixelAt(1, 1, juce::Colours::white);
    juce::Image copy = raw.createCopy();
    // The copy must carry the white pixel over, and it reads as opaque although the RGB format
    // stores no alpha.
    EXPECT_EQ(copy.getPixelAt(1, 1).getARGB(), 0xffffffffu);

    // Three pixels of 4 bytes need lines of 12, so a line length of 4 is refused.
    EXPECT_EQ(jgraphics_image_surface_create_for_data(pixels, JGRAPHICS_FORMAT_ARGB32, 3, 1, 4, nullptr, nullptr),
              nullptr);
}

} // namespace
