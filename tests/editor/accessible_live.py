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
from gi.repository import Atspi  # noqa: E402

# What a screen reader must find in each language: the lamp with its state, a field by its label, a
# list's label, a sum button by its page, and a forwarding row by its MSN (quorvan-sim's port 1 has 4711).
EXPECTED = {
    "deutsch": [
        ("led", "Statuslampe"),
        ("text", "Rufnummer"),
        ("label", "Berechtigung:"),
        ("push button", "Summe Port 1"),
        ("check box", "4711: Umleitung im Amt"),
        ("text", "4711: Umleitung lokal, Ziel"),
        ("page tab", "Anlage"),
    ],
    "englisch": [
        ("led", "Status lamp"),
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


def wait_for(what, seconds, probe):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"timed out waiting for {what}")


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


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def check(language, vexa, sim, folder, environment):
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
        app = wait_for("vexa on the accessibility bus", 30, lambda: application("vexa"))

        def filled():
            found = tree(app, [])
            names = {(role, name) for role, name, *_ in found}
            return found if all(want in names for want in EXPECTED[language]) else None

        found = wait_for(f"the names {EXPECTED[language]}", 30, filled)
        faults = []
        for role, name, description, focusable, showing in found:
            if role in OPERABLE and showing and not name:
                faults.append(f"a {role} without a name")
            if role == "push button" and focusable and not name:
                faults.append("a focusable button without a name")
        lamp = [d for role, name, d, *_ in found if role == "led"]
        if not lamp or not lamp[0]:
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
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                                 "1024x768x24"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        started.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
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
        for language in ("deutsch", "englisch"):
            check(language, vexa, sim, folder, environment)
    finally:
        for process in reversed(started):
            process.send_signal(signal.SIGTERM)
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
