/*
 * The box component's side of typing a box's text in place: it owns the
 * text component of a box that has a text field, says when the box may be
 * edited, begins the edit on a key, a call or the keyboard focus, and
 * carries what the editor reports to the box object: keys for its key
 * filter, each change of the text, a click on a character.
 */
#include "box_component.h"

#include <algorithm>

#include "focus_keeper.h"
#include "patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/mouse_hider.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/textfield.h"

namespace vyl::editor {

void BoxComponent::makeTextfieldComponent()
{
    t_object *field = jbox_get_textfield(box);
    if (!field)
        return;
    textfieldComponent = std::make_unique<TextfieldComponent>(this, zoomController);
    // A box edited unlocked (the object box) commits its text through the
    // patcher's controller, as one undoable edit.
    static t_symbol *const editwhenunlocked = gensym("editwhenunlocked");
    textfieldComponent->undoable = object_attr_getchar(field, editwhenunlocked) != 0;
    addAndMakeVisible(textfieldComponent.get());
    // A component not yet placed places its text when it is (moved()).
    if (!getBounds().isEmpty())
        textfieldComponent->updateComponentBounds();
}

bool BoxComponent::canEdit()
{
    if (!textfieldComponent || doesDisplayPatcherView())
        return false;
    if (object_attr_getchar(textfieldComponent->textfield, gensym("editwhenunlocked")) || canvas->getLocked())
        return true;
    return !isSelected() && canvas->getAutoLockUnselected(this);
}

bool BoxComponent::beginEdit(const juce::KeyPress *key)
{
    if (!canEdit())
        return false;
    setMouseClickGrabsKeyboardFocus(false);
    setWantsKeyboardFocus(false);
    toFront(false);
    textfieldComponent->beginEdit(key);
    repaint();
    MouseHider::getInstance()->hideUntilMouseMoves();
    return true;
}

// The box may be replaced (and this component freed) while the text is
// handed on; what follows touches it only while it lives.
void BoxComponent::endEdit()
{
    if (!textfieldComponent || doesDisplayPatcherView())
        return;
    juce::Component::SafePointer<BoxComponent> alive(this);
    PatcherComponent *owner = canvas;
    notify_canhilite(owner->getLocked());
    textfieldComponent->endEdit();
    if (!alive)
        return;
    owner->boxnotify_zorder(box);
    if (!alive)
        return;
    juce::ComponentPeer *peer = getPeer();
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    bool peerHasFocus = peer && focused && peer->getComponent().isParentOf(focused);
    if (!peerHasFocus)
        if (auto *container = findParentComponentOfClass<FocusKeeper>())
            container->rememberFocus(this);
}

void BoxComponent::setTextHighlightedRegion(long start, long length)
{
    TextfieldTextEditor *editor = isEditing() && !doesDisplayPatcherView() ? textfieldComponent->getEditor() : nullptr;
    if (!editor)
        return;
    if (length < 0)
        length = editor->getTotalNumChars();
    editor->setHighlightedRegion({static_cast<int>(start), static_cast<int>(std::max(start + length, start))});
}

void BoxComponent::setTextCaretPosition(long position)
{
    if (TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr)
        editor->setCaretPosition(static_cast<int>(position));
}

void BoxComponent::insertText(const char *utf8)
{
    TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr;
    if (!editor)
        return;
    juce::String text = juce::String::fromUTF8(utf8 ? utf8 : "");
    editor->clear();
    editor->setCaretPosition(0);
    editor->insertTextAtCaret(text);
    editor->setCaretPosition(text.length());
}

bool BoxComponent::canCutOrCopyTextEditing()
{
    return textfieldComponent && !doesDisplayPatcherView() && textfieldComponent->canCutOrCopy();
}

void BoxComponent::menu_cut()
{
    if (TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr) {
        editor->copy();
        editor->cut();
    }
}

void BoxComponent::menu_copy()
{
    if (TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr)
        editor->copy();
}

void BoxComponent::menu_paste()
{
    if (TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr)
        editor->paste();
}

void BoxComponent::menu_clear()
{
    if (TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr)
        editor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
}

void BoxComponent::menu_selectall()
{
    if (TextfieldTextEditor *editor = isEditing() ? textfieldComponent->getEditor() : nullptr)
        editor->selectAll();
}

bool BoxComponent::keyPressedFilter(juce::KeyPress &key)
{
    static t_symbol *const keyfilter = gensym("keyfilter");
    t_object *object = jbox_get_object(box);
    if (!object || !zgetfn(object, keyfilter))
        return true;
    long flags = key.getModifiers().getRawFlags();
    long code = vyl_keycode_from_juce_keycode(key.getKeyCode());
    long modifiers = vyl_modifiers_from_juce_modifier_keys(flags, 0);
    long character = vyl_character_from_juce_keypress(key.getKeyCode(), flags, key.getTextCharacter());
    bool keep = object_method(object, keyfilter, canvas->getPatcherView(), &code, &modifiers, &character) != nullptr;
    key = juce::KeyPress(static_cast<int>(juce_keycode_from_vyl_keycode(code)),
                         juce::ModifierKeys(static_cast<int>(juce_modifiers_from_vyl_modifiers(modifiers))),
                         static_cast<juce::juce_wchar>(juce_textcharacter_from_vyl_character(character)));
    return keep;
}

/* The completion list of the edited text would take the key here; boxes
   offer no completion yet. */
void BoxComponent::notify_textsettings()
{
    if (textfieldComponent)
        textfieldComponent->somethingChanged();
}

void BoxComponent::notify_textmargins()
{
    if (textfieldComponent)
        textfieldComponent->updateComponentBounds();
}

void BoxComponent::notify_editonclick()
{
    if (textfieldComponent)
        textfieldComponent->updateMouseInterception();
}

void BoxComponent::editorKeyPressed(const juce::KeyPress &key)
{
    if (textfieldComponent)
        textfieldComponent->editorKeyPressed(key);
}

void BoxComponent::showAutocompletion()
{
    if (textfieldComponent && !canvas->getLocked())
        textfieldComponent->showAutocompletion();
}

void BoxComponent::textfieldComponentNotifyTextChanged(const char *utf8)
{
    static t_symbol *const settext = gensym("settext");
    if (zgetfn(box, settext))
        object_method(box, settext, utf8);
    updateComponentBounds(); // the box may have grown
    if (annotationShown)
        showAnnotation();
}

void BoxComponent::textfieldComponentMouseDownOnCharacter(long index, juce::juce_wchar character,
                                                          const juce::String &word)
{
    static t_symbol *const mousedownonchar = gensym("mousedownonchar");
    if (zgetfn(box, mousedownonchar))
        object_method(box, mousedownonchar, reinterpret_cast<void *>(index),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(character)),
                      const_cast<char *>(word.toRawUTF8()));
    if (textfieldComponent && !doesDisplayPatcherView())
        textfieldComponent->editorMouseDown();
}

TextfieldHost *BoxComponent::getCurrentEditBox()
{
    return canvas->getGestures().textEdit.getHost();
}

void BoxComponent::setCurrentEditBox(TextfieldHost *editing)
{
    canvas->getGestures().textEdit.setHost(editing);
}

void BoxComponent::keyPressedFromContentComponent(const juce::KeyPress &key)
{
    canvas->keyPressedFromContentComponent(key);
}

} // namespace vyl::editor
