/*
 * Between the Clue window's texts (clue.cpp) and its window
 * (clue_window.cpp): what was written, shown when the window exists.
 */
#ifndef VYL_LEARNING_CLUE_WINDOW_H
#define VYL_LEARNING_CLUE_WINDOW_H

/* The window shows the texts, on the user's background when usertext is
   non-zero; nothing without a window. */
void clue_window_show(long usertext, const char *headline, const char *text);

#endif
