/*
 * The hypertext view (vyl/internal/hypertext_component.h): runs appended
 * with the blank rule, laid out at the viewport's width (narrower by the
 * scroll bar when the text is taller than the viewport), and links found
 * under the mouse by the character index of each glyph.
 */
#include "vyl/internal/hypertext_component.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jgraphics_font.h"

namespace {

// The double components, meant to run from 0 to 1, are narrowed to float; fromFloatRGBA clips
// values outside that range.
juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

} // namespace

// A null viewport is allowed: relayout() then wraps at the component's own width and leaves its
// size alone, and scrollToTop() does nothing.
HypertextComponent::HypertextComponent(juce::Viewport *viewport) : viewport_(viewport)
{
    setName("hypertext");
    text_.setWordWrap(juce::AttributedString::byWord);
    text_.setLineSpacing(0);
    text_.setReadingDirection(juce::AttributedString::natural);
}

HypertextComponent::~HypertextComponent() = default;

// A listener is held once however often it is added, so a single removeLinkListener() takes it
// out. Null is ignored.
void HypertextComponent::addLinkListener(Listener *listener)
{
    if (listener)
        listeners_.addIfNotAlreadyThere(listener);
}

void HypertextComponent::removeLinkListener(Listener *listener)
{
    listeners_.removeFirstMatchingValue(listener);
}

// Returns the start and length of the text as placed, without the blank that may go in front, so a
// link never covers that blank. With length_ at 5, a blank needed and "here" appended, the blank
// takes index 5, the result is {6, 4} and length_ becomes 10.
std::pair<int, int> HypertextComponent::appendJoined(const juce::String &text, const juce::Font &font,
                                                      juce::Colour colour)
{
    const vyl::learning::JoinedText joined = vyl::learning::join_text(last_, text.toStdString());
    if (joined.blank_before) {
        addRun(" ", font, colour);
        // The blank is a character of the whole text too; uncounted, every later link range would
        // lie one short of its glyphs.
        ++length_;
    }
    const juce::String placed = juce::String::fromUTF8(joined.text.c_str());
    const int start = length_;
    if (placed.isNotEmpty()) {
        addRun(placed, font, colour);
        length_ += placed.length();
        // Only text that was really placed changes last_, so an empty piece leaves the join with
        // the next one as it was.
        last_ = vyl::learning::last_character(joined.text);
    }
    return {start, placed.length()};
}

void HypertextComponent::appendText(const juce::String &text, const juce::Font &font, juce::Colour colour)
{
    appendJoined(text, font, colour);
}

void HypertextComponent::appendLink(const juce::String &text, const juce::String &href, const juce::String &title,
                                    const juce::Font &font, juce::Colour colour)
{
    const auto placed = appendJoined(text, font, colour);
    // The end is exclusive, as linkAt() tests it: a start of 6 and a length of 4 cover the
    // characters 6 to 9. Empty text gives an empty range, which no glyph can match.
    auto *link = new Link{text, href, title, placed.first, placed.first + placed.second};
    links_.add(link);
}

// Adding a run only marks the attributed text stale. Nothing is laid out here, so the new text
// shows after the next relayout().
void HypertextComponent::addRun(const juce::String &text, const juce::Font &font, juce::Colour colour)
{
    runs_.push_back({text, font, colour});
    textStale_ = true;
}

/* The runs [from, to) as attributed text: up to 64 appended one by one,
   more as two halves joined, so that each join merges once over its parts
   and the whole costs about the same for each run however many there
   are. */
juce::AttributedString HypertextComponent::joined(const std::vector<Run> &runs, size_t from, size_t to)
{
    juce::AttributedString out;
    // 200 runs split into 100 and 100, then into four ranges of 50 that are appended directly. An
    // empty range returns an empty text.
    if (to - from <= 64) {
        for (size_t i = from; i < to; i++)
            out.append(runs[i].text, runs[i].font, runs[i].colour);
        return out;
    }
    const size_t middle = from + (to - from) / 2;
    out = joined(runs, from, middle);
    out.append(joined(runs, middle, to));
    return out;
}

