/*
 * The tree component of "dict.view" and its two kinds of rows.  The rows
 * are built from a copy of the dictionary, so what is shown is a snapshot
 * that the next rebuild replaces.
 */
#include "dictionary_view_component.h"

#include <cstdio>
#include <cstring>

#include "dict_view_record.h"
#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/dictobj.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"

namespace vyl::editor::dictview {

namespace {

// Turns a dictionary into rows of a tree view and paints them. regenerateTree() clears the root,
// clones the dictionary found under the owner's name and walks the clone: addDictionaryToItem()
// and addAtomArrayToItem() call each other for nested values and hang branches and leaves on the
// parent they are given. The clone is freed straight after, so no row may keep a pointer into it;
// a leaf duplicates its list for that reason. Rows do their own indenting from depthOf() and take
// colours and font from the component, which falls back to black once its owner is gone.
constexpr int k_indent = 24;

bool only_plain_values(t_atomarray *array)
{
    // An empty array counts as plain, so it becomes a leaf with no value text rather than a
    // branch.
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    for (long i = 0; i < count; i++)
        if (atom_gettype(atoms + i) == ATOMTYPE_OBJ)
            return false;
    return true;
}

bool plain(const t_atom &a)
{
    const long type = atom_gettype(&a);
    return type == ATOMTYPE_LONG || type == ATOMTYPE_FLOAT || type == ATOMTYPE_SYM;
}

t_atom symbol_atom(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

juce::String text_of_atom(const t_atom &a)
{
    char *text = nullptr;
    long size = 0;
    atom_gettext(1, &a, &size, &text, 0);
    // Shows at most 511 characters of a single value. The text is copied into the result before
    // the buffer from atom_gettext is freed.
    juce::String result = juce::String::fromUTF8(text ? text : "").substring(0, 511);
    sysmem_freeptr(text);
    return result;
}

void draw_text(juce::Graphics &g, const juce::String &text, const juce::Font &font, int x, int w, int h)
{
    g.setFont(font);
    g.drawText(text, x, 0, std::max(0, w - x), h, juce::Justification::centredLeft, true);
}

} // namespace

// ---- Leaves ----

LeafItem::LeafItem(DictionaryViewComponent &v, const juce::String &n, const t_atom &a) : view(v), name(n), value(a)
{
    // An object atom must hold an atomarray, since it is cast without a check;
    // addAtomArrayToItem() is the only caller that passes one. The leaf owns the duplicate and
    // frees it in its destructor.
    if (atom_gettype(&a) == ATOMTYPE_OBJ && atom_getobj(&a))
        atom_setobj(&value, atomarray_duplicate(reinterpret_cast<t_atomarray *>(atom_getobj(&a))));
    // Lets the row background reach left of the item's own area.
    setDrawsInLeftMargin(true);
}

LeafItem::~LeafItem()
{
    if (atom_gettype(&value) == ATOMTYPE_OBJ && atom_getobj(&value))
        object_free(atom_getobj(&value));
}

juce::String LeafItem::valueText() const
{
    if (atom_gettype(&value) != ATOMTYPE_OBJ)
        return text_of_atom(value);
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(atom_getobj(&value)), &count, &atoms);
    juce::StringArray words;
    for (long i = 0; i < count; i++)
        words.add(juce::String::fromUTF8(atom_string(atoms + i)));
    return words.joinIntoString(" ");
}

void LeafItem::paintItem(juce::Graphics &g, int w, int h)
{
    view.paintRowBackground(g, *this, w, h, 0);
    // Top-level rows have depth 1 and start at 5; a leaf at depth 3 starts at 5 + 24 * 2 = 53.
    const int x = 5 + k_indent * (DictionaryViewComponent::depthOf(*this) - 1);
    const juce::String key = name + ": ";
    const juce::Font font = view.plainFont();
    g.setColour(view.colour("textcolor"));
    draw_text(g, key, font, x, w, h);
    draw_text(g, valueText(), font.boldened(), x + int(font.getStringWidthFloat(key)), w, h);
}

// ---- Branches ----

BranchItem::BranchItem(DictionaryViewComponent &v, const juce::String &name, long count) : view(v), label(name)
{
    // Only lists pass a count: a list "mixed" of two reads "mixed (2)", while dictionaries and the
    // root pass 0 and keep the bare name.
    if (count)
        label << " (" << juce::String(count) << ")";
    setLinesDrawnForSubItems(false);
    setDrawsInLeftMargin(true);
}

void BranchItem::paintItem(juce::Graphics &g, int w, int h)
{
    view.paintRowBackground(g, *this, w, h, view.getTree().getIndentSize());
    g.setColour(view.colour("textcolor"));
    draw_text(g, label, view.plainFont(), 30 + k_indent * (DictionaryViewComponent::depthOf(*this) - 1), w, h);
}

void BranchItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area, juce::Colour, bool)
{
    view.paintRowBackground(g, *this, int(area.getWidth()), int(area.getHeight()), 0);
    const float x0 = float(k_indent * (DictionaryViewComponent::depthOf(*this) - 1));
    const float m = area.getHeight() / 2;
    juce::Path triangle;
    if (isOpen())
        triangle.addTriangle(x0 + 9, m - 4, x0 + 13.5f, m + 4, x0 + 18, m - 4);
    else
        triangle.addTriangle(x0 + 10, m - 4.5f, x0 + 17, m, x0 + 10, m + 4.5f);
    g.setColour(view.colour("textcolor"));
    g.fillPath(triangle);
}

