// What the test build adds for the lists' scenarios: an object that points
// the default path at a folder ("tdefaultpath FOLDER", so that a
// "jdatatreetest" made after it shows that folder), a box that shows a
// sectioned table and posts the hover notices its model gets
// ("ttablehover"), and reference information for "print" in place of its
// shipped page, which lists no arguments, so that its completion lists
// arguments and attributes.
#include "test_app_lists.h"

#include <string>

#include "section_models.h"
#include "vyl/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace {

// ---- tdefaultpath ----

t_class *s_defaultpath = nullptr;

void *defaultpath_new(t_symbol *folder)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    if (folder && path_frompathname((std::string(folder->s_name) + "/").c_str(), &path, name) == 0)
        path_setdefault(path, 0);
    return object_alloc(s_defaultpath);
}

// ---- ttablehover: three columns, a header and three rows ----

class HoverModel : public liststest::TableModel {
public:
    explicit HoverModel(t_object *box) : TableModel({{"H", true, true, 3}}), box(box) {}

    void mouseEnteredSectionCell(void *s, int row, int column, const juce::MouseEvent &) override
    {
        post("enter", s, row, column);
    }
    // A move within the cell of the last one is not posted: each post
    // makes the toolkit send the pointer's position again.
    void mouseMovedInSectionCell(void *s, int row, int column, const juce::MouseEvent &) override
    {
        if (row == lastRow && column == lastColumn)
            return;
        lastRow = row;
        lastColumn = column;
        post("move", s, row, column);
    }
    void mouseExitedSectionCell(void *s, int row, int column, const juce::MouseEvent &) override
    {
        lastRow = lastColumn = -1;
        post("exit", s, row, column);
    }

private:
    void post(const char *what, void *s, int row, int column)
    {
        object_post(box, "%s %s %d %d", what, name(s).c_str(), row, column);
    }
    t_object *box;
    int lastRow = -1, lastColumn = -1;
};

struct HoverBox {
    t_jbox box;
    HoverModel *model;
};

t_class *s_hover = nullptr;

void *hover_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<HoverBox *>(object_alloc(s_hover));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, 327, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->model = new HoverModel(&x->box.b_ob);
    jbox_ready(&x->box);
    return x;
}

void hover_free(HoverBox *x)
{
    jbox_free(&x->box); // its views delete their tables first
    delete x->model;
}

void hover_newpatcherview(HoverBox *x, t_object *view)
{
    auto *table = new vyl::editor::HierarchicalTableListBox("hover", x->model);
    for (int id = 1; id <= 3; ++id)
        table->getHeader().addColumn(juce::String(id), id, 100, 20, -1, juce::TableHeaderComponent::defaultFlags);
    object_method(view, gensym("setcontainedcomponent"), x, table);
}

void hover_paint(HoverBox *, t_object *)
{
}

// ---- print's reference information ----

struct dictionary *(*s_class_info)(t_symbol *) = nullptr;

struct dictionary *print_info(t_symbol *name)
{
    static t_dictionary *print = dictionary_fromjson(R"({
        "digest": "Print any message in the Console",
        "objargs": {"name": {"type": "symbol", "optional": 1, "description": "The name shown before each message"}},
        "attributes": {"floatprecision": {"type": "int", "description": "Digits after the point"},
                       "popup": {"type": "int", "description": "Show the Console at each message"}}})");
    if (name == gensym("print"))
        return print;
    return s_class_info ? s_class_info(name) : nullptr;
}

} // namespace

void test_app_lists_init()
{
    s_defaultpath = class_new("tdefaultpath", as_method(defaultpath_new), nullptr, sizeof(t_object), nullptr,
                              ATOMTYPE_DEFSYM, 0);
    class_register(gensym("box"), s_defaultpath);
    s_hover = class_new("ttablehover", as_method(hover_new), as_method(hover_free), sizeof(HoverBox), nullptr,
                        ATOMTYPE_GIMME, 0);
    jbox_initclass(s_hover, 8192);
    class_addmethod(s_hover, as_method(hover_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(s_hover, as_method(hover_paint), "paint", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), s_hover);
    s_class_info = g_kernel_hooks.class_info;
    g_kernel_hooks.class_info = print_info;
}
