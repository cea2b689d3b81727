/*
 * The MIDI driver "alsaseq" over ALSA's sequencer.  It takes part only
 * where the sequencer opens (/dev/snd/seq exists); elsewhere it says so
 * once and the MIDI system frees it.
 *
 * Its ports: one input per readable port of the other clients and one
 * output per writable one, and two ports of its own that other programs
 * connect to, "to Vyl 1" (an input) and "from Vyl 1" (an output), unless
 * "disablevirtualmididestinations" or "disablevirtualmidisources" says no
 * (both kept in the driver's setup file).  Clients that come and go add
 * ports or delete them, and the MIDI system hears "driverchanged".
 *
 * A reader thread takes the sequencer's events: announcements of ports
 * are handled on the main thread; MIDI events are decoded to bytes and
 * queued on their port, stamped when the scheduler takes them.  Output is
 * encoded byte by byte and sent straight to the port it names.
 */
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "alsa_events.h"
#include "driver_support.h"
#include "vyl/vyl.h"

VYL_EXTERNAL_API

namespace {

using vyl::mididrivers::as_method;
using vyl::mididrivers::EventDecoder;
using vyl::mididrivers::EventEncoder;

constexpr const char *k_sequencer_device = "/dev/snd/seq";
constexpr const char *k_to_vyl = "to Vyl 1";
constexpr const char *k_from_vyl = "from Vyl 1";
// An address built from a client and a port number is never negative, so this value can't collide
// with one found by a scan.
constexpr t_ptr_int k_own_port = -1; /* the refnum of the ports of Vyl's own */

// Packs the pair into one number: client 128, port 3 gives 128 * 256 + 3 = 32771.
// Client::subscribe takes it apart again.
t_ptr_int address_of(int client, int port)
{
    return (static_cast<t_ptr_int>(client) << 8) | (port & 0xFF);
}

/* Where one output port's bytes go. */
struct Sender {
    // One encoder per output, because it keeps the bytes of an unfinished message between calls; a
    // shared one would mix the bytes of different ports.
    EventEncoder encoder;
    int client = 0;
    int port = 0;
    bool subscribers = false; /* "from Vyl 1": to whoever connected to it */
};

/* Another client's port, as a scan finds it. */
struct Found {
    std::string name;
    int client;
    int port;
};

// Holds the sequencer handle and what hangs on it. The calls come in the order open, setup,
// openports, stop. Ports are made and removed on the main thread, while the reader thread only
// looks them up, under m_inputs_lock.
class Client {
public:
    explicit Client(t_object *driver) : m_driver(driver) {}
    ~Client();

    bool open();
    void setup();
    void openports();
    void stop();
    void rescan(bool notify);
    void set_virtual(bool input, bool disabled);
    bool disabled(bool input) const { return input ? m_no_destination : m_no_source; }
    void send(t_midiportinfo *port, long count, const long *bytes);

private:
    void make_own_ports();
    void sync(long isinput, const std::map<t_ptr_int, Found> &found);
    t_midiportinfo *add_port(const std::string &name, long isinput, t_ptr_int address, int client, int port);
    void remove_port(t_midiportinfo *port, long isinput);
    std::map<t_ptr_int, Found> scan(unsigned int capabilities) const;
    void subscribe(t_ptr_int address);
    void start_reader();
    void read_events();
    void take(snd_seq_event_t *event);

    t_object *m_driver;
    snd_seq_t *m_seq = nullptr;
    int m_self = -1;
    int m_receive = -1; /* where the other clients' readable ports are connected */
    int m_send = -1;    /* the source of what goes to their writable ports */
    // The sequencer's numbers for the two ports of Vyl's own; -1 while the port does not exist.
    int m_to_vyl = -1;
    int m_from_vyl = -1;
    bool m_no_source = false;
    bool m_no_destination = false;
    // Set by openports. Until then MIDI events are dropped, while port announcements are still
    // followed.
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_running{false};
    // A pipe: the reader polls end 0, and stop writes to end 1 to wake it.
    int m_wake[2] = {-1, -1};
    std::thread m_reader;
    EventDecoder m_decoder; /* the reader thread's */

    std::mutex m_inputs_lock; /* the reader thread's view of the input ports */
    // Keyed by address_of the sending client and port, the same value that the port keeps in
    // p_data1.
    std::map<t_ptr_int, t_midiportinfo *> m_inputs;
    // Also guarded by m_inputs_lock. It is kept apart from the map because its events are
    // recognised by their destination, not by their sender.
    t_midiportinfo *m_to_vyl_port = nullptr;

