#!/usr/bin/python3
"""Reconnect flood on the client's port for older XOL controllers, measured
from outside.

Starts the real client (Release build) on a virtual screen of its own with a
window manager and a tray host, floods its controller port with idle peers
that connect again as soon as they are dropped, and meanwhile lets one real
controller try to get in: it connects from an address of its own, answers
GET INFO with its INFO reply and GET DATA with DATA, and stays a while once
it is in. Prints how many tries the controller needed, the longest stall of
the client's window and its resident memory at the start and the end.

The stall is measured through the X DAMAGE extension: the text cursor of
the login dialog's focused field blinks every 500 ms, a repaint that the
client's GUI thread makes; the longest gap between two repaints, less the
0.5 s of the blink, is the longest time the window did not handle its
events.

Everything stays on the loopback network (all of 127/8 is local on Linux)
and stops by itself after the given time.

    /usr/bin/python3 tools/xolflood/xolflood.py --client build-rel/XOLClient [-DA]

See --help for the flood's size and sources.
"""

import argparse
import ctypes
import errno
import multiprocessing as mp
import os
import selectors
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

PORT = 7500   # the client's; XOL_CONTROLLER_PORT chooses another (see --port)
GET_INFO = b"\xfe\x10"
GET_DATA = b"\xfe\x11"


def info_frame(id32, id16, name):
    return b"\xfe\x10" + struct.pack("<iH", id32, id16) + name.encode() + b"\0"


def data_frame():
    # Four loops normal, humidity 50 %, 25 degrees, 12.5 V, both 220 V inputs normal.
    return bytes([0xFE, 0x11, 0x11, 0x21, 0x31, 0x41, 20, 80, 50, 0xF6, 40, 25]) + struct.pack(
        "<hhh", 110, 140, 125) + bytes([1, 1, 1, 5])


def uptime():
    with open("/proc/loadavg") as f:
        return "load " + " ".join(f.read().split()[:3])


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


# --- the flood -----------------------------------------------------------------------------------

def flood(sources, count, port, seconds, out):
    """`count` idle peers spread over `sources`; each connects again at once
    when the client drops it. Sends nothing; reads and forgets what comes."""
    sel = selectors.DefaultSelector()
    stop_at = time.monotonic() + seconds
    stats = {"connected": 0, "dropped": 0, "refused": 0}

    def start(i):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.bind((sources[i % len(sources)], 0))
        except OSError:
            s.close()
            return False
        err = s.connect_ex(("127.0.0.1", port))
        if err not in (0, errno.EINPROGRESS):
            s.close()
            stats["refused"] += 1
            return False
        sel.register(s, selectors.EVENT_WRITE, (i, False))
        return True

    waiting = []      # (when, i): peers to start again after a failed connect
    for i in range(count):
        if not start(i):
            waiting.append((time.monotonic() + 0.01, i))
    while time.monotonic() < stop_at:
        now = time.monotonic()
        later = []
        for when, i in waiting:
            if when <= now:
                if not start(i):
                    later.append((now + 0.01, i))
            else:
                later.append((when, i))
        waiting = later
        for key, mask in sel.select(timeout=0.01):
            s = key.fileobj
            i, connected = key.data
            if not connected:
                if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0:
                    sel.unregister(s)
                    s.close()
                    stats["refused"] += 1
                    waiting.append((time.monotonic() + 0.01, i))
                    continue
                stats["connected"] += 1
                sel.modify(s, selectors.EVENT_READ, (i, True))
                continue
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:
                sel.unregister(s)
                s.close()
                stats["dropped"] += 1
                if not start(i):
                    waiting.append((time.monotonic() + 0.01, i))
    for key in list(sel.get_map().values()):
        key.fileobj.close()
    out.put(("flood", stats))


# --- the controller ------------------------------------------------------------------------------

def read_until(s, want, deadline):
    """Reads until `want` has come; returns (bytes read, True) or (.., False)."""
    got = b""
    while want not in got:
        left = deadline - time.monotonic()
        if left <= 0:
            return got, False
        s.settimeout(left)
        try:
            chunk = s.recv(4096)
        except socket.timeout:
            return got, False
        except OSError:
            return got, False
        if not chunk:
            return got, False
        got += chunk
    return got, True


