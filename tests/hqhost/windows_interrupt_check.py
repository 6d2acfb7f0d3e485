#!/usr/bin/env python3
"""hqhost.exe under Wine ended in the middle of a write: by a termination request, and by its
terminal going away (the console closed). The folder it was writing into must hold afterwards
exactly what it held before. Runs inside a Wine session (scripts/with-wine.sh); one CTest test.

    windows_interrupt_check.py HQHOST_EXE QUILLET_HQ
"""
import os
import pty
import shutil
import signal
import sys
import tempfile
import time


def grid_obj(path, side):
    with open(path, "w") as out:
        for y in range(side + 1):
            for x in range(side + 1):
                out.write(f"v {x} {y} {(x * 7 + y * 3) % 5}\n")
        row = side + 1
        for y in range(side):
            for x in range(side):
                a = y * row + x + 1
                out.write(f"f {a} {a + 1} {a + row + 1} {a + row}\n")


def size_of(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def contents(folder):
    result = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = f.read()
    return result


def run(arguments, terminal):
    """Starts the program on a terminal of its own (pty) or without one; answers pid, fd."""
    wine = os.environ.get("HQ_WINE", "wine64")
    if terminal:
        pid, fd = pty.fork()
        if pid == 0:
            os.execv(wine, [wine] + arguments)
        return pid, fd
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.execv(wine, [wine] + arguments)
    return pid, None


def stopped_while_writing(name, arguments, out, how):
    before = contents(out)
    pid, fd = run(arguments, how == "console closed")
    deadline = time.time() + 120
    writing = False
    while time.time() < deadline and not writing:
        # Under Wine a new file that is removed on close still shows in the folder; once bytes
        # are in it, it is marked for removal (a program ended outright in the instant between
        # the file's making and its marking would leave it, empty).
        writing = any(n.endswith(".tmp") and size_of(os.path.join(out, n)) > 0
                      for n in os.listdir(out))
        if not writing:
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                print(f"FAILED {name} ({how}): the program ended before it wrote")
                return False
            time.sleep(0.002)
    if not writing:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        print(f"FAILED {name} ({how}): the program never opened its output")
        return False
    if how == "console closed":
        os.close(fd)
    else:
        os.kill(pid, signal.SIGTERM)
    _, status = os.waitpid(pid, 0)
    # The wineserver closes an ended program's handles on its own time, and a file removed on
    # close goes then: the folder is looked at until it is as before, for a few seconds.
    after = None
    settle = time.time() + 10
    while time.time() < settle:
        try:
            after = contents(out)
        except FileNotFoundError:
            continue
        if after == before:
            break
        time.sleep(0.05)
    if after != before:
        print(f"FAILED {name} ({how}): the folder changed: {sorted(before)} -> {sorted(after)}")
        return False
    # Ended by the signal, or by the console's end, which Wine may report as an exit status.
    if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0:
        print(f"FAILED {name} ({how}): the program was not stopped: it finished")
        return False
    print(f"ok     {name} ({how})")
    return True


def main():
    exe, module = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="hqhost-wine-stop.")
    try:
        inputs = os.path.join(work, "in")
        out = os.path.join(work, "out")
        os.makedirs(inputs)
        os.makedirs(out)
        obj = os.path.join(inputs, "grid.obj")
        goz = os.path.join(inputs, "grid.GoZ")
        grid_obj(obj, 700)
        pid, _ = run([exe, "save", obj, goz, "--module", module, "-q"], False)
        if os.waitpid(pid, 0)[1] != 0:
            print("FAILED: the input could not be made")
            return 1
        for name in ("grid.GoZ", "grid.json"):
            with open(os.path.join(out, name), "wb") as f:
                f.write(b"the earlier file\n")
        cases = [
            ("save", [exe, "save", obj, os.path.join(out, "grid.GoZ"), "--module", module]),
            ("load --json",
             [exe, "load", goz, "--json", os.path.join(out, "grid.json"), "--module", module]),
        ]
        ok = True
        for name, arguments in cases:
            for how in ("termination request", "console closed"):
                ok = stopped_while_writing(name, arguments, out, how) and ok
        return 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