void BranchItem::itemClicked(const juce::MouseEvent &e)
{
    // Only the strip around the triangle toggles the branch: at depth 2, x0 is 24 and clicks
    // between 24 and 44 count. The label starts at x0 + 30, so clicking it does nothing here.
    const float x0 = float(k_indent * (DictionaryViewComponent::depthOf(*this) - 1));
    if (e.position.x > x0 && e.position.x < x0 + 20)
        setOpen(!isOpen());
}

// ---- The component ----

DictionaryViewComponent::DictionaryViewComponent(t_object *o) : owner(o)
{
    // The root must exist before showTreeView() hands it to the tree view, and both must exist
    // before regenerateTree(), which uses them unchecked.
    root = std::make_unique<BranchItem>(*this, "root", 0);
    showTreeView();
    root->setOpen(true);
    regenerateTree();
}

DictionaryViewComponent::~DictionaryViewComponent()
{
    // The tree view does not own its root item, so it must let go of it before either is
    // destroyed.
    if (tree)
        tree->setRootItem(nullptr);
    tree.reset();
    root.reset();
}

void DictionaryViewComponent::showTreeView()
{
    tree = std::make_unique<juce::TreeView>("");
    addAndMakeVisible(*tree);
    // The toolkit adds no indent, since the items add k_indent per level themselves when painting;
    // another value would indent the rows twice.
    tree->setIndentSize(0);
    tree->setDefaultOpenness(true);
    tree->setRootItem(root.get());
    tree->setRootItemVisible(false);
    tree->setMultiSelectEnabled(false);
    resized();
}

void DictionaryViewComponent::paint(juce::Graphics &g)
{
    g.fillAll(colour("bgcolor"));
}

void DictionaryViewComponent::resized()
{
    if (tree)
        tree->setBoundsInset(juce::BorderSize<int>());
}

juce::Colour DictionaryViewComponent::colour(const char *attribute) const
{
    t_jrgba c = {0, 0, 0, 1};
    if (owner)
        object_attr_getjrgba(owner, gensym(attribute), &c);
    return juce_color_from_jrgba(&c);
}

juce::Font DictionaryViewComponent::plainFont() const
{
    return juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), 13.0f, juce::Font::plain);
}

int DictionaryViewComponent::depthOf(const juce::TreeViewItem &item)
{
    // Counts ancestors, the hidden root included: a row directly under it has one and gets depth
    // 1. The root itself, with none, is raised to 1 so that offsets do not go negative.
    int depth = 0;
    for (const juce::TreeViewItem *up = item.getParentItem(); up; up = up->getParentItem())
        depth++;
    return depth < 1 ? 1 : depth;
}

void DictionaryViewComponent::paintRowBackground(juce::Graphics &g, const juce::TreeViewItem &item, int w, int h,
                                                 int margin)
{
    const int row = const_cast<juce::TreeViewItem &>(item).getRowNumberInTree();
    g.setColour(colour(row % 2 ? "bgcolor" : "stripecolor"));
    // Starts the fill at the left edge of the tree rather than of the item: an item at x 10 with
    // margin 4 gives left = -14, and a width of w + 14 still ends at w.
    const int left = -const_cast<juce::TreeViewItem &>(item).getItemPosition(false).getX() - margin;
    g.fillRect(left, 0, w - left, h);
}

