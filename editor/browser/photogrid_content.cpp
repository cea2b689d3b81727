/*
 * The thumbnail grid's view: the viewport a patcher view contains, its
 * content with the cells in display order, their selection, pictures,
 * menus and drags, and the cache of the cells made for results.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "photogrid.h"
#include "results.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Numbers travel to object_method in pointer-sized arguments. Widening through intptr_t keeps the
// sign, so an index of -1 is still -1 when the receiver casts it back.
void *as_arg(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

// Gives messages their receiver, the object header embedded in the box. A null box stays null
// instead of becoming the address of a member.
t_object *as_object(t_photogrid2 *box)
{
    return box ? &box->box.b_ob : nullptr;
}

/* The largest drag image: the rows and columns around the pressed cell. */
constexpr int k_drag_image_limit = 1024;

} // namespace

// ---- The viewport ----

PhotoGrid2Component::PhotoGrid2Component(t_photogrid2 *box, t_object *view)
    : box(box), contentComponent(std::make_unique<PhotoGrid2ContentComponent>(box, view))
{
    // Only the vertical bar can show: the columns are worked out from the width, so nothing lies
    // to the right.
    setScrollBarsShown(true, false);
    // The false leaves ownership with the unique_ptr; with true the viewport would delete the
    // content as well.
    setViewedComponent(contentComponent.get(), false);
}

PhotoGrid2Component::~PhotoGrid2Component()
{
    // The content is a member here and dies before the Viewport base does, so it is detached while
    // both still exist.
    setViewedComponent(nullptr, false);
}

// Both the viewport and its content keep a raw pointer to the box, so both are cleared together.
// From then on the grid uses the default item size, and messages to the box and requests for
// pictures are skipped.
void PhotoGrid2Component::forgetBox()
{
    box = nullptr;
    contentComponent->forgetBox();
}

void PhotoGrid2Component::resized()
{
    const int width = getWidth();
    // The order matters: the height depends on the columns, and the content must know its columns
    // before setSize makes it place its cells.
    const int columns = photogrid_columns(width, box ? static_cast<long>(box->itemsize) : 0);
    contentComponent->setColumns(columns);
    const int height = photogrid_content_height(width, columns, contentComponent->getNumItems());
    // setSize does not call resized when the size stays the same. A cell added to a half-filled
    // row leaves the height as it was, so the content is laid out directly or the new cell would
    // have no bounds.
    if (contentComponent->getWidth() == width && contentComponent->getHeight() == height)
        contentComponent->resized();
    else
        contentComponent->setSize(width, height);
    juce::Viewport::resized();
}

// ---- The content ----

PhotoGrid2ContentComponent::PhotoGrid2ContentComponent(t_photogrid2 *box, t_object *view)
    : box(box), view(view)
{
}

PhotoGrid2ContentComponent::~PhotoGrid2ContentComponent()
{
    // Cells owned by this content are deleted; cached ones are only detached and can be shown
    // again elsewhere.
    clear();
}

int PhotoGrid2ContentComponent::getNumItems() const
{
    return static_cast<int>(items.size());
}

Photo2Component *PhotoGrid2ContentComponent::getItem(int index) const
{
    return index >= 0 && index < getNumItems() ? items[size_t(index)] : nullptr;
}

void PhotoGrid2ContentComponent::paint(juce::Graphics &g)
{
    if (box)
        g.fillAll(juce_color_from_jrgba(&box->bgcolor));
}

void PhotoGrid2ContentComponent::resized()
{
    const int n = getNumItems();
    if (n == 0 || columns < 1)
        return;
    // Whole pixels only: a width of 250 in 3 columns gives cells of 83 and leaves one pixel free
    // at the right edge.
    const int cell = getWidth() / columns;
    // Cells already placed for this width and these columns stay: adding
    // one cell to a long list places only that one.
    if (getWidth() != placedWidth || columns != placedColumns)
        placed = 0;
    // Index 7 in 3 columns of 83 pixels is column 1, row 2, so its corner is at 83, 166.
    for (int i = placed; i < n; i++)
        getItem(i)->setBounds((i % columns) * cell, (i / columns) * cell, cell, cell);
    // Counts the leading cells whose bounds are up to date. Code that shifts or empties the list
    // must set it back to 0, as release and clear do, or moved cells keep their old places.
    placed = n;
    placedWidth = getWidth();
    placedColumns = columns;
    if (box && box->imagesupplier)
        object_method(box->imagesupplier, gensym("imagedimensions"), as_arg(cell), as_arg(cell));
}

