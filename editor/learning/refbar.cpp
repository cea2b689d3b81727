/*
 * The box class "refbar" and its list model.  The box keeps categories of
 * object-info rows built from a class's information (fixed keys in a fixed
 * order) or from an operator dictionary (one category per key).  A filter
 * marks the rows that show; rows of a section are addressed among its
 * marked rows.  A double-click opens a row's document or help; a
 * selection is set as attributes so that the box's clients hear of it.
 */
#include "vyl/internal/refbar.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/dictionary.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/component_box.h"
#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectinfo.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/refpage.h"
#include "vyl/translation.h"

namespace {

using vyl::editor::VylLookAndFeel;

// Feeds a sectioned list from categories of t_objectinfo rows. Each section handed to the list is
// a Category pointer passed as void *, and row numbers count the marked rows alone. Rows are built
// from a class's information in refbar_new or from a dictionary message, but a new category has a
// visible count of 0, so a filter has to run before it shows. filter sets the marks and the
// counts; marked_row turns a row number back into its row for drawing, opening, selecting and
// dragging.
struct Category {
    t_symbol *key = nullptr;
    t_symbol *displayname = nullptr;
    long visible = 0;
    std::vector<t_objectinfo *> rows;
    char open = 1;
    char showsall = 0;
};

constexpr size_t k_filterSize = 64; // 63 characters and the terminator

// The jbox must stay the first member, because as_box casts the object pointer straight to this
// struct.
struct t_refbarbox {
    t_jbox box;
    vyl::editor::refbarComponent *component; // the view owns it once handed over
    char contains[k_filterSize];
    char startswith[k_filterSize];
    t_symbol *selectedname, *fontname;
    double scrollpos;
    t_symbol *objectname, *classnamespace;
    // Owns the categories, in the order in which they are shown; the table below holds the same
    // pointers for finding one by key.
    std::vector<Category *> *categories;
    std::map<t_symbol *, Category *> *table;
    // The selected row as a pair: its category's key, then its name.
    t_atom selecteditem[2];
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_refbarbox *as_box(t_object *o)
{
    return reinterpret_cast<t_refbarbox *>(o);
}

Category *as_category(void *section)
{
    return static_cast<Category *>(section);
}

bool empty(t_symbol *s)
{
    return !s || !s->s_name[0];
}

/* ---- Categories ---- */

void free_categories(t_refbarbox *x)
{
    // Rows are kernel objects and go through object_free, while a Category is plain C++. The table
    // is cleared along with the vector because its pointers would otherwise dangle.
    for (Category *c : *x->categories) {
        for (t_objectinfo *row : c->rows)
            object_free(row);
        delete c;
    }
    x->categories->clear();
    x->table->clear();
}

/* A digest is kept unless it is the page skeleton's placeholder. */
t_symbol *usable_digest(t_dictionary *item)
{
    t_symbol *digest = nullptr;
    if (!item || dictionary_getsym(item, sym("digest"), &digest) != KERNEL_ERR_NONE || empty(digest))
        return nullptr;
    // Both spellings of the placeholder occur as tests here; such a row is treated as having no
    // digest.
    if (!std::strcmp(digest->s_name, "TEXT HERE") || !std::strcmp(digest->s_name, "TEXT_HERE"))
        return nullptr;
    return digest;
}

// Makes one row for each key in dictionary order, apart from OBJARG_NAME. The kind is stored as
// the row's dragrole, which later decides its icon, its text and what a double-click opens.
void add_rows(t_refbarbox *x, Category *c, t_dictionary *entries, t_symbol *kind)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (!entries || dictionary_getkeys_ordered(entries, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i) {
        if (keys[i] == sym("OBJARG_NAME"))
            continue;
        t_objectinfo *row = objectinfo_new();
        if (!row)
            continue;
        row->name = keys[i];
        row->classnamespace = x->classnamespace;
        row->dragrole = kind;
        // An entry without a dictionary of its own still gets a row, with its key as the name and
        // no digest.
        t_dictionary *item = refpage_subdictionary(entries, keys[i]);
        t_symbol *display = nullptr;
        if (item && dictionary_getsym(item, sym("displayname"), &display) == KERNEL_ERR_NONE && !empty(display))
            row->displayname = display;
        row->digest = usable_digest(item);
        c->rows.push_back(row);
    }
    dictionary_freekeys(entries, count, keys);
}

/* Each entry of "seealsos" that is a dictionary is a group of rows whose
   kind is its key; anything else there is skipped. */
void add_seealso_rows(t_refbarbox *x, Category *c, t_dictionary *groups)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (!groups || dictionary_getkeys_ordered(groups, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i)
        add_rows(x, c, refpage_subdictionary(groups, keys[i]), keys[i]);
    dictionary_freekeys(groups, count, keys);
}

// The returned pointer stays good while more categories are added, since the vector holds pointers
// and not the categories themselves.
Category *add_category(t_refbarbox *x, t_symbol *key, t_symbol *displayname)
{
    auto *c = new Category;
    c->key = key;
    c->displayname = displayname;
    x->categories->push_back(c);
    (*x->table)[key] = c;
    return c;
}

// Makes the nine categories even when the information lacks some of them; one without rows has a
// visible count of 0, which hides its header. A null kind selects the see-also layout, where the
// kinds come from the keys, while "" means rows with no kind.
void build_class_categories(t_refbarbox *x, t_dictionary *info)
{
    static const struct {
        const char *key, *display, *kind;
    } fixed[] = {
        {"inlets", "Inlets", ""},          {"outlets", "Outlets", ""},         {"objargs", "Arguments", "argument"},
        {"methods", "Messages", "message"}, {"attributes", "Attributes", "attribute"}, {"examples", "Examples", ""},
        {"seealsos", "See Also", nullptr}, {"tags", "Tags", ""},               {"constructors", "Constructors", ""},
    };
    for (const auto &f : fixed) {
        Category *c = add_category(x, sym(f.key), gensym_tr(f.display));
        t_dictionary *entries = refpage_subdictionary(info, c->key);
        if (f.kind)
            add_rows(x, c, entries, sym(f.kind));
        else
            add_seealso_rows(x, c, entries);
    }
}

/* ---- Filtering ---- */

bool passes(const t_objectinfo *row, const char *contains, const char *startswith)
{
    const char *name = row->name ? row->name->s_name : "";
    if (startswith && startswith[0] && std::strncmp(name, startswith, std::strlen(startswith)) != 0)
        return false;
    if (contains && contains[0] && !std::strstr(name, contains) &&
        !(row->digest && std::strstr(row->digest->s_name, contains)))
        return false;
    return true;
}

void refresh(t_refbarbox *x)
{
    if (x->component)
        x->component->getList().updateContent();
    if (x->component)
        x->component->repaint();
}

// Recounts visible together with the marks, which must agree because marked_row relies on both. If
// the second of three rows fails, the marks are 1, 0, 1, visible is 2, and row 1 is the third
// entry.
void filter(t_refbarbox *x, const char *contains, const char *startswith)
{
    for (Category *c : *x->categories) {
        c->visible = 0;
        for (t_objectinfo *row : c->rows) {
            row->marked = passes(row, contains, startswith) ? 1 : 0;
            c->visible += row->marked;
        }
    }
    refresh(x);
}

/* The text is kept up to 63 bytes, cut at a character boundary. */
void store_filter(char *to, t_symbol *text)
{
    const char *from = text ? text->s_name : "";
    size_t n = std::strlen(from);
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character sits at bytes
    // 62 and 63, n starts at 63 on its second byte and steps back to 62, so the character is
    // dropped whole.
    if (n > k_filterSize - 1) {
        n = k_filterSize - 1;
        while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(to, from, n);
    to[n] = 0;
}

void refbar_filter_contains(t_refbarbox *x, t_symbol *text)
{
    store_filter(x->contains, text);
    // Filters with the stored, possibly shortened text. The two filters do not combine: this one
    // ignores the stored prefix, and the prefix filter ignores the stored "contains" text.
    filter(x, x->contains, nullptr);
}

void refbar_filter_startswith(t_refbarbox *x, t_symbol *text)
{
    store_filter(x->startswith, text);
    filter(x, nullptr, x->startswith);
}

/* ---- Messages ---- */

void refbar_dictionary_categories(t_refbarbox *x, t_dictionary *d)
{
    free_categories(x);
    long count = 0;
    t_symbol **keys = nullptr;
    if (d && dictionary_getkeys_ordered(d, &count, &keys) == KERNEL_ERR_NONE) {
        for (long i = 0; i < count; ++i)
            add_rows(x, add_category(x, keys[i], gensym_tr(keys[i]->s_name)), refpage_subdictionary(d, keys[i]),
                     sym("object"));
        dictionary_freekeys(d, count, keys);
    }
    refresh(x);
}

// The array is allocated here and is the caller's to free with sysmem_freeptr; the symbols in it
// are not. With no categories the count is 0 and the array null.
void refbar_getcategories(t_refbarbox *x, long *count, t_symbol ***keys)
{
    *count = long(x->categories->size());
    *keys = nullptr;
    if (!*count)
        return;
    *keys = reinterpret_cast<t_symbol **>(sysmem_newptr(*count * long(sizeof(t_symbol *))));
    for (long i = 0; i < *count; ++i)
        (*keys)[i] = (*x->categories)[size_t(i)]->key;
}

void refbar_scrolltocategory(t_refbarbox *x, t_symbol *key)
{
    auto found = x->table->find(key);
    if (found != x->table->end() && x->component)
        x->component->getList().scrollToSectionHeader(found->second);
}

void refbar_newpatcherview(t_refbarbox *x, t_object *view)
{
    auto *component = new vyl::editor::refbarComponent(&x->box.b_ob);
    component->setVisible(true);
    x->component = component;
    object_method(view, sym("setcontainedcomponent"), x, component);
    // The empty prefix passes every row, so this marks them and sets the counts for the new list.
    // Without it the categories built in refbar_new would stay hidden.
    refbar_filter_startswith(x, sym(""));
}

void refbar_freepatcherview(t_refbarbox *x, t_object *)
{
    // Later filters still update the marks, but refresh finds no list to tell.
    x->component = nullptr;
}

void *refbar_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_refbarbox *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // Made before jbox_new, because a failure there leads through object_free to refbar_free,
    // which walks and deletes them.
    x->categories = new std::vector<Category *>;
    x->table = new std::map<t_symbol *, Category *>;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Real empty symbols instead of null, set before the dictionary is read so that saved values
    // replace them.
    x->selectedname = x->fontname = x->objectname = x->classnamespace = sym("");
    atom_setsym(x->selecteditem, sym(""));
    atom_setsym(x->selecteditem + 1, sym(""));
    attr_dictionary_process(x, d);
    if (empty(x->classnamespace))
        x->classnamespace = sym("box");
    // Needs objectname and classnamespace, so it has to follow the dictionary and the fallback to
    // "box". If nothing is found the box starts without categories, and "dictionary_categories"
    // can fill it later.
    if (t_dictionary *info = object_refpage_get_class_info_fromclassname_ex(x->classnamespace, x->objectname))
        build_class_categories(x, info);
    jbox_ready(&x->box);
    return x;
}

/* A component still shown belongs to its view, which deletes it. */
void refbar_free(t_refbarbox *x)
{
    x->component = nullptr;
    jbox_free(&x->box);
    // free_categories walks the vector and clears the table, so both must still exist here.
    if (x->categories)
        free_categories(x);
    delete x->categories;
    delete x->table;
}

// These attributes have no accessors, so writing one just stores the value: a new objectname does
// not rebuild the categories.
void add_attr(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, sym(type), 0, nullptr, nullptr, static_cast<long>(offset)));
}