    std::mutex m_output_lock; /* one event out at a time: ALSA's handle is shared */
    std::vector<std::unique_ptr<Sender>> m_senders; /* kept while the driver lives: a sender may still use one */
};

// The t_sysmididriver must stay first: the MIDI system's driver pointer is cast to AlsaSeq and
// back.
struct AlsaSeq {
    t_sysmididriver d;
    Client *client;
};

t_class *s_class = nullptr;

Client::~Client()
{
    // The reader must have ended before the handle and the pipe it polls are closed.
    stop();
    if (m_seq)
        snd_seq_close(m_seq);
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

// False makes the driver decline. Whatever was opened up to then stays in the members, and the
// destructor closes it.
bool Client::open()
{
    struct stat device;
    if (stat(k_sequencer_device, &device) != 0) {
        post("alsaseq: no ALSA sequencer (%s is missing); only the loopback ports are offered", k_sequencer_device);
        return false;
    }
    // Non-blocking mode makes reading fail when no event is left, which is what ends the inner
    // loop of read_events.
    int err = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (err < 0) {
        m_seq = nullptr;
        post("alsaseq: the ALSA sequencer cannot be opened (%s); only the loopback ports are offered",
             snd_strerror(err));
        return false;
    }
    snd_seq_set_client_name(m_seq, "Vyl");
    m_self = snd_seq_client_id(m_seq);
    const unsigned int hidden = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
    // Capabilities are seen from the other clients' side: the port that receives here is one they
    // write to. NO_EXPORT keeps both helper ports out of the reach of outside connection tools.
    m_receive = snd_seq_create_simple_port(m_seq, "Vyl in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT, hidden);
    m_send = snd_seq_create_simple_port(m_seq, "Vyl out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_NO_EXPORT, hidden);
    return m_receive >= 0 && m_send >= 0 && pipe(m_wake) == 0;
}

// The first scan sends no "driverchanged". The reader starts last, when the ports and the
// announcement connection it works with exist.
void Client::setup()
{
    make_own_ports();
    rescan(false);
    snd_seq_connect_from(m_seq, m_receive, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    start_reader();
}

// Creates only what is allowed and not there yet, so setup and set_virtual can both call it. An
// ALSA port that can't be made leaves a negative number, and a later call tries again.
void Client::make_own_ports()
{
    const unsigned int type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
    if (!m_no_destination && m_to_vyl < 0) {
        m_to_vyl = snd_seq_create_simple_port(m_seq, k_to_vyl, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                              type);
        if (m_to_vyl >= 0) {
            t_midiportinfo *port = add_port(k_to_vyl, 1, k_own_port, m_self, m_to_vyl);
            std::lock_guard<std::mutex> held(m_inputs_lock);
            m_to_vyl_port = port;
        }
    }
    if (!m_no_source && m_from_vyl < 0) {
        m_from_vyl = snd_seq_create_simple_port(m_seq, k_from_vyl, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                type);
        if (m_from_vyl >= 0)
            add_port(k_from_vyl, 0, k_own_port, m_self, m_from_vyl);
    }
}

// Before the sequencer is open this only records the choice, which make_own_ports reads during
// setup. Afterwards it adds or removes the port at once.
void Client::set_virtual(bool input, bool disabled)
{
    (input ? m_no_destination : m_no_source) = disabled;
    if (!m_seq)
        return;
    int &own = input ? m_to_vyl : m_from_vyl;
    if (disabled && own >= 0) {
        if (t_midiportinfo *port = sysmidi_nametoport(gensym(input ? k_to_vyl : k_from_vyl), input))
            if (port->p_driver == m_driver)
                remove_port(port, input);
        snd_seq_delete_simple_port(m_seq, own);
        own = -1;
        // remove_port only marks the port; this call takes it out of the list and frees it.
        sysmidi_deletemarked(input);
    } else if (!disabled) {
        make_own_ports();
    }
    object_notify(m_driver, gensym("driverchanged"), nullptr);
}

std::map<t_ptr_int, Found> Client::scan(unsigned int capabilities) const
{
    std::map<t_ptr_int, Found> found;
    snd_seq_client_info_t *client;
    snd_seq_port_info_t *port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // ALSA's queries look for the next higher number, so starting from -1 includes client 0 and,
    // below, port 0 of each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // Skipping this driver's own client keeps its ports from being offered back as foreign
        // ones.
        if (id == SND_SEQ_CLIENT_SYSTEM || id == m_self)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_seq, port) >= 0) {
            const unsigned int caps = snd_seq_port_info_get_capability(port);
            // Every requested bit must be set: a port that can be read but not subscribed to is
            // left out.
            if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) || (caps & capabilities) != capabilities)
                continue;
            const int number = snd_seq_port_info_get_port(port);
            // The name is copied into a string here, because the next query overwrites the record
            // it is read from.
            found[address_of(id, number)] = Found{snd_seq_port_info_get_name(port), id, number};
        }
    }
    return found;
}

