/*
 * The code box's component: its layout, the frame, title and compile
 * button it paints, and the mouse: the button compiles on a release over
 * it, a press on the frame goes to the enclosing box component (select
 * and drag), the code area is the editor's.
 */
#include "code_box_component.h"

#include "../canvas/box_component.h"
#include "../canvas/patcher_component.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/translation.h"

namespace vyl::editor::code {
namespace {

// Surrounds a code editor with a painted frame and sorts the mouse between the compile button in
// the footer and the box component around it. With sidebar set, the editor takes the full height,
// and paint and new presses return at once. Otherwise a press is either the button's, marked by
// pressed, or the enclosing box's, marked by forwarding, and mouseUp settles it by that mark. The
// button and evaluate both compile by sending the box object "compile".
juce::Colour rgba(const double *c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                                       static_cast<float>(c[3]));
}

/* The compile icon, made once from "compile.svg" on the search path;
   null when the file is missing or not an image. */
const juce::Drawable *compile_icon()
{
    // The static is filled on the first call, so a failed load stays null for the rest of the run
    // and the button is then simply not drawn.
    static std::unique_ptr<juce::Drawable> icon = [] {
        char name[MAX_PATH_CHARS] = "compile.svg";
        t_pathid path = 0;
        t_fourcc type = 0;
        char full[MAX_PATH_CHARS] = "", posix[MAX_PATH_CHARS] = "";
        if (locatefile_extended(name, &path, &type, nullptr, 0) != 0 || path_topathname(path, name, full) != 0 ||
            path_nameconform(full, posix, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
            return std::unique_ptr<juce::Drawable>();
        std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::File(juce::String::fromUTF8(posix)));
        return xml ? juce::Drawable::createFromSVG(*xml) : std::unique_ptr<juce::Drawable>();
    }();
    return icon.get();
}

/* The header's rounded top, from (0, start) to (w, end). */
juce::Path rounded_top(float w, float start, float end)
{
    // The two heights let one shape serve twice: paint fills it down to 17 as the header and
    // strokes it down to the full height as the outline, whose bottom corners stay square.
    juce::Path p;
    p.startNewSubPath(0, start);
    p.lineTo(0, 10);
    p.quadraticTo(0, 0, 10, 0);
    p.lineTo(w - 10, 0);
    p.quadraticTo(w, 0, w, 10);
    p.lineTo(w, end);
    p.closeSubPath();
    return p;
}

} // namespace

CodeBoxComponent::CodeBoxComponent(t_codebox *box)
    : box(box), editor(std::make_unique<JedTextEditor>(&box->box.b_ob, box->document))
{
    addAndMakeVisible(editor->getAnnotationComponent());
    // The result is dropped; the call only loads the icon now instead of during the first paint.
    compile_icon();
    resized();
    editor->getCodeEditor().addJedListener(this);
}

CodeBoxComponent::~CodeBoxComponent()
{
    // The listener is removed while the code editor it is registered with still exists.
    editor->getCodeEditor().removeJedListener(this);
    editor.reset();
}

bool CodeBoxComponent::onCompileButton(juce::Point<float> p) const
{
    const auto h = static_cast<float>(getHeight());
    // In a box 200 high the button spans x 10 to 23 and y 186.4 to 200. The icon in paint starts
    // at the same corner, so the two must move together.
    return p.x >= 10 && p.x <= 23 && p.y >= h - 13.6f && p.y <= h;
}

void CodeBoxComponent::resized()
{
    const juce::Rectangle<int> b = getLocalBounds();
    // A box narrower than its two margins gets width 0 rather than a negative one.
    const int w = juce::jmax(0, b.getWidth() - 2 * margin);
    if (sidebar)
        editor->getAnnotationComponent().setBounds(b.getX() + margin, b.getY(), w, b.getHeight());
    else
        editor->getAnnotationComponent().setBounds(b.getX() + margin, b.getY() + 16, w,
                                                   juce::jmax(0, b.getHeight() - 32));
}

void CodeBoxComponent::paint(juce::Graphics &g)
{
    if (sidebar || !box)
        return;
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    g.setColour(rgba(box->bgcolor));
    g.fillPath(rounded_top(w, 17, 17));
    const float m1 = static_cast<float>(margin + 1);
    g.fillRect(0.0f, 16.0f, m1, h - 32);
    g.fillRect(w - m1, 16.0f, m1, h - 32);
    g.fillRect(0.0f, h - 17, w, h);
    g.setColour(juce::Colours::darkgrey.withAlpha(0.7f));
    g.strokePath(rounded_top(w, h, h), juce::PathStrokeType(1.0f));
    const juce::String title = juce::String::fromUTF8(str_tr("CodeBox"));
    const juce::Font font(juce::Font::getDefaultMonospacedFontName(), 12.5f, juce::Font::bold);
    const int t = font.getStringWidth(title);
    g.setColour(juce::Colour(235, 234, 238));
    g.setFont(font);
    // The text is centred in a rectangle of full height shifted up so that its middle falls in the
    // 16 pixel header: at height 200 it starts at -92 and its middle lies at 8.
    g.drawText(title, getWidth() - t - 5, juce::roundToInt((16 - h) / 2), t, getHeight(),
               juce::Justification::centredLeft, true);
    if (const juce::Drawable *icon = compile_icon()) {
        DrawableRemapper remapper(icon);
        remapper.setSingleMapColor(jcolor_named(hover ? "toolbar_enabled_on" : "toolbar_enabled_off"));
        if (std::unique_ptr<juce::Drawable> drawn = remapper.createRemappedCopy())
            drawn->drawWithin(g, {10.0f, h - 13.6f, 10.2f, 10.2f}, juce::RectanglePlacement::centred, 1.0f);
    }
}

void CodeBoxComponent::mouseMove(const juce::MouseEvent &e)
{
    if (sidebar)
        return;
    const bool over = onCompileButton(e.position);
    // Repaints only when the pointer crosses the button's edge, not on every move.
    if (over != hover) {
        hover = over;
        repaint();
    }
}

void CodeBoxComponent::mouseExit(const juce::MouseEvent &)
{
    if (hover) {
        hover = false;
        repaint();
    }
}

juce::Component *CodeBoxComponent::enclosingBox() const
{
    return findParentComponentOfClass<BoxComponent>();
}

void CodeBoxComponent::mouseDown(const juce::MouseEvent &e)
{
    if (sidebar)
        return;
    if (onCompileButton(e.position)) {
        pressed = true;
        repaint();
        return;
    }
    if (auto *canvas = findParentComponentOfClass<PatcherComponent>())
        canvas->grabKeyboardFocus();
    juce::Component *outer = enclosingBox();
    if (!outer) {
        // The press counts as forwarded even with no box around, so its release cannot reach the
        // button code in mouseUp.
        forwarding = true;
        return;
    }
    if (!forwarding) {
        // The flag is set before the call, so a press that comes back here while the box handles
        // it is not sent on a second time.
        forwarding = true;
        outer->mouseDown(e.getEventRelativeTo(outer));
    }
}

void CodeBoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    juce::Component *outer = enclosingBox();
    if (!forwarding || !outer)
        return;
    // Cleared for the length of the call, so a drag that comes back here returns at the test above
    // instead of going round again; then set again for the next drag.
    forwarding = false;
    outer->mouseDrag(e.getEventRelativeTo(outer));
    forwarding = true;
}

void CodeBoxComponent::mouseUp(const juce::MouseEvent &e)
{
    // This comes before the sidebar test, so a press passed to the box also gets its release
    // there.
    if (forwarding) {
        forwarding = false;
        if (juce::Component *outer = enclosingBox())
            outer->mouseUp(e.getEventRelativeTo(outer));
        return;
    }
    if (sidebar)
        return;
    if (onCompileButton(e.position)) {
        // Only a press that began on the button compiles; one begun elsewhere and released here
        // does not.
        if (pressed && box)
            object_method(box, gensym("compile"));
    } else {
        // Dragging sends no mouseMove, so the highlight is taken off here when the button was left
        // with the mouse down.
        hover = false;
    }
    pressed = false;
    repaint();
}

void CodeBoxComponent::evaluate()
{
    if (box)
        object_method(box, gensym("compile"));
}

} // namespace vyl::editor::code
