/*
 * The console view's model (event_viewer_model.h): filtering the store's
 * rows, measuring them once per font, counting their lines for the view's
 * width, time stamps, and the owner's colours and events.
 */
#include "event_viewer_model.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jgraphics_util.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics_color.h"
#include "vyl/clock.h"

namespace {

// Has to stay the same text as the separator the component draws after a name, since widths are
// measured with it. measureFixedWidth() counts it as three characters.
const juce::String separator = juce::String::fromUTF8(" \xe2\x80\xa2 "); // blank, bullet, blank

// Carries an integer through a message argument that is passed as a pointer.
void *as_arg(intptr_t value)
{
    return reinterpret_cast<void *>(value);
}

/* A colour attribute of the owner; opaque black while it has none. */
t_jrgba colour_attribute(t_object *owner, const char *name)
{
    t_jrgba c{0, 0, 0, 1};
    double values[4] = {0, 0, 0, 1};
    // Three values are enough for a colour; the alpha then keeps the 1 it was initialised with.
    if (object_attr_getdouble_array(owner, gensym(name), 4, values) >= 3)
        c = {values[0], values[1], values[2], values[3]};
    return c;
}

/* The bounding box of text laid out left-justified, wrapping at the width,
   one font height from baseline to baseline. */
juce::Rectangle<float> layout_bounds(const juce::Font &font, const juce::String &text, float y, float width)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, text, 0, y, width, juce::Justification::left, 0);
    // Takes in all glyphs, white space included, so that blanks count towards the size.
    return glyphs.getBoundingBox(0, -1, true);
}

} // namespace

// Store and owner are plain pointers and are not freed here. No rows are shown yet, so setting the
// font only prepares the widths that later measuring relies on.
VylWindowEventViewerModel::VylWindowEventViewerModel(t_vylwindow *s, t_object *o) : store(s), owner(o)
{
    measured.reserve(101);
    nameWidths.reserve(101);
    // The owner's size is the font's from the first row on, not only once
    // the preference changes.
    setFont(fontFor(object_attr_getsym(owner, gensym("fontname")), object_attr_getfloat(owner, gensym("fontsize"))));
}

juce::Font VylWindowEventViewerModel::fontFor(t_symbol *name, double size)
{
    // An unset or negative size falls back to 12 points, as a missing or empty name falls back to
    // the default sans serif font.
    const float points = size > 0 ? float(size) : 12.0f;
    juce::Font made(name && name->s_name[0] ? juce::String::fromUTF8(name->s_name)
                                            : juce::Font::getDefaultSansSerifFontName(),
                    points, juce::Font::plain);
    // The constructor above takes its size as a height, not as points; this sets the real point
    // size.
    return made.withPointHeight(points);
}

VylWindowEventViewerModel::~VylWindowEventViewerModel()
{
    if (regularExpression)
        object_free(regularExpression);
}

Postrow *VylWindowEventViewerModel::shownRow(int row) const
{
    // Null for any row outside the shown ones, negative numbers included, so callers must test the
    // result.
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : nullptr;
}

t_object *VylWindowEventViewerModel::liveReferent(int row) const
{
    Postrow *r = shownRow(row);
    // Looked up anew on each call rather than kept, so a row whose object no longer resolves
    // yields null.
    return r ? vylwindow_getlivereference(r->referent, 0) : nullptr;
}

int VylWindowEventViewerModel::getNumRows(int &n)
{
    n = int(rows.size());
    // Remembered for callers that ask for the cached count, such as scrolling to the end after a
    // layout.
    cachedRowCount = n;
    return n;
}

void VylWindowEventViewerModel::getDataForRow(int row, juce::String &deviceName, juce::String &referenceName,
                                              juce::String &text)
{
    Postrow *r = shownRow(row);
    deviceName = r && r->devicename ? juce::String::fromUTF8(r->devicename->s_name) : juce::String();
    referenceName = r && r->refname ? juce::String::fromUTF8(r->refname->s_name) : juce::String();
    text = r && r->text ? juce::String::fromUTF8(r->text) : juce::String();
}

long VylWindowEventViewerModel::getBadgeForRow(int row, long &value)
{
    Postrow *r = shownRow(row);
    value = r ? long(r->extra) : 0;
    return value;
}

