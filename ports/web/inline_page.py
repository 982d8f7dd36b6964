#!/usr/bin/env python3
"""inline_page.py DIR OUT.html: the page in DIR as one file that opens from disk: the scripts
inline, the worklet's code in a script element of its own, the module's WebAssembly and its pack
gzipped and as base64, which the page unpacks."""
import base64
import gzip
import pathlib
import sys

src = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])
page = (src / "index.html").read_text()


def script(code, attrs=""):
    # "</script" inside the code would end the element early.
    return "<script%s>%s</script>" % (attrs, code.replace("</script", "<\\/script"))



def inline(path, compress):
    data = path.read_bytes()
    # mtime=0: the same page from the same build, byte for byte.
    return base64.b64encode(gzip.compress(data, 9, mtime=0) if compress else data).decode()


# The pack is gzipped already (invitation.pack).
files = ("window.invitationWasm = '%s';\nwindow.invitationPack = '%s';" %
         (inline(src / "invitation.wasm", True), inline(src / "invitation.pack", False)))
replacements = {
    "<!--worklet-->": script((src / "audio_worklet.js").read_text(),
                             ' id="worklet-source" type="text/worklet"'),
    '<script src="page.js"></script>': script((src / "page.js").read_text()),
    '<script src="invitation.js"></script>': script(files) + "\n" +
    script((src / "invitation.js").read_text()),
}
for old, new in replacements.items():
    if old not in page:
        sys.exit("inline_page: %s is not in index.html" % old)
    page = page.replace(old, new)
out.write_text(page)
