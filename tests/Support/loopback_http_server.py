#!/usr/bin/env python3
"""Loopback HTTP and HTTPS server for the HTTP client's tests.

Usage: loopback_http_server.py DIR

Makes two self-signed certificates in DIR with openssl (one for 127.0.0.1 and localhost,
one for another name), writes both into DIR/ca.pem, listens on 127.0.0.1 with port 0 for
plain HTTP, HTTPS and HTTPS under the wrong name, and on 127.0.0.2 for plain HTTP as
another host, and prints one line:
"PORTS <http> <https> <wrong-name https> <closed> <http on 127.0.0.2>". It serves until stdin closes or it is
terminated. Nothing is resolved by name and nothing leaves the machine.

Paths:
  /echo                  any method: the request as "key: value" lines
  /status/N              answers status N
  /redirect/N?to=URL[&header=NAME:VALUE...]
                         answers status N with the extra headers, then Location URL
  /chain/N               N redirects (302) before a 200
  /loop                  redirects to itself
  /setcookie?c=TEXT      one Set-Cookie line per c (percent-decoded)
  /body?size=N[&chunked=1]  N bytes (byte i is i % 251), by length or chunked
  /cut?size=N            announces N bytes, sends half, closes
  /stall                 announces 10 bytes and sends none until the client leaves
  /endless               a chunked body without end, as fast as the client takes it
"""

import hashlib
import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import urllib.parse


def make_certificate(directory, name, subject_alt):
    key = os.path.join(directory, name + ".key")
    cert = os.path.join(directory, name + ".pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + subject_alt[1],
         "-addext", "subjectAltName=" + subject_alt[0]],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def pattern(size):
    return bytes(i % 251 for i in range(size)) if size < 4096 else \
        (bytes(range(251)) * (size // 251 + 1))[:size]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_body(self):
        length = self.headers.get("Content-Length")
        if length is not None:
            return self.rfile.read(int(length))
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return b""

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        parts = [p for p in url.path.split("/") if p]
        body = self.read_body()
        if not parts:
            return self.answer(404)
        if parts[0] == "echo":
            lines = ["method: " + self.command,
                     "path: " + url.path,
                     "has-content-length: " + ("yes" if "Content-Length" in self.headers else "no"),
                     "body-length: %d" % len(body),
                     "body-sha256: " + hashlib.sha256(body).hexdigest(),
                     "cookie: " + "|".join(self.headers.get_all("Cookie") or [])]
            for name, value in self.headers.items():
                lines.append("h-" + name.lower() + ": " + value)
            return self.answer(200, ("\n".join(lines) + "\n").encode())
        if parts[0] == "status" and len(parts) > 1:
            return self.answer(int(parts[1]), b"status " + parts[1].encode())
        if parts[0] == "redirect" and len(parts) > 1:
            extra = [tuple(h.split(":", 1)) for h in query.get("header", []) if ":" in h]
            return self.answer(int(parts[1]), b"moved", extra + [("Location", query.get("to", ["/echo"])[0])])
        if parts[0] == "chain" and len(parts) > 1:
            left = int(parts[1])
            if left <= 0:
                return self.answer(200, b"end of chain")
            return self.answer(302, b"", [("Location", "/chain/%d" % (left - 1))])
        if parts[0] == "loop":
            return self.answer(302, b"", [("Location", "/loop")])
        if parts[0] == "setcookie":
            return self.answer(200, b"cookies", [("Set-Cookie", c) for c in query.get("c", [])])
        if parts[0] == "body":
            size = int(query.get("size", ["0"])[0])
            data = pattern(size)
            if query.get("chunked", ["0"])[0] != "1":
                return self.answer(200, data)
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            step = 16 * 1024
            for at in range(0, size, step):
                piece = data[at:at + step]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            return
        if parts[0] == "cut":
            size = int(query.get("size", ["1000"])[0])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(pattern(size // 2))
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if parts[0] == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.flush()
            # Until the client closes the connection or the server stops.
            self.connection.settimeout(0.2)
            while not self.server.stopping.is_set():
                try:
                    if self.connection.recv(1) == b"":
                        break
                except socket.timeout:
                    continue
                except OSError:
                    break
            self.close_connection = True
            return
        if parts[0] == "endless":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = pattern(64 * 1024)
            chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
            try:
                while not self.server.stopping.is_set():
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
            return
        return self.answer(404)

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = serve


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass


def start(context, address="127.0.0.1"):
    server = Server((address, 0), Handler)
    server.stopping = threading.Event()
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    directory = sys.argv[1]
    good = make_certificate(directory, "good", ("IP:127.0.0.1,DNS:localhost", "127.0.0.1"))
    wrong = make_certificate(directory, "wrong", ("DNS:wrong.invalid", "wrong.invalid"))
    with open(os.path.join(directory, "ca.pem"), "w") as out:
        for cert, _ in (good, wrong):
            with open(cert) as f:
                out.write(f.read())
    servers = [start(None)]
    for cert, key in (good, wrong):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        servers.append(start(context))
    other_host = start(None, "127.0.0.2")
    # Bound and never listening, and kept so while the server runs: connections to it are
    # refused, and no other program on the machine can take the port meanwhile.
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    closed = probe.getsockname()[1]
    print("PORTS %d %d %d %d %d" % tuple([s.server_address[1] for s in servers] +
                                          [closed, other_host.server_address[1]]), flush=True)
    servers.append(other_host)
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass
    for s in servers:
        s.stopping.set()
        s.shutdown()
    probe.close()


if __name__ == "__main__":
    main()
