/*
 * Painting the data view's table: row backgrounds (stripes by the row's
 * parity over the whole table, selection, per-cell colours, gradients and
 * inset lines), cell texts with their colour, style and indent, grid lines
 * and separators, cells the client paints, the stripes below the last row,
 * and the client's drawing over the whole view.  A cell's text is fetched
 * into a fixed buffer, so painting allocates nothing for it.
 */
#include "data_view_component.h"

#include "floating_parts.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/zoom_controller.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"

namespace vyl::inspector {

namespace {

juce::Colour colour_of(const t_jrgba &rgba)
{
    return juce_color_from_jrgba(&rgba);
}

/* A drawing context over g for the patcher view's painting objects, for
   the duration of one call. */
template <typename F> void with_view_graphics(juce::Graphics &g, t_object *view, const juce::AffineTransform &base,
                                              double width, double height, F draw)
{
    // If no context can be made, draw is not called at all, so callers need no error path of their
    // own.
    t_jgraphics *context = jgraphics_create_internal(g, base, width, height);
    if (!context)
        return;
    patcherview_set_jgraphics(view, context);
    draw();
    // The view lets go of the context before it is destroyed, so it is never left pointing at a
    // dead one. It is set to null, not to an earlier context, so these calls must not be nested
    // for one view.
    patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(context);
}

} // namespace

long DataViewComponent::parityOf(void *section, int row)
{
    // Without a table the index stays 0 and the parity is 0. With one, the flat index decides, not
    // the row's place in its section: a section's first row at flat index 3 has parity 1, so
    // stripes run on across section borders.
    int flat = 0;
    if (table)
        table->sectionAndRowToRow(section, row, flat);
    return flat % 2 ? 1 : 0;
}

juce::Colour DataViewComponent::getSectionItemBackgroundColour(void *section, int row, bool)
{
    // Starts fully transparent, which is what a missing data view yields. The null row reference
    // asks for the plain stripe colour of this parity, not the colour of a particular row.
    t_jrgba colour = {0, 0, 0, 0};
    if (dataview)
        jdataview_getrowcolor(dataview, nullptr, parityOf(section, row), &colour);
    return colour_of(colour);
}

/* The white lines of the row's insets over the width at x. */
void DataViewComponent::insetLines(juce::Graphics &g, int x, int width, int height)
{
    g.setColour(juce::Colours::white);
    // Each line is one pixel high however large the inset is, and an inset of 0 draws none.
    if (dataview->d_rowinsettop)
        g.fillRect(x, 0, width, 1);
    if (dataview->d_rowinsetbottom)
        g.fillRect(x, height - 1, width, 1);
}

/* The band of a row left between its insets, and the insets' lines. */
void DataViewComponent::fillBand(juce::Graphics &g, juce::Colour colour, int x, int width, int height)
{
    const int top = int(dataview->d_rowinsettop), bottom = int(dataview->d_rowinsetbottom);
    g.setColour(colour);
    // With a height of 20, a top inset of 2 and a bottom inset of 1, the band starts at 2 and is
    // 17 high. The insets' lines are drawn afterwards, at 0 and at 19.
    g.fillRect(x, top, width, height - (top + bottom));
    insetLines(g, x, width, height);
}

void DataViewComponent::paintSectionRowBackground(juce::Graphics &g, void *section, int row, int width, int height,
                                                  bool selected)
{
    if (!dataview)
        return;
    const int top = int(dataview->d_rowinsettop), band = height - int(dataview->d_rowinsettop + dataview->d_rowinsetbottom);
    // With d_customselectcolor set, a selected row falls through and gets the same background as
    // an unselected one.
    if (selected && !dataview->d_customselectcolor) {
        juce::Colour colour = colour_of(dataview->d_selectcolor);
        // The argument true counts focus held by a child, so the selection keeps its full strength
        // while the table or an editor inside this component has the keys.
        if (!hasKeyboardFocus(true))
            colour = colour.withMultipliedAlpha(0.5f);
        if (dataview->d_usegradient)
            g.setGradientFill(juce::ColourGradient(colour.brighter(0.5f), 0, 0, colour, 0, float(rowHeight), false));
        else
            g.setColour(colour);
        g.fillRect(0, top, width, band);
        return;
    }
    t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), row);
    const long parity = parityOf(section, row);
    t_jrgba colour = {0, 0, 0, 0};
    // Colouring by cell comes before the gradient setting, so d_usegradient has no effect on
    // unselected rows in this mode.
    if (jdataview_colorbycell(dataview) && table) {
        juce::TableHeaderComponent &header = table->getHeader();
        int right = 0;
        for (int i = 0, n = header.getNumColumns(true); i < n; ++i) {
            const int id = header.getColumnIdOfIndex(i, true);
            const juce::Rectangle<int> column = header.getColumnPosition(i);
            jdataview_getcellcolor(dataview, jdataview_id2colname(dataview, id), rowid, parity, &colour);
            fillBand(g, colour_of(colour), column.getX(), column.getWidth(), height);
            right = column.getRight();
        }
        // The space right of the last column belongs to no cell and takes the row's colour. With
        // columns ending at 300 in a row 400 wide, the last 100 pixels are filled this way.
        if (right < width) {
            jdataview_getrowcolor(dataview, rowid, parity, &colour);
            fillBand(g, colour_of(colour), right, width - right, height);
        }
        return;
    }
    if (dataview->d_usegradient) {
        // Each row shows the same blend, from the even stripe colour at its top to the odd one at
        // its bottom; neither its parity nor a colour of its own matters here.
        t_jrgba even = colour, odd = colour;
        jdataview_getrowcolor(dataview, nullptr, 0, &even);
        jdataview_getrowcolor(dataview, nullptr, 1, &odd);
        g.setGradientFill(juce::ColourGradient(colour_of(even), 0, 0, colour_of(odd), 0, float(rowHeight), false));
        g.fillRect(0, top, width, band);
        insetLines(g, 0, width, height);
        return;
    }
    jdataview_getrowcolor(dataview, rowid, parity, &colour);
    fillBand(g, colour_of(colour), 0, width, height);
}

