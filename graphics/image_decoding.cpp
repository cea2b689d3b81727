/*
 * Reading PNG and JPEG bytes into toolkit images (GIF has a reader of its
 * own, gif_decoding.cpp), with the system's
 * libpng and libjpeg called directly.  The toolkit's own readers, built on
 * those libraries, return from their fatal-error handlers, which the
 * libraries forbid (a broken file then crashes), and allocate whatever size
 * a header names; here an error ends the read and sizes beyond what a
 * surface may hold are refused.
 */
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "graphics_internal.h"

namespace {

bool acceptable(unsigned long width, unsigned long height)
{
    return width > 0 && height > 0 && width <= JGRAPHICS_SURFACE_MAX_SIDE && height <= JGRAPHICS_SURFACE_MAX_SIDE &&
           width * height <= static_cast<unsigned long>(JGRAPHICS_SURFACE_MAX_PIXELS);
}

/* An ARGB image of unpremultiplied blue, green, red, alpha rows. */
juce::Image from_bgra(const std::vector<uint8_t> &pixels, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; y++) {
        const uint8_t *src = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; x++, src += 4) {
            auto *pixel = reinterpret_cast<juce::PixelARGB *>(data.getPixelPointer(x, y));
            pixel->setARGB(src[3], src[2], src[1], src[0]);
            pixel->premultiply();
        }
    }
    return image;
}

juce::Image read_png(const void *bytes, size_t size)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
        return {};
    if (!acceptable(png.width, png.height)) {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
        return {};
    return from_bgra(pixels, static_cast<int>(png.width), static_cast<int>(png.height));
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jpeg_failed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->back, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

/* Everything the jump may skip lives outside this function's frame. */
bool read_jpeg_into(const void *bytes, size_t size, jpeg_decompress_struct &info, std::vector<uint8_t> &pixels)
{
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_failed;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char *>(bytes), static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !acceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    pixels.resize(static_cast<size_t>(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

juce::Image read_jpeg(const void *bytes, size_t size)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    std::vector<uint8_t> pixels;
    if (!read_jpeg_into(bytes, size, info, pixels))
        return {};
    return from_bgra(pixels, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
}

} // namespace

namespace vyl::graphics {

juce::Image decode_image(const void *bytes, size_t size)
{
    const auto *b = static_cast<const uint8_t *>(bytes);
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return read_png(bytes, size);
    if (size >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return read_jpeg(bytes, size);
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return read_gif(bytes, size);
    return {};
}

} // namespace vyl::graphics