// The viewport works out columns and height, so a layout starts there when there is one. A content
// without that parent places its cells with the columns it already has.
void PhotoGrid2ContentComponent::layOut()
{
    if (auto *grid = findParentComponentOfClass<PhotoGrid2Component>())
        grid->resized();
    else
        resized();
}

void PhotoGrid2ContentComponent::append(Photo2Component *cell)
{
    addAndMakeVisible(cell);
    // The cell must be listed before layOut, which takes both the height and the cells to place
    // from the length of the list.
    items.push_back(cell);
    layOut();
    repaint();
}

Photo2Component *PhotoGrid2ContentComponent::addItem(const char *name, short path)
{
    // The count before appending is the position the cell is about to get.
    auto *cell = new Photo2Component(this, getNumItems(), name, path);
    append(cell);
    return cell;
}

void PhotoGrid2ContentComponent::addExistingItem(Photo2Component *cell)
{
    // A cell shows in one content at a time: the one that listed it lets go.
    if (PhotoGrid2ContentComponent *before = cell->getContent())
        before->release(cell);
    // The count is read after the release above. When the first of three cells is added again to
    // the same content, two remain and it correctly becomes index 2.
    cell->setIndex(getNumItems());
    cell->setContent(this);
    cell->setPlaying(false);
    append(cell);
}

// Takes a cell out without deleting it; a cell that is not listed here is ignored. The caller
// decides what becomes of the cell.
void PhotoGrid2ContentComponent::release(Photo2Component *cell)
{
    const auto listed = std::find(items.begin(), items.end(), cell);
    if (listed == items.end())
        return;
    items.erase(listed);
    removeChildComponent(cell);
    cell->setContent(nullptr);
    // Cells behind the removed one move up by one place, so their stored indexes must follow.
    for (int i = 0; i < getNumItems(); i++)
        getItem(i)->setIndex(i);
    placed = 0;
    // Selection, anchor and preview are kept as indexes, which may now mean other cells, so they
    // are dropped rather than shifted.
    selection.clear();
    anchor = previewIndex = -1;
    layOut();
    repaint();
}

void PhotoGrid2ContentComponent::clear()
{
    std::vector<Photo2Component *> shown;
    // Emptying the list first means that anything called while the children are removed or deleted
    // already sees a content with no items.
    shown.swap(items);
    removeAllChildren(); // from the last: one by one from the first is quadratic
    for (Photo2Component *cell : shown) {
        // A cell that survives must not point back here: addExistingItem and the cache call
        // release on whatever content a cell still names.
        cell->setContent(nullptr);
        // Cells handed to the cache have this flag off and are deleted there; deleting them here
        // too would leave the cache with dangling pointers.
        if (cell->ownedByContent)
            delete cell;
    }
    placed = 0;
    previewIndex = anchor = -1;
    selection.clear();
    repaint();
}

void PhotoGrid2ContentComponent::invalidatePreview()
{
    // An index past the end gives no cell, and the index is reset either way, so repeated calls do
    // no harm.
    if (Photo2Component *cell = previewIndex >= 0 ? getItem(previewIndex) : nullptr) {
        cell->setPreviewActive(false);
        cell->repaint();
    }
    previewIndex = -1;
}

void PhotoGrid2ContentComponent::playPreview(int index, const char *name, short path, long play)
{
    // Moving to another cell ends the preview of the earlier one. Asking again for the same index
    // leaves its state alone and just sends the message again.
    if (previewIndex != index)
        invalidatePreview();
    previewIndex = index;
    if (box && box->imagesupplier)
        object_method(box->imagesupplier, gensym("playpreview"), as_object(box), as_arg(index), name,
                      as_arg(path), as_arg(play));
}