juce::Colour VylWindowEventViewerModel::ownerColour(const char *method, int row)
{
    // Opaque black stands if the owner doesn't fill the colour in. The row number is passed on
    // unchecked, because the stripes below the last row ask for colours too.
    t_jrgba c{0, 0, 0, 1};
    object_method(owner, gensym(method), as_arg(row), &c);
    return juce_color_from_jrgba(&c);
}

void VylWindowEventViewerModel::getBackgroundRowColor(int row, juce::Colour &colour)
{
    colour = ownerColour("background", row);
}

void VylWindowEventViewerModel::getTextRowColor(int row, juce::Colour &colour)
{
    colour = ownerColour("textcolor", row);
}

void VylWindowEventViewerModel::getSelectedBackgroundRowColor(int row, juce::Colour &colour)
{
    t_jrgba c = colour_attribute(owner, "selectionbg");
    // Odd rows are a little brighter, which keeps the striping visible within a selection.
    if (row % 2 != 0)
        c = jgraphics_jrgba_brighter(&c, 0.05);
    // Without the focus the selection is drawn half transparent.
    if (object_attr_getlong(owner, gensym("focused")) == 0)
        c.alpha = 0.5;
    colour = juce_color_from_jrgba(&c);
}

void VylWindowEventViewerModel::getBackgroundColor(juce::Colour &colour)
{
    t_jrgba c = colour_attribute(owner, "bgcolor");
    colour = juce_color_from_jrgba(&c);
}

void VylWindowEventViewerModel::getObjectTextColor(int row, bool highlight, juce::Colour &colour)
{
    t_jrgba normal{0, 0, 0, 1}, lit{0, 0, 0, 1};
    object_method(owner, gensym("name_textcolor"), as_arg(row), &normal, &lit);
    // The owner supplies both colours, but the lit one is used only while the row's object still
    // resolves, so a row without one doesn't react to the pointer.
    colour = juce_color_from_jrgba(highlight && liveReferent(row) ? &lit : &normal);
}

void VylWindowEventViewerModel::selectionChanged()
{
    object_method(owner, gensym("selectionchanged"));
}

void VylWindowEventViewerModel::rowClicked(int row, const juce::MouseEvent &e)
{
    // Plain clicks are left to the list's own selection; only a click that asks for a menu reaches
    // the owner, with its place in screen coordinates.
    if (!e.mods.isPopupMenu())
        return;
    juce::Point<int> screen = e.getScreenPosition();
    object_method(owner, gensym("contextmenu"), shownRow(row), as_arg(screen.x), as_arg(screen.y));
}

void VylWindowEventViewerModel::rowDoubleClicked(int row)
{
    object_method(owner, gensym("rowdoubleclicked"), as_arg(row));
}

void VylWindowEventViewerModel::mouseIsOverRow(int row)
{
    // Sent for rows without a live object as well, with null in its place.
    object_method(owner, gensym("tinge"), liveReferent(row));
}

void VylWindowEventViewerModel::openFiles(const juce::StringArray &paths)
{
    for (const juce::String &p : paths) {
        char name[MAX_PATH_CHARS] = "";
        t_pathid folder = 0;
        // Zero means the path was resolved. A path that fails is passed over and the remaining
        // ones are still tried.
        if (path_frompathname(p.toRawUTF8(), &folder, name) == 0 && g_appshell_hooks.dropload)
            g_appshell_hooks.dropload(name, short(folder));
    }
}

juce::String VylWindowEventViewerModel::getTimeStampForRow(int row)
{
    Postrow *r = shownRow(row);
    double now = 0;
    clock_getftime(&now);
    // Both times are in milliseconds, the age in minutes: 45 seconds make 0.75 and read "< 1 min",
    // 210 seconds make 3.5 and read "3 mins", and exactly 5 still reads "5 mins". A row that isn't
    // there counts as new.
    double age = r ? (now - r->time) * (1.0 / 60000.0) : 0;
    if (age < 0.5)
        return "< 30 s";
    if (age < 1)
        return "< 1 min";
    if (age < 2)
        return "1 min";
    if (age <= 5)
        return juce::String(int(age)) + " mins";
    return ">5 mins";
}

//==============================================================================
void VylWindowEventViewerModel::setTextFilter(const juce::String &text)
{
    if (text == textFilter)
        return;
    textFilter = text;
    // The expression must be rebuilt before the rows are filtered, since performFilter() uses it
    // whenever it is set.
    checkForRegularExpression();
    filterChanged();
}

