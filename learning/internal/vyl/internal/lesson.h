/*
 * Lessons: a lesson file (".vyllesson", JSON) read into a "lesson" object,
 * the topics every lesson names, the "headmaster" that announces status
 * changes, progress kept in the activity calendar, and opening a lesson:
 * its start patcher becomes an untitled work patcher.
 */
#ifndef VYL_INTERNAL_LESSON_H
#define VYL_INTERNAL_LESSON_H

#include "vyl/jgeometry.h"
#include "vyl/pathobject.h"
#include "vyl/systime.h"
#include "vyl/types.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

typedef struct lesson_step {
    double start, stop; // ms; stop -1: up to the end of the movie
    const char *description;
    const char *comment;
    t_symbol *name; // the page of an HTML lesson
} t_lesson_step;

typedef struct lesson {
    t_object ob;
    t_symbol *filename;
    t_pathid path;
    long stepcount;
    t_lesson_step *steps;
    long hasmovie;
    const char *description;
    long estimatedtime, level, sequence;
    t_symbol *id, *title;
    t_symbol *startpatcher, *endpatcher, *movie, *coverimage, *html, *htmlintro;
    t_pathid contentfolder;
    long minwidth, maxwidth;
    char isnew;
    char orphaned; // left by a rescan while open: freed once its work patcher goes
    t_object *workpatcher, *view, *player;
    struct dictionary *dict; // owned; the texts above point into it
} t_lesson;

enum { LESSON_NOTSTARTED = 0, LESSON_STARTED = 1, LESSON_COMPLETED = 2, LESSON_OPEN = 3 };

/* What lessons ask of the layers above, filled at start-up.  Empty: no
   patcher loads and no progress is kept.  The work area is the learning
   hooks' display's (1440 x 900 without one). */
typedef struct lesson_hooks {
    /* Loads a patcher found by name on the search path as a new document. */
    t_object *(*load)(const char *name, short argc, t_atom *argv);
    /* The activity calendar: today's event of a path and type ("lesson"),
       of the kind "lesson" or "completed_lesson" ... */
    void (*addevent)(t_symbol *path, t_symbol *name, t_symbol *type, t_symbol *kind);
    /* ... and a search of its days (flags as the calendar's); the kind is
       in/out, null out when nothing matched. */
    void (*search)(t_symbol *name, t_symbol *type, long flags, t_datetime *date, t_symbol **kind);
} t_lesson_hooks;
void lesson_set_hooks(const t_lesson_hooks *hooks);

/* What the lessons' panels ask of the drawing layer above them, filled by
   the editor: the width of a text in the system font, the lines a text
   takes in a width (and one line's height), the size of an SVG image found
   by name, and a picture file's image, and its release.  Empty: widths of
   7 pixels a character at 12 pt, 15-pixel lines, no images. */
typedef struct lesson_drawing_hooks {
    double (*text_width)(const char *text, double size);
    long (*text_lines)(const char *text, double size, double width, double *lineheight);
    long (*svg_size)(const char *name, double *width, double *height);
    void *(*load_image)(const char *name, t_pathid path);
    void (*free_image)(void *image);
} t_lesson_drawing_hooks;
void lesson_set_drawing_hooks(const t_lesson_drawing_hooks *hooks);
const t_lesson_drawing_hooks *lesson_drawing(void);
const t_lesson_hooks *lesson_get_hooks(void);

void lesson_initclass(void);
void vyl_openlesson(t_object *app, t_symbol *s, long argc, t_atom *argv);
t_lesson *lesson_open(const char *name, t_pathid folder, long show);
void lesson_fromdictionary(t_lesson *x, struct dictionary *d);
void lesson_show(t_lesson *x);
long lesson_status(t_lesson *x, t_datetime *date, long *status);
void lesson_colorforstate(long status, t_jrgba *color);
t_symbol *lesson_colornameforstate(long status);
void lesson_gettopics(long *count, t_symbol ***topics);
long lesson_hastopic(t_lesson *x, t_symbol *topic);
/* Lists the lesson under the topic (once). */
void lesson_addtopic(t_lesson *x, t_symbol *topic);
void lesson_addevent(t_lesson *x, long completed);
long lesson_resolvecontenturl(t_lesson *x);
t_object *lesson_getheadmaster(void);
/* The headmaster tells its clients that a lesson's status changed (null:
   every lesson's). */
void lesson_statuschanged(t_lesson *x);

/* A step's time from a lesson file's value (a number of ms, or the text
   "minutes:seconds:hundredths"), within 0 to LESSON_MAXTIME. */
double lesson_time(const t_atom *value);
enum { LESSON_MAXTIME = 86400000, LESSON_MAXSTEPS = 10000 };

/* The default drawer width of a work area's width. */
long lesson_defaultdrawerwidth(double workwidth);
/* The player drawer's width beside a view of the work patcher, and how far
   the view is narrowed (0 or more) so that both fit the work area. */
long lesson_drawerwidth(const t_lesson *x, double workwidth, double viewwidth, double *narrowby);

VYL_EXTERN_C_END

#endif
