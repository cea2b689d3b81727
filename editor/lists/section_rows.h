/*
 * The row arithmetic both sectioned lists share, over either model (both
 * answer the same questions by the same names): how many flat rows a
 * section takes, which section and row a flat row is, where a section
 * starts, rows as rows of one section, and the keyboard-style movement of
 * the selection past rows that cannot be selected.  A model's negative
 * counts read as 0.
 */
#ifndef VYL_EDITOR_LISTS_SECTION_ROWS_H
#define VYL_EDITOR_LISTS_SECTION_ROWS_H

#include <algorithm>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor::lists {

/* Where a flat row lies: its section (null outside every section), the
   row within it (-1 for the header; 0 outside every section). */
struct Place {
    void *section = nullptr;
    int row = 0;
    bool header = false;

    bool item() const { return section && !header; }
};

template <typename Model>
class SectionRows {
public:
    explicit SectionRows(Model &model) : model(model) {}

    int headerRows(void *section) { return model.isSectionHeaderVisible(section) ? 1 : 0; }

    int rowCount(void *section)
    {
        const int header = headerRows(section);
        if (!model.isSectionOpen(section))
            return header;
        const int rows = std::max(0, model.getNumRowsForSection(section));
        const int shown = std::max(0, model.getSectionDefaultShowingItemCount(section));
        if (shown == 0 || model.sectionShowsAll(section))
            return header + rows;
        return header + std::min(rows, shown);
    }

    int sectionCount() { return std::max(0, model.getNumSections()); }

    int total()
    {
        int sum = 0;
        const int count = sectionCount();
        for (int k = 0; k < count; ++k)
            sum += rowCount(model.getSectionAtIndex(k));
        return sum;
    }

    void locate(int row, void **section, int &rowInSection, bool &isHeader)
    {
        *section = nullptr;
        isHeader = false;
        if (row < 0)
            return;
        int start = 0;
        const int count = sectionCount();
        for (int k = 0; k < count; ++k) {
            void *candidate = model.getSectionAtIndex(k);
            const int header = headerRows(candidate), rows = rowCount(candidate);
            if (row < start + rows) {
                *section = candidate;
                isHeader = header == 1 && row == start;
                rowInSection = isHeader ? -1 : row - start - header;
                return;
            }
            start += rows;
        }
    }

    Place at(int row)
    {
        Place place;
        locate(row, &place.section, place.row, place.header);
        return place;
    }

    /* The section opened or closed, the model told, the list refreshed. */
    void setOpen(juce::ListBox &list, void *section, bool open)
    {
        model.sectionSetOpen(section, open);
        model.sectionOpeningChanged(section);
        list.updateContent();
        list.repaint();
    }

    /* Every row shown or only the first, the model told (by the notice
       its kind names), the list refreshed. */
    template <typename Notice>
    void toggleShowsAll(juce::ListBox &list, void *section, Notice notice)
    {
        model.sectionSetShowsAll(section, !model.sectionShowsAll(section));
        (model.*notice)(section);
        list.updateContent();
        list.repaint();
    }

    /* The section's first flat row in start; false (and start 0) when
       the model does not list the section. */
    bool startOf(void *section, int &start)
    {
        int sum = 0;
        const int count = sectionCount();
        for (int k = 0; k < count; ++k) {
            void *candidate = model.getSectionAtIndex(k);
            if (candidate == section) {
                start = sum;
                return true;
            }
            sum += rowCount(candidate);
        }
        start = 0;
        return false;
    }

    const juce::SparseSet<int> &transform(const juce::SparseSet<int> &rows, void **section)
    {
        static juce::SparseSet<int> within; // main thread only
        within.clear();
        *section = nullptr;
        for (int k = 0; k < rows.getNumRanges(); ++k) {
            const juce::Range<int> range = rows.getRange(k);
            int first = 0;
            bool isHeader = false;
            locate(range.getStart(), section, first, isHeader);
            within.addRange({first, first + range.getLength()});
        }
        return within;
    }

    /* A row the selection may land on: an item, or a selectable header. */
    bool acceptable(int row)
    {
        const Place place = at(row);
        return place.item() || (place.section && model.sectionHeaderIsSelectable(place.section));
    }

    /* Selects the next acceptable row below the selection.  Past the end:
       nothing more when the selection is not circular, the top when it is
       selectable, else round to row 0, once. */
    void selectNext(juce::ListBox &list, bool circular, bool topSelectable)
    {
        const int rows = total();
        if (rows == 0)
            return;
        const int from = list.getSelectedRow(0);
        bool wrapped = false;
        for (int candidate = from + 1;; ++candidate) {
            if (candidate >= rows) {
                if (!circular)
                    return;
                if (topSelectable) {
                    selectTop(list);
                    return;
                }
                if (wrapped)
                    return;
                wrapped = true;
                candidate = 0;
            }
            if (candidate == from)
                return;
            if (acceptable(candidate)) {
                list.selectRow(candidate, false, true);
                return;
            }
        }
    }

    /* Selects the next acceptable row above the selection.  Above row 0:
       the top when it is selectable, else round to the last row once when
       the selection is circular.  With nothing selected a circular
       selection starts from the last row. */
    void selectPrevious(juce::ListBox &list, bool circular, bool topSelectable)
    {
        const int rows = total();
        if (rows == 0)
            return;
        const int from = list.getSelectedRow(0);
        if (from < 0 && !circular)
            return;
        bool wrapped = false;
        for (int candidate = (from < 0 ? rows : from) - 1;; --candidate) {
            if (candidate < 0) {
                if (topSelectable) {
                    selectTop(list);
                    return;
                }
                if (wrapped || !circular)
                    return;
                wrapped = true;
                candidate = rows - 1;
            }
            if (candidate == from)
                return;
            if (acceptable(candidate)) {
                list.selectRow(candidate, false, true);
                return;
            }
        }
    }

    /* The vertical scroll position that puts the section's first row at
       the top, as far as the list scrolls. */
    void scrollToSection(juce::ListBox &list, void *section)
    {
        const int rows = total(), onScreen = list.getNumRowsOnScreen();
        double proportion = 0;
        if (rows > onScreen) {
            int start = 0;
            startOf(section, start);
            proportion = double(start) / double(rows - onScreen);
        }
        list.setVerticalPosition(proportion);
    }

private:
    void selectTop(juce::ListBox &list)
    {
        list.deselectAllRows();
        model.topWasSelected();
    }

    Model &model;
};

/* Up and Down (by key code, modifiers aside) move the selection of either
   list as its own selectPrevious and selectNext do; true when the key was
   one of them. */
template <typename List>
bool step_by_key(List &list, const juce::KeyPress &key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
        list.selectPrevious();
    else if (code == juce::KeyPress::downKey)
        list.selectNext();
    else
        return false;
    return true;
}

/* The default of both models: more rows than the default count shows,
   when it shows any fewer than all. */
template <typename Model>
bool shows_more_or_less(Model &model, void *section)
{
    const int shown = model.getSectionDefaultShowingItemCount(section);
    return shown > 0 && model.getNumRowsForSection(section) > shown;
}

} // namespace vyl::editor::lists

#endif
