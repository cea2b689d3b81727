/*
 * The tree of a "dict.view" box in one patcher view: a toolkit tree view
 * whose rows are the keys of the box's dictionary, a branch for each
 * sub-dictionary and each list of values that holds objects, a leaf for
 * every plain value.
 */
#ifndef VYL_EDITOR_DICTIONARY_VIEW_COMPONENT_H
#define VYL_EDITOR_DICTIONARY_VIEW_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "vyl/types.h"

struct _atomarray;
struct dictionary;

namespace vyl::editor::dictview {

class DictionaryViewComponent;

/* A key (or a position in a list) with one value, or with a list of
   plain values shown in one row. */
class LeafItem : public juce::TreeViewItem {
public:
    LeafItem(DictionaryViewComponent &view, const juce::String &name, const t_atom &value);
    ~LeafItem() override;
    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return juce::String::repeatedString(name, 2); }
    int getItemWidth() const override { return width; }
    int getItemHeight() const override { return 20; }
    void paintItem(juce::Graphics &g, int w, int h) override;
    void itemClicked(const juce::MouseEvent &) override {}
    void itemDoubleClicked(const juce::MouseEvent &) override {}

    const juce::String &getName() const { return name; }
    /* The value as the row shows it. */
    juce::String valueText() const;

private:
    DictionaryViewComponent &view;
    juce::String name;
    t_atom value;
    int width = -1;
};

/* A sub-dictionary, or a list of values that holds objects. */
class BranchItem : public juce::TreeViewItem {
public:
    BranchItem(DictionaryViewComponent &view, const juce::String &name, long count);
    bool mightContainSubItems() override { return true; }
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override { return 20; }
    void paintItem(juce::Graphics &g, int w, int h) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area, juce::Colour colour,
                              bool over) override;
    void itemClicked(const juce::MouseEvent &e) override;

    const juce::String &getLabel() const { return label; }

private:
    DictionaryViewComponent &view;
    juce::String label;
};

class DictionaryViewComponent : public juce::Component {
public:
    explicit DictionaryViewComponent(t_object *owner);
    ~DictionaryViewComponent() override;
    void paint(juce::Graphics &g) override;
    void resized() override;

    /* Builds the rows again from a copy of the dictionary found by the
       owner's name. */
    void regenerateTree();
    /* The owner is going away: the component shows nothing more of it. */
    void forgetOwner() { owner = nullptr; }

    juce::TreeView &getTree() { return *tree; }
    BranchItem &getRoot() { return *root; }
    /* How many times the rows were built. */
    long getRebuilds() const { return rebuilds; }

    // What the items paint with.
    juce::Colour colour(const char *attribute) const;
    juce::Font plainFont() const;
    /* The depth of the item as its offsets count it: 1 for top-level rows. */
    static int depthOf(const juce::TreeViewItem &item);
    void paintRowBackground(juce::Graphics &g, const juce::TreeViewItem &item, int w, int h, int margin);

private:
    void showTreeView();
    void addDictionaryToItem(struct dictionary *d, juce::TreeViewItem &parent);
    void addAtomArrayToItem(struct _atomarray *array, const juce::String &name, juce::TreeViewItem &parent);

    std::unique_ptr<BranchItem> root;
    std::unique_ptr<juce::TreeView> tree;
    t_object *owner;
    long rebuilds = 0;
};

} // namespace vyl::editor::dictview

#endif
