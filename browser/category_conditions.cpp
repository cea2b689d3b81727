/*
 * The SQL pieces the category owners share: the condition a search text
 * puts on a column, the condition that leaves out the built-in content,
 * escaping of values for quoted literals and LIKE patterns, and the
 * description a text carries between "##" markers.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "vyl/internal/categoryowner.h"
#include "vyl/symbol.h"

std::string categoryowner_quoted(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c) {
        if (*c == '\'')
            out += '\'';
        out += *c;
    }
    return out;
}

std::string categoryowner_likevalue(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c) {
        if (*c == '_' || *c == '%' || *c == '\\')
            out += '\\';
        else if (*c == '\'')
            out += '\'';
        out += *c;
    }
    return out;
}

namespace {

/* The length by which a text counts as short or long: "_" and "%" count
   three bytes, a single quote two, as their escaped forms once did. */
size_t counted_length(const char *text)
{
    size_t n = 0;
    for (const char *c = text; *c; ++c)
        n += (*c == '_' || *c == '%') ? 3 : (*c == '\'' ? 2 : 1);
    return n;
}

std::string like(const std::string &column, const std::string &pattern, bool escaped)
{
    return column + " LIKE '" + pattern + "'" + (escaped ? " ESCAPE '\\'" : "");
}

} // namespace

std::string categoryowner_setfiltercondition(const char *column, t_symbol *text, long flags)
{
    if (!text || !text->s_name[0] || !column)
        return "";
    const std::string t = categoryowner_likevalue(text->s_name);
    const bool escaped = t.find('\\') != std::string::npos;
    const std::string c = column;
    if (counted_length(text->s_name) >= 3)
        return "AND ( " + like(c, t + "%", escaped) + " OR " + like(c, "%" + t + "%", escaped) + " )";
    if (flags & CATEGORYOWNER_FILTER_AFTERDOT)
        return "AND ( " + like(c, t + "%", escaped) + " OR " + like(c, "%." + t + "%", escaped) + " )";
    return "AND " + like(c, t + "%", escaped);
}

std::string categoryowner_setfactorycontentcondition(long include)
{
    if (include)
        return "";
    return "AND (_path NOT LIKE 'Wuz:/%%' AND _path NOT LIKE './%%' AND _path NOT LIKE '%%examples%%')";
}

void categoryowner_append_description(const char *text, t_dictionary *d)
{
    if (!text || !d)
        return;
    const char *open = std::strstr(text, "##");
    if (!open)
        return;
    const char *start = open + 2;
    if (*start == ' ')
        ++start;
    const char *end = std::strstr(start, " ##");
    if (!end)
        end = std::strstr(start, "##");
    if (!end)
        return;
    const size_t length = std::min<size_t>(size_t(end - start), 510);
    dictionary_appendstring(d, gensym("description"), std::string(start, length).c_str());
}
