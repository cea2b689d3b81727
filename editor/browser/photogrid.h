/*
 * The thumbnail grid box "photogrid": browser results as square cells
 * instead of rows of text.  The box fetches its items one per run of a
 * main-thread loader from its controller (the result questions with the
 * prefix "results"), makes a picture for each (an image file, the picture
 * of a snippet file, an SVG file, or a picture an image supplier hands
 * over), and tells the controller of selection, double clicks, hovering,
 * menus and drags.  Without a controller files are added by name or drop.
 *
 * The viewport a view contains, its content (layout, selection, the
 * pictures and drags of the cells), the cells, and the process-wide cache
 * that keeps the cells made for results from one refresh to the next.
 */
#ifndef VYL_EDITOR_BROWSER_PHOTOGRID_H
#define VYL_EDITOR_BROWSER_PHOTOGRID_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "photogrid_picture.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jbox.h"
#include "vyl/jgeometry.h"
#include "vyl/qelem.h"

namespace vyl::editor {

class PhotoGrid2Component;
class PhotoGrid2ContentComponent;
class Photo2Component;

struct t_photogrid2 {
    t_jbox box;
    juce::Component::SafePointer<PhotoGrid2Component> *grid; // null while no view shows the box
    t_object *gridview;                                      // the view whose grid that is
    t_object *view;                                          // set while a view shows it
    t_object *controller;                                    // forgotten when it is freed
    t_symbol *controllername;
    t_object *imagesupplier;
    t_jrgba bgcolor;
    t_jrgba imagebgcolor;
    t_atom_long resultcount;
    t_atom_long cursor;
    t_qelem *loader;
    t_symbol *kind;
    t_atom_long itemsize;
    char centeringmode;
    char scalingmode;
    char playpreview;
    char readpending;
    char multiselect;
    t_atom_long selected; // the attribute's slot; the content holds the selection
};

/* ---- The view's components ---- */

class PhotoGrid2Component : public juce::Viewport {
public:
    PhotoGrid2Component(t_photogrid2 *box, t_object *view);
    ~PhotoGrid2Component() override;

    void resized() override;
    PhotoGrid2ContentComponent &content()
    {
        return *contentComponent;
    }
    void forgetBox();

private:
    t_photogrid2 *box;
    std::unique_ptr<PhotoGrid2ContentComponent> contentComponent;
};

class PhotoGrid2ContentComponent : public juce::Component {
public:
    PhotoGrid2ContentComponent(t_photogrid2 *box, t_object *view);
    ~PhotoGrid2ContentComponent() override;

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent &) override {}
    void mouseEnter(const juce::MouseEvent &) override {}
    void mouseExit(const juce::MouseEvent &) override {}
    void mouseDown(const juce::MouseEvent &) override {}
    void mouseDrag(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}

    t_photogrid2 *owner() const
    {
        return box;
    }
    void forgetBox()
    {
        box = nullptr;
    }
    int getColumns() const
    {
        return columns;
    }
    void setColumns(int n)
    {
        columns = n;
    }
    int getNumItems() const;
    Photo2Component *getItem(int index) const;
    int getPreviewIndex() const
    {
        return previewIndex;
    }
    int getAnchor() const
    {
        return anchor;
    }
    const juce::SparseSet<int> &getSelection() const
    {
        return selection;
    }
    void setMultiselect(bool on)
    {
        multiselect = on;
    }

    Photo2Component *addItem(const char *name, short path);
    void addExistingItem(Photo2Component *cell);
    /* Lets a cell go that another content takes or the cache deletes. */
    void release(Photo2Component *cell);
    /* Takes every cell out (the cells made by name or drop are deleted). */
    void clear();
    void invalidatePreview();
    void setSelectedItems(const juce::SparseSet<int> &items);
    int getSelectedItem(int n) const;
    bool isItemSelected(int index) const
    {
        return selection.contains(index);
    }
    void playPreview(int index, const char *name, short path, long play);

