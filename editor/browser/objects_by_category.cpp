/*
 * The box class "obc" and its list model.  "performfilter" rebuilds the
 * categories from the object-category database: each category keeps the
 * open and shows-all flags of the category of the same name it replaces,
 * and a process-wide table keeps what the user left open across rebuilds,
 * views and boxes.  Rows are object-info records; a drag carries one.
 */
#include "vyl/internal/objects_by_category.h"

#include "object_list_rows.h"

#include <cstring>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/component_box.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/refpage.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

using vyl::editor::VylLookAndFeel;

t_class *s_class = nullptr;
// The first save makes the table; until then it is null, and restore_openness has nothing to do.
t_hashtab *s_openness = nullptr; // category name to its open flag, for every box

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The list's section handles are addresses inside the box's categories array, so a rebuild makes
// every earlier handle invalid.
t_catinfo *as_category(void *section)
{
    return static_cast<t_catinfo *>(section);
}

/* ---- Categories ---- */

void free_categories(t_catinfo *categories, long count)
{
    // The count must cover filled categories only. Each category's own count was cut by
    // fill_category to the records really made, so no unfilled slot is reached here.
    for (long c = 0; categories && c < count; ++c) {
        for (long i = 0; i < categories[c].count; ++i)
            object_free(categories[c].objects[i]);
        sysmem_freeptr(categories[c].objects);
    }
    sysmem_freeptr(categories);
}

// This finds something only during obc_performfilter, which sets previous and clears it again.
// Names are symbols, one per text, so comparing pointers is enough.
const t_catinfo *previous_named(const t_obc *x, t_symbol *name)
{
    for (long c = 0; x->previous && c < x->previouscount; ++c)
        if (x->previous[c].name == name)
            return &x->previous[c];
    return nullptr;
}

// The result is null when no record could be made, and fill_category then stops. The caller owns
// the record and releases it through free_categories.
t_objectinfo *entry_from(t_dictionary *d)
{
    t_objectinfo *info = objectinfo_new();
    if (!info)
        return nullptr;
    t_symbol *name = nullptr, *digest = nullptr;
    dictionary_getsym(d, sym("name"), &name);
    // A record without a name gets the empty symbol, because the rows read the name's text without
    // checking for null.
    info->name = name ? name : sym("");
    info->dragrole = sym("object");
    // An entry left without a digest is not final: object_list_texts looks for one in the
    // reference pages when the row is shown.
    if (dictionary_getsym(d, sym("digest"), &digest) == KERNEL_ERR_NONE)
        info->digest = digest;
    objectinfo_setdictionary(info, d);
    return info;
}

// This runs once for each table entry, in sorted order, and takes the next slot through fillindex.
// The array was sized from the same table, so there is a slot for each entry.
void *fill_category(void *item, void *arg)
{
    auto *entry = static_cast<t_hashtab_entry *>(item);
    auto *x = static_cast<t_obc *>(arg);
    auto *record = reinterpret_cast<t_objdata_category *>(entry->value);
    t_catinfo &c = x->categories[x->fillindex++];
    c.name = record->name;
    const t_catinfo *before = previous_named(x, c.name);
    // The flags come from the category of the same name in the set being replaced; a category new
    // to the box starts open and showing all its rows.
    c.open = before ? before->open : 1;
    c.showsall = before ? before->showsall : 1;
    c.count = long(linklist_getsize(record->objects));
    // Room for at least one pointer is requested, so an empty category doesn't ask for a block of
    // size zero.
    c.objects = reinterpret_cast<t_objectinfo **>(sysmem_newptrclear(long(sizeof(t_objectinfo *)) * (c.count ? c.count : 1)));
    // The loop also ends when the array or a record can't be made.
    for (c.filled = 0; c.objects && c.filled < c.count;) {
        t_objectinfo *info = entry_from(static_cast<t_dictionary *>(linklist_getindex(record->objects, c.filled)));
        if (!info)
            break;
        c.objects[c.filled++] = info;
    }
    // The count falls to what was really filled: with 5 records and a failure at the fourth, the
    // category has 3 rows.
    c.count = c.filled;
    return nullptr;
}

/* ---- Openness ---- */

