/*
 * The hover bubble of the Lessons panel's level rows (LessonBubble): a
 * lesson's status, title and minutes below the hovered cell, hidden 2.5 s
 * after it shows or when the pointer leaves the cell; and the
 * registration of the editor's lesson boxes, which gives the lesson
 * browser its bubbles.
 */
#include <algorithm>
#include <cstdio>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/lessonboxes.h"
#include "vyl/internal/lessonbrowser.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/jpatcher.h"
#include "vyl/path_names.h"
#include "vyl/quittask.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

// on starts as light grey, so it holds a usable colour even if the lookup leaves it untouched.
juce::Colour named(const char *name)
{
    t_jrgba on = {0.8, 0.8, 0.8, 1}, off;
    jcolor_getcolor(gensym(name), &on, &off);
    return juce_color_from_jrgba(&on);
}

juce::Font font(float size, bool bold)
{
    return juce::Font(systemfontname()->s_name, size, bold ? juce::Font::bold : juce::Font::plain);
}

// Keeps a plain pointer to the lesson and reads the title and minutes through it at each measuring
// and painting, so the lesson has to outlive the bubble. The status is read once, at construction,
// and stays the same while the bubble shows.
class LessonBubble : public juce::BubbleComponent, private juce::Timer {
public:
    explicit LessonBubble(t_lesson *lesson) : lesson(lesson)
    {
        // The colour is set on the default look and feel, so it reaches other bubbles that use it
        // too; it is looked up afresh for each LessonBubble.
        juce::LookAndFeel::getDefaultLookAndFeel().setColour(juce::BubbleComponent::backgroundColourId,
                                                             named("toolbar_background_inactive"));
        lesson_status(lesson, nullptr, &status);
        setAlwaysOnTop(true);
    }

    // x and y are screen coordinates, since the bubble is a desktop window of its own; the target
    // is the single pixel there. Ignoring key presses leaves the keyboard with the window the user
    // is working in.
    void showBelow(int x, int y, int lifetimeMs)
    {
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
        setPosition(juce::Rectangle<int>(x, y, 1, 1), 10);
        setAllowedPlacement(juce::BubbleComponent::below);
        setVisible(true);
        startTimer(lifetimeMs);
    }

    void getContentSize(int &w, int &h) override
    {
        const char *title = lesson->title ? lesson->title->s_name : "";
        // Has to measure with the font paintContent() uses for the title. A title 200.4 wide gives
        // 215, a short one of 60 gives the minimum of 130.
        w = std::max(130, int(font(14, true).getStringWidthFloat(juce::String::fromUTF8(title))) + 15);
        // Fixed, as the three lines sit at fixed heights: the last starts at 45 and ends at 60.
        h = 78;
    }

    void paintContent(juce::Graphics &g, int w, int) override
    {
        t_jrgba c;
        lesson_colorforstate(status, &c);
        g.setColour(juce_color_from_jrgba(&c));
        g.setFont(font(13, false));
        g.drawText(lesson_statetext(status), 5, 3, w - 3, 15, juce::Justification::centredLeft, true);
        g.setColour(named("patcherbrowser_results_textcolor"));
        g.setFont(font(14, true));
        g.drawText(juce::String::fromUTF8(lesson->title ? lesson->title->s_name : ""), 5, 20, w - 3, 18,
                   juce::Justification::centredLeft, true);
        // A time of zero counts as not given and leaves the line out; the height stays the same.
        if (lesson->estimatedtime) {
            char minutes[64];
            // The translated text serves as the format, so each translation has to keep exactly
            // one %ld.
            std::snprintf(minutes, sizeof minutes, str_tr("%ld minutes"), lesson->estimatedtime);
            g.setFont(font(13, false));
            g.drawText(minutes, 5, 45, w - 3, 15, juce::Justification::centredLeft, true);
        }
    }

private:
    // Runs once for each showing. It only hides the window; the object stays in shown() until the
    // next bubble replaces it or hide_bubble() destroys it.
    void timerCallback() override
    {
        stopTimer();
        setVisible(false);
    }