/* The text laid out one paragraph (up to and with each line break) at a
   time, the lines stacked: the toolkit's layout finds each run's text
   from the start of its whole text, which over one long text costs the
   square of its length.  Each line's runs keep their ranges in the whole
   text. */
void HypertextComponent::layOutParagraphs(float width)
{
    // Starting from an empty layout lets relayout() call this twice, the second result replacing
    // the first.
    layout_ = juce::TextLayout();
    std::vector<Run> paragraph;
    int start = 0, length = 0;
    float top = 0;
    // Lays out the paragraph gathered so far and moves top and start past it. If the first
    // paragraph is 30 high and 12 characters long with its break, the lines of the second move
    // down by 30 and their ranges by 12.
    auto lay_out = [&] {
        if (paragraph.empty())
            return;
        juce::AttributedString text = joined(paragraph, 0, paragraph.size());
        // joined() carries over only the runs, so the wrap, spacing, direction and justification
        // have to be set again for each paragraph.
        text.setWordWrap(juce::AttributedString::byWord);
        text.setLineSpacing(0);
        text.setReadingDirection(juce::AttributedString::natural);
        text.setJustification(justification_);
        juce::TextLayout part;
        part.createLayout(text, width);
        for (int l = 0; l < part.getNumLines(); l++) {
            // The line is copied because addLine() takes ownership, while the original belongs to
            // part, which ends with this call.
            auto line = std::make_unique<juce::TextLayout::Line>(part.getLine(l));
            line->lineOrigin.y += top;
            // Both the line's range and those of its runs are shifted; glyphIndexes() reads the
            // run's range against the whole text, and links are matched by that.
            line->stringRange += start;
            for (auto *run : line->runs)
                run->stringRange += start;
            layout_.addLine(std::move(line));
        }
        top += part.getHeight();
        start += length;
        length = 0;
        paragraph.clear();
    };
    for (const Run &run : runs_) {
        int from = 0;
        // For "ab\rcd" the break is at 2: "ab\r" closes a paragraph of 3 characters, and "cd"
        // opens the next, which the following run may continue.
        for (int at; (at = run.text.indexOfChar(from, '\r')) >= 0; from = at + 1) {
            paragraph.push_back({run.text.substring(from, at + 1), run.font, run.colour});
            length += at + 1 - from;
            lay_out();
        }
        if (from < run.text.length()) {
            paragraph.push_back({run.text.substring(from), run.font, run.colour});
            length += run.text.length() - from;
        }
    }
    // Text after the last break has nothing to close it, so it is laid out here; with no such text
    // the call returns at once.
    lay_out();
    // The lines were added one by one, so the size has to be worked out before relayout() reads
    // the height.
    layout_.recalculateSize();
    // The whole width is the layout's, as one text's layout would have it.
    paragraphWidth_ = width;
}

// Const for callers, yet it rebuilds the cached text_ when runs were added since the last call.
// Many appends thus cost one rebuild.
const juce::AttributedString &HypertextComponent::getText() const
{
    if (textStale_) {
        juce::AttributedString made = joined(runs_, 0, runs_.size());
        made.setWordWrap(juce::AttributedString::byWord);
        made.setLineSpacing(0);
        made.setReadingDirection(juce::AttributedString::natural);
        // The rebuilt text starts with default settings, so the justification is carried over from
        // the text it replaces.
        made.setJustification(text_.getJustification());
        text_ = made;
        textStale_ = false;
    }
    return text_;
}

// Resets the joining state along with the runs, so the next text starts at index 0 with no
// character before it. pressed_ is dropped with the links it pointed into. The lines already laid
// out stay until the next relayout().
void HypertextComponent::clear()
{
    runs_.clear();
    textStale_ = false;
    text_.clear();
    links_.clear();
    pressed_ = nullptr;
    last_ = 0;
    length_ = 0;
}

