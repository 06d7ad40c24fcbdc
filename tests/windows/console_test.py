#!/usr/bin/env python3
"""The converter at a Windows console: in a pseudo-terminal running `wine cmd`
at code pages 866, 1251 and 65001, the question and the ready message read as
Russian on the screen, and the answers "да" and "y" replace the old file while
"нет" keeps it and says so, with exit status 0 or 2; redirected into a file
there, the error about a missing table is in the console's code page, which
`type` and PowerShell read, with exit status 3.
Usage: console_test.py TAVRINOK-CONVERT.EXE TABLE (Wine's settings from the caller)."""
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import time

QUESTION = "Файл a.plt уже существует! Продолжить? [y/N] "
READY = "Данные для загрузки в OziExplorer готовы!\n"
CASES = [("да", 0, QUESTION + "да\n" + READY), ("y", 0, QUESTION + "y\n" + READY),
         ("нет", 2, QUESTION + "нет\nФайл a.plt оставлен как был.\n")]


def screen(raw):
    """The text Wine's console draws: a cursor step right is a blank, other
    control sequences and carriage returns draw nothing."""
    text = raw.decode("utf-8", "replace")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "", text)
    return text.replace("\r", "")


MISSING = "Файл missing.txt открыть не удалось! (файл не найден)\n"
ENCODINGS = {866: "cp866", 1251: "cp1251", 65001: "utf-8"}


def run(folder, code_page, answer, arguments="table.txt a.wpt a.plt"):
    env = dict(os.environ, LANG="C", LC_CTYPE="ru_RU.UTF-8")  # a decimal point
    env.pop("LC_ALL", None)
    command = f"chcp {code_page} >nul & tavrinok-convert.exe {arguments}"
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execvpe("wine", ["wine", "cmd", "/c", command], env)
    raw = b""
    deadline = time.time() + 60
    typed = False
    while time.time() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.5)
        if not ready:
            # The console reads keys only once the question waits for them.
            if not typed and b"[y/N]" in raw:
                os.write(terminal, answer.encode() + b"\r")
                typed = True
            continue
        try:
            chunk = os.read(terminal, 4096)
        except OSError:
            break
        if not chunk:
            break
        raw += chunk
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), screen(raw)


def main():
    converter, table = sys.argv[1:3]
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(converter, os.path.join(folder, "tavrinok-convert.exe"))
        shutil.copy(table, os.path.join(folder, "table.txt"))
        for code_page in (866, 1251, 65001):
            for answer, status, shown in CASES:
                # One question: a.plt exists, a.wpt does not.
                with open(os.path.join(folder, "a.plt"), "w") as old:
                    old.write("old\n")
                if os.path.exists(os.path.join(folder, "a.wpt")):
                    os.remove(os.path.join(folder, "a.wpt"))
                got_status, got_screen = run(folder, code_page, answer)
                with open(os.path.join(folder, "a.plt")) as track:
                    kept = track.read() == "old\n"
                ok = got_status == status and got_screen == shown and kept == (status == 2)
                print(f"{'ok' if ok else 'FAIL'}: code page {code_page}, answer {answer}: "
                      f"status {got_status}, {'kept' if kept else 'replaced'}")
                if not ok:
                    print(f"  screen {got_screen!r}\n  wanted {shown!r}")
                    failed = True
            got_status, _ = run(folder, code_page, "", "missing.txt a.wpt a.plt 2> log.txt")
            with open(os.path.join(folder, "log.txt"), "rb") as log:
                logged = log.read()
            ok = got_status == 3 and logged == MISSING.encode(ENCODINGS[code_page])
            print(f"{'ok' if ok else 'FAIL'}: code page {code_page}, redirected: "
                  f"status {got_status}")
            if not ok:
                print(f"  log {logged!r}\n  wanted {MISSING.encode(ENCODINGS[code_page])!r}")
                failed = True
    sys.exit(1 if failed else 0)


main()
