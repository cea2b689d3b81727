/*
 * The box class "querylist" and its list model.  The thirteen categories
 * are filled once, each from a query kind made by the category's name
 * ("get": names and kinds), and shared: a filter marks the items of every
 * category and reloads every query list shown.  A filter's text is used
 * whole; the box keeps it cut to its 64-byte field at a character.
 */
#include "vyl/internal/query_list.h"

#include "object_list_rows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/component_box.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/learning_text.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/refpage.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::QueryListComponent;
using vyl::editor::t_querylist;
using vyl::editor::VylLookAndFeel;

// Keeps one set of categories and items behind all query lists and shows the items that are
// marked. The first box fills the categories; a filter message then marks items, counts the
// matches and reloads the components registered in s_shown. The list model hands out pointers to
// the categories as section handles, and a row number counts marked items only. The open and
// show-all flags live in the categories too, so lists share them. querylist_initclass must run
// before a box is made, and querylist_freecategories leaves every list empty.
const char *const k_names[] = {"objects",          "abstractions",      "dsp code generator", "vorlem code generator",
                               "vorlem abstractions", "qex abstractions", "poly abstractions",  "pfft abstractions",
                               "clippings",        "patchers",          "sorn",               "midi",
                               "audio"};
constexpr int k_count = int(sizeof k_names / sizeof k_names[0]);

// The matching count must equal the number of items whose mark is set: it serves as the section's
// row count, while itemAt finds rows by walking the marks. Code that changes marks has to update
// both, as mark does.
struct QueryCategory {
    t_symbol *name;
    long matching;
    std::vector<t_objectinfo *> *items; // owned
    char open;
    char showsall;
};

t_class *s_class = nullptr;
std::vector<QueryCategory> *s_categories = nullptr;     // made by the first box
std::vector<QueryListComponent *> s_shown;              // every list on the screen

t_symbol *sym(const char *text)
{
    return gensym(text);
}

QueryCategory *as_category(void *section)
{
    return static_cast<QueryCategory *>(section);
}

/* ---- The shared categories ---- */

t_symbol *fixed_kind(t_symbol *category)
{
    // In these two categories one drag role applies to every item, whatever kinds the query
    // reports. Comparing pointers is enough, since gensym gives the same symbol for the same text.
    if (category == sym("pfft abstractions"))
        return sym("pfft_patcher");
    if (category == sym("poly abstractions"))
        return sym("poly_patcher");
    return nullptr;
}

void fill_category(QueryCategory &c)
{
    auto *kind = static_cast<t_object *>(
        object_new(sym("nobox"), sym("querykind"), c.name, nullptr, nullptr, nullptr));
    // A category whose query cannot be made stays in place with no items, so the fixed number of
    // sections still holds.
    if (!kind)
        return;
    t_symbol **names = nullptr, **kinds = nullptr;
    t_atom_long count = 0;
    // "get" answers 0 on success. The names are required; the kinds may be missing.
    if (!object_method(kind, sym("get"), &names, &kinds, &count) && count >= 1 && names) {
        t_symbol *fixed = fixed_kind(c.name);
        for (t_atom_long i = 0; i < count; ++i) {
            t_objectinfo *item = objectinfo_new();
            // Items made so far are kept, and the arrays below are still freed.
            if (!item)
                break;
            // A missing name becomes the empty symbol, because the filters read the name's text
            // without a test.
            item->name = names[i] ? names[i] : sym("");
            // The fixed role wins, then the item's own kind, then the empty symbol.
            item->dragrole = fixed ? fixed : kinds && kinds[i] ? kinds[i] : sym("");
            c.items->push_back(item);
        }
    }
    // The query hands over both arrays, and they are freed even when "get" failed. The symbols in
    // them are not, so the items can go on using them.
    sysmem_freeptr(names);
    sysmem_freeptr(kinds);
    object_free(kind);
}

