#!/usr/bin/env python3
"""A one-shot HTTPS server on localhost for the update check's tests.

Usage: https_listing_server.py CERT KEY BODY_FILE MODE
MODE: "respond" sends the body as an HTML listing; "stall" accepts and never answers;
"404" answers Not Found. Prints the port on the first line, then serves until killed.
"""
import http.server
import socketserver
import ssl
import sys
import time

cert, key, body_file, mode = sys.argv[1:5]
with open(body_file, "rb") as f:
    body = f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if mode == "stall":
            time.sleep(30)
            return
        if mode == "404":
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
