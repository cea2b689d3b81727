/*
 * The signal probe's bubble: its size, painting, keys, and the four
 * symbols through which the audio extension lends its visualizers.
 */
#include "signal_bubble_component.h"

#include <cmath>
#include <cstdio>

#include "vyl/internal/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/linklist.h"
#include "vyl/simpleprefs.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

using Activate = void (*)(void *, long index, long first, long count);
using PaintChannels = void (*)(t_jgraphics *g, long first, long count, t_jrgba *audio, t_jrgba *text, double width,
                               double height, double lineHeight, long index);
using GetName = void (*)(void *, long index, char *name, long size);

// The symbol's s_thing is read anew on every call, so a function bound or unbound between two
// calls is noticed. With nothing bound the result is null, and every caller tests it before
// calling. F must match the bound function's real signature, since the cast checks nothing.
template <typename F>
F bound(const char *name)
{
    return reinterpret_cast<F>(reinterpret_cast<void *>(gensym(name)->s_thing));
}

int visualizers_available()
{
    auto *list = reinterpret_cast<t_linklist *>(gensym("__visualizers_list__")->s_thing);
    return list ? static_cast<int>(linklist_getsize(list)) : 0;
}

// The buffer starts out empty, so with no name function bound the result is an empty string rather
// than stray bytes.
juce::String visualizer_name(int index)
{
    char name[512] = "";
    if (GetName get = bound<GetName>("visualizers_getname"))
        get(nullptr, index, name, sizeof name);
    return juce::String::fromUTF8(name);
}

juce::Font system_font()
{
    // The juce::Font is copied out of the t_jfont before that is destroyed; keeping a pointer into
    // it instead would dangle. A failed creation falls back to JUCE's default face at the same
    // size of 10.
    t_jfont *f = jfont_create(systemfontsym()->s_name, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 10.0);
    juce::Font font = f ? *jfont_juce_font(f) : juce::Font(10.0f);
    jfont_destroy(f);
    return font;
}

t_symbol *visualizer_key()
{
    static t_symbol *const key = gensym("visualizer_index");
    return key;
}

} // namespace

int SignalBubbleComponent::m_visualizer = -1;

SignalBubbleComponent::SignalBubbleComponent() : font(system_font())
{
    lineHeight = static_cast<int>(std::ceil(font.getHeight() + 2));
    visualizerCount = visualizers_available();
    // Only the first bubble reads the preference: once m_visualizer is 0 or more, later bubbles
    // take the static as it stands. Without a preference dictionary, stored stays 0, the first
    // visualizer.
    if (m_visualizer < 0) {
        t_atom_long stored = 0;
        if (t_dictionary *prefs = simpleprefs_dictionary())
            dictionary_getlong(prefs, visualizer_key(), &stored);
        m_visualizer = static_cast<int>(stored);
    }
    // A stored choice the visualizers lent now do not have starts over.
    if (m_visualizer < 0 || (visualizerCount > 0 && m_visualizer >= visualizerCount))
        m_visualizer = 0;
}

// Call this after each change of page or visualizer. The count is cut to what is left on the last
// page: with 24 channels, 16 shown and firstChannel at 16, it passes min(16, 8) = 8.
void SignalBubbleComponent::activateVisualizer()
{
    if (Activate activate = bound<Activate>("visualizers_activate"))
        activate(nullptr, m_visualizer, firstChannel, std::min(shownChannels, totalChannels - firstChannel));
}

void SignalBubbleComponent::getContentSize(int &width, int &height)
{
    width = contentWidth;
    // This must agree with the rows paintContent draws: the channel rows, two more lines when
    // there are several pages, then the visualizer's line. With 24 channels that is 16 + 2 + 1 =
    // 19 line heights; with 4 channels it is 4 + 1 = 5.
    height = lineHeight * shownChannels + (totalChannels > shownChannels ? 2 * lineHeight : 0) + lineHeight;
}

juce::String SignalBubbleComponent::pageText() const
{
    char text[128];
    // A translation has to keep three %d in this order. Channels are counted from 1 for the
    // reader, so firstChannel 16 of 24 reads "17 - 24 of 24".
    std::snprintf(text, sizeof text, str_tr("%d - %d of %d"), firstChannel + 1,
                  std::min(firstChannel + shownChannels, totalChannels), totalChannels);
    return juce::String::fromUTF8(text);
}

