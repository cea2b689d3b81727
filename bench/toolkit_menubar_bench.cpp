// Opening a menu of the menu bar: the model's getMenuForIndex on a
// 40-item menu whose items all have shortcuts (the update pass for the
// front window, then the toolkit menu built from the native record, its
// items command items of the bar's command manager), side by side with
// building the same toolkit menu directly.  Needs no display.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "menu_bar_model.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

constexpr int kItems = 40;

t_jmenu *forty_item_menu()
{
    static t_jmenu *made = [] {
        startup_application();
        jmenu_init();
        std::vector<t_atom> names(kItems);
        t_symbol *e = gensym("");
        for (int i = 0; i < kItems; ++i) {
            const std::string name = "benchcommand" + std::to_string(i);
            const char key[2] = {static_cast<char>('a' + i % 26), 0};
            jcommand_new(gensym(name.c_str()), gensym(name.c_str()), gensym("vyl"), nullptr, e, e, e,
                         gensym(i < 26 ? key : (std::string("shift ") + key).c_str()), 0, 0, nullptr, nullptr, nullptr,
                         nullptr, e, e, 0, nullptr);
            atom_setsym(&names[i], gensym(name.c_str()));
        }
        t_jmenu *menu = jmenu_new(gensym("benchmenu"), gensym("Bench"), nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0, 0, kItems, names.data());
        sysmenu_insert(menu->native, 0);
        return menu;
    }();
    return made;
}

void ModelMenuForIndex(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    t_jmenu *menu = forty_item_menu();
    vyl::app::VylMenuModel model;
    model.commands().registerAllCommandsForTarget(&model);
    int index = 0;
    while (index < jm_barcount() && jm_barmenu(index) != menu->native)
        ++index;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.getMenuForIndex(index, "Bench"));
}
BENCHMARK(ModelMenuForIndex);

void DirectPopupMenu(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state) {
        juce::PopupMenu menu;
        for (int i = 0; i < kItems; ++i) {
            juce::PopupMenu::Item item("benchcommand" + juce::String(i));
            item.itemID = 4353 + i;
            item.shortcutKeyDescription =
                juce::KeyPress('a' + i % 26, juce::ModifierKeys::ctrlModifier, 0).getTextDescription();
            menu.addItem(item);
        }
        benchmark::DoNotOptimize(menu);
    }
}
BENCHMARK(DirectPopupMenu);

} // namespace
