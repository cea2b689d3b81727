/*
 * Popup holders: the window object "jpopupholder" that shows a patcher
 * view's canvas in a borderless popup beside a toolbar button of another
 * view, and the seam to the popup on screen.  The object keeps what its
 * attributes set (PopupSettings) and needs no toolkit; the application's
 * desktop makes the popup itself (vyl::windows::Desktop::makePopup).  The
 * popup's geometry (border, placing, keeping on screen, growing, following)
 * is plain arithmetic here, shared by the popup and its tests.
 */
#ifndef VYL_INTERNAL_JPOPUPHOLDER_H
#define VYL_INTERNAL_JPOPUPHOLDER_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _jpopupholder t_jpopupholder;

/* Registers the class "jpopupholder" in "nobox", once. */
void jpopupholder_initclass(void);

VYL_EXTERN_C_END

#ifdef __cplusplus

#include <memory>

namespace vyl::windows {

constexpr int k_popup_arrow_size = 16;

/* Edges of the followed window the popup keeps its distance to. */
enum FollowEdge { follow_left = 1, follow_right = 2, follow_top = 4, follow_bottom = 8 };

/* Where the arrow points from: the popup lies below the anchor (0),
   right of it (1), above it (2) or left of it (3). */
enum ArrowDirection { arrow_below = 0, arrow_right = 1, arrow_above = 2, arrow_left = 3 };

/* Toolbar bars, as the patcher frame codes them. */
enum ToolbarBar { bar_top = 0, bar_bottom = 1, bar_left = 2, bar_right = 3 };

/* What the holder's attributes set; the types are the attributes' own. */
struct PopupSettings {
    t_object *ownerview = nullptr; // whose toolbar button it opens beside, whose window it follows
    t_symbol *toolbarcmd = nullptr;
    char followownerview = 0;
    char ignorekeypresses = 0;
    char positioninsidetoolbar = 0;
    char drawarrow = 0;
    char candragbackground = 0;
    char clickscreenshouldblockmouse = 0;
    char animationgrowpos = 0;
    char followedges = follow_left | follow_top;
    float borderthickness = 3.0f;
    float bordercornersize = 10.0f;
    float bordercolor[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    int toolbaroffset = 0;
    int animationtime = 0; // milliseconds
};

/* Whole-pixel rectangles of the popup's geometry. */
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const
    {
        return x + width;
    }
    int bottom() const
    {
        return y + height;
    }
    bool operator==(const Box &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

/* The smallest whole-pixel rectangle holding r. */
Box enclosing_box(const t_rect &r);

struct Border {
    int top = 0, left = 0, bottom = 0, right = 0;
};
/* The frame around the canvas: the thickness on every side, and the
   arrow beside the side facing the anchor. */
Border popup_border(const PopupSettings &s, int direction);

/* Where the popup goes beside the toolbar button, and where its arrow
   points from. */
struct Placement {
    Box bounds;
    int direction = arrow_below;
    int anchor_x = 0, anchor_y = 0;
};
Placement place_near_button(const PopupSettings &s, Box popup, Box button, int bar, Box owner);

/* The popup moved inside the display's user area when less than 20 pixels
   of it lie there, clear of the button. */
Box keep_on_screen(Box popup, Box area, Box button);

/* The one-pixel strip the popup grows from and shrinks to. */
Box growth_strip(Box popup, int growpos);

/* The follower's offset from the followed window, and the popup's place
   after the followed window moved (a coordinate of an axis with no edge
   flag stays as it is). */
struct Offset {
    int dx = 0, dy = 0;
};
Offset follow_offset(Box popup, Box followed, int edges);
Box follow(Box popup, Box followed, Offset offset, int edges);

/* What changed of the settings, for the popup's answer to it. */
enum class PopupChange { look, border, keys, clickscreen, followedges };

/* The popup on screen. */
class Popup {
public:
    virtual ~Popup() = default;
    /* A setting changed; for the border, old holds the thickness before. */
    virtual void changed(PopupChange what, float old) = 0;
    virtual void show(bool modal) = 0;
    /* Also on a click elsewhere while modal; the view's patcher keeps the
       popup's bounds as where it opens next. */
    virtual void hide() = 0;
    /* Its bounds on the screen. */
    virtual Box bounds() = 0;
    /* The canvas's bounds inside it, and the popup sized so that the canvas
       gets this screen rectangle. */
    virtual Box canvasBounds() = 0;
    virtual void setCanvasBounds(Box canvas) = 0;
    virtual void positionNearToolbarButton() = 0;
    virtual void addFollower() = 0;
    virtual void dropFollower() = 0;
    /* Null when it takes no keyboard focus / has no native window. */
    virtual void *focusComponent() = 0;
    virtual void *peer() = 0;
};

} // namespace vyl::windows

#endif

#endif
