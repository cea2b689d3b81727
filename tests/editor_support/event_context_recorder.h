// A recording listener of the toolkit's event contexts: every begin and
// end it is told, in order, with an optional action run at each begin
// (which may add or remove listeners, or run a nested loop).
#ifndef VYL_TESTS_EVENT_CONTEXT_RECORDER_H
#define VYL_TESTS_EVENT_CONTEXT_RECORDER_H

#include <functional>
#include <string>
#include <vector>

#include "toolkit_events.h"

namespace vyl::tests {

struct EventContextRecord {
    bool begin;
    int type; // -1 for an end
    void *data;
    int depth;
};

class EventContextRecorder : public vyl::toolkit::EventContextListener {
public:
    explicit EventContextRecorder(std::string name = "", std::vector<std::string> *order = nullptr)
        : m_name(std::move(name)), m_order(order)
    {}

    void eventContextBegin(EventContextType type, void *data, int depth) override
    {
        records.push_back({true, static_cast<int>(type), data, depth});
        if (m_order)
            m_order->push_back(m_name);
        if (on_begin)
            on_begin(type, data, depth);
    }

    void eventContextEnd(int depth) override
    {
        records.push_back({false, -1, nullptr, depth});
    }

    /* The depths of the begins, then of the ends, in the order told. */
    std::vector<int> begin_depths() const
    {
        return depths(true);
    }
    std::vector<int> end_depths() const
    {
        return depths(false);
    }

    /* The begins of one type. */
    std::vector<EventContextRecord> begins_of(int type) const
    {
        std::vector<EventContextRecord> out;
        for (const EventContextRecord &r : records)
            if (r.begin && r.type == type)
                out.push_back(r);
        return out;
    }

    std::vector<EventContextRecord> records;
    std::function<void(EventContextType, void *, int)> on_begin;

private:
    std::vector<int> depths(bool begins) const
    {
        std::vector<int> out;
        for (const EventContextRecord &r : records)
            if (r.begin == begins)
                out.push_back(r.depth);
        return out;
    }

    std::string m_name;
    std::vector<std::string> *m_order;
};

/* Adds a recorder to the toolkit for the life of the guard. */
class ScopedRecorder {
public:
    explicit ScopedRecorder(EventContextRecorder &recorder) : m_recorder(recorder)
    {
        vyl::toolkit::add_event_context_listener(&m_recorder);
    }
    ~ScopedRecorder()
    {
        vyl::toolkit::remove_event_context_listener(&m_recorder);
    }
    ScopedRecorder(const ScopedRecorder &) = delete;
    ScopedRecorder &operator=(const ScopedRecorder &) = delete;

private:
    EventContextRecorder &m_recorder;
};

} // namespace vyl::tests

#endif
