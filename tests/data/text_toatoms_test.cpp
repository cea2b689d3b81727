// Whole texts into atom arrays: the exported form with its 16-bit count and
// the sized form that never writes beyond the caller's array.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "reader_support.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/console.h"

namespace {

// Turns strings of atom text into arrays through text_toatoms and text_toatoms_sized and compares
// what arrives, one described string per atom. The helper walks exactly as many atoms as the call
// reported, so a wrong count shows up as a wrong list. Several tests preset the count or the array
// slots, which lets them tell a written value from an untouched one.
Atoms describe_all(const t_atom *atoms, short count)
{
    Atoms described;
    for (short i = 0; i < count; ++i)
        described.push_back(describe(atoms[i]));
    return described;
}

TEST(TextToAtoms, ReadsEveryAtomInOrder)
{
    t_atom atoms[16];
    short count = -1;
    EXPECT_EQ(text_toatoms("set 1 -2.5 \"a b\";$1, 0x1F", &count, atoms), 0);
    EXPECT_EQ(describe_all(atoms, count),
              (Atoms{"sym:set", "long:1", "float:-2.5", "sym:a b", "semi", "dollar:1", "comma", "long:31"}));

    // Blank text is a success with no atoms, and the count of 8 left by the call above must be
    // overwritten.
    EXPECT_EQ(text_toatoms("  \t ", &count, atoms), 0);
    EXPECT_EQ(count, 0);
}

TEST(TextToAtoms, SizedFormStopsAtTheArray)
{
    struct SizedCase {
        const char *text;
        long capacity;
        t_kernel_err result;
        Atoms atoms;
    } cases[] = {
        {"a b c", 5, 0, {"sym:a", "sym:b", "sym:c"}},
        {"a b c", 3, 0, {"sym:a", "sym:b", "sym:c"}},
        {"a b c", 2, -1, {"sym:a", "sym:b"}},
        {"a;", 1, -1, {"sym:a"}},
        {"a", 0, -1, {}},
        {"", 0, 0, {}},
    };
    for (const auto &c : cases) {
        t_atom atoms[6];
        // Each slot is filled with 999 first, so a write past the capacity can be seen afterwards.
        // For "a b c" with capacity 2, slots 2 to 5 must still hold it.
        for (auto &a : atoms)
            atom_setlong(&a, 999);
        short count = -1;
        EXPECT_EQ(text_toatoms_sized(c.text, &count, atoms, c.capacity), c.result) << c.text;
        EXPECT_EQ(describe_all(atoms, count), c.atoms) << c.text;
        for (long i = c.capacity; i < 6; ++i)
            EXPECT_EQ(describe(atoms[i]), "long:999") << c.text << ": atom " << i << " is beyond the array";
    }
}

TEST(TextToAtoms, MissingArgumentsAreRefused)
{
    t_atom atoms[2];
    short count = -1;
    EXPECT_EQ(text_toatoms(nullptr, &count, atoms), KERNEL_ERR_INVALID_PTR);
    // The count started at -1, so zero shows that the refused call still wrote it.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(text_toatoms("a", nullptr, atoms), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(text_toatoms_sized("a", &count, nullptr, 2), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(text_toatoms_sized("", &count, nullptr, 0), 0) << "no array is needed for no atoms";
}

TEST(TextToAtoms, CountIsClampedToSixteenBitsWithAnError)
{
    std::string text;
    for (int i = 0; i < SHRT_MAX + 10; ++i)
        text += "a ";
    // The text holds SHRT_MAX + 10 symbols and the array has one slot more, so even an unclamped
    // write would stay in bounds. The marker sits in the first slot past the largest count.
    std::vector<t_atom> atoms(SHRT_MAX + 11);
    atom_setlong(&atoms[SHRT_MAX], 999);
    vyl::console::clear();
    short count = 0;
    EXPECT_EQ(text_toatoms(text.c_str(), &count, atoms.data()), KERNEL_ERR_GENERIC);
    EXPECT_EQ(count, SHRT_MAX);
    EXPECT_EQ(describe(atoms[SHRT_MAX]), "long:999");
    const auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, POST_KIND_ERROR);
    EXPECT_NE(rows[0].text.find("text_toatoms"), std::string::npos) << rows[0].text;
}

TEST(TextToAtoms, FollowsTheLegacySwitch)
{
    t_atom atoms[2];
    short count = 0;
    const long previous = cmdlex_setoldreadatom(1);
    text_toatoms("\"12\"", &count, atoms);
    // The former setting goes back before the check, so later tests do not read under the legacy
    // rule.
    cmdlex_setoldreadatom(previous);
    EXPECT_EQ(describe_all(atoms, count), (Atoms{"sym:\"12\""}));
}

} // namespace
