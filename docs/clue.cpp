/*
 * The Clue window's texts (see vyl/internal/jclue.h): no clue table is
 * read yet, so every clue is without text and the window stays as it is.
 */
#include "vyl/internal/jclue.h"

void jclue_getmessage(t_symbol *, t_symbol *, t_symbol **headline, t_symbol **text)
{
    if (headline)
        *headline = nullptr;
    if (text)
        *text = nullptr;
}

void jclue_writetext(long, const char *, const char *) {}

void jclue_clear(void) {}
