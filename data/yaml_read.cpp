/*
 * YAML text into a dictionary.  A mapping becomes a dictionary (keys in
 * document order), a sequence an atom array, a plain scalar a long, a
 * float, 1 or 0 for booleans, nothing for null, or else a symbol; a quoted
 * scalar a string object, one tagged as a symbol a symbol.  Every container
 * is owned by a guard until its parent has taken it, so a failure halfway
 * through frees what was built.
 */
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/charset.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/yaml.h"
#include "yaml_internal.h"

namespace {

using vyl::yaml::MAX_DEPTH;

// Aliases let a small file name the same large node many times over; past
// this many values the file is refused rather than expanded.
constexpr long MAX_VALUES = 1000000;

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns an object atom until release(); frees it on the way out otherwise.
class OwnedAtom {
public:
    explicit OwnedAtom(const t_atom &a) : atom_(a) {}
    ~OwnedAtom()
    {
        if (atom_.a_type == ATOMTYPE_OBJ && atom_.a_w.w_obj)
            object_free(atom_.a_w.w_obj);
    }
    OwnedAtom(const OwnedAtom &) = delete;
    OwnedAtom &operator=(const OwnedAtom &) = delete;
    t_atom &get() { return atom_; }
    t_atom release()
    {
        t_atom out = atom_;
        atom_.a_type = ATOMTYPE_NOTHING;
        return out;
    }

private:
    t_atom atom_;
};

t_atom object_atom(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool parse_whole_long(const std::string &text, t_atom_long *out)
{
    const char *end = numtext_parse_long(text.c_str(), out);
    return !text.empty() && end && *end == '\0' && end != text.c_str();
}

bool parse_whole_double(const std::string &text, double *out)
{
    static const struct {
        const char *text;
        double value;
    } specials[] = {{".inf", std::numeric_limits<double>::infinity()},
                    {"+.inf", std::numeric_limits<double>::infinity()},
                    {"-.inf", -std::numeric_limits<double>::infinity()},
                    {".nan", std::numeric_limits<double>::quiet_NaN()}};
    const std::string folded = lower(text);
    for (const auto &s : specials)
        if (folded == s.text) {
            *out = s.value;
            return true;
        }
    // Only decimal forms count; the number reader's "inf" and "nan" words
    // stay symbols, as YAML has them.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    const char *end = numtext_parse_double(text.c_str(), out);
    return end && *end == '\0' && end != text.c_str();
}

bool parse_bool(const std::string &text, t_atom_long *out)
{
    static const char *const truths[] = {"true", "yes", "on", "y"};
    static const char *const falsehoods[] = {"false", "no", "off", "n"};
    const std::string folded = lower(text);
    for (const char *t : truths)
        if (folded == t)
            return (*out = 1), true;
    for (const char *f : falsehoods)
        if (folded == f)
            return (*out = 0), true;
    return false;
}

bool is_null_word(const std::string &text)
{
    return text == "~" || lower(text) == "null";
}

t_atom plain_scalar(const std::string &text)
{
    t_atom a;
    t_atom_long n;
    double f;
    if (is_null_word(text))
        a.a_type = ATOMTYPE_NOTHING, a.a_w.w_long = 0;
    else if (parse_whole_long(text, &n) || parse_bool(text, &n))
        atom_setlong(&a, n);
    else if (parse_whole_double(text, &f))
        atom_setfloat(&a, f);
    else
        atom_setsym(&a, gensym(text.c_str()));
    return a;
}

class Reader {
public:
    t_dictionary *document(const YAML::Node &root)
    {
        if (root.IsNull())
            return dictionary_new();
        if (!root.IsMap())
            throw Refused("the document is not a mapping");
        OwnedAtom d(object_atom(dictionary_new()));
        fill_dictionary(reinterpret_cast<t_dictionary *>(d.get().a_w.w_obj), root, 1);
        return reinterpret_cast<t_dictionary *>(d.release().a_w.w_obj);
    }

private:
    long values_ = 0;

    void count_value()
    {
        if (++values_ > MAX_VALUES)
            throw Refused("too many values (aliases expanding without end?)");
    }

    static void check_depth(int depth)
    {
        if (depth > MAX_DEPTH)
            throw Refused("nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    }

    void fill_dictionary(t_dictionary *d, const YAML::Node &map, int depth)
    {
        check_depth(depth);
        for (const auto &pair : map) {
            if (!pair.first.IsScalar())
                throw Refused("a key is not a scalar");
            OwnedAtom value(convert(pair.second, depth + 1));
            if (dictionary_appendatom(d, gensym(pair.first.Scalar().c_str()), &value.get()) != 0)
                throw Refused("a value could not be stored");
            value.release();
        }
    }

    t_atom convert(const YAML::Node &node, int depth)
    {
        count_value();
        switch (node.Type()) {
        case YAML::NodeType::Map: {
            OwnedAtom d(object_atom(dictionary_new()));
            fill_dictionary(reinterpret_cast<t_dictionary *>(d.get().a_w.w_obj), node, depth);
            return d.release();
        }
        case YAML::NodeType::Sequence:
            return sequence(node, depth);
        case YAML::NodeType::Scalar:
            return scalar(node);
        default: {
            t_atom nothing;
            nothing.a_type = ATOMTYPE_NOTHING;
            nothing.a_w.w_long = 0;
            return nothing;
        }
        }
    }

    t_atom sequence(const YAML::Node &node, int depth)
    {
        check_depth(depth);
        auto *array = atomarray_new(0, nullptr);
        if (!array)
            throw Refused("out of memory");
        atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
        OwnedAtom owned(object_atom(array));
        for (const auto &item : node) {
            OwnedAtom value(convert(item, depth + 1));
            if (atomarray_appendatom(array, &value.get()) != 0)
                throw Refused("a value could not be stored");
            value.release();
        }
        return owned.release();
    }

    static t_atom scalar(const YAML::Node &node)
    {
        const std::string &tag = node.Tag();
        if (tag == "?" || tag.empty())
            return plain_scalar(node.Scalar());
        t_atom a;
        if (tag == vyl::yaml::SYMBOL_TAG) {
            atom_setsym(&a, gensym(node.Scalar().c_str()));
            return a;
        }
        t_string *s = string_new(node.Scalar().c_str());
        if (!s)
            throw Refused("out of memory");
        return object_atom(s);
    }
};

void put_error(char *errortext, long size, const std::string &reason)
{
    if (errortext && size > 0)
        std::snprintf(errortext, static_cast<size_t>(size), "%s", reason.c_str());
}

} // namespace

namespace vyl::yaml {

bool plain_reads_as_symbol(const std::string &text)
{
    return plain_scalar(text).a_type == ATOMTYPE_SYM;
}

} // namespace vyl::yaml

t_kernel_err yaml_dictionary_fromtext(const char *text, t_dictionary **out, char *errortext, long size)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!text) {
        put_error(errortext, size, "no text");
        return -1;
    }
    // YAML is Unicode text: other bytes cannot be written back as they
    // came, and a leading FE FF would be taken for a UTF-16 byte-order mark.
    if (!charset_isvalidutf8(text, -1, nullptr)) {
        put_error(errortext, size, "not UTF-8 text");
        return -1;
    }
    try {
        Reader reader;
        *out = reader.document(YAML::Load(text));
    } catch (const YAML::Exception &e) {
        put_error(errortext, size, e.what());
    } catch (const std::exception &e) {
        put_error(errortext, size, e.what());
    }
    return *out ? 0 : -1;
}
