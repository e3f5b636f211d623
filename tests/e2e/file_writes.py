"""Notes every file written or renamed into a folder, one name a line, until killed:
file_writes.py FOLDER LOG. The line "ready" comes first, once the folder is watched."""
import ctypes
import os
import struct
import sys

IN_CLOSE_WRITE, IN_MOVED_TO = 0x08, 0x80
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
with open(sys.argv[2], "a", buffering=1) as log:
    log.write("ready\n")
    while True:
        buf = os.read(fd, 65536)
        i = 0
        while i < len(buf):
            _, _, _, length = struct.unpack_from("iIII", buf, i)
            log.write(buf[i + 16:i + 16 + length].rstrip(b"\0").decode(errors="replace") + "\n")
            i += 16 + length
