/*
 * A box's hint as its tooltip and its annotation in the clue window.  A
 * box with a hint gives its own tip (placed centred under the box) after
 * the delay its object asks for; a box without one lets the canvas find a
 * hinted box under the mouse, so a hint box lying behind shows through.
 * The annotation headline names the object; a plain object box without an
 * annotation shows its class's digest.
 */
#include <cstring>
#include <string>

#include "box_component.h"
#include "patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/refpage.h"

namespace vyl::editor {

namespace {

// A null object counts as having the flag off.
bool attr_flag(t_object *o, const char *name)
{
    return o && object_attr_getlong(o, gensym(name)) != 0;
}

bool is_empty(const char *text)
{
    return !text || !*text;
}

// The text up to its first space, at most `limit` bytes and never ending
// inside a character.
std::string first_word(const char *text, size_t limit)
{
    std::string word;
    for (const char *p = text; p && *p && *p != ' '; ++p)
        word += *p;
    if (word.size() <= limit)
        return word;
    // Cutting at the limit could split a UTF-8 character, so the end moves back over continuation
    // bytes (10xxxxxx). With limit 5, "abcdé" is six bytes and byte 5 is the second half of "é";
    // the end steps to 4 and "abcd" is returned. Reading word[limit] is valid because the word is
    // longer than the limit here.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80)
        --end;
    return word.substr(0, end);
}

} // namespace

// Decides who answers for the tip; the three tooltip methods below each ask it afresh, so they
// follow the mouse and the lock state. A result equal to this means the box's own hint, and any
// other client is asked in turn.
VylTooltipClient *BoxComponent::getTooltipClientUnderMouse()
{
    // A box that locks by being unselected gives tips over its content only. The mouse is read in
    // screen pixels and converted first, because the hit test works in canvas units; a hit on an
    // inlet, for example, yields no tip.
    if (canvas->getAutoLockUnselected(this)) {
        juce::Point<float> screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        double cx = 0, cy = 0;
        canvas->screenToCanvas(juce::roundToInt(screen.x), juce::roundToInt(screen.y), cx, cy);
        long code = HITTEST_NONE, index = 0;
        jbox_hittest(reinterpret_cast<t_jbox *>(box), canvas->getPatcherView(), 0, &code, &index, cx, cy);
        if (code != HITTEST_CONTENT)
            return nullptr;
    } else if (!canvas->getLocked()) {
        return nullptr;
    }
    // Either flag silences the box entirely: its own hint is withheld and the canvas is not
    // searched for another.
    if (attr_flag(box, "hint_disabled") || attr_flag(box, "hidden"))
        return nullptr;
    if (!is_empty(jbox_get_hintstring(box)))
        return this;
    // A hint box without text ends the search here instead of passing it on to the canvas.
    if (object_classname(box) == gensym("hint"))
        return nullptr;
    return canvas->getTooltipClientForHintObjectUnderMouse();
}

juce::String BoxComponent::getTooltip()
{
    VylTooltipClient *client = getTooltipClientUnderMouse();
    // The box must answer for itself here: calling getTooltip on a client that is this same box
    // would recurse without end.
    if (client == this)
        return juce::String::fromUTF8(jbox_get_hintstring(box));
    return client ? client->getTooltip() : juce::String();
}

int BoxComponent::getDelayBeforeTipAppears()
{
    static t_symbol *const gethintdelay = gensym("gethintdelay");
    VylTooltipClient *client = getTooltipClientUnderMouse();
    if (client != this)
        return client ? client->getDelayBeforeTipAppears() : 0;
    t_object *object = jbox_get_object(box);
    // The delay is 0 unless the object has a "gethintdelay" method, which writes its answer
    // through the pointer.
    if (!object || !zgetfn(object, gethintdelay))
        return 0;
    int32_t delay = 0;
    object_method(object, gethintdelay, &delay);
    return delay;
}

bool BoxComponent::updateTooltipBounds(const juce::String &text, juce::Point<int> position, juce::Rectangle<int> area,
                                       juce::Rectangle<int> &bounds)
{
    VylTooltipClient *client = getTooltipClientUnderMouse();
    if (client != this)
        return client && client->updateTooltipBounds(text, position, area, bounds);
    juce::Rectangle<int> screen = getScreenBounds();
    // The incoming bounds supply the tip's size. For a box centred at x 300 with its bottom at
    // 200, a tip 80 wide and 20 high goes to x 260, y 210, half its height below the box. It is
    // then moved to fit the area, so near the screen's edge it may cover the box.
    juce::Rectangle<int> tip = bounds.withCentre({screen.getCentreX(), bounds.getCentreY()})
                                   .withY(screen.getBottom() + bounds.getHeight() / 2);
    bounds = tip.constrainedWithin(area);
    return true;
}

void BoxComponent::showAnnotation()
{
    // Set before it is known whether there is anything to write, so the flag can be true with no
    // text shown; clearAnnotation resets it.
    annotationShown = true;
    t_object *object = jbox_get_object(box);
    const char *annotation = jbox_get_annotation(box);
    if (!is_empty(annotation)) {
        t_symbol *name = object ? object_attr_getsym(object, gensym("annotation_name")) : nullptr;
        if (name && name != gensym("")) {
            // A non-empty name implies a non-null object, so the object can be used here. An
            // "invisible" attribute attached to annotation_name changes the first argument from 1
            // to 0.
            t_object *attr = object_attr_attr_get(object, gensym("annotation_name"), gensym("invisible"));
            jclue_writetext(attr ? 0 : 1, name->s_name, annotation);
            return;
        }
        t_symbol *varname = jbox_get_varname(box);
        std::string headline;
        // A toggle whose scripting name is "start" is headed "toggle (start)". Without such a name
        // the box's description is used, and failing that the headline stays empty.
        if (object && varname && varname != gensym(""))
            headline = std::string(object_classname(object)->s_name) + " (" + varname->s_name + ")";
        else if (t_symbol *description = object_attr_getsym(box, gensym("description")))
            headline = description->s_name;
        jclue_writetext(1, headline.c_str(), annotation);
        return;
    }
    t_object *view = canvas->getPatcherView();
    // A view that has an owner shows written annotations, handled above, but no class digests.
    if (view && object_attr_getobj(view, gensym("owner")))
        return;
    t_symbol *classname = object ? object_classname(object) : object_classname(box);
    t_symbol *boxclass = object_classname(box);
    // For these two classes the class name comes from the box's text rather than from the object:
    // "metro 500" looks up "metro".
    if (boxclass == gensym("newobj") || boxclass == gensym("jbogus")) {
        char *text = nullptr;
        if (t_object *field = jbox_get_textfield(box))
            object_method(field, gensym("gettextptr"), &text, nullptr);
        classname = gensym(first_word(text, 255).c_str());
    }
    t_dictionary *info = object_refpage_get_class_info_fromclassname(classname);
    if (!info)
        return;
    const char *digest = nullptr;
    // Without class info or a digest the function returns without writing, so the clue window
    // keeps what it had.
    if (dictionary_getstring(info, gensym("digest"), &digest) != KERNEL_ERR_NONE || !digest)
        return;
    std::string headline = std::string(classname->s_name) + ": " + digest;
    jclue_writetext(1, headline.c_str(), "");
}

void BoxComponent::clearAnnotation()
{
    annotationShown = false;
    jclue_clear();
}

} // namespace vyl::editor
