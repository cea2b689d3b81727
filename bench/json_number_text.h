// The number-heavy JSON text both JSON benchmarks read: one array of about
// 16 MB of whole numbers, short decimals and small exponents, each of
// whose values the reader can compute exactly.
#ifndef VYL_BENCH_JSON_NUMBER_TEXT_H
#define VYL_BENCH_JSON_NUMBER_TEXT_H

#include <string>

inline std::string json_number_text()
{
    std::string text = "[";
    for (long i = 0; text.size() < 16000000; ++i)
        text += std::to_string(i * 37) + ", " + std::to_string(i) + ".25, -" + std::to_string(i % 1000) + "e-3, ";
    return text + "0]";
}

#endif
