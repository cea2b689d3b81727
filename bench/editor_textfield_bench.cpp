// The text field while a box is typed into: 200 keys typed into an object
// box that widens as it goes (each key sets the text, which measures it and
// fits the box), beside the bare wrapped measurement of the same 200
// texts; and a repeated layout query answered from the field's cache beside
// one that measures afresh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text_owner.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/object.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/jgraphics.h"

namespace {

// Each prefix of a 200-character text, as typing makes them.
const std::vector<std::string> &typed()
{
    static const std::vector<std::string> texts = [] {
        const std::string words = "route 1 2 3 pack s f i l metro 250 unpack f f zl group 4 ";
        std::string whole;
        while (whole.size() < 200)
            whole += words;
        whole.resize(200);
        std::vector<std::string> out;
        for (size_t n = 1; n <= whole.size(); ++n)
            out.push_back(whole.substr(0, n));
        return out;
    }();
    return texts;
}

// A ready field with auto-fix width, edited in a view showing 0 0 400 300.
struct Box {
    Box()
    {
        static bool started = [] {
            textfield_initclass();
            editor_install_text_drawing();
            vylapp_initclass();
            preferences_defaults();
            return true;
        }();
        (void)started;
        owner = editorsupport::text_owner_new();
        view = editorsupport::text_view_new();
        patcher = editorsupport::text_patcher_new();
        patcher->firstview = &view->ob;
        editorsupport::text_owner_set_patcher(owner, &patcher->ob);
        t_atom a;
        atom_setobj(&a, owner);
        field = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("textfield"), 1, &a));
        object_attr_setchar(field, gensym("editwhenunlocked"), 1);
        textfield_set_autofixwidth(field, 1);
        textfield_seteditview(field, &view->ob);
        textfield_setready(field);
    }
    ~Box()
    {
        object_free(field);
        object_free(owner);
        object_free(view);
        object_free(patcher);
    }
    editorsupport::TextOwner *owner;
    editorsupport::TextView *view;
    editorsupport::TextPatcher *patcher;
    t_object *field;
};

void BM_TypeIntoAutoFixBox(benchmark::State &state)
{
    Box box;
    for (auto _ : state) {
        for (const std::string &text : typed())
            textfield_settext(box.field, text.c_str());
        textfield_settext(box.field, "");
    }
}
BENCHMARK(BM_TypeIntoAutoFixBox)->Unit(benchmark::kMillisecond);

void BM_MeasureTheSameTexts(benchmark::State &state)
{
    Box box; // the same font
    t_jfont *font = textfield_createfont(box.field);
    for (auto _ : state)
        for (const std::string &text : typed()) {
            double w = 0, h = 0;
            long lines = 0;
            jfont_text_measuretext_wrapped(font, text.c_str(), 287, 1, &w, &h, &lines);
            benchmark::DoNotOptimize(w);
        }
    jfont_destroy(font);
}
BENCHMARK(BM_MeasureTheSameTexts)->Unit(benchmark::kMillisecond);

void layout_info(benchmark::State &state, bool fresh)
{
    Box box;
    textfield_settext(box.field, typed().back().c_str());
    for (auto _ : state) {
        if (fresh)
            textfield_getptr(box.field); // hands the text out, so the field measures again
        double w = 200, h = 20, mw = 0, mh = 0;
        t_atom_long lines = 0;
        textfield_getlayoutinfo(box.field, 1, &w, &h, &lines, &mw, &mh);
        benchmark::DoNotOptimize(h);
    }
}

void BM_LayoutInfoCached(benchmark::State &state)
{
    layout_info(state, false);
}
BENCHMARK(BM_LayoutInfoCached);

void BM_LayoutInfoFresh(benchmark::State &state)
{
    layout_info(state, true);
}
BENCHMARK(BM_LayoutInfoFresh);

} // namespace
