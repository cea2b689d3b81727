/*
 * The event viewer component (event_viewer_component.h): the painting of
 * console rows and of the stripes below them, hovering, and the list's
 * model operations handed on to the console view's model.
 */
#include "event_viewer_component.h"

#include "vyl/internal/editor.h"

namespace {

const juce::String separator = juce::String::fromUTF8(" \xe2\x80\xa2 "); // blank, bullet, blank

/* One left-justified line with its first baseline at y. */
void draw_line(juce::Graphics &g, const juce::Font &font, const juce::String &text, int x, int baseline)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, float(x), float(baseline));
    glyphs.draw(g);
}

} // namespace

// The component is itself the list box's model: the list asks it for counts, painting and mouse
// events, and it hands these on to the EventViewerModel. That model is held as a plain pointer and
// is never deleted here.
EventViewerComponent::EventViewerComponent(EventViewerModel *m) : model(m)
{
    // A provisional width, so that lines can be counted before resized() supplies the width the
    // list really gives its rows.
    model->setDestinationWidth(500);
    listBox = std::make_unique<juce::IrregularListBox>("eventviewer", this);
    listBox->setRowHeightsReported(true);
    listBox->setLineHeight(getLineHeightForFontHeight());
    listBox->setMultipleSelectionEnabled(true);
    juce::Colour background;
    model->getBackgroundColor(background);
    listBox->setColour(juce::IrregularListBox::backgroundColourId, background);
    addAndMakeVisible(listBox.get());
    model->updateData();
    refresh();
    // Time stamps age without any event to announce it. Their first change comes at half a minute,
    // so a repaint every 15 seconds shows it at most about that much late.
    startTimer(15000);
    // Pacer calls this function without checking that it is set, so it has to be in place before
    // rowsAdded() can start the timer.
    pacer.due = [this] { showAddedRows(); };
}

EventViewerComponent::~EventViewerComponent()
{
    // The list calls back into this object as its model, so it goes first, while the other members
    // still exist.
    listBox.reset();
}

int EventViewerComponent::getLineHeightForFontHeight()
{
    // A tiny font (a patcher's "fontsize" under about 0.67) would give lines
    // of no height, and the stripes below the rows would never end.
    return juce::jmax(1, int(model->getFont().getHeight() * 1.5f));
}

void EventViewerComponent::refresh()
{
    // Rows may have shifted under the pointer, so the remembered row number no longer counts; the
    // next mouse move finds the row again.
    hoverRow = -1;
    model->recalculateLastRow();
    // Taking the mark also resets it, so this must follow recalculateLastRow(), which can lower
    // the mark to the last row.
    listBox->rowHeightsChanged(model->takeFirstChangedRow());
    listBox->updateContent();
    // The last row can change in place while the number of rows stays the same, hence its own
    // repaint.
    int n = getNumRows();
    if (n > 0)
        listBox->repaintRow(n - 1);
}

void EventViewerComponent::rowsAdded(bool followNewest)
{
    hoverRow = -1;
    model->recalculateLastRow();
    listBox->rowHeightsChanged(model->takeFirstChangedRow());
    listBox->updateRowCount();
    // One request to follow is enough for a whole burst: later calls with false don't cancel it,
    // and showAddedRows() clears it.
    follow = follow || followNewest;
    // A layout is already due and will take these rows in too.
    if (pacer.isTimerRunning())
        return;
    constexpr double k_frame_ms = 1000.0 / 30;
    // With the last layout at 1000 ms and the time now 1010 ms, about 23.3 ms remain, and the
    // timer is set to 23. A remainder below one millisecond would truncate to 0, so it is raised
    // to 1.
    const double wait = lastShown + k_frame_ms - juce::Time::getMillisecondCounterHiRes();
    if (wait <= 0)
        showAddedRows();
    else
        pacer.startTimer(juce::jmax(1, int(wait)));
}

void EventViewerComponent::rowsMoved(int by)
{
    listBox->rowsMoved(by);
    // False asks for no scrolling of its own, but a pending request from earlier rows stays in
    // force.
    rowsAdded(false);
}

