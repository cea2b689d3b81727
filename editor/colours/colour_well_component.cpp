/*
 * What a patcher view shows of a colour well: a round swatch of the colour
 * or fill, or a preview drawing ("cp_<name>.svg") whose black takes the
 * colour and whose white contrasts with the background.  A colour that is
 * not opaque shows over black in one half and over white in the other.  A
 * click opens the popup, a drag of a draggable well drags the box.
 */
#include <cstdio>
#include <cstring>

#include "colour_well.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/dictionary.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/systime.h"

namespace {

constexpr float k_darkenpressed = 0.5f;
constexpr size_t k_previewnamelength = 200; // "cp_" and ".svg" around it still fit a file name

juce::Colour interface_colour(const char *name, juce::Colour otherwise)
{
    t_jrgba c;
    if (jcolor_getcolor(gensym(name), &c, nullptr) != 0)
        return otherwise;
    return juce_color_from_jrgba(&c);
}

/* The colour laid over an opaque ground, made opaque. */
juce::Colour over(juce::Colour colour, juce::Colour ground)
{
    return ground.overlaidWith(colour).withAlpha(1.0f);
}

/* A preview names a drawing along the search path, never a path: a name
   with a slash, a leading dot or too long for a file name gets the swatch. */
bool is_preview_name(const char *name)
{
    return *name && *name != '.' && !std::strchr(name, '/') && std::strlen(name) <= k_previewnamelength;
}

} // namespace

ColorWellComponent::ColorWellComponent(t_colorwell *b) : box(b)
{
    getPreview();
    background = juce_color_from_jrgba(&box->bgcolor);
    fill = box->fill;
    setInterceptsMouseClicks(true, false);
}

ColorWellComponent::~ColorWellComponent()
{
    if (box && box->component == this)
        box->component = nullptr;
}

void ColorWellComponent::getPreview()
{
    preview = nullptr;
    remapper.reset();
    if (!box || !box->preview || !is_preview_name(box->preview->s_name))
        return;
    char name[256];
    std::snprintf(name, sizeof name, "cp_%s.svg", box->preview->s_name);
    void *loaded = nullptr;
    jsvg_load_drawable(gensym(name), &loaded);
    preview = static_cast<const juce::Drawable *>(loaded);
    if (preview)
        remapper = std::make_unique<DrawableRemapper>(preview);
}

void ColorWellComponent::setPressed(bool on)
{
    if (pressed == on)
        return;
    pressed = on;
    repaint();
}

void ColorWellComponent::setFill(const t_fillspec &f)
{
    fill = f;
}

void ColorWellComponent::mouseEnter(const juce::MouseEvent &)
{
    if (box)
        colorwell_showcaption(box);
    repaint();
}

void ColorWellComponent::mouseExit(const juce::MouseEvent &)
{
    if (box)
        colorwell_hidecaption(box);
    repaint();
}

void ColorWellComponent::mouseDown(const juce::MouseEvent &e)
{
    mouseDownX = e.x;
    if (box)
        colorwell_hidecaption(box);
    repaint();
}

void ColorWellComponent::mouseUp(const juce::MouseEvent &e)
{
    repaint();
    if (!e.mouseWasDraggedSinceMouseDown())
        showColorPopup();
}

void ColorWellComponent::showColorPopup()
{
    if (!box)
        return;
    colorwell_hidecaption(box);
    if (colorwell_popupmayopen(box, systime_ms()))
        colorwell_popup(box);
}

/* A drag under way is left alone before anything else: describing this
   one would empty the one drag the system keeps. */
void ColorWellComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!e.mouseWasDraggedSinceMouseDown())
        return;
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (!container || container->isDragAndDropActive())
        return;
    const juce::String description = getDragSourceDescription();
    if (description.isEmpty())
        return;
    if (isMouseOver())
        repaint();
    const juce::Point<int> offset(0, 0);
    container->startDragging(description, this, juce::ScaledImage(dragImage()), true, &offset);
}

juce::String ColorWellComponent::getDragSourceDescription()
{
    if (!box || !box->draggable)
        return {};
    t_object *drag = jdrag_new();
    if (!drag)
        return {};
    jdrag_addsource(drag, &box->box.b_ob, 0);
    return juce::String::fromUTF8(jdrag_tostring(drag));
}

juce::Image ColorWellComponent::dragImage()
{
    const int side = juce::jmax(1, getHeight());
    juce::Image image(juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(83, 88, 95));
        paintEntireComponent(g, false);
    }
    image.multiplyAllAlphas(0.9f);
    return image;
}

juce::Colour ColorWellComponent::shownColour(float &alpha) const
{
    juce::Colour colour = box && box->enable ? juce_color_from_jrgba(&box->fill.color)
                                             : interface_colour("toolbar_disabled_inactive", juce::Colours::grey);
    alpha = colour.getFloatAlpha();
    if (isMouseButtonDown() && mouseDownX <= 0.67 * getWidth())
        colour = colour.darker(k_darkenpressed);
    return colour;
}

void ColorWellComponent::paintPreview(juce::Graphics &g, juce::Colour colour, float alpha, int s)
{
    const int h = getHeight();
    if (pressed) {
        g.setColour(background.darker(0.4f));
        g.fillRect(0, 0, h, h);
    }
    const juce::Rectangle<float> area(3, 3, static_cast<float>(s), static_cast<float>(s));
    auto draw = [&](juce::Rectangle<float> clip) {
        remapper->setMapColor(juce::Colours::white, background.contrasting(0.6f));
        std::unique_ptr<juce::Drawable> copy = remapper->createRemappedCopy();
        if (!copy)
            return;
        juce::Graphics::ScopedSaveState kept(g);
        g.reduceClipRegion(clip.getSmallestIntegerContainer());
        copy->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    };
    remapper->clear();
    if (alpha < 1.0f) {
        // A sharp half-and-half: the colour over black above, over white below.
        remapper->setMapColor(juce::Colours::black, over(colour, juce::Colours::black));
        draw(area.withHeight(s / 2.0f));
        remapper->clear();
        remapper->setMapColor(juce::Colours::black, over(colour, juce::Colours::white));
        draw(area.withTrimmedTop(s / 2.0f));
    } else if (box && box->isfillattr) {
        t_dictionary *filled = dictionary_new();
        fillspec_setdictionary(&fill, filled);
        remapper->setMapDictionary(juce::Colours::black, filled, s, s);
        draw(area);
    } else {
        remapper->setMapColor(juce::Colours::black, colour);
        draw(area);
    }
}

void ColorWellComponent::paint(juce::Graphics &g)
{
    const int s = getHeight() - 6;
    if (s <= 0)
        return;
    float alpha = 1.0f;
    const juce::Colour colour = shownColour(alpha);
    if (preview && remapper) {
        paintPreview(g, colour, alpha, s);
        return;
    }
    if (box && box->isfillattr) {
        juce::FillType type;
        jgraphics_filltype_from_fillspec(&fill, 0, 0, s, s, type);
        g.setFillType(type);
    } else {
        g.setColour(colour);
    }
    g.fillEllipse(3, 3, static_cast<float>(s), static_cast<float>(s));
}
