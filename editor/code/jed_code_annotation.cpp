/*
 * Where an annotation shows (the row below its line, while on screen) and
 * how its button and strip paint.
 */
#include "jed_code_annotation.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor::code {
// Draws one annotation over the editor and keeps it in place. The annotation owns a button and a
// strip, and both refer back to it for the editor, the font and each other. It listens to the
// editor, so a scroll or a font change runs updateComponents(), which sets their visibility and
// bounds. The folded state lives in the button: a click flips it and repaints the strip, whose
// paint() reads it.
JedCodeAnnotationButtonComponent::JedCodeAnnotationButtonComponent(JedCodeAnnotation &annotation)
    : annotation(annotation)
{
    setAlwaysOnTop(true);
}

void JedCodeAnnotationButtonComponent::paint(juce::Graphics &g)
{
    g.setColour(jcolor_named("vylwindow_errorbackground"));
    g.fillEllipse(1.0f, 1.0f, static_cast<float>(getWidth() - 2), static_cast<float>(getHeight() - 2));
    const juce::Font font = annotation.getCodeEditor().getFont();
    g.setFont(font);
    g.setColour(jcolor_named("vylwindow_errortext"));
    const int x = juce::roundToInt(getWidth() / 2.0 - font.getStringWidthFloat("!") / 2.0);
    g.drawSingleLineText("!", x, static_cast<int>(font.getAscent()) + 1);
}

void JedCodeAnnotationButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    // JUCE sends the release to the component that was pressed, wherever the pointer is by then,
    // so dragging off the button before releasing cancels the click.
    if (e.eventComponent != this || !contains(e.getPosition()))
        return;
    expanded = !expanded;
    annotation.getStrip().repaint();
}

JedCodeAnnotationLineComponent::JedCodeAnnotationLineComponent(JedCodeAnnotation &annotation)
    : annotation(annotation)
{
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
}

void JedCodeAnnotationLineComponent::paint(juce::Graphics &g)
{
    if (!annotation.getButton().isExpanded())
        return;
    JedCodeEditorComponent &editor = annotation.getCodeEditor();
    const juce::Font font = editor.getFont();
    const juce::String line =
        editor.getDocument().getLine(annotation.getLine() - 1).trimCharactersAtEnd("\r\n");
    // The strip begins at the text's first column, so x0 counts from there. With tab size 4,
    // "\tab" fills 6 columns, and at 8 pixels a character x0 is 8 * (6 + 2) + 4 = 68.
    const int t = convertTabs(line, editor.getTabSize()).length();
    g.setFont(font);
    g.setColour(jcolor_named("vylwindow_posttext"));
    const int x0 = juce::roundToInt(editor.getCharWidth() * (t + 2)) + 4;
    if (getWidth() > x0 || !annotation.getShownText().isEmpty())
        g.drawFittedText(annotation.getShownText(), x0, 0, getWidth() - x0, getHeight(),
                         juce::Justification::centredRight, 1, 0.85f);
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::ColourGradient shade(juce::Colour(255, 255, 255).withAlpha(static_cast<juce::uint8>(204)), 0, 0,
                               juce::Colour(46, 46, 46).withAlpha(static_cast<juce::uint8>(25)), 0, h, false);
    shade.addColour(0.48, juce::Colour(193, 193, 193).withAlpha(static_cast<juce::uint8>(38)));
    shade.addColour(0.52, juce::Colour(46, 46, 46).withAlpha(static_cast<juce::uint8>(25)));
    g.setGradientFill(shade);
    g.fillAll();
    g.setColour(juce::Colour(229, 229, 229));
    g.drawLine(0, 0, w, 0);
    g.setColour(juce::Colour(209, 209, 209));
    g.drawLine(0, h, w, h);
}

JedCodeAnnotation::JedCodeAnnotation(JedCodeAnnotationComponent &holder, int type, const juce::String &message,
                                     int line, int column)
    : holder(holder), button(std::make_unique<JedCodeAnnotationButtonComponent>(*this)),
      strip(std::make_unique<JedCodeAnnotationLineComponent>(*this)), type(type), message(message), line(line),
      column(column)
{
    holder.getCodeEditor().addJedListener(this);
}

JedCodeAnnotation::~JedCodeAnnotation()
{
    // Needs the editor alive, so the holder must drop its annotations before its editor.
    holder.getCodeEditor().removeJedListener(this);
}

/* Shown on the row below the annotated line while that row is on screen. */
void JedCodeAnnotation::updateComponents()
{
    JedCodeEditorComponent &editor = holder.getCodeEditor();
    const int first = editor.getFirstLineOnScreen();
    const int last = juce::jmin(first + editor.getNumLinesOnScreen() + 1, editor.getDocument().getNumLines());
    const bool shown = line > first && line <= last;
    button->setVisible(shown);
    strip->setVisible(shown);
    if (!shown)
        return;
    // Taken as a zero-based index, the one-based line already names the next row. The bounds are
    // relative to the editor, so its position is added to get the holder's coordinates.
    const juce::Rectangle<int> c =
        editor.getCharacterBounds(juce::CodeDocument::Position(editor.getDocument(), line, 0));
    strip->setBounds(editor.getX() + c.getX(), editor.getY() + c.getY(), editor.getWidth() - c.getX(), c.getHeight());
    button->setBounds(4, editor.getY() + c.getY(), editor.getLineHeight(), c.getHeight());
    // Unchanged bounds cause no repaint by themselves, yet the text or font may be new.
    button->repaint();
    strip->repaint();
}

} // namespace vyl::editor::code
