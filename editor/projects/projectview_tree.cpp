/*
 * The project window's tree: the component that rebuilds it from the
 * project's answers with the filter and sort order, the tree view, and the
 * two kinds of row (a category's header, an item) with their painting,
 * clicks, keys, drags and drops.
 */
#include "vyl/internal/projectview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jgraphics.h"
#include "vyl/jmenu.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::VylLookAndFeel;

// Draws a project as a tree and reports what the user does back to the project by messages.
// regenerateTree() asks for the categories and their items, makes a header for each category with
// rows to show, and in the explicit view adds implicit items as children. Rows keep only a
// category pointer and a name and ask the project again when painted, clicked or dragged. A
// rebuild deletes the rows, so the selection is handed to the project first, and a row that
// triggers a rebuild must not use itself afterwards. The row height is one value shared by all the
// trees.
double s_item_height = 24.0;

/* Item flags the rows show. */
enum : long {
    // The project fills these bits in for ProjectItem::paintItem(), where they choose the font,
    // the colour, the fading and the frame.
    ITEM_TOPLEVEL = 1,
    ITEM_EXPLICIT = 2,
    ITEM_LOCAL = 4,
    ITEM_MISSING = 8,
    ITEM_MISMATCH = 16,
    ITEM_MARKED = 32,
};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

juce::Colour colour(const char *name)
{
    return VylLookAndFeel::namedColour(name);
}

long answer_of(void *value)
{
    // object_method() answers in a pointer-sized value; this reads a number out of it, and
    // as_arg() packs one in for the other direction.
    return static_cast<long>(reinterpret_cast<t_ptr_int>(value));
}

void *as_arg(long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

/* One implicit item as the project hands it over. */
struct t_implicit {
    // The project's records are read through this layout by a plain cast, so the order and types
    // of the two fields must match what the project allocates.
    void *category;
    t_symbol *name;
};

juce::String lowered(t_symbol *name)
{
    return juce::String::fromUTF8(name ? name->s_name : "").toLowerCase();
}

bool matches(t_symbol *name, const juce::String &filter)
{
    // The filter has to be lower case already, since only the name is lowered here. An empty
    // filter lets each name through.
    return filter.isEmpty() || lowered(name).contains(filter);
}

int compare_names(t_symbol *a, t_symbol *b)
{
    // Case is ignored, so "Kick" and "kick" compare as equal. Neither symbol may be null.
    return juce::String::fromUTF8(a->s_name).compareIgnoreCase(juce::String::fromUTF8(b->s_name));
}

/* The item names of a category, as atoms the caller frees; false without. */
bool items_for(t_object *project, void *category, bool explicitOnly, long &count, t_atom *&atoms)
{
    count = 0;
    atoms = nullptr;
    const char *message = explicitOnly ? "getexplicititemsforcategory" : "getitemsforcategory";
    const long err = answer_of(object_method(project, sym(message), category, &count, &atoms));
    // An error, an empty list and a missing list are treated alike. The atoms are released here,
    // so the caller has something to free only after a true answer.
    if (err != 0 || count <= 0 || !atoms) {
        sysmem_freeptr(atoms);
        atoms = nullptr;
        count = 0;
        return false;
    }
    return true;
}

juce::Path triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle(x1, y1, x2, y2, x3, y3);
    return p;
}

/* The dropped paths as symbols, in form C. */
std::vector<t_atom> file_atoms(const juce::StringArray &files)
{
    std::vector<t_atom> atoms(static_cast<size_t>(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        const char *path = files[i].toRawUTF8();
        char *conformed = nullptr;
        long length = 0;
        // Only an answer of 1 counts as a converted copy. The symbol keeps its own text, so the
        // copy can be freed right after it is made; otherwise the path is used as it came.
        const bool changed = vylstring_conform(path, long(std::strlen(path)), &conformed, &length) == 1;
        atom_setsym(&atoms[static_cast<size_t>(i)], gensym(changed && conformed ? conformed : path));
        if (changed)
            sysmem_freeptr(conformed);
    }
    return atoms;
}

} // namespace

