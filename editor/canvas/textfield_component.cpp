/*
 * The in-box text editing component: beginning and ending an edit, the
 * editor's settings, font and colours taken from the box, the change
 * step that reports every change to the box before the key returns, the
 * mouse, and the component's place over the box's text.
 */
#include "textfield_component.h"

#include "auto_completion_component.h"
#include "box_component.h"
#include "patcher_component.h"
#include "vyl/attr_args.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mouse_hider.h"
#include "vyl/preferences.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jbox.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchercontroller.h"
#include "vyl/mess.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/textfield.h"

namespace vyl::editor {

namespace {

void controller_beginentertext(t_object *controller, t_object *box)
{
    jpatchercontroller_beginentertext(controller, box);
}

void controller_entertext(t_object *controller, t_object *box, long fixwidth, const char *text)
{
    jpatchercontroller_entertext(controller, box, fixwidth, text);
}

} // namespace

/* The patcher controller commits typed text as one undoable edit (which
   makes an object box's object anew); a test may put its own calls here. */
TextfieldControllerCalls &textfield_controller_calls()
{
    static TextfieldControllerCalls calls{controller_beginentertext, controller_entertext};
    return calls;
}

TextfieldComponent::TextfieldComponent(TextfieldHost *host, ZoomController *zoom)
    : ZoomableComponent(zoom), host(host), textfield(jbox_get_textfield(host->getBoxObject()))
{
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    updateMouseInterception();
}

TextfieldComponent::~TextfieldComponent()
{
    autoCompletion.reset();
    editor.reset();
}

t_object *TextfieldComponent::patcherView()
{
    return host->getCanvas()->getPatcherView();
}

t_object *TextfieldComponent::controller()
{
    return jpatcher_get_controller(host->getCanvas()->getPatcher());
}

void TextfieldComponent::beginEdit(const juce::KeyPress *key)
{
    if (editor) {
        editor->grabKeyboardFocus();
        return;
    }
    bool selectAll = textfield_get_selectallonedit(textfield);
    makeEditor();
    if (selectAll)
        editor->setHighlightedRegion({0, editor->getTotalNumChars()});
    updateMouseInterception();
    if (editor->isShowing())
        editor->grabKeyboardFocus();
    changed = false;
    juce::Component::SafePointer<TextfieldTextEditor> alive(editor.get());
    if (key && key->getKeyCode() != juce::KeyPress::returnKey)
        editor->keyPressed(*key);
    if (!alive)
        return;
    textfield_seteditview(textfield, patcherView());
    TextfieldHost *current = host->getCurrentEditBox();
    if (current && current != host)
        current->endEdit();
    host->setCurrentEditBox(host);
}

void TextfieldComponent::makeEditor()
{
    changed = false;
    editor = std::make_unique<TextfieldTextEditor>(host, this);
    editor->setIndents(0, 0);
    editor->setBorder(juce::BorderSize<int>(0));
    addAndMakeVisible(editor.get());
    editor->addListener(this);
    initialising = true;
    applyParameters();
    editor->setBounds(getLocalBounds());
    applyFont();
    loadText(patcherView());
    initialising = false;
}

void TextfieldComponent::applyParameters()
{
    editor->setPopupMenuEnabled(false);
    editor->setReadOnly(textfield_get_readonly(textfield));
    editor->setMultiLine(true, textfield_get_wordwrap(textfield));
    editor->setReturnKeyStartsNewLine(!(autoCompletion && autoCompletion->isVisible()));
    editor->setTabKeyUsedAsCharacter(true);
    editor->setScrollbarsShown(false);
    editor->setScrollToShowCursor(textfield_get_autoscroll(textfield));
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentWhite);
    int flags = static_cast<unsigned char>(textfield_get_justification(textfield));
    int horizontal = (flags & 2)   ? juce::Justification::right
                     : (flags & 4) ? juce::Justification::horizontallyCentred
                                   : juce::Justification::left;
    int vertical = (flags & 16)   ? juce::Justification::bottom
                   : (flags & 32) ? juce::Justification::verticallyCentred
                                  : juce::Justification::top;
    editor->setJustification(juce::Justification(horizontal | vertical));
}

void TextfieldComponent::applyFont()
{
    t_object *box = host->getBoxObject();
    int caret = editor->getCaretPosition();
    juce::Range<int> selection = editor->getHighlightedRegion();
    t_symbol *name = jbox_get_fontname(box);
    long face = static_cast<long>(object_attr_getlong(box, gensym("fontface")));
    int style = juce::Font::plain;
    if (face == 1 || face == 3)
        style |= juce::Font::bold;
    if (face == 2 || face == 3)
        style |= juce::Font::italic;
    double height = host->getCanvas()->getZoomFactor() * jbox_get_fontsize(box) * jgraphics_getfontscale();
    juce::Font font(name && name->s_name[0] ? name->s_name : "Courier", 1.0f, style);
    font.setHeight(static_cast<float>(font.getHeight() / font.getHeightInPoints() * height));
    editor->setFont(font);
    applyColours();
    editor->applyFontToAllText(font);
    editor->setCaretPosition(caret);
    editor->setCaretPosition(caret);
    if (!selection.isEmpty())
        editor->setHighlightedRegion(selection);
    object_method(patcherView(), gensym("commandupdate"));
}

