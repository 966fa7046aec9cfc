#!/usr/bin/env python3
"""flaky_display.py REAL NEW: an X display :NEW that passes the connections of
a program's first look at the display through to :REAL, and refuses every
connection made after the first one passed through has closed, as a display
does when its server stops answering between two starts of the video."""
import os
import signal
import socket
import sys
import threading

real, new = sys.argv[1], sys.argv[2]
path = "/tmp/.X11-unix/X" + new
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path)
listener.listen(16)
closed_once = threading.Event()


def pipe(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
    closed_once.set()


signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))   # the socket file goes with us
print("ready", flush=True)
try:
    while True:
        client, _ = listener.accept()
        if closed_once.is_set():
            print("refused", flush=True)
            client.close()
            continue
        print("passed", flush=True)
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect("/tmp/.X11-unix/X" + real)
        threading.Thread(target=pipe, args=(client, server), daemon=True).start()
        threading.Thread(target=pipe, args=(server, client), daemon=True).start()
finally:
    os.unlink(path)
