/*
 * The sizing grips of a canvas's selected boxes: the grips each box was
 * asked for, and grip components for only those boxes that can be seen,
 * made and freed as the view scrolls or zooms and as the boxes move.  So
 * a selection of thousands of boxes out of sight costs no components, no
 * children for the toolkit to walk in every paint and no listeners to
 * tell of every move.
 */
#ifndef VYL_EDITOR_SIZING_GRIPS_H
#define VYL_EDITOR_SIZING_GRIPS_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "box_sizing_component.h"

namespace vyl::editor {

class PatcherComponent;

class SizingGrips {
public:
    explicit SizingGrips(PatcherComponent &canvas) : canvas(canvas) {}

    /* One more grip for the box, made at once when the box can be seen. */
    void add(BoxComponent *box, SizingMode mode, SizingMode position);
    void remove(BoxComponent *box);
    void removeAll();
    /* The grip components of one box, in the order they were asked for. */
    std::vector<BoxSizingComponent *> componentsOf(BoxComponent *box) const;

    /* A box moved or changed size: its grips come or go as it comes into
       sight or leaves it. */
    void followBox(BoxComponent *box);
    /* The visible part of the canvas changed: every box's grips likewise. */
    void followView();

private:
    struct Grip {
        SizingMode mode, position;
    };
    // A box's grip components are either all made or none.
    struct BoxGrips {
        std::vector<Grip> asked;
        std::vector<std::unique_ptr<BoxSizingComponent>> made;
    };

    // What the viewport shows, in the coordinates of the layer of the
    // boxes asked about: worked out once for a walk over many boxes.
    class Sight {
    public:
        explicit Sight(PatcherComponent &canvas) : canvas(canvas) {}
        bool sees(BoxComponent *box);

    private:
        PatcherComponent &canvas;
        bool known = false; // whether layer and area are worked out
        juce::Component *layer = nullptr;
        juce::Rectangle<int> area;
        bool everything = false;
    };

    void show(BoxComponent *box, BoxGrips &grips, bool seen);
    void make(BoxComponent *box, const Grip &grip, BoxGrips &grips);

    PatcherComponent &canvas;
    std::unordered_map<BoxComponent *, BoxGrips> grips;
};

} // namespace vyl::editor

#endif