t_midiportinfo *Client::add_port(const std::string &wanted, long isinput, t_ptr_int address, int client, int port)
{
    // A name already taken in this direction gets the address added: a second "Synth" at client
    // 20, port 1 becomes "Synth (20:1)".
    std::string name = wanted;
    if (sysmidi_nametoport(gensym(name.c_str()), isinput))
        name += " (" + std::to_string(client) + ":" + std::to_string(port) + ")";
    t_midiportinfo *made = sysmidi_createport(sysmidi_uniqueid(), address, gensym(name.c_str()), m_driver, isinput,
                                              SYSMIDI_PORT_ENABLED | SYSMIDI_PORT_SAVED);
    if (!made)
        return nullptr;
    if (isinput) {
        // For an input, p_data1 is the real address, even for "to Vyl 1", whose refnum is
        // k_own_port.
        made->p_data1 = address_of(client, port);
        return made;
    }
    auto sender = std::make_unique<Sender>();
    sender->client = client;
    sender->port = port;
    sender->subscribers = address == k_own_port;
    // For an output, p_data1 points to its Sender. The pointer stays good when m_senders grows,
    // since only the unique_ptrs move, not the Senders.
    made->p_data1 = reinterpret_cast<t_ptr_int>(sender.get());
    std::lock_guard<std::mutex> held(m_output_lock);
    m_senders.push_back(std::move(sender));
    return made;
}

/* Marks the port deleted once the reader thread can no longer reach it;
   the caller removes the marked ports. */
void Client::remove_port(t_midiportinfo *port, long isinput)
{
    if (isinput) {
        // Client::take holds this lock until its packet is queued. Once the entry is gone, the
        // reader can queue nothing more for the port, and sysmidi_deletemarked can clear what is
        // already waiting.
        std::lock_guard<std::mutex> held(m_inputs_lock);
        m_inputs.erase(port->p_data1);
        if (m_to_vyl_port == port)
            m_to_vyl_port = nullptr;
    }
    port->p_deleted = 1;
}

// Brings one list in line with a scan. Ports are matched by address, kept in p_refnum: those not
// found are marked, unknown addresses get a new port, and the rest keep their records and thereby
// their settings.
void Client::sync(long isinput, const std::map<t_ptr_int, Found> &found)
{
    std::map<t_ptr_int, bool> known;
    std::vector<t_midiportinfo *> ports;
    // The pointers are gathered first, so that no port is marked or created while the list is
    // being walked.
    sysmidi_iterate(
        [](t_midiportinfo *p, void *arg) { static_cast<std::vector<t_midiportinfo *> *>(arg)->push_back(p); }, &ports,
        isinput);
    for (t_midiportinfo *p : ports)
        if (p->p_driver == m_driver && p->p_refnum != k_own_port && !p->p_deleted) {
            known[p->p_refnum] = true;
            if (!found.count(p->p_refnum))
                remove_port(p, isinput);
        }
    for (const auto &[address, port] : found) {
        if (known.count(address))
            continue;
        t_midiportinfo *made = add_port(port.name, isinput, address, port.client, port.port);
        if (made && isinput) {
            {
                std::lock_guard<std::mutex> held(m_inputs_lock);
                m_inputs[made->p_data1] = made;
            }
            // openports subscribes only the inputs known when it runs, so an input that appears
            // later must be connected here, or it would stay silent.
            if (m_open.load())
                subscribe(address);
        }
    }
    sysmidi_deletemarked(isinput);
}

/* The main thread: the ports of the other clients as they are now. */
void Client::rescan(bool notify)
{
    if (!m_seq)
        return;
    // The directions cross over: what others let us read becomes an input, what they let us write
    // to becomes an output.
    sync(1, scan(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ));
    sync(0, scan(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE));
    if (notify)
        object_notify(m_driver, gensym("driverchanged"), nullptr);
}

