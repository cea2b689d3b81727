// Signed text: a dictionary survives the trip with the right key, and a
// wrong key, a changed character or text that is no signed text gives no
// dictionary and an error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "vyl/internal/signedtext.h"
#include "vyl/vyl.h"

namespace {

const char k_key[] = "support key";

std::string signed_text_of(t_dictionary *d, const char *key)
{
    char *text = nullptr;
    EXPECT_EQ(jcrypto_dictionarytosignedtext(d, key, long(std::strlen(key)), &text), KERNEL_ERR_NONE);
    std::string out = text ? text : "";
    sysmem_freeptr(text);
    return out;
}

t_kernel_err read_back(const std::string &text, const char *key, t_dictionary **d)
{
    return jcrypto_signedtexttodictionary(text.c_str(), key, long(std::strlen(key)), d);
}

} // namespace

TEST(SignedText, RoundTripsWithTheKeyAndRefusesEveryChange)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("name"), gensym("a person"));
    dictionary_appendlong(d, gensym("seats"), 3);
    const std::string text = signed_text_of(d, k_key);
    object_free(d);
    ASSERT_FALSE(text.empty());

    t_dictionary *back = nullptr;
    ASSERT_EQ(read_back(text, k_key, &back), KERNEL_ERR_NONE);
    ASSERT_NE(back, nullptr);
    t_symbol *name = nullptr;
    EXPECT_EQ(dictionary_getsym(back, gensym("name"), &name), KERNEL_ERR_NONE);
    EXPECT_EQ(name, gensym("a person"));
    t_atom_long seats = 0;
    EXPECT_EQ(dictionary_getlong(back, gensym("seats"), &seats), KERNEL_ERR_NONE);
    EXPECT_EQ(seats, 3);
    object_free(back);

    std::string changed = text;
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    for (const auto &[candidate, key] : {std::pair<std::string, const char *>{text, "another key"},
                                         {changed, k_key},
                                         {"", k_key},
                                         {"AAAA", k_key},
                                         {"not base64 at all!", k_key},
                                         {text.substr(0, text.size() / 2), k_key}}) {
        t_dictionary *none = nullptr;
        EXPECT_NE(read_back(candidate, key, &none), KERNEL_ERR_NONE) << candidate;
        EXPECT_EQ(none, nullptr);
    }
}
