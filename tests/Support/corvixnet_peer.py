#!/usr/bin/env python3
"""A local peer standing in for the CorvixNet service, which is not reachable here: it answers
the online service's synchronisation, for the tests and for trying the game against it.

Usage: corvixnet_peer.py DIR NETKEY NETIV

Makes a self-signed certificate for 127.0.0.1 and localhost in DIR (DIR/ca.pem), listens on
127.0.0.1 with port 0 for HTTPS and for plain HTTP, and prints one line
"PORTS <https> <http>". It serves until stdin closes or it is terminated; nothing is
resolved by name and nothing leaves the machine.

It takes POST requests on "/0.5/sync/sync.php" and "/sync/sync.php" whose form body is
"api=0.5&encrypted=<Base64 of the AES-128-CBC cipher text>" or "api=0.5&sync=<JSON>",
under the 16-character key and vector given, and answers with the Base64 text of the
answer JSON, NUL-padded and encrypted the same way. A request whose user has no id gets a
new guest id and password. Per player (by id) it keeps the bank and the inventory with
the request's differences applied, the metadata text and messages to deliver.

Accounts: a request whose user is a member ("isMember" true, a "username") signs in by
name and password (404 for an unknown name, 405 for a wrong password); a request carrying
"newPassword" and "email" registers the requesting guest (its id and password) under
"username", answered with "isMember" true and the same name (214 when the name is taken);
any other request with an id restores that player (404 for an unknown id, 405 for a wrong
password). Per player it also keeps the best scores of each leaderboard ("allTime",
"weekly", "daily", sent back in "userLeaderboards") and the achievement progress (sent back
in "achievementProgress"); the leaderboard cache lists every named player's scores.

GET requests are answered with the file of that path under DIR/files (404 when missing).

Files in DIR that the test writes and the peer reads at every request:
  switches.json  {"status": N, "garbage": true, "error": 219 or "404",
                  "noTimeStamp": true, "delay": seconds, "silent": true,
                  "endless": true (a 200 whose body has no length and no end),
                  "messages": [{"contentType": ..., "subject": ..., "payload": ...}],
                  "registerError": 111..117, 214 or 215, "renameTo": name (a
                  registration answered under that name and not kept),
                  "scores": {leaderboard id: {"allTime": N, ...}} (the player's best at least
                  these), "files404": true (every GET answers 404),
                  "media": {"items": {...}, "campaigns": [...]} (sent as the answer's media
                  section, with the peer's time stamp),
                  "rivals": N (N sample players join every table of leaderboard "1",
                  weekly scores 3000 down by 100, all-time 5000 down by 100, and the
                  leaderboard cache is sent even before any player scored),
                  "sequence": [{...}, {...}]}: the n-th request takes the n-th
                 entry of "sequence" over the others (past its end, none)
  caches.json    {"catalogue": {...whole document with its lastSyncedServerTime...}, ...}:
                 sent when newer than the request's time stamp of that cache
Files the peer writes:
  requests.log   one line per request: the path, the content type and the decrypted
                 request text (JSON as it was sent), tab-separated, in arrival order; a
                 GET is logged with "GET" as its content type and no text
  players.json   what it keeps per player
"""

import base64
import http.server
import json
import os
import secrets
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

CACHES = ["currencies", "categories", "catalogue", "achievements", "leaderboards", "media",
          "paymentProviders", "productSettings"]