void save_openness(vyl::editor::ObjectsByCategory &model)
{
    if (!s_openness)
        s_openness = hashtab_new(0);
    // Only the categories present now are written. One that the current filter leaves out keeps
    // its earlier entry, so its state returns when it does.
    for (int i = 0; i < model.getNumSections(); ++i) {
        void *section = model.getSectionAtIndex(i);
        hashtab_storelong(s_openness, gensym(model.getSectionHeaderName(section).toRawUTF8()),
                          model.isSectionOpen(section) ? 1 : 0);
    }
}

void restore_openness(vyl::editor::ObjectsByCategory &model)
{
    for (int i = 0; s_openness && i < model.getNumSections(); ++i) {
        void *section = model.getSectionAtIndex(i);
        t_atom_long open = 0;
        // A name that was never saved keeps the flag fill_category gave it. Each one found goes
        // through sectionSetOpen, so the box's clients hear "countchanged" for each.
        if (hashtab_lookuplong(s_openness, gensym(model.getSectionHeaderName(section).toRawUTF8()), &open) ==
            KERNEL_ERR_NONE)
            model.sectionSetOpen(section, open != 0);
    }
}

/* ---- Messages ---- */

void obc_performfilter(t_obc *x, t_objdata_filter filter, void *arg, long flags, long count, t_object **objects)
{
    // The open flags are saved while the old sections still exist. On a component's first fill
    // this is skipped, so that what the table holds from other boxes or an earlier view isn't
    // overwritten before restore_openness reads it.
    if (x->component && !x->component->firstFill)
        save_openness(x->component->getModel());
    t_hashtab *table = objdata_performfilter(filter, arg, flags, count, objects);
    // The old categories are set aside, not freed, because fill_category copies flags from them.
    x->previous = x->categories;
    x->previouscount = x->count;
    x->categories = nullptr;
    x->count = 0;
    // A missing or empty table leaves the box without categories.
    const long n = table ? long(hashtab_getsize(table)) : 0;
    if (n > 0) {
        x->categories = reinterpret_cast<t_catinfo *>(sysmem_newptrclear(long(sizeof(t_catinfo)) * n));
        x->fillindex = 0;
        if (x->categories) {
            hashtab_funall_sorted(table, as_method(fill_category), x, objdata_categoryname_sort);
            // The count is set only after the fill, from the slots really used, so it never covers
            // unfilled ones.
            x->count = x->fillindex;
        }
    }
    // The new categories have taken the flags they need, so the old set can go now. Clearing
    // previous keeps later lookups away from freed memory.
    free_categories(x->previous, x->previouscount);
    x->previous = nullptr;
    x->previouscount = 0;
    if (table)
        object_free(table);
    // Without a view only the data changes; there is no list to update.
    if (x->component) {
        x->component->getList().updateContent();
        // From now on a rebuild saves the open flags first, since this component's sections now
        // hold states worth keeping.
        x->component->firstFill = false;
        restore_openness(x->component->getModel());
        x->component->repaint();
    }
}

/* The names are the caller's to free; none without categories. */
void obc_getcategories(t_obc *x, long *count, t_symbol ***names)
{
    *count = x->count;
    *names = nullptr;
    if (!x->count)
        return;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(long(sizeof(t_symbol *)) * x->count));
    for (long c = 0; *names && c < x->count; ++c)
        (*names)[c] = x->categories[c].name;
}

// The result points into the box's array and holds only until the next "performfilter". An unknown
// name gives null.
t_catinfo *category_named(t_obc *x, t_symbol *name)
{
    for (long c = 0; c < x->count; ++c)
        if (x->categories[c].name == name)
            return &x->categories[c];
    return nullptr;
}

void obc_scrolltocategory(t_obc *x, t_symbol *name)
{
    // Without a component the lookup is skipped and nothing scrolls.
    t_catinfo *c = x->component ? category_named(x, name) : nullptr;
    if (c)
        x->component->getList().scrollToSectionHeader(c);
}

void obc_disclosecategory(t_obc *x, t_symbol *name)
{
    if (!x->component)
        return;
    vyl::editor::HierarchicalListBox &list = x->component->getList();
    // A null or empty name opens each category and leaves the scroll position to the list.
    if (!name || !name->s_name[0]) {
        for (long c = 0; c < x->count; ++c)
            list.setHeaderOpen(&x->categories[c], true);
        return;
    }
    t_catinfo *shown = category_named(x, name);
    // An unknown name changes nothing; the test comes before the loop, which would otherwise close
    // every category.
    if (!shown)
        return;
    for (long c = 0; c < x->count; ++c)
        list.setHeaderOpen(&x->categories[c], &x->categories[c] == shown);
    // Scrolling waits until the others are closed, because opening and closing moves the headers.
    list.scrollToSectionHeader(shown);
}

