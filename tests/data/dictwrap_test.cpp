// The "dictwrap" class: the same named dictionary as "dict", answered
// through result atoms — values, atom arrays and wrapped copies that belong
// to the caller, failures as -1, and the kept "stringify" text.
#include <thread>

#include "dictobj_class_fixtures.h"

using namespace dicttest;

namespace {

class Dictwrap : public DictObjects {
protected:
    // The words of args become the creation arguments, the first being the dictionary's name in
    // these tests.
    t_dictobj *wrap(const std::string &args = "")
    {
        std::vector<t_atom> atoms = atoms_of(args);
        auto *w = static_cast<t_dictobj *>(
            object_new_typed(gensym("nobox"), gensym("dictwrap"), static_cast<long>(atoms.size()), atoms.data()));
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // pointer.
        EXPECT_NE(w, nullptr);
        return keep(w);
    }

    // The status of a call and its result atom.
    static t_kernel_err call(t_dictobj *w, const std::string &text, t_atom *rv)
    {
        // The first word is the message and the rest its arguments: "get pair[1]" sends get with
        // one atom. The text must not be empty, and it must start with a symbol, since atoms[0] is
        // read without a check.
        std::vector<t_atom> atoms = atoms_of(text);
        return object_method_typed(w, atoms[0].a_w.w_sym, static_cast<long>(atoms.size() - 1), atoms.data() + 1, rv);
    }

    // The atom must hold an atomarray, because the cast checks nothing. The array itself is not
    // freed here and stays with the caller.
    static std::string array_text(const t_atom &rv)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(rv.a_w.w_obj), &count, &atoms);
        return text_of(count, atoms);
    }
};

} // namespace

TEST_F(Dictwrap, SharesTheDictionaryOfADictOfTheSameName)
{
    Dict &box = make("wrap_shared");
    t_dictobj *w = wrap("wrap_shared");
    t_atom rv;
    EXPECT_EQ(call(w, "set x 1", &rv), 0);
    // The value was stored through the wrapper and is read through the box, so it can only arrive
    // if both use one dictionary.
    send(box.x, "get x");
    EXPECT_EQ(box.heard(1), (std::vector<std::string>{"x 1"}));
    // Answers travel in the result atom, so the wrapper has no dictionary outlet.
    EXPECT_EQ(w->d_dictionary_outlet, nullptr);
}

TEST_F(Dictwrap, GetReturnsAtomsArraysAndWrappedCopies)
{
    t_dictobj *w = wrap("wrap_get");
    t_atom rv;
    call(w, "set three 1 2 3", &rv);
    call(w, "set pair 5 6", &rv);
    call(w, "set one 9", &rv);
    // The path creates sub on the way to inner, which gives the later "get sub" a nested
    // dictionary to return.
    call(w, "replace sub::inner 1", &rv);

    ASSERT_EQ(call(w, "get three", &rv), 0);
    ASSERT_EQ(rv.a_type, ATOMTYPE_OBJ);
    EXPECT_EQ(object_classname(rv.a_w.w_obj), gensym("atomarray"));
    EXPECT_EQ(array_text(rv), "1 2 3");
    // An array result belongs to the caller and is freed after its text is taken.
    object_free(rv.a_w.w_obj);

    // One stored value comes back as a plain atom, not as an array of one. Indexes count from 0,
    // so pair[1] is 6 and pair[2] lies past the end.
    struct Case {
        const char *message;
        t_kernel_err status;
        const char *value;
    } cases[] = {
        {"get one", 0, "9"},   {"get pair[1]", 0, "6"}, {"get pair[2]", -1, nullptr},
        {"get absent", -1, nullptr}, {"get", -1, nullptr},
    };
    for (const Case &c : cases) {
        // The atom starts uninitialised and is read only for rows with an expected value, which
        // are the ones that succeed.
        t_atom result;
        EXPECT_EQ(call(w, c.message, &result), c.status) << c.message;
        if (c.value) {
            EXPECT_EQ(text_of(1, &result), c.value) << c.message;
        }
    }

    ASSERT_EQ(call(w, "get sub", &rv), 0);
    ASSERT_EQ(object_classname(rv.a_w.w_obj), gensym("dictwrap"));
    auto *copy = reinterpret_cast<t_dictobj *>(rv.a_w.w_obj);
    t_atom ignored;
    // Writing 2 into the copy must leave the original's inner at 1.
    call(copy, "set inner 2", &ignored);
    call(w, "get sub::inner", &ignored);
    EXPECT_EQ(text_of(1, &ignored), "1");
    object_free(copy);
}