void make_categories()
{
    if (s_categories)
        return;
    // Made at full size and not resized afterwards, because lists hold pointers to its elements as
    // section handles.
    s_categories = new std::vector<QueryCategory>(size_t(k_count));
    for (int i = 0; i < k_count; ++i) {
        QueryCategory &c = (*s_categories)[size_t(i)];
        // With a matching count of 0 a section has no header and no rows until the first filter
        // has run.
        c = QueryCategory{sym(k_names[i]), 0, new std::vector<t_objectinfo *>, 0, 0};
        fill_category(c);
    }
}

QueryCategory *category_named(t_symbol *name)
{
    for (QueryCategory &c : s_categories ? *s_categories : std::vector<QueryCategory>{})
        if (c.name == name)
            return &c;
    return nullptr;
}

/* ---- Filtering ---- */

using t_match = bool (*)(const char *name, const char *text);

bool matches_contains(const char *name, const char *text)
{
    // The comparison is by byte and respects case. "cat" finds "concat" here, but not in
    // matches_startswith.
    return !text[0] || std::strstr(name, text);
}

bool matches_startswith(const char *name, const char *text)
{
    // A name shorter than the text fails at its terminating zero, so the comparison does not run
    // past its end.
    return !text[0] || !std::strncmp(name, text, std::strlen(text));
}

void reload_all()
{
    // Updating the content makes a list ask again for its sections and row counts; the repaint
    // also covers rows whose number stayed the same but whose items changed.
    for (QueryListComponent *c : s_shown) {
        c->getList().updateContent();
        c->repaint();
    }
}

void mark(t_match match, const char *text)
{
    if (!s_categories)
        return;
    for (QueryCategory &c : *s_categories) {
        // Each filter starts the count and the marks afresh, so filters do not add up: the latest
        // one alone decides what is shown.
        c.matching = 0;
        for (t_objectinfo *item : *c.items) {
            item->marked = match(item->name->s_name, text) ? 1 : 0;
            c.matching += item->marked;
        }
    }
    // The lists read the counts while reloading, so this has to follow the marking.
    reload_all();
}

/* The field keeps at most 63 bytes, cut at a character. */
void store_filter(char *to, const char *from)
{
    const std::string kept = vyl::learning::cut_text(from, vyl::editor::k_querylist_filtersize - 1);
    // The size plus 1 copies the terminating zero as well: 63 bytes of text fill the field
    // exactly.
    std::memcpy(to, kept.c_str(), kept.size() + 1);
}

void querylist_filter_contains(t_querylist *x, t_symbol *text)
{
    const char *whole = text ? text->s_name : "";
    // Matching uses the whole text, not the field, so a long filter still tells apart names that
    // agree in the stored part. A missing symbol counts as the empty text.
    store_filter(x->contains, whole);
    mark(matches_contains, whole);
}

void querylist_filter_startswith(t_querylist *x, t_symbol *text)
{
    const char *whole = text ? text->s_name : "";
    store_filter(x->startswith, whole);
    mark(matches_startswith, whole);
}

/* ---- Messages ---- */

/* The names are the caller's to free; none before the categories exist. */
void querylist_getcategories(t_querylist *, long *count, t_symbol ***names)
{
    *count = s_categories ? k_count : 0;
    *names = nullptr;
    if (!*count)
        return;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(long(sizeof(t_symbol *)) * k_count));
    // If the allocation failed, the names stay null and the loop is not entered.
    for (int i = 0; *names && i < k_count; ++i)
        (*names)[i] = (*s_categories)[size_t(i)].name;
}

void querylist_scrolltocategory(t_querylist *x, t_symbol *name)
{
    QueryCategory *c = category_named(name);
    if (c && x->component)
        x->component->getList().scrollToSectionHeader(c);
}

