// Interface translation: lookups with and without a table, language
// matching, and a translated format used only when its conversions match.
#include <gtest/gtest.h>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"

namespace {

// Fills a hashtab by hand, installs it with translation_core_map and checks what the symbol,
// string and format lookups return. The installed map is shared by the whole process, so each test
// starts without one and TearDown takes it out again; language matching needs no table at all.
class TranslationTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = hashtab_new(0);
        hashtab_flags(table, OBJ_FLAG_DATA);
    }
    void TearDown() override
    {
        // The map is taken out before the table is freed, or later lookups would go through a dead
        // pointer.
        translation_core_map(nullptr);
        object_free(table);
    }
    void add(const char *english, const char *translated)
    {
        hashtab_store(table, gensym(english), reinterpret_cast<t_object *>(gensym(translated)));
    }
    t_hashtab *table = nullptr;
};

TEST_F(TranslationTable, LookupsWithAndWithoutATable)
{
    EXPECT_EQ(gensym_tr("Timing"), gensym("Timing"));
    EXPECT_STREQ(str_tr("Open"), "Open");
    add("Open", "Öffnen");
    translation_core_map(table);
    EXPECT_EQ(gensym_tr("Open"), gensym("Öffnen"));
    EXPECT_STREQ(str_tr("Open"), "Öffnen");
    // With a table installed, a text it lacks still comes back as itself.
    EXPECT_EQ(gensym_tr("Timing"), gensym("Timing"));
    EXPECT_EQ(symbol_tr(nullptr), nullptr);
}

TEST_F(TranslationTable, LanguagesMatchByTheirCode)
{
    EXPECT_TRUE(translation_matchsym(gensym("English (en)"), gensym("en")));
    EXPECT_TRUE(translation_matchsym(gensym("en-GB"), gensym("en")));
    EXPECT_TRUE(translation_matchsym(gensym("Deutsch (de)"), gensym("de")));
    EXPECT_FALSE(translation_matchsym(gensym("Deutsch (de)"), gensym("en")));
}

TEST_F(TranslationTable, AFormatWhoseConversionsDifferIsNotUsed)
{
    add("%ld items", "%ld Elemente");
    // The call below passes one argument, so using this text would make the formatter read two
    // that were never given, and write through one of them.
    add("%s: no such translation", "%s %s %n: keine");
    translation_core_map(table);
    char out[64];
    snprintf_tr(out, sizeof out, "%ld items", 3L);
    EXPECT_STREQ(out, "3 Elemente");
    snprintf_tr(out, sizeof out, "%s: no such translation", "xx");
    EXPECT_STREQ(out, "xx: no such translation");
    sprintf_tr(out, "%ld items", 4L);
    EXPECT_STREQ(out, "4 Elemente");
}

} // namespace
