// Font names normalised to installed families and styles: the rules, the
// cache of the last 20 requests and its lock under many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vyl/internal/jfont_juce.h"

namespace {

using vyl::graphics::normalized_font_lookups;
using vyl::graphics::with_normalized_font_style;

// Builds the request as a font object with the names exactly as given, whether or not such a
// family is installed.
juce::Font asked(const char *family, const char *style, float height = 12)
{
    return juce::Font(family, style, height);
}

} // namespace

TEST(NormalizedFont, NamesBecomeAnInstalledFamilyAndOneOfItsStyles)
{
    // The wanted family keeps the spelling of the request where it matches without regard to case.
    // The rows need the Liberation and DejaVu fonts installed on the machine that runs the test.
    struct Case {
        const char *family, *style, *wantFamily, *wantStyle;
    };
    const Case cases[] = {
        {"Liberation Sans", "Bold", "Liberation Sans", "Bold"},         // installed: unchanged
        {"liberation sans", "Bold", "liberation sans", "Bold"},         // installed ignoring case
        {"Liberation Sans Bold", "Regular", "Liberation Sans", "Bold"}, // the rest of the name is the style
        {"DejaVu Sans Mono Bold Oblique", "Regular", "DejaVu Sans Mono", "Bold Oblique"}, // the longest prefix
        {"Liberation Sansic", "Regular", "Liberation Sans", "Regular"}, // a prefix needs no word boundary
        {"Liberation Serif", "Italic", "Liberation Serif", "Italic"},
        {"Liberation Serif Regular", "Italic", "Liberation Serif", "Italic"}, // "regular" gives way to the style
        {"Liberation Mono", "Regular", "Liberation Mono", "Regular"},
        {"Liberation Mono Oblique", "Bold", "Liberation Mono", "Bold Italic"},
        {"Arial Bold", "Regular", "Liberation Sans", "Bold"}, // a family of other systems stands for its family
        {"Courier New Italic", "Regular", "Liberation Mono", "Italic"}, // the longest such name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " / " + c.style);
        // Error output is captured in each round, so a name that is reported as not found fails
        // even if the font returned happens to fit.
        testing::internal::CaptureStderr();
        const juce::Font f = with_normalized_font_style(asked(c.family, c.style));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(f.getTypefaceName(), c.wantFamily);
        EXPECT_EQ(vyl::graphics::concrete_style(f), c.wantStyle);
        EXPECT_EQ(f.getHeight(), 12.0f);
    }
}

TEST(NormalizedFont, AnswersAgainFromTheCacheAndKeepsTheAskedHeight)
{
    // The first request fills the cache. The second differs in height and underline but does no
    // new lookup, so those two are not part of what the cache compares; they are taken from the
    // font asked with.
    const juce::Font first = with_normalized_font_style(asked("Liberation Serif Bold", "Regular", 20));
    const auto lookups = normalized_font_lookups();
    juce::Font again = asked("Liberation Serif Bold", "Regular", 0.01f);
    again.setUnderline(true);
    const juce::Font second = with_normalized_font_style(again);
    EXPECT_EQ(normalized_font_lookups(), lookups); // no families enumerated
    EXPECT_EQ(second.getTypefaceName(), "Liberation Serif");
    EXPECT_EQ(second.getTypefaceStyle(), "Bold");
    // Heights are held between 0.1 and 10000, so 0.01 is raised and 50000 further down is lowered,
    // also for answers from the cache.
    EXPECT_EQ(second.getHeight(), 0.1f);
    EXPECT_TRUE(second.isUnderlined());
    EXPECT_EQ(with_normalized_font_style(asked("Liberation Serif Bold", "Regular", 50000)).getHeight(), 10000.0f);
    EXPECT_EQ(first.getHeight(), 20.0f);
}

