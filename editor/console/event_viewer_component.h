/*
 * The on-screen console view: an irregular list box of the model's rows,
 * each drawn with its background, an optional badge, an optional time
 * stamp, the host device's and the posting object's names in bold and the
 * text wrapped over the lines the model counted; the empty area below the
 * rows is striped, hovering, clicks and selection go to the model, files
 * dropped on it are opened, and it repaints while time stamps age.
 */
#ifndef VYL_EDITOR_CONSOLE_EVENT_VIEWER_COMPONENT_H
#define VYL_EDITOR_CONSOLE_EVENT_VIEWER_COMPONENT_H

#include "event_viewer_model.h"
#include "irregular_list_box.h"

class EventViewerComponent : public juce::Component,
                             public juce::IrregularListBoxModel,
                             public juce::FileDragAndDropTarget,
                             public juce::Timer {
public:
    explicit EventViewerComponent(EventViewerModel *model);
    ~EventViewerComponent() override;

    void refresh();
    void scrollToEnd(bool useCachedCount);
    /* Rows were added to the model: the list counts them at once, and lays
       them out (scrolled to the newest when `followNewest` says so) at most
       thirty times a second, the last of a burst always.  A layout resizes
       and moves what is shown, and each move asks the window system a
       question, which reads what it sent meanwhile out of the toolkit's
       sight: a flood of posts would leave key presses unread. */
    void rowsAdded(bool followNewest);
    /* The model dropped rows from its top (and may show a notice there),
       moving the rows it kept by `by`; laid out as added rows are. */
    void rowsMoved(int by);
    /* The list's line height: the model font's height and a half, at least
       one pixel. */
    int getLineHeightForFontHeight();
    void drawTitleColumn(int row, juce::Graphics &g, juce::String &name, int baseline, juce::Font &bold,
                         juce::Colour &colour, float &x);
    juce::IrregularListBox &getListBox()
    {
        return *listBox;
    }

    int getNumRows() override;
    int getLinesForRow(int row) override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override;
    void paintBackground(juce::Graphics &g, int x, int y, int width, int height) override;
    void listBoxItemMouseMoved(int row, const juce::MouseEvent &e) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &e) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &e) override;
    void selectedRowsChanged(int lastRowSelected) override;

    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void fileDragEnter(const juce::StringArray &, int, int) override {}
    void fileDragMove(const juce::StringArray &, int, int) override {}
    void fileDragExit(const juce::StringArray &) override {}
    void filesDropped(const juce::StringArray &files, int x, int y) override;

    void timerCallback() override;
    void paint(juce::Graphics &) override {}
    void resized() override;

private:
    void drawBadge(juce::Graphics &g, long value, float lineHeight, int baseline, float &x);
    void drawTimeStamp(juce::Graphics &g, int row, juce::Colour background, float lineHeight, int baseline, float &x);

    /* Calls its function once, when its time comes. */
    struct Pacer : juce::Timer {
        std::function<void()> due;
        void timerCallback() override
        {
            stopTimer();
            due();
        }
    };
    void showAddedRows();

    std::unique_ptr<juce::IrregularListBox> listBox;
    EventViewerModel *model;
    Pacer pacer;
    double lastShown = 0; // when added rows were last laid out, in milliseconds
    bool follow = false;  // the rows waiting to be laid out ask to scroll to the end
    int hoverRow = -1;
    int mouseX = 0, mouseY = 0;
};

#endif
