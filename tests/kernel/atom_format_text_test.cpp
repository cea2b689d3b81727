// An atom list as one line of display text: numbers, separators, quoting
// and escaping of symbols, objects, the caller's buffer and the flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/types.h"

namespace {

// Passes a null buffer so that the formatter allocates the text, then copies and frees it. A
// precision of -1 leaves the number of decimals to the flags or to the default.
std::string text_of(std::vector<t_atom> atoms, long flags = 0, long precision = -1)
{
    long size = 0;
    char *text = nullptr;
    // A plain expectation is used because a fatal gtest assertion can only appear in a function
    // that returns void. The null check below covers the failed case.
    EXPECT_EQ(atom_gettext_precision(static_cast<long>(atoms.size()), atoms.data(), &size, &text, flags, precision),
              KERNEL_ERR_NONE);
    if (!text)
        return "<no text>";
    std::string result(text);
    // The size includes the terminator for a list with atoms, so "1, 2" reports 5, but it is 0 for
    // an empty list.
    EXPECT_EQ(size, static_cast<long>(result.size()) + (atoms.empty() ? 0 : 1));
    sysmem_freeptr(text);
    return result;
}

// The text in what is printed on failure, because the rows share one assertion.
struct FormatTextCase {
    const char *what;
    std::vector<t_atom> atoms;
    long flags;
    long precision;
    std::string expected;
};

TEST(AtomGetText, Table)
{
    // Neighbouring rows often differ in one setting only: 0.1 with three decimals is 0.100 with
    // 0x10 and 0.1 without it. A blank puts a symbol in quotes, and inside quotes a comma or
    // dollar sign needs no backslash but a quote still does. 0x70 combines the bits of 0x30 and
    // 0x40, and twelve decimals win. A precision of 100000 is limited to 256.
    const FormatTextCase cases[] = {
        {"mixed list", {long_atom(3), float_atom(2.5), sym_atom("with space")}, 0, -1, "3 2.5 \"with space\""},
        {"zeros kept", {float_atom(0.1)}, 0x10, 3, "0.100"},
        {"zeros removed", {float_atom(0.1)}, 0, 3, "0.1"},
        {"default precision 6", {float_atom(1.0 / 3)}, 0x10, -1, "0.333333"},
        {"precision 12", {float_atom(1.0 / 3)}, 0x30, -1, "0.333333333333"},
        {"precision 2", {float_atom(1.0 / 3)}, 0x40, -1, "0.33"},
        {"12 wins over 2", {float_atom(0.5)}, 0x70, -1, "0.500000000000"},
        {"no decimals keeps the integer", {float_atom(30)}, 0, 0, "30"},
        {"precision clamped", {float_atom(1)}, 0x10, 100000, "1." + std::string(256, '0')},
        {"escaped comma", {sym_atom("a,b")}, 0, -1, "a\\,b"},
        {"raw symbol", {sym_atom("a,b")}, 0x2, -1, "a,b"},
        {"escapes unquoted", {sym_atom("q\"\\;$")}, 0, -1, "q\\\"\\\\\\;\\$"},
        {"escapes quoted", {sym_atom("a b\",$")}, 0, -1, "\"a b\\\",$\""},
        {"quote every symbol", {sym_atom("x"), long_atom(1)}, 0x4, -1, "\"x\" 1"},
        {"no backslashes", {sym_atom("a,b c\"")}, 0x80, -1, "\"a,b c\"\""},
        {"comma separated", {long_atom(1), long_atom(2)}, 0x8, -1, "1, 2"},
        {"no blank before a comma", {long_atom(1), typed_atom(ATOMTYPE_COMMA)}, 0, -1, "1,"},
        {"semicolon", {long_atom(1), typed_atom(ATOMTYPE_SEMI), long_atom(2)}, 0, -1, "1 ; 2"},
        {"dollar", {typed_atom(ATOMTYPE_DOLLAR, 2)}, 0, -1, "$2"},
        {"dollar symbol", {dollsym_atom("1-x")}, 0, -1, "$1-x"},
        {"quoted dollar symbol", {dollsym_atom("1 x")}, 0, -1, "\"$1 x\""},
        {"unknown type", {typed_atom(ATOMTYPE_GIMME)}, 0, -1, "<unknown>"},
        {"null object", {obj_atom(nullptr)}, 0, -1, "<nogood_object>"},
        {"line breaks keep separators", {sym_atom("a"), sym_atom("\n"), sym_atom("b")}, 0, -1, "a \n b"},
        {"tight line breaks", {sym_atom("a"), sym_atom("\r"), sym_atom("b")}, 0x100, -1, "a\rb"},
    };
    for (const FormatTextCase &c : cases)
        EXPECT_EQ(text_of(c.atoms, c.flags, c.precision), c.expected) << c.what;
}

TEST(AtomGetText, NullSymbolAndLineBreakTest)
{
    // Filled in by hand because the case needs a symbol atom whose pointer is null.
    t_atom nullsym;
    nullsym.a_type = ATOMTYPE_SYM;
    nullsym.a_w.w_sym = nullptr;
    EXPECT_EQ(text_of({nullsym}), "<unknown>");
    EXPECT_EQ(atom_gettext_atomislinebreak(&nullsym), 0);
    EXPECT_EQ(atom_gettext_atomislinebreak(nullptr), 0);
    t_atom lf = sym_atom("\n");
    t_atom two = sym_atom("\n\n");
    // 10 is the character code of a line feed, but only a symbol can be a line break. The symbol
    // must also consist of exactly one such character.
    t_atom number = long_atom(10);
    EXPECT_EQ(atom_gettext_atomislinebreak(&lf), 1);
    EXPECT_EQ(atom_gettext_atomislinebreak(&two), 0);
    EXPECT_EQ(atom_gettext_atomislinebreak(&number), 0);
}

TEST(AtomGetText, CallersBufferIsCutAndTerminated)
{
    t_atom atoms[] = {long_atom(12345), long_atom(678)};
    // The full text "12345 678" needs ten bytes with its terminator. Six bytes hold the first five
    // characters and the terminator.
    char buffer[6];
    char *text = buffer;
    long size = sizeof buffer;
    EXPECT_EQ(atom_gettext(2, atoms, &size, &text, 0), KERNEL_ERR_NONE);
    EXPECT_EQ(text, buffer);
    EXPECT_STREQ(buffer, "12345");

    // The size is passed in as the buffer's capacity, so it is set again before the buffer is
    // reused.
    size = sizeof buffer;
    EXPECT_EQ(atom_gettext(0, atoms, &size, &text, 0), KERNEL_ERR_NONE);
    // An empty list must still write a terminator, or the earlier "12345" would remain in the
    // buffer.
    EXPECT_STREQ(buffer, "");
}

TEST(AtomGetText, EmptyAndBadLists)
{
    // The value 99 makes it visible that the call sets the size to 0.
    long size = 99;
    char *text = nullptr;
    EXPECT_EQ(atom_gettext(0, nullptr, &size, &text, 0), KERNEL_ERR_NONE);
    // An empty list still allocates an empty string, which the caller has to free. This differs
    // from atom_setformat, which allocates nothing for an empty result.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(size, 0);
    sysmem_freeptr(text);
    // Reset so that the freed pointer is not passed in again as a buffer, and so that the last
    // check can show that bad lists allocate nothing.
    text = nullptr;
    EXPECT_EQ(atom_gettext(-1, nullptr, &size, &text, 0), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atom_gettext(2, nullptr, &size, &text, 0), KERNEL_ERR_GENERIC);
    EXPECT_EQ(text, nullptr);
}

TEST(AtomGetText, LongListsAndLongSymbolsGrowTheText)
{
    std::string word(5000, 'w');
    // Escaping doubles the four quotes to eight characters, and a separator makes nine per symbol.
    // The total is 300 * 9 + 5000 = 7700, since the last symbol has no separator after it.
    std::vector<t_atom> atoms(300, sym_atom("\"\"\"\""));
    atoms.push_back(sym_atom(word.c_str()));
    std::string text = text_of(atoms);
    EXPECT_EQ(text.size(), 300 * (8 + 1) + word.size());
    EXPECT_EQ(text.substr(0, 9), "\\\"\\\"\\\"\\\" ");
    EXPECT_EQ(text.substr(text.size() - word.size()), word);
}

// The object header has to come first, because the kernel handles a Valued through a pointer to
// its start. The text is only borrowed and is not freed with the object.
struct Valued {
    t_object ob;
    const char *shown;
};

// Leaves both outputs untouched when there is nothing to show, which makes the formatter fall back
// to the class name. Otherwise it allocates the text and keeps no pointer to it, so releasing it
// is up to the caller.
void valued_text(Valued *x, long *size, char **text)
{
    if (!x->shown)
        return;
    *size = static_cast<long>(std::strlen(x->shown)) + 1;
    *text = sysmem_newptr(*size);
    std::strcpy(*text, x->shown);
}

TEST(AtomGetText, ObjectsShowTheirValueTextOrClassName)
{
    // A static initialised by a lambda registers the class once per process, even when the test is
    // repeated.
    static t_class *c = [] {
        t_class *made = class_new("gettext_valued", nullptr, nullptr, sizeof(Valued), nullptr, 0);
        class_addmethod(made, as_method(valued_text), "getvaluetext", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *with_text = static_cast<Valued *>(object_alloc(c));
    auto *without = static_cast<Valued *>(object_alloc(c));
    with_text->shown = "my value";
    // Set explicitly because valued_text decides by this pointer which of the two results is
    // produced.
    without->shown = nullptr;
    EXPECT_EQ(text_of({obj_atom(with_text), obj_atom(without)}), "my value gettext_valued");
    // The atoms hold plain object pointers, so the objects can be freed only after the text has
    // been built.
    object_free(with_text);
    object_free(without);
}

} // namespace
