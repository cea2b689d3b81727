// The crypto library's start-up: once is enough, twice is harmless, and
// ciphers and digests can be found by name afterwards.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "vyl/vyl.h"
#include "vyl/internal/syscrypto.h"

TEST(Syscrypto, StartsTheCryptoLibrary)
{
    EXPECT_EQ(syscrypto_init(), 0);
    EXPECT_EQ(syscrypto_init(), 0);
    EXPECT_NE(EVP_get_digestbyname("sha256"), nullptr);
    EXPECT_NE(EVP_get_cipherbyname("aes-128-cbc"), nullptr);
}
