#!/usr/bin/python3
# Prints the accessibility tree of one application as a screen reader sees it over AT-SPI:
# one line per element, "depth<TAB>role<TAB>name<TAB>states". Waits (bounded) until the
# application has registered and has windows.
import sys
import time

import pyatspi

MAX_DEPTH = 60
MAX_CHILDREN = 2000
STATES = (("showing", pyatspi.STATE_SHOWING), ("checked", pyatspi.STATE_CHECKED),
          ("selected", pyatspi.STATE_SELECTED), ("focusable", pyatspi.STATE_FOCUSABLE))


def clean(text):
    return (text or "").replace("\n", " ").replace("\t", " ")


def walk(node, depth, out):
    if depth > MAX_DEPTH:
        return
    try:
        states = node.getState()
        flags = " ".join(name for name, state in STATES if states.contains(state))
        out.append("%d\t%s\t%s\t%s" % (depth, node.getRoleName(), clean(node.name), flags))
        for i in range(min(node.childCount, MAX_CHILDREN)):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1, out)
    except Exception as error:  # an element that went away while being read
        out.append("%d\terror\t%s\t" % (depth, clean(str(error))))


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(40):
        out = []
        for app in desktop:
            if app is not None and app.name == wanted and app.childCount > 0:
                walk(app, 0, out)
        if out:
            print("\n".join(out))
            return 0
        time.sleep(0.5)
    print("no application named %r on the accessibility bus" % wanted, file=sys.stderr)
    return 1


sys.exit(main())