namespace vyl::editor {

juce::String filtertext_tolower(const char *text)
{
    const juce::String source = juce::String::fromUTF8(text ? text : "");
    juce::String out;
    // The text is walked by whole characters, not bytes, so letters outside ASCII survive. White
    // space is dropped wherever it stands: " My File" becomes "myfile".
    for (juce::String::CharPointerType p = source.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (!juce::CharacterFunctions::isWhitespace(c))
            out += juce::CharacterFunctions::toLowerCase(c);
    }
    return out;
}

double projectview_item_height()
{
    return s_item_height;
}

void projectview_set_item_height(double height)
{
    s_item_height = height;
}

/* ---- The tree view ---- */

ProjectViewTreeView::ProjectViewTreeView(t_object *view) : view(view)
{
    // Rows get no indent from the tree because they paint their icons and text at fixed offsets
    // and test clicks against a fixed x.
    setIndentSize(0);
    setDefaultOpenness(true);
    // The root is a header row that only holds the categories, so it is hidden.
    setRootItemVisible(false);
    setMultiSelectEnabled(false);
    setColour(juce::TreeView::selectedItemBackgroundColourId, colour("inspector_selectedrow"));
    setColour(juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
}

void ProjectViewTreeView::mouseDown(const juce::MouseEvent &e)
{
    // Without a view nobody could show the menu, so the click is then handled as an ordinary one.
    if (!e.mods.isPopupMenu() || !view)
        return juce::TreeView::mouseDown(e);
    if (t_jmenu *menu = jmenu_lookup(sym("addprojectitem"))) {
        const juce::Point<int> at = e.getScreenPosition();
        object_method(view, sym("popupmenu"), menu, as_arg(at.x), as_arg(at.y));
    }
}

/* ---- The component ---- */

ProjectViewComponent::ProjectViewComponent(t_projectview *box, t_object *view, t_object *project)
    : root(std::make_unique<ProjectCategoryHeaderItem>(this, project, nullptr, true)),
      tree(std::make_unique<ProjectViewTreeView>(view)), box(box), view(view), project(project)
{
    // The tree view only points at the root; the component owns both of them.
    tree->setRootItem(root.get());
    addAndMakeVisible(*tree);
    regenerateTree();
}

ProjectViewComponent::~ProjectViewComponent()
{
    // The tree has to let go of the root before the two are destroyed, or it could reach a deleted
    // row.
    tree->setRootItem(nullptr);
}

bool ProjectViewComponent::explicitView() const
{
    // View mode 0 is the explicit one. Without a project the answer is false.
    return project && object_attr_getchar(project, sym("viewmode")) == 0;
}

void ProjectViewComponent::regenerateTree()
{
    if (!tree)
        return;
    bool restore = false;
    if (auto *selected = dynamic_cast<ProjectItem *>(tree->getSelectedItem(0))) {
        // The project has to remember the selection now, because clearing the root deletes the
        // selected row.
        object_method(project, sym("regenerate_cacheselection"), selected->getCategory(), selected->getName());
        restore = true;
    }
    // This deletes the rows with their children, so row pointers kept from before are invalid from
    // here on.
    root->clearSubItems();
    if (project) {
        const juce::String filter = filtertext_tolower(box && box->filtertext ? box->filtertext->s_name : "");
        const bool explicitOnly = explicitView();
        const long categories = answer_of(object_method(project, sym("getnumcategories")));
        for (long c = 0; c < categories; ++c) {
            const long sortmode = static_cast<long>(object_attr_getlong(project, sym("sortmode")));
            void *category = object_method(project, sym("getcategoryreference"), as_arg(c));
            long count = 0;
            t_atom *names = nullptr;
            // A category without items gets no header.
            if (!items_for(project, category, explicitOnly, count, names))
                continue;
            auto header = std::make_unique<ProjectCategoryHeaderItem>(this, project, category, false);
            // These pointers own their rows until addSubItem() below passes them to the header.
            // They are collected first so that insertRow() can sort them.
            std::vector<ProjectItem *> rows;
            for (long i = 0; i < count; ++i)
                if (ProjectItem *row = makeItemRow(category, atom_getsym(names + i), filter, explicitOnly))
                    insertRow(rows, row, sortmode);
            sysmem_freeptr(names);
            for (ProjectItem *row : rows)
                header->addSubItem(row);
            // If the filter left no rows the header is not released, and its unique_ptr deletes
            // it, so an empty category does not show.
            if (!rows.empty())
                root->addSubItem(header.release());
        }
    }
    // This has to follow the filling of the root, since there are no rows to select before that.
    if (restore)
        object_method(project, sym("regenerate_restoreselection"));
    root->treeHasChanged();
    repaint();
}

/* The row of an item with its implicit children, or null when the filter
   leaves it out. */
ProjectItem *ProjectViewComponent::makeItemRow(void *category, t_symbol *name, const juce::String &filter,
                                               bool explicitOnly)
{
    // The row is held by a unique_ptr, so one that the filter rejects is deleted on the way out.
    auto row = std::make_unique<ProjectItem>(this, project, category, name);
    if (explicitOnly)
        addImplicitChildren(*row, category, name, filter);
    // A row also stays for the sake of its children: with the filter "kick", an item "main" is
    // kept if its child "kick.wav" matched.
    if (filter.isEmpty() || row->getNumSubItems() > 0 || matches(name, filter))
        return row.release();
    return nullptr;
}

/* Children sorted by name within each run of one category. */
void ProjectViewComponent::addImplicitChildren(ProjectItem &row, void *category, t_symbol *name,
                                               const juce::String &filter)
{
    long count = 0;
    t_atom *records = nullptr;
    // The outer array is released on an error too. On success each record is a separate block and
    // is freed in the loop, the array after it.
    if (answer_of(object_method(project, sym("getimplicititemsforcategoryitem"), category, name, &count, &records)) != 0) {
        sysmem_freeptr(records);
        return;
    }
    std::vector<t_implicit> run;
    // Sorts the collected run, adds it to the row and empties it for the next category. Equal
    // names keep the project's order.
    auto flush = [&] {
        std::stable_sort(run.begin(), run.end(),
                         [](const t_implicit &a, const t_implicit &b) { return compare_names(a.name, b.name) < 0; });
        for (const t_implicit &r : run)
            row.addSubItem(new ProjectItem(this, project, r.category, r.name));
        run.clear();
    };
    for (long i = 0; records && i < count; ++i) {
        auto *record = reinterpret_cast<t_implicit *>(atom_getobj(records + i));
        if (!record)
            continue;
        // A change of category closes the run, so categories keep the order the project gave.
        // Items b and a of one category followed by c of another come out as a, b, c.
        if (!run.empty() && run.back().category != record->category)
            flush();
        // Children are filtered by their own names, even if the parent's name matches. The record
        // is copied into the run, which is why it can be freed next.
        if (matches(record->name, filter))
            run.push_back(*record);
        sysmem_freeptr(record);
    }
    // The last run has no following category to close it.
    flush();
    sysmem_freeptr(records);
}

void ProjectViewComponent::insertRow(std::vector<ProjectItem *> &rows, ProjectItem *row, long sortmode)
{
    // Sort mode 0 keeps the order in which the project lists its items.
    if (sortmode == 0)
        return rows.push_back(row);
    // Tells whether an existing row stays ahead of the new one: ascending for mode 1, descending
    // for other modes. Equality counts as staying ahead, so equal names keep their arrival order.
    auto after = [&](ProjectItem *existing) {
        const int order = compare_names(existing->getName(), row->getName());
        return sortmode == 1 ? order <= 0 : order >= 0;
    };
    // This works because the rows are already sorted by the same rule. In mode 1, inserting b into
    // a, c passes a, stops at c and places b between them.
    auto at = std::find_if_not(rows.begin(), rows.end(), after);
    rows.insert(at, row);
}

void ProjectViewComponent::paint(juce::Graphics &g)
{
    // The large plus sign is meant for an empty tree, and is left out when the component is less
    // than 21 pixels high.
    if (root->getNumSubItems() > 0 || getHeight() < 21)
        return;
    g.setColour(colour("toolbar_enabled_off"));
    g.setFont(VylLookAndFeel::systemFont(96.0f, juce::Font::bold));
    g.drawText("+", getLocalBounds().withTrimmedLeft(4), juce::Justification::centred, false);
}

void ProjectViewComponent::resized()
{
    tree->setBounds(getLocalBounds());
}

bool ProjectViewComponent::keyPressed(const juce::KeyPress &key)
{
    if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey)
        return false;
    if (auto *selected = dynamic_cast<ProjectItem *>(tree->getSelectedItem(0))) {
        // Both values are read before the row is deselected and the item deleted, as the project
        // may rebuild the tree in answer and delete the row.
        void *category = selected->getCategory();
        t_symbol *name = selected->getName();
        // Deselecting makes the row report an empty selection, so the project drops the item as
        // its selection before it is asked to delete it.
        selected->setSelected(false, true);
        object_method(project, sym("deleteitem"), category, name);
    }
    // The key is reported as not consumed even after a deletion, so it travels on to the parent
    // components.
    return false;
}

/* The project's menu popped up at the click; the chosen index or -1.  The
   names are the window's to free. */
long ProjectViewComponent::popupMenu(const juce::MouseEvent &e, long count, t_symbol **names)
{
    long chosen = -1;
    if (names && count > 0 && view) {
        const juce::Point<int> at = e.getScreenPosition();
        chosen = jmenu_proxy_popup(count, names, view, at.x, at.y);
    }
    // The array is freed whether or not a menu was shown, so callers must not use it after this
    // call.
    sysmem_freeptr(names);
    return chosen;
}

/* ---- Drags ---- */

/* The drag's text with the box as its source, empty when the project does
   not let the row go. */
juce::String ProjectViewComponent::dragDescription(void *category, t_symbol *name)
{
    t_object *drag = jdrag_new();
    t_symbol *dragname = nullptr, *role = nullptr;
    // An empty description keeps the toolkit from starting a drag at all.
    if (!drag || !answer_of(object_method(project, sym("getdragdescription"), category, name, &dragname, &role)))
        return {};
    if (box) {
        // The role is stored straight in the box, while the name goes through its "setname"
        // message. A receiver of the drag can then ask the box, which is the drag's source, for
        // both.
        box->dragrole = role ? role : sym("");
        object_method(box, sym("setname"), dragname ? dragname : sym(""));
        jdrag_addsource(drag, reinterpret_cast<t_object *>(box), 0);
    }
    return juce::String::fromUTF8(jdrag_tostring(drag));
}

/* ---- Header rows ---- */

ProjectCategoryHeaderItem::ProjectCategoryHeaderItem(ProjectViewComponent *component, t_object *project,
                                                     void *category, bool isRoot)
    : component(component), project(project), category(category), isRoot(isRoot)
{
}

void ProjectCategoryHeaderItem::paintItem(juce::Graphics &g, int width, int height)
{
    g.fillAll(colour("inspector_header_background"));
    g.setColour(colour("inspector_headerline"));
    g.fillRect(0, 0, width, 1);
    t_symbol *text = nullptr;
    object_method(project, sym("getcategoryheadername"), category, &text);
    // Without a name the row still has its background and top line, which were drawn before.
    if (!text)
        return;
    g.setColour(colour("vylwindow_posttext"));
    g.setFont(VylLookAndFeel::systemFont(15.0f, juce::Font::bold));
    // The text starts at 29 to leave room for the triangle, which ends at 18.
    g.drawText(juce::String::fromUTF8(text->s_name), 29, 0, width - 29, height - 1,
               juce::Justification::centredLeft, true);
}

void ProjectCategoryHeaderItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                                                     juce::Colour, bool)
{
    g.setColour(colour("inspector_header_background"));
    g.fillRect(area);
    const float m = area.getCentreY();
    g.setColour(juce::Colours::white);
    // An open header points down, a closed one to the right. With m at 12, the open triangle has
    // its base at y 8 and its tip at y 16.
    g.fillPath(isOpen() ? triangle(9, m - 4, 13.5f, m + 4, 18, m - 4) : triangle(10, m - 4.5f, 17, m, 10, m + 4.5f));
}

