/*
 * The calendar stream's tree: building it from the data model, and how
 * its headings and file rows look and answer clicks.
 */
#include "calendar_stream_component.h"

#include <cmath>

#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace {

// Read by CalendarItem::getItemHeight for every file row of every stream. Headings have their own
// fixed height.
double s_rowheight = 24;

juce::Colour named(const char *name)
{
    // Black stays in place if the lookup does not write a colour.
    juce::Colour colour = juce::Colours::black;
    jcolor_getjucecolor(gensym(name), colour);
    return colour;
}

long ask_long(t_object *model, const char *message, void *a = nullptr, void *b = nullptr)
{
    // object_method returns a pointer-sized value; the count inside it is taken out through
    // t_atom_long, an integer as wide, before it is narrowed to long.
    return long(reinterpret_cast<t_atom_long>(object_method(model, gensym(message), a, b)));
}

juce::String font_name()
{
    char name[256] = "";
    jfont_copy_juce_default_fontname(name, sizeof name);
    return juce::String::fromUTF8(name);
}

} // namespace

double calendarstream_rowheight()
{
    return s_rowheight;
}

void calendarstream_setrowheight(double height)
{
    s_rowheight = height;
}

// The background and top line are drawn before the name is asked for, so a heading without text
// still shows as an empty bar. The text starts at 29, clear of the triangle, which ends at 18.
void CalendarStreamHeaderItem::paintItem(juce::Graphics &g, int width, int height)
{
    g.fillAll(named("inspector_header_background"));
    g.setColour(named("inspector_headerline"));
    g.fillRect(0, 0, width, 1);
    const char *text = nullptr;
    object_method(model, gensym("getcategoryheadername"), category, &text);
    if (!text)
        return;
    g.setColour(named("vylwindow_posttext"));
    g.setFont(juce::Font(font_name(), 15.0f, juce::Font::bold));
    g.drawText(juce::String::fromUTF8(text), 29, 0, width - 29, height - 1, juce::Justification::centredLeft, true);
}

// Draws a triangle that points down when open and right when closed. Its x positions are fixed and
// only the height follows the area: with an area from y 0 and 24 high, cy is 12, and the open
// triangle runs from y 8 down to its tip at 16, x 13.5.
void CalendarStreamHeaderItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                                                    juce::Colour, bool)
{
    g.setColour(named("inspector_header_background"));
    g.fillRect(area);
    const float cy = area.getHeight() / 2 + area.getY();
    juce::Path triangle;
    if (isOpen())
        triangle.addTriangle(9, cy - 4, 13.5f, cy + 4, 18, cy - 4);
    else
        triangle.addTriangle(10, cy - 4.5f, 17, cy, 10, cy + 4.5f);
    g.setColour(named("toolbar_enabled_off"));
    g.fillPath(triangle);
}

void CalendarStreamHeaderItem::itemClicked(const juce::MouseEvent &event)
{
    // Only the strip around the triangle opens and closes the heading; a click further right, on
    // the text, merely selects it.
    if (event.x <= 24)
        setOpen(!isOpen());
}

void CalendarStreamHeaderItem::itemSelectionChanged(bool selected)
{
    // The hidden root is a heading too, with a null category, and must not be reported to the
    // model.
    if (selected && category)
        object_method(model, gensym("headeritemselected"), category);
}

int CalendarItem::getItemHeight() const
{
    // The tree works in whole pixels, so the height is rounded to the nearest: 24.4 gives 24 and
    // 24.5 gives 25.
    return int(std::lround(s_rowheight));
}

void CalendarItem::paintItem(juce::Graphics &g, int width, int height)
{
    const char *name = nullptr;
    t_symbol *icon = nullptr;
    // The index travels as a pointer-sized value because the model's method reads it as
    // t_atom_long. The name and icon come back through the two addresses; the row holds no copy,
    // so it shows what the model has at this moment.
    object_method(model, gensym("getitemincategory"), category, reinterpret_cast<void *>(t_atom_long(index)), &name,
                  &icon);
    if (!name)
        return;
    // Stripes follow the place under the heading, so each range starts anew: rows 0, 2 and 4 get
    // the plain background, 1 and 3 the stripe. Selection overrides both.
    const int place = getIndexInParent();
    g.fillAll(isSelected() ? named("inspector_selectedrow")
                           : named(place % 2 ? "refbar_stripe2" : "inspector_background"));
    // An event without a file kind gets the icon of "file". If there is no surface either, the
    // icon is left out and the text keeps its place at 32.
    if (t_jsurface *surface = filekind_nametoicon(icon ? icon : gensym("file")))
        g.drawImageAt(jgraphics_image_from_surface(surface), 12, 4);
    g.setColour(named("vylwindow_posttext"));
    g.setFont(juce::Font(font_name(), 13.0f, juce::Font::plain));
    // At most 2048 bytes of the name are read, which bounds the work for very long names.
    g.drawText(juce::String::fromUTF8(name, 2048), 32, 0, width - 32, height, juce::Justification::centredLeft, true);
}

