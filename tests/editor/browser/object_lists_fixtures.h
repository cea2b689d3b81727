// What the object list tests share: the result view fixture with the
// object-category database read from a lookup file in the temporary home,
// a filter on names, and lookup texts.
#ifndef VYL_TESTS_EDITOR_BROWSER_OBJECT_LISTS_FIXTURES_H
#define VYL_TESTS_EDITOR_BROWSER_OBJECT_LISTS_FIXTURES_H

#include <cstdio>
#include <cstring>
#include <string>

#include "result_views_fixtures.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/objects_by_category.h"

namespace objectliststest {

/* "print" (Basic), "gate" (Unlisted, then Basic), "cycle~" (Qex Audio),
   "zap" (Vorlem Tools), "thru" (audio). */
inline const char *const k_lookup = R"({
  "print": {"category": ["Basic"], "digest": "Print any message"},
  "gate": {"category": ["Unlisted", "Basic"]},
  "cycle~": {"category": ["Qex Audio"]},
  "zap": {"category": ["Vorlem Tools"]},
  "thru": {"category": ["audio"]}
})";

/* count objects "obj00", "obj01", ... in one category. */
inline std::string numbered(const char *category, int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "obj%02d", i);
        text += std::string(i ? "," : "") + "\"" + name + "\":{\"category\":[\"" + category + "\"]}";
    }
    return text + "}";
}

/* Lists the names holding the text (every name for the empty text). */
inline long name_contains(void *text, t_symbol *name, t_symbol *, t_atom_long, t_symbol *)
{
    return std::strstr(name->s_name, static_cast<const char *>(text)) != nullptr;
}

/* The lookup text as the application's file in the home's interfaces
   folder, read into the database. */
inline void load_lookup(const TempHome &home, const char *lookup)
{
    home.file("interfaces/obj-qlookup.json", lookup);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname((home.path() + "/interfaces").c_str(), &path, rest), 0);
    ASSERT_EQ(objdata_init_from(path), 0);
}

class ObjectListsTest : public resultstest::ResultViewsTest {
protected:
    void SetUp() override
    {
        ResultViewsTest::SetUp();
        obc_initclass();
    }
    void TearDown() override
    {
        ResultViewsTest::TearDown();
        objdata_clear();
    }
    void load(const char *lookup)
    {
        load_lookup(home, lookup);
    }
};

} // namespace objectliststest

#endif
