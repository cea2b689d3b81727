/*
 * The text window's frame: its three parts, their layout, searching the
 * document for the find bar's text, and the status line's tracking of the
 * pointer and the caret.
 */
#include "jed_frame_component.h"

#include <cstdio>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"
#include "vyl/translation.h"

namespace vyl::editor::code {
namespace {

// Assembles the window's content and keeps its status line current. The frame builds editor, find
// bar and status line together and attaches the status line to the code editor twice: as mouse
// listener, for the pointer's line, and as change listener, for a caret moved by keys. The status
// line stores both lines zero-based, with -1 for none, and repaints when one changes; the error
// text is fetched from the owner whenever it is painted or hit-tested.
constexpr int k_status_height = 20;

} // namespace

JedFrameComponent::JedFrameComponent(t_object *owner) : owner(owner)
{
    makeEditorComponents();
    resized();
}

JedFrameComponent::~JedFrameComponent()
{
    // The code editor holds plain pointers to the status line, and the status line a reference to
    // the text editor, so the links go first and the editor last.
    detachStatusLine();
    statusLine.reset();
    findBar.reset();
    textEditor.reset();
}

void JedFrameComponent::detachStatusLine()
{
    // Nothing is built yet when the constructor's first build arrives here.
    if (!textEditor)
        return;
    JedCodeEditorComponent &code = textEditor->getCodeEditor();
    // Drops every change listener of the editor, not just the status line.
    code.removeAllChangeListeners();
    if (statusLine)
        code.removeMouseListener(statusLine.get());
}

void JedFrameComponent::makeEditorComponents()
{
    detachStatusLine();
    statusLine.reset();
    textEditor = std::make_unique<JedTextEditor>(owner);
    findBar = std::make_unique<FindComponent>(false);
    findBar->setFindMaster(owner);
    addAndMakeVisible(textEditor->getAnnotationComponent());
    addChildComponent(*findBar);
    statusLine = std::make_unique<JedLineComponent>(owner, *textEditor);
    addAndMakeVisible(*statusLine);
    JedCodeEditorComponent &code = textEditor->getCodeEditor();
    code.addMouseListener(statusLine.get(), false);
    code.addChangeListener(statusLine.get());
}

void JedFrameComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // A hidden bar takes no height: a frame 400 high then gives the editor 380 and the status line
    // the last 20. The jmax below keeps the editor's height from going negative in a very low
    // frame.
    const int b = findBar->isVisible() ? FindComponent::barHeight : 0;
    findBar->setBounds(0, 0, w, b);
    textEditor->getAnnotationComponent().setBounds(0, b, w, juce::jmax(0, h - b - k_status_height));
    statusLine->setBounds(0, h - k_status_height, w, k_status_height);
}

void JedFrameComponent::showFind(bool show)
{
    findBar->setVisible(show);
    resized();
    // On hiding, the editor takes the focus if the bar still has it or if nothing in the frame
    // does; otherwise the focus stays where it is.
    if (show)
        findBar->activateFind(true);
    else if (findBar->hasKeyboardFocus(true) || !hasKeyboardFocus(true))
        textEditor->getCodeEditor().grabKeyboardFocus();
}

void JedFrameComponent::find(bool forward)
{
    const juce::String wanted = findBar->getFindText();
    if (wanted.isEmpty())
        return;
    JedCodeEditorComponent &code = textEditor->getCodeEditor();
    juce::CodeDocument &doc = textEditor->getDocument();
    const juce::String text = doc.getAllContent();
    // selectRegion() leaves the caret at the match's end, so a repeated search moves on. In "ab ab
    // ab" with the caret at 5, forward finds the match at 6; with the caret at 8 it wraps to 0.
    // Backward from 5 searches "ab a" and finds 0.
    const int caret = code.getCaretPos().getPosition();
    int at = -1;
    if (forward) {
        at = text.indexOfIgnoreCase(caret, wanted);
        if (at < 0)
            at = text.indexOfIgnoreCase(wanted);
    } else {
        // Only matches that end before caret - 1: the one ending at the
        // caret (the last found) is skipped.
        at = text.substring(0, juce::jmax(0, caret - 1)).lastIndexOfIgnoreCase(wanted);
        if (at < 0)
            at = text.lastIndexOfIgnoreCase(wanted);
    }
    if (at < 0)
        return;
    code.selectRegion(juce::CodeDocument::Position(doc, at), juce::CodeDocument::Position(doc, at + wanted.length()));
    code.grabKeyboardFocus();
}

