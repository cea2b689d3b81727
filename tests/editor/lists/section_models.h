// What the sectioned list tests share: sections described in a table (name,
// header shown, open, rows, default count, all rows shown, header
// selectable), a list model and a table model over them that record what
// the list tells them, and mouse events and keys made without a display.
#ifndef VYL_TESTS_LISTS_SECTION_MODELS_H
#define VYL_TESTS_LISTS_SECTION_MODELS_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vyl/internal/hierarchical_list_box.h"
#include "vyl/internal/hierarchical_table_list_box.h"

namespace liststest {

// An aggregate that the tests fill by position, so the order of the fields is part of every table:
// {"B", true, true, 2, 20, false, true} reaches the last field to make B's header selectable. A
// field moved or inserted in the middle would shift values already written, often without an
// error, since bool and int convert to each other.
struct Section {
    std::string name;
    bool header = true;
    bool open = true;
    // All the rows the section has, without its header, whether or not they are showing: the
    // closed C still has 4.
    int rows = 0;
    // A count of 0 or less sets no limit, so 25 rows with a count of 0 all show.
    int shown = 20; // the default showing count
    bool all = false;
    bool selectable = false;
};

// Sections A (header, open, 25 rows, default count 20), B (no header, open,
// 3 rows) and C (header, closed): 21 + 3 + 1 flat rows.
inline std::vector<Section> abc()
{
    // The last two fields are left out and stay false, so to begin with no section shows all its
    // rows and no header can be selected. C's 4 rows add nothing to the flat count while it is
    // closed.
    return {{"A", true, true, 25, 20}, {"B", false, true, 3, 20}, {"C", true, false, 4, 20}};
}

// The sections and the record that both models keep.
class Sections {
public:
    // The default argument makes this the default constructor too, so a model declared without a
    // table gets A, B and C. To have no sections at all, a test must pass an empty vector.
    explicit Sections(std::vector<Section> list = abc()) : sections(std::move(list)) {}

    // The boxes carry a section as an untyped pointer, which here is the address of a Section. It
    // is not checked for null, so only name() may be given a row's missing section.
    Section &of(void *s) { return *static_cast<Section *>(s); }
    // Gives the pointer by which the boxes know a section, or null for an unknown name. With
    // duplicate names the first one is found.
    void *at(const std::string &name)
    {
        for (Section &s : sections)
            if (s.name == name)
                return &s;
        return nullptr;
    }
    // Accepts null, so that a call about a row outside every section can still be recorded and
    // compared.
    std::string name(void *s) { return s ? of(s).name : "null"; }
    void note(const std::string &what) { log.push_back(what); }
    // Writes lines such as "clicked A 2". Notices about a section as a whole pass row 0, and the
    // click on a list header passes -1.
    void note(const std::string &what, void *s, int row)
    {
        log.push_back(what + " " + name(s) + " " + std::to_string(row));
    }

    // Section pointers are addresses inside this vector. Tests may change fields in place, but
    // adding or removing elements could leave the pointers held elsewhere dangling.
    std::vector<Section> sections;
    std::vector<std::string> log;
    int negativeSections = 0; // when not 0, the section count the model answers
};

// What both models answer alike from the table, over either interface.
template <typename Interface>
class TableOfSections : public Interface, public Sections {
public:
    using Sections::Sections;