    bool getImage(int index, const char *name, short path, int width, int height, juce::Image &out);
    juce::Image rescaleImagePreservingSquareness(const juce::Image &source, int width, int height);
    void getInfoText(int index, juce::String &title, juce::String &subtitle);
    bool getContextMenu(int index, juce::PopupMenu &menu);
    void handleMouse(int index, int clicks, juce::ModifierKeys mods, bool down);
    void handleMouseTrack(int index);
    juce::String getDragDescriptionForSelectedItems();
    juce::Image getDragImageForSelectedItems(int pressed, juce::Point<int> &grab);

    /* Lays the grid out again after a change of cells. */
    void layOut();

private:
    PhotoGridPictures pictures() const;
    void append(Photo2Component *cell);
    void selectItemsBasedOnModifierKeys(int index, juce::ModifierKeys mods);
    void selectItemInternal(int index, bool deselectOthers);
    void flipItemSelection(int index);
    void deselectItem(int index);
    void selectRangeOfItems(int first, int last);
    void deselectAllItems();

    t_photogrid2 *box;
    t_object *view;
    int columns = 2;
    std::vector<Photo2Component *> items; // in display order; the cache owns those it holds
    int placed = 0;    // cells laid out for the width and columns below
    int placedWidth = 0;
    int placedColumns = 0;
    juce::SparseSet<int> selection;
    int previewIndex = -1;
    int anchor = -1;
    bool multiselect = true;
};

class Photo2Component : public juce::Component, public juce::Timer {
public:
    Photo2Component(PhotoGrid2ContentComponent *content, int index, const char *name, short path);
    ~Photo2Component() override;

    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void timerCallback() override;

    void play();
    void pause();
    juce::Image getDragImage();
    juce::String getDragSourceDescription();

    void setContent(PhotoGrid2ContentComponent *c)
    {
        content = c;
    }
    PhotoGrid2ContentComponent *getContent() const
    {
        return content;
    }
    void setIndex(int i)
    {
        index = i;
    }
    int getIndex() const
    {
        return index;
    }
    void setPlaying(bool on)
    {
        playing = on;
    }
    void setPreviewActive(bool on)
    {
        previewActive = on;
    }
    bool isPreviewActive() const
    {
        return previewActive;
    }
    bool isPlaying() const
    {
        return playing;
    }
    bool isPlaceholder() const
    {
        return placeholder;
    }
    float getOverlayAlpha() const
    {
        return overlayAlpha;
    }
    const std::string &getName() const
    {
        return name;
    }
    /* Deleted with the content that shows it, until the cache takes it. */
    bool ownedByContent = true;
    /* The button's hot area in a cell of that width. */
    static bool inPlayButton(int width, juce::Point<int> p);

private:
    void drawSVG(juce::Graphics &g);
    void drawBogus(juce::Graphics &g);
    void drawTitle(juce::Graphics &g, juce::Colour colour);
    void drawPlayPause(juce::Graphics &g);
    void drawRemapped(juce::Graphics &g, const juce::Drawable *drawable, std::unique_ptr<DrawableRemapper> &remapper,
                      juce::Rectangle<float> area);

    PhotoGrid2ContentComponent *content;
    int index;
    bool dragging = false;
    std::string name;
    short path;
    juce::Image thumbnail;
    bool placeholder = false;
    bool svg;
    bool hover = false;
    bool previewActive = false;
    bool playing = false;
    bool playButton;
    bool overPlayButton = false;
    float overlayAlpha = 0;
    float alphaStep = 0.2f;
    const juce::Drawable *svgDrawable = nullptr;
    std::unique_ptr<DrawableRemapper> remapper;
    std::unique_ptr<DrawableRemapper> bogusRemapper;
};

/* The cells made for results, by the full name of their file, until
   shutdown. */
class Photo2ComponentCache : public juce::DeletedAtShutdown {
public:
    Photo2ComponentCache();
    ~Photo2ComponentCache() override;

    Photo2Component *find(t_symbol *key) const;
    void addComponentInstance(t_symbol *key, Photo2Component *cell);

    static Photo2ComponentCache &instance();

private:
    static Photo2ComponentCache *s_cache;
    // A table that grows: thousands of results stay one step each.
    std::unordered_map<t_symbol *, Photo2Component *> cells;
};

} // namespace vyl::editor

#endif