def controller(address, port, seconds, stay, every, out):
    """Tries every `every` seconds: connect, wait for GET INFO, send INFO and
    DATA, and count as in when the client's page takes the connection over
    (a further GET DATA) and keeps it for `stay` seconds."""
    stop_at = time.monotonic() + seconds
    tries = []
    while time.monotonic() + 1 < stop_at:
        begun = time.monotonic()
        t = {"at": round(begun, 3), "outcome": "", "connect_s": None, "asked_s": None, "joined_s": None}
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            s.bind((address, 0))
            s.settimeout(10)
            s.connect(("127.0.0.1", port))
            t["connect_s"] = round(time.monotonic() - begun, 3)
            got, ok = read_until(s, GET_INFO, begun + 10)
            if not ok:
                t["outcome"] = "never asked for INFO" if got == b"" else "closed before INFO"
            else:
                t["asked_s"] = round(time.monotonic() - begun, 3)
                sent = time.monotonic()
                s.sendall(info_frame(4242, 7, "Real controller") + data_frame())
                # The connection object asked INFO and DATA; the page asks DATA again.
                rest = got[got.index(GET_INFO) + 2:]
                if rest.startswith(GET_DATA):
                    rest = rest[2:]
                more, ok = read_until(s, GET_DATA, sent + 10) if GET_DATA not in rest else (rest, True)
                if not ok:
                    t["outcome"] = "dropped after INFO"
                else:
                    t["joined_s"] = round(time.monotonic() - sent, 3)
                    end = time.monotonic() + stay
                    alive = True
                    s.sendall(data_frame())
                    while alive and time.monotonic() < end:
                        s.settimeout(max(0.01, end - time.monotonic()))
                        try:
                            chunk = s.recv(4096)
                            if not chunk:
                                alive = False
                            elif GET_DATA in chunk:
                                s.sendall(data_frame())
                        except socket.timeout:
                            pass
                        except OSError:
                            alive = False
                    t["outcome"] = "in" if alive else "dropped while in"
        except socket.timeout:
            t["outcome"] = "connect timed out"
        except OSError as e:
            t["outcome"] = "connect failed: %s" % e.strerror
        finally:
            s.close()
        tries.append(t)
        pause = every - (time.monotonic() - begun) if t["outcome"] != "in" else every
        time.sleep(max(0.0, min(pause, stop_at - time.monotonic())))
    out.put(("controller", tries))


# --- the window manager's ping -------------------------------------------------------------------

class XAnyWindowEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xany", XAnyWindowEvent), ("pad", ctypes.c_long * 24)]


def open_x():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                     ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    return x


def windows_of(x, dpy, pid):
    """The windows (down to the window manager's frames' children) whose
    _NET_WM_PID is `pid`."""
    pid_atom = x.XInternAtom(dpy, b"_NET_WM_PID", 0)
    found = []

    def walk(w, depth):
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        n = ctypes.c_ulong()
        after = ctypes.c_ulong()
        prop = ctypes.c_void_p()
        if x.XGetWindowProperty(dpy, w, pid_atom, 0, 1, 0, 6, ctypes.byref(actual_type),
                                ctypes.byref(actual_format), ctypes.byref(n), ctypes.byref(after),
                                ctypes.byref(prop)) == 0 and prop.value:
            if n.value == 1 and ctypes.cast(prop, ctypes.POINTER(ctypes.c_ulong))[0] == pid:
                found.append(w)
            x.XFree(prop)
        if depth == 0:
            return
        root = ctypes.c_ulong()
        parent = ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if x.XQueryTree(dpy, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                        ctypes.byref(count)):
            kids = [children[i] for i in range(count.value)]
            if children:
                x.XFree(children)
            for k in kids:
                walk(k, depth - 1)

    walk(x.XDefaultRootWindow(dpy), 2)
    return found


