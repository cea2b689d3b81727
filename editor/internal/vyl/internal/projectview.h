/*
 * The box class "projectview": a project's tree in its window.  The box
 * asks its model (the project) for every category, item, text, menu and
 * drop decision; the tree keeps only rows made from the answers, made again
 * at each rebuild.
 */
#ifndef VYL_INTERNAL_PROJECTVIEW_H
#define VYL_INTERNAL_PROJECTVIEW_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "vyl/internal/jbox.h"

/* Registers "projectview" in the "box" namespace. */
void projectview_initclass(void);

namespace vyl::editor {
// The box struct stands outside the namespace and points at the first two classes, while
// ProjectViewComponent takes a box pointer; declaring the names first breaks that circle.
// ProjectItem is used in ProjectViewComponent's declarations ahead of its own body.
class ProjectViewComponent;
class ProjectCategoryHeaderItem;
class ProjectItem;
} // namespace vyl::editor

// The box part stays the first member, so that a pointer to the whole struct also serves as a
// pointer to its t_jbox.
struct t_projectview {
    t_jbox box;
    // A plain pointer that frees nothing; the component holds its root row in a unique_ptr.
    vyl::editor::ProjectCategoryHeaderItem *root;
    vyl::editor::ProjectViewComponent *component; /* the view owns it */
    t_object *model;
    t_symbol *dragrole;
    t_symbol *name;
    t_object *view;
    t_symbol *filtertext;
};

namespace vyl::editor {

/* The filter as rows are matched with it: blanks dropped, lower case. */
juce::String filtertext_tolower(const char *text);
/* The row height of every project item row, set by "size". */
double projectview_item_height();
// The height belongs to no single box, so a change reaches the item rows of every project tree;
// category headers keep their fixed 24.
void projectview_set_item_height(double height);

class ProjectViewTreeView : public juce::TreeView {
public:
    ProjectViewTreeView(t_object *view);
    void mouseDown(const juce::MouseEvent &e) override;

private:
    t_object *view;
};

class ProjectViewComponent : public juce::Component {
public:
    ProjectViewComponent(t_projectview *box, t_object *view, t_object *project);
    ~ProjectViewComponent() override;

    void regenerateTree();
    void paint(juce::Graphics &g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress &key) override;

    ProjectCategoryHeaderItem *getRoot() { return root.get(); }
    ProjectViewTreeView &getTree() { return *tree; }
    t_projectview *getBox() { return box; }
    t_object *getPatcherView() { return view; }
    t_object *getProject() { return project; }
    bool explicitView() const;
    long popupMenu(const juce::MouseEvent &e, long count, t_symbol **names);
    juce::String dragDescription(void *category, t_symbol *name);

private:
    // Returns a plain pointer: JUCE deletes a row together with its parent only after addSubItem
    // has handed it over, so until then the caller is responsible for it.
    ProjectItem *makeItemRow(void *category, t_symbol *name, const juce::String &filter, bool explicitOnly);
    void addImplicitChildren(ProjectItem &row, void *category, t_symbol *name, const juce::String &filter);
    // The vector holds plain pointers and deletes none of its rows when it goes.
    void insertRow(std::vector<ProjectItem *> &rows, ProjectItem *row, long sortmode);

    // Keep root declared before tree. Members are destroyed in reverse order, so the tree goes
    // first; a JUCE TreeView does not own its root item, and that item must not be deleted while
    // the tree still refers to it.
    std::unique_ptr<ProjectCategoryHeaderItem> root;
    std::unique_ptr<ProjectViewTreeView> tree;
    t_projectview *box;
    t_object *view;
    t_object *project;
};

class ProjectCategoryHeaderItem : public juce::TreeViewItem {
public:
    ProjectCategoryHeaderItem(ProjectViewComponent *component, t_object *project, void *category, bool isRoot);

    // Always true, so that a category without rows still gets its open/close button.
    bool mightContainSubItems() override { return true; }
    // Opening a header creates nothing; its rows have to be in the tree already.
    void itemOpennessChanged(bool) override {}
    // JUCE takes -1 as "as wide as the tree", so headers follow the width of the view.
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override { return 24; }
    void paintItem(juce::Graphics &g, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area, juce::Colour background,
                              bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool selected) override;
    // JUCE starts no drag for a row whose description is a void var.
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    // JUCE gives insertIndex as a position among this header's sub-items; 0 means before the first
    // row.
    void filesDropped(const juce::StringArray &files, int insertIndex) override;
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &source) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails &source, int insertIndex) override;

    void *getCategory() const { return category; }
    /* The name of the row shown at that index under this header, or null. */
    t_symbol *itemNameFromIndex(int index);

private:
    ProjectViewComponent *component;
    t_object *project;
    void *category;
    bool isRoot;
};

class ProjectItem : public juce::TreeViewItem {
public:
    ProjectItem(ProjectViewComponent *component, t_object *project, void *category, t_symbol *name);

    // The answer follows the children actually added, so a row without any shows no open/close
    // button.
    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override;
    void paintItem(juce::Graphics &g, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area, juce::Colour background,
                              bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemDoubleClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool selected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;

    void *getCategory() const { return category; }
    t_symbol *getName() const { return name; }

private:
    void fillBackground(juce::Graphics &g, int width, int height);

    ProjectViewComponent *component;
    t_object *project;
    void *category;
    t_symbol *name;
};

} // namespace vyl::editor

#endif
