/*
 * The colour cell (color_cell.h).
 */
#include "color_cell.h"

#include "data_view_component.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/systime.h"

namespace vyl::inspector {

using vyl::editor::VylLookAndFeel;

namespace {

// Least time in milliseconds between the popup's last hiding and its next opening. A click that
// lands 120 ms after a hide opens nothing, since 120 is below 500.
constexpr double k_reopen_ms = 500;
// setState passes this as the capacity of its array and reads the same variable back as the number
// of values delivered.
constexpr long k_value_room = 16;

t_jrgba rgba_of(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

/* The four floats of a colour value. */
void atoms_of(const t_jrgba &rgba, t_atom atoms[4])
{
    atom_setfloat(atoms, rgba.red);
    atom_setfloat(atoms + 1, rgba.green);
    atom_setfloat(atoms + 2, rgba.blue);
    atom_setfloat(atoms + 3, rgba.alpha);
}

void set_well_colour(t_object *well, juce::Colour colour)
{
    t_atom atoms[4];
    atoms_of(rgba_of(colour), atoms);
    object_attr_setvalueof(well, gensym("color"), 4, atoms);
}

/* Three or four numbers as a colour, alpha 1 with three. */
bool colour_of(long count, const t_atom *atoms, juce::Colour &colour)
{
    // With fewer than three numbers the caller's colour stays as it was; values past the fourth
    // are ignored.
    if (count < 3)
        return false;
    colour = juce_color_from_doubles(atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2),
                                     count > 3 ? atom_getfloat(atoms + 3) : 1.0);
    return true;
}

/* The well, made from a dictionary: the attribute's name stays one symbol
   whatever it holds. */
t_object *new_well(t_object *patcher, t_symbol *attribute, bool gradient)
{
    t_dictionary *box = dictionary_new();
    // Appends a list of floats under a key. At most four values per call: atoms holds four and the
    // loop does not count against that.
    auto numbers = [&](const char *key, std::initializer_list<double> values) {
        t_atom atoms[4];
        long n = 0;
        for (double v : values)
            atom_setfloat(atoms + n++, v);
        dictionary_appendatoms(box, gensym(key), n, atoms);
    };
    dictionary_appendsym(box, gensym("vylclass"), gensym("colorwell"));
    // The well lies at (-100, -100) and is also marked hidden below: it carries the value for the
    // popup and is not meant to be seen.
    numbers("patching_rect", {-100, -100, 10, 10});
    dictionary_appendsym(box, gensym("colorattrname"), attribute ? attribute : gensym(""));
    numbers("bgcolor", {0, 0, 0, 1});
    dictionary_appendsym(box, gensym("preview"), gensym("default"));
    dictionary_appendsym(box, gensym("captiontext"), gensym(""));
    dictionary_appendlong(box, gensym("draggable"), 0);
    dictionary_appendsym(box, gensym("dragrole"), gensym("color"));
    dictionary_appendlong(box, gensym("isfillattr"), gradient ? 1 : 0);
    dictionary_appendlong(box, gensym("hidden"), 1);
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(box));
    t_object *well = newobject_fromdictionary(patcher, wrapper);
    object_free(wrapper);
    return well;
}

} // namespace

ColorCustomComponent::ColorCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol)
    : DataTableComponent(owner, options, cellSymbol)
{
    fill.color = fill.color1 = fill.color2 = {1, 1, 1, 1};
    // The relay keeps a bare pointer to this cell, which the destructor has to clear.
    colourProxy = colorcomponentproxy_new(this);
}

/* The relay forgets the cell first: the popup's goodbye reaches nobody. */
ColorCustomComponent::~ColorCustomComponent()
{
    colorcomponentproxy_forget(colourProxy);
    // With popupOpen set, this still runs popupHidden directly, which stamps the relay and ends an
    // open change; removeWell then detaches through the relay. Both need it alive, so it is freed
    // last.
    hidePopup();
    removeWell();
    if (colourProxy)
        object_free(colourProxy);
}

