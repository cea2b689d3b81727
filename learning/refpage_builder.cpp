/*
 * The class information of a reference page (".vylref.xml", read with
 * expat): the page's digest and description, and its sections of items
 * (inlets, outlets, arguments, messages, attributes, examples, tags,
 * constructors, see-also groups), each item a dictionary under its name.
 * The form of the page is described in docs/reference-pages.md.
 */
#include <cstring>
#include <set>
#include <vector>

#include <expat.h>

#include "vyl/atom_format.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/markup.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/refpage.h"

namespace vyl::learning {

namespace {

// Turns the text of one page into a tree of dictionaries in a single pass. refpage_build feeds the
// text to expat, whose callbacks drive a Builder; it tells the page's parts apart by nesting
// depth: 1 is the root, 2 a section or page text, 3 an item, 4 an item's text. Elements it does
// not know, and items it leaves out, are skipped with everything inside them. The finished tree
// passes to the caller, while a failed parse frees whatever had been built.
long s_builds = 0;

const std::set<std::string> &sections()
{
    static const std::set<std::string> names = {"inlets",   "outlets", "objargs", "methods",     "attributes",
                                                "examples", "tags",    "seealsos", "constructors"};
    return names;
}

/* Selectors of the machinery, never documented as messages. */
bool machinery(const std::string &selector)
{
    static const std::set<std::string> names = {
        "input1",       "input",          "documentable",     "getattributes",   "getstate",      "summary",
        "exportsummary", "importattrs",   "exportattrs",      "draw",            "drawraw",       "drawimmediate",
        "rebuild_geometry", "export_material", "import_material", "anim_move",   "anim_reset",    "anim_turn",
        "anim_grow",    "refpage",        "topic",            "seealsos",        "mcwrapper",     "mcwrappermethod",
        "mcwrapperattr", "snapshot",      "helptabname"};
    return names.count(selector) != 0;
}

std::string escaped(const char *text, int length)
{
    // Expat hands over text with its entities already decoded, so text that goes back into markup
    // must be escaped again. The length is needed because expat's character data has no
    // terminating null.
    std::string out;
    for (int i = 0; i < length; i++) {
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += text[i];
        }
    }
    return out;
}

std::string collapsed(const std::string &text)
{
    std::string out;
    // Starting as if after a blank drops leading white space, and a run gives one space at most: "
    // a \n b " becomes "a b " in the loop and "a b" once the last space is popped.
    bool blank = true;
    for (char c : text) {
        const bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (white && !blank)
            out += ' ';
        else if (!white)
            out += c;
        blank = white;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

const char *attribute(const XML_Char **attributes, const char *name)
{
    // Expat passes names and values in turn, ended by a null name, hence the step of two.
    for (const XML_Char **a = attributes; a && a[0]; a += 2)
        if (!std::strcmp(a[0], name))
            return a[1];
    return nullptr;
}

t_symbol *sym(const std::string &s)
{
    return gensym(s.c_str());
}

struct Builder {
    t_symbol *classname = nullptr;
    // Root of the tree and the only dictionary the builder frees; section, group and item point
    // into it.
    t_dictionary *info = nullptr;
    t_dictionary *section = nullptr; // the open section
    std::string section_name;
    t_dictionary *item = nullptr;     // the open item
    t_dictionary *group = nullptr;    // the open see-also group
    std::vector<std::string> open;    // element names, outermost first
    bool skipping = false;            // inside an item or section left out
    // Depth of the element that began the skipping; only its own end tag stops it, so nested
    // elements cannot.
    size_t skip_depth = 0;
    // A text element being read ("digest" or "description"): its depth,
    // its plain text and, for a description, its markup.
    size_t text_depth = 0;
    std::string text_name, plain, markup;
    std::string error;

    ~Builder()
    {
        if (info)
            object_free(info);
    }

    t_dictionary *owner() const { return item ? item : info; }

    void start(const char *name, const XML_Char **attributes);
    void end(const char *name);
    void characters(const XML_Char *text, int length)
    {
        if (!text_depth || skipping)
            return;
        plain.append(text, static_cast<size_t>(length));
        markup += escaped(text, length);
    }
    void start_item(const XML_Char **attributes);
    void finish_text();
};

void Builder::start_item(const XML_Char **attributes)
{
    const char *name = attribute(attributes, "name");
    // An item needs a name, since that is its key in the section. Skipping starts at the item's
    // own depth, so its end tag resumes reading with the next item.
    if (!name || !*name || (section_name == "objargs" && !std::strcmp(name, "OBJARG_NAME"))) {
        skipping = true;
        skip_depth = open.size();
        return;
    }
    if (section_name == "methods") {
        t_class *c = classname ? vyl::learning::registered_box_class(classname) : nullptr;
        t_object *m = c ? reinterpret_cast<t_object *>(class_getmethod_object(c, gensym(name))) : nullptr;
        // With no object and flags of 0, the method's own marks decide, including mcwrappermethod
        // and snapshot; the "undocumentedfor" names are not matched. A message the class has no
        // method for is kept unless it is machinery.
        if (machinery(name) || (m && object_refpage_method_is_undocumented(nullptr, m, 0))) {
            skipping = true;
            skip_depth = open.size();
            return;
        }
    }
    t_dictionary *target = section;
    if (section_name == "seealsos") {
        const char *kind = attribute(attributes, "kind");
        const std::string k = kind && *kind ? kind : "refpage";
        t_object *existing = nullptr;
        // See-also items sit one level deeper, in a group per kind. The first item of a kind makes
        // the group and later ones join it; a missing or empty kind counts as "refpage".
        if (dictionary_getdictionary(section, sym(k), &existing) != KERNEL_ERR_NONE || !existing) {
            group = dictionary_new();
            dictionary_appenddictionary(section, sym(k), reinterpret_cast<t_object *>(group));
        } else {
            group = reinterpret_cast<t_dictionary *>(existing);
        }
        target = group;
    }
    item = dictionary_new();
    // The item is attached while still empty; its digest and description are added through this
    // pointer when their elements end.
    dictionary_appenddictionary(target, gensym(name), reinterpret_cast<t_object *>(item));
    if (const char *v = attribute(attributes, "displayname"))
        dictionary_appendsym(item, gensym("displayname"), gensym(v));
    if (const char *v = attribute(attributes, "fullname"))
        dictionary_appendstring(item, gensym("fullname"), v);
    if (const char *v = attribute(attributes, "type"))
        dictionary_appendstring(item, gensym("type"), v);
    if (const char *v = attribute(attributes, "optional"))
        dictionary_appendlong(item, gensym("optional"), std::atol(v));
    if (const char *v = attribute(attributes, "default"))
        dictionary_appendstring(item, gensym("default_value"), v);
    if (const char *v = attribute(attributes, "size"))
        dictionary_appendlong(item, gensym("size"), std::atol(v));
    if (const char *v = attribute(attributes, "set"))
        dictionary_appendlong(item, gensym("set"), std::atol(v));
}

void Builder::start(const char *name, const XML_Char **attributes)
{
    // Pushed before any early return, because end() pops once for each element, skipped or not.
    open.emplace_back(name);
    const size_t depth = open.size();
    if (skipping)
        return;
    if (text_depth) {
        // Inside a text, child elements are not interpreted but copied. For a description holding
        // "See <o>x</o>", plain becomes "See x" and markup keeps "See <o>x</o>".
        markup += "<" + std::string(name);
        for (const XML_Char **a = attributes; a && a[0]; a += 2)
            markup += " " + std::string(a[0]) + "=\"" + escaped(a[1], static_cast<int>(std::strlen(a[1]))) + "\"";
        markup += ">";
        return;
    }
    if (depth == 1) {
        if (std::strcmp(name, "refpage") != 0) {
            error = "not a reference page";
            return;
        }
        info = dictionary_new();
        const char *shown = attribute(attributes, "name");
        dictionary_appendsym(info, gensym("wuzobject"), shown && *shown ? gensym(shown) : classname);
        long count = 0;
        t_atom *atoms = nullptr;
        const char *module = attribute(attributes, "module");
        if (module && atom_setparse(&count, &atoms, module) == KERNEL_ERR_NONE) {
            dictionary_appendatoms(info, gensym("module"), count, atoms);
            sysmem_freeptr(atoms);
        }
        return;
    }
    // Under a wrong root there is no tree to fill, so the rest of the page is ignored and the
    // first error stands.
    if (!info)
        return;
    const bool text = !std::strcmp(name, "digest") || !std::strcmp(name, "description");
    if (text && (depth == 2 || (item && depth == 4))) {
        text_depth = depth;
        text_name = name;
        plain.clear();
        markup.clear();
        return;
    }
    if (depth == 2 && sections().count(name)) {
        section_name = name;
        section = dictionary_new();
        dictionary_appenddictionary(info, gensym(name), reinterpret_cast<t_object *>(section));
        return;
    }
    // The element's tag is not checked: whatever stands directly inside a section is taken as an
    // item.
    if (depth == 3 && section) {
        start_item(attributes);
        return;
    }
    // Only the first unknown element is reported, and the page is still built without it.
    if (error.empty())
        error = "unknown element \"" + std::string(name) + "\" left out";
    skipping = true;
    skip_depth = depth;
}

void Builder::finish_text()
{
    t_dictionary *d = owner();
    if (text_name == "digest") {
        dictionary_appendsym(d, gensym("digest"), sym(collapsed(plain)));
    } else {
        dictionary_appendstring(d, gensym("description"), collapsed(plain).c_str());
        dictionary_appendstring(d, gensym("description_xml"), ("<description>" + markup + "</description>").c_str());
    }
    text_depth = 0;
}

void Builder::end(const char *name)
{
    // Taken before the pop, so it equals the depth start() saw for the same element.
    const size_t depth = open.size();
    open.pop_back();
    if (skipping) {
        if (depth == skip_depth)
            skipping = false;
        return;
    }
    if (text_depth) {
        if (depth == text_depth)
            finish_text();
        else
            markup += "</" + std::string(name) + ">";
        return;
    }
    // Closing an item makes owner() fall back to the page, so a later digest at depth 2 goes to
    // the page itself.
    if (depth == 3)
        item = nullptr;
    else if (depth == 2)
        section = nullptr, group = nullptr, section_name.clear();
}

} // namespace

// Returns a dictionary the caller must release, or null. A non-empty error does not mean failure:
// it may only name an element left out. If no parser can be created, error is not written.
t_dictionary *refpage_build(const char *text, size_t length, t_symbol *classname, std::string *error)
{
    Builder b;
    b.classname = classname;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return nullptr;
    XML_SetUserData(parser, &b);
    XML_SetElementHandler(
        parser, [](void *d, const XML_Char *n, const XML_Char **a) { static_cast<Builder *>(d)->start(n, a); },
        [](void *d, const XML_Char *n) { static_cast<Builder *>(d)->end(n); });
    XML_SetCharacterDataHandler(
        parser, [](void *d, const XML_Char *s, int n) { static_cast<Builder *>(d)->characters(s, n); });
    // The provider caps pages at 4 << 20, or 4194304 bytes, so the length fits an int. Empty text
    // fails here, as expat finds no root element.
    const bool parsed = XML_Parse(parser, text, static_cast<int>(length), 1) == XML_STATUS_OK;
    // Replaces any earlier notice, and must run before the parser is freed, since it asks the
    // parser for line and code.
    if (!parsed)
        b.error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                  XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    if (error)
        *error = b.error;
    if (!parsed || !b.info)
        return nullptr;
    ++s_builds;
    t_dictionary *made = b.info;
    // Hands the tree over; without this the builder's destructor would free what is being
    // returned.
    b.info = nullptr;
    return made;
}

long refpage_builds()
{
    // Counts successful builds since start; failed pages are not included and freeing a dictionary
    // does not lower it.
    return s_builds;
}

} // namespace vyl::learning