void DataViewComponent::paintSectionCell(juce::Graphics &g, void *section, int row, int columnId, int width,
                                         int height, bool selected)
{
    t_jcolumn *column = dataview ? jdataview_id2column(dataview, columnId) : nullptr;
    if (!column)
        return;
    // A client's painting replaces the text only; the grid line and the separator are still drawn
    // over it below.
    if (column->c_custompaint) {
        customPaint(column->c_custompaint, g, section, row, columnId, width, height, selected);
    } else {
        char text[2048];
        // Anything but 0 means there is no text to draw, including the -1 returned when the cell
        // cannot be resolved.
        if (getSectionCellText(section, row, columnId, text, sizeof text) == 0) {
            juce::Colour colour;
            long style = 0;
            getSectionCellTextColour(section, row, columnId, colour);
            getSectionCellTextStyle(section, row, columnId, style);
            const double indent = getSectionCellIndent(section, row, columnId);
            // Only the cell that currently owns the info button gives up room for it, so its text
            // is cut shorter than that of its neighbours.
            const bool infoShown = infoButton && infoButton->belongsTo(section, row, columnId);
            drawTextInCell(g, colour, juce::String::fromUTF8(text), indent, width - indent, height, style, infoShown);
        }
    }
    if (dataview->d_drawgrid) {
        g.setColour(juce::Colours::white.withAlpha(0.2f));
        g.fillRect(width - 1, 0, 1, height);
    }
    if (shouldDrawBottomLine(section, row, columnId)) {
        g.setColour(juce::Colours::black.withAlpha(0.2f));
        g.fillRect(0, height - 1, width, 1);
    }
}

bool DataViewComponent::shouldDrawBottomLine(void *, int, int)
{
    return dataview && dataview->d_paintcellseparator;
}

void DataViewComponent::paintBackground(juce::Graphics &g, int, int, int width, int height)
{
    if (!dataview || !table)
        return;
    const int n = table->getNumRows();
    const int step = juce::roundToInt(rowHeight);
    const int first = int(juce::roundToInt(n * rowHeight) + dataview->d_columnheaderheight);
    // Restores the clip region on every way out, including the early return below.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(0, 0, width, height);
    // The loop advances by step, so a step of zero would never end. A row height below 0.5 rounds
    // to zero and is caught here.
    if (step <= 0)
        return;
    t_jrgba even = {0, 0, 0, 0}, odd = even;
    jdataview_getrowcolor(dataview, nullptr, 0, &even);
    jdataview_getrowcolor(dataview, nullptr, 1, &odd);
    const juce::ColourGradient gradient(colour_of(even), 0, 0, colour_of(odd), 0, float(rowHeight), false);
    for (int y = first, k = 0; y <= height; y += step, ++k) {
        if (dataview->d_usegradient) {
            g.setGradientFill(gradient);
        } else {
            t_jrgba colour = {0, 0, 0, 0};
            // The count of rows carries the parity on from the last real row: with 5 rows the last
            // has parity 0, so the first empty stripe is (5 + 0) % 2 = 1.
            jdataview_getrowcolor(dataview, nullptr, (n + k) % 2, &colour);
            g.setColour(colour_of(colour));
        }
        g.fillRect(0, y, width, int(rowHeight));
    }
}

void DataViewComponent::paint(juce::Graphics &g)
{
    // JUCE paints a component before its children, so these stripes lie behind the table.
    if (table)
        paintBackground(g, 0, 0, getWidth(), getHeight());
}

void DataViewComponent::paintOverChildren(juce::Graphics &g)
{
    // JUCE calls this after the children are painted, so the client draws on top of the table. It
    // does so only if the data view asks for it.
    if (!dataview || !patcherview || !jdataview_getpaintoverchildren(dataview))
        return;
    with_view_graphics(g, patcherview, juce::AffineTransform(), getWidth(), getHeight(),
                       [&] { jdataview_paintoverchildren(dataview, patcherview); });
}

