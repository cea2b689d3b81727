/*
 * Recoloured copies of vector drawables: one monochrome icon drawn in many
 * colours without touching the drawable it was loaded as.  Solid fills and
 * strokes are replaced whole (the single colour) or by exact colour (a map
 * from ARGB values to fill dictionaries); gradients and images stay.
 * C++ only, for the libraries that draw with the toolkit's drawables.
 */
#ifndef VYL_DRAWABLE_REMAPPER_H
#define VYL_DRAWABLE_REMAPPER_H

#ifdef __cplusplus

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/dictionary.h"
#include "vyl/hashtab.h"

class DrawableRemapper {
public:
    explicit DrawableRemapper(const juce::Drawable *source);
    ~DrawableRemapper();
    DrawableRemapper(const DrawableRemapper &) = delete;
    DrawableRemapper &operator=(const DrawableRemapper &) = delete;

    void setDrawable(const juce::Drawable *source);
    /* Every visible solid fill and stroke becomes this colour; there is no
       way back but a new remapper. */
    void setSingleMapColor(juce::Colour colour);
    void setMapColor(juce::Colour from, juce::Colour to);
    /* The map owns the fill dictionary from now on. */
    void setMapDictionary(juce::Colour from, t_dictionary *fill, double, double);
    void clear();
    /* The source's copy, recoloured; the caller owns it.  Null without a
       source. */
    std::unique_ptr<juce::Drawable> createRemappedCopy() const;

private:
    void remapChildren(juce::Component &parent) const;
    void remapFill(juce::FillType &fill) const;

    const juce::Drawable *source;
    t_hashtab *colourMap;
    bool single = false;
    juce::Colour singleColour;
};

#endif

#endif