TEST_F(Dictwrap, KeysNamesContainsSizesAndTypes)
{
    t_dictobj *w = wrap("wrap_lists");
    t_atom rv;
    // An empty dictionary has no keys to return, which counts as a failure.
    EXPECT_EQ(call(w, "getkeys", &rv), -1);
    call(w, "set b 1 2", &rv);
    call(w, "set a 1", &rv);
    // The argument 1 asks for sorted keys: b was stored first, but a comes first in the answer.
    ASSERT_EQ(call(w, "getkeys 1", &rv), 0);
    EXPECT_EQ(array_text(rv), "a b");
    object_free(rv.a_w.w_obj);

    ASSERT_EQ(call(w, "getnames", &rv), 0);
    // Other dictionaries may be registered too, so the list is searched instead of compared whole.
    EXPECT_NE(array_text(rv).find("wrap_lists"), std::string::npos);
    object_free(rv.a_w.w_obj);

    // Questions about absent keys succeed and answer 0, even for gettype, whose other answers are
    // symbols.
    struct Case {
        const char *message;
        const char *value;
    } cases[] = {
        {"contains a", "1"}, {"contains nope::a", "0"}, {"getsize b", "2"},
        {"getsize nope", "0"}, {"gettype b", "array"}, {"gettype a", "int"}, {"gettype nope", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(call(w, c.message, &rv), 0) << c.message;
        EXPECT_EQ(text_of(1, &rv), c.value) << c.message;
    }
    // Neither the failed getkeys nor the absent keys may post anything to the console.
    EXPECT_TRUE(console_texts().empty());
}

TEST_F(Dictwrap, StringifyKeepsOneStringWithTheNewestText)
{
    t_dictobj *w = wrap("wrap_text");
    t_atom first, second, ignored;
    call(w, "set a 1", &ignored);
    ASSERT_EQ(call(w, "stringify", &first), 0);
    // The text is copied out because the next stringify changes the same string object.
    std::string before = string_getptr(reinterpret_cast<t_string *>(first.a_w.w_obj));
    EXPECT_NE(before.find("\"a\""), std::string::npos);

    call(w, "set later 2", &ignored);
    ASSERT_EQ(call(w, "stringify", &second), 0);
    // Both results are one object that the wrapper keeps, so unlike arrays and copies it is not
    // freed here.
    EXPECT_EQ(first.a_w.w_obj, second.a_w.w_obj);
    EXPECT_NE(std::string(string_getptr(reinterpret_cast<t_string *>(second.a_w.w_obj))).find("later"),
              std::string::npos);
}

TEST_F(Dictwrap, ImportAndExportUseTheFileRules)
{
    t_dictobj *w = wrap("wrap_files");
    t_atom rv;
    call(w, "set saved 1", &rv);
    EXPECT_EQ(call(w, "export_json " + path("w"), &rv), 0);
    // The message named the file "w", and the export added the extension.
    ASSERT_TRUE(std::filesystem::exists(path("w.json")));

    t_dictobj *reader = wrap("wrap_files_reader");
    // The test wrote only w.json, so the yaml import must find and accept it under the bare name.
    EXPECT_EQ(call(reader, "import_yaml " + path("w"), &rv), 0);
    EXPECT_EQ(call(reader, "contains saved", &rv), 0);
    EXPECT_EQ(rv.a_w.w_long, 1);
}

// Holders of one name on several threads store, append to, read and remove
// keys of the one dictionary at the same time.
TEST_F(Dictwrap, HoldersOnSeveralThreadsShareOneDictionarySafely)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 100;
    // All holders are made before the first thread starts, so creation is not part of the race.
    t_dictobj *holders[kThreads];
    for (t_dictobj *&h : holders)
        h = wrap("wrap_threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread alone writes its own key, which makes the final value predictable: 99,
            // from the last of 100 rounds.
            const std::string own = "t" + std::to_string(t);
            t_atom rv;
            for (int i = 0; i < kRounds; ++i) {
                call(holders[t], "set " + own + " " + std::to_string(i), &rv);
                call(holders[t], "append shared " + std::to_string(t), &rv);
                // The threads create and empty the same tmp dictionary while others are using it.
                call(holders[t], "replace tmp::" + own + " 1", &rv);
                call(holders[t], "remove tmp::" + own, &rv);
                // Reading goes through the neighbour's holder. While shared has a single value the
                // answer is a plain atom, and only an object has to be freed.
                if (call(holders[(t + 1) % kThreads], "get shared", &rv) == 0 && rv.a_type == ATOMTYPE_OBJ)
                    object_free(rv.a_w.w_obj);
            }
        });
    for (std::thread &th : threads)
        th.join();
    t_atom rv;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(call(holders[0], "get t" + std::to_string(t), &rv), 0);
        EXPECT_EQ(text_of(1, &rv), std::to_string(kRounds - 1));
    }
    EXPECT_EQ(call(holders[0], "getsize shared", &rv), 0);
    // Four threads append 100 values each, so a single lost append would leave fewer than 400.
    EXPECT_EQ(rv.a_w.w_long, kThreads * kRounds);
}