/* ---- Rows ---- */

t_objectinfo *marked_row(void *section, int row)
{
    Category *c = as_category(section);
    if (!c || row < 0)
        return nullptr;
    // The number goes down on marked rows alone, as && skips the decrement for the rest. With
    // marks 1, 0, 1 and row 1, the first entry lowers it to 0, the second is passed over and the
    // third is returned.
    for (t_objectinfo *info : c->rows)
        if (info->marked && row-- == 0)
            return info;
    return nullptr;
}

// Turns a missing kind into the empty symbol, so callers can compare it and read its name without
// a null test.
t_symbol *kind_of(const t_objectinfo *row)
{
    return row->dragrole ? row->dragrole : sym("");
}

bool is_document(t_symbol *kind)
{
    return kind == sym("vignette") || kind == sym("tutorial") || kind == sym("topic");
}

t_symbol *shown_name(const t_objectinfo *row)
{
    return empty(row->displayname) ? row->name : row->displayname;
}

/* The digest of a row without one comes from the class information of its
   name; a row found to have none keeps the empty symbol, so it is asked
   once. */
void look_up_digest(t_objectinfo *row)
{
    // Null means not yet asked, the empty symbol means asked and none found; that is why later
    // tests use empty() and not a null check.
    if (row->digest)
        return;
    t_symbol *ns = empty(row->classnamespace) ? sym("box") : row->classnamespace;
    t_dictionary *info = object_refpage_get_class_info_fromclassname_ex(ns, row->name);
    t_symbol *digest = usable_digest(info);
    row->digest = digest ? digest : sym("");
    if (info)
        objectinfo_setdictionary(row, info);
}