// ---- Selection ----

void PhotoGrid2ContentComponent::setSelectedItems(const juce::SparseSet<int> &chosen)
{
    selection = chosen;
    // Indexes outside the list are cut off: with 5 cells, a choice of 3 to 8 becomes 3 and 4.
    selection.removeRange({getNumItems(), std::numeric_limits<int>::max()});
    selection.removeRange({std::numeric_limits<int>::min(), 0});
    // The anchor, from which a shift-click extends, must itself be selected. If it no longer is,
    // the lowest selected index takes over, or -1 for an empty selection.
    if (!selection.contains(anchor))
        anchor = selection.isEmpty() ? -1 : selection[0];
    repaint();
}

// Here n counts through the selection in ascending index order, not in the order of clicking.
// Outside the selection the answer is -1.
int PhotoGrid2ContentComponent::getSelectedItem(int n) const
{
    return n >= 0 && n < selection.size() ? selection[n] : -1;
}

// Command toggles one cell, shift extends from the anchor, and a plain press selects one cell
// alone. With multiselect on, a plain press on a selected cell changes nothing, so a group stays
// whole when it is pressed to be dragged.
void PhotoGrid2ContentComponent::selectItemsBasedOnModifierKeys(int index, juce::ModifierKeys mods)
{
    if (multiselect && mods.isCommandDown())
        flipItemSelection(index);
    else if (multiselect && mods.isShiftDown() && anchor >= 0)
        selectRangeOfItems(anchor, index);
    else if (!(multiselect && selection.contains(index)))
        selectItemInternal(index, true);
}

void PhotoGrid2ContentComponent::selectItemInternal(int index, bool deselectOthers)
{
    if (!multiselect)
        deselectOthers = true;
    // Nothing to do if the cell is selected and no others have to go. With 2 and 5 selected,
    // choosing 2 alone passes this test and leaves just 2.
    if (selection.contains(index) && !(deselectOthers && selection.size() > 1))
        return;
    // A press beyond the cells selects nothing, but still clears the selection if the others were
    // to be dropped.
    if (index < 0 || index >= getNumItems()) {
        if (deselectOthers)
            deselectAllItems();
        return;
    }
    if (deselectOthers)
        selection.clear();
    selection.addRange({index, index + 1});
    anchor = index;
    repaint();
}

void PhotoGrid2ContentComponent::flipItemSelection(int index)
{
    if (selection.contains(index))
        deselectItem(index);
    else
        selectItemInternal(index, false);
}

void PhotoGrid2ContentComponent::deselectItem(int index)
{
    selection.removeRange({index, index + 1});
    if (anchor == index)
        anchor = selection.isEmpty() ? -1 : selection[0];
    repaint();
}

// Adds the range to what is already selected; cells outside it stay selected. The ends may come in
// either order and are clamped to the list.
void PhotoGrid2ContentComponent::selectRangeOfItems(int first, int last)
{
    if (!multiselect || first == last)
        return;
    const int top = juce::jmax(0, getNumItems() - 1);
    first = juce::jlimit(0, top, first);
    last = juce::jlimit(0, top, last);
    selection.addRange({juce::jmin(first, last), juce::jmax(first, last) + 1});
    // The last cell is taken out and selected again because selectItemInternal returns early for a
    // selected cell and would not move the anchor. From anchor 2 to 5, cells 2 to 5 end up
    // selected and the anchor is 5.
    selection.removeRange({last, last + 1});
    selectItemInternal(last, false);
}

void PhotoGrid2ContentComponent::deselectAllItems()
{
    if (selection.isEmpty())
        return;
    selection.clear();
    anchor = -1;
    repaint();
}

// ---- What the cells ask ----