juce::String SignalBubbleComponent::visualizerText() const
{
    juce::String text = visualizer_name(m_visualizer);
    // The name after the arrow is the one the down key would choose. The modulo wraps it as
    // keyPressed does: at index 2 of 3 it is visualizer 0.
    if (visualizerCount >= 2)
        text << " (" << juce::String::charToString(0x2193) << " "
             << visualizer_name((m_visualizer + 1) % visualizerCount) << ")";
    return text;
}

void SignalBubbleComponent::paintContent(juce::Graphics &g, int width, int height)
{
    t_jrgba audio = {0, 0, 0, 1}, unused = {0, 0, 0, 1};
    jcolor_getcolor(gensym("audiocolor"), &audio, &unused);
    juce::Colour text = juce::Colours::black;
    jcolor_getjucecolor(gensym("vylwindow_posttext"), text);
    if (PaintChannels paint = bound<PaintChannels>("visualizers_paintchannels")) {
        // The shifted origin is for the channels alone. The saved state is restored at the end of
        // this block, after the context is destroyed, so the text below is laid out from the
        // content's own origin.
        juce::Graphics::ScopedSaveState kept(g);
        g.setOrigin(marginX / 2, marginY / 2);
        t_jrgba ink = {text.getFloatRed(), text.getFloatGreen(), text.getFloatBlue(), text.getFloatAlpha()};
        t_jgraphics *context = jgraphics_create_internal(g, {}, width, height);
        paint(context, firstChannel, std::min(shownChannels, totalChannels - firstChannel), &audio, &ink, width,
              height, lineHeight, m_visualizer);
        jgraphics_destroy(context);
    }
    g.setFont(font);
    auto line = [&](int row, const juce::String &s, float alpha) {
        g.setColour(text.withMultipliedAlpha(alpha));
        g.drawSingleLineText(s, 0, static_cast<int>(font.getAscent() + lineHeight * row + font.getDescent()));
    };
    // Text starts below a full page of rows even when the last page holds fewer channels, so it
    // does not jump while paging.
    int row = shownChannels;
    if (totalChannels > shownChannels) {
        line(row++, pageText(), 1.0f);
        line(row++, juce::String::fromUTF8(str_tr("Press Space for More")), 0.8f);
    }
    line(row, visualizerText(), 0.8f);
}

// The index is stored unchecked; keyPressed wraps it first. Being static, the choice also reaches
// other open bubbles at their next paint.
void SignalBubbleComponent::chooseVisualizer(int index)
{
    m_visualizer = index;
    if (t_dictionary *prefs = simpleprefs_dictionary())
        dictionary_appendlong(prefs, visualizer_key(), index);
}

// Handled keys return true even when there is only one page, so they go no further; any other key
// returns false and stays available to the component the bubble listens on.
bool SignalBubbleComponent::keyPressed(const juce::KeyPress &key)
{
    const int code = key.getKeyCode();
    const bool paged = totalChannels > shownChannels;
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::rightKey) {
        // With 40 channels this steps through 0, 16 and 32; the next step gives 48, past the end,
        // and returns to 0.
        if (paged && (firstChannel += shownChannels) >= totalChannels)
            firstChannel = 0;
    } else if (code == juce::KeyPress::leftKey) {
        // Stepping back past the start lands on the last full page rather than on a multiple of
        // 16: with 40 channels, 0 goes to 24, which shows 25 to 40.
        if (paged && (firstChannel -= shownChannels) < 0)
            firstChannel = totalChannels - shownChannels;
    } else if (code == juce::KeyPress::upKey) {
        // The inner max keeps the index at 0 when no visualizers are lent, where visualizerCount -
        // 1 would be -1.
        chooseVisualizer(m_visualizer - 1 < 0 ? std::max(0, visualizerCount - 1) : m_visualizer - 1);
    } else if (code == juce::KeyPress::downKey) {
        chooseVisualizer(m_visualizer + 1 >= visualizerCount ? 0 : m_visualizer + 1);
    } else {
        return false;
    }
    repaint();
    activateVisualizer();
    return true;
}

} // namespace vyl::editor