juce::Image icon_of(t_symbol *kind)
{
    // The two special patcher kinds share the plain patcher's icon. A kind without an icon gives a
    // null image.
    if (kind == sym("pfft_patcher") || kind == sym("poly_patcher"))
        kind = sym("patcher");
    t_jsurface *surface = empty(kind) ? nullptr : filekind_nametoicon(kind);
    return surface ? jgraphics_image_from_surface(surface) : juce::Image();
}

} // namespace

namespace vyl::editor {

/* ---- The model ---- */

int refbar::getNumSections()
{
    return int(as_box(box)->categories->size());
}

// The pointer is the list's handle for a section in the calls below. It stays valid until
// free_categories runs, so it must not be kept across a "dictionary_categories" message.
void *refbar::getSectionAtIndex(int index)
{
    auto *categories = as_box(box)->categories;
    return index >= 0 && size_t(index) < categories->size() ? (*categories)[size_t(index)] : nullptr;
}

bool refbar::isSectionOpen(void *section)
{
    return as_category(section)->open != 0;
}

void refbar::sectionSetOpen(void *section, bool open)
{
    as_category(section)->open = open ? 1 : 0;
}

bool refbar::sectionShowsAll(void *section)
{
    return as_category(section)->showsall != 0;
}

void refbar::sectionSetShowsAll(void *section, bool showAll)
{
    as_category(section)->showsall = showAll ? 1 : 0;
}

bool refbar::isSectionHeaderVisible(void *section)
{
    return as_category(section)->visible > 0;
}

// Must equal the number of rows marked_row can find, which filter ensures.
int refbar::getNumRowsForSection(void *section)
{
    return int(as_category(section)->visible);
}

juce::String refbar::getSectionHeaderName(void *section)
{
    return juce::String::fromUTF8(as_category(section)->displayname->s_name);
}

juce::Font refbar::getSectionHeaderFont(void *)
{
    return VylLookAndFeel::systemFont(14.0f, juce::Font::bold);
}

void refbar::getSectionItem(void *section, int row, juce::Image &icon, juce::Image *, juce::String &text,
                            juce::String &secondText)
{
    t_objectinfo *info = marked_row(section, row);
    text.clear();
    secondText.clear();
    if (!info)
        return;
    t_symbol *kind = kind_of(info);
    icon = icon_of(kind);
    // A document shows its digest as the main text, or its name when it has none, and leaves the
    // second text empty. No class information is looked up for it.
    if (is_document(kind)) {
        text = juce::String::fromUTF8((!empty(info->digest) ? info->digest : shown_name(info))->s_name);
        return;
    }
    text = juce::String::fromUTF8(shown_name(info)->s_name);
    // Done when a row's content is asked for and not when rows are built, so rows that are not
    // asked for cost no lookup.
    look_up_digest(info);
    if (!empty(info->digest))
        secondText = juce::String::fromUTF8(info->digest->s_name);
}

_objectinfo *refbar::getRow(void *section, int row)
{
    return marked_row(section, row);
}

void refbar::sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &)
{
    openRow(section, row);
}