void PhotoGrid2ContentComponent::handleMouse(int index, int clicks, juce::ModifierKeys mods, bool down)
{
    if (getNumItems() == 0)
        return;
    // Only a press changes the selection, and it does so before the box is told, so a handler that
    // asks for the selection gets the new one.
    if (down)
        selectItemsBasedOnModifierKeys(index, mods);
    if (box)
        object_method(as_object(box), gensym("mouse"), as_arg(index), as_arg(clicks), as_arg(down ? 1 : 0));
}

void PhotoGrid2ContentComponent::handleMouseTrack(int index)
{
    if (getNumItems() > 0 && box)
        object_method(as_object(box), gensym("mousetrack"), as_arg(index));
}

void PhotoGrid2ContentComponent::getInfoText(int index, juce::String &title, juce::String &subtitle)
{
    const char *t = nullptr, *s = nullptr;
    char mustfree = 0;
    if (box)
        object_method(as_object(box), gensym("gettext"), as_arg(index), &t, &s, &mustfree);
    title = t ? juce::String::fromUTF8(t) : juce::String();
    subtitle = s ? juce::String::fromUTF8(s) : juce::String();
    // The receiver says through mustfree whether the texts are to be freed here. Both have been
    // copied into JUCE strings by now, so freeing them cannot affect the results.
    if (mustfree) {
        if (t)
            sysmem_freeptr(const_cast<char *>(t));
        if (s)
            sysmem_freeptr(const_cast<char *>(s));
    }
}

bool PhotoGrid2ContentComponent::getContextMenu(int index, juce::PopupMenu &menu)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (box)
        object_method(as_object(box), gensym("getcontextmenu"), as_arg(index), &count, &names);
    if (count == 0) {
        if (names)
            sysmem_freeptr(names);
        return false;
    }
    // Item ids start at 1 because JUCE reports 0 for a menu dismissed without a choice. A null
    // name still adds an empty entry, so id minus 1 stays the index into the names.
    for (long i = 0; i < count && names; i++)
        menu.addItem(static_cast<int>(i + 1), names[i] ? juce::String::fromUTF8(names[i]->s_name) : juce::String());
    // Only the array is released; the symbols it points to are left alone.
    if (names)
        sysmem_freeptr(names);
    return true;
}

PhotoGridPictures PhotoGrid2ContentComponent::pictures() const
{
    // Without a box the defaults of the struct are returned.
    PhotoGridPictures how;
    if (box) {
        how.supplier = box->imagesupplier;
        how.kind = box->kind;
        how.background = box->imagebgcolor;
        how.fit = box->scalingmode != 0;
        how.centred = box->centeringmode != 0;
    }
    return how;
}

bool PhotoGrid2ContentComponent::getImage(int index, const char *name, short path, int width, int height,
                                          juce::Image &out)
{
    return box && photogrid_make_picture(pictures(), index, name, path, width, height, out);
}

juce::Image PhotoGrid2ContentComponent::rescaleImagePreservingSquareness(const juce::Image &source, int width,
                                                                         int height)
{
    return photogrid_rescale_image(pictures(), source, width, height);
}

juce::String PhotoGrid2ContentComponent::getDragDescriptionForSelectedItems()
{
    std::vector<int> chosen;
    for (int i = 0; i < selection.size(); i++)
        chosen.push_back(selection[i]);
    // The callback is asked for each chosen index in ascending order; it gives null when there is
    // no box or getdrag fills nothing in.
    return results_drag_text(chosen, [this](int index) {
        t_object *o = nullptr;
        if (box)
            object_method(as_object(box), gensym("getdrag"), as_arg(index), &o);
        return o;
    });
}

