/*
 * The colour cell: a colour value (three or four floats, or one fill
 * dictionary) shown as a pill-shaped swatch.  A click or Return opens the
 * application's colour popup over a hidden colour-well box in the data
 * view's patcher; a relay object ("colorcomponentproxy") hears the popup
 * and the well and calls the cell back.  The swatch is dragged out as a
 * colour, and a colour dropped on it is taken.  The well goes when the
 * popup hides or fails to open, and the cell detaches and frees its relay.
 */
#ifndef VYL_INSPECTOR_COLOR_CELL_H
#define VYL_INSPECTOR_COLOR_CELL_H

#include "data_table_component.h"
#include "vyl/jfill.h"

namespace vyl::inspector {

class ColorCustomComponent : public DataTableComponent, public juce::DragAndDropTarget {
public:
    ColorCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol);
    ~ColorCustomComponent() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override {}
    void setState() override;
    bool returnKeyPressed() override;
    void ownerClosing(bool) override;

    bool isInterestedInDragSource(const SourceDetails &details) override;
    void itemDragEnter(const SourceDetails &) override;
    void itemDragMove(const SourceDetails &) override {}
    void itemDragExit(const SourceDetails &) override;
    void itemDropped(const SourceDetails &details) override;

    /* Sends four floats; no begin or end of a change. */
    void handleColorChange(const t_jrgba &rgba);
    void handleGradientColorChange(const t_fillspec &fill, bool inTransaction);
    /* Each once per change. */
    bool notifyBegin();
    void notifyEnd();
    void hidePopup();
    /* The popup hid: the change ends and the well goes. */
    void popupHidden();
    void popupFreed() { popup = nullptr; }
    juce::Image createColorBox();
    void popUpColourSelector();

    /* The swatch's rectangle in a cell of that size. */
    static juce::Rectangle<float> swatchOf(int width, int height);
    juce::Colour getColour() const { return colour; }
    bool isPopupOpen() const { return popupOpen; }
    t_object *getProxy() const { return colourProxy; }

private:
    void removeWell();

    juce::Colour colour = juce::Colours::transparentBlack;
    bool changeOpen = false;
    bool popupOpen = false;
    bool dragOver = false;
    bool isGradient = false;
    t_fillspec fill{};
    t_object *colourWell = nullptr;
    t_object *popup = nullptr;
    t_object *colourProxy = nullptr;
    bool dragStarted = false;
};

/* The relay of a colour cell (registering its class the first time); a
   relay whose cell forgot it calls nobody. */
t_object *colorcomponentproxy_new(ColorCustomComponent *cell);
void colorcomponentproxy_forget(t_object *proxy);
/* A popup opened: its "free" is news again. */
void colorcomponentproxy_opened(t_object *proxy);
/* The popup hid now; the last time it did, in milliseconds. */
void colorcomponentproxy_hidden(t_object *proxy);
double colorcomponentproxy_lasthide(t_object *proxy);

} // namespace vyl::inspector

#endif
