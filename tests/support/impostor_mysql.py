#!/usr/bin/python3
"""An impostor MySQL server for one connection: it speaks the handshake far enough to ask for
the password and writes every byte the client sent (after TLS, when there is TLS) to a file.

Usage: impostor_mysql.py MODE RECEIVED_FILE [CERT_PEM KEY_PEM]
  plain        no TLS offered; default method mysql_clear_password
  tls          TLS offered with CERT_PEM/KEY_PEM; default method mysql_native_password, then
               an authentication switch to mysql_clear_password
  tls-clear    TLS offered; default method mysql_clear_password

Prints the port it listens on (127.0.0.1), then serves one client and exits (10 s at most).
"""

import os
import socket
import ssl
import struct
import sys

CLIENT_LONG_PASSWORD = 0x1
CLIENT_CONNECT_WITH_DB = 0x8
CLIENT_COMPRESS = 0x20
CLIENT_PROTOCOL_41 = 0x200
CLIENT_SSL = 0x800
CLIENT_TRANSACTIONS = 0x2000
CLIENT_SECURE_CONNECTION = 0x8000
CLIENT_MULTI_RESULTS = 0x20000
CLIENT_PLUGIN_AUTH = 0x80000
CLIENT_PLUGIN_AUTH_LENENC = 0x200000


def packet(seq, payload):
    return struct.pack("<I", len(payload))[:3] + bytes([seq & 0xFF]) + payload


def read_packet(conn, received):
    head = b""
    while len(head) < 4:
        chunk = conn.recv(4 - len(head))
        if not chunk:
            raise EOFError
        head += chunk
    size = head[0] | head[1] << 8 | head[2] << 16
    body = b""
    while len(body) < size:
        chunk = conn.recv(size - len(body))
        if not chunk:
            raise EOFError
        body += chunk
    received.write(head + body)
    received.flush()
    return head[3], body


def greeting(tls, method):
    caps = (CLIENT_LONG_PASSWORD | CLIENT_CONNECT_WITH_DB | CLIENT_COMPRESS | CLIENT_PROTOCOL_41
            | CLIENT_TRANSACTIONS | CLIENT_SECURE_CONNECTION | CLIENT_MULTI_RESULTS
            | CLIENT_PLUGIN_AUTH | CLIENT_PLUGIN_AUTH_LENENC)
    if tls:
        caps |= CLIENT_SSL
    scramble = b"abcdefghijklmnopqrst"
    return (b"\x0a" + b"5.7.44-impostor\x00" + struct.pack("<I", 7) + scramble[:8] + b"\x00"
            + struct.pack("<H", caps & 0xFFFF) + b"\x21" + struct.pack("<H", 2)
            + struct.pack("<H", caps >> 16) + bytes([21]) + b"\x00" * 10 + scramble[8:] + b"\x00"
            + method + b"\x00")


def serve(conn, mode, received, cert, key):
    tls = mode != "plain"
    method = b"mysql_native_password" if mode == "tls" else b"mysql_clear_password"
    conn.sendall(packet(0, greeting(tls, method)))
    seq, body = read_packet(conn, received)
    if tls and len(body) == 32:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        conn = context.wrap_socket(conn, server_side=True)
        seq, body = read_packet(conn, received)
    if mode == "tls":
        conn.sendall(packet(seq + 1, b"\xfe" + b"mysql_clear_password\x00"))
        seq, body = read_packet(conn, received)
    # Whatever came, the impostor says yes and takes the next packet, if one comes soon.
    conn.sendall(packet(seq + 1, b"\x00\x00\x00\x02\x00\x00\x00"))
    conn.settimeout(1)
    read_packet(conn, received)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    cert = sys.argv[3] if len(sys.argv) > 3 else None
    key = sys.argv[4] if len(sys.argv) > 4 else None
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(10)
    print(listener.getsockname()[1], flush=True)
    with open(path, "wb") as received:
        os.chmod(path, 0o600)
        try:
            conn, _ = listener.accept()
            conn.settimeout(10)
            serve(conn, mode, received, cert, key)
        except (EOFError, OSError, ssl.SSLError, socket.timeout):
            pass


if __name__ == "__main__":
    main()
