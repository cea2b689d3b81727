/*
 * Keys typed while the canvas itself has the keyboard focus.  Unlocked,
 * they edit: arrows move the selection or walk boxes and cords, Delete
 * removes, Tab lets the selection go, a key starts typing into a selected
 * box, and single keys run the key commands of the "patcher" context.  In
 * every mode the canvas keeps the process's list of held keys, so that the
 * key objects hear one key-down and one key-up per physical key however
 * many canvases see it; the view's key delegate gets what the editor
 * leaves.  In parameter-mapping mode the keys move the learn target.
 */
#include <algorithm>
#include <vector>

#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/types.h"
#include "vyl/jpatchline.h"
#include "vyl/preferences.h"
#include "vyl/quittask.h"

namespace vyl::editor {

// One table shared by all canvases and filled by the editor_set_ functions at the end. An entry
// may be null, so test it before each call.
PatcherComponent::OutsideCalls PatcherComponent::s_outsideCalls;
// The presses now held, shared by all canvases. noteKeyDown adds to the list,
// keyStateChangedFromContentComponent takes released keys out, and entries are matched by key
// code.
juce::Array<juce::KeyPress> PatcherComponent::s_current_keys_down;

namespace {

/* Keys still held when the application quits go with it: the toolkit
   counts its key records when the program ends, after the canvases. */
void forget_held_keys(void *)
{
    PatcherComponent::s_current_keys_down.clear();
}

/* Whether the key is the shortcut of a menu command: it runs the command,
   and the key objects do not hear it. */
bool runs_a_command(const juce::KeyPress &key)
{
    auto *commands = static_cast<juce::ApplicationCommandManager *>(jm_getcommandmanager());
    return commands && commands->getKeyMappings()->findCommandForKeyPress(key) != 0;
}

bool debugger_holds_main_loop()
{
    return PatcherComponent::s_outsideCalls.debuggerHoldsMainLoop &&
           PatcherComponent::s_outsideCalls.debuggerHoldsMainLoop();
}

bool is_arrow(int code)
{
    return code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey ||
           code == juce::KeyPress::rightKey;
}

// 1 up, 2 down, 3 left, 4 right, as the patcher's box search counts them.
long direction_of(int code)
{
    // Whatever is not up, down or left comes out as 4, so callers check is_arrow first.
    if (code == juce::KeyPress::upKey)
        return 1;
    if (code == juce::KeyPress::downKey)
        return 2;
    return code == juce::KeyPress::leftKey ? 3 : 4;
}

bool view_flag(t_object *view, const char *name)
{
    return view && object_attr_getlong(view, gensym(name)) != 0;
}

t_atom object_atom(t_object *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

// The patcher's cords into (or out of) a box, in the patcher's cord order.
std::vector<t_atom> cords_of(t_object *patcher, t_object *box, bool incoming)
{
    std::vector<t_atom> out;
    // A cord runs from box1 to box2, so incoming cords are those whose box2 is the box and
    // outgoing ones those whose box1 is. An empty result skips the sort and is returned as it is.
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        if ((incoming ? jpatchline_get_box2(line) : jpatchline_get_box1(line)) == box)
            out.push_back(object_atom(line));
    if (!out.empty())
        jpatcher_sortlines(patcher, static_cast<long>(out.size()), out.data());
    return out;
}

// The key command bound to one character in the "patcher" context: the
// record's atoms, or null.
t_atom *lookup_key_command(juce::juce_wchar character)
{
    t_object *app = gensym("vyl")->s_thing;
    if (!app || character <= 0)
        return nullptr;
    // Eight bytes are enough for one character, since UTF-8 takes at most four and the terminator
    // one more.
    char text[8] = {0};
    juce::String(juce::String::charToString(character)).copyToUTF8(text, sizeof text);
    t_atom args[2];
    atom_setsym(args, gensym("patcher"));
    atom_setsym(args + 1, gensym(text));
    t_atom rv = {};
    object_method_typed(app, gensym("lookupcommand"), 2, args, &rv);
    if (atom_gettype(&rv) != ATOMTYPE_OBJ)
        return nullptr;
    // The object atom carries a pointer to an array of atoms, not a real object. Element 2 is the
    // message to send; callKeyCommand also reads element 0 as a number and passes on everything
    // from element 3.
    auto *record = static_cast<t_atom *>(atom_getobj(&rv));
    t_symbol *message = record ? atom_getsym(record + 2) : nullptr;
    return message && message != gensym("") ? record : nullptr;
}

} // namespace

// Mapping mode takes the key over completely. Otherwise cord making comes first, then editing,
// then the view's key delegate if the key is still unused. The key is recorded for the key objects
// whether or not it was used, unless the debugger holds the main loop or the key is a menu
// shortcut.
bool PatcherComponent::keyPressedFromContentComponent(const juce::KeyPress &key)
{
    if (view_flag(patcherView, "ismappingenabled"))
        return keyPressedInMappingMode(key);
    // Commands, delegates and key callbacks can run code that deletes this canvas. After each such
    // step alive is tested before a member is touched; used is a local and can still be returned.
    juce::Component::SafePointer<PatcherComponent> alive(this);
    const juce::juce_wchar c = key.getTextCharacter();
    const bool zoomOrHand = c == 'H' || c == 'Z' || c == 'h' || c == 'z';
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;
    bool used = false;
    if (gestures.cordMaking.isActive() && escape) {
        gestures.cordMaking.abandon(true);
        used = true;
    } else if (gestures.cordMaking.isActive() && !zoomOrHand) {
        // While a cord is being made other keys are swallowed, but H and Z in either case go on to
        // the editing branch, even with the mouse button down.
        used = true;
    } else if (!getLocked() && (!insideMouseDown || zoomOrHand)) {
        used = keyPressedForEditing(key, zoomOrHand);
    }
    if (!alive)
        return used;
    if (!used && patcherView)
        if (t_object *delegate = object_attr_getobj(patcherView, gensym("keydelegate")))
            used = sendKeyMessageToObject(delegate, key, gensym("key"));
    if (!alive)
        return used;
    if (!debugger_holds_main_loop() && !runs_a_command(key))
        noteKeyDown(key);
    if (used)
        return true;
    if (escape && alive && patcherView)
        object_method(patcherView, gensym("finddoneclicked"));
    return false;
}

bool PatcherComponent::keyPressedForEditing(const juce::KeyPress &key, bool zoomOrHand)
{
    bool used = false;
    // An H or Z typed during a mouse press skips navigation, moving, deleting and typing and goes
    // on to the key commands, so it cannot disturb the selection being dragged.
    if (!zoomOrHand || !insideMouseDown) {
        if (navigateWithKey(key, used))
            return used;
        if (moveSelectionWithKey(key))
            return true;
        const int code = key.getKeyCode();
        if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) &&
            (selectedBoxes.getNumSelected() > 0 || selectedPatchlines.getNumSelected() > 0)) {
            // The key counts as used even when the debugger prevents the deletion, so it does not
            // go on to start typing into the box.
            if (!debugger_holds_main_loop())
                deleteSelection();
            return true;
        }
        if (typeIntoSelectedBox(key))
            return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && inspectorButton) {
        freeInspectorButtonIfSafe();
        return true;
    }
    return runKeyCommand(key);
}

