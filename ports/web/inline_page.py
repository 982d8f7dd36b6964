#!/usr/bin/env python3
"""inline_page.py DIR OUT.html: the page in DIR as one file that opens from disk: the scripts
inline, the worklet's code in a script element of its own, the module's WebAssembly as base64."""
import base64
import pathlib
import sys

src = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])
page = (src / "index.html").read_text()


def script(code, attrs=""):
    # "</script" inside the code would end the element early.
    return "<script%s>%s</script>" % (attrs, code.replace("</script", "<\\/script"))


wasm = base64.b64encode((src / "invitation.wasm").read_bytes()).decode()
decode = ("window.invitationWasm = Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0));" % wasm)
replacements = {
    "<!--worklet-->": script((src / "audio_worklet.js").read_text(),
                             ' id="worklet-source" type="text/worklet"'),
    '<script src="page.js"></script>': script((src / "page.js").read_text()),
    '<script src="invitation.js"></script>': script(decode) + "\n" +
    script((src / "invitation.js").read_text()),
}
for old, new in replacements.items():
    if old not in page:
        sys.exit("inline_page: %s is not in index.html" % old)
    page = page.replace(old, new)
out.write_text(page)
