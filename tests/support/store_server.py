#!/usr/bin/env python3
"""The store tests' content service: HTTPS on 127.0.0.1 with a port of its own, serving a fixture
folder. Prints its port on the first line, then serves until killed or until the parent's end of
the pipe given by --parent-fd closes (the test program ended, however). Every request is appended to
the request log as one JSON line (path and Authorization header). Faults by switch:
  --delay S       wait S seconds before answering
  --oversize N    answer N bytes of padding instead of the file
  --wrong         answer the file with its first byte changed
  --redirect      answer 302 to the same path
  --status N      answer status N
  --stall         send the headers and a few bytes, then nothing
  --plain         plain HTTP (the certificate and key are not read)
  --pace S        send bodies in pieces of 1 KiB, S seconds apart
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--delay", type=float, default=0)
    parser.add_argument("--oversize", type=int, default=0)
    parser.add_argument("--wrong", action="store_true")
    parser.add_argument("--redirect", action="store_true")
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--pace", type=float, default=0)
    parser.add_argument("--parent-fd", type=int, default=-1)
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def do_GET(self):
            with open(args.log, "a") as log:
                log.write(json.dumps({"path": self.path,
                                      "authorization": self.headers.get("Authorization", "")}) + "\n")
            if args.delay:
                time.sleep(args.delay)
            if args.redirect:
                self.send_response(302)
                self.send_header("Location", self.path)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path = self.path.split("?")[0]
            if path.startswith("/v1/catalogue"):
                path = "/catalogue.json"
            elif path.startswith("/v1/owned"):
                path = "/owned.json"
            file = os.path.join(args.root, os.path.basename(path))
            if args.status != 200 or not os.path.isfile(file):
                status = args.status if args.status != 200 else 404
                self.send_response(status)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(file, "rb") as data:
                body = data.read()
            if args.oversize:
                body = b" " * args.oversize
            if args.wrong and body:
                body = bytes([body[0] ^ 0xff]) + body[1:]
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if args.stall:
                self.wfile.write(body[:4])
                self.wfile.flush()
                time.sleep(3600)
                return
            if args.pace:
                for start in range(0, len(body), 1024):
                    if start:
                        time.sleep(args.pace)
                    self.wfile.write(body[start:start + 1024])
                    self.wfile.flush()
                return
            self.wfile.write(body)

    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # a client that hangs up on a fault is what the tests ask for

    server = Server(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    if args.parent_fd >= 0:
        # Nothing is ever written to the pipe: its end of file is the parent's end.
        def watch_parent():
            while os.read(args.parent_fd, 1):
                pass
            os._exit(0)

        threading.Thread(target=watch_parent, daemon=True).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
