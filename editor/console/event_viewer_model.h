/*
 * The model behind one console view: the rows of the console store that
 * pass the view's filters (search text or regular expression, row kind,
 * patchers, classes, objects), each measured once for the view's font and
 * width and counted in text lines, the time-stamp texts, and the colours
 * and events it asks of and tells its owner, the console viewer box.  The
 * event viewer component sees it only through `EventViewerModel`.
 */
#ifndef VYL_EDITOR_CONSOLE_EVENT_VIEWER_MODEL_H
#define VYL_EDITOR_CONSOLE_EVENT_VIEWER_MODEL_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/types.h"

/* What the event viewer component asks of its model. */
class EventViewerModel {
public:
    virtual ~EventViewerModel() = default;
    virtual int getNumRows(int &n) = 0;
    virtual int getCachedNumRows() = 0;
    virtual void getDataForRow(int row, juce::String &deviceName, juce::String &referenceName, juce::String &text) = 0;
    virtual long getBadgeForRow(int row, long &value) = 0;
    virtual int getLinesForRow(int row) = 0;
    virtual void getBackgroundRowColor(int row, juce::Colour &colour) = 0;
    virtual void getSelectedBackgroundRowColor(int row, juce::Colour &colour) = 0;
    virtual void getBackgroundColor(juce::Colour &colour) = 0;
    virtual void getTextRowColor(int row, juce::Colour &colour) = 0;
    virtual void getObjectTextColor(int row, bool highlight, juce::Colour &colour) = 0;
    virtual void updateData() = 0;
    virtual juce::Font getFont() = 0;
    virtual void setFont(juce::Font font) = 0;
    virtual void setDestinationWidth(int width) = 0;
    virtual void selectionChanged() = 0;
    virtual void rowClicked(int row, const juce::MouseEvent &e) = 0;
    virtual void rowDoubleClicked(int row) = 0;
    virtual void mouseIsOverRow(int row) = 0;
    virtual void openFiles(const juce::StringArray &paths) = 0;
    virtual bool getShowTimes() = 0;
    virtual float getTimeStampWidth() = 0;
    virtual juce::String getTimeStampForRow(int row) = 0;
    virtual void recalculateLastRow() = 0;
    /* The first shown row whose line count may have changed since the last
       call (the shown row count when none has), so that the list measures
       only from there. */
    virtual int takeFirstChangedRow() = 0;
};

/* The measurement of one row. */
struct PRCache {
    float nameWidth = 0; // the reference-name column and the badge before the text
    int textWidth = 0;   // the widest line of the text, unwrapped
};

class VylWindowEventViewerModel : public EventViewerModel {
public:
    VylWindowEventViewerModel(t_vylwindow *store, t_object *owner);
    ~VylWindowEventViewerModel() override;

    int getNumRows(int &n) override;
    int getCachedNumRows() override
    {
        return cachedRowCount;
    }
    void getDataForRow(int row, juce::String &deviceName, juce::String &referenceName, juce::String &text) override;
    long getBadgeForRow(int row, long &value) override;
    int getLinesForRow(int row) override
    {
        return row >= 0 && size_t(row) < lines.size() ? lines[size_t(row)] : 0;
    }
    void getBackgroundRowColor(int row, juce::Colour &colour) override;
    void getSelectedBackgroundRowColor(int row, juce::Colour &colour) override;
    void getBackgroundColor(juce::Colour &colour) override;
    void getTextRowColor(int row, juce::Colour &colour) override;
    void getObjectTextColor(int row, bool highlight, juce::Colour &colour) override;
    void updateData() override
    {
        filterChanged();
    }
    juce::Font getFont() override
    {
        return font;
    }
    void setFont(juce::Font f) override;
    /* The rows' font: a plain font of the name (the toolkit's sans-serif
       without one) whose point height is the size (12 without one). */
    static juce::Font fontFor(t_symbol *name, double size);
    void setDestinationWidth(int width) override;
    void selectionChanged() override;
    void rowClicked(int row, const juce::MouseEvent &e) override;
    void rowDoubleClicked(int row) override;
    void mouseIsOverRow(int row) override;
    void openFiles(const juce::StringArray &paths) override;
    bool getShowTimes() override
    {
        return showTimes;
    }
    float getTimeStampWidth() override
    {
        return timeStampWidth;
    }
    juce::String getTimeStampForRow(int row) override;
    void recalculateLastRow() override;
    int takeFirstChangedRow() override;

    void setTextFilter(const juce::String &text);
    void clearFilterList();
    void filterChanged();
    void applyFilter(int from, int to);
    void add(Postrow *row);
    /* Rows left the store from its start (vylwindow_dropped): the shown
       ones among them go, the store's new first row (its notice) comes
       first when it passes the filters, and the rows read are counted
       again.  Answers by how much the shown rows kept moved. */
    int dropOldest(Postrow *const *gone, long count);
    bool performFilter(Postrow *row);
    void checkForRegularExpression();
    bool matchRegularExpression(juce::String &s);
    void fontChanged();
    void widthChanged();
    void calculateTimeStampWidth();
    PRCache *measure(Postrow *row);
    void measureFixedWidth(Postrow *row, PRCache *record);
    int longestLineCount(juce::String &s);
    int calculateRowLines(Postrow *row, PRCache *record);

    /* Set directly by the viewer box and the console window's search rows,
       which then run the filter operations above. */
    int kindFilter = -1;
    std::vector<t_object *> patcherList;
    std::vector<t_symbol *> classList;
    std::vector<t_object *> objectList;
    t_object *exclusivePatcher = nullptr;
    bool showTimes = false;
    int storeRowsSeen = 0;

    const std::vector<Postrow *> &shownRows() const
    {
        return rows;
    }
    bool hasRegularExpression() const
    {
        return regularExpression != nullptr;
    }
    /* How many rows were measured since the model was made. */
    long measurementCount() const
    {
        return measurements;
    }

private:
    Postrow *shownRow(int row) const;
    t_object *liveReferent(int row) const;
    void measureProportional(Postrow *row, PRCache *record);
    float badgeWidth(const juce::String &digits, float digitsWidth, float fontHeight) const;
    void forgetRowsNotInStore();
    /* The row's line count, measured once. */
    int linesOf(Postrow *row);
    juce::Colour ownerColour(const char *method, int row);

    t_vylwindow *store;
    t_object *owner;
    std::vector<Postrow *> rows;
    std::vector<int> lines;
    std::unordered_map<Postrow *, std::unique_ptr<PRCache>> measured;
    std::unordered_map<t_symbol *, float> nameWidths;
    juce::Font font;
    bool fixedWidth = false;
    float characterWidth = 0;
    juce::String textFilter;
    int cachedRowCount = 0;
    int destinationWidth = 0;
    t_object *regularExpression = nullptr;
    float timeStampWidth = 0;
    long measurements = 0;
    size_t firstChangedRow = 0;
};

#endif
