#!/usr/bin/python3
"""An assistive client on the desktop's accessibility bus, as a screen reader sees the
converter: it finds the application and its main window, lists every control with its role
and name, reads and closes the message box, types a value and reads the source and target
values as text, presses Tab and follows the focus, opens the quantity type picker by its
action, reads its rows and cancels it. Typing and keys go through the X display (xdotool).

Usage: a11y_client.py PROGRAM_PID OUT_FILE [help]   (the tree and the events heard go to
OUT_FILE). With "help" it reads the help window instead: its text as a document, its links
as hyperlinks, and follows one by its action.
Every wait polls with a generous bound; the first failed check ends the run with 1. A wait that
times out says how many looks it took and how long the longest was, and, for one under an
object, what libatspi shows under it against what the program answers on the bus now."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

PID = int(sys.argv[1])
OUT = open(sys.argv[2], "w")
HELP = len(sys.argv) > 3 and sys.argv[3] == "help"
HEARD = []          # (event type, source role, source name, detail1, any_data) in order


def fail(what, details=()):
    OUT.flush()
    print("FAIL: " + what, file=sys.stderr)
    for line in details:
        print("  " + line, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    """Lets libatspi deliver what came, for at least the given time."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while True:
        while ctx.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, condition, timeout=20.0, under=None):
    """Polls the condition until it holds; under: the object it looks below, described on failure."""
    end = time.monotonic() + timeout
    looks, longest, error = 0, 0.0, None
    while time.monotonic() < end:
        pump()
        start = time.monotonic()
        try:
            got = condition()
        except Exception as e:  # an object that went away while being looked at
            got, error = None, e
        looks += 1
        longest = max(longest, time.monotonic() - start)
        if got:
            return got
        time.sleep(0.05)
    fail("timed out waiting for %s (%d looks in %.0f s, the longest %.3f s; the last error: %s)" %
         (what, looks, timeout, longest, error), diagnosis(under) if under is not None else ())


def diagnosis(root):
    """Lines that tell a slow walk from a stale object: the walk under root as libatspi gives
    it, with its time, then the program's own answers on the bus for the same path, then the
    events heard."""
    lines = []
    start = time.monotonic()
    try:
        seen = walk(root)
        lines.append("libatspi's walk under %s: %d objects in %.3f s" %
                     (root.path, len(seen), time.monotonic() - start))
        lines += ["  " * (depth + 1) + describe(o) for depth, o in seen]
    except Exception as e:
        lines.append("libatspi's walk under %s failed after %.3f s: %s" % (root.path, time.monotonic() - start, e))
    me = program_names()
    lines.append("the program's answers on the bus (%s):" % " ".join(me))

    def ask(path, depth):
        answers = [call(me[0], path, ACCESSIBLE, "GetRoleName", None),
                   call(me[0], path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (ACCESSIBLE, "Name"))),
                   call(me[0], path, ACCESSIBLE, "GetChildren", None)]
        refused = [a for a in answers if not isinstance(a, tuple)]
        if refused:
            lines.append("  " * (depth + 1) + "%s: %s" % (path, refused[0]))
            return
        (role,), (name,), (kids,) = answers
        lines.append("  " * (depth + 1) + "%s '%s' with %d children (%s)" % (role, name, len(kids), path))
        for _, child in kids:
            ask(child, depth + 1)
    if len(me) == 1:
        ask(root.path, 0)
    lines.append("heard, in order:")
    lines += ["  %s  %s '%s'  %s %s" % e for e in HEARD]
    return lines


def states(o):
    return o.getState()


def has(o, state):
    return o.getState().contains(state)


def describe(o):
    names = [pyatspi.stateToString(s) for s in o.getState().getStates()]
    return "%s '%s' [%s]" % (o.getRoleName(), o.name, ",".join(sorted(names)))


def walk(o, depth=0, out=None):
    """Every object below o, depth first, with its depth."""
    if out is None:
        out = []
    out.append((depth, o))
    for i in range(o.childCount):
        child = o.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)
    return out


def find(o, role=None, name=None, prefix=None):
    for _, x in walk(o):
        if role is not None and x.getRole() != role:
            continue
        if name is not None and x.name != name:
            continue
        if prefix is not None and not x.name.startswith(prefix):
            continue
        return x
    return None


def text_of(o):
    t = o.queryText()
    return t.getText(0, -1)


