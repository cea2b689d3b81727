"""A small client of Vyl's remote calls, for the tests: builds request
frames, sends them over TCP on 127.0.0.1 or a Unix socket, and reads the
response line and its content."""
import socket


def quote(atom):
    if isinstance(atom, str):
        return '"' + atom.replace('\\', '\\\\').replace('"', '\\"') + '"'
    return str(atom)


def frame(selector, atoms=(), flags=0, content=b""):
    header = "remote "
    if flags:
        header += "flags %d " % flags
    if content:
        header += "content-length %d " % len(content)
    header += "message " + selector
    data = header.encode()
    if atoms:
        data += b" " + " ".join(quote(a) for a in atoms).encode() + b"\0"
    data += b"\r\n"
    if content:
        data += content + b"\r\n"
    return data


def connect(address, timeout=15):
    if isinstance(address, int):
        s = socket.create_connection(("127.0.0.1", address), timeout=timeout)
    else:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(timeout)
        try:
            s.connect(address)
        except OSError:
            s.close()
            raise
    return s


def read_response(s):
    """The header line (without CR LF) and the content bytes; None when the
    peer closed without an answer."""
    data = b""
    while b"\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            return None
        data += chunk
    line, rest = data.split(b"\n", 1)
    line = line.rstrip(b"\r")
    length = 0
    if b"content-length " in line:
        length = int(line.split(b"content-length ", 1)[1].split(b" ", 1)[0])
    while len(rest) < length + 2 and length:
        chunk = s.recv(65536)
        if not chunk:
            break
        rest += chunk
    return line.decode(errors="replace"), rest[:length]


def exchange_raw(address, data):
    with connect(address) as s:
        s.sendall(data)
        return read_response(s)


def call(address, selector, atoms=(), flags=0, content=b""):
    return exchange_raw(address, frame(selector, atoms, flags, content))


def answer_atoms(line):
    """The text after the selector, the zero byte dropped."""
    _, _, rest = line.partition(" message ")
    _, _, atoms = rest.partition(" ")
    return atoms.rstrip("\0")