void ProjectCategoryHeaderItem::itemClicked(const juce::MouseEvent &e)
{
    if (e.mods.isPopupMenu()) {
        long count = 0;
        t_symbol **names = nullptr;
        object_method(project, sym("getheadercontextualmenu"), category, &count, &names);
        const long chosen = component->popupMenu(e, count, names);
        // A dismissed menu gives a negative index, and the project then hears nothing.
        if (chosen >= 0)
            object_method(project, sym("headercontextualmenuresult"), category, as_arg(chosen));
        return;
    }
    // The left 25 pixels cover the triangle. A click there toggles the header and is still
    // reported as a click.
    if (e.x < 25)
        setOpen(!isOpen());
    object_method(project, sym("headeritemclicked"), category);
}

void ProjectCategoryHeaderItem::itemSelectionChanged(bool selected)
{
    if (selected)
        object_method(project, sym("headeritemselected"), category);
}

juce::var ProjectCategoryHeaderItem::getDragSourceDescription()
{
    // A dragged header gives the name of its first shown row along with the category, or null when
    // it has no rows.
    auto *first = getNumSubItems() > 0 ? dynamic_cast<ProjectItem *>(getSubItem(0)) : nullptr;
    return component->dragDescription(category, first ? first->getName() : nullptr);
}

