// The movie player on a movie the test makes (two seconds of 320 x 240 at
// 30 frames a second): its size and duration, frames that arrive and can
// be copied, seeking, pausing and playing on; files it cannot play, which
// are refused with a reason and never block; and a movie freed while it
// plays, which leaves no thread of its own behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "temp_home.h"
#include "test_movie.h"
#include "vyl/internal/movie.h"

namespace {

using vyl::media::Movie;
using namespace std::chrono_literals;

long thread_count()
{
    long n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Waits up to five seconds for the condition.
template <typename Condition>
bool eventually(Condition holds)
{
    for (int i = 0; i < 100; ++i) {
        if (holds())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return holds();
}

class MovieTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new TempHome;
        movie_path = make_test_movie(home->path());
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(movie_path.empty()) << "gst-launch-1.0 made no test movie";
    }

    std::unique_ptr<Movie> open()
    {
        std::string why;
        auto movie = Movie::open(
            movie_path, [this] { ++frames; }, why);
        EXPECT_TRUE(movie) << why;
        return movie;
    }

    static TempHome *home;
    static std::string movie_path;
    std::atomic<long> frames{0};
};

TempHome *MovieTest::home = nullptr;
std::string MovieTest::movie_path;

TEST_F(MovieTest, KnowsItsSizeAndDurationAndHandsOverItsFrames)
{
    auto movie = open();
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 320);
    EXPECT_EQ(movie->height(), 240);
    EXPECT_NEAR(movie->duration_ms(), 2000, 40);
    EXPECT_TRUE(movie->playing());
    ASSERT_TRUE(eventually([&] { return frames > 5; })) << "no frames while playing";

    std::vector<unsigned char> pixels(320 * 4 * 240, 0);
    uint64_t serial = 0;
    ASSERT_TRUE(movie->copy_frame(&serial, pixels.data(), 320, 240, 320 * 4));
    EXPECT_GT(serial, 0u);
    long opaque = 0;
    for (size_t i = 3; i < pixels.size(); i += 4)
        opaque += pixels[i] == 255 ? 1 : 0;
    EXPECT_EQ(opaque, 320 * 240) << "every pixel of a frame is opaque";
    const uint64_t seen = serial;
    EXPECT_FALSE(movie->copy_frame(&serial, pixels.data(), 320, 240, 320 * 4) && serial == seen);
    uint64_t none = 0;
    EXPECT_FALSE(movie->copy_frame(&none, pixels.data(), 640, 480, 640 * 4)) << "a frame of another size";
    EXPECT_EQ(none, 0u);
}

TEST_F(MovieTest, SeeksPausesAndPlaysOn)
{
    auto movie = open();
    ASSERT_TRUE(movie);
    movie->seek(0.5);
    EXPECT_NEAR(movie->position(), 0.5, 0.05);

    movie->pause();
    EXPECT_FALSE(movie->playing());
    const double paused = movie->position();
    std::this_thread::sleep_for(200ms);
    EXPECT_DOUBLE_EQ(movie->position(), paused);

    movie->resume();
    EXPECT_TRUE(movie->playing());
    EXPECT_TRUE(eventually([&] { return movie->position() > paused + 0.02; })) << "resume did not move on";

    // Out of range, the fraction is clamped; at the end it stops playing,
    // and plays again from the start.
    movie->seek(-3);
    EXPECT_LT(movie->position(), 0.05);
    movie->seek(7);
    EXPECT_TRUE(eventually([&] { return !movie->playing(); })) << "still playing at its end";
    EXPECT_DOUBLE_EQ(movie->position(), 1.0);
    movie->resume();
    EXPECT_TRUE(movie->playing());
    EXPECT_LT(movie->position(), 0.5);
}

TEST_F(MovieTest, RefusesWhatItCannotPlayWithAReason)
{
    const std::string folder = home->path();
    const std::string fifo = folder + "/pipe.ogv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(folder + "/empty.ogv").close();
    std::ofstream(folder + "/text.ogv") << "this is no movie at all, only some words in a file";
    std::filesystem::create_directories(folder + "/folder.ogv");
    struct Case {
        std::string path;
        const char *reason; // part of the reason, or null for any
    };
    const Case cases[] = {
        {folder + "/missing.ogv", "No such file"},
        {folder + "/folder.ogv", "not a regular file"},
        {fifo, "not a regular file"},
        {folder + "/empty.ogv", nullptr},
        {folder + "/text.ogv", nullptr},
    };
    for (const Case &c : cases) {
        std::string why;
        EXPECT_FALSE(Movie::open(c.path, nullptr, why)) << c.path;
        EXPECT_FALSE(why.empty()) << c.path;
        if (c.reason) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
        }
    }
}

TEST_F(MovieTest, FreedWhilePlayingLeavesNoThreadBehind)
{
    open().reset(); // GStreamer's own start-up threads, once
    const long before = thread_count();
    for (int i = 0; i < 3; ++i) {
        frames = 0;
        auto movie = open();
        ASSERT_TRUE(movie);
        ASSERT_TRUE(eventually([&] { return frames > 2; }));
        movie.reset();
    }
    EXPECT_TRUE(eventually([&] { return thread_count() <= before; }))
        << thread_count() << " threads, " << before << " before";
}

} // namespace
