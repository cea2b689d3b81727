// The reader over a public JSON conformance suite: files named y_ must be
// accepted (those whose top level is an object or an array, with the
// values an independent small parser finds), files named n_ rejected with
// a line and a column in the description, except the few this reader
// accepts on purpose, and files named i_ may go either way.  None may
// crash, hang or leak.  The suite (JSONTestSuite, MIT licence, kept with
// its licence in tests/data/json-test-suite) is read from where the build says,
// or from the folder the environment variable VYL_JSON_SUITE names; a
// missing suite fails the tests.
#include "json_fixtures.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using namespace jsontest;

/* Texts of the suite that this reader accepts by design. */
const std::map<std::string, const char *> kAcceptedOnPurpose = {
    {"n_number_real_without_fractional_part.json", "a fraction needs no digit: '1.'"},
    {"n_number_2.e3.json", "a fraction needs no digit: '2.e3'"},
    {"n_number_2.e+3.json", "a fraction needs no digit: '2.e+3'"},
    {"n_number_2.e-3.json", "a fraction needs no digit: '2.e-3'"},
    {"n_number_-2..json", "a fraction needs no digit: '-2.'"},
    {"n_number_0.e1.json", "a fraction needs no digit: '0.e1'"},
    {"n_structure_whitespace_formfeed.json", "control bytes other than tab, line feed and return are skipped"},
};

// A variable that is set wins even when it is empty; the folder compiled in as VYL_JSON_SUITE_DIR
// is used only when the variable is absent.
std::string suite_folder()
{
    if (const char *env = std::getenv("VYL_JSON_SUITE"))
        return env;
    return VYL_JSON_SUITE_DIR;
}

