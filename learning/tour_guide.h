/*
 * The tour guide's record, shared by the guide and the objects of a stop
 * that report to it ("tourpatcher", "tourlistener").
 */
#ifndef VYL_LEARNING_TOUR_GUIDE_H
#define VYL_LEARNING_TOUR_GUIDE_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "vyl/internal/tour.h"
#include "vyl/internal/tour_file.h"
#include "vyl/qelem.h"

namespace vyl::learning {

/* A kernel object: its C++ members are made and ended by hand
   (state_begin, state_end), as the object's memory is the kernel's. */
struct TourGuide {
    t_object ob;
    t_symbol *filename;
    TourFile tour;
    std::map<std::string, long> ids;      // stop id -> index
    std::set<t_symbol *> masked;          // commands highlighted by masks
    std::set<t_symbol *> button_commands; // commands of "pv_" buttons
    long current, previous, direction;
    t_object *window;     // the tour window's patcher
    t_object *holderview; // the view of the current stop, and its holder
    t_object *holder;
    t_object *content; // the stop's patcher shown, within the loaded one
    t_object *loaded;
    double origin_x, origin_y;
    std::vector<t_rect> masks; // in the tour window's frame
    std::vector<t_object *> mask_boxes, buttons, listeners;
    std::vector<t_symbol *> actions; // button actions waiting for the queue
    t_qelem *action_queue, *refresh_queue;
    bool freeing;

    void state_begin();
    void state_end();
};

TourGuide *as_guide(t_object *x);
/* Goes to the stop of that id ("no tour stop ..." when there is none). */
void tourguide_goto(t_object *guide, t_symbol *id);
/* Registers "tourguide"; "tourpatcher" and "tourlistener". */
void tourguide_class(void);
void tourobjects_class(void);

} // namespace vyl::learning

#endif