void refbar::openRow(void *section, int row)
{
    t_objectinfo *info = marked_row(section, row);
    // Rows from a namespace other than "box" do not open; an empty namespace counts as "box".
    if (!info || !(empty(info->classnamespace) || info->classnamespace == sym("box")))
        return;
    t_symbol *kind = kind_of(info);
    // "tutorial" is tested first because is_document accepts it too. A tutorial named intro opens
    // intro.vyltut.xml, while a vignette or topic of that name opens intro.vylvig.xml.
    const char *suffix = kind == sym("tutorial") ? ".vyltut.xml" : is_document(kind) ? ".vylvig.xml" : nullptr;
    if (suffix) {
        t_object *application = sym("vyl")->s_thing;
        const std::string file = std::string(info->name->s_name) + suffix;
        if (application)
            object_method(application, sym("showdoc"), gensym(file.c_str()));
    } else if (kind == sym("object")) {
        // Carries the row's object while the help opens; the begin and the end must stay paired
        // around the call.
        eventcontext_begin(EVENTCONTEXT_CLASS_HELP, 0, 0, &info->ob);
        classname_openhelp(shown_name(info)->s_name);
        eventcontext_end();
    }
}

void refbar::selectedRowsChangedInSection(void *section, int row)
{
    t_objectinfo *info = marked_row(section, row);
    // When no row matches, the attributes keep the last selection.
    if (!info)
        return;
    t_atom pair[2];
    atom_setsym(pair, as_category(section)->key);
    atom_setsym(pair + 1, info->name);
    // Set through the attribute calls and not by writing the fields, since that is what notifies
    // clients. selectedname goes first, so a client that reacts to selecteditem already finds the
    // new name.
    object_attr_setsym(box, sym("selectedname"), info->name);
    object_attr_setvalueof(box, sym("selecteditem"), 2, pair);
}

