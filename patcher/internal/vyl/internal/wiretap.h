/*
 * Watchpoints: the probe a patch cord carries ("wiretap"), numbered 1 to
 * 1000, which records, counts, keeps the recent atoms of and may print the
 * messages that travel over its cord while the message debugger traces.
 * Messages reach a probe on whatever thread sends them; what the table of
 * watchpoints reads is copied out under the probe's own lock.
 */
#ifndef VYL_PATCHER_INTERNAL_WIRETAP_H
#define VYL_PATCHER_INTERNAL_WIRETAP_H

#include <string>
#include <vector>

#include "vyl/internal/outlet.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Action bits. */
enum { WIRETAP_WATCH = 1, WIRETAP_BREAK = 2, WIRETAP_PRINT = 4 };
enum { WIRETAP_MOST = 1000, WIRETAP_HISTORY_ATOMS = 2048 };

void wiretap_initclass(void);
/* A probe on the connection of `outlet` to `receiver`; a requested number
   outside 1 to 1000, or taken, gets the lowest free one, 0 when none is. */
t_object *wiretap_new(t_outlet *outlet, t_object *sender, t_object *destination, t_object *receiver,
                      t_object *patcher, t_object *line, long requested_id, long flags);
/* Stops monitoring the connection. */
void wiretap_remove(t_object *wiretap);
long wiretap_setflags(t_object *wiretap, long flags);
long wiretap_count(void);
/* Every probe's cord redraws its badge; the table redraws its rows. */
void wiretap_redraw(void);

/* The probe numbered `id`, or null. */
t_object *wiretap_find(long id);

VYL_EXTERN_C_END

namespace vyl::patcher {

/* What the table of watchpoints shows of a probe, copied under its lock. */
struct WiretapState {
    long id = 0;
    long flags = 0;
    long count = 0;
    bool history_on = true;
    long history_size = 0;
    std::vector<t_atom> last;
};
bool wiretap_state(t_object *wiretap, WiretapState *into);
/* The sender's class name, the patcher, the line and the sender. */
t_symbol *wiretap_senderclass(t_object *wiretap);
t_object *wiretap_patcher(t_object *wiretap);
t_object *wiretap_line(t_object *wiretap);
/* The name it is registered under in "nobox", which outlives it. */
t_symbol *wiretap_registeredname(t_object *wiretap);
/* Up to three atoms before the newest, newest first, as message text;
   empty with fewer than two atoms in the ring. */
std::string wiretap_recenthistory(t_object *wiretap);
/* The whole ring, oldest first, as message text. */
std::string wiretap_historytext(t_object *wiretap);
void wiretap_resetcount(t_object *wiretap);
void wiretap_sethistory(t_object *wiretap, bool on);
void wiretap_clearhistory(t_object *wiretap);
/* Every probe, by number. */
std::vector<t_object *> wiretap_all();

/* The Action menu: 0 "none", 1 "watch", 2 "break", 3 "break/watch",
   4 "print" (flags 5).  Flags outside it show as "none"; an index outside
   it answers -1. */
long wiretap_menuindex(long flags);
long wiretap_menuflags(long index);
/* Edits of the cord's "wiretap_info" through its patcher's controller,
   each one undoable step: "Modify Watchpoint" changes the action (nothing
   when it is the same; -1 for a bad index); "Remove Watchpoint" takes the
   probe off on the low-priority queue. */
long wiretap_modify(t_object *wiretap, long index);
void wiretap_remove_undoable(t_object *wiretap);

/* The table of watchpoints hears of probes made and freed (main thread);
   null hooks for none. */
struct WiretapListener {
    void (*added)(t_object *wiretap);
    void (*removed)(t_object *wiretap);
    void (*redraw)(void);
};
void wiretap_setlistener(const WiretapListener *listener);

/* Switches the debugger's trace mode off when the last probe goes. */
void wiretap_settraceoff(void (*trace_off)(void));

} // namespace vyl::patcher

#endif
