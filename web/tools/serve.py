#!/usr/bin/env python3
"""Serves the built page on a loopback port and prints its address.

  serve.py [--dir build/web/page] [--port 0] [--host 127.0.0.1]

Port 0 takes any free port. The page needs no special headers (it uses no threads); files are sent
with their proper types (application/wasm for the game) and are never cached by the browser, so a
rebuilt page is what the next reload gets.
"""
import argparse
import functools
import http.server
import ipaddress
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css",
    ".png": "image/png",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the player's terminal shows the address only
        pass


def serve(directory, host="127.0.0.1", port=0):
    """A started server (call serve_forever) for `directory`; its address is server.server_address."""
    if not ipaddress.ip_address(host).is_loopback:
        raise SystemExit(f"serve.py: {host} is not a loopback address; the page is served on this machine only.")
    handler = functools.partial(PageHandler, directory=directory)
    return http.server.ThreadingHTTPServer((host, port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build/web/page")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = serve(args.dir, args.host, args.port)
    host, port = server.server_address[:2]
    print(f"Lanternfall is served at http://{host}:{port}/ (Ctrl+C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
