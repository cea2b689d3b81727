/*
 * The drawable colour remapper: a deep copy of a drawable whose shapes'
 * solid fills and strokes take the single colour or the mapped fill.
 */
#include "vyl/internal/drawable_remapper.h"

#include <cstdint>

#include "vyl/atom.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

/* The map's keys are the source colours' 32-bit ARGB values themselves. */
t_symbol *key_of(juce::Colour colour)
{
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(colour.getARGB()));
}

/* Mapped gradients are laid out in a box of 100 by 100 units unless the
   dictionary gives its own width and height. */
constexpr double kFillBox = 100;

} // namespace

DrawableRemapper::DrawableRemapper(const juce::Drawable *drawable) : source(drawable), colourMap(hashtab_new(0)) {}

DrawableRemapper::~DrawableRemapper()
{
    object_free(colourMap);
}

void DrawableRemapper::setDrawable(const juce::Drawable *drawable)
{
    source = drawable;
}

void DrawableRemapper::setSingleMapColor(juce::Colour colour)
{
    single = true;
    singleColour = colour;
}

void DrawableRemapper::setMapColor(juce::Colour from, juce::Colour to)
{
    t_dictionary *fill = dictionary_new();
    t_atom components[4];
    atom_setfloat(components, to.getRed() / 255.0);
    atom_setfloat(components + 1, to.getGreen() / 255.0);
    atom_setfloat(components + 2, to.getBlue() / 255.0);
    atom_setfloat(components + 3, to.getAlpha() / 255.0);
    dictionary_appendatoms(fill, gensym("color"), 4, components);
    dictionary_appendsym(fill, gensym("type"), gensym("color"));
    setMapDictionary(from, fill, 0, 0);
}

void DrawableRemapper::setMapDictionary(juce::Colour from, t_dictionary *fill, double, double)
{
    hashtab_store(colourMap, key_of(from), reinterpret_cast<t_object *>(fill));
}

void DrawableRemapper::clear()
{
    hashtab_clear(colourMap);
}

std::unique_ptr<juce::Drawable> DrawableRemapper::createRemappedCopy() const
{
    if (!source)
        return nullptr;
    std::unique_ptr<juce::Drawable> copy = source->createCopy();
    remapChildren(*copy);
    return copy;
}

void DrawableRemapper::remapChildren(juce::Component &parent) const
{
    for (int i = 0; i < parent.getNumChildComponents(); i++) {
        juce::Component *child = parent.getChildComponent(i);
        if (auto *shape = dynamic_cast<juce::DrawableShape *>(child)) {
            juce::FillType fill = shape->getFill(), stroke = shape->getStrokeFill();
            remapFill(fill);
            remapFill(stroke);
            shape->setFill(fill);
            shape->setStrokeFill(stroke);
        } else if (child) {
            remapChildren(*child);
        }
    }
}

void DrawableRemapper::remapFill(juce::FillType &fill) const
{
    if (fill.isGradient() || fill.isTiledImage())
        return;
    if (single && fill.colour.getAlpha() != 0) {
        fill = juce::FillType(singleColour);
        return;
    }
    t_object *found = nullptr;
    if (hashtab_lookup(colourMap, key_of(fill.colour), &found) == 0 && found)
        jgraphics_filltype_from_dictionary(reinterpret_cast<t_dictionary *>(found), 0, 0, kFillBox, kFillBox, fill);
}