// Command and Option with arrows walk boxes and cords, Tab lets go of the
// selection.  Answers whether the key was decided here (used or not).
bool PatcherComponent::navigateWithKey(const juce::KeyPress &key, bool &used)
{
    const long mods = modifiers_of(key.getModifiers());
    const int code = key.getKeyCode();
    if (held(mods, MODIFIER_COMMAND)) {
        // Decided but not used: Command with a key other than an arrow ends the editing step here.
        // Command-Delete, for example, deletes nothing and goes on to the key delegate.
        if (!is_arrow(code))
            return true;
        t_object *next = nullptr;
        // The walk starts from the first selected box, or picks the patcher's first object when no
        // box is selected.
        if (selectedBoxes.getNumSelected() > 0)
            jpatcher_findnextbox(patcher, patcherView, selectedBoxes.getSelectedItem(0)->getObject(),
                                 direction_of(code), 0, nullptr, &next);
        else
            next = jpatcher_get_firstobject(patcher);
        BoxComponent *c = next ? boxComponentFromBox(next) : nullptr;
        if (!c)
            return true;
        selectedPatchlines.deselectAll();
        selectedBoxes.setSelectedComponents({c});
        if (t_object *b = c->box) {
            t_rect r = {0, 0, 0, 0};
            jbox_get_rect_for_view(b, patcherView, &r);
            scrollViewportToShow(&r, true);
        }
        used = true;
        return true;
    }
    if (held(mods, MODIFIER_OPTION) && is_arrow(code) && !getPresentation()) {
        // With neither exactly one box nor exactly one cord selected this answers false and the
        // key falls through. Option-Right with two boxes and no cord selected therefore moves the
        // boxes.
        used = selectAlongCords(code);
        return used;
    }
    if (code == juce::KeyPress::tabKey) {
        selectedBoxes.deselectAll();
        selectedPatchlines.deselectAll();
        forgetGroupIndividualBox();
        grabKeyboardFocus();
        used = true;
        return true;
    }
    return false;
}

