/*
 * The result list's components: the list that fills a view's box, its
 * model, which turns every question into a protocol message, and the
 * component of one visible row with its preview, menus and drags.
 */
#include "results.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "vyl/internal/dark_style_popup_menu.h"
#include "preview_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jbox.h"
#include "vyl/jgeometry.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"

namespace vyl::editor {

namespace {

// Turns a list's questions and mouse events into messages to the controller, and paints what comes
// back. ResultsComponent owns the model and the list box; the list box asks the model for row
// components, and those call back into the same model to paint, click and drag. Answers come back
// through pointers to locals that are set beforehand, so an unanswered question leaves a usable
// default. Integer arguments are widened to pointer size here, because the messages are passed on
// as untyped arguments.
void *as_arg(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

// Counted from the row's left edge, with 14 itself included. It covers the arrows that paintRow()
// draws between x 7 and 13.
constexpr int k_submenu_hot_width = 14;

} // namespace

juce::String results_drag_text(const std::vector<int> &rows, const std::function<t_object *(int)> &objectOfRow)
{
    t_object *drag = nullptr;
    for (int row : rows)
        if (t_object *o = objectOfRow(row)) {
            // Created only when a row first yields an object, so a selection with nothing to drag
            // gives an empty text, which callers take as no drag.
            if (!drag)
                drag = jdrag_new();
            if (!drag)
                return {};
            jdrag_addsource(drag, o, 0);
        }
    if (!drag)
        return {};
    const char *text = jdrag_tostring(drag);
    return text ? juce::String::fromUTF8(text) : juce::String();
}

// The name is resolved at the moment of the call. The pointer returned is borrowed: the view must
// drop it on the "free" notification, or detach if it goes first.
t_object *results_attach_controller(t_object *view, t_symbol *name)
{
    if (!name || !*name->s_name || !name->s_thing)
        return nullptr;
    auto *controller = static_cast<t_object *>(name->s_thing);
    object_attach_byptr_register(view, controller, gensym("nobox"));
    return controller;
}

t_kernel_err results_selection_atoms(const juce::SparseSet<int> &selection, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    *count = 0;
    // The count is already 0 here, so an empty selection succeeds without allocating and leaves
    // the atoms pointer untouched.
    if (selection.isEmpty())
        return KERNEL_ERR_NONE;
    char alloc = 0;
    if (atom_alloc_array(selection.size(), count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = selection.size();
    for (int i = 0; i < selection.size(); i++)
        atom_setlong(*atoms + i, selection[i]);
    return KERNEL_ERR_NONE;
}

// ---- The model ----

Results::Results(t_results *box, ResultsComponent &component) : box(box), component(component) {}

Results::~Results()
{
    if (selectors)
        object_free(selectors);
}

juce::ListBox &Results::list()
{
    return component.list();
}

// Looks the word up before formatting, so each selector is built once per list: prefix "files" and
// word "count" give "files_count". Words longer than k_results_longest_word would break the room
// that prefix_set() reserves.
t_symbol *Results::selector(const char *word)
{
    if (!selectors) {
        selectors = hashtab_new(0);
        // The values are symbols, which are shared and never freed. This flag keeps the table from
        // freeing them as objects when it is freed itself.
        hashtab_flags(selectors, OBJ_FLAG_DATA);
    }
    t_symbol *key = gensym(word);
    t_symbol *full = nullptr;
    if (hashtab_lookupsym(selectors, key, &full) == KERNEL_ERR_NONE && full)
        return full;
    char text[k_results_selector_size];
    std::snprintf(text, sizeof text, "%s_%s", box && box->prefix ? box->prefix->s_name : "results", word);
    full = gensym(text);
    hashtab_storesym(selectors, key, full);
    return full;
}

int Results::getNumRows()
{
    // Stays 0 when there is no controller to answer, which is how a list without one becomes
    // empty.
    long count = 0;
    ask("count", &count);
    return static_cast<int>(count);
}

void Results::paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected)
{
    lastPaintedWidth = width;
    paintRow(g, row, width, height, selected, 0);
}

// Asks for colours, text and submenu count on every paint and caches none of them, so a repaint is
// enough to show a change in the controller's data. Without a controller nothing is drawn.
void Results::paintRow(juce::Graphics &g, int row, int width, int height, bool selected, int offset)
{
    if (!controller())
        return;
    // Fully transparent until answered: colours the controller leaves alone give no background, no
    // frame and invisible text.
    t_jrgba background = {0, 0, 0, 0}, frame = {0, 0, 0, 0}, textcolour = {0, 0, 0, 0};
    ask("itemcolors", as_arg(row), as_arg(selected), &background, &frame, &textcolour);
    char *text = nullptr;
    char mustfree = 0;
    ask("getitem", as_arg(row), as_arg(selected), &text, static_cast<char **>(nullptr),
        static_cast<char **>(nullptr), &mustfree);
    // The text is copied before it may be released. The controller sets mustfree when it hands the
    // buffer over; otherwise the buffer stays its own.
    const juce::String shown = text ? juce::String::fromUTF8(text) : juce::String();
    if (text && mustfree)
        sysmem_freeptr(text);

    g.setColour(juce_color_from_jrgba(&background));
    g.fillRect(0, 0, width, height);
    if (frame.alpha != 0) {
        g.setColour(juce_color_from_jrgba(&frame));
        g.drawRect(0, 0, width, height, 2);
    }
    g.setColour(juce_color_from_jrgba(&textcolour));
    long submenus = 0;
    ask("itemsubmenucount", as_arg(row), &submenus);
    int start = 5;
    if (submenus != 0) {
        // In a row 20 high the middle is 10, so the tips lie at y 4 and 16 and the bases at 8 and
        // 12. The text start moves from 5 to 20 to clear them.
        const float m = height / 2.0f;
        juce::Path arrows;
        arrows.addTriangle(10, m - 6, 7, m - 2, 13, m - 2);
        arrows.addTriangle(10, m + 6, 7, m + 2, 13, m + 2);
        g.fillPath(arrows);
        start = 20;
    }
    if (shown.isEmpty() || !box)
        return;
    t_symbol *fontname = jbox_get_fontname(&box->box.b_ob);
    juce::Font font(fontname ? juce::String::fromUTF8(fontname->s_name) : juce::String(), 14.0f, juce::Font::plain);
    const double size = jbox_get_fontsize(&box->box.b_ob);
    // A size of 0 or less keeps the height of 14 set above.
    if (size > 0)
        font.setHeight(static_cast<float>(size));
    g.setFont(font);
    // With a preview 20 wide and no submenu the text starts at 25, which leaves 175 of a width of
    // 200. The width is clamped at 0 for rows narrower than that start.
    const int x = start + offset;
    g.drawText(shown, x, 0, juce::jmax(0, width - x), height, juce::Justification::centredLeft, true);
}

// The list box passes in the component it used before and expects it to be either returned or
// deleted. A known row component is pointed at its new row and keeps its preview, so the
// controller is asked for a preview only when a component is made, and that preview must be able
// to serve other rows later.
juce::Component *Results::refreshComponentForRow(int row, bool selected, juce::Component *existing)
{
    if (auto *known = dynamic_cast<ResultsRowComponent *>(existing)) {
        known->setRow(row);
        known->setSelected(selected);
        return known;
    }
    delete existing;
    juce::Component *preview = nullptr;
    ask("previewcomponent", as_arg(row), &preview);
    // The new component takes ownership of the preview, so the controller must not delete it.
    auto *made = new ResultsRowComponent(*this, preview, row);
    made->setSelected(selected);
    return made;
}

void Results::clickRow(int row, const juce::MouseEvent &e)
{
    if (e.x <= k_submenu_hot_width) {
        long submenus = 0;
        ask("itemsubmenucount", as_arg(row), &submenus);
        if (submenus != 0 && box) {
            // Goes to the box first: results_popup() adds the row's screen rectangle and passes
            // the selector on to the controller. The row is then selected without an
            // "itemselected", so opening a submenu does not count as choosing the row.
            object_method(&box->box.b_ob, gensym("popup"), selector("itemsubmenupopup"), as_arg(row));
            selectRowQuietly(row);
            return;
        }
    }
    // Also reached by a click at the left edge when the row has no submenu. The last argument says
    // that this is a press, not a release.
    list().selectRowsBasedOnModifierKeys(row, e.mods, false);
}

void Results::selectRowQuietly(int row)
{
    // Works because the list box calls selectedRowsChanged() from inside selectRow(), while the
    // flag is still up.
    suppressSelection = 1;
    list().selectRow(row);
    suppressSelection = 0;
}

void Results::listBoxItemClicked(int row, const juce::MouseEvent &e)
{
    clickRow(row, e);
}

void Results::listBoxItemDoubleClicked(int row, const juce::MouseEvent &)
{
    ask("itemdblclick", as_arg(row));
}

void Results::selectedRowsChanged(int lastRow)
{
    // The list box reports -1 when no row is left selected, so clearing the selection sends
    // nothing to the controller.
    if (lastRow != -1 && !suppressSelection)
        ask("itemselected", as_arg(lastRow));
}

juce::var Results::getDragSourceDescription(const juce::SparseSet<int> &rows)
{
    // Flattens the ranges into single rows, so the controller is asked for one drag object per
    // selected row.
    std::vector<int> chosen;
    for (int i = 0; i < rows.size(); i++)
        chosen.push_back(rows[i]);
    return results_drag_text(chosen, [this](int row) {
        t_object *o = nullptr;
        ask("getdrag", as_arg(row), &o);
        return o;
    });
}

// ---- The list ----

ResultsComponent::ResultsComponent(t_results *box) : results(box, *this), listBox({}, &results)
{
    listBox.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // Read once, when the list is made; a later change of the attribute does not reach this list.
    listBox.setMultipleSelectionEnabled(box && box->multiselect);
    addAndMakeVisible(listBox);
}

ResultsComponent::~ResultsComponent()
{
    // The rows' components refer to the model: they go first.
    listBox.setModel(nullptr);
}

void ResultsComponent::resized()
{
    listBox.setBounds(getLocalBounds());
}

void ResultsComponent::forgetBox()
{
    // Has to precede the update: without a box the count is 0, so the update drops the rows and
    // nothing is left to ask a question.
    results.forgetBox();
    listBox.updateContent();
    repaint();
}

void ResultsComponent::refresh()
{
    // Deselecting comes first. If the count shrank below a selected row, the update would prune
    // the selection itself and report a change.
    listBox.deselectAllRows();
    listBox.updateContent();
    listBox.scrollToEnsureRowIsOnscreen(0);
    repaint();
}

void ResultsComponent::repaintRow(int row)
{
    listBox.repaintRow(row);
}

juce::Rectangle<int> ResultsComponent::screenRectOfRow(int row)
{
    const juce::Rectangle<int> inList = listBox.getRowPosition(row, true);
    // Only the corner is converted and the size is kept: a row at 0, 40 in a list whose corner is
    // at 300, 200 on the screen ends up at 300, 240.
    return inList.withPosition(listBox.localPointToGlobal(inList.getPosition()));
}

void ResultsComponent::setSelectedRows(const std::vector<int> &rows)
{
    const int count = results.getNumRows();
    // The set merges duplicates and sorts: rows 4, 1, 4 and 9 with a count of 6 leave 1 and 4.
    juce::SparseSet<int> chosen;
    for (int row : rows)
        if (row >= 0 && row < count)
            chosen.addRange({row, row + 1});
    if (chosen.isEmpty()) {
        listBox.setSelectedRows(chosen, juce::sendNotification);
        return;
    }
    // One "itemselected", for the highest row: it is selected last.
    const int last = chosen[chosen.size() - 1];
    // The highest row is taken out so that selecting it below is a real change; selecting a row
    // that is already selected would report nothing. For 1 and 4, row 1 is set silently, then 4 is
    // added and reported.
    chosen.removeRange({last, last + 1});
    listBox.setSelectedRows(chosen, juce::dontSendNotification);
    // Selects without scrolling and without clearing the others. When multiple selection is off,
    // the list box still keeps only this row.
    listBox.selectRow(last, true, false);
}

// ---- One row ----

ResultsRowComponent::ResultsRowComponent(Results &model, juce::Component *shown, int row)
    : model(model), preview(shown)
{
    // The preview may be null. As a child it is shown by this component, while the unique_ptr owns
    // it.
    if (preview)
        addAndMakeVisible(*preview);
    setRow(row);
}

ResultsRowComponent::~ResultsRowComponent() = default;

void ResultsRowComponent::setRow(int newRow)
{
    row = newRow;
    char *name = nullptr;
    model.ask("rowfilename", as_arg(row), &name);
    if (!preview)
        return;
    preview->setComponentID(name ? juce::String::fromUTF8(name) : juce::String());
    // A preview of another type gets the id and nothing more. The id is set beforehand so that the
    // preview can read it while it initialises.
    if (auto *p = dynamic_cast<PreviewComponent *>(preview.get()))
        p->initializePreview();
    repaint();
}

void ResultsRowComponent::resized()
{
    if (preview) {
        // Leaves a margin of 1 on each side: a row 22 high gets a square of 20. The clamp covers
        // rows lower than 2.
        const int side = juce::jmax(0, getHeight() - 2);
        preview->setBounds(1, 1, side, side);
    }
}

void ResultsRowComponent::paint(juce::Graphics &g)
{
    // The preview's current width moves the text to its right; without a preview the offset is 0.
    model.paintRow(g, row, getWidth(), getHeight(), selected != 0, preview ? preview->getWidth() : 0);
}

void ResultsRowComponent::mouseEnter(const juce::MouseEvent &)
{
    model.ask("displayinfo", as_arg(row));
}

void ResultsRowComponent::mouseExit(const juce::MouseEvent &) {}

void ResultsRowComponent::showContextMenu()
{
    long count = 0;
    t_symbol **items = nullptr;
    model.ask("getcontextmenu", as_arg(row), &count, &items);
    if (count <= 0 || !items) {
        // An array may come with a count of 0, so it is released on this path too. The symbols in
        // it are not ours to free.
        if (items)
            sysmem_freeptr(items);
        return;
    }
    auto menu = std::make_shared<DarkStylePopupMenu>(0, nullptr);
    // Item ids start at 1 because the menu reports 0 when it is dismissed. The controller
    // therefore receives 1 for the first item.
    for (long i = 0; i < count; i++)
        menu->addItem(static_cast<int>(i + 1), items[i] ? juce::String::fromUTF8(items[i]->s_name) : juce::String());
    sysmem_freeptr(items);
    const juce::Point<int> at = juce::Desktop::getMousePosition();
    // The menu returns at once and answers later, when this component may be gone or may show
    // another row after scrolling. The weak pointer covers the first case and the saved row number
    // the second; the shared pointer captured by the callback keeps the menu alive until then.
    juce::Component::SafePointer<ResultsRowComponent> self(this);
    const int shownRow = row;
    menu->showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}),
                        [self, menu, shownRow](int chosen) {
                            if (chosen > 0 && self)
                                self->model.ask("contextmenu", as_arg(shownRow), as_arg(chosen));
                        });
}

