// The symbol table growing: records keep their addresses and texts across
// every doubling of the index, static texts keep answering their static
// records, the count follows, and readers without the lock keep finding
// every symbol while writers make the table grow under them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/symbol.h"

namespace {

std::vector<std::string> numbered(const std::string &prefix, int count)
{
    std::vector<std::string> texts(count);
    for (int i = 0; i < count; i++)
        texts[i] = prefix + std::to_string(i);
    return texts;
}

} // namespace

TEST(SymtabGrowth, RecordsStayPutThroughManyDoublings)
{
    // 20-character shared prefix: names that differ only past it.
    std::vector<std::string> texts = numbered("growth_shared_prefix", 150000);
    std::vector<t_symbol *> made;
    std::vector<const char *> names;
    for (const auto &t : texts) {
        made.push_back(gensym(t.c_str()));
        names.push_back(made.back()->s_name);
    }
    for (size_t i = 0; i < texts.size(); i++) {
        ASSERT_EQ(gensym(texts[i].c_str()), made[i]) << texts[i];
        ASSERT_EQ(made[i]->s_name, names[i]);
        ASSERT_EQ(texts[i], made[i]->s_name);
    }
    EXPECT_EQ(gensym("bang"), ps_bang);
    EXPECT_EQ(gensym(""), ps_);
    uint64_t untouched = 77;
    EXPECT_EQ(lookupsym("monitor", &untouched), ps_monitor);
    EXPECT_EQ(untouched, 77u);
}

TEST(SymtabGrowth, TotalCountsEveryNewSymbol)
{
    t_atom_long before = symtab_total();
    for (const auto &t : numbered("growth_total_", 40000))
        gensym(t.c_str());
    for (const auto &t : numbered("growth_total_", 40000))
        gensym(t.c_str());
    EXPECT_EQ(symtab_total(), before + 40000);
}

// Readers look up symbols made before they started and must get the same
// record every time; writers meanwhile make enough new symbols, partly the
// same ones, to double the index several times.
TEST(SymtabGrowth, ReadersFindEverySymbolWhileWritersGrowTheTable)
{
    std::vector<std::string> old_texts = numbered("growth_old_", 2000);
    std::vector<t_symbol *> old_syms;
    for (const auto &t : old_texts)
        old_syms.push_back(gensym(t.c_str()));
    constexpr int kWriters = 3, kReaders = 3, kNew = 60000;
    std::vector<std::string> new_texts = numbered("growth_new_", kNew);
    std::vector<std::vector<t_symbol *>> seen(kWriters, std::vector<t_symbol *>(kNew));
    std::atomic<int> writing{kWriters};
    std::atomic<long> wrong{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; w++)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kNew; i++)
                seen[w][i] = gensym(new_texts[i].c_str());
            writing--;
        });
    for (int r = 0; r < kReaders; r++)
        threads.emplace_back([&, r] {
            size_t i = r;
            do {
                for (int k = 0; k < 1000; k++, i = (i + 7) % old_texts.size())
                    if (gensym(old_texts[i].c_str()) != old_syms[i])
                        wrong++;
            } while (writing.load() > 0);
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int i = 0; i < kNew; i++) {
        for (int w = 1; w < kWriters; w++)
            ASSERT_EQ(seen[w][i], seen[0][i]) << new_texts[i];
        ASSERT_EQ(new_texts[i], seen[0][i]->s_name);
    }
}
