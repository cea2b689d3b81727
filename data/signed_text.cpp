/*
 * Signed text: a dictionary carried as text that shows whether it was
 * changed.  The dictionary's JSON is compressed as one zlib stream, an
 * HMAC-SHA256 tag over the stream is made with the caller's key, and the
 * stream followed by the tag is written in standard base64.  Reading checks
 * the tag before anything is inflated or parsed.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

#include "compression_internal.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/signedtext.h"
#include "vyl/dictobj.h"

namespace {

// The length of an HMAC-SHA256 tag. The signed text stores no lengths, so the reader finds the end
// of the stream by counting this many bytes back from the end.
constexpr size_t kTagBytes = 32;

// Writer and reader both make the tag here, over the compressed bytes and not the JSON. The buffer
// must have room for kTagBytes; a failed HMAC or any other size gives false.
bool tag_of(const std::string &stream, const char *key, long keylength, unsigned char *tag)
{
    unsigned int size = 0;
    return HMAC(EVP_sha256(), key, static_cast<int>(keylength), reinterpret_cast<const unsigned char *>(stream.data()),
                stream.size(), tag, &size) &&
           size == kTagBytes;
}

bool json_of(t_dictionary *d, std::string &json)
{
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer)
        return false;
    t_handle text = nullptr;
    const bool written = jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(d)) == KERNEL_ERR_NONE &&
                         jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text && *text;
    // The text is copied before the writer is freed, so the result does not depend on the writer's
    // lifetime.
    if (written)
        json = *text;
    object_free(writer);
    return written;
}

} // namespace

t_kernel_err jcrypto_dictionarytosignedtext(t_dictionary *d, const char *key, long keylength, char **text)
{
    if (!d || !key || keylength < 0 || !text)
        return KERNEL_ERR_GENERIC;
    *text = nullptr;
    std::string json;
    std::string stream;
    unsigned char tag[kTagBytes];
    // Each step feeds the next, so the first failure stops the chain with *text still null.
    if (!json_of(d, json) || !vyl::compression::deflate_all(json.data(), json.size(), stream) ||
        !tag_of(stream, key, keylength, tag))
        return KERNEL_ERR_GENERIC;
    stream.append(reinterpret_cast<const char *>(tag), kTagBytes);
    long length = 0;
    return b64_encode_nonl(stream.data(), static_cast<long>(stream.size()), text, &length);
}

t_kernel_err jcrypto_signedtexttodictionary(const char *text, const char *key, long keylength, t_dictionary **d)
{
    if (!text || !key || keylength < 0 || !d)
        return KERNEL_ERR_GENERIC;
    *d = nullptr;
    char *bytes = nullptr;
    long count = 0;
    if (b64_unencode_nonl(text, static_cast<long>(std::char_traits<char>::length(text)), &bytes, &count) !=
            KERNEL_ERR_NONE ||
        !bytes)
        return KERNEL_ERR_GENERIC;
    std::string stream(bytes, static_cast<size_t>(count));
    // The string holds its own copy, so the decoded buffer is released before any of the returns
    // below.
    sysmem_freeptr(bytes);
    // At least one stream byte must precede the tag; this also keeps the subtractions below from
    // wrapping. 100 decoded bytes split into 68 of stream and 32 of tag.
    if (stream.size() <= kTagBytes)
        return KERNEL_ERR_GENERIC;
    const std::string given = stream.substr(stream.size() - kTagBytes);
    stream.resize(stream.size() - kTagBytes);
    unsigned char tag[kTagBytes];
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of a tag matched.
    if (!tag_of(stream, key, keylength, tag) || CRYPTO_memcmp(tag, given.data(), kTagBytes) != 0)
        return KERNEL_ERR_GENERIC;
    std::string json;
    // A small stream can inflate to a very large text, hence the output limit.
    if (!vyl::compression::inflate_all(stream, json, COMPRESSION_MAX_OUTPUT))
        return KERNEL_ERR_GENERIC;
    return dictobj_dictionaryfromstring(d, json.c_str(), 1, nullptr) == KERNEL_ERR_NONE ? KERNEL_ERR_NONE
                                                                                          : KERNEL_ERR_GENERIC;
}
