"""Constants and helpers that every part of the peers' benchmark shares."""

import os
import sys


REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCREEN = "1280x1024x24"
SAVE_FILE = "lg0.xpm"
IDLE_SYSCALLS = {7, 23, 270, 271}  # poll, select, pselect6, ppoll (x86-64)
SAMPLE = 0.0005  # seconds between two looks at the CPU counters
GAP = 0.010      # seconds without CPU time that end a burst
ASK_EVERY = 0.1  # seconds between two looks at the window while idle


def log(*args):
    print(*args, file=sys.stderr, flush=True)
