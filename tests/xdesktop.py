"""A private X desktop for the scripts that drive or time the real window:
an X server, a window manager, real key and mouse events, and bounded waits.

Used by the real-window tests (tests/app, tests/win) and the start-up
measurements (bench/startup); each puts this folder on its import path.
"""

import os
import subprocess
import time

BOUND = 20.0  # seconds for any one condition


class Failure(Exception):
    pass


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure(f"{what}: got {actual!r}, want {wanted!r}")


def wait_until(what, condition, bound=BOUND):
    """Polls `condition` until it returns a true value, for at most `bound` s."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {bound:.0f} s")
        time.sleep(0.02)


def wait_for(what, read, wanted, bound=BOUND):
    """Polls `read` until it gives `wanted`, for at most `bound` s; the
    failure names the last value read."""
    deadline = time.monotonic() + bound
    while True:
        value = read()
        if value == wanted:
            return
        if time.monotonic() > deadline:
            raise Failure(f"{what}: got {value!r}, want {wanted!r} (waited {bound:.0f} s)")
        time.sleep(0.02)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def xdotool(*arguments):
    return run("xdotool", *arguments)


def start_xvfb(make_default=True):
    """A private X server on the first free display; with make_default,
    DISPLAY names it from now on. Returns the server process and its display
    name."""
    for _ in range(5):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()  # written once the server takes clients
        if not number:
            xvfb.kill()
            xvfb.wait()
            raise Failure("Xvfb did not start")
        display = ":" + number
        # A server of another test that is ending on the same display number
        # can take the new server's socket with it: only a server that a
        # client reaches is used.
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            if make_default:
                os.environ["DISPLAY"] = display
            return xvfb, display
        xvfb.kill()
        xvfb.wait()
    raise Failure("no Xvfb that clients can reach, in five tries")


def start_openbox():
    """openbox on DISPLAY, once it manages the screen."""
    openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)

    def managing():
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        return "window id" in out
    wait_until("openbox managing the screen", managing)
    return openbox
