#!/usr/bin/env python3
"""Makes the page one self-contained file from emcc's three (the page, its
JavaScript and its WebAssembly): the JavaScript goes into the page, and the
WebAssembly too, gzipped and then written as base64, which the page unpacks
with the browser's own DecompressionStream before it starts the program.
Base64 of the plain WebAssembly (emcc's SINGLE_FILE) compresses badly: the
page served gzipped is some 100 KB larger that way.
Usage: tools/inline_web_page.py PAGE.html PAGE.js PAGE.wasm OUT.html"""
import base64
import gzip
import sys
from pathlib import Path

# The script tag emcc writes for the page's JavaScript at {{{ SCRIPT }}}.
SCRIPT_TAG = '<script async type="text/javascript" src="{}"></script>'

# Started by the runtime in place of its own loading: the same instantiation,
# from the unpacked bytes. A browser that cannot unpack them (no
# DecompressionStream) is told on the page, and the program stops as on a
# failed load.
LOADER = """<script>
var Module = {
  instantiateWasm(imports, receive) {
    Promise.resolve().then(() => {
      const text = atob(document.getElementById('talven-wasm').textContent);
      const packed = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) packed[i] = text.charCodeAt(i);
      return new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
    }).then(bytes => WebAssembly.instantiate(bytes, imports))
      .then(result => receive(result.instance, result.module), reason => {
        talvenPage.notice(`This browser cannot start the program (${reason}).`);
        abort(reason);
      });
    return {};
  },
};
</script>
"""


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    page_path, script_path, wasm_path, out_path = (Path(a) for a in argv[1:])
    page = page_path.read_text(encoding="utf-8")
    script = script_path.read_text(encoding="utf-8")
    tag = SCRIPT_TAG.format(script_path.name)
    if page.count(tag) != 1:
        sys.exit(f"inline_web_page: {page_path} has no single {tag}")
    if "</script" in script.lower():
        sys.exit(f"inline_web_page: {script_path} holds </script and cannot go into the page as it is")
    packed = base64.b64encode(gzip.compress(wasm_path.read_bytes(), compresslevel=9, mtime=0)).decode("ascii")
    inlined = (f'<script type="application/octet-stream" id="talven-wasm">{packed}</script>\n'
               f"{LOADER}<script>\n{script}\n</script>")
    out = page.replace(tag, inlined)
    temporary = out_path.with_name(out_path.name + ".part")
    temporary.write_text(out, encoding="utf-8")
    temporary.replace(out_path)


if __name__ == "__main__":
    main(sys.argv)