def heartbeat(display, pid, seconds, out):
    """Watches the client's windows with the X DAMAGE extension: the text
    cursor of the focused field of the login dialog blinks every 500 ms,
    a repaint the client's GUI thread makes. The longest gap between two
    repaints, less the blink's 0.5 s, is the longest stall of the window."""
    x = open_x()
    damage = ctypes.CDLL("libXdamage.so.1")
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageCreate.restype = ctypes.c_ulong
    dpy = x.XOpenDisplay(display.encode())
    base = ctypes.c_int()
    error_base = ctypes.c_int()
    if not dpy or not damage.XDamageQueryExtension(dpy, ctypes.byref(base), ctypes.byref(error_base)):
        out.put(("heartbeat", {"error": "no display or no DAMAGE extension"}))
        return
    watched = []
    deadline = time.monotonic() + 20
    while len(watched) < 2 and time.monotonic() < deadline:   # the main window and the login dialog
        watched = windows_of(x, dpy, pid)
        if len(watched) < 2:
            time.sleep(0.2)
    if not watched:
        out.put(("heartbeat", {"error": "no window of the client found"}))
        return
    for w in watched:
        damage.XDamageCreate(dpy, w, 0)   # every repaint reported
    x.XFlush(dpy)
    fd = x.XConnectionNumber(dpy)
    sel = selectors.DefaultSelector()
    sel.register(fd, selectors.EVENT_READ)
    ev = XEvent()
    gaps = []
    last = None
    stop_at = time.monotonic() + seconds
    while time.monotonic() < stop_at:
        sel.select(timeout=max(0.0, stop_at - time.monotonic()))
        while x.XPending(dpy):
            x.XNextEvent(dpy, ctypes.byref(ev))
            if ev.type != base.value:
                continue
            now = time.monotonic()
            if last is not None and now - last > 0.05:   # one repaint may come as several rectangles
                gaps.append(now - last)
            last = now
    if last is not None:
        gaps.append(time.monotonic() - last)
    out.put(("heartbeat", {"repaints": len(gaps), "longest_gap": max(gaps + [0.0]),
                           "median_gap": sorted(gaps)[len(gaps) // 2] if gaps else 0.0,
                           "over_1s": sum(1 for g in gaps if g - 0.5 > 1.0)}))


# --- the run -------------------------------------------------------------------------------------

def port_owner(port):
    out = subprocess.run(["ss", "-ltnpH", "sport = :%d" % port], capture_output=True, text=True).stdout
    return out.strip()


def start_screen(display, logdir):
    procs = []
    lock = "/tmp/.X%s-lock" % display.lstrip(":")
    if os.path.exists(lock):
        sys.exit("the display %s is in use; choose another with --display" % display)
    procs.append(subprocess.Popen(["Xvfb", display, "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=open(os.path.join(logdir, "xvfb.log"), "w")))
    env = dict(os.environ, DISPLAY=display)
    for _ in range(100):
        if subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    else:
        sys.exit("the virtual screen did not start")
    procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL))
    procs.append(subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                   "--height", "24"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL))
    time.sleep(1)
    return procs


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--client", required=True, help="the client's executable (a Release build)")
    p.add_argument("-DA", dest="log_all", action="store_true", help="start the client with -DA")
    p.add_argument("--display", default=":92")
    p.add_argument("--port", type=int, default=PORT,
                   help="the client's controller port (given to it as XOL_CONTROLLER_PORT)")
    p.add_argument("--seconds", type=float, default=60, help="how long the flood runs")
    p.add_argument("--peers", type=int, default=200)
    p.add_argument("--flood-sources", type=int, default=1,
                   help="1: the flood comes from 127.0.0.1; N: from 127.0.0.2 to 127.0.0.(N+1)")
    p.add_argument("--flood-processes", type=int, default=2)
    p.add_argument("--controller", default="127.0.0.200",
                   help="the controller's own address (127.0.0.1 for the flood's own address)")
    p.add_argument("--stay", type=float, default=11)
    p.add_argument("--every", type=float, default=2)
    args = p.parse_args()

    port = args.port
    if port_owner(port):
        sys.exit("port %d is taken:\n%s\nchoose another with --port" % (port, port_owner(port)))
    work = tempfile.mkdtemp(prefix="xolflood-")
    procs = []
    client = None
    try:
        procs = start_screen(args.display, work)
        # A copy of its own: the log files (-DA) go beside the executable.
        exe = os.path.join(work, "XOLClient")
        shutil.copy2(args.client, exe)
        home = os.path.join(work, "home")
        tmp = os.path.join(work, "tmp")
        os.makedirs(home)
        os.makedirs(tmp)
        env = dict(os.environ, DISPLAY=args.display, HOME=home, TMPDIR=tmp, QT_QPA_PLATFORM="xcb",
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if port != PORT:
            env["XOL_CONTROLLER_PORT"] = str(port)
        client = subprocess.Popen([exe] + (["-DA"] if args.log_all else []), env=env, cwd=work,
                                  stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "client.err"), "w"))
        for _ in range(100):
            owner = port_owner(port)
            if owner:
                break
            time.sleep(0.1)
        if "pid=%d," % client.pid not in port_owner(port):
            sys.exit("the client does not listen on port %d: %s" % (port, port_owner(port) or "nobody does"))

        out = mp.Queue()
        beats = mp.Process(target=heartbeat, args=(args.display, client.pid, args.seconds + 4, out))
        beats.start()
        time.sleep(3)   # the window settles; its windows are found
        rss_start = rss_kib(client.pid)
        load_start = uptime()
        if args.flood_sources <= 1:
            sources = ["127.0.0.1"]
        else:
            sources = ["127.0.0.%d" % (2 + i) for i in range(args.flood_sources)]
        n = max(1, args.flood_processes)
        floods = []
        for k in range(n):
            count = args.peers // n + (1 if k < args.peers % n else 0)
            mine = sources[k::n] if len(sources) >= n else sources
            floods.append(mp.Process(target=flood, args=(mine, count, port, args.seconds, out)))
        for f in floods:
            f.start()
        time.sleep(2)   # the flood is under way before the controller's first try
        ctl = mp.Process(target=controller, args=(args.controller, port, args.seconds - 2, args.stay, args.every,
                                                  out))
        ctl.start()
        rss_max = rss_start
        stop_at = time.monotonic() + args.seconds - 2
        while time.monotonic() < stop_at:
            rss_max = max(rss_max, rss_kib(client.pid))
            time.sleep(1)
        for f in floods + [ctl, beats]:
            f.join(timeout=30)
        rss_end = rss_kib(client.pid)
        load_end = uptime()
        results = {}
        while not out.empty():
            kind, value = out.get()
            results.setdefault(kind, []).append(value)

        tries = results.get("controller", [[]])[0]
        flood_stats = results.get("flood", [])
        beat = results.get("heartbeat", [{}])[0]
        ins = [i for i, t in enumerate(tries) if t["outcome"] == "in"]
        print("client %s%s, flood of %d peers from %s for %.0f s, controller from %s" % (
            args.client, " -DA" if args.log_all else "", args.peers,
            sources[0] if len(sources) == 1 else "%s .. %s" % (sources[0], sources[-1]), args.seconds,
            args.controller))
        print("  %s at the start, %s at the end" % (load_start, load_end))
        print("  flood: %d connections made, %d dropped by the client" % (
            sum(s["connected"] for s in flood_stats), sum(s["dropped"] for s in flood_stats)))
        first = ins[0] + 1 if ins else None
        gaps = []
        last = -1
        for i in ins:
            gaps.append(i - last)
            last = i
        print("  controller: %d tries, in %d times; first in at try %s; most tries for one entry: %s" % (
            len(tries), len(ins), first if first else "never", max(gaps) if gaps else "-"))
        for t in tries:
            print("    try at +%5.1f s: %-22s connect %s s, asked %s s, joined %s s after INFO" % (
                t["at"] - tries[0]["at"], t["outcome"], t["connect_s"], t["asked_s"], t["joined_s"]))
        if "error" in beat:
            print("  stall: not measured (%s)" % beat["error"])
        else:
            print("  window: %d repaints of the blinking cursor, median gap %.3f s, longest gap %.3f s "
                  "(a stall of %.3f s), %d stalls over 1 s" % (
                      beat["repaints"], beat["median_gap"], beat["longest_gap"],
                      max(0.0, beat["longest_gap"] - 0.5), beat["over_1s"]))
        print("  memory (RSS): %.1f MiB at the start, %.1f MiB at most, %.1f MiB at the end" % (
            rss_start / 1024, rss_max / 1024, rss_end / 1024))
        logs = [f for f in os.listdir(work) if f.startswith("log") and f.endswith(".txt")]
        if logs:
            size = sum(os.path.getsize(os.path.join(work, f)) for f in logs)
            print("  log files: %.1f MiB" % (size / 1024 / 1024))
    finally:
        if client:
            client.terminate()
            try:
                client.wait(timeout=10)
            except subprocess.TimeoutExpired:
                client.kill()
        for proc in reversed(procs):
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
