/*
 * The calendar stream's tree: one heading per age range with the files
 * used in it beneath.  The tree and its items speak only the category-list
 * protocol of their data model ("getnumcategories", "getitemincategory",
 * ...), sent as messages.
 */
#ifndef VYL_EDITOR_CALENDAR_STREAM_COMPONENT_H
#define VYL_EDITOR_CALENDAR_STREAM_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

/* The shared height of file rows ("size"), initially 24. */
double calendarstream_rowheight();
/* Only stores the value: trees already on screen have to be told separately, as stream_size does. */
void calendarstream_setrowheight(double height);

/* One heading, and also the hidden root when its category is null. It holds no text of its own but
   asks the model for it at each paint, so a changed label needs only a repaint. */
class CalendarStreamHeaderItem : public juce::TreeViewItem {
public:
    CalendarStreamHeaderItem(t_object *model, t_symbol *category) : model(model), category(category) {}
    ~CalendarStreamHeaderItem() override = default;

    /* True even before rows are added, so the tree gives the heading an open and close button. */
    bool mightContainSubItems() override { return true; }
    void itemOpennessChanged(bool) override {}
    /* A negative width tells the TreeView to use the full width available. */
    int getItemWidth() const override { return -1; }
    /* Fixed: a "size" message changes the file rows and leaves the headings at 24. */
    int getItemHeight() const override { return 24; }
    void paintItem(juce::Graphics &g, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area, juce::Colour,
                              bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent &event) override;
    void itemSelectionChanged(bool selected) override;

private:
    t_object *model;
    t_symbol *category;
};

class CalendarStreamComponent;

/* One file row. The pair of category and index is its whole identity, and each paint, click or
   tooltip passes it to the model. */
class CalendarItem : public juce::TreeViewItem {
public:
    CalendarItem(CalendarStreamComponent *owner, t_object *model, t_symbol *category, long index)
        : owner(owner), model(model), category(category), index(index)
    {
    }
    ~CalendarItem() override = default;

    bool mightContainSubItems() override { return false; }
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override;
    void paintItem(juce::Graphics &g, int width, int height) override;
    void itemClicked(const juce::MouseEvent &event) override;
    void itemDoubleClicked(const juce::MouseEvent &event) override;
    void itemSelectionChanged(bool selected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;

private:
    CalendarStreamComponent *owner;
    t_object *model;
    t_symbol *category;
    /* Position in the model's list for the category, counted from 0. It is valid only until that
       list changes, after which regenerateTree must replace the row. */
    long index;
};

/* Holds the tree for one view of the box. It does not listen to the model itself: the box calls
   regenerateTree when the model reports a change. */
class CalendarStreamComponent : public juce::Component {
public:
    CalendarStreamComponent(t_object *box, t_object *view, t_object *model);
    ~CalendarStreamComponent() override;

    void paint(juce::Graphics &) override {}
    void resized() override;
    /* Rebuilds the headings and rows from the model. */
    void regenerateTree();
    /* The reference is good only as long as the component lives. */
    juce::TreeView &tree() { return *treeView; }
    t_object *box() const { return owner; }

private:
    /* Declared before treeView, so it is made first and destroyed last: the tree is gone before
       its root item is. */
    std::unique_ptr<CalendarStreamHeaderItem> root;
    std::unique_ptr<juce::TreeView> treeView;
    t_object *owner;
    t_object *view;
    t_object *model;
};

#endif
