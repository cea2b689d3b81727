// The project window's tree, headless, over a stand-in project that
// answers the window's questions from a few lists: the filter (blanks
// dropped, case ignored), the three sort orders, the explicit view's
// implicit children, the name of the row shown at an index, the Delete
// key, the selection kept across a rebuild, the empty tree's "+" and the
// row height shared by every tree.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/projectview.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::ProjectCategoryHeaderItem;
using vyl::editor::ProjectItem;
using vyl::editor::ProjectViewComponent;

// The address of an element is the category reference the window holds, and category_of() turns it
// back.
struct Category {
    std::string name;
    std::vector<std::string> items;    // in the project's order
    std::vector<std::string> explicits; // those listed explicitly
};

// A child names its own category, which may differ from that of the item it hangs under.
struct Implicit {
    void *category;
    t_symbol *name;
};

// The object header comes first so that a Model pointer can be used as a t_object. The two modes
// are reached as attributes through their offsets.
struct Model {
    t_object ob;
    char viewmode;
    t_atom_long sortmode;
};

// The references handed out point into this vector, so it must not grow, shrink or be reassigned
// while a component is alive. The tests fill or clear it before show().
std::vector<Category> g_categories;
std::map<std::string, std::vector<std::pair<int, std::string>>> g_implicit; // item: (category, name)
// The messages that record() logged, in order of arrival. Tests clear it just before the step they
// check.
std::vector<std::string> g_heard;
t_class *g_class = nullptr;