// The name is the one last stored by a selection in the list, or by the attribute itself; obc_new
// starts it as the empty symbol.
void obc_getname(t_obc *x, t_symbol **out)
{
    if (out)
        *out = x->selectedname;
}

t_atom_long obc_count(t_obc *x)
{
    // One row per category is taken off the list's total: 23 rows with 3 categories give 20.
    // Without a view the answer is 0, even if the box has categories.
    return x->component ? x->component->getList().getNumRows() - x->count : 0;
}

void obc_newpatcherview(t_obc *x, t_object *view)
{
    auto *component = new vyl::editor::ObjectsByCategoryComponent(x);
    component->setVisible(true);
    // The box remembers one component, so a further view replaces the pointer to the earlier one.
    x->component = component;
    object_method(view, sym("setcontainedcomponent"), x, component);
}

void obc_freepatcherview(t_obc *x, t_object *)
{
    // The flags are saved before the pointer is dropped. The categories belong to the box and
    // stay, while later messages find no component and skip their work on the list.
    if (x->component)
        save_openness(x->component->getModel());
    x->component = nullptr;
}

void *obc_new(t_symbol *, long argc, t_atom *argv)
{
    // The box is made from a dictionary only; without one no object is allocated and the result is
    // null.
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_obc *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // The defaults come before the dictionary is read, so that saved values replace them.
    // jbox_ready comes last, when the attributes are in place.
    x->selectedname = x->fontname = sym("");
    x->dragrole = sym("object");
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

/* A component still shown belongs to its view, which deletes it. */
void obc_free(t_obc *x)
{
    x->component = nullptr;
    free_categories(x->categories, x->count);
    x->categories = nullptr;
    x->count = 0;
    jbox_free(&x->box);
}

// No getter or setter is given, so the attribute is read and written directly at the offset. The
// type name must therefore match the field's type.
void add_attr(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, sym(type), 0, nullptr, nullptr, static_cast<long>(offset)));
}

} // namespace