void ColorCustomComponent::setState()
{
    t_atom values[k_value_room] = {};
    long count = k_value_room;
    // When the client gives no value, the cell goes on showing the last one it read.
    if (owner.getSectionCellValues(section, row, columnId, &count, values) != 0)
        return;
    bool read = false;
    // Three or more values are a plain colour, a single dictionary object is a fill. The atom's
    // type is tested before its pointer, and the pointer before its class, so neither a number nor
    // null reaches object_classname. Anything else leaves read false and the well untouched.
    if (count >= 3) {
        read = colour_of(count, values, colour);
    } else if (count == 1 && atom_gettype(values) == ATOMTYPE_OBJ && atom_getobj(values) &&
               object_classname(atom_getobj(values)) == gensym("dictionary")) {
        fillspec_fromdictionary(static_cast<t_dictionary *>(atom_getobj(values)), &fill);
        isGradient = true;
        read = true;
    }
    if (!read || !colourWell)
        return;
    // A well that exists is kept in step with the client's value. Since paint calls this method,
    // every repaint with a readable value writes to the well again.
    if (isGradient)
        object_method(colourWell, gensym("set"), &fill, reinterpret_cast<void *>(1));
    else
        set_well_colour(colourWell, colour);
}

juce::Rectangle<float> ColorCustomComponent::swatchOf(int width, int height)
{
    // Four pixels stay free on either side until the cell is 108 wide, where the swatch stops
    // growing: a cell 80 wide gives 72, one 300 wide gives 100.
    const float w = width < 108 ? float(width - 8) : 100.0f;
    return {4.0f, 3.0f, w, float(height - 6)};
}

/* A colour with alpha shows over black in its upper-left half and over
   white in its lower-right half. */
void ColorCustomComponent::paint(juce::Graphics &g)
{
    // Each paint reads the client's value first, so a plain repaint() is enough to show a change.
    setState();
    const juce::Rectangle<float> swatch = swatchOf(getWidth(), getHeight());
    const float corner = swatch.getHeight() * 0.5f;
    if (isGradient) {
        juce::FillType type;
        jgraphics_filltype_from_fillspec(&fill, swatch.getX(), swatch.getY(), swatch.getWidth(), swatch.getHeight(),
                                         type);
        g.setFillType(type);
    } else if (colour.isOpaque()) {
        g.setColour(colour);
    } else {
        const juce::Point<float> m = swatch.getCentre();
        // The offset (h, w) is perpendicular to the diagonal from lower left to upper right, so
        // the colours part along that diagonal. For a 100 by 14 swatch it is (0.14, 1.0): the two
        // gradient points lie about 2 pixels apart, which makes a nearly hard edge, and beyond
        // them each half keeps its end colour.
        const juce::Point<float> d(0.01f * swatch.getHeight(), 0.01f * swatch.getWidth());
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.overlaidWith(colour), m - d,
                                               juce::Colours::white.overlaidWith(colour), m + d, false));
    }
    g.fillRoundedRectangle(swatch, corner);
    // One outline is drawn: a drag over the cell takes precedence over an open popup, and that
    // over the plain border.
    if (dragOver) {
        g.setColour(VylLookAndFeel::namedColour("patcher_box_selection"));
        g.drawRoundedRectangle(swatch, corner, 2.0f);
    } else if (popupOpen) {
        g.setColour(VylLookAndFeel::namedColour("text_editingcolor"));
        g.drawRoundedRectangle(swatch, corner, 2.0f);
    } else {
        g.setColour(VylLookAndFeel::namedColour("vylwindow_posttext"));
        g.drawRoundedRectangle(swatch, corner, 1.0f);
    }
    DataTableComponent::paint(g);
}

void ColorCustomComponent::mouseDown(const juce::MouseEvent &)
{
    if (owner.isCellMenuShown())
        inputAttemptWhenModal();
}

void ColorCustomComponent::mouseUp(const juce::MouseEvent &e)
{
    // Cleared before any return, so that the next press can start a drag whatever this release
    // turns out to be.
    dragStarted = false;
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    if (owner.isCellMenuShown()) {
        inputAttemptWhenModal();
        return;
    }
    // The client may delete this cell in answer to the click, so the cell is touched again only if
    // the pointer still holds.
    juce::Component::SafePointer<juce::Component> self(this);
    notifyClicked();
    if (self)
        popUpColourSelector();
}

bool ColorCustomComponent::returnKeyPressed()
{
    popUpColourSelector();
    return true;
}

void ColorCustomComponent::ownerClosing(bool)
{
    hidePopup();
}

