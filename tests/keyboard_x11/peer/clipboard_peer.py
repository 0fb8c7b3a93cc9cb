#!/usr/bin/env python3
# Another program on the display that puts text on the clipboard (GTK 3) and keeps it
# there until it is ended, as a text editor or a spreadsheet does.
#
#   clipboard_peer.py OUT TEXT       OUT.ready appears once the clipboard is this program's
#   clipboard_peer.py OUT --relay    takes the text on the clipboard, writes it to OUT as
#                                    UTF-8, puts it back as its own, then OUT.ready appears
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

out, text = sys.argv[1], sys.argv[2]


def own():
    global text
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    if text == "--relay":
        text = clipboard.wait_for_text() or ""
        with open(out, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    clipboard.set_text(text, -1)
    clipboard.store()
    Gdk.Display.get_default().sync()
    with open(out + ".ready", "w") as f:
        f.write("ready\n")
    return False


GLib.idle_add(own)
Gtk.main()
