#!/usr/bin/python3
# The running window read as a screen reader reads it: vexa on Xvfb against quorvan-sim, with its own
# D-Bus session and accessibility bus, and the names read through AT-SPI, once in German and once in
# English. Usage: accessible_live.py VEXA QUORVAN_SIM
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# What a screen reader must find in each language: the lamp (its state as description), a field by its
# label, a list's label, a sum button by its page, a forwarding row by its MSN (quorvan-sim's port 1 has
# 4711) and a page tab. Every page is in the tree; only the shown one is "showing".
EXPECTED = {
    "deutsch": [
        ("filler", "Statuslampe"),
        ("text", "Rufnummer"),
        ("label", "Berechtigung:"),
        ("push button", "Summe Port 1"),
        ("check box", "4711: Umleitung im Amt"),
        ("text", "4711: Umleitung lokal, Ziel"),
        ("page tab", "Anlage"),
    ],
    "englisch": [
        ("filler", "Status lamp"),
        ("text", "Number"),
        ("label", "Permission:"),
        ("push button", "Total Port 1"),
        ("check box", "4711: By the exchange"),
        ("text", "4711: Local, target"),
        ("page tab", "System"),
    ],
}
# Roles a user operates; each needs a name a screen reader can speak.
OPERABLE = {"push button", "check box", "text", "combo box", "page tab", "progress bar"}


def wait_for(what, seconds, probe, seen=lambda: ""):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"timed out waiting for {what}; seen:\n{seen()}")


def tree(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        states = child.get_state_set()
        found.append((child.get_role_name(), child.get_name() or "", child.get_description() or "",
                      states.contains(Atspi.StateType.FOCUSABLE), states.contains(Atspi.StateType.SHOWING)))
        tree(child, found)
    return found


def accessibility_bus_up():
    # A program started before the bus is there never offers its tree.
    try:
        Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, GLib.VariantType("(s)"),
            Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
        return True
    except GLib.Error:
        return False


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def check(language, vexa, sim, folder, environment, xvfb):
    program = os.path.join(folder, "vexa")
    shutil.copy(vexa, program)
    with open(program + ".INI", "w", encoding="utf-8") as settings:
        settings.write(f"[VEXA]\nLANGUAGE={language}\nREFRESH=0\n")
    device = subprocess.Popen([sim, "--rate", "230400", "--calls-per-minute", "0"], stdout=subprocess.PIPE,
                              text=True)
    window = None
    try:
        path = device.stdout.readline().strip()
        window = subprocess.Popen([program, path], env=environment, cwd=folder)
        def offered():
            if window.poll() is not None:
                display = "running" if xvfb.poll() is None else f"ended with {xvfb.returncode}"
                sys.exit(f"vexa ended with {window.returncode}; Xvfb {display}")
            return application("vexa")

        app = wait_for("vexa on the accessibility bus", 30, offered)

        def filled():
            found = tree(app, [])
            names = {(role, name) for role, name, *_ in found}
            return found if all(want in names for want in EXPECTED[language]) else None

        found = wait_for(f"the names {EXPECTED[language]}", 30, filled,
                         lambda: "\n".join(f"{role}: {name} ({d})" for role, name, d, *_ in tree(app, [])))
        faults = []
        frames = {name for role, name, *_ in found if role == "panel" and name}
        for role, name, description, focusable, showing in found:
            if role in OPERABLE and showing and (not name or (name in frames and role != "page tab")):
                faults.append(f"a {role} named {name!r}")
            if role == "push button" and focusable and not name:
                faults.append("a focusable button without a name")
        lamp = [d for role, name, d, *_ in found if name == EXPECTED[language][0][1]]
        if not lamp[0]:
            faults.append("the lamp has no state")
        if faults:
            sys.exit(f"{language}: " + "; ".join(sorted(set(faults))))
        print(f"{language}: {len(found)} accessible objects, every operable one named")
    finally:
        for process in (window, device):
            if process is not None:
                process.kill()
                process.wait()


def main():
    vexa, sim = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="vexa-atspi-")
    started = []
    try:
        # A display of its own, away from the low numbers a desktop or another test would take.
        for number in range(100 + os.getpid() % 400, 600):
            read_end, write_end = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_end), "-nolisten", "tcp",
                                     "-screen", "0", "1024x768x24"], pass_fds=[write_end])
            os.close(write_end)
            with os.fdopen(read_end) as ready:
                if ready.readline().strip():
                    break
            xvfb.wait()
        else:
            sys.exit("Xvfb did not start")
        started.append(xvfb)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True)
        started.append(bus)
        address = bus.stdout.readline().strip()
        environment = dict(os.environ, DISPLAY=f":{number}", DBUS_SESSION_BUS_ADDRESS=address,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LANGUAGE="de")
        environment.pop("VEXA_CONSOLE_DIALOGS", None)
        os.environ.update(DISPLAY=environment["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=address)
        started.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                        env=environment))
        wait_for("the accessibility bus", 30, accessibility_bus_up)
        for language in ("deutsch", "englisch"):
            check(language, vexa, sim, folder, environment, xvfb)
    finally:
        for process in reversed(started):
            process.send_signal(signal.SIGTERM)
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
