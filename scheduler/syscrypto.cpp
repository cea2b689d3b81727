/*
 * Start-up of the crypto library: seeds the C library's random generator
 * with the time in seconds and loads libcrypto's error strings, ciphers and
 * digests once.
 */
#include <openssl/crypto.h>

#include <cstdlib>
#include <ctime>

#include "vyl/internal/syscrypto.h"

long syscrypto_init(void)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS,
                        nullptr);
    return 0;
}