bool PatcherComponent::selectAlongCords(int code)
{
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    if (selectedBoxes.getNumSelected() == 1) {
        t_object *b = selectedBoxes.getSelectedItem(0)->getObject();
        if (up || down) {
            // Up takes the first incoming cord and Down the first outgoing one. A box without such
            // a cord is still deselected, which leaves nothing selected; Left and Right are used
            // up without effect.
            std::vector<t_atom> cords = cords_of(patcher, b, up);
            selectedBoxes.deselectAll();
            if (!cords.empty())
                if (PatchlineComponent *c = patchlineComponentFromLine(static_cast<t_object *>(atom_getobj(&cords[0]))))
                    selectedPatchlines.setSelectedComponents({c});
        }
        return true;
    }
    if (selectedPatchlines.getNumSelected() != 1)
        return false;
    t_object *line = selectedPatchlines.getSelectedItem(0)->getObject();
    t_object *from = jpatchline_get_box1(line), *to = jpatchline_get_box2(line);
    if (up || down) {
        if (BoxComponent *c = boxComponentFromBox(up ? from : to)) {
            selectedPatchlines.deselectAll();
            selectedBoxes.setSelectedComponents({c});
        }
        return true;
    }
    // Left and Right step among the cords that share either end with this one. If the source feeds
    // A and B and the destination receives B and C, the list is A, B, C; the none_of test keeps B
    // from appearing twice.
    std::vector<t_atom> siblings = cords_of(patcher, from, false);
    for (const t_atom &a : cords_of(patcher, to, true))
        if (std::none_of(siblings.begin(), siblings.end(),
                         [&](const t_atom &s) { return atom_getobj(&s) == atom_getobj(&a); }))
            siblings.push_back(a);
    jpatcher_sortlines(patcher, static_cast<long>(siblings.size()), siblings.data());
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](const t_atom &s) { return atom_getobj(&s) == line; });
    long index = at - siblings.begin() + (code == juce::KeyPress::leftKey ? -1 : 1);
    // The step stops at the ends and does not wrap: with three cords, Right from index 2 gives 3,
    // which is clamped back to 2.
    index = std::clamp(index, 0L, static_cast<long>(siblings.size()) - 1);
    if (PatchlineComponent *c = patchlineComponentFromLine(static_cast<t_object *>(atom_getobj(&siblings[index]))))
        selectedPatchlines.setSelectedComponents({c});
    return true;
}