class Peer:
    def __init__(self, directory, key, iv):
        self.dir = directory
        self.key = key.encode()
        self.iv = iv.encode()
        self.lock = threading.Lock()
        self.clock = 1000
        self.served = 0
        self.players = {}

    def read(self, name, default):
        try:
            with open(os.path.join(self.dir, name)) as f:
                return json.load(f)
        except (OSError, ValueError):
            return default

    def cipher(self):
        return Cipher(algorithms.AES(self.key), modes.CBC(self.iv))

    def decrypt(self, text):
        data = base64.b64decode(text)
        out = self.cipher().decryptor()
        plain = out.update(data) + out.finalize()
        return plain.split(b"\0", 1)[0].decode()

    def encrypt(self, text):
        data = text.encode()
        data += b"\0" * (-len(data) % 16)
        out = self.cipher().encryptor()
        return base64.b64encode(out.update(data) + out.finalize())

    def request_text(self, body):
        form = urllib.parse.parse_qs(body.decode(), keep_blank_values=True)
        if "encrypted" in form:
            return self.decrypt(form["encrypted"][0])
        return form["sync"][0]

    def log(self, path, content_type, text):
        with open(os.path.join(self.dir, "requests.log"), "a") as f:
            f.write(path + "\t" + content_type + "\t" + text.rstrip("\n") + "\n")

    def new_player(self, password):
        pid = "guest-%d" % (len(self.players) + 1)
        self.players[pid] = {"password": password or secrets.token_hex(8), "bank": {}, "inventory": {},
                             "metaData": None, "scores": {}, "achievements": {}}
        return pid

    def account(self, name):
        for pid, player in self.players.items():
            if player.get("username") == name:
                return pid
        return None

    # The player a request speaks for, or an error code.
    def identify(self, user, switches):
        pid = user.get("corvixnetId")
        if user.get("newPassword") and user.get("email"):
            if pid not in self.players or self.players[pid]["password"] != user.get("password"):
                return None, 405
            if switches.get("registerError"):
                return None, int(switches["registerError"])
            if self.account(user.get("username")) not in (None, pid):
                return None, 214
            if switches.get("renameTo"):
                # Answered under another name, and not kept.
                return pid, 0
            player = self.players[pid]
            player.update(username=user["username"], email=user["email"], password=user["newPassword"],
                          isMember=True)
            return pid, 0
        if user.get("isMember") and user.get("username"):
            pid = self.account(user["username"])
            if pid is None:
                return None, 404
            if self.players[pid]["password"] != user.get("password"):
                return None, 405
            return pid, 0
        if not pid:
            return self.new_player(user.get("password")), 0
        if pid not in self.players:
            return None, 404
        if self.players[pid]["password"] != user.get("password"):
            return None, 405
        return pid, 0

    def leaderboards(self, now, rivals=0):
        tables = {}
        for i in range(rivals):
            table = tables.setdefault("1", {"daily": [], "weekly": [], "allTime": []})
            name = "Rival%d" % (i + 1)
            table["weekly"].append({"username": name, "score": 3000 - 100 * i, "ts": now})
            table["allTime"].append({"username": name, "score": 5000 - 100 * i, "ts": now})
        for player in self.players.values():
            for lid, best in player["scores"].items():
                table = tables.setdefault(lid, {"daily": [], "weekly": [], "allTime": []})
                for span in table:
                    if best.get(span):
                        table[span].append({"username": player.get("username", "Guest"),
                                            "score": best[span], "ts": now})
        for table in tables.values():
            for rows in table.values():
                rows.sort(key=lambda row: -row["score"])
        return {"lastSyncedServerTime": now, "items": tables}

    def answer(self, request, switches):
        self.clock += 1
        now = self.clock
        user = request.get("user") or {}
        pid, error = self.identify(user, switches)
        if pid is None:
            # The refusal names the user the request spoke for.
            named = {k: user[k] for k in ("isMember", "username") if k in user}
            return {"error": error, "user": named}
        player = self.players[pid]
        for cid, entry in ((request.get("bank") or {}).get("currencies") or {}).items():
            if cid not in player["bank"]:
                player["bank"][cid] = entry.get("qty", 0) if isinstance(entry.get("qty"), int) else 0
            player["bank"][cid] += entry.get("differenceSinceLastSync") or 0
        for iid, entry in ((request.get("inventory") or {}).get("items") or {}).items():
            player["inventory"][iid] = player["inventory"].get(iid, 0) + (entry.get("differenceSinceLastSync") or 0)
        meta = request.get("metaData") or {}
        if isinstance(meta.get("value"), str):
            player["metaData"] = meta["value"]
        for lid, entry in ((request.get("userLeaderboards") or {}).get("items") or {}).items():
            score = entry.get("usersScore")
            if isinstance(score, int):
                best = player["scores"].setdefault(lid, {})
                for span in ("allTime", "weekly", "daily"):
                    best[span] = max(best.get(span, 0), score)
        for aid, entry in ((request.get("achievementProgress") or {}).get("items") or {}).items():
            player["achievements"][aid] = player["achievements"].get(aid, 0) + (entry.get("differenceSinceLastSync") or 0)
        for lid, seeded in (switches.get("scores") or {}).items():
            best = player["scores"].setdefault(lid, {})
            for span, score in seeded.items():
                best[span] = max(best.get(span, 0), score)

        record = {"corvixnetId": pid, "password": player["password"], "isMember": bool(player.get("isMember"))}
        if player.get("username"):
            record["username"] = player["username"]
            record["email"] = player["email"]
        if switches.get("renameTo"):
            record.update(isMember=True, username=switches["renameTo"])
        if not switches.get("noTimeStamp"):
            record["lastSyncedServerTime"] = now
        reply = {"error": switches.get("error", error), "user": record,
                 "bank": {"lastSyncedServerTime": now,
                          "currencies": {c: {"qty": q} for c, q in player["bank"].items()}},
                 "inventory": {"lastSyncedServerTime": now,
                               "items": {i: {"count": n} for i, n in player["inventory"].items()}}}
        if player["metaData"] is not None:
            reply["metaData"] = {"lastSyncedServerTime": now, "value": player["metaData"]}
        if isinstance(switches.get("media"), dict):
            reply["media"] = dict(switches["media"], lastSyncedServerTime=now)
        if switches.get("messages"):
            reply["messages"] = {"lastSyncedServerTime": now, "items": switches["messages"]}
        if player["scores"]:
            reply["userLeaderboards"] = {"lastSyncedServerTime": now, "items": {
                lid: dict(best, leaderboardId=lid) for lid, best in player["scores"].items()}}
        if player["achievements"]:
            reply["achievementProgress"] = {"lastSyncedServerTime": now, "items": {
                aid: {"progress": p, "achievementId": aid} for aid, p in player["achievements"].items()}}
        caches = self.read("caches.json", {})
        rivals = switches.get("rivals") if isinstance(switches.get("rivals"), int) else 0
        if "leaderboards" not in caches and (rivals > 0 or any(p["scores"] for p in self.players.values())):
            caches["leaderboards"] = self.leaderboards(now, rivals)
        for name in CACHES:
            doc = caches.get(name)
            sent = (request.get(name) or {}).get("lastSyncedServerTime", 0)
            if isinstance(doc, dict) and doc.get("lastSyncedServerTime", 0) > sent:
                reply[name] = doc
        with open(os.path.join(self.dir, "players.json"), "w") as f:
            json.dump(self.players, f, sort_keys=True)
        return reply