void querylist_newpatcherview(t_querylist *x, t_object *view)
{
    void *parent = nullptr; // the view's own component, which the view answers into the pointer
    object_method(view, sym("getcomponent"), &parent);
    // The constructor adds the component to s_shown, so the filter at the end of this method
    // reloads the new list too.
    auto *component = new QueryListComponent(x);
    component->setVisible(true);
    x->component = component;
    object_method(view, sym("setcontainedcomponent"), x, component);
    // The empty text matches every item and so fills the new list. As the marks are shared, it
    // also ends any filter in force in the other lists.
    querylist_filter_startswith(x, sym(""));
}

/* The view deletes the component: forget it. */
void querylist_freepatcherview(t_querylist *x, t_object *)
{
    x->component = nullptr;
}

void *querylist_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    // Without a dictionary among the arguments no box is made.
    auto *x = d ? static_cast<t_querylist *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // Does nothing once the categories exist, so only the first box pays for the queries.
    make_categories();
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Set before the dictionary is read, so that saved values replace them and an attribute it
    // lacks still holds a valid symbol.
    x->selectedname = x->fontname = sym("");
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void querylist_free(t_querylist *x)
{
    // The component is only forgotten, not deleted, since it belongs to the view.
    x->component = nullptr;
    jbox_free(&x->box);
}

void add_attr(t_class *c, const char *name, const char *type, size_t offset)
{
    // The attribute is tied straight to the field at this offset, with no getter or setter, so the
    // type name has to agree with the field's C type.
    class_addattr(c, attr_offset_new(name, sym(type), 0, nullptr, nullptr, static_cast<long>(offset)));
}

} // namespace

void querylist_freecategories(void)
{
    if (!s_categories)
        return;
    for (QueryCategory &c : *s_categories) {
        // The items are deleted one by one because the vector holds plain pointers.
        for (t_objectinfo *item : *c.items)
            object_free(item);
        delete c.items;
    }
    delete s_categories;
    // Cleared before the reload, so that the lists find no sections instead of freed ones. A box
    // made later fills the categories again.
    s_categories = nullptr;
    reload_all();
}

namespace vyl::editor {

/* ---- The model ---- */

int QueryList::getNumSections()
{
    return s_categories ? k_count : 0;
}

void *QueryList::getSectionAtIndex(int index)
{
    // The handle points into the shared vector and holds until querylist_freecategories. Any index
    // out of range gives null.
    return s_categories && index >= 0 && index < k_count ? &(*s_categories)[size_t(index)] : nullptr;
}

bool QueryList::isSectionOpen(void *section)
{
    return as_category(section)->open != 0;
}

void QueryList::sectionSetOpen(void *section, bool open)
{
    as_category(section)->open = open ? 1 : 0;
}

bool QueryList::sectionShowsAll(void *section)
{
    return as_category(section)->showsall != 0;
}

void QueryList::sectionSetShowsAll(void *section, bool showAll)
{
    as_category(section)->showsall = showAll ? 1 : 0;
}

bool QueryList::isSectionHeaderVisible(void *section)
{
    // A category in which nothing matches disappears altogether, header included.
    return as_category(section)->matching != 0;
}

int QueryList::getNumRowsForSection(void *section)
{
    return int(as_category(section)->matching);
}

juce::String QueryList::getSectionHeaderName(void *section)
{
    return juce::String::fromUTF8(as_category(section)->name->s_name);
}

t_objectinfo *QueryList::itemAt(void *section, int row)
{
    QueryCategory *c = as_category(section);
    if (!c || row < 0)
        return nullptr;
    // Unmarked items are passed over without counting. With marks 1, 0, 1 and row 1, the first
    // item lowers row to 0, the second is skipped and the third is returned. A row past the last
    // match gives null.
    for (t_objectinfo *item : *c->items)
        if (item->marked && row-- == 0)
            return item;
    return nullptr;
}

void QueryList::getSectionItem(void *section, int row, juce::Image &icon, juce::Image *, juce::String &text,
                               juce::String &secondText)
{
    // Cleared first, so a row that no longer exists shows no text.
    text.clear();
    secondText.clear();
    t_objectinfo *item = itemAt(section, row);
    if (!item)
        return;
    object_list_texts(item, text, secondText);
    icon = object_list_icon(item->dragrole);
}

void QueryList::sectionItemClicked(void *section, int row, const juce::MouseEvent &)
{
    // A click counts as a selection, so clicking the row already selected sets the name again.
    selectedRowsChangedInSection(section, row);
}

void QueryList::sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &)
{
    t_objectinfo *item = itemAt(section, row);
    t_object *drag = item ? jdrag_new() : nullptr;
    // A double click stands in for a drag: the item becomes the source of a new drag, which the
    // box announces to whoever listens to it.
    if (drag) {
        jdrag_addsource(drag, &item->ob, 0);
        object_notify(box, sym("fakedrag"), drag);
    }
}