def on_event(event):
    try:
        role = event.source.getRoleName()
        name = event.source.name
    except Exception:
        role, name = "?", "?"
    data = event.any_data
    if not isinstance(data, (str, int, float)) or data is None:
        data = ""
    HEARD.append((event.type, role, name, event.detail1, data))


def heard(kind, name=None, role=None, since=0):
    for e in HEARD[since:]:
        if e[0].startswith(kind) and (name is None or e[2] == name) and (role is None or e[1] == role):
            return e
    return None


# ---- the accessibility bus itself, without libatspi: its answers as the program gives them

ACCESSIBLE = "org.a11y.atspi.Accessible"
BUS = []                        # the connection, once made


def call(dest, path, iface, member, args, timeout=5000):
    """A method call on the accessibility bus: its answer unpacked, or the D-Bus error's name."""
    if not BUS:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        BUS.append(Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None))
    try:
        return BUS[0].call_sync(dest, path, iface, member, args, None, Gio.DBusCallFlags.NONE, timeout, None).unpack()
    except GLib.Error as e:
        return Gio.DBusError.get_remote_error(e) or e.message


def program_names():
    """The program's connections on the bus (one, while it is registered)."""
    names = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", None)[0]
    return [n for n in names if n.startswith(":") and
            call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "GetConnectionUnixProcessID", GLib.Variant("(s)", (n,))) == (PID,)]


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def click(o):
    """A click at the middle of the object, where its extents say it is on the screen."""
    ext = o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if ext.width <= 0 or ext.height <= 0:
        fail("%s has no extents on the screen" % describe(o))
    xdo("mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2), "click", "1")


pyatspi.Registry.registerEventListener(
    on_event, "object:state-changed:focused", "object:text-changed", "object:announcement",
    "object:children-changed", "object:selection-changed", "window:activate", "window:deactivate",
    "window:create", "window:destroy", "object:property-change:accessible-name")

KEYS = []                       # (pressed, keysym, key code, modifiers, text, is text) from the registry


def on_key(event):
    KEYS.append((event.type == pyatspi.KEY_PRESSED_EVENT, event.id, event.hw_code, event.modifiers,
                 event.event_string, bool(event.is_text)))
    return False                # not consumed: the program has the key anyway


# no modifier, and Control alone (the display's masks: Control is 4)
pyatspi.Registry.registerKeystrokeListener(on_key, mask=[0, 4], synchronous=False, preemptive=False)

# ---- the application and its windows


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == PID:
            return app
    return None


app = wait_for("the application on the bus", application)
if app.getRole() != pyatspi.ROLE_APPLICATION:
    fail("the application's role is %s" % app.getRoleName())
if not app.name or not app.toolkitName or not app.toolkitVersion:
    fail("the application names no program, toolkit or version")
OUT.write("application '%s' toolkit %s %s\n" % (app.name, app.toolkitName, app.toolkitVersion))
# the program's name from the first look on, as the desktop knows the program (its windows'
# class); its main window is named by its title
if app.name != "vexlor":
    fail("the application is named '%s', not by the program" % app.name)



def gone(o):
    """Whether the object has gone: defunct, or no longer known to the program."""
    try:
        return has(o, pyatspi.STATE_DEFUNCT)
    except Exception:
        return True


def main_window():
    """The main window: the frame named by the program's title that is not the splash, which
    bears the same name and holds an OK button."""
    for i in range(app.childCount):
        x = app.getChildAtIndex(i)
        if (x is not None and x.getRole() == pyatspi.ROLE_FRAME and x.name == "Tarnovelquimbrastone" and
                not gone(x) and find(x, pyatspi.ROLE_PUSH_BUTTON, "OK") is None):
            return x
    return None


# The splash comes first: its OK button is pressed by its action, which the program does when
# its loop comes to it. Until then the splash is there under the main window's name, so that a
# client that took the first frame of that name would hold the splash after it had gone.
splash_ok = wait_for("the splash's OK button", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "OK") or main_window(),
                     under=app)
if splash_ok.getRole() == pyatspi.ROLE_PUSH_BUTTON:
    splash = splash_ok.parent
    action = splash_ok.queryAction()
    if action.nActions < 1 or action.getName(0) != "click":
        fail("the splash's OK button has no click action")
    action.doAction(0)
    wait_for("the splash to close by its OK button's action", lambda: gone(splash), under=app)

frame = wait_for("the main window", main_window, under=app)