// Methods answer through a pointer-sized result, so a number is widened to pointer size before the
// cast.
void *as_answer(long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

Category *category_of(void *ref)
{
    return static_cast<Category *>(ref);
}

// Each call allocates a new atom array and hands it to the caller. An empty list gives a count of
// 0 and a null array, and the answer is still 0.
void *fill(const std::vector<std::string> &names, long *count, t_atom **atoms)
{
    *count = long(names.size());
    *atoms = names.empty() ? nullptr : reinterpret_cast<t_atom *>(sysmem_newptr(long(names.size() * sizeof(t_atom))));
    for (size_t k = 0; k < names.size(); ++k)
        atom_setsym(*atoms + k, gensym(names[k].c_str()));
    return as_answer(0);
}

void *getnumcategories(Model *)
{
    return as_answer(long(g_categories.size()));
}

// The index travels inside the pointer argument and is not range checked, so it must be below the
// number getnumcategories() gave.
void *getcategoryreference(Model *, void *index)
{
    return &g_categories[size_t(reinterpret_cast<t_ptr_int>(index))];
}

void *getitems(Model *, void *cat, long *count, t_atom **atoms)
{
    return fill(category_of(cat)->items, count, atoms);
}

void *getexplicit(Model *, void *cat, long *count, t_atom **atoms)
{
    return fill(category_of(cat)->explicits, count, atoms);
}

// Children are looked up by item name alone and the category is ignored. A name without children
// gets an empty map entry from the [] operator, then a count of 0, a null array and the answer -1.
void *getimplicit(Model *, void *, t_symbol *name, long *count, t_atom **atoms)
{
    const auto &found = g_implicit[name->s_name];
    *count = long(found.size());
    *atoms = found.empty() ? nullptr : reinterpret_cast<t_atom *>(sysmem_newptr(long(found.size() * sizeof(t_atom))));
    for (size_t k = 0; k < found.size(); ++k) {
        auto *record = reinterpret_cast<Implicit *>(sysmem_newptr(sizeof(Implicit)));
        *record = {&g_categories[size_t(found[k].first)], gensym(found[k].second.c_str())};
        // The atom's object slot carries the address of a plain record, not a real object, so the
        // reader must cast it and send it no messages.
        atom_setobj(*atoms + k, record);
    }
    return as_answer(found.empty() ? -1 : 0);
}

// The null result lets a handler log its call and return in one statement.
void *record(const std::string &line)
{
    g_heard.push_back(line);
    return nullptr;
}

void *deleteitem(Model *, void *cat, t_symbol *name)
{
    return record("deleteitem " + category_of(cat)->name + " " + name->s_name);
}

void *cacheselection(Model *, void *cat, t_symbol *name)
{
    return record("cache " + category_of(cat)->name + " " + name->s_name);
}

void *restoreselection(Model *)
{
    return record("restore");
}

void *itemselected(Model *, void *cat, t_symbol *name)
{
    // A null category is how a cleared selection arrives, so the name is read only when there is a
    // category.
    return record(std::string("selected ") + (cat ? name->s_name : "none"));
}

void *getitemincategory(Model *, void *, t_symbol *name, char *text, char *kind, long *flags)
{
    // At most 256 bytes are written, end mark included, so the caller's buffer must hold that
    // many.
    std::snprintf(text, 256, "%s", name->s_name);
    kind[0] = 0;
    *flags = 2 | 4;
    return nullptr;
}

void *headername(Model *, void *cat, t_symbol **out)
{
    *out = gensym(category_of(cat)->name.c_str());
    return nullptr;
}

// The class is registered once per process and kept for later tests, hence the early return when
// g_class is set.
void init_model_class()
{
    if (g_class)
        return;
    t_class *c = class_new("projectviewtestmodel", nullptr, nullptr, sizeof(Model), nullptr, 0);
    const std::pair<method, const char *> messages[] = {
        {as_method(getnumcategories), "getnumcategories"},
        {as_method(getcategoryreference), "getcategoryreference"},
        {as_method(getitems), "getitemsforcategory"},
        {as_method(getexplicit), "getexplicititemsforcategory"},
        {as_method(getimplicit), "getimplicititemsforcategoryitem"},
        {as_method(deleteitem), "deleteitem"},
        {as_method(cacheselection), "regenerate_cacheselection"},
        {as_method(restoreselection), "regenerate_restoreselection"},
        {as_method(itemselected), "categoryitemselected"},
        {as_method(getitemincategory), "getitemincategory"},
        {as_method(headername), "getcategoryheadername"},
    };
    // These methods are called with plain C arguments, not atoms, so nothing checks them: each
    // signature above has to match what the window passes.
    for (const auto &[fn, name] : messages)
        class_addmethod(c, fn, name, ATOMTYPE_CANT, 0);
    // The declared types have to match the fields, char for viewmode and long for sortmode, or
    // reads through the attribute would take the wrong width.
    class_addattr(c, attr_offset_new("viewmode", gensym("char"), 0, nullptr, nullptr, long(offsetof(Model, viewmode))));
    class_addattr(c, attr_offset_new("sortmode", gensym("long"), 0, nullptr, nullptr, long(offsetof(Model, sortmode))));
    class_register(gensym("nobox"), c);
    g_class = c;
}

class ProjectViewTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_model_class();
        model = static_cast<Model *>(object_alloc(g_class));
        model->viewmode = 1; // every item
        // The lists are unsorted, mix upper and lower case and hold "x" twice, so sorting, case
        // handling and duplicates all show in the rows. Only "a" is explicit, and "media" has no
        // explicit item.
        g_categories = {{"patchers", {"x", "a", "B", "c", "x"}, {"a"}}, {"media", {"loop.wav", "beat.wav"}, {}}};
        g_implicit.clear();
        g_heard.clear();
        box.filtertext = gensym("");
    }
    void TearDown() override
    {
        // The component goes first because it was built on the model, which must still exist while
        // the tree is torn down.
        component.reset();
        object_free(model);
    }
    ProjectViewComponent &show()
    {
        component = std::make_unique<ProjectViewComponent>(&box, nullptr, &model->ob);
        component->setBounds(0, 0, 300, 400);
        return *component;
    }
    // Needs show() first, as component is null before it. Tests fetch rows and headers again after
    // this call instead of keeping pointers across the rebuild.
    void filter(const char *text)
    {
        box.filtertext = gensym(text);
        component->regenerateTree();
    }
    // "header: row row ..." for each header, children in brackets.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        ProjectCategoryHeaderItem *root = component->getRoot();
        for (int h = 0; h < root->getNumSubItems(); ++h) {
            juce::TreeViewItem *header = root->getSubItem(h);
            // The casts here rest on the tree's fixed levels: headers under the root, items under
            // a header, children under an item.
            std::string line = category_of(static_cast<ProjectCategoryHeaderItem *>(header)->getCategory())->name + ":";
            for (int i = 0; i < header->getNumSubItems(); ++i) {
                auto *row = static_cast<ProjectItem *>(header->getSubItem(i));
                line += std::string(" ") + row->getName()->s_name;
                // The first child opens the bracket and the last closes it, so a lone child gives
                // "a [x]" and an item without children gets no bracket.
                for (int k = 0; k < row->getNumSubItems(); ++k)
                    line += std::string(k ? " " : " [") + static_cast<ProjectItem *>(row->getSubItem(k))->getName()->s_name +
                            (k + 1 == row->getNumSubItems() ? "]" : "");
            }
            out.push_back(line);
        }
        return out;
    }
    ProjectItem *row(int header, int index) const
    {
        return static_cast<ProjectItem *>(component->getRoot()->getSubItem(header)->getSubItem(index));
    }

    Model *model = nullptr;
    t_projectview box{};
    std::unique_ptr<ProjectViewComponent> component;
};

