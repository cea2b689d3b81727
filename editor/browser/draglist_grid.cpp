/*
 * The drag list's picture grid: a viewport of square cells, 80 pixels
 * wide or more, one per item of the client.  A cell shows the picture of
 * its file stretched to the cell, or whatever the client paints through
 * "paintphoto"; one cell at a time is selected and framed.  Every mouse
 * event of a cell goes to the client, presses and releases also to the
 * owner as "mouse".
 */
#include "vyl/internal/draglist.h"

#include <cstdint>
#include <cstring>

#include "photogrid_picture.h"
#include "vyl/attr_args.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_view.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// This is the size handed to photogrid_columns; the side a cell really gets is the content's width
// divided by the resulting column count.
constexpr long k_cellsize = 80;

// Messages carry their arguments as pointer-sized values. Going through intptr_t keeps the cast
// sound where long is narrower than a pointer.
void *word(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

/* A name with a folder is split; a bare name is looked for (folder 0 when
   it is nowhere). */
void locate(t_symbol *source, char *name, short &path)
{
    t_pathid folder = 0;
    // A split counts only if it also leaves a file name; otherwise the source goes on to the
    // search below.
    if (path_frompathname(source->s_name, &folder, name) == 0 && name[0]) {
        path = short(folder);
        return;
    }
    // This overwrites whatever the split left in name. strncpy writes no end mark when the source
    // fills the space, so the next line sets one; the buffer must hold MAX_PATH_CHARS characters.
    std::strncpy(name, source->s_name, MAX_PATH_CHARS - 1);
    name[MAX_PATH_CHARS - 1] = 0;
    t_fourcc type = 0;
    folder = 0;
    // On a miss only the folder becomes 0: the name stays, so the cell made from it still tries to
    // load a picture.
    path = locatefile_extended(name, &folder, &type, nullptr, 0) == 0 ? short(folder) : 0;
}

} // namespace

/* ---- The viewport ---- */

PhotoGridComponent::PhotoGridComponent(t_object *owner, t_object *client, t_object *view)
    : owner(owner), client(client), view(view),
      content(std::make_unique<PhotoGridContentComponent>(owner, client, view))
{
    // False leaves ownership with the unique_ptr; with true the viewport would delete the content
    // as well.
    setViewedComponent(content.get(), false);
    regenerateContent();
}

PhotoGridComponent::~PhotoGridComponent()
{
    // Members are destroyed before the Viewport base, so the content is taken out while both still
    // exist.
    setViewedComponent(nullptr, false);
}

void PhotoGridComponent::regenerateContent()
{
    // Without a client there is nothing to count or ask, and the present cells stay.
    if (!client)
        return;
    content->clear();
    const long n = draglist_numitems(client);
    method manages = object_getmethod(client, gensym("photomanagecontent"));
    for (long i = 0; i < n; ++i) {
        auto *source = static_cast<t_symbol *>(object_method(client, gensym("getitem_source"), word(i)));
        if (!source)
            continue;
        // A client that manages its own content gets a cell with an empty name. Such a cell loads
        // no surface, so its paint turns to the client's "paintphoto". The question is put again
        // for each item.
        if (manages && manages(client)) {
            content->addItem("", 0);
            continue;
        }
        char name[MAX_PATH_CHARS] = "";
        short path = 0;
        locate(source, name, path);
        content->addItem(name, path);
    }
    // The content's height follows from the number of cells, so the layout is redone once they are
    // all in.
    resized();
}

// The order matters: the columns are set first because the content's layout divides by them. The
// content is then laid out by an explicit call, since setSize does nothing when the size is
// unchanged, even if the columns or cells have changed. The base class comes last and sees the
// final content size.
void PhotoGridComponent::resized()
{
    const int width = getWidth();
    const int columns = photogrid_columns(width, k_cellsize);
    content->setColumns(columns);
    content->setSize(width, photogrid_content_height(width, columns, content->getNumCells()));
    content->resized();
    juce::Viewport::resized();
}

/* ---- The content ---- */

void PhotoGridContentComponent::paint(juce::Graphics &g)
{
    t_jrgba fill;
    if (!draglist_colour(owner, "bgcolor", fill))
        g.fillAll(VylLookAndFeel::namedColour("browser_background"));
    else
        g.fillAll(juce_color_from_jrgba(&fill));
}

void PhotoGridContentComponent::resized()
{
    // Cells are square, with whole-pixel sides. A width of 250 in 3 columns gives 83, so cell 4
    // lands at column 1, row 1, which is (83, 83), and one pixel stays free at the right edge.
    const int cell = columns > 0 ? getWidth() / columns : 0;
    for (int i = 0; i < cells.size(); ++i)
        cells[i]->setBounds((i % columns) * cell, (i / columns) * cell, cell, cell);
}

void PhotoGridContentComponent::clear()
{
    cells.clear();
}

void PhotoGridContentComponent::addItem(const char *name, short path)
{
    // The index is taken before the cell is added, so it equals the cell's place in cells.
    // setSelected and the selection test in paint rely on that.
    auto *cell = new PhotoComponent(*this, cells.size(), name, path);
    addAndMakeVisible(cell);
    cells.add(cell);
    resized();
    repaint();
}

