/*
 * Messages pages send by requesting URLs: "vylmessage:a/b" leaves the web
 * view box's outlet as "vylmessage a b", "vyl:sel/arg" is sent to the
 * application object "vyl".  The path is cut into parts at every "/" not
 * preceded by "\", each part unescaped and read as a number where it is
 * one.
 */
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "jweb_urls.h"
#include "vyl/atom.h"
#include "vyl/internal/web_box.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace {

const long kMostParts = 1024;

std::vector<std::string> split_parts(const std::string &path)
{
    std::vector<std::string> parts;
    std::string part;
    bool ended = false; // the last character closed a part
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        ended = false;
        if (i > 0 && c == '/' && path[i - 1] != '\\') {
            parts.push_back(part);
            part.clear();
            ended = true;
        } else {
            part += c;
        }
    }
    if (!path.empty() && !ended)
        parts.push_back(part);
    return parts;
}

// A long for [-]digits, a float for [-]digits with one ".", else a symbol;
// 0 for the empty symbol.
int make_atom(t_atom *a, const std::string &text)
{
    if (text.empty()) {
        atom_setsym(a, gensym(""));
        return 0;
    }
    bool number = !(text.size() == 1 && !std::isdigit(static_cast<unsigned char>(text[0])));
    bool point = false;
    for (size_t i = 0; number && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i == 0)
            continue;
        if (c == '.' && !point)
            point = true;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            number = false;
    }
    if (!number)
        atom_setsym(a, gensym(text.c_str()));
    else if (point)
        atom_setfloat(a, std::strtod(text.c_str(), nullptr));
    else
        atom_setlong(a, std::strtoll(text.c_str(), nullptr, 10));
    return 1;
}

} // namespace

void jweb_dovylmessage(void *outlet, const char *scheme, const char *path)
{
    if (!scheme || !path)
        return;
    const std::vector<std::string> parts = split_parts(path);
    if (long(parts.size()) > kMostParts) {
        error("jweb: vylmessage URL with %ld parts, at most %ld", long(parts.size()), kMostParts);
        return;
    }
    std::vector<t_atom> atoms(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        make_atom(&atoms[i], vyl::web::decode_escapes(parts[i], true));
    if (std::string(scheme) == "vylmessage") {
        if (outlet)
            outlet_anything(static_cast<t_outlet *>(outlet), gensym("vylmessage"), short(atoms.size()),
                            atoms.data());
        return;
    }
    t_object *application = gensym("vyl")->s_thing;
    if (atoms.empty() || !application)
        return;
    t_symbol *selector = atom_gettype(&atoms[0]) == ATOMTYPE_SYM ? atom_getsym(&atoms[0]) : gensym("");
    t_atom answer;
    object_method_typed(application, selector, long(atoms.size()) - 1, atoms.data() + 1, &answer);
}

void jweb_scheme_request(t_object *delegate, const char *url, const char *page_url)
{
    if (!delegate || !url)
        return;
    const std::string text = url;
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 2 >= text.size())
        return;
    const std::string scheme = text.substr(0, colon);
    const std::string page = page_url ? page_url : "";
    if (scheme == "vyl" && page.compare(0, 7, "file://") != 0) {
        object_error(delegate, "jweb: a page from %s may not send messages to the application", page.c_str());
        return;
    }
    if (zgetfn(delegate, gensym("vylurlcallback")))
        object_method(delegate, gensym("vylurlcallback"), scheme.c_str(), text.c_str() + colon + 1);
}