void HypertextComponent::setJustification(juce::Justification justification)
{
    if (justification == justification_)
        return;
    justification_ = justification;
    relayout();
}

void HypertextComponent::setBorder(int x, int y)
{
    borderX_ = x;
    borderY_ = y;
    relayout();
}

// Wraps at the full width first and only then knows whether a scroll bar is needed. With a
// viewport 400 wide, a border of 10 and a bar of 8, the first pass wraps at 380; if that is too
// tall, the second wraps at 372 and the component becomes 392 wide.
void HypertextComponent::relayout()
{
    if (layingOut_)
        return; // the size set below calls back through resized
    layingOut_ = true;
    const int width = (viewport_ ? viewport_->getWidth() : getWidth()) - 2 * borderX_;
    // Called for its effect: it brings text_ up to date before the justification is set on it.
    getText();
    text_.setJustification(justification_);
    // The width is kept at 1 or more, since a viewport narrower than its two borders would give
    // zero or less.
    layOutParagraphs(static_cast<float>(juce::jmax(1, width)));
    if (viewport_) {
        const int thickness = viewport_->getScrollBarThickness();
        const float height = layout_.getHeight() + 2.0f * static_cast<float>(borderY_);
        if (height > static_cast<float>(viewport_->getHeight())) {
            // The narrower width can wrap into more lines, so the height below is read again from
            // the new layout and not taken from the first pass.
            layOutParagraphs(static_cast<float>(juce::jmax(1, width - thickness)));
            setSize(viewport_->getWidth() - thickness,
                    static_cast<int>(layout_.getHeight() + 2.0f * static_cast<float>(borderY_)));
        } else {
            setSize(viewport_->getWidth(), static_cast<int>(height));
        }
    }
    layingOut_ = false;
    repaint();
}

// The offset is the border, the same one linkAt() adds when it tests the mouse; the two have to
// stay equal for links to be hit where they are drawn.
void HypertextComponent::paint(juce::Graphics &g)
{
    layout_.draw(g, juce::Rectangle<float>(static_cast<float>(borderX_), static_cast<float>(borderY_),
                                           paragraphWidth_, layout_.getHeight()));
}

void HypertextComponent::resized()
{
    relayout();
}

/* The character index of each glyph of the run: the layout makes no glyph
   of white space. */
juce::Array<int> HypertextComponent::glyphIndexes(const juce::TextLayout::Run &run) const
{
    juce::Array<int> indexes;
    const juce::String &whole = getText().getText();
    // The end is also held to the text's length, as the text may have been cleared since the
    // layout was made. For "a link" at 4 to 9 the result is 4, 6, 7, 8, 9.
    for (int i = run.stringRange.getStart(); i < run.stringRange.getEnd() && i < whole.length(); i++)
        if (!juce::CharacterFunctions::isWhitespace(whole[i]))
            indexes.add(i);
    return indexes;
}

// Narrows from line to run to glyph and returns the link whose range holds the glyph under the
// point, or null. The first line containing the point decides: when it has no link there, later
// lines are not tried.
HypertextComponent::Link *HypertextComponent::linkAt(juce::Point<float> position)
{
    const float bx = static_cast<float>(borderX_), by = static_cast<float>(borderY_);
    for (int l = 0; l < layout_.getNumLines(); l++) {
        const juce::TextLayout::Line &line = layout_.getLine(l);
        if (!line.getLineBounds().translated(bx, by).contains(position))
            continue;
        // A link wrapped over two lines has runs on both: each glyph
        // counts by its own character index.
        for (auto *link : links_)
            for (auto *run : line.runs) {
                const juce::Array<int> indexes = glyphIndexes(*run);
                for (int i = 0; i < run->glyphs.size() && i < indexes.size(); i++) {
                    if (indexes[i] < link->start || indexes[i] >= link->end)
                        continue;
                    const auto &glyph = run->glyphs.getReference(i);
                    const float x = glyph.anchor.x + line.lineOrigin.x + bx;
                    // The right edge is excluded, so a point on the border of two adjoining glyphs
                    // belongs to the right one alone.
                    if (position.x >= x && position.x < x + glyph.width)
                        return link;
                }
            }
        return nullptr;
    }
    return nullptr;
}