void EventViewerComponent::showAddedRows()
{
    // Taken before the layout, so the time the layout itself needs counts towards the interval.
    lastShown = juce::Time::getMillisecondCounterHiRes();
    refresh();
    // refresh() has just counted the rows through getNumRows(), so the cached count is current
    // here.
    if (follow)
        scrollToEnd(true);
    follow = false;
}

void EventViewerComponent::scrollToEnd(bool useCachedCount)
{
    int n = 0;
    if (useCachedCount)
        n = model->getCachedNumRows();
    else
        model->getNumRows(n);
    if (n != 0)
        listBox->scrollToEnsureRowIsOnscreen(n);
}

int EventViewerComponent::getNumRows()
{
    int n = 0;
    return model->getNumRows(n);
}

int EventViewerComponent::getLinesForRow(int row)
{
    return model->getLinesForRow(row);
}

void EventViewerComponent::listBoxItemClicked(int row, const juce::MouseEvent &e)
{
    model->rowClicked(row, e);
}

void EventViewerComponent::listBoxItemDoubleClicked(int row, const juce::MouseEvent &)
{
    model->rowDoubleClicked(row);
}

void EventViewerComponent::selectedRowsChanged(int)
{
    model->selectionChanged();
}

bool EventViewerComponent::isInterestedInFileDrag(const juce::StringArray &)
{
    // Any file is accepted at this point; openFiles() later passes over paths it can't resolve.
    return true;
}

void EventViewerComponent::filesDropped(const juce::StringArray &files, int, int)
{
    model->openFiles(files);
}

void EventViewerComponent::timerCallback()
{
    if (model->getShowTimes())
        repaint();
}

void EventViewerComponent::resized()
{
    // The order matters: the visible row width follows from the new bounds, the model recounts its
    // lines for that width, and only then is there a first changed row to report. If the width
    // stayed the same, nothing is recounted.
    listBox->setBounds(getLocalBounds());
    model->setDestinationWidth(listBox->getVisibleRowWidth());
    listBox->rowHeightsChanged(model->takeFirstChangedRow());
}

void EventViewerComponent::listBoxItemMouseMoved(int row, const juce::MouseEvent &e)
{
    juce::Point<int> at = e.getPosition();
    if (row == hoverRow && at.x == mouseX && at.y == mouseY)
        return;
    int previous = hoverRow;
    hoverRow = row;
    mouseX = at.x;
    mouseY = at.y;
    // The old row is repainted even when the pointer stays within it, because the title highlight
    // depends on the pointer's x as well as on the row. The test below keeps the same row from
    // being repainted twice.
    if (previous >= 0)
        listBox->repaintRow(previous);
    if (row >= 0 && row != previous)
        listBox->repaintRow(row);
    model->mouseIsOverRow(row);
}

void EventViewerComponent::drawBadge(juce::Graphics &g, long value, float lineHeight, int baseline, float &x)
{
    juce::Font font = model->getFont();
    juce::String digits(static_cast<juce::int64>(value));
    float w = font.getStringWidthFloat(digits);
    // At least 0.7 of a line wide, so short numbers sit in a circle. With a line height of 18 and
    // digits 7 wide, the width is max(11, 12.6) = 12.6 and x moves on by 17.6. The model's
    // badgeWidth() reserves room by the same formula; change both together, or lines are counted
    // for another width than they are drawn in.
    float e = juce::jmax(w + 4, 0.7f * lineHeight);
    g.setColour(juce::Colour(95, 173, 210));
    g.fillEllipse(x - 2, 0.15f * lineHeight, e, 0.7f * lineHeight);
    g.setColour(juce::Colours::white);
    draw_line(g, font.boldened(), digits, juce::roundToInt((x - 2) + e / 2 - w / 2), baseline);
    x += e + 5;
}

