// Symbol helpers of the dispatch code: ordering by text, stripping quotes,
// and posting a symbol's text unchanged.
#include <string>
#include <vector>

#include "method_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/mess.h"

namespace {

using namespace fixtures;

// The tests call the helpers directly and compare symbols by pointer, which works because gensym
// gives the same symbol for the same text. Posted text is checked through the rows that the
// console collects, with their kind and their object.
class SymbolHelpers : public DispatchTest {};

TEST_F(SymbolHelpers, CompareAndSortOrderByText)
{
    // The result is a yes or no, not the three-way result of strcmp: 1 when the first text sorts
    // before the second or equals it, 0 when it sorts after.
    EXPECT_EQ(symbol_compare(gensym("abc"), gensym("abd")), 1);
    EXPECT_EQ(symbol_compare(gensym("abc"), gensym("abc")), 1);
    EXPECT_EQ(symbol_compare(gensym("b"), gensym("abc")), 0);
    EXPECT_EQ(symbol_compare(ps_, gensym("a")), 1);

    // The order is by character code, so "Apple" comes before "apple" ('A' is 65, 'a' is 97).
    std::vector<t_symbol *> symbols = {gensym("pear"), gensym("Apple"), gensym("apple"), gensym(""),
                                       gensym("banana")};
    EXPECT_EQ(symbolarray_sort(static_cast<long>(symbols.size()), symbols.data()), KERNEL_ERR_NONE);
    EXPECT_EQ(symbols, (std::vector<t_symbol *>{gensym(""), gensym("Apple"), gensym("apple"), gensym("banana"),
                                                gensym("pear")}));
    // A null array is accepted only together with a count of zero.
    EXPECT_EQ(symbolarray_sort(0, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(symbolarray_sort(2, nullptr), KERNEL_ERR_INVALID_PTR);
}

TEST_F(SymbolHelpers, StripQuotesOnlyWhenBothEndsAreQuotes)
{
    // A lone quote is both the first and the last character and becomes empty text, while a quote
    // at one end only is kept.
    const std::pair<const char *, const char *> cases[] = {
        {"\"quoted text\"", "quoted text"}, {"\"\"", ""},         {"\"", ""},
        {"\"open", "\"open"},               {"close\"", "close\""}, {"plain", "plain"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(symbol_stripquotes(gensym(c.first)), gensym(c.second)) << c.first;
}

TEST_F(SymbolHelpers, PostedSymbolsAreTextNotFormats)
{
    probe *x = make_probe(make_class("symbol_poster", {}));
    // If this text were used as a format, %s and %d would read arguments that nobody passed.
    error_sym(x, gensym("50%s done %d"));
    post_sym(x, gensym("plain words"));
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "50%s done %d");
    EXPECT_EQ(rows[0].kind, POST_KIND_ERROR);
    EXPECT_EQ(rows[0].object, &x->ob);
    EXPECT_EQ(rows[1].text, "plain words");
    EXPECT_EQ(rows[1].kind, POST_KIND_POST);
    object_free(x);
}

} // namespace
