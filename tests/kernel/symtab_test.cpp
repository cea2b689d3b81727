// The symbol table: one record per text, static records for built-in
// names, the hash, the context digits and dollar-symbols.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/symbol.h"

TEST(Symtab, OneRecordPerText)
{
    t_symbol *a = gensym("symtab_one_record");
    EXPECT_EQ(a, gensym("symtab_one_record"));
    EXPECT_STREQ(a->s_name, "symtab_one_record");
    EXPECT_EQ(a->s_thing, nullptr);
    EXPECT_NE(a, gensym("symtab_one_recorD"));
}

TEST(Symtab, StaticNamesGiveStaticRecords)
{
    EXPECT_EQ(gensym("bang"), ps_bang);
    EXPECT_EQ(gensym("int"), ps_int);
    EXPECT_EQ(gensym(""), ps_);
    EXPECT_STREQ(ps_->s_name, "");
    EXPECT_EQ(gensym("monitor"), ps_monitor);
    uint64_t bucket = 12345;
    EXPECT_EQ(lookupsym("ft2", &bucket), ps_ft2);
    EXPECT_EQ(bucket, 12345u);
}

// Every byte of a text counts, however long the text and whatever it
// starts with.
TEST(Symtab, RawHashCountsTheWholeText)
{
    EXPECT_EQ(rawhash("bang"), rawhash(std::string("bang").c_str()));
    EXPECT_NE(rawhash(""), rawhash("a"));
    EXPECT_NE(rawhash("abcdefghijklmnopXYZ"), rawhash("abcdefghijklmnopQRS"));
    EXPECT_NE(rawhash("dictionary_bench_key_1"), rawhash("dictionary_bench_key_2"));
    EXPECT_NE(rawhash("obj:nobox:dictionary"), rawhash("nobox:dictionary"));
    std::string a(1000, 'x'), b(1000, 'x');
    b.back() = 'y';
    EXPECT_NE(rawhash(a.c_str()), rawhash(b.c_str()));
}

TEST(Symtab, SharedPrefixStaysTwoSymbols)
{
    t_symbol *a = gensym("abcdefghijklmnop_first");
    t_symbol *b = gensym("abcdefghijklmnop_second");
    EXPECT_NE(a, b);
    EXPECT_STREQ(a->s_name, "abcdefghijklmnop_first");
    EXPECT_STREQ(b->s_name, "abcdefghijklmnop_second");
}

// A miss gives the text's hash, not a place in the table.
TEST(Symtab, LookupMissReportsHash)
{
    uint64_t hash = 0;
    EXPECT_EQ(lookupsym("symtab_never_made", &hash), nullptr);
    EXPECT_EQ(hash, rawhash("symtab_never_made"));
}

TEST(Symtab, OverlongTextIsCutAndStillOneSymbol)
{
    std::string text(40000, 'q');
    t_symbol *s = gensym(text.c_str());
    EXPECT_EQ(std::strlen(s->s_name), 32767u);
    EXPECT_EQ(gensym(text.c_str()), s);
    EXPECT_EQ(gensym(std::string(32767, 'q').c_str()), s);
    EXPECT_NE(gensym(std::string(32766, 'q').c_str()), s);
}

// A text is read in whole words: wherever it lies, even with its end
// against a page no one may read, it finds the one record of its text, and
// a text differing from it in any one byte finds another.  Lengths cover
// every remainder of eight and the word counts around the short-text case.
TEST(Symtab, TextsOfEveryLengthAndPlaceFindTheirOwnRecord)
{
    const long page = sysconf(_SC_PAGESIZE);
    auto *area =
        static_cast<char *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0);
    char *page_end = area + page;
    for (size_t n = 0; n <= 40; n++) {
        std::string text;
        for (size_t i = 0; i < n; i++)
            text += static_cast<char>('a' + (n * 7 + i * 3) % 26);
        t_symbol *s = gensym(text.c_str());
        ASSERT_EQ(std::string(s->s_name), text);
        for (size_t shift = 0; shift < 8; shift++) {
            char *placed = page_end - 1 - n - shift;
            std::memcpy(placed, text.c_str(), n + 1);
            EXPECT_EQ(gensym(placed), s) << "length " << n << ", " << shift << " bytes before the page end";
            EXPECT_EQ(lookupsym(placed, nullptr), s);
        }
        for (size_t i = 0; i < n; i++) {
            std::string other = text;
            other[i] = static_cast<char>(other[i] ^ 0x20);
            EXPECT_NE(gensym(other.c_str()), s) << "length " << n << ", byte " << i;
        }
    }
    munmap(area, 2 * page);
}

