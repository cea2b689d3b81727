/*
 * What the colour well box "colorwell" and its component share: the box
 * record (its fill, popup, colour proxy and caption) and the component a
 * patcher view shows, which paints the swatch or a preview drawing and
 * turns clicks into the colour popup and drags into a drag of the box.
 */
#ifndef VYL_EDITOR_COLOURS_COLOUR_WELL_H
#define VYL_EDITOR_COLOURS_COLOUR_WELL_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jbox.h"
#include "vyl/jfill.h"

class ColorWellComponent;

struct t_colorwell {
    t_jbox box;
    ColorWellComponent *component; // the view owns it once handed over
    t_object *view;                // attached while visible
    t_symbol *colorattrname;
    t_object *proxy;
    t_object *leftproxy; // the proxy the panel let go, freed at the next chance
    t_atom_long popupoffset;
    t_symbol *preview;
    t_jrgba bgcolor;
    t_jrgba pickercolor;
    t_fillspec fill; // "filltype", "angle", "proportion", "color1", "color2", "color"
    t_symbol *dragrole;
    char draggable;
    char isfillattr;
    char enable;
    t_symbol *captiontext;
    t_object *caption;
    t_object *captionview;
    t_object *popup;
    t_symbol *stylemapname;
    double popupclosetime; // systime_ms when the popup last closed; 0: never
    t_rect lastviewrect;
};

void colorwell_popup(t_colorwell *x);
void colorwell_showcaption(t_colorwell *x);
void colorwell_hidecaption(t_colorwell *x);
/* Whether a click now may open the popup: more than 500 ms since it
   closed, counted so that the clock's wrap does not matter. */
bool colorwell_popupmayopen(const t_colorwell *x, uint32_t now);

class ColorWellComponent : public juce::Component {
public:
    explicit ColorWellComponent(t_colorwell *box);
    ~ColorWellComponent() override;

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;

    void getPreview();
    juce::String getDragSourceDescription();
    void showColorPopup();

    void setPressed(bool on);
    bool isPressed() const
    {
        return pressed;
    }
    void setFill(const t_fillspec &f);
    void forgetBox()
    {
        box = nullptr;
    }

private:
    juce::Colour shownColour(float &alpha) const;
    void paintPreview(juce::Graphics &g, juce::Colour colour, float alpha, int s);
    juce::Image dragImage();

    t_colorwell *box;
    bool pressed = false;
    int mouseDownX = 0;
    const juce::Drawable *preview = nullptr; // the SVG cache's
    std::unique_ptr<DrawableRemapper> remapper;
    juce::Colour background;
    t_fillspec fill{};
};

#endif
