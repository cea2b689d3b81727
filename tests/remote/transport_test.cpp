// The "tcpconnection" transport: the URL forms of "connect", the lengths of
// socket paths, the private folder, and the line reader over a real socket.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "remote_fixtures.h"
#include "stream_socket.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/vylremote.h"

namespace {

using vyl::remote::StreamSocket;
using vyl::tests::call;
using vyl::tests::new_connection;

// Drives StreamSocket directly, and the connection object through its "connect", "isconnected" and
// "readline" methods, against real TCP and Unix sockets. The listeners are locals of each test, so
// they stay open until it ends. The path tests check both the result and, where it matters, the
// text of the refusal.
class Transport : public vyl::tests::RemoteHome {};

TEST_F(Transport, ConnectUnderstandsItsUrlForms)
{
    StreamSocket tcp;
    int port = vyl::tests::listen_on_free_port(&tcp);
    StreamSocket local;
    std::string refusal;
    // Both spellings of the bare name, with and without the scheme, have to lead to this socket in
    // the user folder.
    ASSERT_TRUE(local.listenUnix(vyl::remote::user_folder() + "/vfs64_8111", &refusal)) << refusal;
    struct Case {
        std::string url;
        long result;
    } cases[] = {
        {"vylremote://127.0.0.1:" + std::to_string(port), 0},
        {"127.0.0.1:" + std::to_string(port), 0},
        {"localhost:" + std::to_string(port), 0},
        {"vfs64_8111", 0},
        {"vylremote://vfs64_8111", 0},
        {"127.0.0.1:" + std::to_string(vyl::tests::free_port()), -1},
        {"127.0.0.1:notaport", -1},
        {"absent_name", -1},
    };
    for (const Case &c : cases) {
        // A new connection for each case, so a failed connect cannot inherit the connected state
        // of the case before it.
        t_object *connection = new_connection();
        EXPECT_EQ(call(connection, "connect", gensym(c.url.c_str())), c.result) << c.url;
        EXPECT_EQ(call(connection, "isconnected"), c.result == 0 ? 1 : 0) << c.url;
        object_free(connection);
    }
}

TEST_F(Transport, SocketPathsOf104BytesAreRefused)
{
    std::string folder = home() + "/p";
    // Pads the path to exactly 104 bytes: a folder of 40 bytes plus the slash plus 63 letters. The
    // folder must not be longer than 103 bytes, or the unsigned subtraction wraps.
    std::string path = folder + "/" + std::string(103 - folder.size(), 's');
    ASSERT_EQ(path.size(), 104u);
    StreamSocket listener;
    std::string refusal;
    EXPECT_FALSE(listener.listenUnix(path, &refusal));
    EXPECT_FALSE(listener.connectUnix(path, 100));
    // At 103 bytes the path and its closing zero just fill a sun_path of 104 bytes, the size on
    // macOS; Linux has 108.
    path.pop_back();
    EXPECT_TRUE(listener.listenUnix(path, &refusal)) << refusal;
    StreamSocket client;
    EXPECT_TRUE(client.connectUnix(path, 100));
}

TEST_F(Transport, ListeningNeedsAPrivateFolderAndLeavesALiveSocketAlone)
{
    // The folder is not created here: listenUnix has to make it, and with mode 0700.
    std::string folder = home() + "/made";
    StreamSocket first;
    std::string refusal;
    ASSERT_TRUE(first.listenUnix(folder + "/s", &refusal));
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    StreamSocket second;
    EXPECT_FALSE(second.listenUnix(folder + "/s", &refusal));
    EXPECT_EQ(refusal, "tcpconnection: socket " + folder + "/s is in use");
    StreamSocket client;
    EXPECT_TRUE(client.connectUnix(folder + "/s", 100)) << "the first listener keeps its socket";

    // A socket file whose listener is gone is replaced.
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string stale_path = folder + "/stale";
    std::strcpy(address.sun_path, stale_path.c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Closing a bound Unix socket leaves its file behind, which gives a path that nobody listens
    // on.
    close(stale);
    StreamSocket replacing;
    EXPECT_TRUE(replacing.listenUnix(stale_path, &refusal)) << refusal;

    std::string open_folder = home() + "/open";
    ASSERT_EQ(mkdir(open_folder.c_str(), 0755), 0);
    // mkdir filters its mode through the umask; under 077 the folder would come out as 0700 and
    // count as private, so the mode is set again.
    chmod(open_folder.c_str(), 0755);
    // Cleared so that the text compared below can only come from this call.
    refusal.clear();
    EXPECT_FALSE(second.listenUnix(open_folder + "/s", &refusal));
    EXPECT_EQ(refusal, "tcpconnection: " + open_folder + " is not a private folder of this user");
    std::string link = home() + "/link";
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
    // The link leads to the folder that was accepted above under its real name, so the refusal is
    // due to the link itself.
    EXPECT_FALSE(second.listenUnix(link + "/t", &refusal));
}

TEST_F(Transport, ReadlineTakesLinesAsTheyCome)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool close_after;
        long result;
        std::string line;
    } cases[] = {
        {"16 bytes and CR LF", "0123456789abcdef\r\n", false, 0, "0123456789abcdef"},
        {"a lone LF", "\n", false, 0, ""},
        {"a close mid-line", "part", true, -1, "part"},
    };
    for (const Case &c : cases) {
        vyl::tests::ConnectedPair pair;
        ASSERT_TRUE(pair.peer) << c.name;
        ASSERT_EQ(pair.peer->write(c.bytes.data(), static_cast<int>(c.bytes.size())), static_cast<int>(c.bytes.size()));
        // Bytes written before the close still arrive, so readline has to return -1 and yet hand
        // over the part it got.
        if (c.close_after)
            pair.peer->close();
        char *line = nullptr;
        long length = -1;
        EXPECT_EQ(call(pair.client, "readline", &line, &length), c.result) << c.name;
        ASSERT_NE(line, nullptr) << c.name;
        // The length leaves out the line ending: 18 bytes are written in the first case and 16
        // come back.
        EXPECT_EQ(std::string(line, static_cast<size_t>(length)), c.line) << c.name;
        // The caller owns the line, after a failed read too.
        sysmem_freeptr(line);
    }
}

} // namespace
