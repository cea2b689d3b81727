/*
 * What the loaders hand to other subsystems: showing a reference page,
 * the text editor, device files, collectives, externals, projects and
 * lessons.
 */
#ifndef VYL_STARTUP_LOADER_HANDOFFS_H
#define VYL_STARTUP_LOADER_HANDOFFS_H

#include "vyl/binbuf.h"
#include "vyl/fileformat.h"
#include "vyl/types.h"

/* The application object receives "showdoc" with the file's full path. */
void loader_showdoc(const char *name, short path);
/* Opens the file, or shows a legacy binary buffer, in a new text window;
   without windows (a headless run) posts that nothing is shown. */
void loader_open_in_editor(const char *name, short path, t_binbuf *binary);
/* How many text windows loader_open_in_editor has opened so far: a load
   that makes no patcher tells by it whether the file opened as text. */
long loader_textwindows_opened(void);
/* Loads the device file's patcher inside the device-load context
   (loader_avyd.cpp); NULL when it makes none. */
t_object *loader_devicefile(const char *name, short path, short argc, t_atom *argv);
/* Opens the collective and loads its patchers; the mounted collective, or
   NULL after posting why not. */
t_object *loader_collective_open(const char *name, short path, t_fourcc type, short argc, t_atom *argv);
/* Loads the external bundle, which registers its classes: 0, or the
   loader's failure after it posted why. */
short loader_external_load(char *name, short path);
/* Opens the project of a ".vylproj" file and records the file as recently
   used; the project, or NULL after posting why not. */
t_object *loader_project_load(const char *name, short path);
/* Opens the lesson and shows it; false when it could not be opened. */
bool loader_lesson_open(const char *name, short path);

#endif
