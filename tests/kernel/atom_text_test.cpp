// Short text forms of atoms: one-atom texts and the plain text of a list,
// with their buffers' bounds.  Object atoms are covered with the other
// object-atom cases in atom_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "atom_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom.h"

namespace {

// Renders atoms as text through three routes: atom_string and attostr, which answer a pointer into
// a buffer of their own, and the appending and list forms, which write into an array the caller
// supplies. One table runs each atom through atom_string, attostr and appendatom, as the three
// differ for the same value. The later tests look at the edges: a cut at the buffer's end,
// separate buffers per thread, and sizes that count the terminating zero.
struct TextCase {
    t_atom atom;
    const char *atom_string;
    const char *attostr;
    const char *appended; /* appendatom's text, blank included */
};

TEST(AtomText, OneAtomForms)
{
    // The double nearest -0.005 is slightly larger in magnitude, so two decimals round it to -0.01
    // while appendatom's six show -0.005000. An empty symbol still appends its blank, but a
    // semicolon or comma appends nothing.
    const TextCase cases[] = {
        {typed_atom(ATOMTYPE_NOTHING), "(end)", "(end)", ""},
        {long_atom(42), "42", "42", "42 "},
        {long_atom(INT64_MIN), "-9223372036854775808", "-9223372036854775808", "-9223372036854775808 "},
        {float_atom(1.5), "1.50", "?", "1.500000 "},
        {float_atom(3.14159), "3.14", "?", "3.141590 "},
        {float_atom(-0.005), "-0.01", "?", "-0.005000 "},
        {float_atom(1e20), "100000000000000000000.00", "?", "100000000000000000000.000000 "},
        {sym_atom("x"), "x", "x", "x "},
        {sym_atom(""), "", "", " "},
        {typed_atom(ATOMTYPE_SEMI), ";", ";", ""},
        {typed_atom(ATOMTYPE_COMMA), ",", ",", ""},
        {typed_atom(ATOMTYPE_DOLLAR, 3), "$3", "$3", "$3 "},
        {typed_atom(ATOMTYPE_DOLLAR, -12), "$-12", "$-12", "$-12 "},
        {dollsym_atom("1-foo"), "$1-foo", "$1-foo", "$1-foo "},
        {typed_atom(ATOMTYPE_DEFLONG, 5), "?", "?", ""},
        {typed_atom(ATOMTYPE_GIMME), "?", "?", ""},
        {typed_atom(ATOMTYPE_GIMMEBACK), "?", "?", ""},
        {typed_atom(99), "?", "?", ""},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.atom_string);
        EXPECT_STREQ(atom_string(&c.atom), c.atom_string);
        EXPECT_STREQ(attostr(c.atom.a_type, &c.atom.a_w), c.attostr);
        // appendatom looks for the end of the text already there, so the array must start as an
        // empty string. It is given no size, so 64 has to hold the longest row, the 29 characters
        // of 1e20.
        char text[64] = "";
        appendatom(&c.atom, text);
        EXPECT_STREQ(text, c.appended);
    }
}

TEST(AtomText, ShortFormsAreCutToTheirBuffer)
{
    const std::string long_text(ATOM_TEXT_BUFFER + 100, 'q');
    const t_atom a = sym_atom(long_text.c_str());
    EXPECT_EQ(std::strlen(atom_string(&a)), static_cast<size_t>(ATOM_TEXT_BUFFER - 1));
    EXPECT_EQ(std::strlen(attostr(a.a_type, &a.a_w)), static_cast<size_t>(ATOM_TEXT_BUFFER - 1));
}

TEST(AtomText, BuffersBelongToTheCallingThread)
{
    const t_atom one = long_atom(1);
    const t_atom two = long_atom(2);
    const char *mine = atom_string(&one);
    const char *typed = attostr(one.a_type, &one.a_w);
    std::string theirs;
    // Joining at once means theirs is written before it is read, and the text is copied while the
    // thread that owns the buffer still runs.
    std::thread([&] { theirs = atom_string(&two); }).join();
    EXPECT_EQ(theirs, "2");
    EXPECT_STREQ(mine, "1");
    EXPECT_STREQ(typed, "1") << "atom_string and attostr have separate buffers";
}

TEST(AtomText, ListTextDropsTheLastBlank)
{
    const t_atom mixed[] = {long_atom(1), float_atom(1.5), sym_atom("x")};
    char text[64] = "garbage";
    atoms_totext(text, 3, mixed);
    EXPECT_STREQ(text, "1 1.500000 x");

    /* Separators have no text, so no doubled or trailing blanks remain. */
    const t_atom separated[] = {long_atom(1), typed_atom(ATOMTYPE_SEMI), sym_atom("x"), typed_atom(ATOMTYPE_COMMA)};
    // The pieces are "1 ", "", "x " and "", which join to "1 x " and lose one blank at the end.
    atoms_totext(text, 4, separated);
    EXPECT_STREQ(text, "1 x");

    for (short count : {0, -1}) {
        std::strcpy(text, "garbage");
        atoms_totext(text, count, mixed);
        EXPECT_STREQ(text, "") << count;
    }
}

TEST(AtomText, SizedFormsNeverWriteBeyondTheSize)
{
    const t_atom mixed[] = {long_atom(1), float_atom(1.5), sym_atom("x")};
    char text[16];
    std::memset(text, '#', sizeof text);
    // Size 8 leaves room for seven characters and the zero, so "1 1.500000 x" stops after "1
    // 1.500".
    atoms_totext_sized(text, 8, 3, mixed);
    EXPECT_STREQ(text, "1 1.500");
    EXPECT_EQ(std::string(text + 8, 8), std::string(8, '#'));

    std::memset(text, '#', sizeof text);
    std::strcpy(text, "ab ");
    const t_atom big = long_atom(123456);
    // The size is that of the whole array, not of the room left: three characters present, two
    // digits and the zero make 6.
    appendatom_sized(&big, text, 6);
    EXPECT_STREQ(text, "ab 12");
    EXPECT_EQ(text[6], '#');

    /* A text with no end inside its size is left alone. */
    std::memset(text, '#', sizeof text);
    appendatom_sized(&big, text, 4);
    EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, '#'));
}

TEST(AtomText, AppendingKeepsWhatIsThere)
{
    char text[64] = "set ";
    const t_atom atoms[] = {long_atom(5), dollsym_atom("2-x"), typed_atom(ATOMTYPE_DOLLAR, 1)};
    for (const t_atom &a : atoms)
        appendatom_sized(&a, text, sizeof text);
    EXPECT_STREQ(text, "set 5 $2-x $1 ");
}

} // namespace