static juce::Colour toolkit_colour(const t_jrgba &c)
{
    auto byte = [](double v) { return static_cast<juce::uint8>(v * 255.0); };
    return juce::Colour(byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha));
}

void TextfieldComponent::applyColours()
{
    t_object *box = host->getBoxObject();
    t_jrgba text{0, 0, 0, 1}, caret;
    if (zgetfn(box, gensym("gettextdisplaycolor")))
        object_method(box, gensym("gettextdisplaycolor"), box, &text);
    else
        object_attr_getjrgba(box, gensym("textcolor"), &text);
    caret = text;
    if (zgetfn(box, gensym("getcaretcolor")))
        object_method(box, gensym("getcaretcolor"), box, &caret);
    juce::Colour textColour = toolkit_colour(text);
    t_jrgba selection{0.5, 0.5, 0.5, 1};
    jcolor_getcolor(gensym(textColour.getBrightness() > 0.6f ? "patcher_box_selection" : "text_editingcolor"),
                    &selection, nullptr);
    editor->setColour(juce::TextEditor::textColourId, textColour);
    editor->setColour(juce::TextEditor::highlightedTextColourId, textColour);
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    editor->setColour(juce::TextEditor::highlightColourId, toolkit_colour(selection));
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::CaretComponent::caretColourId, toolkit_colour(caret));
}

void TextfieldComponent::loadText(t_object *view)
{
    juce::String text = juce::String::fromUTF8(textfield_getptr_forview(textfield, view));
    if (text == editor->getText())
        return;
    bool was = initialising;
    initialising = true; // a refresh from the box is not a change of the edit
    ++editor->nesting;   // nor typed text to feed through the key rules
#if VYL_JUCE_PATCHED
    editor->setTextSynchronous(text);
#else
    editor->setText(text, false);
#endif
    --editor->nesting;
    initialising = was;
}

void TextfieldComponent::textChangedSynchronously()
{
    if (initialising || !editor)
        return;
    MouseHider::getInstance()->hideUntilMouseMoves();
    t_object *box = host->getBoxObject();
    if (!changed && undoable && controller() && textfield_controller_calls().beginentertext)
        textfield_controller_calls().beginentertext(controller(), box);
    changed = true;
    host->textfieldComponentNotifyTextChanged(editor->getText().toRawUTF8());
    if (autoCompletion)
        autoCompletion->notifyTextChanged();
}

void TextfieldComponent::endEdit()
{
    if (!editor)
        return;
    // A completion filled in is already part of the editor's text.
    autoCompletion.reset();
    editor.reset();
    host->setCurrentEditBox(nullptr);
    textfield_seteditview(textfield, nullptr);
    updateMouseInterception();
    t_object *box = host->getBoxObject();
    t_object *view = patcherView();
    if (!changed) {
        if (zgetfn(box, gensym("entertext")))
            object_method(box, gensym("entertext"));
        return;
    }
    changed = false;
    PatcherComponent *canvas = host->getCanvas();
    if (undoable) {
        bool locked = canvas->getLocked();
        bool fix = !locked && preferences_getchar("autofixwidth") && textfield_get_autofixwidth(textfield);
        if (!locked && juce::ModifierKeys::currentModifiers.isAltDown())
            fix = !fix;
        if (t_object *c = controller(); c && textfield_controller_calls().entertext) {
            jpatchercontroller_setpatcherview(c, view);
            textfield_controller_calls().entertext(c, box, fix, nullptr);
            jpatchercontroller_setpatcherview(c, nullptr);
        }
    } else if (zgetfn(box, gensym("enter"))) {
        object_notify(view, gensym("keymessage_begin"), box);
        object_method(box, gensym("enter"));
        object_notify(view, gensym("keymessage_end"), box);
    }
    object_method(view, gensym("updatefind"));
}

void TextfieldComponent::dropEdit()
{
    if (!editor)
        return;
    autoCompletion.reset();
    editor.reset();
    if (host->getCurrentEditBox() == host)
        host->setCurrentEditBox(nullptr);
    textfield_seteditview(textfield, nullptr);
    changed = false;
}

void TextfieldComponent::somethingChanged()
{
    if (!editor)
        return;
    initialising = true;
    applyParameters();
    editor->setBounds(getLocalBounds());
    applyFont();
    loadText(nullptr);
    initialising = false;
}

