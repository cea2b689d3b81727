/*
 * What the SVG button box "svgcolor" and its components share: the box
 * record with its five colour-pair tables (global, mouse over, mouse down,
 * on, off), the choice of table for a paint, and the component each patcher
 * view of the box shows.
 */
#ifndef VYL_EDITOR_SVGBUTTON_SVGCOLOR_H
#define VYL_EDITOR_SVGBUTTON_SVGCOLOR_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/tooltip_client.h"
#include "vyl/jgraphics_types.h"

namespace vyl::editor {

class SvgButtonComponent;

enum SvgRemapState { remapGlobal = 0, remapMouseOver, remapMouseDown, remapOn, remapOff, remapStateCount };

/* Up to eight exact source colours, each with its target. */
struct SvgRemapTable {
    static constexpr int capacity = 8;
    t_jrgba sources[capacity];
    t_jrgba targets[capacity];
    long count;

    /* A known source takes the new target; a new one is appended while
       there is room, else ignored. */
    void add(const t_jrgba &source, const t_jrgba &target);
};

using SvgViewMap = juce::HashMap<t_object *, juce::Component::SafePointer<SvgButtonComponent>>;

struct t_svgcolor {
    t_jbox box;
    SvgViewMap *views; // the component shown by each patcher view
    t_symbol *filename;
    t_symbol *dataname;
    t_symbol *dragrole;
    t_atom_long dataindex;
    t_atom_long value;
    char togglemode, draggable, freesize, pulsate, visible, drawcontentarea;
    SvgRemapTable remaps[remapStateCount];
    t_object *dictionary; // retained
    t_atom_long bordersize;
    double scratch[4]; // what the remap attributes read: they keep nothing
};

/* The state table whose pairs a paint maps after the global ones, or -1
   when none has pairs. */
int svgcolor_choose_remaps(const t_svgcolor *box, bool mouseDown, bool mouseOver, bool on);

class SvgButtonComponent : public juce::Component, public juce::Timer, public VylTooltipClient {
public:
    SvgButtonComponent(t_svgcolor *box, t_object *view, t_symbol *filename);
    ~SvgButtonComponent() override;

    /* Loads the drawable of the file (from the SVG cache); nothing to draw
       when it does not load. */
    void setFilename(t_symbol *name);
    /* Reads the file again from disk. */
    void reload();
    t_object *owner() const
    {
        return box ? &box->box.b_ob : nullptr;
    }
    /* The box is being freed while its view still shows this. */
    void forgetBox()
    {
        box = nullptr;
        stopTimer();
    }
    void setToggleMode(bool on)
    {
        toggleMode = on;
    }
    void setState(int32_t newState);
    int32_t getState() const
    {
        return state;
    }
    void setKeepSquare(bool square)
    {
        keepSquare = square;
    }
    void setDrawContentArea(bool on)
    {
        drawContentArea = on;
        repaint();
    }
    void setPulsating(bool on);
    float getOpacity() const
    {
        return opacity;
    }
    bool hasDrawable() const
    {
        return drawable != nullptr;
    }
    /* Where the image is fitted: the box less its border, made square
       unless the box has a free size. */
    juce::Rectangle<float> getTargetArea() const;
    /* The remapper takes the global pairs, then the chosen state's. */
    void getAndApplyRemaps();

    void paint(juce::Graphics &g) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    /* The tip, its delay and its place are the enclosing box's. */
    juce::String getTooltip() override;
    int getDelayBeforeTipAppears() override;
    bool updateTooltipBounds(const juce::String &text, juce::Point<int> position, juce::Rectangle<int> parentArea,
                             juce::Rectangle<int> &bounds) override;
    void timerCallback() override;

private:
    void remapFrom(int table);
    juce::Image dragImage();
    VylTooltipClient *enclosingTooltipClient() const;

    t_svgcolor *box;
    t_object *view;
    t_symbol *filename;
    const juce::Drawable *drawable = nullptr; // the SVG cache's
    std::unique_ptr<DrawableRemapper> remapper;
    bool toggleMode = false;
    int32_t state = 0;
    char keepSquare = 1;
    float opacity = 1.0f;
    char drawContentArea = 0;
    float pulseStep = 0.05f;
};

} // namespace vyl::editor

#endif
