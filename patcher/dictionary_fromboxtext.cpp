/*
 * Box text to a box dictionary: "newobj ..." names its class itself; any
 * other text becomes the text of an object box.  The whole dictionary text
 * stays within the reader's limit, cut so that its closing quote still
 * ends it.
 */
#include <string>

#include "vyl/internal/dictionary.h"
#include "vyl/jpatcher.h"

namespace {

/* The longest dictionary text, terminator included. */
constexpr size_t k_most_text = 4096;

/* The text of an object box, quotes escaped, cut whole: an escape is never
   split, or its backslash would swallow the closing quote. */
std::string quoted_box_text(const char *text)
{
    std::string out = "@vylclass newobj @text \"";
    const size_t room = k_most_text - 2; // the closing quote and the terminator
    for (const char *c = text; *c; ++c) {
        size_t needs = (*c == '"' || *c == '\\') ? 2 : 1;
        if (out.size() + needs > room)
            break;
        if (needs == 2)
            out += '\\';
        out += *c;
    }
    return out + "\"";
}

} // namespace

t_dictionary *dictionary_fromboxtext(const char *text)
{
    if (!text)
        return nullptr;
    std::string dict_text;
    if (std::string(text).rfind("newobj", 0) == 0)
        dict_text = std::string("@vylclass ") + text;
    else
        dict_text = quoted_box_text(text);
    if (dict_text.size() >= k_most_text)
        dict_text.resize(k_most_text - 1);
    return dictionary_fromtext(dict_text.c_str());
}
