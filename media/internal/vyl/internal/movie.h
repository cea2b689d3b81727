/*
 * A movie file played by GStreamer, without a window of its own: its
 * frames arrive as BGRA pixels on GStreamer's threads, where the owner is
 * told of each new one; everything else is asked on the owner's thread.
 * Its sound is not played.
 */
#ifndef VYL_MEDIA_MOVIE_H
#define VYL_MEDIA_MOVIE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vyl::media {

class Movie {
public:
    /* The movie of the file, prerolled and playing (or paused on its first
       frame when `play` is false); null with GStreamer's reason (or ours:
       not a regular file, no plug-ins) in `error`.  The callback runs on a
       streaming thread after each new frame. */
    static std::unique_ptr<Movie> open(const std::string &path, std::function<void()> on_frame, std::string &error,
                                       bool play = true);
    ~Movie();
    Movie(const Movie &) = delete;
    Movie &operator=(const Movie &) = delete;

    int width() const;
    int height() const;
    double duration_ms();
    /* Whether it plays (not paused, not at its end). */
    bool playing();
    /* The position as a fraction of the duration, 0 to 1. */
    double position();
    /* Seeks to the fraction (clamped to 0..1), playing on if it played. */
    void seek(double fraction);
    void pause();
    /* Plays on; from the start when it had reached its end. */
    void resume();

    /* Copies the newest frame into `pixels` (`height` rows of `stride`
       bytes) when it is newer than the frame numbered `*serial` and of the
       size given, and updates the number; false otherwise. */
    bool copy_frame(uint64_t *serial, unsigned char *pixels, int width, int height, int stride);

    struct State;

private:
    explicit Movie(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace vyl::media

#endif