TEST(NormalizedFont, AnUnknownFamilyIsReportedOnceAndLeftAlone)
{
    testing::internal::CaptureStderr();
    const juce::Font f = with_normalized_font_style(asked("Qwxz", "Regular"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.getTypefaceName(), "Qwxz");
    // The number of typefaces differs between machines, so the expected text is built from the
    // current count.
    const std::string count = std::to_string(juce::Font::findAllTypefaceNames().size());
    EXPECT_EQ(said, "ERROR: typeface name Qwxz with style Regular not found!\nNOTE: system has " + count +
                        " typefaces\n");
    testing::internal::CaptureStderr();
    // Asking for the same family and style again must stay silent, so a missing font does not
    // flood the error output.
    with_normalized_font_style(asked("Qwxz", "Regular"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(NormalizedFont, TheTwentyFirstRequestReplacesTheLeastRecentlyUsed)
{
    // Different made-up styles of one installed family make different requests, so each number
    // stands for one cache entry.
    auto ask = [](int i) { with_normalized_font_style(asked("Liberation Sans", ("LRU" + std::to_string(i)).c_str())); };
    // Twenty requests fill the whole cache and push out whatever earlier tests left in it.
    for (int i = 0; i < 20; ++i)
        ask(i);
    ask(0); // 1 is now the least recently used
    const auto lookups = normalized_font_lookups();
    // The new entry takes the place of 1, because 0 was used again just before.
    ask(20);
    EXPECT_EQ(normalized_font_lookups(), lookups + 1);
    ask(0);
    for (int i = 2; i < 20; ++i)
        ask(i);
    EXPECT_EQ(normalized_font_lookups(), lookups + 1); // all still there
    // Has to come last: this miss pushes out another entry and would upset the checks on 2 to 19.
    ask(1);
    EXPECT_EQ(normalized_font_lookups(), lookups + 2); // this one went
}

TEST(NormalizedFont, TheConcreteNamesOfThePlaceholders)
{
    // The default font names are placeholders that begin with '<'. The functions must turn them
    // into a family that is really installed, while a real name such as Lato passes through.
    const juce::Font sans(juce::Font::getDefaultSansSerifFontName(), 12, juce::Font::plain);
    const juce::String family = vyl::graphics::concrete_family_name(sans);
    EXPECT_FALSE(family.startsWithChar('<'));
    EXPECT_TRUE(juce::Font::findAllTypefaceNames().contains(family));
    EXPECT_EQ(vyl::graphics::concrete_style(sans), "Regular");
    EXPECT_EQ(vyl::graphics::concrete_family_name(asked("Lato", "Bold")), "Lato");
    EXPECT_FALSE(vyl::graphics::concrete_family_name(juce::Font(juce::Font::getDefaultMonospacedFontName(), 12, 0))
                     .startsWithChar('<'));
}

// Threads that miss at the same time take the lock one after the other;
// those that hit share it.  More names than entries, so misses go on.
TEST(NormalizedFont, ManyThreadsHitAndMissTogether)
{
    const char *const families[] = {"Liberation Sans Bold", "DejaVu Sans Oblique", "Liberation Mono Bold",
                                    "Liberation Serif Italic", "DejaVu Sans Mono Bold"};
    // Several threads may count at once, so the counter is atomic. It is compared after the joins,
    // when no thread can still change it.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Takes t by value, because the loop changes it while the threads run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                const char *family = families[(i + t) % 5];
                // As 7 and 25 share no factor, a single thread meets 25 different styles in 25
                // rounds, more than the 20 entries. Adding t makes the threads start at different
                // places.
                const std::string style = "Regular" + std::to_string((i * 7 + t) % 25);
                const juce::Font f = with_normalized_font_style(asked(family, style.c_str()));
                // The family returned must be the beginning of the name asked for. An answer that
                // belongs to another thread's request, such as Liberation Sans for a DejaVu name,
                // is counted as wrong.
                if (!juce::String(family).startsWith(f.getTypefaceName()))
                    ++wrong;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}
