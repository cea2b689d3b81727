// The common-symbol table keeps each word in its slot.
#include <gtest/gtest.h>

#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "symtab_static.h"

namespace {

// Reads the table struct as a plain array of symbol pointers, so a slot number is a field's
// position counted in pointers. Adding or removing a field shifts every slot after it.
t_symbol *slot(int n)
{
    return reinterpret_cast<t_symbol **>(common_symbols_gettable())[n];
}

} // namespace

TEST(CommonSymbols, WordsStandInTheirSlots)
{
    // Some words fill two slots, such as "delete" in 269 and 270. Both must hold the same pointer,
    // because gensym gives one symbol for each word. Slots spread from 1 to 1454 make a shift
    // anywhere between them show.
    struct Case { int slot; const char *word; } cases[] = {
        {1, "_preset"}, {41, "anything"}, {67, "attr_modified"}, {108, "box"}, {269, "delete"}, {270, "delete"},
        {569, "lines"}, {781, "lines"}, {644, "insert"}, {646, "insert"}, {797, "long"}, {903, "nobox"},
        {921, ""}, {1010, "patcher"}, {1045, "#N"}, {1046, "#P"}, {1048, "preferences"}, {1399, "usercanget"},
        {1400, "usercanset"}, {1453, "zzz"}, {1454, "Sans Serif"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(slot(c.slot), gensym(c.word)) << "slot " << c.slot;
    EXPECT_EQ(common_symbols_gettable()->s_tableversion, 500);
    EXPECT_EQ(slot(921), ps_);
    EXPECT_EQ(_sym_(box), gensym("box"));
    EXPECT_EQ(_sym_(pound_N), gensym("#N"));
}

TEST(CommonSymbols, SecondInitChangesNothing)
{
    // The table and one of its symbols are noted before the second call and compared as pointers
    // afterwards, since code may hold on to either.
    t_common_symbols *table = common_symbols_gettable();
    t_symbol *box = table->s_box;
    common_symbols_init();
    EXPECT_EQ(common_symbols_gettable(), table);
    EXPECT_EQ(table->s_box, box);
}

TEST(CommonSymbols, MessageSymbols)
{
    struct Case { t_symbol *global; const char *text; } cases[] = {
        {ps_int, "int"}, {ps_float, "float"}, {ps_bang, "bang"}, {ps_list, "list"}, {ps_symbol, "symbol"},
        {ps_anything, "anything"}, {ps_set, "set"}, {ps_in1, "in1"}, {ps_in2, "in2"}, {ps_ft1, "ft1"},
        {ps_ft2, "ft2"}, {ps_assist, "assist"}, {ps_click, "click"}, {ps_dblclick, "dblclick"},
        {ps_enable, "enable"}, {ps_update, "update"}, {ps_monitor, "monitor"}, {ps_, ""},
    };
    for (const auto &c : cases) {
        // Has to end the test on failure, because the next line reads through the pointer.
        ASSERT_NE(c.global, nullptr) << c.text;
        EXPECT_STREQ(c.global->s_name, c.text);
        // Matching text is not enough: messages are compared by pointer, so the global must be the
        // very symbol that gensym returns.
        EXPECT_EQ(gensym(c.text), c.global);
    }
}

// The typed sends compare an outlet's type with these slots' addresses in
// place of the globals (a slot that held another word would send an int to
// a bang method), and deliveries find the class factory through "#N"'s.
TEST(CommonSymbols, NumberSelectorsAreTheirFixedSlots)
{
    using namespace vyl::symtab;
    // These compare addresses, not words: a symbol with the right name but allocated elsewhere
    // would fail here.
    EXPECT_EQ(ps_int, &static_symbols[STATIC_SLOT_INT]);
    EXPECT_EQ(ps_float, &static_symbols[STATIC_SLOT_FLOAT]);
    EXPECT_EQ(ps_bang, &static_symbols[STATIC_SLOT_BANG]);
    EXPECT_EQ(_sym_(pound_N), &static_symbols[STATIC_SLOT_POUND_N]);
}

TEST(CommonSymbols, ParameterTable)
{
    parameter_symbol_init();
    // Both names must lead to the same array, so an index means the same through either.
    EXPECT_EQ(s_ps, s_param_syms);
    EXPECT_EQ(s_param_syms[0], gensym("valueof"));
    EXPECT_EQ(s_param_syms[41], gensym("showforfile"));
    // This slot is empty although later ones are filled, so a loop that stops at the first null
    // would never reach "real_method" at 43.
    EXPECT_EQ(s_param_syms[42], nullptr);
    EXPECT_EQ(s_param_syms[43], gensym("real_method"));
    EXPECT_EQ(s_param_syms[149], gensym("inherited_shortname"));
}