// link is set on each call, to null when there is none, so callers need not clear it between uses.
bool HypertextComponent::isMouseOverLink(const juce::MouseEvent &e, Link *&link)
{
    link = linkAt(e.position);
    return link != nullptr;
}

void HypertextComponent::mouseMove(const juce::MouseEvent &e)
{
    Link *link = nullptr;
    if (isMouseOverLink(e, link)) {
        setTooltip(link->title);
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
    } else {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        // Clears the title of the link just left, which would otherwise keep showing over plain
        // text.
        setTooltip({});
    }
}

void HypertextComponent::mouseDown(const juce::MouseEvent &e)
{
    Link *link = nullptr;
    if (isMouseOverLink(e, link)) {
        pressed_ = link;
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
    }
    setTooltip({});
}

// A click counts when the button is released over the very link it was pressed on, compared by
// pointer: two links to the same href are still different.
void HypertextComponent::mouseUp(const juce::MouseEvent &e)
{
    Link *link = nullptr;
    if (isMouseOverLink(e, link) && link == pressed_) {
        // The href is copied because a listener may call clear(), after which link can no longer
        // be used.
        juce::String href = link->href;
        // A listener may delete this component. The pointer then turns null, and the loop test
        // sees that before listeners_ is touched again.
        juce::Component::SafePointer<HypertextComponent> alive(this);
        for (int i = listeners_.size(); --i >= 0 && alive != nullptr;) {
            // Listeners may be removed during a call. If the one at index 2 of three removes two,
            // one is left: index 1 is skipped and index 0 is still called.
            if (i < listeners_.size())
                listeners_.getUnchecked(i)->linkClicked(this, href);
        }
        if (alive == nullptr)
            return;
    }
    pressed_ = nullptr;
}

// An empty face falls back to Arial and a size of zero or less to 1, so jfont_create() always gets
// a name and a positive size.
juce::Font HypertextComponent::fontFor(const vyl::learning::RunFont &font)
{
    const char *face = font.face.empty() ? "Arial" : font.face.c_str();
    const double size = font.size > 0 ? static_cast<double>(font.size) : 1.0;
    t_jfont *made = jfont_create(face, font.italic ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL,
                                 font.bold ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL, size);
    // The font is copied out before the t_jfont it comes from is destroyed. If none could be made,
    // a default face of the same size stands in.
    juce::Font result = made ? *jfont_juce_font(made) : juce::Font(static_cast<float>(size));
    jfont_destroy(made);
    result.setUnderline(font.underline);
    return result;
}

// The std::string overloads take UTF-8 and convert text, font and colour, then go through the JUCE
// overloads, so joining and link ranges are worked out in one place.
void HypertextComponent::appendText(const std::string &text, const vyl::learning::RunFont &font,
                                    const t_jrgba &colour)
{
    appendText(juce::String::fromUTF8(text.c_str()), fontFor(font), colour_of(colour));
}

void HypertextComponent::appendLink(const std::string &text, const std::string &href, const std::string &title,
                                    const vyl::learning::RunFont &font, const t_jrgba &colour)
{
    appendLink(juce::String::fromUTF8(text.c_str()), juce::String::fromUTF8(href.c_str()),
               juce::String::fromUTF8(title.c_str()), fontFor(font), colour_of(colour));
}

void HypertextComponent::setJustification(int flags)
{
    setJustification(juce::Justification(flags));
}

void HypertextComponent::scrollToTop()
{
    if (viewport_)
        viewport_->setViewPosition(0, 0);
}