void DictionaryViewComponent::regenerateTree()
{
    // Cleared before the lookup, so an empty name, an unknown one or a forgotten owner leaves an
    // empty tree.
    root->clearSubItems();
    t_symbol *name = owner ? shown_name(owner) : nullptr;
    t_dictionary *found = name && name->s_name[0] ? dictobj_findregistered_retain(name) : nullptr;
    if (found) {
        // The retained reference is needed only while cloning. Building from the clone keeps later
        // changes to the dictionary out of the walk.
        t_dictionary *copy = dictionary_clone(found);
        dictobj_release(found);
        if (copy) {
            addDictionaryToItem(copy, *root);
            object_free(copy);
        }
    }
    rebuilds++;
    tree->getViewport()->setViewPosition(0, 0);
    root->treeHasChanged();
}

void DictionaryViewComponent::addDictionaryToItem(t_dictionary *d, juce::TreeViewItem &parent)
{
    long count = 0;
    t_symbol **keys = nullptr;
    // The key list belongs to the caller and is freed at the end, so the loop skips entries with
    // continue and must not return early.
    if (dictionary_getkeys_ordered(d, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; i++) {
        t_atom a;
        if (dictionary_getatom(d, keys[i], &a) != KERNEL_ERR_NONE)
            continue;
        const juce::String key = juce::String::fromUTF8(keys[i]->s_name);
        if (plain(a)) {
            // The parent item owns what is added to it and deletes it in clearSubItems().
            parent.addSubItem(new LeafItem(*this, key, a));
            continue;
        }
        if (atom_gettype(&a) != ATOMTYPE_OBJ || !atom_getobj(&a))
            continue;
        auto *o = static_cast<t_object *>(atom_getobj(&a));
        t_symbol *kind = object_classname(o);
        if (kind == gensym("dictionary")) {
            auto *branch = new BranchItem(*this, key, 0);
            parent.addSubItem(branch);
            addDictionaryToItem(reinterpret_cast<t_dictionary *>(o), *branch);
        } else if (kind == gensym("atomarray"))
            addAtomArrayToItem(reinterpret_cast<t_atomarray *>(o), key, parent);
        else
            object_warn(nullptr, "unknown dictionary element type %s", kind ? kind->s_name : "?");
    }
    sysmem_freeptr(keys);
}

void DictionaryViewComponent::addAtomArrayToItem(t_atomarray *array, const juce::String &name,
                                                 juce::TreeViewItem &parent)
{
    if (only_plain_values(array)) {
        t_atom a;
        atom_setobj(&a, array);
        parent.addSubItem(new LeafItem(*this, name, a));
        return;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    auto *branch = new BranchItem(*this, name, count);
    parent.addSubItem(branch);
    for (long i = 0; i < count; i++) {
        // Positions count from 1 and follow the list index, so an element that makes no row leaves
        // a gap in the numbers.
        const juce::String position(i + 1);
        const t_atom &a = atoms[i];
        if (plain(a)) {
            branch->addSubItem(new LeafItem(*this, position, a));
            continue;
        }
        if (atom_gettype(&a) != ATOMTYPE_OBJ)
            continue;
        auto *o = static_cast<t_object *>(atom_getobj(&a));
        t_symbol *kind = o ? object_classname(o) : nullptr;
        if (!o)
            branch->addSubItem(new LeafItem(*this, position, symbol_atom("<empty>")));
        else if (kind == gensym("dictionary")) {
            auto *inner = new BranchItem(*this, position, 0);
            branch->addSubItem(inner);
            addDictionaryToItem(reinterpret_cast<t_dictionary *>(o), *inner);
        } else if (kind == gensym("atomarray"))
            addAtomArrayToItem(reinterpret_cast<t_atomarray *>(o), position, *branch);
        else if (kind == gensym("string")) {
            // Strings are cut to 255 bytes plus the terminator before they become a symbol.
            char text[256];
            std::snprintf(text, sizeof text, "%s", string_getptr(reinterpret_cast<t_string *>(o)));
            branch->addSubItem(new LeafItem(*this, position, symbol_atom(text)));
        } else
            branch->addSubItem(new LeafItem(*this, position,
                                            symbol_atom((std::string("<") + (kind ? kind->s_name : "") + ">").c_str())));
    }
}

} // namespace vyl::editor::dictview
