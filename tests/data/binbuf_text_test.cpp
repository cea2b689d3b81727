// Message text into binbufs and back: spacing and separators, number and
// symbol forms, separators read as symbols, batches beyond one local array,
// and the Mac Roman text of older documents.
#include "binbuf_support.h"
#include "vyl/internal/binbuf.h"

namespace {

using namespace binbuf_fixtures;

class BinbufText : public BinbufTest {};

// A comma takes no space before it, and a semicolon is followed by a carriage return instead of a
// space. Floats lose trailing zeros but keep their point, so "100." does not come back as an
// integer. Escapes and quotes survive where a symbol needs them.
TEST_F(BinbufText, WritesBackWithTheSystemsSpacing)
{
    struct Case {
        const char *in;
        const char *out;
    };
    for (const Case &c : {Case{"a b, c; d", "a b, c;\rd"}, Case{"x;", "x;\r"}, Case{"1 -2 3.5 0.25", "1 -2 3.5 0.25"},
                          Case{"2.50000 -0. 100.", "2.5 -0. 100."}, Case{"$1 $1-x", "$1 $1-x"},
                          Case{"\"a b\" c", "\"a b\" c"}, Case{"a\\;b \\$1", "a\\;b \\$1"}, Case{"a;;,b", "a;\r;\r, b"},
                          Case{"", ""}}) {
        SCOPED_TRACE(c.in);
        t_binbuf *b = from_text(c.in);
        EXPECT_EQ(text_of(b), c.out);
        freeobject(b);
    }
}

TEST_F(BinbufText, TextReplacesAndAddtextAppendsSeparatorsAsSymbols)
{
    t_binbuf *b = from_text("old stuff");
    std::string more = "a, b; c";
    char *p = more.data();
    EXPECT_EQ(binbuf_text(b, &p, static_cast<long>(more.size())), 0);
    EXPECT_EQ(atoms_of(b), (std::vector<std::string>{"sym:a", "comma", "sym:b", "semi", "sym:c"}));
    // p is passed again without being reset, so the test also relies on binbuf_text leaving it at
    // the start of the text.
    EXPECT_EQ(binbuf_addtext(b, &p, static_cast<long>(more.size())), 0);
    std::vector<std::string> got = atoms_of(b);
    // Five atoms from each call: the second copy fills indexes 5 to 9, which puts its comma at 6
    // and its semicolon at 8.
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[6], "sym:,");
    EXPECT_EQ(got[8], "sym:;");
    // The appended separators are symbols, so they are written with a backslash; the separators of
    // the first copy are not.
    EXPECT_EQ(text_of(b), "a, b;\rc a \\, b \\; c");
    freeobject(b);
}

TEST_F(BinbufText, ObjectsAndPlaceholderTypesHaveTextForms)
{
    t_binbuf *b = binbuf_new();
    t_atom atoms[2];
    atom_setobj(atoms, b);
    atoms[1].a_type = ATOMTYPE_GIMME;
    atoms[1].a_w.w_long = 0;
    binbuf_insq(b, 2, atoms, 0, 0);
    EXPECT_EQ(text_of(b), "(binbuf) ???");
    freeobject(b);
}

TEST_F(BinbufText, ReadsTextOfManyBatches)
{
    std::string text;
    // Atom i is the number i unless i % 100 is 99, where it is a semicolon: 4096 and 9998 are
    // numbers, 9999 a separator.
    for (int i = 0; i < 10000; ++i)
        text += (i % 100 == 99) ? ";\n" : std::to_string(i) + " ";
    t_binbuf *b = from_text(text);
    ASSERT_EQ(binbuf_countatoms(b), 10000);
    std::vector<std::string> got = atoms_of(b);
    EXPECT_EQ(got[4096], "long:4096");
    EXPECT_EQ(got[9998], "long:9998");
    EXPECT_EQ(got[9999], "semi");
    std::string written = text_of(b);
    EXPECT_EQ(written.substr(0, 10), "0 1 2 3 4 ");
    // The last nine characters: the end of 9997, a space, 9998, the semicolon and its carriage
    // return. The space typed before the semicolon is gone.
    EXPECT_EQ(written.substr(written.size() - 9), "97 9998;\r");
    freeobject(b);
}

TEST_F(BinbufText, MacRomanTextIsConvertedAndItsCurlyQuotesStraightened)
{
    // 0xD4 and 0xD5 are the curly single quotes of Mac Roman, 0x8A is a-umlaut.
    std::string text = "\xD4w o\xD5 \x8A";
    // The straightened quotes enclose "w o", which is why the space stays inside one symbol
    // instead of splitting it.
    t_binbuf *b = from_text(text);
    EXPECT_EQ(atoms_of(b), (std::vector<std::string>{"sym:w o", "sym:\xC3\xA4"}));
    freeobject(b);
}

TEST_F(BinbufText, MacRomanBytesAfterANulByteAreConvertedToo)
{
    // Valid UTF-8 up to the NUL, Mac Roman after it: the whole text is taken
    // for Mac Roman, and the converted text is read up to its NUL.
    t_binbuf *b = from_text(std::string("a\0b \x8A", 5));
    EXPECT_EQ(atoms_of(b), std::vector<std::string>{"sym:a"});
    freeobject(b);
    t_binbuf *utf8 = from_text(std::string("a\0b \xC3\xA4", 6));
    // This atom lies beyond the NUL, so unlike the converted text above, valid UTF-8 is not cut
    // short there.
    EXPECT_EQ(atoms_of(utf8).back(), "sym:\xC3\xA4") << "UTF-8 throughout is read as it is";
    freeobject(utf8);
}

TEST_F(BinbufText, SmartQuotesBecomeStraightDoubleQuotes)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Just the curly single quotes change; curly double ones stay. In the fourth case the
    // malformed pair E2 28 ends the conversion, so the closing quote after it is left as it was.
    for (const Case &c : {Case{"\xE2\x80\x98x\xE2\x80\x99", "\"x\""}, Case{"\xE2\x80\x9Cx\xE2\x80\x9D", "\xE2\x80\x9Cx\xE2\x80\x9D"},
                          Case{"\xC3\xA4\xE2\x80\x98", "\xC3\xA4\""}, Case{"\xE2\x80\x98 \xE2\x28 \xE2\x80\x99", "\" \xE2\x28 \xE2\x80\x99"},
                          Case{"plain", "plain"}}) {
        std::vector<char> bytes(c.in.begin(), c.in.end());
        bytes.push_back('\0');
        // Works in place: each three-byte quote shrinks to one byte, so the first case goes from 7
        // bytes to 3 and the returned length replaces the old one.
        long length = binbuf_smartquotestoquotes(bytes.data(), static_cast<long>(c.in.size()));
        EXPECT_EQ(std::string(bytes.data(), length), c.out);
        EXPECT_EQ(std::string(bytes.data()), c.out) << "ends with a NUL";
    }
}

// A null text, a null slot for the text and a null handle each give 1.
TEST_F(BinbufText, MissingTextIsAFailure)
{
    t_binbuf *b = from_text("keep");
    char *none = nullptr;
    EXPECT_EQ(binbuf_text(b, &none, 5), 1);
    EXPECT_EQ(binbuf_text(b, nullptr, 5), 1);
    EXPECT_EQ(binbuf_totext(b, nullptr, nullptr), 1);
    freeobject(b);
}

} // namespace