juce::Point<double> PatcherComponent::arrowKeyMoveDelta(const juce::KeyPress &key) const
{
    double sx = 1, sy = 1;
    // Shift inverts the snap setting. The step is the grid size when exactly one of the two is on,
    // otherwise one unit; with snapping on and a 15 by 15 grid, Left gives {-15, 0} and Shift-Left
    // {-1, 0}.
    if (view_flag(patcherView, "gridsnap") != key.getModifiers().isShiftDown())
        jpatcher_get_gridsize(patcher, &sx, &sy);
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
        return {0, -sy};
    if (code == juce::KeyPress::downKey)
        return {0, sy};
    if (code == juce::KeyPress::leftKey)
        return {-sx, 0};
    if (code == juce::KeyPress::rightKey)
        return {sx, 0};
    return {0, 0};
}

bool PatcherComponent::moveSelectionWithKey(const juce::KeyPress &key)
{
    if (!is_arrow(key.getKeyCode()) || selectedBoxes.getNumSelected() == 0 || gestures.boxMove.isMoving())
        return false;
    juce::Point<double> d = arrowKeyMoveDelta(key);
    // Each key press is a complete move with its own begin and end. The isMoving test above keeps
    // it from starting inside a move already under way.
    gestures.boxMove.beginMoveSelectedBoxes(false);
    gestures.boxMove.moveBoxes(d.x, d.y);
    gestures.boxMove.endMoveBoxes();
    return true;
}