void QueryList::selectedRowsChangedInSection(void *section, int row)
{
    // Set through the attribute and not by writing the field. A row without an item leaves the
    // earlier name in place.
    if (t_objectinfo *item = itemAt(section, row))
        object_attr_setsym(box, sym("selectedname"), item->name);
}

bool QueryList::paintSectionRowItem(void *section, int row, juce::Graphics &g, int width, int height, bool selected)
{
    return object_list_paint_row(*this, list, section, row, g, width, height, selected);
}

juce::String QueryList::headerTitle(void *section)
{
    // The number is that of the matches, not of all items: 12 matches among 300 objects read
    // "objects (12)".
    return getSectionHeaderName(section) + " (" + juce::String(as_category(section)->matching) + ")";
}

bool QueryList::paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected)
{
    VylLookAndFeel *look = object_list_look(list);
    // False means that nothing has been painted.
    if (!look)
        return false;
    const juce::String more = sectionShowsMoreOrLess(section) ? getSectionHeaderShowMoreText(section) : juce::String();
    look->paintSectionHeader(g, width, height, selected, headerTitle(section), true, isSectionOpen(section),
                             getSectionHeaderFont(section), more, isSectionOpen(section));
    return true;
}

juce::String QueryList::getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows)
{
    // Only the first selected row is dragged, and row 0 if the set is empty.
    return object_list_drag(itemAt(section, rows.isEmpty() ? 0 : rows[0]));
}

/* ---- The component ---- */

QueryListComponent::QueryListComponent(t_querylist *box) : ListBoxComponent(box)
{
    // From here on every filter reloads this list, whichever box it was sent to.
    s_shown.push_back(this);
}

QueryListComponent::~QueryListComponent()
{
    // Without this, the next reload would call a deleted component.
    s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), this), s_shown.end());
}

} // namespace vyl::editor

void querylist_initclass(void)
{
    // A second call does nothing; s_class is set only at the end, once the class is registered.
    if (s_class)
        return;
    // The items that fill the categories are objects of this class, so it has to exist before the
    // first box.
    objectinfo_initclass();
    t_class *c = class_new("querylist", as_method(querylist_new), as_method(querylist_free), sizeof(t_querylist),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(querylist_getcategories), "getcategories"},
        {as_method(querylist_scrolltocategory), "scrolltocategory"},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    const t_component_box_methods view_messages = {as_method(querylist_newpatcherview),
                                                   as_method(querylist_freepatcherview), nullptr, nullptr, nullptr};
    component_box_addmethods(c, &view_messages);
    // A filter's text may be left out: the empty text.
    class_addmethod(c, as_method(querylist_filter_contains), "perform_filter_contains", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(querylist_filter_startswith), "perform_filter_startswith", ATOMTYPE_DEFSYM, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0 0 100 100");
    add_attr(c, "selectedname", "symbol", offsetof(t_querylist, selectedname));
    add_attr(c, "fontname", "symbol", offsetof(t_querylist, fontname));
    add_attr(c, "scrollpos", "float64", offsetof(t_querylist, scrollpos));
    class_register(sym("box"), c);
    s_class = c;
}