/* A rebuild keeps the index while a cell has it. */
void PhotoGridContentComponent::setSelected(int index)
{
    // Both the old and the new cell need a repaint, to lose and to gain the frame. The range is
    // checked because a rebuild may leave fewer cells than the kept index: 5 selected, 3 cells
    // left.
    if (selected >= 0 && selected < cells.size())
        cells[selected]->repaint();
    selected = index;
    if (selected >= 0 && selected < cells.size())
        cells[selected]->repaint();
}

/* ---- The cells ---- */

PhotoComponent::PhotoComponent(PhotoGridContentComponent &content, int index, const char *name, short path)
    : content(content), index(index), name(juce::String::fromUTF8(name)), path(path)
{
    // The cell holds this surface until its first paint turns it into an image, or until the
    // destructor releases it.
    if (name[0])
        surface = jgraphics_image_surface_create_from_file(name, path);
}

PhotoComponent::~PhotoComponent()
{
    if (surface)
        jgraphics_surface_destroy(surface);
}

void PhotoComponent::tell(const char *selector, const juce::MouseEvent &e)
{
    if (!content.client)
        return;
    // The position is relative to the cell. The point and the modifiers are locals passed by
    // address, so the client can read them only during the call.
    double point[2] = {double(e.x), double(e.y)};
    long modifiers = vyl_modifiers_from_juce_modifier_keys(e.mods.getRawFlags(), 0);
    object_method(content.client, gensym(selector), word(index), point, &widthPainted, &modifiers);
}

void PhotoComponent::mouseMove(const juce::MouseEvent &e)
{
    // The client hears the event before the repaint, so what it paints can show the new state.
    tell("photomousemove", e);
    repaint();
}

void PhotoComponent::mouseEnter(const juce::MouseEvent &e)
{
    tell("photomouseenter", e);
    repaint();
}

void PhotoComponent::mouseExit(const juce::MouseEvent &e)
{
    tell("photomouseexit", e);
    repaint();
}

void PhotoComponent::mouseDown(const juce::MouseEvent &e)
{
    // The client hears the press first, then the frame moves, then the owner gets "mouse" with 1.
    // The draglist object passes that on, so its client is told twice, by two different messages.
    tell("photomousedown", e);
    content.setSelected(index);
    object_method(content.owner, gensym("mouse"), word(index), word(1));
    repaint();
}

void PhotoComponent::mouseDrag(const juce::MouseEvent &e)
{
    // The flag is set before the client hears of the drag and cleared only after mouseUp has told
    // both client and owner. A press without movement never sets it.
    dragging = true;
    tell("photomousedrag", e);
}

void PhotoComponent::mouseUp(const juce::MouseEvent &e)
{
    tell("photomouseup", e);
    object_method(content.owner, gensym("mouse"), word(index), word(0));
    dragging = false;
    repaint();
}

/* The tip centred under the cell, half its own height below it, then
   moved inside the area it may use. */
bool PhotoComponent::updateTooltipBounds(const juce::String &, juce::Point<int>, juce::Rectangle<int> parentArea,
                                         juce::Rectangle<int> &bounds)
{
    // For a cell at (100, 100) of 80 by 80 and a tip of 60 by 20, x is 140 - 30 = 110 and y is 180
    // + 10 = 190.
    const juce::Rectangle<int> cell = getScreenBounds();
    bounds = bounds.withPosition(cell.getCentreX() - bounds.getWidth() / 2, cell.getBottom() + bounds.getHeight() / 2)
                 .constrainedWithin(parentArea);
    return true;
}

void PhotoComponent::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    if (!surface && content.client) {
        const juce::Rectangle<int> clip = g.getClipBounds();
        if (t_jgraphics *context = jgraphics_create_internal(g, juce::AffineTransform(), clip.getWidth(),
                                                             clip.getHeight())) {
            if (method paint = object_getmethod(content.client, gensym("paintphoto"))) {
                patcherview_set_jgraphics(content.view, context);
                // Save and restore keep the clip and other drawing state set for the client from
                // lasting beyond its call; the new paths before and after drop any leftover
                // outline.
                jgraphics_save(context);
                jgraphics_clip(context, 0, 0, clip.getWidth(), clip.getHeight());
                jgraphics_new_path(context);
                paint(content.client, content.view, word(index), word(0), word(clip.getWidth()),
                      word(clip.getHeight()));
                jgraphics_new_path(context);
                jgraphics_restore(context);
                // The view must let go of the context before it is destroyed below.
                patcherview_set_jgraphics(content.view, nullptr);
            }
            jgraphics_destroy(context);
        }
        widthPainted = clip.getWidth();
    }
    if (!image.isValid()) {
        // With neither image nor surface the paint ends here, so such a cell doesn't get the frame
        // drawn below.
        if (!surface)
            return;
        // The scaling is done once, at the first paint with a surface, and leaves a margin of one
        // pixel on each side: a cell of 80 gives a picture of 78. jmax keeps tiny cells from
        // asking for a size below 1.
        image = jgraphics_image_from_surface(surface).rescaled(juce::jmax(1, w - 2), juce::jmax(1, h - 2),
                                                                juce::Graphics::mediumResamplingQuality);
        jgraphics_surface_destroy(surface);
        // The null keeps the destructor from releasing the surface a second time.
        surface = nullptr;
    }
    g.drawImageAt(image, 1, 1);
    if (content.getSelected() == index) {
        g.setColour(juce::Colours::black.withAlpha(0.4f));
        g.drawRect(0, 0, int(w - 1.5), int(h - 1.5), 3);
    }
}

} // namespace vyl::editor
