/*
 * The toolkit's side of the drawing interface, for the window components
 * that paint through it: a context over a component's graphics, colour
 * conversion to and from the toolkit's 8-bit colours, the line-width scale
 * of a transform and the toolkit path inside a standalone path.  C++ only.
 */
#ifndef VYL_JGRAPHICS_JUCE_H
#define VYL_JGRAPHICS_JUCE_H

#ifdef __cplusplus

#include <juce_graphics/juce_graphics.h>

#include "vyl/jfill.h"
#include "vyl/jgraphics.h"

t_jgraphics *jgraphics_create_internal(juce::Graphics &graphics, const juce::AffineTransform &base, double width, double height);
/* Surfaces and the toolkit's images: a surface sharing an image's pixels,
   and the image of a surface. */
t_jsurface *jgraphics_image_surface_create_from_juce_image(juce::Image &image);
juce::Image jgraphics_image_from_surface(t_jsurface *s);

/* Pixels in memory the image need not own: rows line stride apart, 3 bytes
   a pixel for RGB and 4 otherwise; the release function, when given, runs
   with its argument when the pixel data ends. */
class RawImage : public juce::ImagePixelData {
public:
    RawImage(juce::Image::PixelFormat format, int width, int height, int lineStride, uint8_t *data,
             void (*release)(void *), void *releaseArg);
    ~RawImage() override;
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData(juce::Image::BitmapData &bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override;

    static int pixelStrideOf(juce::Image::PixelFormat format) { return format == juce::Image::RGB ? 3 : 4; }

private:
    int32_t pixelStride;
    int32_t lineStride;
    uint8_t *data;
    void (*release)(void *);
    void *releaseArg;
};

/* Images whose pixels are a RawImage over a block of their own. */
class RawImageType : public juce::ImageType {
public:
    juce::ImagePixelData::Ptr create(juce::Image::PixelFormat format, int width, int height,
                                     bool clearImage) const override;
    int getTypeID() const override { return 101; }
};

/* A fill as the toolkit's fill of a rectangle: its colour, or a linear
   gradient from color1 to color2 between the fill's end points (its
   own, or its angle's) in units of the rectangle, with the colour
   halfway as a stop at the proportion when that is not 0.5.  From a fill
   dictionary, whose "width" and "height" replace the rectangle's. */
void jgraphics_filltype_from_fillspec(const t_fillspec *spec, double x, double y, double width, double height,
                                      juce::FillType &out);
void jgraphics_filltype_from_dictionary(struct dictionary *fill, double x, double y, double width, double height,
                                        juce::FillType &out);

juce::Colour juce_color_from_doubles(double red, double green, double blue, double alpha);
juce::Colour juce_color_from_jrgba(const t_jrgba *c);
t_jrgba jrgba_from_juce_color(juce::Colour colour);
float jgraphics_scale_factor_from_transform(const juce::AffineTransform &transform);
juce::Path *jgraphics_juce_path_from_path(t_jpath *p);
/* The typeface every font of the system draws with: "Sans Serif" is the
   toolkit's default sans-serif face; a family that is not installed is
   looked up in a table of stand-ins, then matched by fontconfig, and falls
   back to the default sans-serif face. */
juce::Typeface::Ptr jgraphics_typeface_for_font(const juce::Font &font);
/* The toolkit font of a font object (or of a context's current font). */
juce::Font *jfont_juce_font(t_jfont *f);
/* The toolkit colour of a named interface colour's on colour (and of its
   off colour, when it has one); false, and nothing changed, for an unknown
   name. */
bool jcolor_getjucecolor(t_symbol *id, juce::Colour &colour);
/* The named interface colour's on colour; transparent black for an
   unknown name. */
juce::Colour jcolor_named(const char *name);
void jcolor_getjucecolors(t_symbol *id, juce::Colour *on, juce::Colour *off);

#endif

#endif