void CalendarItem::itemClicked(const juce::MouseEvent &)
{
    object_method(model, gensym("categoryitemclicked"), category, reinterpret_cast<void *>(t_atom_long(index)));
}

void CalendarItem::itemDoubleClicked(const juce::MouseEvent &)
{
    object_method(model, gensym("categoryitemdoubleclicked"), category,
                  reinterpret_cast<void *>(t_atom_long(index)));
}

void CalendarItem::itemSelectionChanged(bool selected)
{
    // Deselecting goes out as a null category with index 0, so the model can tell it from the
    // selection of row 0, which carries its category.
    object_method(model, gensym("categoryitemselected"), selected ? category : nullptr,
                  reinterpret_cast<void *>(t_atom_long(selected ? index : 0)));
}

juce::String CalendarItem::getTooltip()
{
    // Starts as null, so a model that writes no path gives an empty tooltip.
    const char *text = nullptr;
    object_method(model, gensym("getitempathname"), category, reinterpret_cast<void *>(t_atom_long(index)), &text);
    return text ? juce::String::fromUTF8(text) : juce::String();
}

juce::var CalendarItem::getDragSourceDescription()
{
    // The calendar's model answers 0 for every item: none can be dragged.
    ask_long(model, "getdragdescription", category, reinterpret_cast<void *>(t_atom_long(index)));
    return {};
}

// The root heading has no category and is kept hidden; it exists only because a TreeView needs a
// single root to hang the range headings on. The model must outlive this component, since the
// component and its items keep plain pointers to it.
CalendarStreamComponent::CalendarStreamComponent(t_object *box, t_object *view, t_object *model)
    : root(std::make_unique<CalendarStreamHeaderItem>(model, nullptr)), treeView(std::make_unique<juce::TreeView>()),
      owner(box), view(view), model(model)
{
    root->setLinesDrawnForSubItems(false);
    addAndMakeVisible(*treeView);
    treeView->setIndentSize(0);
    // Items with no open or closed state of their own count as open, so the headings that
    // regenerateTree creates start with their files showing.
    treeView->setDefaultOpenness(true);
    treeView->setRootItem(root.get());
    treeView->setRootItemVisible(false);
    treeView->setMultiSelectEnabled(false);
    treeView->setColour(juce::TreeView::dragAndDropIndicatorColourId, juce::Colours::steelblue);
    // A hidden root shows its children only while it is open.
    root->setOpen(true);
    regenerateTree();
}

CalendarStreamComponent::~CalendarStreamComponent()
{
    // The TreeView does not own its root item, so it has to let go of it before the root is
    // deleted.
    treeView->setRootItem(nullptr);
}

void CalendarStreamComponent::resized()
{
    treeView->setBounds(getLocalBounds());
}

void CalendarStreamComponent::regenerateTree()
{
    if (!treeView)
        return;
    // Deletes the old headings and, through them, their rows. Rows hold an index and no event, so
    // after the model's lists change they would point at other files; rebuilding them all keeps
    // index and list in step.
    root->clearSubItems();
    const long count = ask_long(model, "getnumcategories");
    for (long i = 0; i < count; ++i) {
        auto *category = static_cast<t_symbol *>(
            object_method(model, gensym("getcategoryreference"), reinterpret_cast<void *>(t_atom_long(i))));
        const long items = ask_long(model, "getnumitemsforcategory", category);
        // Empty ranges get no heading. With 2 files in "today", none in "yesterday" and 1 in
        // "2daysago", the tree shows two headings, with 2 rows and 1 row.
        if (items <= 0)
            continue;
        auto *heading = new CalendarStreamHeaderItem(model, category);
        heading->setLinesDrawnForSubItems(false);
        root->addSubItem(heading);
        // addSubItem hands each row to its heading, which deletes it. The loop number becomes the
        // row's index, so rows stand in the order of the model's list.
        for (long k = 0; k < items; ++k)
            heading->addSubItem(new CalendarItem(this, model, category, k));
    }
    treeView->repaint();
}