// Undoes address_of: 32771 gives client 128 and port 3. The events then arrive at the m_receive
// port.
void Client::subscribe(t_ptr_int address)
{
    snd_seq_connect_from(m_seq, m_receive, static_cast<int>(address >> 8), static_cast<int>(address & 0xFF));
}

void Client::openports()
{
    // The exchange makes a second call do nothing, so no input is subscribed twice.
    if (!m_seq || m_open.exchange(true))
        return;
    std::lock_guard<std::mutex> held(m_inputs_lock);
    for (const auto &entry : m_inputs)
        subscribe(entry.first);
}

void Client::start_reader()
{
    // Guards against a second start: assigning to a std::thread that is still running would end
    // the program.
    if (m_running.exchange(true))
        return;
    m_reader = std::thread([this] { read_events(); });
}

// Returns only after the reader has ended. A further call, such as the destructor's after "stop",
// finds m_running false and returns early.
void Client::stop()
{
    m_open.store(false);
    if (!m_running.exchange(false))
        return;
    const char wake = 1;
    // The reader waits in poll without a time limit. Without this byte it might sleep on, and the
    // join below would never return.
    const ssize_t woken = write(m_wake[1], &wake, 1); // a full pipe wakes the reader as well
    (void)woken;
    if (m_reader.joinable())
        m_reader.join();
}

// Each run is a full scan, so several queued announcements do no harm: the later ones find nothing
// left to change.
void rescan_on_main(AlsaSeq *x, t_symbol *, short, t_atom *)
{
    if (x->client)
        x->client->rescan(true);
}

// Runs on the reader thread. Announcements are handled before the m_open test, so the port lists
// stay current even while MIDI input is not open.
void Client::take(snd_seq_event_t *event)
{
    if (event->source.client == SND_SEQ_CLIENT_SYSTEM && event->source.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE) {
        // A client that merely starts needs no scan, since it has nothing to offer until one of
        // its ports starts.
        if (event->type == SND_SEQ_EVENT_PORT_START || event->type == SND_SEQ_EVENT_PORT_EXIT ||
            event->type == SND_SEQ_EVENT_PORT_CHANGE || event->type == SND_SEQ_EVENT_CLIENT_EXIT)
            defer_low(m_driver, as_method(rescan_on_main), nullptr, 0, nullptr);
        return;
    }
    if (!m_open.load())
        return;
    // Decoded before the lock is taken, which keeps the main thread's wait short.
    std::vector<unsigned char> bytes = m_decoder.decode(event);
    if (bytes.empty())
        return;
    std::lock_guard<std::mutex> held(m_inputs_lock);
    t_midiportinfo *port = nullptr;
    // The destination decides first. A program may be connected to "to Vyl 1" and also be known as
    // an input; each copy of its event then goes to the port it was sent to. An event from an
    // unknown sender is dropped.
    if (m_to_vyl >= 0 && event->dest.port == m_to_vyl) {
        port = m_to_vyl_port;
    } else {
        auto found = m_inputs.find(address_of(event->source.client, event->source.port));
        port = found == m_inputs.end() ? nullptr : found->second;
    }
    if (port)
        sysmidi_enqbigpacket(port, bytes.data(), static_cast<long>(bytes.size()), 1, 0);
}

void Client::read_events()
{
    const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
    // One slot more than ALSA needs, for the read end of the wake pipe.
    std::vector<struct pollfd> fds(static_cast<size_t>(count) + 1);
    snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(count), POLLIN);
    fds.back() = {m_wake[0], POLLIN, 0};
    while (m_running.load()) {
        if (poll(fds.data(), fds.size(), -1) < 0 || (fds.back().revents & POLLIN))
            break;
        snd_seq_event_t *event = nullptr;
        // Reads until nothing is left, because ALSA's library may hold several events in its own
        // buffer, and poll does not report those.
        while (snd_seq_event_input(m_seq, &event) >= 0 && event)
            take(event);
    }
}

