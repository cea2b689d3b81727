/*
 * A movie played by GStreamer (movie.h): a playbin with video alone, whose
 * video sink is a bin converting to BGRA for an app sink; the sink keeps
 * only the newest frame, which the owner copies out.
 */
#include "vyl/internal/movie.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace vyl::media {

namespace {

constexpr GstClockTime kStateWait = 5 * GST_SECOND;
constexpr guint kPlayVideoOnly = 1; // playbin's "flags": video, no audio, no subtitles

bool start_gstreamer(std::string &error)
{
    static std::once_flag once;
    static bool started = false;
    static std::string why;
    std::call_once(once, [] {
        GError *failure = nullptr;
        started = gst_init_check(nullptr, nullptr, &failure);

        if (!started)
            why = failure ? failure->message : "GStreamer does not start";
        if (failure)
            g_error_free(failure);
    });
    if (!started)
        error = why;
    return started;
}

std::string file_uri(const std::string &path, std::string &error)
{
    GError *failure = nullptr;
    gchar *uri = gst_filename_to_uri(path.c_str(), &failure);
    std::string made = uri ? uri : "";
    if (!uri)
        error = failure ? failure->message : "bad file name";
    g_free(uri);
    if (failure)
        g_error_free(failure);
    return made;
}

/* Directories, FIFOs and devices are refused before GStreamer opens them
   (a FIFO would block the opening). */
bool plain_file(const std::string &path, std::string &error)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return true;
}

} // namespace

struct Movie::State {
    GstElement *playbin = nullptr;
    GstElement *sink = nullptr;
    std::function<void()> on_frame;
    bool ended = false;
    bool paused = false;

    std::mutex lock; // guards what follows, written on the streaming threads
    std::vector<unsigned char> frame;
    int width = 0, height = 0, stride = 0;
    uint64_t serial = 0;

    ~State()
    {
        if (playbin) {
            gst_element_set_state(playbin, GST_STATE_NULL); // joins the streaming threads
            gst_object_unref(playbin);
        }
        if (sink)
            gst_object_unref(sink);
    }

    void take(GstSample *sample)
    {
        GstVideoInfo info;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstCaps *caps = gst_sample_get_caps(sample);
        GstMapInfo map;
        if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        {
            std::lock_guard<std::mutex> hold(lock);
            width = GST_VIDEO_INFO_WIDTH(&info);
            height = GST_VIDEO_INFO_HEIGHT(&info);
            stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
            const size_t size = std::min<size_t>(map.size, size_t(stride) * size_t(height));
            frame.assign(map.data, map.data + size);
            ++serial;
        }
        gst_buffer_unmap(buffer, &map);
        if (on_frame)
            on_frame();
    }