JedLineComponent::JedLineComponent(t_object *owner, JedTextEditor &editor) : owner(owner), editor(editor)
{
    getCaretPosition();
}

juce::Font JedLineComponent::statusFont()
{
    return juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), 13.0f, juce::Font::plain);
}

// Tells whether the caret changed line since the last call and remembers the new line, so callers
// can skip needless repaints.
bool JedLineComponent::getCaretPosition()
{
    const int line = editor.getCodeEditor().getCaretPos().getLineNumber();
    if (line == caretLine)
        return false;
    caretLine = line;
    return true;
}

juce::String JedLineComponent::getErrorStatus() const
{
    // Stays null without an owner or when the owner sets nothing; the status then reads as empty.
    char *status = nullptr;
    if (owner)
        object_method(owner, gensym("geterrorstatus"), &status);
    return status ? juce::String::fromUTF8(status) : juce::String();
}

int JedLineComponent::errorStatusWidth(const juce::String &status) const
{
    // 15 is the gap that paint() leaves at the right edge. In a bar 400 wide, a text of 150 takes
    // 165; one of 200 would take 215, over half, and gets all 400.
    const int w = statusFont().getStringWidth(status) + 15;
    return w > getWidth() / 2 ? getWidth() : w;
}

bool JedLineComponent::mouseOverErrorStatus(const juce::MouseEvent &e) const
{
    const juce::String status = getErrorStatus();
    return status.containsIgnoreCase("line") && e.x > getWidth() - errorStatusWidth(status);
}

void JedLineComponent::selectErrorStatusLine()
{
    const juce::String status = getErrorStatus();
    const int word = status.indexOf("line");
    if (word < 0)
        return;
    int line = -1;
    const std::string rest = status.substring(word + 5).toStdString();
    if (std::sscanf(rest.c_str(), "%d", &line) == 1 && line != -1 && owner)
        object_method(owner, gensym("selectline"), reinterpret_cast<void *>(static_cast<t_ptr_int>(line)));
}

juce::String JedLineComponent::lineText() const
{
    juce::String text;
    if (mouseLine != -1)
        text << juce::String::fromUTF8(str_tr("Cursor Line")) << ": " << (mouseLine + 1) << "   ";
    if (caretLine != -1)
        text << juce::String::fromUTF8(str_tr("Insertion Point Line")) << ": " << (caretLine + 1);
    return text;
}

void JedLineComponent::mouseMove(const juce::MouseEvent &e)
{
    if (e.eventComponent == this) {
        const bool over = mouseOverErrorStatus(e);
        if (over != hover) {
            hover = over;
            repaint();
        }
        setMouseCursor(hover ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        return;
    }
    JedCodeEditorComponent &code = editor.getCodeEditor();
    // The event came from the code editor, which this component listens to, so its position is
    // converted to that editor's coordinates.
    const juce::MouseEvent local = e.getEventRelativeTo(&code);
    const int line = code.getPositionAt(local.x, local.y).getLineNumber();
    if (line != mouseLine) {
        mouseLine = line;
        repaint();
    }
}

void JedLineComponent::mouseExit(const juce::MouseEvent &)
{
    if (hover || mouseLine != -1) {
        hover = false;
        mouseLine = -1;
        repaint();
    }
}

void JedLineComponent::mouseUp(const juce::MouseEvent &e)
{
    if (e.eventComponent == this) {
        if (mouseOverErrorStatus(e))
            selectErrorStatusLine();
    } else if (getCaretPosition()) {
        // A click in the code may have moved the caret to another line.
        repaint();
    }
}

void JedLineComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    if (getCaretPosition())
        repaint();
}

void JedLineComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_named(editor.getAnnotationComponent().isInActiveWindow() ? "toolbar_background_active"
                                                                       : "toolbar_background_inactive"));
    g.setColour(jcolor_named("jed_linenumber_text"));
    juce::Font font = statusFont();
    g.setFont(font);
    const juce::String text = lineText();
    if (text.isNotEmpty())
        g.drawText(text, 10, 0, font.getStringWidth(text) + 5, getHeight(), juce::Justification::centredLeft, true);
    const juce::String status = getErrorStatus();
    if (status.isEmpty())
        return;
    const int s = errorStatusWidth(status);
    // Set after the left text is drawn, so that the error status alone looks like a link.
    font.setUnderline(hover);
    g.setFont(font);
    g.drawText(status, getWidth() - s, 0, s - 15, getHeight(), juce::Justification::centredRight, true);
}

} // namespace vyl::editor::code