bool ProjectCategoryHeaderItem::isInterestedInFileDrag(const juce::StringArray &files)
{
    // The root takes files without asking, so they can be dropped where no category is.
    if (isRoot)
        return true;
    std::vector<t_atom> atoms = file_atoms(files);
    // The atoms live only as long as this call, so the project has to copy what it wants to keep.
    return answer_of(object_method(project, sym("candropfiles"), category, itemNameFromIndex(0),
                                   as_arg(long(atoms.size())), atoms.data())) != 0;
}

void ProjectCategoryHeaderItem::filesDropped(const juce::StringArray &files, int insertIndex)
{
    std::vector<t_atom> atoms = file_atoms(files);
    // A drop on the root names neither category nor item and so leaves the placing to the project.
    void *target = isRoot ? nullptr : category;
    t_symbol *name = isRoot ? nullptr : itemNameFromIndex(insertIndex);
    // The rebuild deletes the category headers, and so possibly this very row; it has to stay the
    // last thing done here.
    if (answer_of(object_method(project, sym("dropfiles"), target, name, as_arg(long(atoms.size())), atoms.data())))
        component->regenerateTree();
}

bool ProjectCategoryHeaderItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &source)
{
    // Unlike files, dragged items need a category to land in, so the root refuses them.
    if (isRoot)
        return false;
    // The drag travels as text made by dragDescription() and is looked up again here. Text that
    // leads to no drag is refused.
    t_object *drag = jdrag_fromstring(source.description.toString().toRawUTF8());
    return drag && answer_of(object_method(project, sym("item_acceptsdrag"), category, itemNameFromIndex(0), drag));
}