TEST_F(ProjectViewTree, TheFilterDropsBlanksIgnoresCaseAndHidesEmptyCategories)
{
    EXPECT_EQ(vyl::editor::filtertext_tolower("A b\tc").toStdString(), "abc");
    show();
    // " L oo P " becomes "loop" and finds loop.wav. "patchers" has no match there, so its header
    // is gone as well, and "zz" leaves no header at all.
    const struct {
        const char *filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"patchers: x a B c x", "media: loop.wav beat.wav"}},
        {"B", {"patchers: B", "media: beat.wav"}},
        {" L oo P ", {"media: loop.wav"}},
        {"zz", {}},
    };
    for (const auto &c : cases) {
        filter(c.filter);
        EXPECT_EQ(rows(), c.shown) << "filter \"" << c.filter << "\"";
    }
}

TEST_F(ProjectViewTree, RowsFollowTheProjectsSortMode)
{
    show();
    const struct {
        t_atom_long sortmode;
        // Mode 0 keeps the project's order, 1 sorts upwards and 2 downwards. "B" falls between "a"
        // and "c", which a plain byte comparison would not give.
        std::string patchers;
    } cases[] = {{0, "patchers: x a B c x"}, {1, "patchers: a B c x x"}, {2, "patchers: x x c B a"}};
    for (const auto &c : cases) {
        model->sortmode = c.sortmode;
        component->regenerateTree();
        EXPECT_EQ(rows().at(0), c.patchers) << "sortmode " << c.sortmode;
    }
}

TEST_F(ProjectViewTree, TheExplicitViewKeepsAnItemForItsMatchingChildrenSortedWithinEachCategory)
{
    model->viewmode = 0;
    // Children are sorted within each run of one category, not over the whole list. The runs are
    // zeta and Beta, then loop.wav and drum.wav, then alpha alone, so alpha stays last although it
    // shares a category with Beta. "media" lists nothing explicitly and gets no header.
    g_implicit["a"] = {{0, "zeta"}, {0, "Beta"}, {1, "loop.wav"}, {1, "drum.wav"}, {0, "alpha"}};
    show();
    EXPECT_EQ(rows(), std::vector<std::string>{"patchers: a [Beta zeta drum.wav loop.wav alpha]"});
    // "a" does not contain "wav" and neither do zeta, Beta and alpha, so only the two media
    // children hold the item in the tree.
    filter("WAV");
    EXPECT_EQ(rows(), std::vector<std::string>{"patchers: a [drum.wav loop.wav]"})
        << "an item whose name misses the filter stays for its children";
}

