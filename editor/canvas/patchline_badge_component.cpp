/*
 * Placing and painting the badges of a cord: where the middle of the
 * cord's longest segment is, which disc shows a watchpoint's state, and
 * when a locked canvas hides a badge.
 */
#include "patchline_badge_component.h"

#include "patcher_component.h"
#include "patchline_component.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {

namespace {

enum WatchpointFlags { k_watch = 1, k_break = 2, k_print = 4 };

/* The type size of a badge's text: smaller for longer numbers. */
float badge_points(const juce::String &text, bool threeSizes)
{
    // Zero or one character gives 14 points and two give 12. Three or more give 10 only with
    // threeSizes, so "128" is drawn at 10 on the channel badge and at 12 on the watchpoint badge.
    const int n = text.length();
    return n <= 1 ? 14.0f : (n == 2 || !threeSizes ? 12.0f : 10.0f);
}

bool line_disabled(t_object *line)
{
    static t_symbol *const disabled = gensym("disabled");
    return object_attr_getlong(line, disabled) != 0;
}

// The position and side are in the badge's own units; the transform is applied only when the path
// is filled, so callers need not know the zoom.
void fill_disc(juce::Graphics &g, const juce::AffineTransform &transform, float x, float y, float side,
               juce::Colour colour)
{
    juce::Path disc;
    disc.addEllipse(x, y, side, side);
    g.setColour(colour);
    g.fillPath(disc, transform);
}

} // namespace

juce::Colour PatchlineBadgeComponent::monitorColour, PatchlineBadgeComponent::breakColour,
    PatchlineBadgeComponent::postColour, PatchlineBadgeComponent::disabledColour;
// Shared by the badges of all cords. The constructor reads the colours while this is false, so
// clearing it makes the next badge built read them again.
bool PatchlineBadgeComponent::coloursInited = false;

bool patchline_tracing()
{
    // A relaxed load is enough, since only the flag's own value is used and no other data is read
    // on the strength of it.
    return __atomic_load_n(&g_vyl_trace, __ATOMIC_RELAXED) != 0;
}

void PatchlineBadgeComponent::readColours()
{
    jcolor_getjucecolor(gensym("patchline_badge_monitor"), monitorColour);
    jcolor_getjucecolor(gensym("patchline_badge_break"), breakColour);
    jcolor_getjucecolor(gensym("patchline_badge_post"), postColour);
    jcolor_getjucecolor(gensym("patchline_badge_disabled"), disabledColour);
    coloursInited = true;
}

PatchlineBadgeComponent::PatchlineBadgeComponent(PatchlineComponent *cord)
    : ZoomableComponent(cord->zoomController), patchlineComponent(cord)
{
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 2, {0, 0}));
    setComponentEffect(&shadow);
    if (!coloursInited)
        readColours();
    cord->addChangeListener(this);
    setInterceptsMouseClicks(false, false);
}

PatchlineBadgeComponent::~PatchlineBadgeComponent()
{
    // The cord still works as a broadcaster here: it holds its badges as members, and members are
    // destroyed before base classes.
    patchlineComponent->removeChangeListener(this);
    // The effect is a member of this class and goes before the component base does, so the base
    // must let go of its pointer first.
    setComponentEffect(nullptr);
}

// Besides the bounds this refreshes distanceAlongPath, so both follow each change of the cord. A
// longest segment from (100, 40) to (100, 140) has its centre at (100, 90), which puts the badge
// at (92, 82) with sides of 18.
void PatchlineBadgeComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    patchlineComponent->getLongestSegmentCanvasRelative(x1, y1, x2, y2);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    x = cx - 0.5 * size;
    y = cy - 0.5 * size;
    width = height = size + 2;
    // The centre lies on the straight line between two points, which a curved cord may pass at a
    // distance, hence the search for the nearest point. An empty path leaves the former distance
    // in place.
    const juce::Path path = patchline_toolkit_path(patchlineComponent->line);
    if (!path.isEmpty()) {
        juce::Point<float> nearest;
        distanceAlongPath = path.getNearestPoint({float(cx), float(cy)}, nearest);
    }
}

