/*
 * The snapshot list's model for the sectioned list: one open section,
 * "Snapshots", whose rows are the shown object's snapshots and "New...",
 * painted striped with their current marker, embed mark and name; clicks,
 * keys, the context menu, the drag of a row and the rename label go to the
 * box's rows.  Its seven icons are made once from SVG files on the search
 * path, recoloured.
 */
#include <cmath>
#include <vector>

#include "snapshot_list_component.h"

#include "../snapshotwindow_record.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/object.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/jmenu.h"
#include "vyl/post.h"
#include "vyl/translation.h"

namespace vyl::snapshotwindow {

namespace {

// Looks the colour up at the call, so painting follows the current colours, while the icons keep
// those in force when the model was made.
juce::Colour named(const char *id)
{
    t_jrgba c = {0, 0, 0, 1};
    jcolor_getcolor(gensym(id), &c, nullptr);
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Even and odd rows differ. The embed marks are rendered on stripe(0) and stripe(1), so the parity
// used here must match the one paintSectionRowItem uses to pick a mark.
juce::Colour stripe(int row)
{
    return named(row % 2 ? "inspector_background" : "refbar_stripe2");
}

juce::String utf8(const std::string &text)
{
    return juce::String::fromUTF8(text.c_str());
}

// Left edges of the two icon squares and of the text. The squares are 24 wide but mostly empty:
// the marker's drawing covers about 20.5 to 31.5 and the embed mark's 44 to 52, which keeps each
// inside its click zone in snapshot_rows.cpp (below 42, and 42 to 53).
constexpr int k_markerX = 14, k_embedX = 36, k_textX = 58;

/* The SVG's black parts in the icon colour, its white parts in the
   background, at size pixels in a square of the row height, centred across
   and 4 pixels above the middle. */
juce::Image render_icon(const juce::Drawable &svg, juce::Colour ink, juce::Colour background, int rowHeight,
                        double divisor)
{
    DrawableRemapper remapper(&svg);
    remapper.setMapColor(juce::Colours::black, ink);
    remapper.setMapColor(juce::Colours::white, background);
    std::unique_ptr<juce::Drawable> copy = remapper.createRemappedCopy();
    juce::Image image(juce::Image::ARGB, rowHeight, rowHeight, true);
    // The image is already cleared to transparent, so a failed copy gives a valid icon that shows
    // nothing.
    if (!copy)
        return image;
    // With a row height of 24, a divisor of 2.25 gives 11 pixels at left 6.5, top 2.5; a divisor
    // of 3 gives 8 pixels at left 8, top 4.
    const float size = float(std::lround(rowHeight / divisor));
    const float left = (float(rowHeight) - size) / 2, top = (float(rowHeight) - size) / 2 - 4;
    juce::Graphics g(image);
    copy->drawWithin(g, {left, top, size, size}, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

const juce::Drawable *load_svg(const char *name)
{
    void *loaded = nullptr;
    jsvg_load_drawable(gensym(name), &loaded);
    // A missing file is reported and null returned. The caller then leaves the icon an invalid
    // image, which the row painting skips.
    if (!loaded)
        error("snapshots: cannot find the icon %s", name);
    return static_cast<const juce::Drawable *>(loaded);
}

} // namespace

// ---- SnapshotLabel ----

SnapshotLabel::SnapshotLabel(std::function<void()> closed) : closed(std::move(closed))
{
    // Neither a single nor a double click opens the editor; only parentHierarchyChanged does. The
    // last false keeps the typed text when the editor loses the focus.
    setEditable(false, false, false);
    setColour(juce::Label::backgroundColourId, named("inspector_texteditor_background"));
    setColour(juce::TextEditor::backgroundColourId, named("inspector_texteditor_background"));
    setColour(juce::TextEditor::highlightColourId, named("inspector_selection"));
    setColour(juce::Label::textColourId, named("vylwindow_posttext"));
    setColour(juce::TextEditor::textColourId, named("vylwindow_posttext"));
}

void SnapshotLabel::parentHierarchyChanged()
{
    // Its editor takes the keys only once the label is on the screen.
    if (opened || !isShowing())
        return;
    // Stays set for the label's life, so a later change of parents does not open the editor again.
    // A second rename needs a new label.
    opened = true;
    showEditor();
}

void SnapshotLabel::editorAboutToBeHidden(juce::TextEditor *)
{
    // The text is final only once the editor has gone.
    juce::Component::SafePointer<SnapshotLabel> self(this);
    // Reporting the close resets "rowtoedit", which refreshes the list, and a refreshed row that
    // is no longer edited deletes this label's component. Posting the call keeps that out of the
    // label's own callback; the safe pointer covers a label deleted before the message arrives.
    juce::MessageManager::callAsync([self] {
        if (self && self->closed)
            self->closed();
    });
}

SnapshotLabelRow::SnapshotLabelRow(std::function<void()> closed) : label(std::move(closed))
{
    // The row component itself lets clicks through to the row beneath, while its child, the label,
    // still receives them.
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(label);
}

void SnapshotLabelRow::resized()
{
    // The left edge, 54, is the first pixel past the embed zone, so the icon columns stay
    // clickable during a rename. A row 200 wide gives a label of 144, ending at 198; a row
    // narrower than 56 gives width 0 instead of a negative one.
    label.setBounds(54, 2, juce::jmax(0, getWidth() - 56), juce::jmax(0, getHeight() - 4));
}

// ---- SnapshotListBoxModel ----

SnapshotListBoxModel::SnapshotListBoxModel(t_snapshotlistview *box) : box(box)
{
    makeIcons();
}

void SnapshotListBoxModel::makeIcons()
{
    const int height = getRowHeight();
    const juce::Colour ink = named("vylwindow_posttext");
    if (const juce::Drawable *triangle = load_svg("cp_triangle_fill.svg")) {
        // In the order of the enum's Current, Modified and Other, because k is used as the icon
        // index. Black and white both map to the same colour, which makes the triangle one solid
        // shape.
        const char *colours[] = {"vylwindow_posttext", "toolbar_enabled_modified", "toolbar_disabled_inactive"};
        for (int k = 0; k < 3; ++k)
            icons[size_t(k)] = render_icon(*triangle, named(colours[k]), named(colours[k]), height, 2.25);
    }
    // The white parts of a circle take the row's stripe as their colour, so each circle needs one
    // image for even rows and one for odd rows.
    const struct {
        const char *file;
        Icon even, odd;
    } circles[] = {{"filledcircle.svg", FilledEven, FilledOdd}, {"circle.svg", HollowEven, HollowOdd}};
    for (const auto &c : circles)
        if (const juce::Drawable *circle = load_svg(c.file)) {
            icons[size_t(c.even)] = render_icon(*circle, ink, stripe(0), height, 3);
            icons[size_t(c.odd)] = render_icon(*circle, ink, stripe(1), height, 3);
        }
}

int SnapshotListBoxModel::getNumRowsForSection(void *)
{
    // Needs no check of the box: rows::count answers 0 for a null box as it does for a box without
    // an object.
    return int(rows::count(box));
}

juce::String SnapshotListBoxModel::getSectionHeaderName(void *)
{
    return juce::String::fromUTF8(gensym_tr("Snapshots")->s_name);
}

bool SnapshotListBoxModel::paintSectionRowItem(void *, int row, juce::Graphics &g, int width, int height,
                                               bool selected)
{
    if (!box)
        return true;
    g.fillAll(stripe(row));
    // The selection is drawn at half strength while the list lacks the focus, as told by the box's
    // "focusgained" and "focuslost" messages.
    if (selected)
        g.fillAll(named("inspector_selectedrow").withMultipliedAlpha(box->focused ? 1.0f : 0.5f));
    if (!rows::is_new_row(box, row)) {
        const rows::Marker marker = rows::marker(box, row);
        const int which = marker == rows::Marker::Current ? Current : marker == rows::Marker::Modified ? Modified : Other;
        const int even = row % 2 == 0;
        // An embedded snapshot in row 3 gets FilledOdd, one that is not embedded in row 2 gets
        // HollowEven.
        const int mark = rows::embedded(box, row) ? (even ? FilledEven : FilledOdd) : (even ? HollowEven : HollowOdd);
        for (auto [image, x] : {std::pair{which, k_markerX}, std::pair{mark, k_embedX}})
            if (icons[size_t(image)].isValid())
                g.drawImageAt(icons[size_t(image)], x, 0);
    }
    g.setColour(named("vylwindow_posttext"));
    g.setFont(editor::VylLookAndFeel::systemFont(13.0f, juce::Font::italic));
    // The text ends 2 pixels before the row's right edge, as the rename label does.
    g.drawText(utf8(rows::text(box, row)), k_textX, 0, width - k_textX - 2, height, juce::Justification::centredLeft,
               true);
    return true;
}

bool SnapshotListBoxModel::paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool)
{
    g.fillAll(named("inspector_header_background"));
    g.setColour(named("inspector_headerline"));
    g.fillRect(0, 0, width, 1);
    g.setColour(named("vylwindow_posttext"));
    g.setFont(editor::VylLookAndFeel::systemFont(15.0f, juce::Font::bold));
    g.drawText(getSectionHeaderName(section), 26, 0, width - 26, height, juce::Justification::centredLeft, true);
    return true;
}

juce::Component *SnapshotListBoxModel::refreshComponentForSectionRow(void *, int row, bool selected,
                                                                     juce::Component *existing)
{
    // The row must be selected as well as named by "rowtoedit"; "New..." cannot be renamed.
    const bool editing = box && row == box->rowtoedit && selected && !rows::is_new_row(box, row);
    // Keeping the same component lets the open editor and the text typed so far survive a refresh
    // in the middle of a rename.
    if (editing && existing && existing == renamed.getComponent())
        return existing;
    // A component that is not handed back is deleted here, so it must not be touched afterwards.
    delete existing;
    if (!editing)
        return nullptr;
    auto *made = new SnapshotLabelRow([this] {
        if (box)
            object_attr_setlong(&box->box.b_ob, gensym("rowtoedit"), -1);
    });
    // Row and name as the rename began. finishRename hands both on, so that a list changed
    // meanwhile does not give the typed name to another snapshot.
    editedRow = row;
    editedName = rows::text(box, row);
    made->getLabel().setFont(editor::VylLookAndFeel::systemFont(13.0f, juce::Font::italic));
    made->getLabel().setText(utf8(editedName), juce::dontSendNotification);
    renamed = made;
    return made;
}

void SnapshotListBoxModel::finishRename()
{
    // Runs only when a rename was begun and "rowtoedit" is back at -1; calls at other times do
    // nothing.
    if (editedRow < 0 || !box || box->rowtoedit != -1)
        return;
    // The typed text lives in the label alone. Once refreshComponentForSectionRow has deleted it,
    // the old name stands in and commit_rename sees no change, so this must run before the list
    // drops the label.
    const std::string typed = renamed ? renamed->getLabel().getText().toStdString() : editedName;
    const long row = editedRow;
    // Cleared before the commit, so a call arriving while the object is being renamed does not
    // commit a second time.
    editedRow = -1;
    rows::commit_rename(box, row, editedName, typed);
}

void SnapshotListBoxModel::sectionItemClicked(void *, int row, const juce::MouseEvent &e)
{
    if (!box)
        return;
    const bool popup = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    // The position of the press, not of the release, decides the zone. A popup click opens the
    // menu only on the name; in the icon columns it acts as a plain click.
    if (rows::click(box, row, e.getMouseDownX(), popup) == rows::Click::Menu)
        showMenu(row, e);
}

void SnapshotListBoxModel::showMenu(int row, const juce::MouseEvent &e)
{
    const std::vector<rows::MenuItem> items = rows::menu(box, row);
    std::vector<t_symbol *> names;
    for (const rows::MenuItem &item : items)
        names.push_back(gensym(item.label.c_str()));
    t_object *window = menu_window(box->owner);
    if (!window)
        return;
    const juce::Point<int> at = e.getScreenPosition();
    juce::Component::SafePointer<SnapshotListBox> alive(list);
    const long chosen = jmenu_proxy_popup(long(names.size()), names.data(), window, at.x, at.y);
    // The list or the box may go while the menu is open. The list is tested first because the
    // component owns both list and model: with the list gone, reading this model's box would touch
    // freed memory. menu_chosen checks the row and the item again.
    if (alive && box)
        rows::menu_chosen(box, row, chosen);
}

void SnapshotListBoxModel::sectionItemDoubleClicked(void *, int row, const juce::MouseEvent &)
{
    if (box)
        rows::double_click(box, row);
}

void SnapshotListBoxModel::returnKeyPressed(void *, int row)
{
    if (box)
        rows::return_key(box, row);
}

void SnapshotListBoxModel::deleteKeyPressed(void *, int row)
{
    if (box)
        rows::delete_key(box, row);
}

void SnapshotListBoxModel::selectedRowsChangedInSection(void *, int row)
{
    if (box)
        rows::selection_changed(box, row);
}

/* The list moves its own rows: the program's drag names the list view, and
   the toolkit is given no description, so that it starts no drag of its
   own (the line where the row lands is the only image). */
juce::String SnapshotListBoxModel::getSectionDragSourceDescription(void *, const juce::SparseSet<int> &selection)
{
    // A row number in draggedrow means a drag is under way, so repeated calls start no second one.
    // Until it is negative again, no other row can be dragged from here.
    if (!box || box->draggedrow >= 0 || selection.isEmpty() || rows::is_new_row(box, selection[0]))
        return {};
    box->draggedrow = selection[0];
    if (t_object *drag = jdrag_new()) // the one drag of the program, made anew
        jdrag_addsource(drag, &box->box.b_ob, 0);
    return {};
}

} // namespace vyl::snapshotwindow
