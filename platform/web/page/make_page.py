#!/usr/bin/env python3
"""Puts the web reader's page together: the shell with the style, the page script, the
compiled reader's loader and its WebAssembly (in base 64, a data block the page script decodes:
no script to parse) inlined, and a content security policy that lets exactly these scripts run
(by their digests) and nothing be fetched.

usage: make_page.py OUTPUT SHELL STYLE PAGE_SCRIPT READER_SCRIPT READER_WASM
"""
import base64
import hashlib
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    output, shell, style, page_script, reader_script, reader_wasm = sys.argv[1:7]
    parts = {name: open(path, encoding="utf-8").read()
             for name, path in (("shell", shell), ("style", style), ("page", page_script),
                                ("reader", reader_script))}
    for name in ("page", "reader"):
        if "</script" in parts[name].lower():
            sys.exit(f"make_page.py: the {name} script holds </script and cannot be inlined")
    policy = ("default-src 'none'; "
              f"script-src {digest(parts['page'])} {digest(parts['reader'])} 'wasm-unsafe-eval'; "
              f"style-src {digest(parts['style'])}; img-src data: blob:; "
              "base-uri 'none'; form-action 'none'")
    with open(reader_wasm, "rb") as wasm:
        wasm_text = base64.b64encode(wasm.read()).decode()
    page = (parts["shell"].replace("@POLICY@", policy).replace("@STYLE@", parts["style"])
            .replace("@READER_WASM@", wasm_text)
            .replace("@PAGE_SCRIPT@", parts["page"]).replace("@READER_SCRIPT@", parts["reader"]))
    with open(output, "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    main()