bool PatchlineBadgeComponent::hiddenByLock() const
{
    return jpatchline_get_hidden(patchlineComponent->line) && patchlineComponent->patcherComponent->getLocked();
}

void PatchlineBadgeComponent::drawCentredText(juce::Graphics &g, const juce::AffineTransform &transform,
                                              const juce::String &text, float points, juce::Colour colour)
{
    if (text.isEmpty())
        return;
    // Restores the context on return, so that the transform added below does not also apply to
    // what the caller draws next.
    juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(transform);
    g.setFont(juce::Font("Arial", points, juce::Font::bold));
    g.setColour(colour);
    g.drawText(text, juce::Rectangle<float>(0, 0, size, size), juce::Justification::centred, false);
}

void PatchlineBadgeComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    t_object *line = patchlineComponent->line;
    const bool locked = patchlineComponent->patcherComponent->getLocked();
    const bool tracing = patchline_tracing(), disabled = line_disabled(line);
    // Without tracing, an enabled cord shows its badge only on an unlocked canvas, while a
    // disabled cord keeps its "x" on a locked one too, unless the cord is hidden.
    if (hiddenByLock() || (!tracing && !disabled && locked))
        return;
    // Stays 0 for a disabled cord even if it has a watchpoint, because the "x" takes precedence
    // and the watchpoint is not read.
    long flags = 0;
    juce::String text;
    if (disabled) {
        text = "x";
    } else if (t_object *watchpoint = patchline_watchpoint(line)) {
        flags = long(wiretap_get_flags(watchpoint));
        const t_atom_long id = wiretap_get_id(watchpoint);
        // An id of -1 means no number: the disc is drawn without text.
        if (id != -1)
            text = juce::String(juce::int64(id));
    }
    const float alpha = tracing ? 1.0f : 0.4f;
    // Holds only for exactly these two flags. At size 16 the inner disc starts 3.2 units in and is
    // 9.6 across, which leaves a ring of the monitor colour around it.
    if (flags == (k_watch | k_break) && !disabled) {
        fill_disc(g, transform, 0, 0, size, monitorColour.withMultipliedAlpha(alpha));
        fill_disc(g, transform, 0.2f * size, 0.2f * size, 0.6f * size, breakColour.withMultipliedAlpha(alpha));
    } else {
        // The order of the tests decides: break wins over the rest, and print counts only together
        // with watch. So 7 gives the break colour, 5 the post colour, 1 the monitor colour, and 4
        // or 0 the disabled colour.
        const juce::Colour disc = (flags & k_break) || disabled ? breakColour
                                  : !(flags & k_watch)          ? disabledColour
                                  : (flags & k_print)           ? postColour
                                                                : monitorColour;
        fill_disc(g, transform, 0, 0, size, disc.withMultipliedAlpha(alpha));
    }
    const juce::Colour ink = flags != 0 || disabled ? juce::Colours::white : juce::Colours::darkgrey;
    drawCentredText(g, transform, text, badge_points(text, false), ink.withMultipliedAlpha(alpha));
}

void PatchlineInfoBadgeComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (hiddenByLock())
        return;
    t_object *line = patchlineComponent->line;
    static t_symbol *const channels = gensym("channels"), *const paintcolor = gensym("paintcolor");
    juce::String text;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(line, channels, &count, &atoms) == KERNEL_ERR_NONE && count > 0 && atoms)
        text = juce::String(juce::int64(atom_getlong(atoms)));
    // Released outside the test above, so that atoms handed over with an error or a zero count are
    // freed as well.
    if (atoms)
        sysmem_freeptr(atoms);
    // Opaque black is the starting value, so the colour is defined even if the attribute fills in
    // nothing.
    double rgba[4] = {0, 0, 0, 1};
    object_attr_getdouble_array(line, paintcolor, 4, rgba);
    juce::Path square;
    square.addRoundedRectangle(0, 0, size, size, 4.0f);
    g.setColour(juce_color_from_doubles(rgba[0], rgba[1], rgba[2], rgba[3]).darker(0.2f));
    g.fillPath(square, transform);
    drawCentredText(g, transform, text, badge_points(text, true), juce::Colours::white);
}

} // namespace vyl::editor