def make_handler(peer):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def send(self, status, body):
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            switches = peer.read("switches.json", {})
            with peer.lock:
                peer.log(self.path, "GET", "")
            root = os.path.realpath(os.path.join(peer.dir, "files"))
            path = os.path.realpath(os.path.join(root, self.path.split("?", 1)[0].lstrip("/")))
            if switches.get("files404") or not path.startswith(root + os.sep) or not os.path.isfile(path):
                self.send(404, b"")
                return
            with open(path, "rb") as f:
                self.send(200, f.read())

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path not in ("/0.5/sync/sync.php", "/sync/sync.php"):
                self.send(404, b"")
                return
            switches = peer.read("switches.json", {})
            content_type = self.headers.get("Content-type", "")
            with peer.lock:
                sequence = switches.get("sequence") or []
                if peer.served < len(sequence):
                    switches = dict(switches, **sequence[peer.served])
                peer.served += 1
                try:
                    text = peer.request_text(body)
                    request = json.loads(text)
                except (ValueError, KeyError, UnicodeDecodeError):
                    peer.log(self.path, content_type, "UNREADABLE " + body[:200].decode(errors="replace"))
                    self.send(400, b"")
                    return
                peer.log(self.path, content_type, text)
                # A request that gets no readable answer changes nothing the peer keeps.
                delivered = not switches.get("silent") and switches.get("status", 200) == 200 and \
                    not switches.get("garbage") and not switches.get("endless")
                reply = peer.answer(request, switches) if delivered else None
            if switches.get("silent"):
                # Accepts and says nothing until the client gives up.
                while True:
                    time.sleep(1)
            if switches.get("endless"):
                # A body with no length and no end, as fast as the client takes it.
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                piece = b"A" * 65536
                try:
                    while True:
                        self.wfile.write(piece)
                except OSError:
                    pass
                self.close_connection = True
                return
            time.sleep(float(switches.get("delay", 0)))
            if switches.get("status", 200) != 200:
                self.send(int(switches["status"]), b"")
            elif switches.get("garbage"):
                self.send(200, b"this is no answer of the service")
            else:
                self.send(200, peer.encrypt(json.dumps(reply, separators=(",", ":")) + "\n"))

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    directory, key, iv = sys.argv[1], sys.argv[2], sys.argv[3]
    cert = os.path.join(directory, "ca.pem")
    keyfile = os.path.join(directory, "peer.key")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", keyfile, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peer = Peer(directory, key, iv)
    secure = Server(("127.0.0.1", 0), make_handler(peer))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, keyfile)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = Server(("127.0.0.1", 0), make_handler(peer))
    for server in (secure, plain):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORTS %d %d" % (secure.server_address[1], plain.server_address[1]), flush=True)
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
