/*
 * The application's text windows (File > New Text, File > Open as Text)
 * and a message buffer shown as text, each in a new text window without
 * owner.
 */
#ifndef VYL_STARTUP_VYLAPP_TEXT_H
#define VYL_STARTUP_VYLAPP_TEXT_H

#include "vyl/binbuf.h"
#include "vyl/types.h"

/* A new untitled text window, shown. */
t_object *vylapp_newtext(void);
/* Asks for a file (the patcher-like types) and opens it as text. */
void jed_open(void);
/* Opens the file as text in a new window: the setting of its text's
   result, or -1 when it could not be read. */
t_kernel_err jed_openfile(const char *name, short path);
/* The buffer's messages as text in a new window. */
void jed_binbuf(t_binbuf *b);

#endif
