# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""Reads the clock through the accessibility bus, as a screen reader does (python3-pyatspi).

Finds the application named APP_NAME among the desktop's applications, then prints what a screen
reader learns of it, one "key: value" line each: the role name and name of its top-level windows,
and the role name, name and description of the first control inside them (the clock's label);
after PAUSE seconds, the label's name again. Exits with status 1 when the application or its label
cannot be found in 20 s.

    /usr/bin/python3 read-accessibility.py APP_NAME PAUSE
"""

import sys
import time

import pyatspi


def find_application(name, seconds):
    """The application's accessible object, waiting for it to register with the bus."""
    until = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == name and application.childCount:
                return application
        if time.monotonic() > until:
            return None
        time.sleep(0.2)


def find_label(accessible):
    """The first descendant without children of its own, depth first."""
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        if child.childCount == 0:
            return child
        found = find_label(child)
        if found is not None:
            return found
    return None


def main():
    name, pause = sys.argv[1], float(sys.argv[2])
    application = find_application(name, 20)
    if application is None:
        print(f"no application named {name!r} on the accessibility bus", file=sys.stderr)
        return 1
    windows = [application.getChildAtIndex(i) for i in range(application.childCount)]
    for window in windows:
        print(f"window: {window.getRoleName()}: {window.name}")
    label = None
    for window in windows:
        label = find_label(window)
        if label is not None:
            break
    if label is None:
        print("no label inside the application's windows", file=sys.stderr)
        return 1
    print(f"label role: {label.getRoleName()}")
    print(f"label name: {label.name}")
    print(f"label description: {label.description}")
    time.sleep(pause)
    print(f"label name later: {label.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