void TextfieldComponent::editorKeyPressed(const juce::KeyPress &key)
{
    if (!autoCompletion)
        createAutoCompletion();
    if (!autoCompletion)
        return;
    autoCompletion->notifyKeyPressed(key);
    if (editor)
        editor->setReturnKeyStartsNewLine(!autoCompletion->isVisible());
}

void TextfieldComponent::createAutoCompletion()
{
    t_object *provider = jbox_get_autocompletion(host->getBoxObject());
    if (!provider || !editor)
        return;
    double left = 0, top = 0, right = 0, bottom = 0;
    textfield_get_textmargins(textfield, &left, &top, &right, &bottom);
    autoCompletion = std::make_unique<AutoCompletionComponent>(host, editor.get(), provider, int(bottom));
}

void TextfieldComponent::showAutocompletion()
{
    if (!autoCompletion)
        createAutoCompletion();
    if (autoCompletion)
        autoCompletion->tryToComplete(false);
}

void TextfieldComponent::editorMouseDown()
{
    if (autoCompletion)
        autoCompletion->notifyMouseDown();
}

void TextfieldComponent::handleSpaceBar()
{
    if (autoCompletion && autoCompletion->isVisible())
        autoCompletion->handleSpaceBar();
}

bool TextfieldComponent::handleListKey(const juce::KeyPress &key)
{
    if (!autoCompletion || !autoCompletion->listBoxVisible())
        return false;
    autoCompletion->notifyKeyPressed(key);
    return true;
}

bool TextfieldComponent::canCutOrCopy() const
{
    return editor && !editor->getHighlightedRegion().isEmpty();
}

void TextfieldComponent::updateMouseInterception()
{
    updateMouseInterception(host->getCanvas()->getLocked());
}

void TextfieldComponent::updateMouseInterception(bool locked)
{
    bool takes = editor || (locked && textfield_get_editonclick(textfield));
    setInterceptsMouseClicks(takes, takes);
}

void TextfieldComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    if (editor && !editor->getReturnKeyStartsNewLine())
        host->endEdit();
}

void TextfieldComponent::textEditorFocusLost(juce::TextEditor &)
{
    host->endEdit();
}

#if VYL_JUCE_PATCHED
/* Menu items such as Cut and Copy follow the selection. */
void TextfieldComponent::textEditorSelectionChanged(juce::TextEditor &)
{
    object_method(patcherView(), gensym("commandupdate"));
}
#endif

void TextfieldComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!editor) {
        if (textfield_get_editonclick(textfield)) {
            beginEdit();
            clickBeganEdit = true;
        }
        return;
    }
    editor->mouseDown(e.getEventRelativeTo(editor.get()));
}

void TextfieldComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (editor)
        editor->mouseDrag(e.getEventRelativeTo(editor.get()));
}

void TextfieldComponent::mouseUp(const juce::MouseEvent &e)
{
    if (editor) {
        editor->mouseUp(e.getEventRelativeTo(editor.get()));
        if (textfield_get_selectallonedit(textfield) && clickBeganEdit && !e.mouseWasDraggedSinceMouseDown()) {
            editor->moveCaretToEnd();
            editor->selectAll();
        }
    }
    clickBeganEdit = false;
}

void TextfieldComponent::resized()
{
    if (!editor)
        return;
    editor->setBounds(getLocalBounds());
    applyFont();
}

void TextfieldComponent::paint(juce::Graphics &graphics, const juce::AffineTransform &transform)
{
    if (editor || !object_attr_getlong(textfield, gensym("visible")))
        return;
    double x = 0, y = 0, width = 0, height = 0;
    getBoundsCanvasRelative(x, y, width, height);
    t_jgraphics *g = jgraphics_create_internal(graphics, transform, width, height);
    if (!g)
        return;
    // The field draws into whatever context its view holds.
    t_object *view = patcherView();
    patcherview_set_jgraphics(view, g);
    object_method(textfield, gensym("paint"), view);
    patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(g);
}

void TextfieldComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    x = y = width = height = 0;
    if (!getParentComponent())
        return;
    juce::Component &box = host->getHostComponent();
    double right, bottom;
    zoomController->componentPositionToCanvas(&box, 0, 0, x, y);
    zoomController->componentPositionToCanvas(&box, box.getWidth(), box.getHeight(), right, bottom);
    double left = 0, top = 0, marginRight = 0, marginBottom = 0;
    textfield_get_textmargins(textfield, &left, &top, &marginRight, &marginBottom);
    if (marginRight >= 3)
        marginRight -= 3;
    double b = BoxComponent::getMargin();
    width = right - x - (left + marginRight + 2 * b);
    height = bottom - y - (top + marginBottom + 2 * b);
    x += b + left;
    y += b + top;
}

} // namespace vyl::editor