// A folder that cannot be opened gives an empty list rather than an error here; the fixture's
// SetUp turns that into a failure.
std::vector<std::string> suite_files(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *e = readdir(dir)) {
            const std::string name = e->d_name;
            // The length test comes first because size() - 5 would wrap round for a shorter name.
            if (name.size() > 5 && name.substr(name.size() - 5) == ".json")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting keeps the order of failures the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string file_text(const std::string &path)
{
    // Binary mode hands every byte to the reader as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/* An independent recursive-descent reading of well-formed JSON, rendered
   the way the fixtures render the reader's values. */
class Oracle {
public:
    // Keeps a reference, not a copy, so the text must outlive the Oracle.
    explicit Oracle(const std::string &text) : t(text) {}

    // Picks the branch from the first character after blanks and leaves i just past the value.
    // Nothing checks for errors, so the text must be well-formed. Blanks after the value are left
    // to the caller.
    std::string value()
    {
        blanks();
        const char c = t[i];
        if (c == '{')
            return object();
        if (c == '[')
            return array();
        if (c == '"')
            return string_value(string());
        // The comma operator steps over the word before giving the text. The true and false
        // literals are expected as the longs 1 and 0, which the fixtures render as plain digits.
        if (t.compare(i, 4, "true") == 0)
            return i += 4, "1";
        if (t.compare(i, 5, "false") == 0)
            return i += 5, "0";
        if (t.compare(i, 4, "null") == 0)
            return i += 4, "null";
        return number();
    }

private:
    const std::string &t;
    size_t i = 0;

    void blanks()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r'))
            ++i;
    }

    std::string object()
    {
        std::vector<std::pair<std::string, std::string>> entries;
        ++i;
        blanks();
        while (t[i] != '}') {
            blanks();
            std::string key = string().first;
            // The fixtures read a key as a C string, so the expected key also ends at its first
            // zero byte. Without one, find gives npos and the key stays whole.
            key = key.substr(0, key.find('\0'));
            blanks();
            ++i;  // ':'
            std::string v = value();
            // A repeated key keeps its first position but takes the last value:
            // {"a":1,"b":2,"a":3} becomes {a: 3, b: 2}.
            auto same = std::find_if(entries.begin(), entries.end(), [&](auto &e) { return e.first == key; });
            if (same != entries.end())
                same->second = v;
            else
                entries.emplace_back(key, v);
            blanks();
            if (t[i] == ',')
                ++i;
        }
        ++i;
        std::string out = "{";
        for (auto &e : entries)
            out += (out.size() > 1 ? ", " : "") + e.first + ": " + e.second;
        return out + "}";
    }

    std::string array()
    {
        std::string out = "[";
        ++i;
        // Without this, the blank in "[ ]" would hide the closing bracket from the loop test and
        // value() would be called on an empty array.
        blanks();
        while (t[i] != ']') {
            out += (out.size() > 1 ? ", " : "") + value();
            blanks();
            if (t[i] == ',')
                ++i;
            blanks();
        }
        ++i;
        return out + "]";
    }

    // Appends one code point as one to four bytes. For 0xE9, the two-byte branch gives 0xC0 | 3 =
    // 0xC3, then 0x80 | 0x29 = 0xA9.
    static void utf8(std::string &out, uint32_t c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Expects i on the first of four hex digits and leaves it after the last.
    uint32_t hex4()
    {
        const uint32_t v = static_cast<uint32_t>(std::stoul(t.substr(i, 4), nullptr, 16));
        i += 4;
        return v;
    }

    /* The decoded text; the second member says whether a \u escape was used. */
    std::pair<std::string, bool> string()
    {
        std::string out;
        bool escaped = false;
        ++i;
        while (t[i] != '"') {
            char c = t[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            c = t[i++];
            const char *from = "bfnrt", *to = "\b\f\n\r\t";
            // The two strings run in parallel, so the position found in one picks the control
            // character from the other. strchr also matches the terminating zero, hence the extra
            // test of c.
            if (const char *k = std::strchr(from, c); k && c) {
                out += to[k - from];
            } else if (c != 'u') {
                // A quote, backslash or slash after the backslash stands for itself.
                out += c;
            } else {
                escaped = true;
                uint32_t code = hex4();
                // A high surrogate joins the low one escaped right after it: D83D and DE00 give
                // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (code >= 0xD800 && code <= 0xDBFF && t.compare(i, 2, "\\u") == 0) {
                    const size_t back = i;
                    i += 2;
                    const uint32_t low = hex4();
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        i = back;
                }
                // A surrogate left without its partner becomes U+FFFD.
                utf8(out, code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code);
            }
        }
        ++i;
        return {out, escaped};
    }

    static std::string string_value(const std::pair<std::string, bool> &s)
    {
        const std::string text = s.first.substr(0, s.first.find('\0'));
        if (!s.second && (text == ";" || text == ","))
            return text;
        return "\"" + text + "\"";
    }

    std::string number()
    {
        const size_t start = i;
        // The size test must come first, since strchr would also match the zero found at the end
        // of the text.
        while (i < t.size() && std::strchr("+-0123456789.eE", t[i]))
            ++i;
        const std::string n = t.substr(start, i - start);
        char out[64];
        // A point or an exponent makes a float, so 1e2 gives "100f" while 100 gives "100".
        // Integers outside the range of long long are clamped by strtoll.
        if (n.find_first_of(".eE") == std::string::npos) {
            errno = 0;
            std::snprintf(out, sizeof out, "%lld", std::strtoll(n.c_str(), nullptr, 10));
        } else {
            // Must stay the same format as in render; 17 significant digits tell any two different
            // doubles apart.
            std::snprintf(out, sizeof out, "%.17gf", std::strtod(n.c_str(), nullptr));
        }
        return out;
    }
};

bool top_level_is_container(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (text[first] == '{' || text[first] == '[');
}

class JsonConformance : public JsonTest {
protected:
    void SetUp() override
    {
        JsonTest::SetUp();
        folder = suite_folder();
        names = suite_files(folder);
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(names.empty()) << "no conformance suite at " << folder;
    }

    std::string folder;
    std::vector<std::string> names;
};

TEST_F(JsonConformance, AcceptsEveryValidDocumentWithItsValues)
{
    int checked = 0;
    for (const std::string &name : names) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (name.rfind("y_", 0) != 0)
            continue;
        const std::string text = file_text(folder + "/" + name);
        if (!top_level_is_container(text))
            continue;
        SCOPED_TRACE(name);
        Parsed p;
        parse_into(p, text);
        EXPECT_EQ(p.err, 0) << p.error;
        EXPECT_EQ(render(p.result), Oracle(text).value());
        ++checked;
    }
    // Guards against passing with next to nothing compared, since skipped files raise no failure.
    EXPECT_GT(checked, 50);
}

TEST_F(JsonConformance, RejectsInvalidDocumentsSayingWhere)
{
    const std::regex where("line=[0-9]+, char=[0-9]+, text='\\.\\.\\.");
    for (const std::string &name : names) {
        if (name.rfind("n_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        Parsed p;
        parse_into(p, file_text(folder + "/" + name));
        if (kAcceptedOnPurpose.count(name)) {
            // A listed text must really be accepted, so the table cannot drift from what the
            // reader does.
            EXPECT_EQ(p.err, 0) << kAcceptedOnPurpose.at(name);
            continue;
        }
        EXPECT_EQ(p.err, -1);
        // A failed parse must leave no partial value in the result.
        EXPECT_EQ(p.result.a_type, ATOMTYPE_NOTHING);
        EXPECT_TRUE(std::regex_search(p.error, where)) << p.error;
    }
}

TEST_F(JsonConformance, ReadsImplementationDefinedDocumentsEitherWay)
{
    for (const std::string &name : names) {
        if (name.rfind("i_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        Parsed p;
        parse_into(p, file_text(folder + "/" + name));
        // The values go unchecked here; a refusal must still name a line.
        EXPECT_TRUE(p.err == 0 || p.error.find("line=") != std::string::npos) << p.error;
    }
}

} // namespace