    static GstFlowReturn new_sample(GstAppSink *appsink, gpointer self)
    {
        if (GstSample *sample = gst_app_sink_pull_sample(appsink)) {
            static_cast<State *>(self)->take(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    static GstFlowReturn new_preroll(GstAppSink *appsink, gpointer self)
    {
        if (GstSample *sample = gst_app_sink_pull_preroll(appsink)) {
            static_cast<State *>(self)->take(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    /* The reason of the first error on the bus, or the fallback. */
    std::string bus_error(const char *fallback)
    {
        std::string why = fallback;
        GstBus *bus = gst_element_get_bus(playbin);
        if (GstMessage *m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError *failure = nullptr;
            gst_message_parse_error(m, &failure, nullptr);
            if (failure) {
                why = failure->message;
                g_error_free(failure);
            }
            gst_message_unref(m);
        }
        gst_object_unref(bus);
        return why;
    }

    /* Takes note of the end, which the bus tells. */
    void read_bus()
    {
        GstBus *bus = gst_element_get_bus(playbin);
        while (GstMessage *m = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            ended = true;
            gst_message_unref(m);
        }
        gst_object_unref(bus);
    }

    bool change_state(GstState to)
    {
        if (gst_element_set_state(playbin, to) == GST_STATE_CHANGE_FAILURE)
            return false;
        return gst_element_get_state(playbin, nullptr, nullptr, kStateWait) != GST_STATE_CHANGE_FAILURE;
    }

    bool make(const std::string &uri, bool play, std::string &error)
    {
        playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin) {
            error = "GStreamer has no playbin (its base plug-ins are missing)";
            return false;
        }
        gst_object_ref_sink(playbin);
        GError *failure = nullptr;
        GstElement *bin = gst_parse_bin_from_description(
            "videoconvert ! video/x-raw,format=BGRA ! appsink name=sink max-buffers=1 drop=true", TRUE, &failure);
        if (!bin) {
            error = failure ? failure->message : "no video conversion";
            if (failure)
                g_error_free(failure);
            return false;
        }
        sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = new_sample;
        callbacks.new_preroll = new_preroll;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        g_object_set(playbin, "uri", uri.c_str(), "video-sink", bin, "flags", kPlayVideoOnly, nullptr);
        if (!change_state(GST_STATE_PAUSED)) {
            error = bus_error("GStreamer cannot play it");
            return false;
        }
        if (!has_frame()) {
            error = "no video in it";
            return false;
        }
        paused = !play;
        if (play && !change_state(GST_STATE_PLAYING)) {
            error = bus_error("GStreamer cannot play it");
            return false;
        }
        return true;
    }

    bool has_frame()
    {
        std::lock_guard<std::mutex> hold(lock);
        return width > 0 && height > 0;
    }
};

std::unique_ptr<Movie> Movie::open(const std::string &path, std::function<void()> on_frame, std::string &error,
                                   bool play)
{
    if (!plain_file(path, error) || !start_gstreamer(error))
        return nullptr;
    const std::string uri = file_uri(path, error);
    if (uri.empty())
        return nullptr;
    auto state = std::make_unique<State>();
    state->on_frame = std::move(on_frame);
    if (!state->make(uri, play, error))
        return nullptr;
    return std::unique_ptr<Movie>(new Movie(std::move(state)));
}

Movie::Movie(std::unique_ptr<State> state) : state_(std::move(state)) {}

Movie::~Movie() = default;

int Movie::width() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->width;
}

int Movie::height() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->height;
}

double Movie::duration_ms()
{
    gint64 duration = 0;
    if (!gst_element_query_duration(state_->playbin, GST_FORMAT_TIME, &duration) || duration <= 0)
        return 0;
    return double(duration) / double(GST_MSECOND);
}

bool Movie::playing()
{
    state_->read_bus();
    return !state_->paused && !state_->ended;
}

double Movie::position()
{
    state_->read_bus();
    gint64 at = 0, duration = 0;
    if (!gst_element_query_duration(state_->playbin, GST_FORMAT_TIME, &duration) || duration <= 0)
        return 0;
    if (state_->ended)
        return 1;
    if (!gst_element_query_position(state_->playbin, GST_FORMAT_TIME, &at))
        return 0;
    return std::clamp(double(at) / double(duration), 0.0, 1.0);
}

void Movie::seek(double fraction)
{
    gint64 duration = 0;
    if (!gst_element_query_duration(state_->playbin, GST_FORMAT_TIME, &duration) || duration <= 0)
        return;
    const auto at = gint64(std::clamp(fraction, 0.0, 1.0) * double(duration));
    state_->read_bus();
    if (state_->ended && !state_->paused) // a playbin at its end seeks from paused
        state_->change_state(GST_STATE_PAUSED);
    if (gst_element_seek_simple(state_->playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at)) {
        gst_element_get_state(state_->playbin, nullptr, nullptr, kStateWait);
        state_->ended = false;
    }
    if (!state_->paused)
        state_->change_state(GST_STATE_PLAYING);
}

void Movie::pause()
{
    state_->paused = true;
    state_->change_state(GST_STATE_PAUSED);
}

void Movie::resume()
{
    state_->read_bus();
    const bool ended = state_->ended;
    state_->paused = false;
    if (ended)
        seek(0);
    else
        state_->change_state(GST_STATE_PLAYING);
}

bool Movie::copy_frame(uint64_t *serial, unsigned char *pixels, int width, int height, int stride)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    const State &s = *state_;
    if (s.serial == *serial || s.width != width || s.height != height || size_t(stride) < size_t(width) * 4 ||
        s.frame.size() < size_t(s.stride) * size_t(height))
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(y) * size_t(stride), s.frame.data() + size_t(y) * size_t(s.stride),
                    size_t(width) * 4);
    *serial = s.serial;
    return true;
}

} // namespace vyl::media

/* GLib's table of quarks (GStreamer makes many) grows by copying into a new
   block and keeps the old one, unreachable, by design: the leak checker of
   the sanitizer builds is told that a block straight from g_malloc, which is
   how that one is made, is none of ours.  So is the C library's list of
   locale names that GStreamer's translations make once (__argz_add_sep),
   kept for the process's life.  Our GStreamer objects go by their
   reference counts. */
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:^g_malloc$\nleak:^__argz_add_sep$\n";
}

/* GLib and GStreamer, not built for the thread checker, synchronise in ways
   it cannot see: it is told to look at the accesses of our code alone. */
extern "C" __attribute__((visibility("default"), used)) const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
