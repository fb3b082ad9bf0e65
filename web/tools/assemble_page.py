#!/usr/bin/env python3
"""Puts the page's own files beside the built game (lanternfall.js, .wasm, .data) and stamps the
service worker with the list of files to keep offline and a version made from their contents.

  assemble_page.py --page web/page --out build/web/page
"""
import argparse
import hashlib
import json
import os
import shutil

PAGE_FILES = ["index.html", "lanternfall.css", "lanternfall-page.js", "manifest.webmanifest"]
GAME_FILES = ["lanternfall.js", "lanternfall.wasm", "lanternfall.data"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, help="the page's source folder")
    parser.add_argument("--out", required=True, help="the built page's folder")
    args = parser.parse_args()

    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(args.page, name), os.path.join(args.out, name))
    icons = sorted("icons/" + n for n in os.listdir(os.path.join(args.out, "icons")) if n.endswith(".png"))
    files = PAGE_FILES + GAME_FILES + icons
    digest = hashlib.sha256()
    for name in files:
        path = os.path.join(args.out, name)
        if not os.path.isfile(path):
            raise SystemExit(f"assemble_page.py: {path} is missing: the game was not built.")
        digest.update(name.encode())
        with open(path, "rb") as f:
            digest.update(f.read())
    with open(os.path.join(args.page, "service-worker.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("'@VERSION@'", json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(args.out, "service-worker.js"), "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
