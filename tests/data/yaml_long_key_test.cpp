// The YAML writer: keys too long for an implicit key once written
// (escaping makes a key grow) are written as explicit keys, and keys with
// a carriage return are quoted, so every key reads back; text that would
// come back changed fails the write.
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

// Text that cannot be written as it is stored (not UTF-8, or holding a
// noncharacter, which the emitter writes as U+FFFD) fails the write rather
// than coming back changed; every other text, U+FFFD itself among them,
// reads back whole.
TEST(YamlWrite, TextThatWouldComeBackChangedFailsTheWrite)
{
    struct Store {
        const char *what;
        void (*store)(t_dictionary *, const char *);
        bool (*same)(t_dictionary *, const char *);
    } stores[] = {
        {"key", [](t_dictionary *d, const char *t) { dictionary_appendlong(d, gensym(t), 1); },
         [](t_dictionary *d, const char *t) { return dictionary_hasentry(d, gensym(t)) != 0; }},
        {"symbol", [](t_dictionary *d, const char *t) { dictionary_appendsym(d, gensym("k"), gensym(t)); },
         [](t_dictionary *d, const char *t) {
             t_symbol *s = nullptr;
             return dictionary_getsym(d, gensym("k"), &s) == 0 && s == gensym(t);
         }},
        {"string", [](t_dictionary *d, const char *t) { dictionary_appendstring(d, gensym("k"), t); },
         [](t_dictionary *d, const char *t) {
             const char *s = nullptr;
             return dictionary_getstring(d, gensym("k"), &s) == 0 && s && std::string(s) == t;
         }},
    };
    const struct {
        const char *text;
        bool written;
    } texts[] = {
        {"caf\xe9", false},                       // Latin-1, not UTF-8
        {"x\xef\xbf\xbey", false},              // U+FFFE
        {"x\xef\xb7\x90y", false},              // U+FDD0
        {"x\xf4\x8f\xbf\xbfy", false},          // U+10FFFF
        {"caf\xc3\xa9", true},
        {"x\xef\xbf\xbdy", true},               // U+FFFD
        {"x\xef\xb7\xb0y", true},               // U+FDF0
        {"x\xf0\x9f\x8e\xb9y", true},           // U+1F3B9
    };
    for (const Store &store : stores)
        for (const auto &t : texts) {
            SCOPED_TRACE(std::string(store.what) + ": " + t.text);
            t_dictionary *d = dictionary_new();
            store.store(d, t.text);
            char *text = reinterpret_cast<char *>(1);
            const long written = yaml_dictionary_totext(d, &text);
            object_free(d);
            if (!t.written) {
                EXPECT_EQ(written, -1);
                EXPECT_EQ(text, nullptr);
                continue;
            }
            ASSERT_EQ(written, 0);
            t_dictionary *back = nullptr;
            char error[256] = "";
            ASSERT_EQ(yaml_dictionary_fromtext(text, &back, error, sizeof error), 0) << error;
            sysmem_freeptr(text);
            EXPECT_TRUE(store.same(back, t.text));
            object_free(back);
        }
}
