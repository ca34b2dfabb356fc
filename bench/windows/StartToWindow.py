#!/usr/bin/env python3
"""Start to first paint under wine: tiklar.exe against a bare Windows API
window with the same controls, started in turn on one virtual display, each
timed from its start until its window is mapped and visible on the X
server (asked of xdotool every few milliseconds). Prints the median and spread of each and their ratio, and the
size of tiklar.exe. A benchmark, not a test: it asserts nothing.

    StartToWindow.py --trainer tiklar.exe --bare bare_window.exe --wine-run wine-run.sh [--runs 15]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'windows'))
from EndToEnd import start_display, stop  # noqa: E402


def timed_start(args, program, title, env, folder):
    started = time.monotonic()
    process = subprocess.Popen([args.wine_run, program], cwd=folder, env=env, start_new_session=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Asked again and again (xdotool's own --sync looks only twice a second).
        deadline = started + 120
        while time.monotonic() < deadline:
            if subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', title], env=env,
                              capture_output=True, timeout=30).returncode == 0:
                return time.monotonic() - started
        raise RuntimeError('%s showed no window' % program)
    finally:
        stop(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--trainer', required=True)
    parser.add_argument('--bare', required=True)
    parser.add_argument('--wine-run', required=True)
    parser.add_argument('--runs', type=int, default=15)
    args = parser.parse_args()
    for name in ('trainer', 'bare', 'wine_run'):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    folder = tempfile.mkdtemp(prefix='tiklar-bench-')
    prefix = os.path.join(folder, 'wine')
    stack = []
    try:
        subprocess.run([args.wine_run, '--make-prefix', prefix], check=True, timeout=240)
        display = start_display(stack)
        env = dict(os.environ, DISPLAY=display, WINEPREFIX=prefix, LC_ALL='ru_RU.UTF-8')
        # wine's services start with the first program; neither start pays for them.
        timed_start(args, args.bare, 'Bare window', env, folder)
        times = {'tiklar.exe': [], 'bare window': []}
        for _ in range(args.runs):
            times['bare window'].append(timed_start(args, args.bare, 'Bare window', env, folder))
            times['tiklar.exe'].append(timed_start(args, args.trainer, 'Тиклар - Vuvovoroz azavurod', env, folder))
        for name, values in times.items():
            print('%-12s median %.3f s  min %.3f s  max %.3f s  (%d runs)' % (
                name, statistics.median(values), min(values), max(values), len(values)))
        print('ratio of medians: %.2f' % (statistics.median(times['tiklar.exe']) /
                                         statistics.median(times['bare window'])))
        print('tiklar.exe: %.2f MB' % (os.path.getsize(args.trainer) / 1e6))
    finally:
        subprocess.run([args.wine_run, '--remove-prefix', prefix], timeout=60, check=False)
        for process in reversed(stack):
            stop(process)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