void VylWindowEventViewerModel::clearFilterList()
{
    // Only the three lists are emptied: the kind, the text and the exclusive patcher stay, and the
    // shown rows don't change until filterChanged() runs.
    patcherList.clear();
    classList.clear();
    objectList.clear();
}

void VylWindowEventViewerModel::checkForRegularExpression()
{
    if (regularExpression)
        object_free(regularExpression);
    regularExpression = nullptr;
    int length = textFilter.length();
    // Text between two slashes is an expression: "/ab+/" gives the pattern "ab+". "//" is too
    // short and is searched for literally.
    if (length >= 3 && textFilter.startsWithChar('/') && textFilter.endsWithChar('/')) {
        juce::String pattern = textFilter.substring(1, length - 1);
        // If no object comes back, the pointer stays null and performFilter() searches for the
        // whole text, slashes included.
        regularExpression = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("vylpcre"), pattern.toRawUTF8(), static_cast<const char *>(nullptr)));
    }
}

bool VylWindowEventViewerModel::matchRegularExpression(juce::String &s)
{
    void *matches = nullptr; // an atom array of the matches, ours to free
    object_method(regularExpression, gensym("execute"), s.toRawUTF8(), &matches, static_cast<t_object **>(nullptr));
    if (!matches)
        return false;
    object_free(matches);
    return true;
}

// A row must pass each test in turn: the text, found in its name or its message, then the kind,
// then the filters on its object.
bool VylWindowEventViewerModel::performFilter(Postrow *row)
{
    if (textFilter.isNotEmpty()) {
        auto matches = [this](juce::String s) {
            return regularExpression ? matchRegularExpression(s) : s.containsIgnoreCase(textFilter);
        };
        bool named = row->refname && matches(juce::String::fromUTF8(row->refname->s_name));
        if (!named && !matches(juce::String::fromUTF8(row->text ? row->text : "")))
            return false;
    }
    // -1 lets every kind through.
    if (kindFilter != -1 && kindFilter != row->kind)
        return false;
    t_object *referent = vylwindow_getlivereference(row->referent, 0);
    // Without a filter on objects, rows whose object is gone or never existed stay visible; with
    // one, they are hidden, as there is nothing to compare.
    if (patcherList.empty() && classList.empty() && objectList.empty() && !exclusivePatcher)
        return true;
    if (!referent)
        return false;
    t_object *patcher = object_patcher(referent);
    auto holds = [](const auto &list, auto *item) { return std::find(list.begin(), list.end(), item) != list.end(); };
    // With an exclusive patcher, rows from it or from a patcher in the list pass. Without one, the
    // list alone decides, and an empty list lets all through.
    if (exclusivePatcher ? patcher != exclusivePatcher && !holds(patcherList, patcher)
                         : !patcherList.empty() && !holds(patcherList, patcher))
        return false;
    if (!classList.empty() && !holds(classList, object_classname(referent)))
        return false;
    return objectList.empty() || holds(objectList, referent);
}

void VylWindowEventViewerModel::forgetRowsNotInStore()
{
    // Measurements are keyed by a row's address. One left behind for a row no longer stored would
    // take up memory, and could be mistaken for that of a later row at the same address.
    std::unordered_set<Postrow *> present;
    long count = vylwindow_getsize(store);
    for (long i = 0; i < count; i++) {
        void *row = nullptr;
        vylwindow_getdata(store, i, &row, nullptr, nullptr, nullptr, nullptr, nullptr);
        present.insert(static_cast<Postrow *>(row));
    }
    for (auto it = measured.begin(); it != measured.end();)
        it = present.count(it->first) ? std::next(it) : measured.erase(it);
}

void VylWindowEventViewerModel::filterChanged()
{
    forgetRowsNotInStore();
    rows.clear();
    lines.clear();
    // All rows are laid out anew, so the view must take every height again from the top.
    firstChangedRow = 0;
    int count = int(vylwindow_getsize(store));
    applyFilter(0, count);
    // Records how many of the store's rows have been through the filter, whether shown or not;
    // dropOldest() keeps it in step when rows go.
    storeRowsSeen = count;
}