bool PatcherComponent::typeIntoSelectedBox(const juce::KeyPress &key)
{
    if (selectedBoxes.getNumSelected() != 1 || selectedPatchlines.getNumSelected() != 0 ||
        key.getKeyCode() == juce::KeyPress::escapeKey)
        return false;
    // With the preference off only Return opens the box for editing, and other characters stay
    // available as key commands.
    if (!preferences_getchar("autoboxedit_patching") && key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    if (held(modifiers_of(key.getModifiers()), MODIFIER_COMMAND | MODIFIER_OPTION) || debugger_holds_main_loop())
        return false;
    auto *c = static_cast<BoxComponent *>(selectedBoxes.getSelectedItem(0));
    juce::Component::SafePointer<PatcherComponent> alive(this);
    if (!c->beginEdit(&key) || !alive)
        return false;
    selectedBoxes.deselectAll();
    forgetGroupIndividualBox();
    return true;
}

bool PatcherComponent::runKeyCommand(const juce::KeyPress &key)
{
    // Holding a key down runs its command once, not at every repeat.
    if (is_auto_repeat(key))
        return false;
    const juce::juce_wchar c = key.getTextCharacter();
    t_atom *record = lookup_key_command(c);
    if (!record) {
        // The character is tried as typed first and in the other case only if that finds nothing,
        // so a command bound to n also answers to N unless N has its own.
        juce::juce_wchar other = juce::CharacterFunctions::toLowerCase(c);
        if (other == c)
            other = juce::CharacterFunctions::toUpperCase(c);
        if (other != c)
            record = lookup_key_command(other);
    }
    return record && callKeyCommand(record);
}

bool PatcherComponent::callKeyCommand(t_atom *record)
{
    t_symbol *message = atom_getsym(record + 2);
    if (message == gensym("nothing") || !patcherView)
        return false;
    // The patcher's class namespace can rule a command out. Every refusal in this method returns
    // false, which leaves the key for the delegate.
    if (!interface_keycommand_enabled(record, object_attr_getsym(patcher, gensym("classnamespace"))))
        return false;
    method fn = zgetfn(patcherView, message);
    if (!fn)
        return false;
    juce::Point<float> screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    // The command receives the mouse position in canvas coordinates, snapped to the grid when the
    // view snaps.
    t_pt point = {0, 0};
    screenToCanvas(juce::roundToInt(screen.x), juce::roundToInt(screen.y), point.x, point.y);
    if (view_flag(patcherView, "gridsnap"))
        jpatcher_snappointtogrid(patcher, &point.x, &point.y);
    // The handler is called directly, so its signature must match these four arguments: the view,
    // the number from element 0, the atoms from element 3 on, and a pointer to the point. The
    // point is a local, valid only during the call.
    native::call_as<void *>(fn, static_cast<void *>(patcherView), static_cast<long>(atom_getlong(record)), record + 3,
                            &point);
    return true;
}

// One key-down per physical key: a repeat adds nothing, a press seen again
// before its release first releases it; a nested canvas leaves the key
// objects to its outer canvas.
void PatcherComponent::noteKeyDown(const juce::KeyPress &key)
{
    for (int k = s_current_keys_down.size(); --k >= 0;) {
        const juce::KeyPress held = s_current_keys_down[k];
        if (held.getKeyCode() != key.getKeyCode())
            continue;
        if (is_auto_repeat(key))
            return;
        SystemKey s = system_key_of(held);
        // held is a copy, so it outlives the removal. The entry goes before keyup is called, so
        // code run from the callback no longer finds the key in the list.
        s_current_keys_down.remove(k);
        if (s_outsideCalls.keyup)
            s_outsideCalls.keyup(s.character, key_extra(held), s.modifiers, s.code);
        break;
    }
    // The release above is done by any canvas, but only the top-level one sends the key-down and
    // records the key.
    if (getTopLevelPatcherComponent() != this)
        return;
    SystemKey s = system_key_of(key);
    if (s_outsideCalls.keydown)
        s_outsideCalls.keydown(s.character, key_extra(key), s.modifiers, s.code, 0);
    // The static's initialiser runs once, when the first key is recorded, so the quit task is
    // installed a single time. The comma expression only supplies the value true.
    static const bool forgotten_at_quit = (quittask_install(as_method(forget_held_keys), nullptr), true);
    (void)forgotten_at_quit;
    s_current_keys_down.add(key);
}

bool PatcherComponent::keyStateChangedFromContentComponent(bool)
{
    juce::Component::SafePointer<PatcherComponent> alive(this);
    for (int k = s_current_keys_down.size(); --k >= 0 && alive;) {
        // A callback in an earlier round may have shortened the shared list, so the index is
        // checked again before it is read.
        if (k >= s_current_keys_down.size())
            continue;
        const juce::KeyPress key = s_current_keys_down[k];
        if (juce::KeyPress::isKeyCurrentlyDown(key.getKeyCode()) || key.isCurrentlyDown())
            continue;
        // Removing the entry before the calls means that another canvas seeing the same release
        // finds nothing left to report, and the key objects hear one key-up.
        s_current_keys_down.remove(k);
        SystemKey s = system_key_of(key);
        if (s_outsideCalls.keyup)
            s_outsideCalls.keyup(s.character, key_extra(key), s.modifiers, s.code);
        if (alive && patcherView)
            if (t_object *delegate = object_attr_getobj(patcherView, gensym("keydelegate")))
                sendKeyMessageToObject(delegate, key, gensym("keyup"));
    }
    return false;
}

// ---- Parameter mapping ----

bool PatcherComponent::keyPressedInMappingMode(const juce::KeyPress &key)
{
    // Command combinations are left unused here, so menu shortcuts can still work. Every other key
    // is used up, even if no outside call is set. Keys in this mode are not put in the held list,
    // so no key-up follows from it.
    if (held(modifiers_of(key.getModifiers()), MODIFIER_COMMAND))
        return false;
    if (key.getKeyCode() == juce::KeyPress::escapeKey) {
        if (s_outsideCalls.mappingEnabled)
            s_outsideCalls.mappingEnabled(patcher, gensym(""), 0);
    } else if (key.getKeyCode() == juce::KeyPress::tabKey) {
        moveLearningFocus(key.getModifiers().isShiftDown());
    } else if (s_outsideCalls.keydown) {
        SystemKey s = system_key_of(key);
        // The last argument is 1 for keys typed in mapping mode and 0 for those sent by
        // noteKeyDown.
        s_outsideCalls.keydown(s.character, key_extra(key), s.modifiers, s.code, 1);
    }
    return true;
}

// Orders boxes top to bottom, then left to right, using both rectangles as seen in the first box's
// view. A box at x 80, y 10 comes before one at x 0, y 20. Equal positions answer false both ways,
// as the sort requires.
bool PatcherComponent::sortBoxes(BoxComponent *a, BoxComponent *b)
{
    t_object *view = a->canvas->getPatcherView();
    t_rect ra = {0, 0, 0, 0}, rb = {0, 0, 0, 0};
    jbox_get_rect_for_view(a->box, view, &ra);
    jbox_get_rect_for_view(b->box, view, &rb);
    return ra.y < rb.y || (ra.y == rb.y && ra.x < rb.x);
}

// Tab steps through the parameter boxes, wrapping at either end; without
// a parameter box it changes nothing.
void PatcherComponent::moveLearningFocus(bool backwards)
{
    std::vector<BoxComponent *> params;
    for (const auto &c : boxComponents)
        if (s_outsideCalls.objectIsParameter && s_outsideCalls.objectIsParameter(patcher, c->box))
            params.push_back(c.get());
    if (params.empty())
        return;
    std::stable_sort(params.begin(), params.end(), sortBoxes);
    // If the focus box is gone or is no longer a parameter, the search finds nothing, and Tab
    // starts at the first box and Shift-Tab at the last.
    auto at = std::find(params.begin(), params.end(), learningFocusBox.getComponent());
    BoxComponent *next = nullptr;
    if (at != params.end()) {
        if (!backwards && at + 1 != params.end())
            next = *(at + 1);
        else if (backwards && at != params.begin())
            next = *(at - 1);
    }
    if (!next)
        next = backwards ? params.back() : params.front();
    setLearningFocusBox(next, true);
}

} // namespace vyl::editor

