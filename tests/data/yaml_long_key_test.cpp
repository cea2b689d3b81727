// The YAML writer: keys too long for an implicit key once written
// (escaping makes a key grow) are written as explicit keys, and keys with
// a carriage return are quoted, so every key reads back; text that is not
// UTF-8 fails the write.
#include <gtest/gtest.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/internal/yaml.h"

namespace {

// Writes a dictionary of one entry under key and reads it back; the text
// written goes to *written.
bool key_reads_back(const std::string &key, std::string *written)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym(key.c_str()), 7);
    char *text = nullptr;
    bool ok = yaml_dictionary_totext(d, &text) == 0;
    object_free(d);
    if (!ok)
        return false;
    *written = text;
    sysmem_freeptr(text);
    t_dictionary *back = nullptr;
    char error[256] = "";
    if (yaml_dictionary_fromtext(written->c_str(), &back, error, sizeof error) != 0) {
        ADD_FAILURE() << error;
        return false;
    }
    t_atom_long value = 0;
    ok = dictionary_getlong(back, gensym(key.c_str()), &value) == 0 && value == 7;
    object_free(back);
    return ok;
}

} // namespace

TEST(YamlLongKey, KeysOfAnyWrittenLengthReadBack)
{
    struct Case {
        std::string key;
        bool is_explicit;
    } cases[] = {
        {"short", false},
        {std::string(255, '\x01'), false},  // written as 1,022 characters
        {std::string(256, '\x01'), true},   // written as 1,026 characters
        {std::string(600, '"'), true},
        {std::string(3000, '\x7f'), true},
        {std::string(2000, 'a'), true},
        {"ab\r", false},
        {std::string(600, 'a') + "\r" + std::string(600, 'b'), true},
        {std::string(1100, 'a') + "\r", true},
        {"\r" + std::string(1100, 'a'), true},
        {std::string(600, 'a') + "\r\n" + std::string(600, 'b'), true},
    };
    for (const Case &c : cases) {
        std::string written;
        EXPECT_TRUE(key_reads_back(c.key, &written)) << c.key.size() << " bytes of " << int(c.key[0]);
        EXPECT_EQ(written.rfind("? ", 0) == 0, c.is_explicit) << c.key.size() << " bytes of " << int(c.key[0]);
    }
}

// Text that is not UTF-8 cannot be written as it is stored: the write
// fails rather than putting U+FFFD in its place.
TEST(YamlWrite, TextThatIsNotUtf8FailsTheWrite)
{
    const char *bad = "caf\xe9";
    struct Case {
        const char *what;
        void (*store)(t_dictionary *, const char *);
    } cases[] = {
        {"key", [](t_dictionary *d, const char *t) { dictionary_appendlong(d, gensym(t), 1); }},
        {"symbol", [](t_dictionary *d, const char *t) { dictionary_appendsym(d, gensym("k"), gensym(t)); }},
        {"string", [](t_dictionary *d, const char *t) { dictionary_appendstring(d, gensym("k"), t); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_dictionary *d = dictionary_new();
        c.store(d, bad);
        char *text = reinterpret_cast<char *>(1);
        EXPECT_EQ(yaml_dictionary_totext(d, &text), -1);
        EXPECT_EQ(text, nullptr);
        object_free(d);
        // The same entry in UTF-8 is written.
        d = dictionary_new();
        c.store(d, "caf\xc3\xa9");
        EXPECT_EQ(yaml_dictionary_totext(d, &text), 0);
        sysmem_freeptr(text);
        object_free(d);
    }
}