juce::Image PhotoGrid2ContentComponent::getDragImageForSelectedItems(int pressed, juce::Point<int> &grab)
{
    grab = {0, 0};
    if (selection.isEmpty() || columns < 1)
        return {};
    const int cell = juce::jmax(1, getWidth() / columns);
    const int low = selection[0], high = selection[selection.size() - 1];
    int firstRow = low / columns, lastRow = high / columns;
    int firstColumn = columns, lastColumn = -1;
    for (int i = 0; i < selection.getNumRanges(); i++) {
        const juce::Range<int> r = selection.getRange(i);
        // A run at least as long as a row touches every column, so the full width is needed.
        // Shorter runs are checked cell by cell because they can wrap: in 4 columns, cells 3 and 4
        // lie in columns 3 and 0.
        if (r.getLength() >= columns) {
            firstColumn = 0;
            lastColumn = columns - 1;
            break;
        }
        for (int k = r.getStart(); k < r.getEnd(); k++) {
            firstColumn = juce::jmin(firstColumn, k % columns);
            lastColumn = juce::jmax(lastColumn, k % columns);
        }
    }
    // The rows and columns around the pressed cell that fit the limit.
    const int most = juce::jmax(1, k_drag_image_limit / cell);
    const int pressedRow = pressed / columns, pressedColumn = pressed % columns;
    // Cells of 100 pixels allow 10 rows. With rows 0 to 29 selected and row 15 pressed, rows 10 to
    // 19 are drawn; with row 28 pressed, the start is held at 20 so the window stays inside the
    // selection.
    if (lastRow - firstRow + 1 > most) {
        firstRow = juce::jlimit(firstRow, lastRow - most + 1, pressedRow - most / 2);
        lastRow = firstRow + most - 1;
    }
    if (lastColumn - firstColumn + 1 > most) {
        firstColumn = juce::jlimit(firstColumn, lastColumn - most + 1, pressedColumn - most / 2);
        lastColumn = firstColumn + most - 1;
    }
    // The pressed cell's corner within the image, measured after the trimming above. For a single
    // selected cell it stays 0, 0.
    if (low != high)
        grab = {juce::jmax(0, (pressedColumn - firstColumn) * cell), juce::jmax(0, (pressedRow - firstRow) * cell)};
    // The image starts out transparent, so unselected cells inside the rectangle remain gaps.
    juce::Image image(juce::Image::ARGB, (lastColumn - firstColumn + 1) * cell, (lastRow - firstRow + 1) * cell, true);
    juce::Graphics g(image);
    for (int row = firstRow; row <= lastRow; row++)
        for (int column = firstColumn; column <= lastColumn; column++) {
            const int index = row * columns + column;
            Photo2Component *item = selection.contains(index) ? getItem(index) : nullptr;
            if (item)
                g.drawImageAt(item->getDragImage().rescaled(cell, cell), (column - firstColumn) * cell,
                              (row - firstRow) * cell);
        }
    return image;
}

// ---- The cache ----

Photo2ComponentCache *Photo2ComponentCache::s_cache = nullptr;

Photo2ComponentCache::Photo2ComponentCache() = default;

Photo2ComponentCache::~Photo2ComponentCache()
{
    for (auto &[key, cell] : cells) {
        // A content still showing the cell must drop it first, or its list would hold a pointer to
        // a deleted cell.
        if (PhotoGrid2ContentComponent *content = cell->getContent())
            content->release(cell);
        delete cell;
    }
    // Lets a later instance() make a new cache instead of returning this deleted one.
    s_cache = nullptr;
}

Photo2ComponentCache &Photo2ComponentCache::instance()
{
    if (!s_cache)
        s_cache = new Photo2ComponentCache();
    return *s_cache;
}

Photo2Component *Photo2ComponentCache::find(t_symbol *key) const
{
    const auto found = cells.find(key);
    return found == cells.end() ? nullptr : found->second;
}

void Photo2ComponentCache::addComponentInstance(t_symbol *key, Photo2Component *cell)
{
    Photo2Component *before = find(key);
    // Another cell under the same key is detached and deleted, so pointers to it must not be kept.
    // Adding the same cell again must not delete it, hence the comparison.
    if (before && before != cell) {
        if (PhotoGrid2ContentComponent *content = before->getContent())
            content->release(before);
        delete before;
    }
    // From here on the cache owns the cell, and clear in a content will no longer delete it.
    cell->ownedByContent = false;
    cells[key] = cell;
}

} // namespace vyl::editor