void VylWindowEventViewerModel::applyFilter(int from, int to)
{
    for (int i = from; i < to; i++) {
        void *row = nullptr;
        vylwindow_getdata(store, i, &row, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (row && performFilter(static_cast<Postrow *>(row)))
            add(static_cast<Postrow *>(row));
    }
}

void VylWindowEventViewerModel::add(Postrow *row)
{
    // rows and lines run in parallel, one line count for each shown row at the same index, so they
    // must grow and shrink together.
    rows.push_back(row);
    lines.push_back(linesOf(row));
}

int VylWindowEventViewerModel::linesOf(Postrow *row)
{
    auto found = measured.find(row);
    // Measuring text is costly, so an earlier measurement is used again; a new one comes as a bare
    // pointer and the map takes ownership of it.
    PRCache *record = found != measured.end() ? found->second.get() : measure(row);
    if (found == measured.end())
        measured[row].reset(record);
    return calculateRowLines(row, record);
}

// Returns how far the kept rows move. If three stored rows go, two of them shown, and the notice
// passes the filter, the result is 1 - 2 = -1. The pointers in gone are only compared and used as
// keys, never followed.
int VylWindowEventViewerModel::dropOldest(Postrow *const *gone, long count)
{
    // The shown rows are the store's in its order, so those gone lead them.
    size_t shownGone = 0;
    for (long k = 0; k < count; k++) {
        // A dropped row that the filter had hidden doesn't match here and is passed over, but its
        // measurement is still removed.
        if (shownGone < rows.size() && rows[shownGone] == gone[k])
            shownGone++;
        measured.erase(gone[k]);
    }
    rows.erase(rows.begin(), rows.begin() + long(shownGone));
    lines.erase(lines.begin(), lines.begin() + long(shownGone));
    // The extra one stands for the notice now at the top of the store: with 100 rows seen and 10
    // gone, 91 are left as seen.
    storeRowsSeen = 1 + std::max(0, storeRowsSeen - int(count));
    firstChangedRow = 0;
    void *first = nullptr;
    vylwindow_getdata(store, 0, &first, nullptr, nullptr, nullptr, nullptr, nullptr);
    auto *notice = static_cast<Postrow *>(first);
    if (!notice || !performFilter(notice))
        return -int(shownGone);
    rows.insert(rows.begin(), notice);
    lines.insert(lines.begin(), linesOf(notice));
    return 1 - int(shownGone);
}

//==============================================================================
float VylWindowEventViewerModel::badgeWidth(const juce::String &digits, float digitsWidth, float fontHeight) const
{
    // Mirrors drawBadge(): 1.5 times the font height is the line height there, and the last 5 is
    // the gap after the badge.
    return digits.isEmpty() ? 0 : std::max(digitsWidth + 4, fontHeight * 1.5f * 0.7f) + 5;
}

// Records widths only, which depend on the row and the font but not on the view, so a resize needs
// no new measuring. The caller owns the record.
PRCache *VylWindowEventViewerModel::measure(Postrow *row)
{
    auto record = std::make_unique<PRCache>();
    measurements++;
    if (fixedWidth)
        measureFixedWidth(row, record.get());
    else
        measureProportional(row, record.get());
    return record.release();
}

void VylWindowEventViewerModel::measureFixedWidth(Postrow *row, PRCache *record)
{
    float w = characterWidth;
    juce::String name = row->refname ? juce::String::fromUTF8(row->refname->s_name) : juce::String();
    // Every character is as wide as an "m", so counting replaces layout: a name of 5 characters
    // with its separator is 8 wide, or 56 pixels at 7 each.
    record->nameWidth = row->refname ? float(name.length() + 3) * w : 0;
    if (row->extra != 0) {
        juce::String digits(static_cast<juce::int64>(row->extra));
        record->nameWidth += badgeWidth(digits, float(digits.length()) * w, font.getHeight());
    }
    juce::String text = juce::String::fromUTF8(row->text ? row->text : "");
    int characters = text.containsChar('\n') ? longestLineCount(text) : text.length();
    record->textWidth = int(std::ceil(float(characters) * w));
}

void VylWindowEventViewerModel::measureProportional(Postrow *row, PRCache *record)
{
    juce::Font bold = font.boldened();
    t_symbol *key = row->refname ? row->refname : gensym("");
    // Many rows share a name, so its width is kept for each symbol and measured once per font.
    auto known = nameWidths.find(key);
    if (known != nameWidths.end()) {
        record->nameWidth = known->second;
    } else {
        record->nameWidth =
            row->refname ? bold.getStringWidthFloat(juce::String::fromUTF8(row->refname->s_name) + separator) : 0;
        nameWidths[key] = record->nameWidth;
    }
    // Added only after the name's width has been stored, because the badge belongs to this row and
    // not to the name.
    if (row->extra != 0) {
        juce::String digits(static_cast<juce::int64>(row->extra));
        record->nameWidth += badgeWidth(digits, bold.getStringWidthFloat(digits), bold.getHeight());
    }
    juce::String text = juce::String::fromUTF8(row->text ? row->text : "");
    if (text.containsChar('\n'))
        record->textWidth = int(std::ceil(layout_bounds(font, text, 0, 32767).getWidth()));
    else
        record->textWidth = font.getStringWidth(text);
}

int VylWindowEventViewerModel::longestLineCount(juce::String &s)
{
    int longest = 0, previous = 0, length = s.length();
    for (int i = 0; i < length; i++) {
        if (s[i] == '\n') {
            longest = std::max(longest, i - previous);
            previous = i;
        }
    }
    return std::max(longest, length - previous);
}

int VylWindowEventViewerModel::calculateRowLines(Postrow *row, PRCache *record)
{
    // The 15 pixels are the margins of the painted row, 10 on the left and 5 on the right; the
    // stamp's 12 match drawTimeStamp(). The sums here and in the painting must agree, or text
    // would run out of its row.
    float reserved = showTimes ? timeStampWidth + 12 + 15 : 15;
    const char *text = row->text ? row->text : "";
    // If the widest line fits beside the names, nothing wraps and the line breaks alone decide:
    // two of them make three lines.
    if (float(destinationWidth) - reserved > float(record->textWidth) + record->nameWidth)
        return 1 + int(std::count(text, text + std::strlen(text), '\n'));
    float width = float(destinationWidth) - (reserved + record->nameWidth);
    float height = layout_bounds(font, juce::String::fromUTF8(text), 20, width).getHeight();
    // The extra pixel keeps a height that falls just short from losing a line: three lines of 12
    // give 37 / 12, truncated to 3.
    return int((height + 1) / font.getHeight());
}

void VylWindowEventViewerModel::recalculateLastRow()
{
    if (rows.empty())
        return;
    Postrow *last = rows.back();
    // Measured afresh instead of looked up, as the newest row may have changed since it was added;
    // storing the new record frees the old one.
    PRCache *record = measure(last);
    measured[last].reset(record);
    int count = calculateRowLines(last, record);
    firstChangedRow = std::min(firstChangedRow, rows.size() - 1);
    // The last row may not have its line count yet; it is then appended, otherwise replaced.
    if (lines.size() < rows.size())
        lines.push_back(count);
    else
        lines[rows.size() - 1] = count;
}

void VylWindowEventViewerModel::setFont(juce::Font f)
{
    font = f;
    fixedWidth = jfont_isfixedwidth(font.getTypefaceName().toRawUTF8()) != 0;
    // Must be known before fontChanged(), which measures the rows with it.
    if (fixedWidth)
        characterWidth = font.getStringWidthFloat("m");
    fontChanged();
    // Comes last because it counts lines from the records that fontChanged() has just renewed.
    widthChanged();
}

void VylWindowEventViewerModel::fontChanged()
{
    measured.clear();
    nameWidths.clear();
    calculateTimeStampWidth();
    for (Postrow *row : rows)
        measured[row].reset(measure(row));
}

void VylWindowEventViewerModel::calculateTimeStampWidth()
{
    // Measures the widest of the stamps getTimeStampForRow() returns, so a longer wording there
    // needs a change here too.
    timeStampWidth = font.getStringWidthFloat(">5 mins");
}

void VylWindowEventViewerModel::widthChanged()
{
    lines.clear();
    firstChangedRow = 0;
    // Relies on a record for each shown row; a missing one would be passed on as null and
    // followed.
    for (Postrow *row : rows)
        lines.push_back(calculateRowLines(row, measured[row].get()));
}

int VylWindowEventViewerModel::takeFirstChangedRow()
{
    // Rows added later don't lower the mark, as it already stands at the first of them: taken at 5
    // rows, it still says 5 after two more arrive. A second call with nothing changed returns the
    // number of rows.
    int first = int(std::min(firstChangedRow, rows.size()));
    firstChangedRow = rows.size();
    return first;
}

void VylWindowEventViewerModel::setDestinationWidth(int width)
{
    // A change of height alone ends here and costs no recount.
    if (width == destinationWidth)
        return;
    destinationWidth = width;
    widthChanged();
}
