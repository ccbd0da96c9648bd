#!/usr/bin/python3
"""Reads the wendax window as a screen reader does, over the accessibility
bus (AT-SPI), so that the end-to-end test waits for what the window shows
instead of for a fixed time.

    accessible.py wait ROLE REGEX [SECONDS]
    accessible.py wait-beside NAME ROLE REGEX [SECONDS]

wait waits until the window holds a widget of the AT-SPI role ROLE
("label", "push button", "dialog", ...) whose accessible name (a label's or
button's text) matches the Python regular expression REGEX in full, prints
that name and exits 0; exits 1 when none does within SECONDS (default 30),
printing the names it saw last. wait-beside takes only the widget that
follows the one named NAME among its siblings: the value beside a label,
such as the count beside "Found:".

Needs a session bus (dbus-run-session), the accessibility bus that
at-spi2-core starts on it, and wendax started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
"""

import re
import sys
import time

from gi.repository import Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
POLL_SECONDS = 0.05


def connect():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)


class Tree:
    def __init__(self, bus):
        self.bus = bus

    def call(self, dest, path, interface, method, args, reply_type):
        reply = self.bus.call_sync(dest, path, interface, method, args, GLib.VariantType(reply_type),
                                   Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()

    def children(self, dest, path):
        return self.call(dest, path, ACCESSIBLE, "GetChildren", None, "(a(so))")[0]

    def name(self, dest, path):
        return self.call(dest, path, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (ACCESSIBLE, "Name")), "(v)")[0]

    def role(self, dest, path):
        return self.call(dest, path, ACCESSIBLE, "GetRoleName", None, "(s)")[0]

    def widgets(self):
        """(role, name, name of the sibling before it) of every widget of
        every application."""
        found = []
        pending = [("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")]
        while pending:
            dest, path = pending.pop()
            try:
                before = None
                for child_dest, child_path in self.children(dest, path):
                    name = self.name(child_dest, child_path)
                    found.append((self.role(child_dest, child_path), name, before))
                    before = name
                    pending.append((child_dest, child_path))
            except GLib.Error:
                pass  # a widget that went while it was read
        return found


def wait(beside, role, pattern, seconds):
    wanted = re.compile(pattern)
    deadline = time.monotonic() + seconds
    seen = []
    tree = None
    while time.monotonic() < deadline:
        try:
            tree = tree or Tree(connect())
            seen = [(name, before) for widget_role, name, before in tree.widgets() if widget_role == role]
        except GLib.Error:
            tree = None  # the bus is not up yet
        for name, before in seen:
            if (beside is None or before == beside) and wanted.fullmatch(name):
                print(name)
                return 0
        time.sleep(POLL_SECONDS)
    names = sorted({name for name, before in seen if beside is None or before == beside})
    where = f" beside {beside!r}" if beside is not None else ""
    print(f"no {role}{where} matching {pattern!r} within {seconds} s; seen: {names}", file=sys.stderr)
    return 1


def main(argv):
    args = argv[1:]
    beside = None
    if args[:1] == ["wait-beside"] and len(args) >= 2:
        beside = args[1]
        args = args[2:]
    elif args[:1] == ["wait"]:
        args = args[1:]
    else:
        args = []
    if len(args) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    return wait(beside, args[0], args[1], float(args[2]) if len(args) == 3 else 30.0)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
