// The "yaml" class as the "dict" object's YAML bridge calls it: made by
// name, its two methods looked up by selector and called directly.  Files
// it writes read back into the same dictionary; YAML written by hand reads
// naturally; bad YAML and missing files give errors, never a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "vyl/internal/native_call.h"
#include "atom_fixtures.h"
#include "json_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/yaml.h"

namespace {

using jsontest::render;

// Looks the two methods up once per test and calls them through raw pointers, with one temporary
// file as the meeting point: write() and write_file() fill it, read() parses it.
class YamlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        // The class must be registered before the next line can make an object of it by name.
        yaml_initclass();
        yaml_ = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("yaml"), 0, nullptr));
        ASSERT_NE(yaml_, nullptr);
        read_ = zgetfn(yaml_, gensym("dictionary_yamlread"));
        write_ = zgetfn(yaml_, gensym("dictionary_yamlwrite"));
        // A fatal check, because write() and read() call these pointers without testing them.
        ASSERT_TRUE(read_ && write_);
        // The process id keeps test processes running side by side from writing to each other's
        // file.
        path_ = "/tmp/vyl_yaml_test_" + std::to_string(getpid()) + ".yaml";
    }
    void TearDown() override
    {
        // The result is ignored, as some tests never create the file.
        std::remove(path_.c_str());
        object_free(yaml_);
    }

    // The argument types given here form the call, so they have to match the method's own: the
    // flag is passed as t_atom_long(0), since a plain 0 would go as an int.
    t_kernel_err write(t_dictionary *d)
    {
        return vyl::native::call_as<t_kernel_err>(write_, yaml_, d, path_.c_str(), t_atom_long(0));
    }

    // On success *out holds a new dictionary that the caller must free.
    t_kernel_err read(t_dictionary **out)
    {
        return vyl::native::call_as<t_kernel_err>(read_, yaml_, path_.c_str(), t_atom_long(0), out);
    }

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a read can follow.
    void write_file(const std::string &text) { std::ofstream(path_) << text; }

    // Turns a whole read into one string, so that a table of cases can compare results and
    // failures alike. The dictionary is freed here once it is rendered.
    std::string read_text(const std::string &text)
    {
        write_file(text);
        t_dictionary *d = nullptr;
        if (read(&d) != 0)
            return "(error)";
        std::string out = render(obj_atom(d));
        object_free(d);
        return out;
    }

    // Looks for a part of any row, so tests fix the reason given but not the full wording. Rows
    // from earlier reads count as well unless the console is cleared first.
    bool console_has(const std::string &text)
    {
        for (const auto &row : vyl::console::rows())
            if (row.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    t_object *yaml_ = nullptr;
    method read_ = nullptr;
    method write_ = nullptr;
    std::string path_;
};

// Rendering keeps the order of the keys, so comparing the two strings also shows that zeta still
// comes before alpha after the trip through the file.
TEST_F(YamlTest, WrittenFilesReadBackIntoTheSameDictionary)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("zeta"), -42);
    dictionary_appendfloat(d, gensym("alpha"), 1.0);
    dictionary_appendfloat(d, gensym("tenth"), 0.1);
    // Many of these would mean something else as plain YAML: 12 a number, true a boolean, ~ null,
    // and "a: b" a mapping. The writer has to mark them so that they stay symbols.
    const char *symbols[] = {"hello", "12", "true", "with space", "a: b", "", "~", "#hash", "-1.5", "inf"};
    t_atom list[10];
    for (int i = 0; i < 10; ++i)
        list[i] = sym_atom(symbols[i]);
    dictionary_appendatoms(d, gensym("symbols"), 10, list);
    dictionary_appendstring(d, gensym("string"), "42");
    dictionary_appendstring(d, gensym("quote"), "say \"hi\"\nnext line");
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, gensym("k"), gensym("v"));
    dictionary_appenddictionary(d, gensym("inner"), reinterpret_cast<t_object *>(inner));
    dictionary_appenddictionary(d, gensym("empty"), reinterpret_cast<t_object *>(dictionary_new()));
    t_dictionary *in_array = dictionary_new();
    dictionary_appendlong(in_array, gensym("n"), 1);
    t_atom mixed[] = {long_atom(1), sym_atom("x"), obj_atom(in_array), typed_atom(ATOMTYPE_NOTHING)};
    t_atomarray *array = atomarray_new(4, mixed);
    // The flag makes the array free in_array along with itself, so freeing d releases the whole
    // tree.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("array"), reinterpret_cast<t_object *>(array));
    // Arrays of one and of no values must stay arrays. This one takes only the first atom, a
    // number, so in_array keeps a single owner.
    dictionary_appendatomarray(d, gensym("single"), reinterpret_cast<t_object *>(atomarray_new(1, mixed)));
    dictionary_appendatomarray(d, gensym("none"), reinterpret_cast<t_object *>(atomarray_new(0, nullptr)));

    std::string expected = render(obj_atom(d));
    ASSERT_EQ(write(d), 0);
    t_dictionary *back = nullptr;
    ASSERT_EQ(read(&back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(render(obj_atom(back)), expected);
    object_free(back);
    object_free(d);
}

// The "dict" object reaches the class only through its bridge calls.
TEST_F(YamlTest, TheDictBridgeReadsWhatItWrote)
{
    // The dictionary is parsed from the "dict" object's own text syntax. The bridge calls take no
    // yaml object; the fixture still matters, as it registers the class and supplies the path.
    t_dictionary *d = nullptr;
    ASSERT_EQ(dictobj_dictionaryfromstring(&d, "name : vyl sizes : 1 2 3 nested : { on : 1 }", 0, nullptr), 0);
    EXPECT_EQ(dictionary_write_yaml(d, path_.c_str(), 0), 0);
    t_dictionary *back = nullptr;
    EXPECT_EQ(dictionary_read_yaml(path_.c_str(), 0, &back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(render(obj_atom(back)), render(obj_atom(d)));
    object_free(back);
    object_free(d);
}

// Words such as yes and No become 1 and 0 as values, while on and off remain names when used as
// keys. Quoted text gives strings and the !symbol tag gives a symbol. An alias is expanded into a
// full copy of what it points to, and an empty file is an empty dictionary, not an error.
TEST_F(YamlTest, HandWrittenYamlReadsNaturally)
{
    struct Case {
        const char *yaml;
        const char *dictionary;
    } cases[] = {
        {"b: 1\na: [x, 2.5, -3]\n", "{b: 1, a: [x, 2.5f, -3]}"},
        {"on: yes\noff: No\nnothing: ~\nempty:\n", "{on: 1, off: 0, nothing: null, empty: null}"},
        {"s: 'quoted'\nd: \"12\"\nt: !symbol \"12\"\n", "{s: \"quoted\", d: \"12\", t: 12}"},
        {"nested:\n  deeper:\n    - {k: v}\n    - []\n", "{nested: {deeper: [{k: v}, []]}}"},
        {"big: 1e3\nspecial: [.inf, -.Inf, nan]\n", "{big: 1000f, special: [inff, -inff, nan]}"},
        {"base: &a {k: 1}\ncopy: *a\n", "{base: {k: 1}, copy: {k: 1}}"},
        {"", "{}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_text(c.yaml), c.dictionary) << c.yaml;
}

TEST_F(YamlTest, BadYamlGivesAClearError)
{
    // Nesting this deep has to end in an error from the reader and not in an exhausted stack.
    std::string deep(100000, '[');
    std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    // Each line holds ten aliases to the line before: a has 10 values, b 100, and k, ten steps on,
    // 10 to the power of 11. The file stays tiny, so only a limit on expanded values can stop it.
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += std::string(1, c) + ": &" + c + " [*" + char(c - 1) + ", *" + char(c - 1) + ", *" +
                  char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" +
                  char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + "]\n";
    // The last case begins with a line break because FE FF as the very first bytes would be a
    // UTF-16 byte order mark.
    struct Case {
        std::string yaml;
        const char *reason;
    } cases[] = {
        {"a: [1, 2\n", "cannot read"},
        {"- just\n- a list\n", "not a mapping"},
        {"plain scalar", "not a mapping"},
        {"? [a, b]\n: 1\n", "not a scalar"},
        {deep, "cannot read"},
        {laughs, "too many values"},
        {"\n\xfe\xff: b\n", "not UTF-8 text"},
    };
    for (const Case &c : cases) {
        // Without this, a message left by an earlier case could satisfy the check below.
        vyl::console::clear();
        EXPECT_EQ(read_text(c.yaml), "(error)") << c.yaml.substr(0, 40);
        EXPECT_TRUE(console_has(c.reason)) << c.yaml.substr(0, 40);
    }
}

TEST_F(YamlTest, MissingFilesAndArgumentsAreErrors)
{
    // A junk value to start with, so the null check shows that a failed read resets the pointer
    // itself.
    t_dictionary *d = reinterpret_cast<t_dictionary *>(0x1);
    EXPECT_NE(read(&d), 0);
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(console_has("cannot open"));
    EXPECT_NE(vyl::native::call_as<t_kernel_err>(read_, yaml_, path_.c_str(), t_atom_long(0), static_cast<t_dictionary **>(nullptr)), 0);
    EXPECT_NE(vyl::native::call_as<t_kernel_err>(write_, yaml_, static_cast<t_dictionary *>(nullptr), path_.c_str(), t_atom_long(0)), 0);

    t_dictionary *loop = dictionary_new();
    dictionary_appenddictionary(loop, gensym("self"), reinterpret_cast<t_object *>(loop));
    EXPECT_NE(write(loop), 0) << "a dictionary that holds itself cannot be written";
    // The entry is taken out before freeing, or the dictionary would meet itself while its
    // contents are released.
    dictionary_chuckentry(loop, gensym("self"));
    object_free(loop);
}

} // namespace
