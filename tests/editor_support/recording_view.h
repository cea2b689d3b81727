// A fake patcher view for the editor tests, until the patcher view class
// makes its own canvas: a kernel object with the view attributes a canvas
// reads ("locked", "presentation", "grid", "zoomfactor",
// "minimumviewspan", "ismappingenabled", "autolockunselected",
// "selectedboxes", "selectedlines", "drawercontroller", "rect", "patcher"), that answers "getvisiblecanvasrect",
// "getholder" and "getsaverect" with what a test gives it, that records the calls a canvas
// makes of it ("resizenotify", "commandupdate",
// "visiblecanvasrectnotify", "updatefind", "tinge", "tinge kept", "fadetinge ID",
// "activate N"), answers a kept "tinge" with an id, "isboxselected" from
// its selection and "unlockedinteraction", keeps box layers as a canvas
// does, and records the box, line and patcher events
// of the patcher it watches, and hands those events on to the test.
// Beside it a recording client, attached to any object, keeps each
// notification it is sent with the name of the attribute it concerns.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_VIEW_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_VIEW_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace editorsupport {

struct RecordingView {
    t_object ob;
    char locked;
    char presentation;
    char grid;
    char ismappingenabled;
    t_atom_long autolockunselected;
    double zoomfactor;
    double minimumviewspan[4];
    long minimumviewspan_count; // 0: the view has no minimum span
    t_atom_long selection_dummy;
    t_rect visiblecanvasrect; // the answer to "getvisiblecanvasrect"
    t_object *patcher;
    std::vector<std::string> *calls; // "resizenotify", "commandupdate", "box:newobject", ...
    // Each box, line or patcher event: its kind ("box", "line", "patcher"),
    // the event and the object.
    std::function<void(t_symbol *kind, t_symbol *event, t_object *object)> *forward;
    char unlockedinteraction;
    std::vector<t_object *> *selected; // what "isboxselected" answers 1 for
    // The box layers it keeps ("getboxlayer" makes one of class "boxlayer"
    // on first request), and the display scale it answers.
    std::map<std::pair<t_object *, t_symbol *>, t_object *> *layers;
    double devicescale;
    // "canvastoscreen" answers the canvas point times the zoom plus this
    // screen origin; "patchercomponent" answers this canvas (may be null).
    double screen_x, screen_y;
    void *patchercomponent;
    t_object *tinged;           // the first object of the last "tinge"
    t_atom_long tingeids;       // the last id answered to a kept "tinge"
    t_object *drawercontroller; // the sidebar controller a window frame reads
    // Its "rect"; what "getholder" answers (null: shown by nothing) and
    // what "getsaverect" answers.
    t_rect rect;
    t_object *holder;
    t_rect saverect;
    // Its "visible" attribute, and what "getframecomponent_nosearch"
    // answers (null: shown in no window frame); "vis" is recorded.
    char visible;
    void *framecomponent;
    // "gridsnap" and "keydelegate"; "finddoneclicked" is recorded.
    char gridsnap;
    t_object *keydelegate;
    // Its "owner" (null: none), as a window's view names what owns it.
    t_object *owner;
    // "snaptoobjects", beside "gridsnap" for the snapping of drags.
    char snaptoobjects;
    // "toolbarid": the toolbar set its window frame shows (null: none).
    t_symbol *toolbarid;
    // "toolbarcommandvisible" answers 0 for this item after the patcher's
    // own inclusions and exclusions (useexclusions 1), else 1.
    t_symbol *hiddentoolbaritem;
    // The menu of the last "popupmenu", which records "popupmenu X Y" with
    // the screen point it is asked for.
    void *popupmenu;
};

// A new view watching the patcher (linked as its view); free it with
// object_free before the patcher.
RecordingView *recording_view_new(t_object *patcher);

// The entries the view's "inletmenuenum" hands out (each with the value
// "v" and its index); a call records "inletmenuenum CLASS" with the box's
// class.  "inletmenupick" records its atoms: "inletmenupick INDEX TEXT
// CLASS VALUE" with the value at that index of the array it is given.
std::vector<std::string> &inlet_menu_entries();

// A view's owner that answers "cansizeopenrect" by clearing what it is
// told to: whether the right edge, and whether the bottom edge, of the
// initial-window rectangle may be dragged.
t_object *openrect_owner_new(bool clearRight, bool clearBottom);

struct RecordingClient {
    t_object ob;
    std::vector<std::string> *heard; // "message" or "attr_modified name"
};

// A client attached to the object until freed.
RecordingClient *recording_client_new(t_object *watched);

} // namespace editorsupport

#endif
