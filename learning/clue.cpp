/*
 * The Clue window's texts (see vyl/internal/jclue.h): no clue table is
 * read yet, so every clue is without text; until the window exists, what
 * it would show is only kept.
 */
#include "vyl/internal/jclue.h"

#include <string>

namespace {

struct Shown {
    long usertext = 0;
    std::string headline, text;
} s_shown;

} // namespace

void jclue_getmessage(t_symbol *, t_symbol *, t_symbol **headline, t_symbol **text)
{
    if (headline)
        *headline = nullptr;
    if (text)
        *text = nullptr;
}

void jclue_writetext(long usertext, const char *headline, const char *text)
{
    s_shown = {usertext, headline ? headline : "", text ? text : ""};
}

void jclue_writemessage(t_symbol *group, t_symbol *name)
{
    t_symbol *headline = nullptr, *text = nullptr;
    jclue_getmessage(group, name, &headline, &text);
    if (headline && text)
        jclue_writetext(0, headline->s_name, text->s_name);
}

void jclue_clear(void)
{
    s_shown = {};
}

void jclue_getshown(long *usertext, const char **headline, const char **text)
{
    if (usertext)
        *usertext = s_shown.usertext;
    if (headline)
        *headline = s_shown.headline.c_str();
    if (text)
        *text = s_shown.text.c_str();
}
