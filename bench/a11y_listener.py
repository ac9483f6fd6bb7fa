#!/usr/bin/python3
"""A client on the accessibility bus that behaves as a screen reader does with every event:
it listens to all object, window and focus events and, for each, asks the object for its
role, name and states (and its text, for a text change), until SIGTERM ends it.
Usage: a11y_listener.py READY_FILE   (the file is made once it listens; at the end it holds
the number of events heard)"""
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

heard = 0


def on_event(event):
    global heard
    heard += 1
    try:
        o = event.source
        o.getRole()
        o.name
        o.getState()
        if event.type.startswith("object:text-changed"):
            o.queryText().getText(0, -1)
    except Exception:
        pass


def on_term():
    with open(sys.argv[1], "w") as f:
        f.write("%d\n" % heard)
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(on_event, "object", "window", "focus")
open(sys.argv[1], "w").close()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, on_term)
pyatspi.Registry.start()
