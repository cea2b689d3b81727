/*
 * The box classes the documentation panels build their patchers from:
 * "comment", "message", "textbutton", "rslider" and "imovie", registered in the
 * namespace "box" when the start-up registers its interface classes.
 */
#ifndef VYL_PANELBOXES_H
#define VYL_PANELBOXES_H

#ifdef __cplusplus
extern "C" {
#endif

void panelboxes_initclass(void);

#ifdef __cplusplus
}
#endif

#endif
