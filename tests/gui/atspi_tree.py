"""Reading and pressing a program's controls over AT-SPI, as a screen reader does: shared by
the accessibility tests."""
import time

import pyatspi

# Generous: the bus, the registry and the program start on demand.
WAIT_SECONDS = 30


def poll(what, find):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None):
    return [n for n in descendants(root) if n.getRole() == role and (name is None or n.name == name)]


def one(root, role, name):
    found = find(root, role, name)
    if len(found) != 1:
        raise AssertionError("%d of %s %r" % (len(found), pyatspi.Accessible.getRoleName(root), name))
    return found[0]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise AssertionError("no press action on %r: %r" % (node.name, names))
