#!/usr/bin/env python3
"""The localisation group's advertising server as Lochset's tests and the demo
see it, on 127.0.0.1 only.

  AdServer.py PORT_FILE CONFIG_FILE PICTURE_FILE

Serves /autoad/config.txt (the bytes of CONFIG_FILE, where every "{base}" is
replaced by this server's own address) and /ad.png (PICTURE_FILE). Any path
under /stall/ is accepted and never answered, as a server that has hung. The
chosen port is written to PORT_FILE once the server listens; every request is
logged on stdout."""
import http.server
import socketserver
import sys
import time

port_file, config_file, picture_file = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print("GET", self.path, flush=True)
        if self.path.startswith("/stall/"):
            time.sleep(120)
            return
        if self.path == "/autoad/config.txt":
            base = "http://127.0.0.1:%d" % self.server.server_address[1]
            with open(config_file, "rb") as f:
                body = f.read().replace(b"{base}", base.encode())
            kind = "text/plain"
        elif self.path == "/ad.png":
            with open(picture_file, "rb") as f:
                body = f.read()
            kind = "image/png"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


with Server(("127.0.0.1", 0), Handler) as server:
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()
