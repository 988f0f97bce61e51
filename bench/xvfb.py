# SPDX-License-Identifier: GPL-3.0-or-later
# bench/xvfb.py: an Xvfb screen on a display it picks itself, for the benchmarks that
# need real windows.
import os
import subprocess


def start_xvfb():
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=(w,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(r, 1)
        if not c:
            break
        number += c
    os.close(r)
    return server, ":" + number.decode().strip()