void ResultsRowComponent::mouseDown(const juce::MouseEvent &e)
{
    dragTried = false;
    // Tested first, so the second press of a double click neither changes the selection nor opens
    // a menu.
    if (e.getNumberOfClicks() >= 2) {
        model.ask("itemdblclick", as_arg(row));
        return;
    }
    // The right button: Ctrl is the Command key of selections here.
    if (e.mods.isPopupMenu()) {
        showContextMenu();
        return;
    }
    model.clickRow(row, e);
}

void ResultsRowComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (dragTried || !e.mouseWasDraggedSinceMouseDown())
        return;
    // Set before the attempt, so a drag that yields nothing is not tried again on each mouse move.
    // The next press clears it.
    dragTried = true;
    juce::ListBox &list = model.list();
    const juce::SparseSet<int> rows = list.getSelectedRows();
    if (rows.isEmpty())
        return;
    const juce::var description = model.getDragSourceDescription(rows);
    if (description.toString().isEmpty())
        return;
    dragging = 1;
    // Drags the whole selection, not just this row. The event is converted because the list box
    // expects coordinates of its own.
    list.startDragAndDrop(e.getEventRelativeTo(&list), rows, description, true);
}

void ResultsRowComponent::mouseUp(const juce::MouseEvent &)
{
    dragging = 0;
}

} // namespace vyl::editor