def read_help():
    """The help window: its panel as a document, its links as hyperlinks, one followed."""
    help_button = wait_for("the Help button", lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "Help"), under=frame)
    help_button.queryAction().doAction(0)
    window = wait_for("the help window", lambda: find(app, pyatspi.ROLE_FRAME, prefix="Tarnovelquimbrastone Help"))
    doc = wait_for("the help text", lambda: find(window, pyatspi.ROLE_DOCUMENT_TEXT))
    doc.queryDocument()
    text = wait_for("the help text's words", lambda: text_of(doc))
    hyper = doc.queryHypertext()
    if hyper.getNLinks() < 1:
        fail("the help text has no links")
    OUT.write("help: %s with %d characters and %d links\n" % (describe(doc), len(text), hyper.getNLinks()))
    link = hyper.getLink(0)
    start, end = link.startIndex, link.endIndex
    anchor = link.getObject(0)
    uri = link.getURI(0)
    words = doc.queryText().getText(start, end)
    OUT.write("  its first link: '%s' [%d, %d) to %s\n" % (words, start, end, uri))
    if not words or not uri or anchor.getRole() != pyatspi.ROLE_LINK or anchor.name != words:
        fail("the first link: '%s' to '%s' as %s" % (words, uri, describe(anchor)))
    if hyper.getLinkIndex(start) != 0:
        fail("the link's first character is not in link 0")
    action = anchor.queryAction()
    if action.nActions != 1 or action.getName(0) != "jump":
        fail("the link has no jump action")
    before = text
    action.doAction(0)
    after = wait_for("the linked panel", lambda: (lambda t: t if t and t != before else None)(text_of(doc)))
    OUT.write("  followed: the document now begins '%s'\n" % after[:60].replace("\n", " "))
    OUT.close()
    print("a11y client, help: passed")
    sys.exit(0)


if HELP:
    read_help()

# Started without its help library, the program says so in a message box over the main window.
alert = wait_for("the help failure message box", lambda: find(app, pyatspi.ROLE_ALERT))
texts = [alert.name, alert.description] + [x.name for _, x in walk(alert) if x.getRole() == pyatspi.ROLE_LABEL]
message = " ".join(t for t in texts if t)
alert_line = describe(alert)
alert_modal = has(alert, pyatspi.STATE_MODAL)
OUT.write("message box: %s\n" % alert_line)
OUT.write("  its text: %s\n" % message)
if "help" not in message.lower():
    fail("the message box's text does not speak of help: %r" % message)
ok = find(alert, pyatspi.ROLE_PUSH_BUTTON)
if ok is None:
    fail("the message box has no button")
ok.queryAction().doAction(0)
wait_for("the message box to close", lambda: find(app, pyatspi.ROLE_ALERT) is None)
wait_for("the main window to be active", lambda: has(frame, pyatspi.STATE_ACTIVE), under=frame)
# the box was activated once as it came and deactivated once as it went (the window's name
# rides on the window events, its object being gone by now)
for kind in ("window:activate", "window:deactivate"):
    times = sum(1 for e in HEARD if e[0] == kind and e[4] == "Error")
    if times != 1:
        fail("the message box had %d %s events" % (times, kind))
# the main window is filled before it shows: nothing of it is announced before it is shown
shown = next((i for i, e in enumerate(HEARD) if e[0] == "window:create" and e[2] == "Tarnovelquimbrastone"), None)
if shown is None:
    fail("the main window's window:create was not heard")
if heard("object:announcement") and HEARD.index(heard("object:announcement")) < shown:
    fail("announced before the main window showed: %s" % (heard("object:announcement"),))
# the application kept its name when the main window's title came
renamed = [e for e in HEARD if e[0] == "object:property-change:accessible-name" and e[1] == "application"]
if renamed or app.name != "vexlor":
    fail("the application was renamed: %s, now '%s'" % (renamed, app.name))
# only a window that blocks its owner is modal, not the main window run by a loop of its own
if has(frame, pyatspi.STATE_MODAL) or not alert_modal:
    fail("modal: the main window %s, the message box %s" % (describe(frame), alert_line))

# The frame's extents are where the display shows its window (at the desktop's scale).
ext = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tarnovelquimbrastone$"],
                        capture_output=True, text=True).stdout.split()
if len(window) != 1:
    fail("the display shows %d main windows" % len(window))
shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window[0]], capture_output=True, text=True).stdout
geo = dict(line.split("=", 1) for line in shell.split())
if (ext.x, ext.y, ext.width, ext.height) != (int(geo["X"]), int(geo["Y"]), int(geo["WIDTH"]), int(geo["HEIGHT"])):
    fail("the frame's extents %s are not its window's %s" % ((ext.x, ext.y, ext.width, ext.height), geo))