void ProjectCategoryHeaderItem::itemDropped(const juce::DragAndDropTarget::SourceDetails &source, int insertIndex)
{
    t_object *drag = jdrag_fromstring(source.description.toString().toRawUTF8());
    // As in filesDropped(), the rebuild may delete this row, so nothing may follow it.
    if (drag && answer_of(object_method(project, sym("item_dragdrop"), category, itemNameFromIndex(insertIndex), drag)))
        component->regenerateTree();
}

/* The rows shown, not the project's whole list: with a filter or a sort
   order the two differ, and a drop goes where the user saw it land. */
t_symbol *ProjectCategoryHeaderItem::itemNameFromIndex(int index)
{
    // A drop behind the last row has an index equal to the number of rows and gives null, that is,
    // no item to insert before.
    if (index < 0 || index >= getNumSubItems())
        return nullptr;
    auto *row = dynamic_cast<ProjectItem *>(getSubItem(index));
    return row ? row->getName() : nullptr;
}

/* ---- Item rows ---- */

ProjectItem::ProjectItem(ProjectViewComponent *component, t_object *project, void *category, t_symbol *name)
    : component(component), project(project), category(category), name(name)
{
}

int ProjectItem::getItemHeight() const
{
    // The shared height is a double and is rounded to whole pixels: 24.5 gives 25.
    return static_cast<int>(std::lround(s_item_height));
}

void ProjectItem::fillBackground(juce::Graphics &g, int width, int height)
{
    if (isSelected()) {
        // A selected row fades to half strength while the tree lacks the keyboard focus. A row may
        // be without an owner view, so that is tested first.
        const bool focused = getOwnerView() && getOwnerView()->hasKeyboardFocus(true);
        g.setColour(colour("inspector_selectedrow").withMultipliedAlpha(focused ? 1.0f : 0.5f));
    } else {
        // The stripes follow the row's number in the whole tree, not in its category, so they
        // alternate across headers as well.
        g.setColour(colour(getRowNumberInTree() % 2 ? "refbar_stripe2" : "inspector_background"));
    }
    g.fillRect(0, 0, width, height);
}