namespace vyl::editor {

/* ---- The model ---- */

int ObjectsByCategory::getNumSections()
{
    return int(box->count);
}

void *ObjectsByCategory::getSectionAtIndex(int index)
{
    // An index out of range gives null; otherwise the handle is the address of the category
    // itself.
    return index >= 0 && index < box->count ? &box->categories[index] : nullptr;
}

bool ObjectsByCategory::isSectionOpen(void *section)
{
    return as_category(section)->open != 0;
}

void ObjectsByCategory::sectionSetOpen(void *section, bool open)
{
    as_category(section)->open = open ? 1 : 0;
    // Opening or closing changes how many rows show, so the box's clients are told.
    object_notify(box, sym("countchanged"), nullptr);
}

bool ObjectsByCategory::sectionShowsAll(void *section)
{
    return as_category(section)->showsall != 0;
}

void ObjectsByCategory::sectionSetShowsAll(void *section, bool showAll)
{
    as_category(section)->showsall = showAll ? 1 : 0;
    object_notify(box, sym("countchanged"), nullptr);
}

bool ObjectsByCategory::isSectionHeaderVisible(void *section)
{
    // An empty category hides its header but still counts as a section, so section indexes stay
    // equal to places in the array.
    return as_category(section)->count > 0;
}

int ObjectsByCategory::getNumRowsForSection(void *section)
{
    // This is the full number of entries, whether or not the category is open or shows all.
    return int(as_category(section)->count);
}

juce::String ObjectsByCategory::getSectionHeaderName(void *section)
{
    return juce::String::fromUTF8(as_category(section)->name->s_name);
}

// This is the range check for the row methods: a null section or a row outside it gives null,
// which they treat as no entry.
t_objectinfo *ObjectsByCategory::entryAt(void *section, int row)
{
    t_catinfo *c = as_category(section);
    return c && row >= 0 && row < c->count ? c->objects[row] : nullptr;
}

void ObjectsByCategory::getSectionItem(void *section, int row, juce::Image &icon, juce::Image *, juce::String &text,
                                       juce::String &secondText)
{
    // The texts are cleared first, so a row out of range leaves them empty rather than with old
    // contents.
    text.clear();
    secondText.clear();
    t_objectinfo *info = entryAt(section, row);
    if (!info)
        return;
    object_list_texts(info, text, secondText);
    icon = object_list_icon(sym("object"));
}

void ObjectsByCategory::sectionItemClicked(void *section, int row, const juce::MouseEvent &e)
{
    t_objectinfo *info = entryAt(section, row);
    // Only a click with Alt held is announced here, with the entry's name.
    if (info && e.mods.isAltDown())
        object_notify(box, sym("iconaltclicked"), info->name);
}

void ObjectsByCategory::sectionItemDoubleClicked(void *, int, const juce::MouseEvent &)
{
    // The message doesn't say which entry was meant; a client can ask for the selected one with
    // "getname".
    object_notify(box, sym("action"), sym("makeone"));
}

void ObjectsByCategory::selectedRowsChangedInSection(void *section, int row)
{
    // When the row is out of range, as when nothing is selected, selectedname keeps its last
    // value.
    if (t_objectinfo *info = entryAt(section, row))
        object_attr_setsym(box, sym("selectedname"), info->name);
}

bool ObjectsByCategory::paintSectionRowItem(void *section, int row, juce::Graphics &g, int width, int height,
                                            bool selected)
{
    // The shared painter calls back into getSectionItem for the row's icon and texts.
    return object_list_paint_row(*this, list, section, row, g, width, height, selected);
}

juce::String ObjectsByCategory::headerTitle(void *section)
{
    const t_catinfo *c = as_category(section);
    // With a default of 10 rows shown, a category of 25 reads "(10 of 25)" when cut short and
    // "(25)" when it shows all; one of 8 reads "(8)" either way.
    const juce::String count = c->showsall || c->count <= getSectionDefaultShowingItemCount(section)
                                   ? juce::String(c->count)
                                   : juce::String(getSectionDefaultShowingItemCount(section)) +
                                         juce::String::fromUTF8(str_tr(" of ")) + juce::String(c->count);
    return getSectionHeaderName(section) + " (" + count + ")";
}

bool ObjectsByCategory::paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected)
{
    VylLookAndFeel *look = object_list_look(list);
    if (!look)
        return false;
    const t_catinfo *c = as_category(section);
    // The text stays empty for a section that has nothing more or less to show.
    const juce::String more = sectionShowsMoreOrLess(section) ? getSectionHeaderShowMoreText(section) : juce::String();
    look->paintSectionHeader(g, width, height, selected, headerTitle(section), true, c->open != 0,
                             getSectionHeaderFont(section), more, c->count > 0 && c->open);
    return true;
}

juce::String ObjectsByCategory::getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows)
{
    // A drag carries one entry, the first of the selected rows, or row 0 when none is given. In an
    // empty category there is no entry, and the description is empty.
    return object_list_drag(entryAt(section, rows.isEmpty() ? 0 : rows[0]));
}

} // namespace vyl::editor

void obc_initclass(void)
{
    // A second call does nothing; s_class is set at the very end, after the class is registered.
    if (s_class)
        return;
    // The class of the row records has to exist before a filter makes the first record.
    objectinfo_initclass();
    t_class *c =
        class_new("obc", as_method(obc_new), as_method(obc_free), sizeof(t_obc), nullptr, ATOMTYPE_GIMME, 0);
    // obc_new needs its arguments as a dictionary, which this flag asks for.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(obc_performfilter), "performfilter"},
        {as_method(obc_getcategories), "getcategories"},
        {as_method(obc_scrolltocategory), "scrolltocategory"},
        {as_method(obc_disclosecategory), "disclosecategory"},
        {as_method(obc_getname), "getname"},
        {as_method(obc_count), "count"},
    };
    // With ATOMTYPE_CANT the arguments go to the function as plain C values without a type check,
    // so callers must match each signature exactly.
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    const t_component_box_methods view_messages = {as_method(obc_newpatcherview), as_method(obc_freepatcherview),
                                                   nullptr, nullptr, nullptr};
    component_box_addmethods(c, &view_messages);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0 0 100 100");
    add_attr(c, "selectedname", "symbol", offsetof(t_obc, selectedname));
    add_attr(c, "fontname", "symbol", offsetof(t_obc, fontname));
    add_attr(c, "dragrole", "symbol", offsetof(t_obc, dragrole));
    add_attr(c, "scrollpos", "float64", offsetof(t_obc, scrollpos));
    class_register(sym("box"), c);
    s_class = c;
}
