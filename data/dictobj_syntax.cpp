/*
 * The loose dictionary text that patchers type into "parse" and "setparse"
 * messages, turned into JSON for the JSON reader: keys each followed by
 * ":", then values up to the next key; one value stays a scalar, several
 * make an array, and a value between "{" and "}" a nested dictionary, which
 * is converted by the same rules.  Quoted text keeps blanks and punctuation
 * as a string.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/dictobj.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"

namespace {

using Tokens = std::vector<std::string>;

// Nested dictionaries deeper than this are written as arrays of their
// words: each level re-reads its text, and a crafted text must not turn
// that into unbounded recursion.
constexpr int MAX_NESTING = 256;

bool is_brace_or_colon(char c) { return c == ':' || c == '{' || c == '}'; }

Tokens tokenize(const char *text)
{
    Tokens tokens;
    std::string word;
    auto end_word = [&] {
        if (!word.empty())
            tokens.push_back(word);
        word.clear();
    };
    for (const char *p = text; *p; ++p) {
        if (*p == '"') {
            end_word();
            const char *close = std::strchr(p + 1, '"');
            std::string quoted(p + 1, close ? close : p + 1 + std::strlen(p + 1));
            if (quoted.size() == 1 && is_brace_or_colon(quoted[0]))
                quoted = "\"" + quoted + "\"";
            tokens.push_back(quoted);
            if (!close)
                break;
            p = close;
        } else if (*p == ' ') {
            end_word();
        } else if (is_brace_or_colon(*p)) {
            end_word();
            tokens.emplace_back(1, *p);
        } else {
            word += *p;
        }
    }
    end_word();
    return tokens;
}

bool is_quoted(const std::string &t) { return t.size() >= 2 && t.front() == '"' && t.back() == '"'; }

bool has_digit(const std::string &t) { return t.find_first_of("0123456789") != std::string::npos; }

// Digits with at most one point, a minus only in front of something.
bool is_scalar_number(const std::string &t)
{
    if (!has_digit(t))
        return false;
    int points = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '.')
            ++points;
        else if (c == '-' ? i != 0 : (c < '0' || c > '9'))
            return false;
    }
    return points <= 1;
}

// In arrays a number is a whole number, or a text that reads completely as
// a decimal float and holds a point.
bool is_array_number(const std::string &t)
{
    if (t.find('.') == std::string::npos)
        return has_digit(t) && t.find_first_not_of("-0123456789") == std::string::npos &&
               t.find('-', 1) == std::string::npos;
    if (!has_digit(t) || t.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return false;
    double value;
    const char *end = numtext_parse_double(t.c_str(), &value);
    return end && *end == '\0';
}

// JSON number text from the loose forms above: "1." and ".5" are not JSON.
std::string json_number(const std::string &t)
{
    std::string out = t;
    size_t digits = out[0] == '-' ? 1 : 0;
    if (out.compare(digits, 1, ".") == 0)
        out.insert(digits, "0");
    if (out.back() == '.')
        out += "0";
    return out;
}

std::string json_string(const std::string &t)
{
    std::string out = "\"";
    for (unsigned char c : t) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Key {
    size_t key;   // index of the key token
    size_t first; // first value token
    size_t end;   // one past the last value token
};

std::vector<Key> find_keys(const Tokens &tokens)
{
    std::vector<Key> keys;
    int depth = 0;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string &t = tokens[i];
        if (t == "{")
            ++depth;
        else if (t == "}")
            --depth;
        else if (t == ":" && depth == 0) {
            if (!keys.empty())
                keys.back().end = i - 1;
            keys.push_back({i - 1, i + 1, tokens.size()});
        }
    }
    for (Key &k : keys)
        k.end = k.end < k.first ? k.first : k.end;
    return keys;
}

bool is_nested_dictionary(const Tokens &tokens, size_t first, size_t end)
{
    if (end - first < 2 || tokens[first] != "{" || tokens[end - 1] != "}")
        return false;
    int depth = 0, opened = 0;
    for (size_t i = first; i < end; ++i) {
        if (tokens[i] == "{" && depth++ == 0)
            ++opened;
        else if (tokens[i] == "}")
            --depth;
    }
    return opened == 1;
}

std::string convert(const Tokens &tokens, int nesting);

std::string nested_value(const Tokens &tokens, size_t first, size_t end, int nesting)
{
    std::string joined;
    for (size_t i = first; i < end; ++i) {
        if (i > first)
            joined += ' ';
        const std::string &t = tokens[i];
        joined += t.find(' ') != std::string::npos ? "\"" + t + "\"" : t;
    }
    // "{ }" is an empty dictionary; the rules alone would give no JSON at
    // all for a text without keys.
    Tokens inner = tokenize(joined.c_str());
    if (find_keys(inner).empty())
        return "{}, ";
    return convert(inner, nesting + 1) + ", ";
}

std::string single_value(const std::string &t)
{
    if (t.empty())
        return "\"\",\n";
    if (is_quoted(t))
        return t + ",\n";
    if (is_scalar_number(t))
        return json_number(t) + ",\n";
    return json_string(t) + ",\n";
}

// A value that ends without any word left (a key right before the closing
// brace) gets the same "*" as a key followed directly by the next key.
std::string array_value(const Tokens &tokens, size_t first, size_t end)
{
    while (end > first && tokens[end - 1] == "}")
        --end;
    if (end == first)
        return "\"*\",\n";
    std::string out = end - first >= 2 ? "[ " : "";
    for (size_t i = first; i < end; ++i) {
        const std::string &t = tokens[i];
        if (is_quoted(t))
            out += "\t" + t + ", ";
        else if (is_array_number(t))
            out += "\t" + json_number(t) + ", ";
        else
            out += "\t" + json_string(t) + ", ";
    }
    out.resize(out.size() - 2);
    return out + (end - first >= 2 ? " ],\n" : " ,\n");
}

std::string value_text(const Tokens &tokens, const Key &k, int nesting)
{
    // A lone closing brace is the end of the enclosing dictionary, not a
    // value: "{ k : }" gives k no value rather than the text "}".
    size_t count = k.end - k.first;
    if (count == 0 || (count == 1 && tokens[k.first] == "}"))
        return "\"*\",\n";
    if (count == 1)
        return single_value(tokens[k.first]);
    if (nesting < MAX_NESTING && is_nested_dictionary(tokens, k.first, k.end))
        return nested_value(tokens, k.first, k.end, nesting);
    return array_value(tokens, k.first, k.end);
}

std::string convert(const Tokens &tokens, int nesting)
{
    std::string out = "{\n";
    for (const Key &k : find_keys(tokens)) {
        const std::string &key = tokens[k.key];
        out += "\t" + (is_quoted(key) ? key : json_string(key)) + " : ";
        out += value_text(tokens, k, nesting);
    }
    out.resize(out.size() - 2);
    return out + "\n}\n";
}

} // namespace

t_kernel_err dictobj_jsonfromstring(long *length, char **json, const char *text)
{
    if (!length || !json)
        return -1;
    std::string out = convert(tokenize(text ? text : ""), 0);
    *json = sysmem_newptr(out.size() + 1);
    if (!*json) {
        *length = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    std::memcpy(*json, out.c_str(), out.size() + 1);
    *length = static_cast<long>(out.size());
    return 0;
}