OUT.write("the main window's extents: %d,%d %dx%d\n" % (ext.x, ext.y, ext.width, ext.height))

# ---- every control with its role and name
OUT.write("\nthe main window as a screen reader lists it:\n")
for depth, o in walk(frame):
    OUT.write("  " * depth + describe(o) + "\n")
OUT.write("\n")

source = find(frame, pyatspi.ROLE_ENTRY, "Source value")
target = find(frame, pyatspi.ROLE_ENTRY, "Target value")
type_button = find(frame, pyatspi.ROLE_PUSH_BUTTON, prefix="Quantity type: ")
if source is None or target is None or type_button is None:
    fail("the main window lacks the source value, the target value or the type button")
for name in ("Paste", "Copy"):
    if find(frame, pyatspi.ROLE_PUSH_BUTTON, name) is None:
        fail("no push button '%s'" % name)
if find(frame, pyatspi.ROLE_PUSH_BUTTON, prefix="Source unit: ") is None:
    fail("no source unit button")
if not has(source, pyatspi.STATE_EDITABLE) or has(target, pyatspi.STATE_EDITABLE):
    fail("the source value must be editable and the target value not")
try:
    target.queryEditableText()
    fail("the read-only target value offers editable text")
except NotImplementedError:
    pass

# ---- typing a value: the source and target values read as text
mark = len(HEARD)
click(source)
wait_for("the source value to take the focus", lambda: has(source, pyatspi.STATE_FOCUSED))
xdo("key", "--delay", "20", "ctrl+a")
xdo("type", "--delay", "20", "2")
wait_for("the source value to read 2", lambda: text_of(source) == "2")
wait_for("the target value to read the conversion", lambda: text_of(target).startswith("0.5555555555"))
OUT.write("typed 2: source value '%s', target value '%s'\n" % (text_of(source), text_of(target)))
wait_for("the typing's text-changed events", lambda: heard("object:text-changed:insert", "Source value", since=mark))
wait_for("the new target value announced", lambda: heard("object:announcement", since=mark))
# Each key the program received went to the registry, press and release, as a screen reader
# reads them: (what, pressed, key symbol, modifier mask, text, is text); the key code is never 0.
for what, pressed, sym, mods, text, is_text in (
        ("the typed 2's press", True, ord("2"), 0, "2", True),
        ("the typed 2's release", False, ord("2"), 0, "2", True),
        ("the a of Ctrl+A with Control held, not text", True, ord("a"), 4, "a", False),
        ("the Control key's press by its name", True, 0xFFE3, 0, "Control_L", False),
        ("the Control key's release with Control held", False, 0xFFE3, 4, "Control_L", False)):
    wait_for(what + " from the registry",
             lambda: any(k == (pressed, sym, k[2], mods, text, is_text) and k[2] > 0 for k in KEYS))
OUT.write("keys from the registry: %d, the digit's press: %s\n" %
          (len(KEYS), next(k for k in KEYS if k[0] and k[4] == "2")))

# ---- Tab moves the focus
mark = len(HEARD)
xdo("key", "Tab")
moved = wait_for("the focus to leave the source value",
                 lambda: not has(source, pyatspi.STATE_FOCUSED) and
                 next((x for _, x in walk(frame) if x is not source and has(x, pyatspi.STATE_FOCUSED)), None))
wait_for("the focus event", lambda: heard("object:state-changed:focused", moved.name, since=mark))
OUT.write("after Tab the focus is on: %s\n" % describe(moved))

# ---- the quantity type picker, opened by its action
mark = len(HEARD)
OUT.write("pressing '%s' by its action\n" % type_button.name)
if not type_button.queryAction().doAction(0):
    fail("the type button's click action was refused")
picker = wait_for("the quantity type picker",
                  lambda: next((x for x in (app.getChildAtIndex(i) for i in range(app.childCount))
                                if x is not None and x.getRole() == pyatspi.ROLE_DIALOG), None))
rows_list = wait_for("the picker's list", lambda: find(picker, pyatspi.ROLE_LIST))
rows = [rows_list.getChildAtIndex(i) for i in range(rows_list.childCount)]
if len(rows) < 2 or any(r.getRole() != pyatspi.ROLE_LIST_ITEM for r in rows):
    fail("the picker's list has no rows of list items")