bool ColorCustomComponent::notifyBegin()
{
    // Both the well's transactions and lone colour changes ask for a begin. changeOpen lets only
    // the first through, so begin and end reach the owner in pairs.
    if (changeOpen)
        return false;
    owner.notifyBeginChange(section, row, columnId);
    changeOpen = true;
    return true;
}

void ColorCustomComponent::notifyEnd()
{
    if (!changeOpen)
        return;
    // The flag falls before the call, so an end asked for again while the owner answers finds
    // nothing open.
    changeOpen = false;
    owner.notifyEndChange(section, row, columnId);
}

void ColorCustomComponent::handleColorChange(const t_jrgba &rgba)
{
    t_atom atoms[4];
    atoms_of(rgba, atoms);
    owner.setSectionCellValues(section, row, columnId, 4, atoms);
    // The member colour is not set here: the repaint reads back what the client kept, so a value
    // the client altered or refused shows as the client has it.
    repaint();
}

void ColorCustomComponent::handleGradientColorChange(const t_fillspec &reported, bool inTransaction)
{
    // The relay sends every change here, for plain cells too, which use only the single colour of
    // the report. Inside a transaction the begin and end come from the well's own messages: a
    // begin, three changes and an end give one begin, three values and one end. A lone change gets
    // its own pair.
    if (!isGradient) {
        if (!inTransaction)
            notifyBegin();
        handleColorChange(reported.color);
        if (!inTransaction)
            notifyEnd();
        return;
    }
    fill = reported;
    if (!inTransaction)
        notifyBegin();
    t_dictionary *d = dictionary_new();
    fillspec_setdictionary(&fill, d);
    t_atom a;
    atom_setobj(&a, d);
    owner.setSectionCellValues(section, row, columnId, 1, &a);
    object_free(d); // the client copies what it keeps
    if (!inTransaction)
        notifyEnd();
    repaint();
}

void ColorCustomComponent::removeWell()
{
    if (!colourWell)
        return;
    // Detached first, so that the relay is no longer attached when the well is deleted.
    object_detach_byptr(colourProxy, colourWell);
    t_object *well = colourWell;
    // Cleared before the deletion, so that a call back into the cell meanwhile finds no well to
    // remove a second time.
    colourWell = nullptr;
    if (t_object *patcher = jbox_get_patcher(well))
        object_method(patcher, gensym("deleteobj"), well);
    else
        object_free(well);
}

/* A popup announces that it hides as it goes; one whose announcement did
   not arrive is taken as hidden all the same. */
void ColorCustomComponent::hidePopup()
{
    if (popup) {
        t_object *closing = popup;
        // Cleared before the free for the same reason: the popup notifies as it goes, and a nested
        // hidePopup must find nothing left to close.
        popup = nullptr;
        owner.setPopupOwner(nullptr);
        object_free(closing);
        if (popupOpen)
            popupHidden();
    }
    // Reached without a popup too, and again after popupHidden has made the same call, so
    // removeClickScreen has to accept that there is nothing to remove.
    owner.removeClickScreen();
}

void ColorCustomComponent::popupHidden()
{
    // This starts the k_reopen_ms wait that popUpColourSelector checks.
    colorcomponentproxy_hidden(colourProxy);
    // Closes a change whose end never came, for instance when the popup hides in the middle of a
    // transaction.
    notifyEnd();
    popupOpen = false;
    repaint();
    owner.removeClickScreen();
    // The well goes once the popup's notification is over.
    juce::Component::SafePointer<juce::Component> self(this);
    // When the message runs the cell may be gone, or may have opened another popup with a new
    // well; popupOpen tells the second case, and that well is kept.
    juce::MessageManager::callAsync([self] {
        if (auto *cell = dynamic_cast<ColorCustomComponent *>(self.getComponent()); cell && !cell->popupOpen)
            cell->removeWell();
    });
}

