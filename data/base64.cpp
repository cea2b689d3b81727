/*
 * Standard base64 (RFC 4648 alphabet, '=' padding) through OpenSSL's
 * base64 filter, used for image data.  Without the line-break flag the
 * filter works in its single-line mode.
 */
#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>

#include "vyl/internal/compression.h"

namespace {

/* The base64 filter over a memory sink or source, freed as one chain. */
class Base64Chain {
public:
    Base64Chain(BIO *memory, long linebreaks) : chain_(nullptr)
    {
        BIO *filter = BIO_new(BIO_f_base64());
        if (!filter || !memory) {
            BIO_free(filter);
            BIO_free(memory);
            return;
        }
        if (!linebreaks)
            BIO_set_flags(filter, BIO_FLAGS_BASE64_NO_NL);
        chain_ = BIO_push(filter, memory);
    }
    ~Base64Chain() { BIO_free_all(chain_); }
    Base64Chain(const Base64Chain &) = delete;
    Base64Chain &operator=(const Base64Chain &) = delete;

    BIO *get() const { return chain_; }

private:
    BIO *chain_;
};

bool fits_int(long length)
{
    return length >= 0 && length <= INT_MAX;
}

/* Reads up to capacity decoded bytes; -1 when the filter fails. */
long read_all(BIO *chain, char *block, long capacity)
{
    long total = 0;
    while (total < capacity) {
        const int n = BIO_read(chain, block + total, static_cast<int>(capacity - total));
        if (n < 0)
            return total > 0 ? total : -1;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

} // namespace

t_kernel_err b64_encode_nonl(const char *bytes, long length, char **text, long *textlength)
{
    return b64_doencode(bytes, length, text, textlength, 0);
}

t_kernel_err b64_doencode(const char *bytes, long length, char **text, long *textlength, long linebreaks)
{
    if (!text || !textlength || !fits_int(length) || (length > 0 && !bytes))
        return KERNEL_ERR_GENERIC;
    Base64Chain chain(BIO_new(BIO_s_mem()), linebreaks);
    if (!chain.get())
        return KERNEL_ERR_OUT_OF_MEM;
    if ((length > 0 && BIO_write(chain.get(), bytes, static_cast<int>(length)) != length) ||
        BIO_flush(chain.get()) != 1)
        return KERNEL_ERR_GENERIC;
    BUF_MEM *written = nullptr;
    BIO_get_mem_ptr(chain.get(), &written);
    const size_t size = written ? written->length : 0;
    char *block = sysmem_newptrclear(size + 1);
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    if (size)
        std::memcpy(block, written->data, size);
    *text = block;
    *textlength = static_cast<long>(size + 1);
    return KERNEL_ERR_NONE;
}

t_kernel_err b64_unencode_nonl(const char *text, long length, char **bytes, long *bytelength)
{
    return b64_dounencode(text, length, bytes, bytelength, 0);
}

/* A text that yields nothing but a failure of the filter is reported, not
   handed back as an empty result. */
t_kernel_err b64_dounencode(const char *text, long length, char **bytes, long *bytelength, long linebreaks)
{
    if (!bytes || !bytelength || !fits_int(length) || (length > 0 && !text))
        return KERNEL_ERR_GENERIC;
    char *block = sysmem_newptrclear(static_cast<t_ptr_size>(length > 0 ? length : 1));
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    long decoded = 0;
    if (length > 0) {
        Base64Chain chain(BIO_new_mem_buf(text, static_cast<int>(length)), linebreaks);
        decoded = chain.get() ? read_all(chain.get(), block, length) : -1;
    }
    if (decoded < 0) {
        sysmem_freeptr(block);
        return KERNEL_ERR_GENERIC;
    }
    *bytes = block;
    *bytelength = decoded;
    return KERNEL_ERR_NONE;
}
