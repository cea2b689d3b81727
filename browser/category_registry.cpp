/*
 * The registry of the browser's categories: a creator per registration
 * name and the owner made for each (category, class namespace) pair,
 * kept until quit; the attributes every owner declares; the small pieces
 * of tab dictionaries and names the owners share; and the class set-up
 * that registers every category in its order.
 */
#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

// Filled at class set-up, one creator per name. Like the table of owners it is not destroyed at
// quit, so late calls still find it.
std::map<t_symbol *, t_categoryowner_creator> &creators()
{
    static auto *table = new std::map<t_symbol *, t_categoryowner_creator>();
    return *table;
}

// One category asked for with two class namespaces has two owners, each with its own state.
std::map<std::pair<t_symbol *, t_symbol *>, t_object *> &instances()
{
    static auto *table = new std::map<std::pair<t_symbol *, t_symbol *>, t_object *>();
    return *table;
}

// No accessors are given, so the value is read and written straight at the offset. The type must
// therefore match the field's size: "long" for a t_atom_long, "symbol" for a pointer, "char" for
// one byte.
void add_attr(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, long(offset)));
}

} // namespace

// The two optional attributes are declared only if their flag is set, though
// categoryowner_setattributes fills both fields in any case.
void categoryowner_addattributes(t_class *c, long optional)
{
    add_attr(c, "rowheight", "long", offsetof(t_categoryowner, rowheight));
    if (optional & CATEGORYOWNER_DETAILSHEIGHT)
        add_attr(c, "detailsheight", "long", offsetof(t_categoryowner, detailsheight));
    add_attr(c, "label", "symbol", offsetof(t_categoryowner, label));
    add_attr(c, "description", "symbol", offsetof(t_categoryowner, description));
    add_attr(c, "omnistring", "symbol", offsetof(t_categoryowner, omnistring));
    add_attr(c, "prefix", "symbol", offsetof(t_categoryowner, prefix));
    add_attr(c, "kind", "symbol", offsetof(t_categoryowner, kind));
    add_attr(c, "multiselect", "char", offsetof(t_categoryowner, multiselect));
    if (optional & CATEGORYOWNER_RESULTSCLASS)
        add_attr(c, "results_classname", "symbol", offsetof(t_categoryowner, results_classname));
}

// Label and description are translated, while omnistring and kind are taken as they are. The
// prefix and the results class get defaults here, so an owner with its own values must set them
// after this call.
void categoryowner_setattributes(t_categoryowner *x, t_atom_long rowheight, t_atom_long detailsheight,
                                 const char *label, const char *description, const char *omnistring,
                                 const char *kind, char multiselect)
{
    x->rowheight = rowheight;
    x->detailsheight = detailsheight;
    x->label = gensym_tr(label);
    x->description = gensym_tr(description);
    x->omnistring = gensym(omnistring);
    x->prefix = gensym("");
    x->kind = gensym(kind);
    x->results_classname = gensym("photogrid");
    x->multiselect = multiselect;
}

// A second creator for the same name replaces the first, but owners already made stay in use. A
// null name or creator is ignored.
void categoryowner_register(t_symbol *name, t_categoryowner_creator creator)
{
    if (name && creator)
        creators()[name] = creator;
}

// The registry keeps the owner, so the caller must not free it. An unknown category gives null.
t_object *categoryowner_lookup(t_symbol *category, t_symbol *classnamespace)
{
    // Comes first so that a creator can already ask which collections hold a file.
    categoryowner_setupcollections();
    if (!category)
        return nullptr;
    // Null and the empty symbol mean the same, and so share one owner.
    if (!classnamespace)
        classnamespace = gensym("");
    const auto key = std::make_pair(category, classnamespace);
    auto found = instances().find(key);
    if (found != instances().end())
        return found->second;
    auto creator = creators().find(category);
    if (creator == creators().end())
        return nullptr;
    // The owner is stored only after the creator returns, so a creator that looks up its own pair
    // would call itself without end.
    t_object *owner = creator->second(category, classnamespace);
    // A failed creation is not remembered; the next lookup tries again.
    if (owner)
        instances()[key] = owner;
    return owner;
}

const char *categoryowner_all(void)
{
    return str_tr("All");
}

// Makes a text that parses as one atom: photo stays as it is, while Show all becomes "Show all" in
// quotes.
std::string categoryowner_atomtext(const char *name)
{
    std::string text = name ? name : "";
    // An empty text is quoted too, since otherwise the attribute written before it would have no
    // value.
    bool blank = text.empty();
    for (char c : text)
        blank = blank || c == ' ' || c == '\t' || c == '\n' || c == ',' || c == ';';
    if (!blank)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        // Inside the quotes these two characters would end the text or change its meaning.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The subcategories may be null or shorter than the labels. With the labels All and Music and the
// lists {} and {Loops}, only Music gets a "subcategories" entry. The caller owns the dictionary.
t_dictionary *categoryowner_tabs(const std::vector<std::string> &labels,
                                 const std::vector<std::vector<std::string>> *subcategories)
{
    t_dictionary *d = dictionary_new();
    std::vector<t_atom> tabs(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        t_dictionary *tab = dictionary_new();
        dictionary_appendsym(tab, gensym("label"), gensym(labels[i].c_str()));
        if (subcategories && i < subcategories->size() && !(*subcategories)[i].empty()) {
            std::vector<t_atom> names((*subcategories)[i].size());
            for (size_t k = 0; k < names.size(); ++k)
                atom_setsym(&names[k], gensym((*subcategories)[i][k].c_str()));
            dictionary_appendatoms(tab, gensym("subcategories"), long(names.size()), names.data());
        }
        atom_setobj(&tabs[i], tab);
    }
    dictionary_appendatoms(d, gensym("tabs"), long(tabs.size()), tabs.data());
    // Counts from 0, so the first tab is the one chosen at the start.
    dictionary_appendlong(d, gensym("defaultvalue"), 0);
    return d;
}

// Cuts at the last dot: a.tar.gz gives a.tar, and .hidden gives an empty text. It expects a bare
// file name, as a.b/c would give a.
std::string categoryowner_stripextension(const char *filename)
{
    std::string name = filename ? filename : "";
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The preferences keep the address of the byte, so each name has one byte for the whole run. A
// second call with the same name returns it and ignores the label. The name must not be null.
char *categoryowner_factorypreference(const char *name, const char *label)
{
    static auto *bytes = new std::map<std::string, char>(); /* its nodes stay where they are */
    auto found = bytes->find(name);
    if (found != bytes->end())
        return &found->second;
    // Gets its 1 before the option is defined, so whatever the preferences put there is not
    // overwritten.
    char *byte = &(*bytes)[name];
    *byte = 1;
    preferences_defineoption(name, label, "interface", byte, nullptr, 0);
    return byte;
}

void browsercategories_initclass(void)
{
    static bool done = false;
    if (done)
        return;
    // Set before the calls below, so a nested call returns at once.
    done = true;
    objects_categoryowner_initclass();
    audio_categoryowner_initclass();
    video_categoryowner_initclass();
    image_categoryowner_initclass();
    snippet_categoryowner_initclass();
    shaders_categoryowner_initclass();
    orvani_categoryowner_initclass();
    brix_categoryowner_initclass();
    collections_categoryowner_initclass();
    plugin_categoryowner_initclass();
    zyvdsp_categoryowner_initclass();
    zyvqiv_categoryowner_initclass();
    zyvop_dsp_categoryowner_initclass();
    zyvop_qiv_categoryowner_initclass();
}