void ColorCustomComponent::popUpColourSelector()
{
    // A relay that has seen no hide yet reports -1e9, so the first opening passes.
    if (double(systime_ms()) - colorcomponentproxy_lasthide(colourProxy) < k_reopen_ms)
        return;
    t_object *view = owner.getPatcherView();
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    if (!patcher)
        return;
    // A well whose deferred removal has not run yet goes now, so that the cell has one well at a
    // time.
    removeWell();
    colourWell = new_well(patcher, getCellSymbol(), isGradient);
    if (!colourWell)
        return;
    object_attach_byptr_register(colourProxy, colourWell, gensym("box"));
    // A press on the screen goes to the relay, which calls hidePopup.
    owner.addClickScreen(colourProxy);
    const juce::Rectangle<int> screen = getScreenBounds();
    t_rect target = {double(screen.getX()), double(screen.getY()), double(screen.getWidth()),
                     double(screen.getHeight())};
    // The popup is made for the well, so the well gets the cell's value before that.
    if (isGradient)
        object_method(colourWell, gensym("set"), &fill, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1));
    else
        set_well_colour(colourWell, colour);
    t_atom args[2];
    atom_setobj(args, colourWell);
    atom_setlong(args + 1, isGradient ? 8 : 0);
    popup = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("colorpopup"), 2, args));
    if (!popup) { // no popup to edit the well: it goes at once
        owner.removeClickScreen();
        removeWell();
        return;
    }
    object_attach_byptr_register(colourProxy, popup, gensym("nobox"));
    object_method(popup, gensym("show"), view, view, &target);
    // Clears the relay's mark that a popup was freed. Left over from the previous popup, it would
    // make the relay ignore presses on the click screen.
    colorcomponentproxy_opened(colourProxy);
    owner.setPopupOwner(this);
    changeOpen = false;
    popupOpen = true;
    repaint();
}

juce::Image ColorCustomComponent::createColorBox()
{
    const int side = juce::jmax(1, getHeight());
    juce::Image image(juce::Image::ARGB, side, side, true);
    juce::Graphics g(image);
    g.fillAll(colour);
    g.setColour(juce::Colours::black);
    g.drawRect(0, 0, side, side, 1);
    return image;
}

void ColorCustomComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Drag events keep coming while the mouse moves; dragStarted limits them to one drag per
    // press. A gradient has no single colour to carry and is not dragged.
    if (!e.mouseWasDraggedSinceMouseDown() || isGradient || dragStarted)
        return;
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (!container)
        return;
    juce::Image image = createColorBox();
    image.multiplyAllAlphas(0.9f);
    const t_jrgba rgba = rgba_of(colour);
    const char *text = jdrag_color_tostring(getCellSymbol(), rgba.red, rgba.green, rgba.blue, rgba.alpha);
    dragStarted = true;
    // Places the image's corner on the cell's corner: with the pointer at (12, 5) in the cell the
    // offset is (-12, -5).
    const juce::Point<int> offset = -e.getPosition();
    container->startDragging(juce::String::fromUTF8(text ? text : ""), this, juce::ScaledImage(image), true, &offset);
}

bool ColorCustomComponent::isInterestedInDragSource(const SourceDetails &details)
{
    t_object *drag = jdrag_fromstring(details.description.toString().toRawUTF8());
    if (!drag)
        return false;
    jdrag_clearactions(drag);
    return jdrag_matchdragrole(drag, gensym("attribute"), 0) || jdrag_matchdragrole(drag, gensym("color"), 0);
}

void ColorCustomComponent::itemDragEnter(const SourceDetails &)
{
    dragOver = true;
    repaint();
}

void ColorCustomComponent::itemDragExit(const SourceDetails &)
{
    dragOver = false;
    repaint();
}

/* Only a colour is taken; an attribute drag highlights and changes nothing. */
void ColorCustomComponent::itemDropped(const SourceDetails &details)
{
    t_object *drag = jdrag_fromstring(details.description.toString().toRawUTF8());
    // The attribute role is tested first, so a drag that matches both roles changes nothing.
    if (drag && !jdrag_matchdragrole(drag, gensym("attribute"), 0) && jdrag_matchdragrole(drag, gensym("color"), 0)) {
        t_jrgba dropped;
        if (jdrag_color_fromdrag(drag, &dropped)) {
            // A drop is a whole change in itself and brings its own begin and end.
            notifyBegin();
            handleColorChange(dropped);
            notifyEnd();
        }
    }
    // itemDragExit may not follow a drop, so the highlight is cleared here as well.
    dragOver = false;
    repaint();
}

} // namespace vyl::inspector
