/*
 * The box classes the documentation panels and the editor's own windows
 * build their patchers from: "comment", "message", "textbutton", "rslider",
 * "imovie", the tab bar "tab" and the line "sorn.line", registered in the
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
