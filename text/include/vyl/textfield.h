/*
 * The text field of a text box ("textfield", namespace "nobox"): the text
 * a box shows and edits, with its colour and flags.  A box makes its text
 * field with its own pointer as the one argument and talks to it by
 * message ("settext", "gettextptr", "ready").  Editing comes with the
 * text editing layer.
 */
#ifndef VYL_TEXTFIELD_H
#define VYL_TEXTFIELD_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class once. */
VYL_EXPORT void textfield_initclass(void);
VYL_EXPORT void textfield_settext(t_object *field, const char *text);
VYL_EXPORT t_object *textfield_get_owner(t_object *field);
/* Lays the text out at *width by *height (flags 1: the box's own size
   rules): sets both to the size the box needs for its text, and writes the
   number of lines, the widest line and the text's height, which any of the
   last three places may skip.  Answers the number of lines. */
VYL_EXPORT long textfield_getlayoutinfo(t_object *field, long flags, double *width, double *height, long *numlines,
                                        double *widestline, double *textheight);

/* ---- Flat accessors ---- */
/* Each reads or writes the field's attribute of the same name as a
   message would: flags read as 0 and the empty text as the empty symbol
   where the field has no such attribute; colours and margins answer 0,
   or -1 and stay as they were; setters answer the setter's error. */
VYL_EXPORT t_kernel_err textfield_get_textcolor(t_object *field, t_jrgba *color);
VYL_EXPORT t_kernel_err textfield_set_textcolor(t_object *field, t_jrgba *color);
VYL_EXPORT t_kernel_err textfield_get_bgcolor(t_object *field, t_jrgba *color);
VYL_EXPORT t_kernel_err textfield_set_bgcolor(t_object *field, t_jrgba *color);
/* "textmargins": four values; any out-argument may be null. */
VYL_EXPORT t_kernel_err textfield_get_textmargins(t_object *field, double *left, double *top, double *right,
                                                  double *bottom);
VYL_EXPORT t_kernel_err textfield_set_textmargins(t_object *field, double left, double top, double right,
                                                  double bottom);
VYL_EXPORT char textfield_get_editonclick(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_editonclick(t_object *field, char value);
VYL_EXPORT char textfield_get_selectallonedit(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_selectallonedit(t_object *field, char value);
VYL_EXPORT char textfield_get_noactivate(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_noactivate(t_object *field, char value);
VYL_EXPORT char textfield_get_readonly(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_readonly(t_object *field, char value);
VYL_EXPORT char textfield_get_wordwrap(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_wordwrap(t_object *field, char value);
VYL_EXPORT char textfield_get_useellipsis(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_useellipsis(t_object *field, char value);
VYL_EXPORT char textfield_get_autoscroll(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_autoscroll(t_object *field, char value);
VYL_EXPORT char textfield_get_wantsreturn(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_wantsreturn(t_object *field, char value);
VYL_EXPORT char textfield_get_wantstab(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_wantstab(t_object *field, char value);
VYL_EXPORT char textfield_get_underline(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_underline(t_object *field, char value);
VYL_EXPORT char textfield_get_justification(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_justification(t_object *field, char value);
VYL_EXPORT char textfield_get_autofixwidth(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_autofixwidth(t_object *field, char value);
VYL_EXPORT t_symbol *textfield_get_emptytext(t_object *field);
VYL_EXPORT t_kernel_err textfield_set_emptytext(t_object *field, t_symbol *text);

VYL_EXTERN_C_END

#endif
