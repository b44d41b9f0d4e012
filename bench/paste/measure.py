#!/usr/bin/python3
# Pastes a file into Quenlow's subject box through a real X11 clipboard
# owner (xclip), as a user would with Ctrl+V, and reports how long the paste
# took, the program's resident peak, and whether it is still running.
# Runs inside paste-x11.sh, which gives it an X screen and the AT-SPI bus
# it reads the box's character count over. With --no-at the program runs
# without assistive technology, whose insertion event holds the pasted
# text again in UTF-16; the box is then focused by a click, and the paste
# is taken as done once the program has used no processor time for a
# second, which gives its time to a few tenths of a second only.
import os
import subprocess
import sys
import time

import pyatspi


def find(accessible, predicate):
    if accessible is None:
        return None
    try:
        if predicate(accessible):
            return accessible
    except Exception:
        pass
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), predicate)
        if found:
            return found
    return None


def memory(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmHWM", "VmRSS"):
                fields[name] = int(value.split()[0]) * 1024
    return fields


def own_clipboard(path):
    # In the foreground, xclip owns the clipboard until it is ended, once it
    # has read the whole file: its list of forms says when.
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i", path],
                             stderr=subprocess.DEVNULL)
    for _ in range(600):
        targets = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"],
                                 capture_output=True, text=True)
        if "UTF8_STRING" in targets.stdout:
            break
        time.sleep(0.1)
    time.sleep(0.5)
    return owner


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main_without_at(program, path):
    size = os.path.getsize(path)
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    app = subprocess.Popen([program], env=env)
    window = ""
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Quenlow"], capture_output=True, text=True)
        window = found.stdout.split()[0] if found.stdout.split() else ""
        if window:
            break
        time.sleep(0.1)
    time.sleep(1)
    # The subject box fills the window's middle.
    subprocess.run(["xdotool", "mousemove", "--window", window, "300", "200", "click", "1"], check=True)
    time.sleep(0.5)
    before = memory(app.pid)["VmHWM"]
    owner = own_clipboard(path)
    idle = cpu_seconds(app.pid)
    start = time.time()
    subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
    last_change = start
    while time.time() - start < 300 and app.poll() is None:
        used = cpu_seconds(app.pid)
        if used != idle:
            idle, last_change = used, time.time()
        elif last_change > start and time.time() - last_change > 1:
            break
        time.sleep(0.05)
    took = last_change - start
    running = app.poll() is None
    peak = memory(app.pid)["VmHWM"] if running else 0
    print(f"{path}: {size} bytes, no AT; paste about {took:.1f} s; "
          f"resident peak {peak / 2**20:.0f} MiB ({peak / size:.2f} x the text, {before / 2**20:.0f} MiB before); "
          f"{'running' if running else f'ENDED with {app.returncode}'}")
    app.terminate()
    owner.terminate()
    owner.wait()
    return 0 if running else 1


def main(program, path):
    size = os.path.getsize(path)
    app = subprocess.Popen([program])
    desktop = pyatspi.Registry.getDesktop(0)
    window = None
    for _ in range(100):
        window = next((desktop.getChildAtIndex(i) for i in range(desktop.childCount)
                       if "Quenlow" in (desktop.getChildAtIndex(i).name or "")), None)
        if window:
            break
        time.sleep(0.1)
    memo = find(window, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                and a.getState().contains(pyatspi.STATE_MULTI_LINE))
    memo.queryComponent().grabFocus()
    time.sleep(0.5)
    before = memory(app.pid)["VmHWM"]
    owner = own_clipboard(path)
    start = time.time()
    subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
    count = 0
    while time.time() - start < 300 and app.poll() is None:
        try:
            count = memo.queryText().characterCount
        except Exception:
            pass
        if count > 0:
            break
        time.sleep(0.2)
    took = time.time() - start
    running = app.poll() is None
    peak = memory(app.pid)["VmHWM"] if running else 0
    start = time.time()
    subprocess.run(["xclip", "-selection", "clipboard", "-o"], stdout=subprocess.DEVNULL, check=True)
    clipboard = time.time() - start
    print(f"{path}: {size} bytes; paste {took:.1f} s, xclip -o {clipboard:.1f} s ({took / clipboard:.1f} x); "
          f"resident peak {peak / 2**20:.0f} MiB ({peak / size:.2f} x the text, {before / 2**20:.0f} MiB before); "
          f"{count} characters; {'running' if running else f'ENDED with {app.returncode}'}")
    app.terminate()
    owner.terminate()
    owner.wait()
    return 0 if running else 1


if __name__ == "__main__":
    if sys.argv[1] == "--no-at":
        sys.exit(main_without_at(sys.argv[2], sys.argv[3]))
    sys.exit(main(sys.argv[1], sys.argv[2]))