bool refbar::paintSectionRowItem(void *section, int row, juce::Graphics &g, int width, int height, bool selected)
{
    juce::Image icon;
    juce::String text, digest;
    getSectionItem(section, row, icon, nullptr, text, digest);
    // Selection wins over the stripes; otherwise odd and even rows alternate. The plain fillRect
    // below uses this colour.
    g.setColour(VylLookAndFeel::namedColour(selected         ? "inspector_selectedrow"
                                            : row % 2 ? "inspector_background"
                                                      : "refbar_stripe2"));
    const juce::Font font = getSectionItemFont(section, row);
    // Without a VylLookAndFeel just the background is filled, with no icon or text.
    auto &feel = list ? list->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    if (auto *look = dynamic_cast<VylLookAndFeel *>(&feel))
        look->paintRowItem(g, width, height, selected, row % 2 != 0, font, icon, juce::Image(), text, digest, true);
    else
        g.fillRect(0, 0, width, height);
    return true;
}

bool refbar::paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected)
{
    g.fillAll(VylLookAndFeel::namedColour("inspector_header_background"));
    g.setColour(VylLookAndFeel::namedColour("inspector_headerline"));
    g.fillRect(0, 0, width, 1);
    drawDisclosureTriangle(section, g, width, height, isSectionOpen(section), selected, false);
    // The name starts at x = 26, so at 27 one pixel is left for it; anything narrower shows the
    // triangle alone.
    if (width < 27)
        return true;
    g.setFont(getSectionHeaderFont(section));
    g.setColour(VylLookAndFeel::namedColour("vylwindow_posttext"));
    g.drawText(getSectionHeaderName(section), 26, 0, width - 26, height - 1, juce::Justification::centredLeft, true);
    return true;
}

juce::Colour refbar::getSectionHeaderBackgroundColour(void *, bool)
{
    return VylLookAndFeel::namedColour("refbar_headerline");
}

juce::Colour refbar::getSectionHeaderTextColour(void *, bool)
{
    return VylLookAndFeel::namedColour("vylwindow_posttext");
}

juce::Colour refbar::getSectionItemTextColour(void *, int, bool)
{
    return VylLookAndFeel::namedColour("vylwindow_posttext");
}

juce::String refbar::getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows)
{
    // Drags one row, the first of the selected ones; an empty set falls back to row 0. If that row
    // does not exist, the empty description is returned.
    t_objectinfo *info = marked_row(section, rows.isEmpty() ? 0 : rows[0]);
    t_object *drag = info ? jdrag_new() : nullptr;
    if (!drag)
        return {};
    jdrag_addsource(drag, &info->ob, 0);
    return juce::String::fromUTF8(jdrag_tostring(drag));
}

} // namespace vyl::editor

void refbar_initclass()
{
    if (s_class)
        return;
    // Rows are made with objectinfo_new, so their class is set up before a refbar can exist.
    objectinfo_initclass();
    t_class *c = class_new("refbar", as_method(refbar_new), as_method(refbar_free), sizeof(t_refbarbox), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(refbar_dictionary_categories), "dictionary_categories"},
        {as_method(refbar_filter_contains), "perform_filter_contains"},
        {as_method(refbar_filter_startswith), "perform_filter_startswith"},
        {as_method(refbar_getcategories), "getcategories"},
        {as_method(refbar_scrolltocategory), "scrolltocategory"},
    };
    // The handlers take C pointers and not atoms, hence ATOMTYPE_CANT: they are called from code
    // with object_method.
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    const t_component_box_methods view_messages = {as_method(refbar_newpatcherview), as_method(refbar_freepatcherview),
                                                   nullptr, nullptr, nullptr};
    component_box_addmethods(c, &view_messages);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0 0 100 100");
    add_attr(c, "fontname", "symbol", offsetof(t_refbarbox, fontname));
    add_attr(c, "selectedname", "symbol", offsetof(t_refbarbox, selectedname));
    class_addattr(c, attr_offset_array_new("selecteditem", sym("atom"), 2, 0, nullptr, nullptr, 0,
                                           static_cast<long>(offsetof(t_refbarbox, selecteditem))));
    add_attr(c, "scrollpos", "float64", offsetof(t_refbarbox, scrollpos));
    add_attr(c, "objectname", "symbol", offsetof(t_refbarbox, objectname));
    add_attr(c, "classnamespace", "symbol", offsetof(t_refbarbox, classnamespace));
    class_register(sym("box"), c);
    // Set last: refbar_new allocates from it, and the test at the top uses it to make a second
    // call do nothing.
    s_class = c;
}
