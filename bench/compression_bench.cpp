// Compressed patcher text of a 100 KB patcher-like JSON text: compressing
// into the wrapped form and reading it back, and the MD5 and base64 of the
// same bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/internal/compression.h"
#include "vyl/vyl.h"

namespace {

// Built on the first call and kept for the whole run, so every benchmark here works on the same
// bytes and, as each calls it ahead of its loop, none times the building.
const std::string &patcher_text()
{
    static const std::string text = [] {
        std::string t = "{\"patcher\":{\"boxes\":[";
        // The size is tested before each box, so the text passes 100,000 bytes by less than one
        // box plus the closing. Ids keep rising while the metro numbers repeat: box 750 is obj-750
        // with "metro 250".
        for (int i = 0; t.size() < 100000; i++)
            t += "{\"box\":{\"id\":\"obj-" + std::to_string(i) + "\",\"maxclass\":\"newobj\",\"text\":\"metro " +
                 std::to_string(i % 500) + "\"}},";
        // Each box ends in a comma, so an empty object must follow the last one to keep the array
        // valid JSON.
        return t + "{}]}}";
    }();
    return text;
}

void BM_CompressJson(benchmark::State &state)
{
    const std::string &text = patcher_text();
    t_handle h = sysmem_newhandle(0);
    for (auto _ : state)
        compression_compressjson(text.data(), static_cast<long>(text.size()), h);
    sysmem_freehandle(h);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CompressJson);

void BM_DecompressJson(benchmark::State &state)
{
    const std::string &text = patcher_text();
    t_handle packed = sysmem_newhandle(0);
    compression_compressjson(text.data(), static_cast<long>(text.size()), packed);
    // Copies up to the first zero byte, so the size passed on below leaves out the terminator.
    const std::string wrapped = *packed;
    t_handle h = sysmem_newhandle(0);
    for (auto _ : state)
        compression_decompressjson(wrapped.data(), static_cast<long>(wrapped.size()), h);
    sysmem_freehandle(h);
    sysmem_freehandle(packed);
    // Counts the unpacked size, not the wrapped one, so the rate compares directly with
    // BM_CompressJson.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecompressJson);

void BM_Md5(benchmark::State &state)
{
    const std::string &text = patcher_text();
    for (auto _ : state) {
        char *digits = nullptr;
        md5_hash(text.data(), static_cast<long>(text.size()), &digits);
        // Each round gets its own digit string, so allocating and freeing it is part of the
        // measured time.
        sysmem_freeptr(digits);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Md5);

void BM_Base64RoundTrip(benchmark::State &state)
{
    const std::string &text = patcher_text();
    for (auto _ : state) {
        char *encoded = nullptr, *decoded = nullptr;
        long length = 0, size = 0;
        b64_encode_nonl(text.data(), static_cast<long>(text.size()), &encoded, &length);
        b64_unencode_nonl(encoded, length - 1, &decoded, &size);
        sysmem_freeptr(encoded);
        sysmem_freeptr(decoded);
    }
    // The text counts once per round, though it is both encoded and decoded.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64RoundTrip);

} // namespace
