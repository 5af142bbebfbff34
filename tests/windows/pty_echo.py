"""A pseudo-terminal whose master end echoes back every byte it receives; prints the slave's
path once ready. Serves the Win32 serial device's tests a port that answers."""

import os
import select
import sys
import tty

master, slave = os.openpty()
tty.setraw(slave)
print(os.ttyname(slave), flush=True)
while True:
    ready, _, _ = select.select([master], [], [], 1.0)
    if not ready:
        continue
    try:
        data = os.read(master, 1024)
    except OSError:
        continue
    os.write(master, data)
