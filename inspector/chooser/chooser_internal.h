/*
 * What the files of the list box "chooser" share: its record, the item
 * list under the instance's mutex, and the routines one file offers the
 * others (selection and output, populating, the preview player).
 */
#ifndef VYL_INSPECTOR_CHOOSER_INTERNAL_H
#define VYL_INSPECTOR_CHOOSER_INTERNAL_H

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/jgraphics_types.h"
#include "vyl/pathobject.h"
#include "vyl/clock.h"
#include "vyl/qelem.h"
#include "vyl/types.h"

namespace vyl::inspector::chooser {

constexpr long k_max_types = 64;

struct Chooser {
    t_jbox box;
    void *outlets[6];
    t_jdataview *view;
    t_jcolumn *column;

    std::mutex *mutex;
    std::vector<std::string> *items;
    std::atomic<bool> *pending; // a view update is waiting: a burst of changes rebuilds once

    long selected;
    bool guard;            // set while the chooser selects a row itself
    uint32_t lastreport;   // time of the last reported selection (ms)
    double rowheight;
    long effectivemargin;
    bool measure;
    bool focus;

    t_jrgba bgcolor, stripecolor, textcolor, selectioncolor;
    char useselectioncolor;
    t_atom_long margin;
    t_atom_long headerheight;
    t_symbol *headerlabel;
    char preview, enabledrag, selectedclick, multiselect;

    // Files.
    char autopopulate;
    t_atom_long prefix_mode;
    t_symbol *prefix;
    t_pathid prefixpath;
    t_symbol *collection;
    t_fourcc types[k_max_types];
    long typecount;
    t_symbol *filekind;
    t_atom_long depth;
    char showdotfiles, factorycontent;
    t_symbol *filtertext;

    // Preview.
    t_object *player;
    long playerkind; // 1 scheduled movie, 2 movie, 3 any other
    t_symbol *loadmessage;
    long previewed;
    bool playing;
    double position;
    t_clock *clock;
    t_qelem *qelem;
};

/* The item's text, "" for an index without item. */
std::string item_at(Chooser *x, long index);
long item_count(Chooser *x);
/* Asks for the table view to show the list again, on the main thread. */
void ask_view_update(Chooser *x);
void ask_redraw(Chooser *x);

// Selection and output (chooser_output.cpp).
void chooser_doset(Chooser *x, long index);
void chooser_output(Chooser *x, long index, long dbl);
/* The full path name of the item inside the prefix folder. */
std::string item_fullpath(Chooser *x, const std::string &item);

/* An attribute attribute of the class's attribute, from text. */
void attr_attribute(t_class *c, const char *attr, const char *key, const char *type, const char *text);

// Files (chooser_files.cpp).
void add_file_attributes(t_class *c);
long chooser_dopopulate(Chooser *x, bool output);

// Preview and drag (chooser_preview.cpp).
void add_preview_messages(t_class *c);
void preview_init(Chooser *x);
void preview_free(Chooser *x);
/* Draws the play control of a row; answers the width it takes. */
double preview_paint(Chooser *x, t_jgraphics *g, long index, double h, const t_jrgba &text);
bool preview_notify(Chooser *x, t_symbol *message, void *sender);
void preview_click(Chooser *x, long row, double px, double py);
void chooserdrag_initclass();
t_object *chooser_getrowobject(Chooser *x, t_rowref rowid);

inline long row_of(t_rowref rowid)
{
    return long(reinterpret_cast<intptr_t>(rowid));
}

inline t_rowref rowref(long row)
{
    return reinterpret_cast<t_rowref>(static_cast<intptr_t>(row));
}

} // namespace vyl::inspector::chooser

#endif