    // The value 0 falls back to the table's size, so only a count other than 0 overrides it. The
    // sections themselves stay in the table and can still be fetched by index.
    int getNumSections() override { return negativeSections ? negativeSections : int(sections.size()); }
    void *getSectionAtIndex(int index) override
    {
        // An index outside the table gives null, never a reference past the end.
        return index >= 0 && index < int(sections.size()) ? &sections[size_t(index)] : nullptr;
    }
    bool sectionHeaderIsSelectable(void *s) override { return of(s).selectable; }
    bool isSectionOpen(void *s) override { return of(s).open; }
    // Changes the flag without recording it. The notice comes separately through
    // sectionOpeningChanged, so a test can check the state and the notice independently.
    void sectionSetOpen(void *s, bool open) override { of(s).open = open; }
    bool sectionShowsAll(void *s) override { return of(s).all; }
    void sectionSetShowsAll(void *s, bool all) override { of(s).all = all; }
    bool isSectionHeaderVisible(void *s) override { return of(s).header; }
    void topWasSelected() override { note("top"); }
    // Answers the full count even for a closed or shortened section; cutting it down is the work
    // of the box under test.
    int getNumRowsForSection(void *s) override { return of(s).rows; }
    juce::String getSectionHeaderName(void *s) override { return of(s).name; }
    int getSectionDefaultShowingItemCount(void *s) override { return of(s).shown; }
    void sectionOpeningChanged(void *s) override { note("opening", s, 0); }
    juce::String getSectionDragSourceDescription(void *s, const juce::SparseSet<int> &rows) override
    {
        // Uses name() and not of(), because an empty drag arrives with a null section.
        juce::String text = juce::String(name(s));
        // Range ends are excluded, so rows 0, 1 and 2 read "0-3", and a range from the header up
        // to and including row 0 reads "-1-1".
        for (int k = 0; k < rows.getNumRanges(); ++k)
            text << " " << rows.getRange(k).getStart() << "-" << rows.getRange(k).getEnd();
        return text;
    }
};

// Tests steer this model through its public fields and read back what the list did from the log.
class ListModel : public TableOfSections<vyl::editor::HierarchicalListBoxModel> {
public:
    using TableOfSections::TableOfSections;

    void getSectionItem(void *s, int row, juce::Image &icon, juce::Image *, juce::String &text,
                        juce::String &secondText) override
    {
        icon = itemIcon;
        // The text is the section's name followed by the row within it, so A's first item reads
        // "A0".
        text = juce::String(of(s).name) + juce::String(row);
        secondText = itemDetail;
    }
    void sectionShowingAllChanged(void *s) override { note("showing all", s, 0); }
    void sectionItemClicked(void *s, int row, const juce::MouseEvent &) override { note("clicked", s, row); }
    void sectionItemDoubleClicked(void *s, int row, const juce::MouseEvent &) override
    {
        note("double-clicked", s, row);
    }
    bool sectionHeaderClicked(void *s, const juce::MouseEvent &) override
    {
        note("header clicked", s, -1);
        // True tells the list that the model has dealt with the click, and the list then leaves
        // the section as it is.
        return takesHeaderClicks;
    }
    void selectedRowsChangedInSection(void *s, int row) override { note("selected", s, row); }
    void drawMoreOrLess(void *s, juce::Graphics &g, int width, int height) override
    {
        // Recorded first and then passed to the base class, so the link is really painted and a
        // test can check both the call and the pixels.
        note("more or less", s, 0);
        HierarchicalListBoxModel::drawMoreOrLess(s, g, width, height);
    }
    juce::Component *refreshComponentForSectionRow(void *s, int row, bool, juce::Component *existing) override
    {
        note("component", s, row);
        // The model owns the component it is handed. As it returns null, it must delete the old
        // one or it would leak; deleting null does nothing.
        delete existing;
        return nullptr;
    }
    // Gets the flat row and no section, unlike the Return and Delete calls below. Returning true
    // reports the key as used.
    bool otherKeyPressed(const juce::KeyPress &key, int lastRow) override
    {
        note("other key " + key.getTextDescription().toStdString() + " " + std::to_string(lastRow));
        return true;
    }
    void deleteKeyPressed(void *s, int row) override { note("delete", s, row); }
    void returnKeyPressed(void *s, int row) override { note("return", s, row); }
    juce::Colour getSectionHeaderBackgroundColour(void *, bool selected) override
    {
        // Two colours that are far apart, so one pixel of the painted header tells which flag the
        // list passed.
        return selected ? juce::Colours::orange : juce::Colours::lightgrey;
    }
    bool getSelectionIsCircular() override { return circular; }
    bool getTopIsSelectable() override { return topSelectable; }

    // By default the selection wraps round at the ends and the top can't be selected.
    bool circular = true, topSelectable = false, takesHeaderClicks = false;
    juce::Image itemIcon;
    juce::String itemDetail;
};

// The table's counterpart to ListModel. Its painting methods only record their calls or do
// nothing, so tests check which section, row and column arrive and not pixels.
class TableModel : public TableOfSections<vyl::editor::HierarchicalTableListBoxModel> {
public:
    using TableOfSections::TableOfSections;