void ProjectItem::paintItem(juce::Graphics &g, int width, int height)
{
    // The project writes into these buffers without being told their size, so both have to stay
    // MAX_PATH_CHARS long.
    char text[MAX_PATH_CHARS] = "", kind[MAX_PATH_CHARS] = "";
    long flags = 0;
    object_method(project, sym("getitemincategory"), category, name, text, kind, &flags);
    fillBackground(g, width, height);
    // An item without text shows as a bare background.
    if (!text[0])
        return;
    const bool explicitOnly = component->explicitView();
    const bool isExplicit = (flags & ITEM_EXPLICIT) != 0;
    if (!isExplicit)
        g.setOpacity(0.7f);
    t_jsurface *surface = filekind_nametoicon(sym(kind[0] ? kind : "file"));
    if (surface) {
        const juce::Image icon = jgraphics_image_from_surface(surface);
        // In the explicit view implicit children are set in by 10 pixels: the icon at 36 and the
        // text at 58, against 26 and 48 for other rows.
        const int x = !explicitOnly || isExplicit ? 26 : 36;
        g.drawImage(icon, juce::Rectangle<float>(float(x), 4.0f, 16.0f, 16.0f), juce::RectanglePlacement::centred);
        // The surface is this method's to release, and the drawing has to be finished by then.
        jgraphics_surface_destroy(surface);
    }
    // Top-level items are bold and items that are not local are italic; an item can be both.
    int style = (flags & ITEM_TOPLEVEL) ? juce::Font::bold : juce::Font::plain;
    if (!(flags & ITEM_LOCAL))
        style |= juce::Font::italic;
    // A mismatch is tested first, so an item that is both mismatched and missing gets the warning
    // colour.
    const char *ink = (flags & ITEM_MISMATCH) ? "vylwindow_warningtext"
                      : (flags & ITEM_MISSING) ? "vylwindow_errortext"
                                               : "vylwindow_posttext";
    // Setting a colour replaces the opacity set for the icon, so the fading of implicit items is
    // applied once more for the text.
    g.setColour(colour(ink).withMultipliedAlpha(isExplicit ? 1.0f : 0.7f));
    g.setFont(VylLookAndFeel::systemFont(13.0f, style));
    const int x = explicitOnly && !isExplicit ? 58 : 48;
    g.drawText(juce::String::fromUTF8(text), x, 0, width - x, height, juce::Justification::centredLeft, true);
    // The frame comes last so that nothing is painted over it.
    if (flags & ITEM_MARKED) {
        g.setColour(juce::Colours::darkred);
        g.drawRect(0, 0, width, height, 2);
    }
}

void ProjectItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area, juce::Colour, bool)
{
    // Only the explicit view gives items children, so elsewhere there is nothing to open.
    if (!component->explicitView() || getNumSubItems() == 0)
        return;
    const float m = area.getCentreY();
    g.setColour(juce::Colours::white);
    g.strokePath(isOpen() ? triangle(10.5f, m - 2, 13.5f, m + 2, 16.5f, m - 2) : triangle(11, m - 2.5f, 16, m, 11, m + 2.5f),
                 juce::PathStrokeType(1.0f));
}

void ProjectItem::itemClicked(const juce::MouseEvent &e)
{
    if (e.mods.isPopupMenu()) {
        long count = 0;
        t_symbol **names = nullptr;
        object_method(project, sym("getcontextualmenu"), category, name, &count, &names);
        const long chosen = component->popupMenu(e, count, names);
        if (chosen >= 0)
            object_method(project, sym("contextualmenuresult"), category, name, as_arg(chosen));
    } else {
        // The toggle area is the same 25 pixels as in a header, and the click is reported to the
        // project in either case.
        if (e.x < 25)
            setOpen(!isOpen());
        object_method(project, sym("categoryitemclicked"), category, name);
    }
    if (getOwnerView())
        getOwnerView()->repaint();
}

void ProjectItem::itemDoubleClicked(const juce::MouseEvent &)
{
    object_method(project, sym("categoryitemdoubleclicked"), category, name);
}

void ProjectItem::itemSelectionChanged(bool selected)
{
    // A deselection is sent as a null category and name, which lets the project tell it from the
    // selection of an item.
    if (selected)
        object_method(project, sym("categoryitemselected"), category, name);
    else
        object_method(project, sym("categoryitemselected"), nullptr, nullptr);
}

juce::String ProjectItem::getTooltip()
{
    char *text = nullptr;
    object_method(project, sym("getitempathname"), category, name, &text);
    // The text is copied into the returned string; if the project gives none, the tooltip is
    // empty.
    return text ? juce::String::fromUTF8(text) : juce::String();
}

juce::var ProjectItem::getDragSourceDescription()
{
    return component->dragDescription(category, name);
}

} // namespace vyl::editor