// A drop lands on the row the user saw there, not the project's n-th item.
TEST_F(ProjectViewTree, TheNameAtAnIndexIsTheRowShownThere)
{
    // Downwards the rows are x x c B a, so row 3 is "B" while the project's own item 3 is "c".
    // That difference is what the checks below rely on.
    model->sortmode = 2;
    show();
    filter("");
    auto *header = static_cast<ProjectCategoryHeaderItem *>(component->getRoot()->getSubItem(0));
    EXPECT_STREQ(header->itemNameFromIndex(0)->s_name, "x");
    EXPECT_STREQ(header->itemNameFromIndex(3)->s_name, "B");
    EXPECT_EQ(header->itemNameFromIndex(-1), nullptr);
    // Five rows have the indexes 0 to 4, so 5 is the first one past the end and gives null, as a
    // negative index does.
    EXPECT_EQ(header->itemNameFromIndex(5), nullptr);
    filter("c");
    // The header is fetched anew after the rebuild. Only "c" is left, so it answers at index 0,
    // where the project has "x".
    header = static_cast<ProjectCategoryHeaderItem *>(component->getRoot()->getSubItem(0));
    EXPECT_STREQ(header->itemNameFromIndex(0)->s_name, "c");
}

TEST_F(ProjectViewTree, DeleteSendsTheSelectedItemAndASelectionOutlivesARebuild)
{
    show();
    // Header 1 is "media" and its second row is beat.wav. Selecting a row is itself reported to
    // the model, so the log is cleared afterwards.
    row(1, 1)->setSelected(true, true);
    g_heard.clear();
    component->regenerateTree();
    // The selection is cached before the rows are replaced and restored after. The exact list also
    // shows that the rebuild sends no "categoryitemselected" of its own.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"cache media beat.wav", "restore"}));
    // Selected again because this model's restore only logs the message and selects nothing.
    row(1, 1)->setSelected(true, true);
    g_heard.clear();
    EXPECT_FALSE(component->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "the key goes on";
    // The selection is cleared before the delete is sent, so the category and name have to be read
    // from the row before that, or there would be nothing left to name.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"selected none", "deleteitem media beat.wav"}));
    EXPECT_EQ(component->getTree().getNumSelectedItems(), 0);
    g_heard.clear();
    EXPECT_FALSE(component->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(g_heard.empty()) << "nothing selected, nothing deleted";
}

TEST_F(ProjectViewTree, AnEmptyProjectShowsAPlusOnlyWhenThereIsRoom)
{
    const t_jrgba grey = {0.5, 0.5, 0.5, 1};
    jcolor_initclass();
    jcolor_new(gensym("toolbar_enabled_off"), &grey, &grey, 0, nullptr, nullptr);
    g_categories.clear();
    ProjectViewComponent &c = show();
    // Calls paint() directly on a fully transparent image, so the child tree is not drawn and any
    // pixel with some alpha comes from the component itself.
    auto inked = [&](int height) {
        c.setBounds(0, 0, 120, height);
        juce::Image image(juce::Image::ARGB, 120, height, true);
        juce::Graphics g(image);
        c.paint(g);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 120; ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(120));
    EXPECT_FALSE(inked(20));
}

TEST_F(ProjectViewTree, TheRowHeightIsSharedByEveryTree)
{
    show();
    // A second tree over the same box and model, to see that one call reaches rows of both.
    ProjectViewComponent other(&box, nullptr, &model->ob);
    // The height is given as a fraction and rows answer in whole pixels: 30.4 becomes 30.
    vyl::editor::projectview_set_item_height(30.4);
    EXPECT_EQ(row(0, 0)->getItemHeight(), 30);
    EXPECT_EQ(static_cast<ProjectItem *>(other.getRoot()->getSubItem(1)->getSubItem(0))->getItemHeight(), 30);
    EXPECT_EQ(component->getRoot()->getSubItem(0)->getItemHeight(), 24) << "headers keep theirs";
    // The height outlives both components, so it is set back to 24 for the tests that follow.
    vyl::editor::projectview_set_item_height(24);
}

} // namespace
