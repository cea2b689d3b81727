/*
 * Surfaces over pixels the caller owns: RawImage keeps the caller's block
 * and hands it back through the caller's release function when the image
 * data ends; surfaces made from and giving the toolkit's images.
 */
#include <cstdlib>
#include <cstring>

#include "graphics_internal.h"
#include "vyl/jgraphics_image.h"

// The pixels are taken over as they are, without a copy, so they must stay valid until the release
// function is called with arg.
RawImage::RawImage(juce::Image::PixelFormat format, int width, int height, int stride, uint8_t *pixels,
                   void (*releaser)(void *), void *arg)
    : juce::ImagePixelData(format, width, height), pixelStride(pixelStrideOf(format)), lineStride(stride),
      data(pixels), release(releaser), releaseArg(arg)
{
}

RawImage::~RawImage()
{
    // Without a release function the block is left to the caller, who may free it only after the
    // last image using it has gone.
    if (release)
        release(releaseArg);
}

std::unique_ptr<juce::LowLevelGraphicsContext> RawImage::createLowLevelContext()
{
    // Drawing through the context will change the pixels, so listeners are told before it is
    // handed out. The image made from this object holds a reference, which keeps the pixels alive
    // while the renderer exists.
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(this));
}

juce::ImagePixelData::Ptr RawImage::clone()
{
    // Whole lines are copied, padding included, so the copy can keep the same line stride. It owns
    // its block and releases it with free, whatever the original's release function does.
    const size_t bytes = static_cast<size_t>(height) * static_cast<size_t>(lineStride);
    // At least one byte is requested, because malloc may return null for 0, which would look like
    // a failure.
    auto *copy = static_cast<uint8_t *>(std::malloc(bytes ? bytes : 1));
    if (!copy)
        return nullptr;
    if (bytes)
        std::memcpy(copy, data, bytes);
    return new RawImage(pixelFormat, width, height, lineStride, copy, std::free, copy);
}

std::unique_ptr<juce::ImageType> RawImage::createType() const
{
    return std::make_unique<RawImageType>();
}

void RawImage::initialiseBitmapData(juce::Image::BitmapData &bitmap, int x, int y,
                                    juce::Image::BitmapData::ReadWriteMode mode)
{
    // With 4-byte pixels and a stride of 40, x 2 and y 3 give 8 + 120 = 128. The sum is made in
    // size_t, so large images do not overflow an int.
    const size_t offset = static_cast<size_t>(x) * pixelStride + static_cast<size_t>(y) * lineStride;
    bitmap.data = data + offset;
    // The size runs from the first requested pixel to the end of the block: for 10 lines in that
    // example, 400 - 128 = 272.
    bitmap.size = static_cast<size_t>(height) * lineStride - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
    // Any mode that may write announces a change, so that data cached from the old pixels can be
    // refreshed; plain reading does not.
    if (mode != juce::Image::BitmapData::readOnly)
        sendDataChangeMessage();
}

juce::ImagePixelData::Ptr RawImageType::create(juce::Image::PixelFormat format, int width, int height,
                                               bool clearImage) const
{
    // Lines are packed without padding, so the stride is exactly the width in bytes.
    const int stride = RawImage::pixelStrideOf(format) * width;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    auto *block = static_cast<uint8_t *>(clearImage ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1));
    if (!block)
        return nullptr;
    return new RawImage(format, width, height, stride, block, std::free, block);
}

namespace {

// Works in place on 4-byte pixels with alpha in the last byte. Lines are reached by stride, so
// padding is not touched.
void premultiply(unsigned char *data, int width, int height, int stride)
{
    for (int row = 0; row < height; row++) {
        unsigned char *pixel = data + static_cast<ptrdiff_t>(row) * stride;
        for (int i = 0; i < width; i++, pixel += 4) {
            const unsigned alpha = pixel[3];
            // Opaque pixels must be skipped, not just for speed: the formula below would turn 255
            // into (255 * 255 + 127) >> 8 = 254.
            if (alpha == 255)
                continue;
            // Colour 200 at alpha 128 becomes (25600 + 127) >> 8 = 100. Alpha itself is left as it
            // is.
            for (int c = 0; c < 3; c++)
                pixel[c] = static_cast<unsigned char>((pixel[c] * alpha + 127) >> 8);
        }
    }
}

} // namespace

t_jsurface *jgraphics_image_surface_create_for_data(unsigned char *data, t_jgraphics_format format, int width,
                                                    int height, int stride, t_jsurface_release release, void *arg)
{
    // The pixels must hold every row the image reads.
    const juce::Image::PixelFormat toolkit_format = vyl::graphics::pixel_format(format);
    // A width of 10 at 4 bytes a pixel needs a stride of at least 40. On refusal the release
    // function is not called and the block stays with the caller.
    if (!data || width < 1 || height < 1 || stride < width * RawImage::pixelStrideOf(toolkit_format))
        return nullptr;
    auto *s = new _jsurface;
    s->image = juce::Image(new RawImage(toolkit_format, width, height, stride, data, release, arg));
    return s;
}

t_jsurface *jgraphics_image_surface_create_for_data_premult(unsigned char *data, t_jgraphics_format format,
                                                            int width, int height, int stride,
                                                            t_jsurface_release release, void *arg)
{
    // The size is tested before the pixels are changed, so a block too small for its rows is
    // neither read nor altered. Other formats go on unchanged; for this one the caller's own block
    // is modified.
    if (data && format == JGRAPHICS_FORMAT_ARGB32 && height >= 1 && width >= 1 && stride >= width * 4)
        premultiply(data, width, height, stride);
    return jgraphics_image_surface_create_for_data(data, format, width, height, stride, release, arg);
}

t_jsurface *jgraphics_image_surface_create_from_juce_image(juce::Image &image)
{
    auto *s = new _jsurface;
    // A juce::Image is a counted handle, so the surface shares its pixels with the caller's image,
    // and drawing on one shows in the other.
    s->image = image;
    return s;
}

juce::Image jgraphics_image_from_surface(t_jsurface *s)
{
    // The returned handle keeps the pixels alive even after the surface is destroyed; a null
    // surface gives an invalid image.
    return s ? s->image : juce::Image();
}
