// The message-text reader's string flag: tokens without a length limit
// that read as string objects of their whole text unless they are numbers
// or dollar forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/vyl.h"

namespace {

// Reads whole texts through readatom_flags with READATOM_STRINGS and checks the type and text of
// each atom that comes back. The helper turns a text into a list of plain Read values, so the
// tests compare results after the string objects are gone. The last test calls the reader directly
// with no flags, where a word is a symbol.
struct Read {
    short type;
    std::string text; // of a symbol or string, else the short text form
};

std::vector<Read> read_with_strings(const std::string &text)
{
    std::vector<char> buf(READATOM_BUFFER);
    const char *bytes = text.data();
    t_ptr_int pos = 0;
    t_atom atom;
    std::vector<Read> reads;
    // pos carries the place in the text from call to call, and a zero result ends the loop.
    while (readatom_flags(buf.data(), &bytes, &pos, static_cast<t_ptr_int>(text.size()), &atom, READATOM_STRINGS)) {
        if (atomisstring(&atom)) {
            // The text is copied into the Read before the object that holds it is freed.
            reads.push_back({ATOMTYPE_OBJ, string_getptr(static_cast<t_string *>(atom_getobj(&atom)))});
            object_free(atom_getobj(&atom));
        } else {
            reads.push_back({atom.a_type, atom_string(&atom)});
        }
    }
    return reads;
}

} // namespace

TEST(StringReader, WordsBecomeStringsAndNumbersStayNumbers)
{
    struct Case {
        std::string text;
        std::vector<Read> reads;
    };
    // Quotes decide before digits do: bare 12 is a long, quoted "12" a string. Two digits after
    // the dollar, as in $12, also give a string.
    const Case cases[] = {
        {"word 12 1.5 $1 $1-x", {{ATOMTYPE_OBJ, "word"}, {ATOMTYPE_LONG, "12"}, {ATOMTYPE_FLOAT, "1.50"},
                                 {ATOMTYPE_DOLLAR, "$1"}, {ATOMTYPE_DOLLSYM, "$1-x"}}},
        {"\"two words\" \"12\" \"\"", {{ATOMTYPE_OBJ, "two words"}, {ATOMTYPE_OBJ, "12"}, {ATOMTYPE_OBJ, ""}}},
        {"a;b", {{ATOMTYPE_OBJ, "a"}, {ATOMTYPE_SEMI, ";"}, {ATOMTYPE_OBJ, "b"}}},
        {"$12", {{ATOMTYPE_OBJ, "$12"}}},
    };
    for (const Case &c : cases) {
        const auto reads = read_with_strings(c.text);
        ASSERT_EQ(reads.size(), c.reads.size()) << c.text;
        for (size_t i = 0; i < reads.size(); i++) {
            EXPECT_EQ(reads[i].type, c.reads[i].type) << c.text << " atom " << i;
            EXPECT_EQ(reads[i].text, c.reads[i].text) << c.text << " atom " << i;
        }
    }
}

TEST(StringReader, LongTokensStayWhole)
{
    const std::string letters(40000, 'w');
    // The space inside the quotes belongs to the token, while the one after the closing quote ends
    // it, hence two reads.
    const std::string quoted = "\"" + std::string(70000, 'q') + " tail\" next";
    auto reads = read_with_strings(letters);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].text, letters);

    reads = read_with_strings(quoted);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].text, std::string(70000, 'q') + " tail");
    EXPECT_EQ(reads[1].text, "next");
}

TEST(StringReader, WithoutTheFlagWordsAreSymbols)
{
    char buf[READATOM_BUFFER];
    const char *text = "word";
    t_ptr_int pos = 0;
    t_atom atom;
    ASSERT_EQ(readatom_flags(buf, &text, &pos, 4, &atom, 0), 1);
    EXPECT_EQ(atom.a_type, ATOMTYPE_SYM);
    EXPECT_EQ(atom_getsym(&atom), gensym("word"));
}
