// YAML keys too long for an implicit key once written (escaping makes a
// key grow) are written as explicit keys, so every key reads back.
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
    };
    for (const Case &c : cases) {
        std::string written;
        EXPECT_TRUE(key_reads_back(c.key, &written)) << c.key.size() << " bytes of " << int(c.key[0]);
        EXPECT_EQ(written.rfind("? ", 0) == 0, c.is_explicit) << c.key.size() << " bytes of " << int(c.key[0]);
    }
}