// Around the length past which the index no longer keeps a text's length
// beside its symbol: each text finds its own record, and a text one byte
// shorter or longer, or differing in its last byte, finds another.
TEST(Symtab, LongTextsFindTheirOwnRecord)
{
    for (size_t n : {254, 255, 256, 300, 4000}) {
        const std::string text(n, 'z');
        t_symbol *s = gensym(text.c_str());
        EXPECT_EQ(gensym(text.c_str()), s) << n;
        EXPECT_EQ(lookupsym(text.c_str(), nullptr), s) << n;
        for (const std::string &other : {text.substr(0, n - 1), text + "z", text.substr(0, n - 1) + "y"}) {
            t_symbol *o = gensym(other.c_str());
            EXPECT_NE(o, s) << other.size() << " bytes against " << n;
            EXPECT_EQ(std::string(o->s_name), other);
        }
    }
}

TEST(Symtab, ContextDigits)
{
    utils_setcontext(nullptr, 1234);
    EXPECT_EQ(utils_getcontextnumber(), 234);
    EXPECT_EQ(utils_usecontext(1), 0);
    EXPECT_EQ(utils_contextinuse(), 1);
    EXPECT_EQ(gensym("---a"), gensym("234a"));
    EXPECT_STREQ(gensym("----a")->s_name, "----a");
    utils_setcontext(nullptr, 5);
    EXPECT_STREQ(gensym("---")->s_name, "005");
    EXPECT_STREQ(gensym("---x")->s_name, "005x");
    EXPECT_EQ(utils_usecontext(0), 1);
    EXPECT_STREQ(gensym("---a")->s_name, "---a");
    utils_setcontext(nullptr, 0);
}

TEST(Symtab, EightThreadsMakingTheSameNewTexts)
{
    constexpr int kThreads = 8, kTexts = 2000;
    std::vector<std::vector<t_symbol *>> seen(kThreads, std::vector<t_symbol *>(kTexts));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kTexts; i++)
                seen[t][i] = gensym(("race_" + std::to_string(i)).c_str());
        });
    for (auto &th : threads)
        th.join();
    std::set<t_symbol *> distinct;
    for (int i = 0; i < kTexts; i++) {
        for (int t = 1; t < kThreads; t++)
            ASSERT_EQ(seen[t][i], seen[0][i]) << "text " << i;
        distinct.insert(seen[0][i]);
        EXPECT_EQ(seen[0][i]->s_name, "race_" + std::to_string(i));
    }
    EXPECT_EQ(distinct.size(), size_t(kTexts));
}

/* The index grows under readers, and the arrays it leaves give their pages
   back: a reader probing one must still find every symbol made before. */
TEST(Symtab, ReadersFindEverySymbolWhileTheIndexGrows)
{
    constexpr int kKnown = 500, kMade = 150000;
    std::vector<std::string> names;
    std::vector<t_symbol *> known;
    for (int i = 0; i < kKnown; i++) {
        names.push_back("grown_known_" + std::to_string(i));
        known.push_back(gensym(names.back().c_str()));
    }
    std::atomic<bool> done{false};
    std::atomic<long> wrong{0}, rounds{0};
    std::thread reader([&] {
        while (!done.load() || rounds.load() == 0) {
            for (int i = 0; i < kKnown; i++) {
                wrong += lookupsym(names[i].c_str(), nullptr) != known[i];
                wrong += gensym(names[i].c_str()) != known[i];
            }
            ++rounds;
        }
    });
    for (int k = 0; k < kMade; k++)
        gensym(("grown_made_" + std::to_string(k)).c_str());
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int k = 0; k < kMade; k += 997)
        EXPECT_NE(lookupsym(("grown_made_" + std::to_string(k)).c_str(), nullptr), nullptr) << k;
}

TEST(Symtab, TotalCountsStaticSlotsAndNewSymbols)
{
    symtab_total(); // posting itself may make a few symbols the first time
    vyl::console::clear();
    t_atom_long before = symtab_total();
    gensym("symtab_total_one_more");
    EXPECT_EQ(symtab_total(), before + 1);
    auto rows = vyl::console::rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().text, "1973 static symbols");
}

TEST(Symtab, DollarSymbols)
{
    t_atom args[2];
    atom_setsym(args, gensym("zero"));
    atom_setlong(args + 1, 7);
    EXPECT_EQ(getdollsym(gensym("1-name"), 2, args), gensym("7-name"));
    EXPECT_EQ(getdollsym(gensym("0x"), 2, args), gensym("zerox"));
    EXPECT_EQ(getdollsym(gensym("2-name"), 2, args), nullptr);
    EXPECT_EQ(getdollsym(gensym("3-name"), 2, args), nullptr);
    EXPECT_EQ(getdollsym(gensym("1-name"), 0, args), nullptr);
}

TEST(Symtab, Ispound)
{
    t_atom a;
    struct Case { const char *text; long expected; } cases[] = {{"#1", 1}, {"#0x", 1}, {"#a", 0}, {"1", 0}, {"#", 0}};
    for (const auto &c : cases) {
        atom_setsym(&a, gensym(c.text));
        EXPECT_EQ(ispound(&a), c.expected) << c.text;
    }
    atom_setlong(&a, 1);
    EXPECT_EQ(ispound(&a), 0);
}