void EventViewerComponent::drawTimeStamp(juce::Graphics &g, int row, juce::Colour background, float lineHeight,
                                         int baseline, float &x)
{
    juce::Font font = model->getFont();
    juce::String stamp = model->getTimeStampForRow(row);
    // The width of the model's widest stamp, not of this one, so that what follows lines up from
    // row to row. calculateRowLines() reserves the same 12 pixels of padding.
    float b = model->getTimeStampWidth() + 12;
    g.setColour(background.withMultipliedBrightness(0.9f));
    g.fillRoundedRectangle(x - 4, 0.05f * lineHeight, b - 2, 0.9f * lineHeight, 9);
    juce::Colour colour;
    model->getObjectTextColor(row, hoverRow == row, colour);
    g.setColour(colour);
    draw_line(g, font, stamp, juce::roundToInt((x - 4) + (b - 2) / 2 - font.getStringWidthFloat(stamp) / 2), baseline);
    x += b;
}

void EventViewerComponent::drawTitleColumn(int row, juce::Graphics &g, juce::String &name, int baseline,
                                           juce::Font &bold, juce::Colour &colour, float &x)
{
    if (name.isEmpty())
        return;
    juce::String shown = name + separator;
    float w = bold.getStringWidthFloat(shown);
    // Only the title's right end is tested, so a pointer over the badge or time stamp to its left
    // lights it too. With x = 10 and w = 60, a pointer at 69 lights the title and one at 70
    // doesn't.
    bool highlight = hoverRow == row && x + w > float(mouseX) && mouseX >= 0;
    model->getObjectTextColor(row, highlight, colour);
    g.setColour(colour);
    draw_line(g, bold, shown, juce::roundToInt(x), baseline);
    x += w;
}

void EventViewerComponent::paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected)
{
    float lineHeight = float(listBox->getLineHeight());
    juce::Font font = model->getFont();
    // x is the running left edge: badge, time stamp and titles each move it past themselves, and
    // the text takes what is left.
    float x = 10;
    juce::Colour background;
    if (selected)
        model->getSelectedBackgroundRowColor(row, background);
    else
        model->getBackgroundRowColor(row, background);
    g.setColour(background);
    g.fillRect(0, 0, width, height);

    juce::String device, name, text;
    model->getDataForRow(row, device, name, text);
    long badge = 0;
    model->getBadgeForRow(row, badge);
    // Centres the font's height in the first line: ascent 9, line height 18 and font height 12
    // give 9 + 9 - 6 = 12.
    int baseline = juce::roundToInt(font.getAscent() + lineHeight / 2 - font.getHeight() / 2);
    if (badge != 0)
        drawBadge(g, badge, lineHeight, baseline, x);
    if (model->getShowTimes())
        drawTimeStamp(g, row, background, lineHeight, baseline, x);

    juce::Font bold = font.boldened();
    juce::Colour colour;
    long major = 0;
    if (sorn_major_version(&major) == 0 && major >= 11)
        drawTitleColumn(row, g, device, baseline, bold, colour, x);
    drawTitleColumn(row, g, name, baseline, bold, colour, x);

    model->getTextRowColor(row, colour);
    g.setColour(colour);
    // Spreads the lines over the row less a fifth of a line. With a line height of 18, a row 54
    // high gets 18 * 50.4 / 54 = 16.8 per line, and three lines fill 50.4. A row of no height
    // would divide by zero, so it takes the plain line height.
    float advance = height > 0 ? lineHeight * (float(height) - 0.2f * lineHeight) / float(height) : lineHeight;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, text, x, float(baseline), float(width) - (x + 5), juce::Justification::left,
                            advance - font.getHeight());
    glyphs.draw(g);
}

void EventViewerComponent::paintBackground(juce::Graphics &g, int, int, int width, int height)
{
    int lineHeight = listBox->getLineHeight();
    int rows = getNumRows();
    int lines = 0;
    for (int r = 0; r < rows; r++)
        lines += model->getLinesForRow(r);
    juce::Colour colour;
    // The stripes go on where the rows end, and so does their numbering, which keeps the colours
    // alternating across the boundary. Three rows of four lines in all at 18 pixels put the first
    // stripe at 72, as row 3. Each stripe is one line high.
    for (int yy = lines * lineHeight, r = rows; yy <= height; yy += lineHeight, r++) {
        model->getBackgroundRowColor(r, colour);
        g.setColour(colour);
        g.fillRect(0, yy, width, lineHeight);
    }
}
