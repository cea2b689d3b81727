/*
 * The result list box "results": a scrolling list of rows in a patcher
 * view that knows nothing of what it shows.  Every question (how many rows,
 * a row's text, colours, submenu, preview, drag object, menu) and every
 * event (selection, double click, hover) is a message to one controller,
 * named by the box's prefix, an underscore and a fixed word.  Each view of
 * the box shows its own ResultsComponent; the box drives all of them.
 */
#ifndef VYL_EDITOR_BROWSER_RESULTS_H
#define VYL_EDITOR_BROWSER_RESULTS_H

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/jgraphics_types.h"
#include "vyl/mess.h"

namespace vyl::editor {

class ResultsComponent;

/* The longest protocol word; a prefix must leave room for it, the
   underscore and the end in the 256-byte selector. */
constexpr size_t k_results_longest_word = 16; // "itemsubmenupopup", "previewcomponent"
constexpr size_t k_results_selector_size = 256;

struct t_results {
    t_jbox box;
    // Each view's list, oldest first: "selected" reads the newest.
    std::vector<std::pair<t_object *, juce::Component::SafePointer<ResultsComponent>>> *views;
    t_object *controller; // forgotten when it is freed
    t_symbol *controllername;
    t_symbol *prefix;
    t_symbol *kind;
    t_atom_long selected; // the attribute's slot; the list holds the selection
    char multiselect;
};

/* The protocol questions of one list, its selectors made once from the
   prefix the box had at the first question. */
class Results : public juce::ListBoxModel {
public:
    Results(t_results *box, ResultsComponent &component);
    ~Results() override;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override;
    juce::Component *refreshComponentForRow(int row, bool selected, juce::Component *existing) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &e) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &e) override;
    void selectedRowsChanged(int lastRow) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &rows) override;

    /* The full selector of a protocol word. */
    t_symbol *selector(const char *word);
    /* The message to the controller; nothing (and 0) without one. */
    template <typename... Args> void *ask(const char *word, Args... args)
    {
        t_object *c = controller();
        if (!c)
            return nullptr;
        return object_method(c, selector(word), args...);
    }
    t_object *controller() const
    {
        return box ? box->controller : nullptr;
    }
    /* Paints the row with the text starting past the preview's width. */
    void paintRow(juce::Graphics &g, int row, int width, int height, bool selected, int offset);
    /* A plain click: the submenu at the left edge, else the toolkit's
       selection by modifier keys. */
    void clickRow(int row, const juce::MouseEvent &e);
    void selectRowQuietly(int row);
    void forgetBox()
    {
        box = nullptr;
    }
    t_results *owner() const
    {
        return box;
    }
    juce::ListBox &list();

private:
    t_results *box;
    ResultsComponent &component;
    t_hashtab *selectors = nullptr;
    int lastPaintedWidth = 0;
    char suppressSelection = 0;
};

class ResultsComponent : public juce::Component {
public:
    explicit ResultsComponent(t_results *box);
    ~ResultsComponent() override;

    void resized() override;
    juce::ListBox &list()
    {
        return listBox;
    }
    Results &model()
    {
        return results;
    }
    /* The box is being freed while its view still shows this list. */
    void forgetBox();
    /* Deselects every row without telling the controller, reloads the
       count and shows row 0. */
    void refresh();
    void repaintRow(int row);
    /* The row's rectangle on the screen. */
    juce::Rectangle<int> screenRectOfRow(int row);
    /* Replaces the selection by the rows below the count. */
    void setSelectedRows(const std::vector<int> &rows);

private:
    Results results;
    juce::ListBox listBox;
};

class ResultsRowComponent : public juce::Component {
public:
    ResultsRowComponent(Results &model, juce::Component *preview, int row);
    ~ResultsRowComponent() override;

    /* Points the row component at another row: its file name becomes the
       preview's id and the preview is told. */
    void setRow(int row);
    void setSelected(bool on)
    {
        if (selected != on) {
            selected = on;
            repaint();
        }
    }
    int getRow() const
    {
        return row;
    }
    juce::Component *getPreview() const
    {
        return preview.get();
    }
    bool isDragging() const
    {
        return dragging != 0;
    }

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void showContextMenu();

    Results &model;
    std::unique_ptr<juce::Component> preview;
    int row = -1;
    char selected = 0;
    char dragging = 0;
    bool dragTried = false;
};

/* The object bound to the name, which the view attaches to (to hear of
   its freeing); null when the name binds nothing. */
t_object *results_attach_controller(t_object *view, t_symbol *name);

/* The selection as one long atom per index, ascending (none when empty):
   the "selected" attribute of the list and of the grid. */
t_kernel_err results_selection_atoms(const juce::SparseSet<int> &selection, long *count, t_atom **atoms);

/* The controller's drag text for those rows, empty when none gives an
   object; shared by the list and the grid. */
juce::String results_drag_text(const std::vector<int> &rows, const std::function<t_object *(int)> &objectOfRow);

} // namespace vyl::editor

#endif