    bool sectionHeaderDrawsGradient(void *) override { return false; }
    juce::Image getSectionHeaderIcon(void *) override { return {}; }
    juce::Font getSectionHeaderFont(void *) override { return juce::Font(15.0f); }
    void paintSectionCell(juce::Graphics &, void *s, int row, int column, int, int, bool) override
    {
        note("cell " + std::to_string(column), s, row);
    }
    void paintSectionRowBackground(juce::Graphics &, void *s, int row, int, int, bool) override
    {
        note("background", s, row);
    }
    juce::Component *refreshComponentForSectionCell(void *, int, int, bool, juce::Component *existing) override
    {
        // As in the list model, the old component must be deleted here because null is returned in
        // its place.
        delete existing;
        return nullptr;
    }
    void sectionShowsAllChanged(void *s) override { note("showing all", s, 0); }
    void sectionCellClicked(void *s, int row, int column, const juce::MouseEvent &) override
    {
        note("clicked " + std::to_string(column), s, row);
    }
    void sectionCellDoubleClicked(void *s, int row, int column, const juce::MouseEvent &) override
    {
        note("double-clicked " + std::to_string(column), s, row);
    }
    // The background belongs to no section, so the line carries neither name nor row.
    void backgroundClicked(const juce::MouseEvent &) override { note("background clicked"); }
    void sortOrderChanged(int column, bool forwards) override
    {
        note("sort " + std::to_string(column) + (forwards ? " forwards" : " backwards"));
    }
    juce::String getSectionCellTooltip(void *s, int row, int column) override
    {
        // Section, row within it and column in that order: "B 1 3" is column 3 of B's row 1.
        return juce::String(name(s)) + " " + juce::String(row) + " " + juce::String(column);
    }
    void mouseEnteredSectionCell(void *s, int row, int column, const juce::MouseEvent &) override
    {
        note("enter " + std::to_string(column), s, row);
    }
    void mouseExitedSectionCell(void *s, int row, int column, const juce::MouseEvent &) override
    {
        note("exit " + std::to_string(column), s, row);
    }
    void mouseMovedInSectionCell(void *s, int row, int column, const juce::MouseEvent &) override
    {
        note("move " + std::to_string(column), s, row);
    }
    // Deliberately silent, so that painting the table adds no lines to the log.
    void paintBackground(juce::Graphics &, int, int, int, int) override {}
    void returnKeyPressedInSection(void *s, int row) override { note("return", s, row); }
    void deleteKeyPressedInSection(void *s, int row) override { note("delete", s, row); }
    // The table hands other keys on with a section and its row, where the list gives the flat row.
    // With no row selected they go to keyPressedWhenNothingSelected.
    bool otherKeyPressedInSection(const juce::KeyPress &key, void *s, int row) override
    {
        note("other key " + key.getTextDescription().toStdString(), s, row);
        return true;
    }
    bool keyPressedWhenNothingSelected(const juce::KeyPress &key) override
    {
        note("nothing selected " + key.getTextDescription().toStdString());
        return true;
    }
    bool ignoreAllKeyPresses() override { return false; }
    juce::Colour getSectionHeaderBackgroundColour(void *, bool selected) override
    {
        return selected ? juce::Colours::orange : juce::Colours::lightgrey;
    }
    juce::Colour getSectionHeaderTextColour(void *, bool) override { return juce::Colours::darkblue; }
    juce::Colour getSectionItemBackgroundColour(void *, int, bool) override { return juce::Colours::white; }
    void getSectionHeaderOutline(bool &top, bool &bottom) override { top = bottom = false; }
    juce::Colour getSectionHeaderOutlineColour(void *, bool) override { return juce::Colours::black; }
    void selectedRowsChangedInSection(void *s, int row) override { note("selected", s, row); }
    void allRowsUnselected() override { note("unselected"); }
    // A pair that is not in the map is added with width 0, so a test need list only the widths
    // that matter.
    int getColumnAutoSizeWidthForSection(void *s, int column) override { return autoWidths[{name(s), column}]; }

    // Keyed by section name and column id.
    std::map<std::pair<std::string, int>, int> autoWidths;
};

// A mouse event on the component at (x, y), clicked once unless told.
inline juce::MouseEvent mouse_at(juce::Component &c, int x, int y, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at{float(x), float(y)};
    // The event and its mouse-down share one place and time, and the last argument says the mouse
    // was not dragged, so it reads as a plain click. The position is in the component's own
    // coordinates. No modifier keys or buttons are set.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, at, now, clicks, false);
}

} // namespace liststest

#endif
