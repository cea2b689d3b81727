// A small movie made for a test by GStreamer's own tools: 320 x 240, 30
// frames a second, Ogg/Theora, of the frames asked (60: two seconds).
#ifndef VYL_TESTS_TEST_MOVIE_H
#define VYL_TESTS_TEST_MOVIE_H

#include <cstdlib>
#include <string>

// The movie's path in the folder, or "" when it could not be made.
inline std::string make_test_movie(const std::string &folder, int frames = 60, const char *name = "test.ogv")
{
    const std::string path = folder + "/" + name;
    const std::string command =
        "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(frames) +
        " pattern=ball ! video/x-raw,width=320,height=240,framerate=30/1 ! theoraenc ! oggmux ! "
        "filesink location='" +
        path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? path : "";
}

#endif
