/*
 * The conflict window of a frozen device ("resolveconflicts"): the editor
 * record its two files share, the cells of its table and the texts of a
 * conflict's two versions.
 */
#ifndef VYL_PROJECTS_RESOLVECONFLICTS_H
#define VYL_PROJECTS_RESOLVECONFLICTS_H

#include <string>

#include "vyl/class.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/object.h"

namespace vyl::projects {

struct t_resolveconflicts {
    t_object ob;
    t_object *windowpatcher; /* owned */
    t_object *viewer;        /* the "rcviewer" box's object in it */
    t_object *owner;         /* the patcher whose conflicts are shown */
    t_object *collective;    /* the owner's, read when the editor is made */
    double rect[4];          /* where the window is, kept at its closing */
};

/* The conflict a row shows (rows count from 1); false when the
   collective no longer has it. */
bool conflict_of_row(const t_resolveconflicts *x, long row, t_project_conflict *out);
/* A version's date and, but for an external's bundle, its size. */
std::string conflict_infostr(uint32_t type, uint32_t date, uint32_t size);
/* The table's cells: "getcelltext", "getcellmenu", "getcellvalue",
   "getcelltextcolor", "getcelltextstyle", "action_setvalue" and
   "doubleclick". */
void resolveconflicts_addcellmessages(t_class *c);

} // namespace vyl::projects

#endif