// ---- Cell texts ----

long DataViewComponent::getSectionCellText(void *section, int row, int columnId, char *text, long size)
{
    t_rowref rowid = nullptr;
    t_symbol *colname = nullptr;
    if (!cellOf(section, row, columnId, rowid, colname))
        return -1;
    return jdataview_getcelltext(dataview, colname, rowid, text, size);
}

void DataViewComponent::getSectionCellTextColour(void *section, int row, int columnId, juce::Colour &colour)
{
    t_jrgba rgba;
    // The default goes in first, so the colour is valid even when the cell cannot be resolved.
    jdataview_getdefaulttextcolor(&rgba);
    t_rowref rowid = nullptr;
    t_symbol *colname = nullptr;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_getcelltextcolor(dataview, colname, rowid, &rgba);
    colour = colour_of(rgba);
}

void DataViewComponent::getSectionCellTextStyle(void *section, int row, int columnId, long &style)
{
    style = 0;
    t_rowref rowid = nullptr;
    t_symbol *colname = nullptr;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_getcelltextstyle(dataview, colname, rowid, &style, nullptr);
}

double DataViewComponent::getSectionCellIndent(void *section, int row, int columnId)
{
    t_jcolumn *column = dataview ? jdataview_id2column(dataview, columnId) : nullptr;
    t_rowref rowid = nullptr;
    t_symbol *colname = nullptr;
    // A column with no indent spacing returns early and spares the lookup of the cell. Otherwise
    // the result is level times spacing: level 2 at a spacing of 12 gives 24.
    if (!column || column->c_indentspacing == 0 || !cellOf(section, row, columnId, rowid, colname))
        return 0;
    long level = 0;
    jdataview_getcellindent(dataview, colname, rowid, &level);
    return double(level) * column->c_indentspacing;
}

float DataViewComponent::getSectionCellTextWidth(void *section, int row, int columnId)
{
    char text[1024];
    if (getSectionCellText(section, row, columnId, text, sizeof text) != 0)
        return 0;
    long style = 0;
    getSectionCellTextStyle(section, row, columnId, style);
    // The style is passed as JUCE's font flags, where bold is 1 and italic 2, so 3 is both. Zero
    // keeps the font as it is. drawTextInCell chooses its font the same way, so measured and drawn
    // widths agree.
    const juce::Font styled = style ? font.withStyle(int(style)) : font;
    return styled.getStringWidthFloat(juce::String::fromUTF8(text));
}

float DataViewComponent::drawTextInCell(juce::Graphics &g, juce::Colour colour, const juce::String &text, double x,
                                        double width, double height, long style, bool hasInfoButton)
{
    const juce::Font styled = style ? font.withStyle(int(style)) : font;
    // Keeps the text clear of the button. In a cell 100 wide and 20 high this takes off 17, so
    // text without indent ends at 83, while the button starts no further right than 86.
    if (hasInfoButton)
        width -= height * 0.5 + 7;
    g.setFont(styled);
    g.setColour(colour);
    g.drawText(text, juce::roundToInt(x) + 4, 0, juce::roundToInt(width - 4), juce::roundToInt(height),
               juce::Justification::centredLeft, true);
    // The width of the full text, even if it was shortened with an ellipsis when drawn.
    return styled.getStringWidthFloat(text);
}

juce::Rectangle<int> DataViewComponent::getSectionCellInfoButtonRect(void *section, int row, int columnId, int width,
                                                                     int height)
{
    const int textWidth = int(getSectionCellTextWidth(section, row, columnId));
    // The button follows the text but is held inside the cell. At 100 by 20 without indent, a text
    // 30 wide puts it at 37; one 120 wide would put it at 127, so 86 is used, and its side of 10
    // ends at 96.
    const int x = juce::jmin(int(textWidth + getSectionCellIndent(section, row, columnId) + 7),
                             int(width - (height * 0.5 + 4)));
    const int side = int(height * 0.5);
    return {x, int(height * 0.2), side, side};
}

void DataViewComponent::customPaint(t_symbol *message, juce::Graphics &g, void *section, int row, int columnId,
                                    int width, int height, bool selected)
{
    t_rowref rowid = nullptr;
    t_symbol *colname = nullptr;
    if (!cellOf(section, row, columnId, rowid, colname))
        return;
    vyl::editor::ZoomController *zoom = getZoomController();
    // This context gets the zoom as its base transform, whereas paintOverChildren passes an
    // identity one. Without a zoom controller the scale stays 1.
    const juce::AffineTransform base = zoom ? juce::AffineTransform::scale(float(zoom->zoomFactor))
                                            : juce::AffineTransform();
    with_view_graphics(g, patcherview, base, width, height, [&] {
        jdataview_clientpaintcell(dataview, message, patcherview, colname, rowid, selected, row, width, height);
    });
}

} // namespace vyl::inspector
