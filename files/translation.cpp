/*
 * Interface translation.  Until a translation table is loaded every text
 * is its own translation.
 */
#include "vyl/symbol.h"
#include "vyl/translation.h"

t_symbol *gensym_tr(const char *text)
{
    return gensym(text);
}

const char *str_tr(const char *text)
{
    return text;
}