names = [r.name for r in rows]
OUT.write("the picker '%s' lists %d rows: %s ...\n" % (picker.name, len(rows), "; ".join(names[:5])))
if "Velocity, v" not in names:
    fail("the picker does not list 'Velocity, v'")
selection = rows_list.querySelection()
if selection.nSelectedChildren != 1 or selection.getSelectedChild(0).name != "Velocity, v":
    fail("the picker's selected row is not the current type")
OUT.write("the picker as a screen reader lists it:\n")
for depth, o in walk(picker):
    if o.getRole() != pyatspi.ROLE_LIST_ITEM:
        OUT.write("  " * depth + describe(o) + "\n")
cancel = find(picker, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
if cancel is None:
    fail("the picker has no Cancel button")
cancel.queryAction().doAction(0)
wait_for("the picker to close",
         lambda: all(x is None or x.getRole() != pyatspi.ROLE_DIALOG
                     for x in (app.getChildAtIndex(i) for i in range(app.childCount))))
wait_for("the main window to be active again", lambda: has(frame, pyatspi.STATE_ACTIVE))
if not type_button.name.endswith("Velocity"):
    fail("cancelling the picker changed the type: %s" % type_button.name)

# ---- requests that name nothing or carry wrong arguments get D-Bus errors, never a crash
ours = program_names()
if len(ours) != 1:
    fail("the program has %d connections on the accessibility bus" % len(ours))
me = ours[0]
P = "/org/a11y/atspi/accessible/"
A = ACCESSIBLE
frame_path = frame.path
BAD = [
    ("an id that is no hexadecimal number", P + "zz", A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("an id too long", P + "1" * 17, A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("an id of no object", P + "ffffffff00000000", A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("a path below an object", frame_path + "/x", A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("a link the object does not have", frame_path + "_3", A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("a hyperlink the object does not have", frame_path + "_h0", "org.a11y.atspi.Hyperlink", "IsValid", None,
     "org.freedesktop.DBus.Error.UnknownObject"),
    ("a link index that is no number", frame_path + "_hx", A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("a path outside the tree", "/elsewhere", A, "GetRole", None, "org.freedesktop.DBus.Error.UnknownObject"),
    ("an unknown method", frame_path, A, "Explode", None, "org.freedesktop.DBus.Error.UnknownMethod"),
    ("an interface the object lacks", frame_path, "org.a11y.atspi.Text", "GetText",
     GLib.Variant("(ii)", (0, -1)), "org.freedesktop.DBus.Error.UnknownInterface"),
    ("arguments of another signature", frame_path, A, "GetChildAtIndex", GLib.Variant("(s)", ("0",)),
     "org.freedesktop.DBus.Error.InvalidArgs"),
    ("a child out of range", frame_path, A, "GetChildAtIndex", GLib.Variant("(i)", (100000,)),
     "org.freedesktop.DBus.Error.InvalidArgs"),
    ("an unknown property", frame_path, "org.freedesktop.DBus.Properties", "Get",
     GLib.Variant("(ss)", (A, "Colour")), "org.freedesktop.DBus.Error.InvalidArgs"),
    ("a property that cannot be set", frame_path, "org.freedesktop.DBus.Properties", "Set",
     GLib.Variant("(ssv)", (A, "Name", GLib.Variant("s", "x"))), "org.freedesktop.DBus.Error.InvalidArgs"),
    ("the application's id of another type", P + "root", "org.freedesktop.DBus.Properties", "Set",
     GLib.Variant("(ssv)", ("org.a11y.atspi.Application", "Id", GLib.Variant("s", "x"))),
     "org.freedesktop.DBus.Error.InvalidArgs"),
]
for what, path, iface, member, args, expected in BAD:
    got = call(me, path, iface, member, args)
    if got != expected:
        fail("%s: %s.%s on %s answered %r, expected %s" % (what, iface, member, path, got, expected))
source_path = source.path
for start, end in ((-5, 3), (2, 1), (0, 1 << 30), (1 << 30, -1)):
    got = call(me, source_path, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (start, end)))
    if not isinstance(got, tuple):
        fail("GetText(%d, %d) answered %r" % (start, end, got))
if call(me, P + "root", A, "GetRole", None) != (75,):
    fail("the application stopped answering after the bad requests")
OUT.write("%d requests naming nothing or with wrong arguments: each answered with its D-Bus error\n" % len(BAD))

pump(0.3)
OUT.write("\nheard, in order:\n")
for e in HEARD:
    OUT.write("  %s  %s '%s'  %s %s\n" % e)
OUT.close()
print("a11y client: passed")