    t_lesson *lesson;
    long status = LESSON_NOTSTARTED;
};

// Holds the one bubble there can be, or null; going through a function creates the pointer at its
// first use.
std::unique_ptr<LessonBubble> &shown()
{
    static std::unique_ptr<LessonBubble> bubble;
    return bubble;
}

void hide_bubble();

void show_bubble(t_lesson *lesson, double x, double y)
{
    // A static initialiser runs once, so the quit task is installed with the first bubble and not
    // again. It destroys a bubble still held at quit, ahead of the static pointer's own end.
    static bool cleared_at_quit = [] {
        quittask_install(as_method(+[](void *) { hide_bubble(); }), nullptr);
        return true;
    }();
    (void)cleared_at_quit;
    // The new bubble is built before the assignment destroys the old one, which takes the old
    // one's timer with it.
    shown() = std::make_unique<LessonBubble>(lesson);
    shown()->showBelow(int(x), int(y), 2500);
}

void hide_bubble()
{
    shown().reset();
}

} // namespace
} // namespace vyl::editor

namespace vyl::editor {
namespace {

// The caller destroys the font. The result may be null, which both callers test for.
t_jfont *system_font(double size)
{
    return jfont_create(systemfontname()->s_name, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, size);
}

// Null text measures as empty, and without a font the width is 0.
double text_width(const char *text, double size)
{
    double width = 0, height = 0;
    if (t_jfont *f = system_font(size)) {
        jfont_text_measure(f, text ? text : "", &width, &height);
        jfont_destroy(f);
    }
    return width;
}

// Without a font the answer is one line of height 15, so a caller always gets values it can lay
// out with.
long text_lines(const char *text, double size, double width, double *lineheight)
{
    long lines = 1;
    *lineheight = 15;
    if (t_jfont *f = system_font(size)) {
        double w = 0, h = 0;
        // The line height comes from a fixed sample and so does not depend on the text; the width
        // measured here is overwritten by the next call.
        jfont_text_measure(f, "Xg", &w, lineheight);
        jfont_text_measuretext_wrapped(f, text ? text : "", width, 0, &w, &h, &lines);
        jfont_destroy(f);
    }
    return lines;
}

// Returns 1 with both sizes set, or 0 with them untouched when the file is not found or cannot be
// read as SVG.
long svg_size(const char *name, double *width, double *height)
{
    char found[MAX_PATH_CHARS];
    // The name is copied because the search gets a writable buffer, and the file is then opened by
    // what that buffer holds together with the path found.
    std::snprintf(found, sizeof found, "%s", name);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(found, &path, &type, nullptr, 0) != 0)
        return 0;
    t_jsvg *svg = jsvg_create_from_file(found, path);
    if (!svg)
        return 0;
    jsvg_get_size(svg, width, height);
    jsvg_destroy(svg);
    return 1;
}

} // namespace
} // namespace vyl::editor

void lessonboxes_initclass(void)
{
    // Gives the lesson code its text, SVG and image functions. The last two are a pair: the void
    // pointer the first returns is a t_jsurface, which the second casts back and destroys.
    const t_lesson_drawing_hooks drawing = {
        vyl::editor::text_width, vyl::editor::text_lines, vyl::editor::svg_size,
        [](const char *name, t_pathid path) -> void * { return jgraphics_image_surface_create_referenced(name, path); },
        [](void *image) { jgraphics_surface_destroy(static_cast<t_jsurface *>(image)); }};
    lesson_set_drawing_hooks(&drawing);
    scrubber_initclass();
    lessondescui_initclass();
    lessonlist_initclass();
    lessontopicmenu_initclass();
    const t_lessonbrowser_hooks hooks = {vyl::editor::show_bubble, vyl::editor::hide_bubble};
    lessonbrowser_set_hooks(&hooks);
}