// Sends one message of at most three bytes. Nothing goes out for a disabled port or one without a
// Sender.
void Client::send(t_midiportinfo *port, long count, const long *bytes)
{
    auto *sender = reinterpret_cast<Sender *>(port->p_data1);
    if (!m_seq || !sender || !__atomic_load_n(&port->p_enabled, __ATOMIC_RELAXED))
        return;
    // Taken before encoding, as it protects the encoder's unfinished message as well as the
    // handle.
    std::lock_guard<std::mutex> held(m_output_lock);
    for (long i = 0; i < count && i < 3; ++i) {
        snd_seq_event_t event;
        // For a note-on 0x90 60 100 the first two bytes complete nothing, and the third yields one
        // event. A single-byte message such as 0xF8 yields its event at once.
        if (!sender->encoder.encode(static_cast<unsigned char>(bytes[i]), &event))
            continue;
        if (sender->subscribers) {
            snd_seq_ev_set_source(&event, m_from_vyl);
            snd_seq_ev_set_subs(&event);
        } else {
            snd_seq_ev_set_source(&event, m_send);
            // The event is addressed to its target, so no subscription from m_send to that port is
            // needed.
            snd_seq_ev_set_dest(&event, sender->client, sender->port);
        }
        // Bypasses ALSA's queues for immediate delivery, and the direct output call below needs no
        // flush afterwards.
        snd_seq_ev_set_direct(&event);
        snd_seq_event_output_direct(m_seq, &event);
    }
}

/* ---- The driver's messages ---- */

void alsaseq_output(t_sysmididriver *driver, t_midiportinfo *port, long count, long byte1, long byte2, long byte3)
{
    auto *x = reinterpret_cast<AlsaSeq *>(driver);
    const long bytes[3] = {byte1, byte2, byte3};
    if (x->client && port)
        x->client->send(port, count, bytes);
}

// Opens nothing yet: the sequencer is first touched when "mididriverinfo" arrives.
void *alsaseq_new()
{
    auto *x = static_cast<AlsaSeq *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->d.d_name = gensym("alsaseq");
    x->d.d_output = alsaseq_output;
    x->client = new Client(&x->d.d_ob);
    return x;
}

void alsaseq_free(AlsaSeq *x)
{
    // The destructor joins the reader, so no event reaches the object once this returns.
    delete x->client;
    x->client = nullptr;
}

void alsaseq_info(AlsaSeq *x)
{
    // d_accepted tells the MIDI system whether to keep the driver.
    x->d.d_accepted = x->client->open() ? 1 : 0;
}

void alsaseq_setup(AlsaSeq *x, t_object *)
{
    x->client->setup();
}

void alsaseq_openports(AlsaSeq *x)
{
    x->client->openports();
}

void alsaseq_stop(AlsaSeq *x)
{
    x->client->stop();
}

/* The driver follows each port's enabled byte as it sends and receives. */
void alsaseq_portenable(AlsaSeq *, t_midiportinfo *, long) {}

// The terms are those of other programs: a source is what they receive from, hence the output
// "from Vyl 1".
void alsaseq_disablesources(AlsaSeq *x, t_atom_long on)
{
    x->client->set_virtual(false, on != 0);
}

// Likewise, a destination is what they send to, hence the input "to Vyl 1".
void alsaseq_disabledestinations(AlsaSeq *x, t_atom_long on)
{
    x->client->set_virtual(true, on != 0);
}

// Writes both choices under the names of the messages that set them, so reading the file back goes
// through set_virtual.
void alsaseq_saveprefs(AlsaSeq *x, t_symbol *self, void *doc)
{
    textpreferences_addraw(doc, "ssl", self, gensym("disablevirtualmidisources"), int(x->client->disabled(false)));
    textpreferences_addraw(doc, "ssl", self, gensym("disablevirtualmididestinations"), int(x->client->disabled(true)));
}

} // namespace

extern "C" VYL_EXPORT void ext_main(void *)
{
    t_class *c = class_new("alsaseq", as_method(alsaseq_new), as_method(alsaseq_free), sizeof(AlsaSeq), nullptr, 0);
    class_addmethod(c, as_method(alsaseq_info), "mididriverinfo", 0);
    class_addmethod(c, as_method(alsaseq_setup), "setup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(alsaseq_openports), "openports", 0);
    class_addmethod(c, as_method(alsaseq_stop), "stop", 0);
    class_addmethod(c, as_method(alsaseq_portenable), "portenable", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(alsaseq_disablesources), "disablevirtualmidisources", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(alsaseq_disabledestinations), "disablevirtualmididestinations", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(alsaseq_saveprefs), "saveprefs", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    // alsaseq_new allocates from this class, so it has to be set before a driver object is made.
    s_class = c;
}
