// Every line of the Unicode normalisation conformance file through
// vylstring_conform: NFC(c1) = NFC(c2) = NFC(c3) = c2 and NFC(c4) = NFC(c5)
// = c4.  The file comes compressed with Debian's unicode-data package.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vyl/charset_convert.h"
#include "vyl/vyl.h"

namespace {

// Unpacks the conformance file through a bzip2 pipe, turns the first five columns of each data
// line into UTF-8 and compares their composed forms. utf8_of builds the strings and nfc sends them
// through vylstring_conform. The whole file is read into memory before any line is parsed. If the
// file is not installed the test is skipped, not failed.
constexpr const char *kConformanceFile = "/usr/share/unicode/NormalizationTest.txt.bz2";

// Takes hexadecimal code points separated by spaces, so "0041 030A" becomes the bytes 41 CC 8A.
std::string utf8_of(const std::string &codepoints)
{
    std::string out;
    std::istringstream in(codepoints);
    std::string hex;
    while (in >> hex) {
        unsigned long cp = std::stoul(hex, nullptr, 16);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // Two bytes: U+00E9 gives C3 from the top bits and A9 from the low six.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes: U+1E0A gives E1 B8 8A.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Four bytes: U+1D15E gives F0 9D 85 9E.
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string nfc(const std::string &text)
{
    char *out = nullptr;
    long length = 0;
    // A zero answer is taken to mean there is nothing to change, so the input stands as its own
    // composed form.
    if (!vylstring_conform(text.c_str(), static_cast<long>(text.size()), &out, &length))
        return text;
    // Copied into a string first, because the buffer is freed on the next line.
    std::string composed = out;
    sysmem_freeptr(out);
    return composed;
}

TEST(Normalization, ConformanceFile)
{
    if (!std::ifstream(kConformanceFile))
        GTEST_SKIP() << kConformanceFile << " is missing (package unicode-data)";
    // pclose is the deleter, so the pipe is closed on each way out, a failed assertion included.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((std::string("bzip2 -dc ") + kConformanceFile).c_str(), "r"),
                                               pclose);
    ASSERT_TRUE(pipe);
    std::string text;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe.get())) > 0)
        text.append(chunk, got);
    std::istringstream in(text);
    std::string line;
    long checked = 0, failed = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        std::vector<std::string> columns;
        std::istringstream fields(line);
        std::string field;
        // The size is tested first, so reading stops after five fields and the rest of the line is
        // never parsed as hexadecimal.
        while (columns.size() < 5 && std::getline(fields, field, ';'))
            columns.push_back(utf8_of(field));
        ASSERT_EQ(columns.size(), 5u) << line;
        const std::string &c2 = columns[1], &c4 = columns[3];
        bool ok = nfc(columns[0]) == c2 && nfc(c2) == c2 && nfc(columns[2]) == c2 && nfc(c4) == c4 &&
                  nfc(columns[4]) == c4;
        // Each failing line is counted, but only the first five are printed, which keeps a broad
        // failure readable.
        if (!ok && ++failed <= 5)
            ADD_FAILURE() << line;
        ++checked;
    }
    EXPECT_EQ(failed, 0);
    // An empty or cut-off unpacking would leave no failures, so the number of lines checked is
    // tested too.
    EXPECT_GT(checked, 10000);
}

} // namespace