void editor_set_key_calls(long (*keydown)(long, long, long, long, long), long (*keyup)(long, long, long, long))
{
    // Either pointer may be null, which silences that call, since the canvas tests both before
    // use.
    vyl::editor::PatcherComponent::s_outsideCalls.keydown = keydown;
    vyl::editor::PatcherComponent::s_outsideCalls.keyup = keyup;
}

namespace {
// Kept at file scope because the lambda below must become a plain function pointer and so cannot
// capture it.
t_symbol *(*s_parameter_name)(t_object *, t_object *) = nullptr;
}

void editor_set_parameter_calls(long (*isParameter)(t_object *, t_object *),
                                t_symbol *(*parameterName)(t_object *, t_object *))
{
    // The two-argument function is wrapped to fit the one-argument entry. A null parameterName
    // clears the entry too, so isBoxMapped then answers false without reaching the wrapper.
    auto &calls = vyl::editor::PatcherComponent::s_outsideCalls;
    calls.objectIsParameter = isParameter;
    s_parameter_name = parameterName;
    // The canvas asks by the box's object alone, which is its own context.
    calls.parameterName = parameterName ? +[](t_object *object) { return s_parameter_name(object, object); } : nullptr;
}

void editor_set_mappable_calls(long (*isMappable)(t_object *, t_object *, char),
                               long (*enableState)(t_object *, t_object *))
{
    vyl::editor::PatcherComponent::s_outsideCalls.objectIsMappable = isMappable;
    vyl::editor::PatcherComponent::s_outsideCalls.parameterEnableState = enableState;
}

void editor_set_mapping_calls(void (*mappingEnabled)(t_object *, t_symbol *, long),
                              long (*isMapped)(t_object *, t_object *, t_symbol *),
                              void (*learningFocusChanged)(t_object *, t_object *),
                              long (*deleteMapping)(t_object *, t_object *, t_symbol *),
                              void (*viewMade)(t_object *, t_object *))
{
    // All five entries are replaced together, so a null argument removes what was set before.
    // Without mappingEnabled, Escape in mapping mode is still used up but does nothing.
    auto &calls = vyl::editor::PatcherComponent::s_outsideCalls;
    calls.mappingEnabled = mappingEnabled;
    calls.isMapped = isMapped;
    calls.learningFocusChanged = learningFocusChanged;
    calls.deleteMapping = deleteMapping;
    calls.viewMade = viewMade;
}
