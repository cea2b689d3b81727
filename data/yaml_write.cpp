/*
 * A dictionary as YAML text, in the form the reader takes back unchanged:
 * keys in insertion order (explicit when too long for an implicit key),
 * longs plain, floats always with a point or an exponent, symbols plain
 * (or tagged when a plain scalar would read as something else), string
 * objects double-quoted, dictionaries as mappings and atom arrays (and
 * values of several atoms) as sequences.
 */
#include <yaml-cpp/yaml.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "dictionary_transaction.h"
#include "vyl/internal/atomarray.h"
#include "vyl/charset.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/yaml.h"
#include "yaml_internal.h"

namespace {

using vyl::yaml::MAX_DEPTH;

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool plain_safe(const std::string &text)
{
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || std::strchr("_./+-", c)))
            return false;
    return vyl::yaml::plain_reads_as_symbol(text);
}

std::string float_text(double f)
{
    if (std::isnan(f))
        return ".nan";
    if (std::isinf(f))
        return f > 0 ? ".inf" : "-.inf";
    char buf[64];
    numtext_format_shortest(buf, sizeof buf, f);
    std::string text = buf;
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return text;
}

// The reader takes implicit keys of at most 1,024 characters; a key whose
// written form is longer (escaping makes it grow: 256 bytes of 0x01 are
// written as 1,030 characters) is written as an explicit key ("? key").
// No byte of a key is written as more than ten characters, so shorter
// keys need no look.
constexpr size_t IMPLICIT_KEY_LIMIT = 1024;

// The emitter leaves a carriage return raw in a plain key, where the
// reader takes it for a line break: such keys are written double-quoted.
void put_key(YAML::Emitter &out, const std::string &key)
{
    if (key.find('\r') != std::string::npos)
        out << YAML::DoubleQuoted;
    out << key;
}

bool needs_explicit_key(const std::string &key)
{
    if (key.size() * 10 <= IMPLICIT_KEY_LIMIT)
        return false;
    YAML::Emitter probe;
    put_key(probe, key);
    return std::strlen(probe.c_str()) > IMPLICIT_KEY_LIMIT;
}

// Separators keep their character; other message-text atoms have no YAML
// form of their own.
const char *separator_text(const t_atom &a)
{
    return a.a_type == ATOMTYPE_SEMI ? ";" : a.a_type == ATOMTYPE_COMMA ? "," : "";
}

// Whether UTF-8 text holds a noncharacter: U+FDD0 to U+FDEF, and the last
// two code points of every plane.
bool holds_noncharacter(const std::string &text)
{
    for (size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (size_t n = 1; n < length && k + n < text.size(); ++n)
            code = code << 6 | (static_cast<unsigned char>(text[k + n]) & 0x3f);
        if ((code >= 0xfdd0 && code <= 0xfdef) || (code & 0xfffe) == 0xfffe)
            return true;
        k += length;
    }
    return false;
}

// The emitter would write bytes that are not UTF-8, and quoted
// noncharacters, as U+FFFD, so the text read back would differ from what
// was stored: such text fails the write.
const std::string &checked(const std::string &text)
{
    if (!charset_isvalidutf8(text.c_str(), static_cast<long>(text.size()), nullptr))
        throw Refused("text that is not UTF-8");
    if (holds_noncharacter(text))
        throw Refused("text with a Unicode noncharacter");
    return text;
}

class Writer {
public:
    explicit Writer(YAML::Emitter &out) : out_(out) {}

    // The entries are read as they are stored: the dictionary's reading
    // calls would turn string objects into symbols on the way.
    void dictionary(t_dictionary *d, int depth)
    {
        if (depth > MAX_DEPTH)
            throw Refused("nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        vyl::data::DictionaryTransaction locked(d);
        t_llelem *first = d->d_entries ? d->d_entries->l_head : nullptr;
        if (!first)
            out_ << YAML::Flow;
        out_ << YAML::BeginMap;
        for (t_llelem *el = first; el; el = el->l_next) {
            auto *entry = static_cast<t_dictionary_entry *>(el->l_thing);
            if (!entry)
                continue;
            const std::string key = checked(entry->e_key->s_name);
            out_ << YAML::Key;
            if (needs_explicit_key(key))
                out_ << YAML::LongKey;
            put_key(out_, key);
            out_ << YAML::Value;
            // A pointer stored as plain data is no object to look into.
            if (entry->e_value.a_type == ATOMTYPE_OBJ && (entry->e_flags & OBJ_FLAG_DATA))
                symbol("<other-object>");
            else
                value(entry->e_value, depth);
        }
        out_ << YAML::EndMap;
    }

private:
    YAML::Emitter &out_;

    void sequence(long count, const t_atom *atoms, int depth)
    {
        if (depth > MAX_DEPTH)
            throw Refused("nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        if (count == 0)
            out_ << YAML::Flow;
        out_ << YAML::BeginSeq;
        for (long i = 0; i < count; ++i)
            value(atoms[i], depth + 1);
        out_ << YAML::EndSeq;
    }

    void symbol(const std::string &text)
    {
        if (plain_safe(checked(text)))
            out_ << text;
        else
            out_ << YAML::LocalTag(vyl::yaml::SYMBOL_TAG + 1) << YAML::DoubleQuoted << text;
    }

    void object(t_object *o, int depth)
    {
        t_symbol *cls = o ? object_classname(o) : nullptr;
        if (cls == _sym_(dictionary))
            dictionary(reinterpret_cast<t_dictionary *>(o), depth + 1);
        else if (cls == _sym_(atomarray)) {
            long count = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(o), &count, &atoms);
            sequence(count, atoms, depth + 1);
        } else if (cls == _sym_(string))
            out_ << YAML::DoubleQuoted << checked(string_getptr(reinterpret_cast<t_string *>(o)));
        else
            symbol("<other-object>");
    }

    void value(const t_atom &a, int depth)
    {
        switch (a.a_type) {
        case ATOMTYPE_LONG:
            out_ << static_cast<long long>(a.a_w.w_long);
            break;
        case ATOMTYPE_FLOAT:
            out_ << float_text(a.a_w.w_float);
            break;
        case ATOMTYPE_SYM:
            symbol(a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
            break;
        case ATOMTYPE_OBJ:
            object(a.a_w.w_obj, depth);
            break;
        case ATOMTYPE_NOTHING:
            out_ << YAML::Null;
            break;
        default:
            symbol(separator_text(a));
            break;
        }
    }
};

} // namespace

t_kernel_err yaml_dictionary_totext(t_dictionary *d, char **text)
{
    if (!d || !text)
        return -1;
    *text = nullptr;
    try {
        YAML::Emitter out;
        Writer(out).dictionary(d, 1);
        if (!out.good())
            return -1;
        size_t length = std::strlen(out.c_str());
        *text = sysmem_newptr(length + 2);
        if (!*text)
            return -1;
        std::memcpy(*text, out.c_str(), length);
        (*text)[length] = '\n';
        (*text)[length + 1] = '\0';
    } catch (const std::exception &) {
        sysmem_freeptr(*text);
        *text = nullptr;
        return -1;
    }
    return 0;
}
