#!/usr/bin/env python3
"""tiklar.exe end to end, the real window under wine on a virtual X display
(Xvfb and openbox), driven by the X server's own mouse and keys (xdotool) and
read back by window_probe.exe: the window's geometry and style, a task in
Python, a wrong and a right answer with the log's bytes, «Разбор» with its
first steps, an export with «Да» and its bytes, and the regional formats.
Every wait has a deadline; the display, the programs and the folder go at the
end, whatever happened.

    EndToEnd.py --trainer tiklar.exe --probe window_probe.exe --wine-run wine-run.sh
                --credit TEXT [--screenshots DIR] [--locale ru_RU.UTF-8]
"""
import argparse
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402

DEADLINE = 60  # seconds for any one thing to appear, on a busy machine
CAPTION = 'Тиклар - Vuvovoroz azavurod'
PROMPT = 'Запишите значение переменной c после выполнения следующего фрагмента этой программы.'

# The controls' places in twips: left, top, width, height.
LAYOUT = {
    101: ('lblTask', 60, 60, 9192, 3792),
    102: ('lblLPr', 72, 3990, 432, 216),
    103: ('cmbLPr', 540, 3975, 1715, 288),
    104: ('cmdTask', 2244, 3930, 1330, 375),
    105: ('cmdFile', 3636, 3930, 720, 375),
    106: ('lblAnswer', 4440, 3990, 480, 252),
    107: ('txtAnswer', 4968, 3960, 2040, 375),
    108: ('cmdAnswer', 7056, 3930, 990, 375),
    109: ('cmdAbout', 8100, 3930, 1200, 375),
}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAILED: ' + what, flush=True)
    return condition


class Session:
    def __init__(self, args, folder, display):
        self.args = args
        self.folder = folder
        self.env = dict(os.environ, DISPLAY=display, LC_ALL=args.locale)
        self.trainer = None

    def probe(self, *arguments, must=True):
        run = subprocess.run([self.args.wine_run, self.args.probe, *arguments], env=self.env,
                             capture_output=True, text=True, timeout=2 * DEADLINE + 30)
        if must and run.returncode != 0:
            raise RuntimeError('probe %s: exit %d %s' % (' '.join(arguments), run.returncode, run.stderr))
        return run.stdout

    def visible(self, window):
        return subprocess.run([self.args.wine_run, self.args.probe, 'window', window, '0'], env=self.env,
                              capture_output=True, timeout=DEADLINE + 30).returncode == 0

    def controls(self, window='TiklarTrainer'):
        found = {'controls': {}}
        for line in self.probe('controls', window).splitlines():
            if line.startswith('control '):
                m = re.match(r'control (-?\d+) (\S+) (-?\d+) (-?\d+) (\d+) (\d+) enabled=(\d) visible=(\d) '
                             r'screen=(-?\d+),(-?\d+) text=(.*)$', line)
                ident = int(m.group(1))
                found['controls'][ident] = {
                    'class': m.group(2), 'rect': tuple(int(m.group(i)) for i in range(3, 7)),
                    'enabled': m.group(7) == '1', 'visible': m.group(8) == '1',
                    'at': (int(m.group(9)), int(m.group(10))), 'text': m.group(11).replace('\\n', '\n')}
            else:
                key, _, value = line.partition(' ')
                found[key] = value
        return found

    def box(self):
        lines = self.probe('box', str(DEADLINE)).splitlines()
        box = {'buttons': {}, 'text': ''}
        for line in lines:
            key, _, value = line.partition(' ')
            if key == 'button':
                m = re.match(r'(\d+) (.*) screen=(-?\d+),(-?\d+)$', value)
                box['buttons'][m.group(2)] = (int(m.group(3)), int(m.group(4)))
            elif key == 'text':
                box['text'] = value.replace('\\n', '\r')
            else:
                box[key] = value
        return box

    def xdotool(self, *arguments):
        subprocess.run(['xdotool', *arguments], env=self.env, check=True, timeout=DEADLINE)

    def click(self, at):
        self.xdotool('mousemove', str(at[0]), str(at[1]), 'click', '1')

    def key(self, *names):
        self.xdotool('key', '--delay', '50', *names)

    def type(self, text):
        self.xdotool('type', '--delay', '30', '--', text)

    def box_gone(self):
        check(subprocess.run([self.args.wine_run, self.args.probe, 'gone', str(DEADLINE)], env=self.env,
                             capture_output=True, timeout=DEADLINE + 30).returncode == 0, 'the box closed')

    def shot(self, name):
        if self.args.screenshots:
            os.makedirs(self.args.screenshots, exist_ok=True)
            old = os.environ.get('DISPLAY')
            os.environ['DISPLAY'] = self.env['DISPLAY']
            try:
                screenshot.save(os.path.join(self.args.screenshots, name))
            finally:
                if old is None:
                    del os.environ['DISPLAY']
                else:
                    os.environ['DISPLAY'] = old

    def wait_for(self, what, condition):
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.2)
        check(False, 'in time: ' + what)
        return None


def pixels(twips, dpi):
    return (twips * dpi + 720) // 1440


def expected_c(task_text):
    """Runs the task's Python rows on the array its text gives: the answer
    known apart from the trainer's own simulator."""
    lines = task_text.split('\n')
    m = re.search(r'с индексами от (\d+) до (\d+)\. Значения элементов равны (.*?) соответственно', lines[0])
    a = [0] * 101
    b = [0] * 101
    if m:
        low = int(m.group(1))
        for offset, value in enumerate(m.group(3).split(', ')):
            a[low + offset] = int(value)
    start = next(n for n, line in enumerate(lines) if line.endswith('Python):')) + 1
    rows = textwrap.dedent('\n'.join(line for line in lines[start:] if line.strip()))
    scope = {'A': a, 'B': b}
    exec(rows, scope)  # noqa: S102 - the trainer's own listing, under test
    return scope['c']


def answer_format(c):
    return (' ' if c >= 0 else '') + str(c)


def local_line_pattern(locale_name, verdict):
    if locale_name.startswith('ru'):
        date_time = r'(\d\d)\.(\d\d)\.(\d{4}) (\d{1,2}):(\d\d):(\d\d)'
    else:
        date_time = r'(\d{1,2})/(\d{1,2})/(\d{4}) (\d{1,2}):(\d\d):(\d\d) (AM|PM)'
    return re.compile(('^' + date_time + ' Тиклар - ответ ' + verdict + r'\.$'))


def check_log_line(line, locale_name, verdict, when):
    m = local_line_pattern(locale_name, verdict).match(line)
    if not check(m is not None, 'log line %r in the %s form' % (line, locale_name)):
        return
    g = m.groups()
    if locale_name.startswith('ru'):
        day, month, year, hour = int(g[0]), int(g[1]), int(g[2]), int(g[3])
    else:
        month, day, year, hour = int(g[0]), int(g[1]), int(g[2]), int(g[3]) % 12
        hour += 12 if g[6] == 'PM' else 0
    stamp = datetime.datetime(year, month, day, hour, int(g[4]), int(g[5]))
    check(abs((stamp - when).total_seconds()) < 60, 'log time %s near %s' % (stamp, when))


def check_geometry(s):
    shown = s.controls()
    dpi = int(shown['dpi'])
    client = tuple(int(v) for v in shown['client'].split())
    check(client[2:] == (pixels(9360, dpi), pixels(4368, dpi)), 'client area %s at %d dpi' % (client, dpi))
    check(shown['maximizebox'] == '0' and shown['minimizebox'] == '1' and shown['thickframe'] == '0',
          'a minimise button, no maximise button, a fixed frame')
    check(shown['title'] == CAPTION, 'the caption')
    for ident, (name, left, top, width, height) in LAYOUT.items():
        rect = shown['controls'][ident]['rect']
        wanted = (pixels(left, dpi), pixels(top, dpi), pixels(width, dpi), pixels(height, dpi))
        # A combo box's field is as high as its font needs: its height may differ by its border.
        slack = 2 if name == 'cmbLPr' else 0
        check(rect[:3] == wanted[:3] and abs(rect[3] - wanted[3]) <= slack,
              '%s at %s, wanted %s' % (name, rect, wanted))
    c = shown['controls']
    check(not c[108]['enabled'] and not c[105]['enabled'] and c[104]['enabled'] and c[103]['enabled'],
          'Idle at the start')
    check(c[103]['text'] == 'Pascal', 'the language list shows Pascal')
    check(shown['focus'] == '107', 'the focus starts in the answer box')
    return shown


def draw_task(s, shown):
    s.click(shown['controls'][104]['at'])
    now = s.wait_for('the task shown', lambda: (lambda c: c if c['controls'][101]['text'] else None)(s.controls()))
    c = now['controls']
    check(not c[104]['enabled'] and not c[103]['enabled'] and c[108]['enabled'] and c[105]['enabled'],
          'Task open after a new task')
    return now


def answer(s, shown, typed):
    s.click(shown['controls'][107]['at'])
    s.type(typed)
    s.click(shown['controls'][108]['at'])
    return s.box()


def read_log(s, lines):
    """The log once it has its lines: it is written right after the box closes."""
    path = os.path.join(s.folder, 'Результаты.txt')

    def written():
        if not os.path.exists(path):
            return None
        with open(path, 'rb') as log:
            data = log.read()
        return data if data.count(b'\r\n') >= lines else None
    return s.wait_for('%d lines in the log' % lines, written) or b''


def russian_run(s):
    shown = check_geometry(s)
    s.shot('tiklar-windows-start.png')
    # Python, chosen with the arrow keys in the language list.
    s.click(shown['controls'][103]['at'])
    s.key('Down', 'Down', 'Down', 'Down')
    s.wait_for('Python chosen', lambda: s.controls()['controls'][103]['text'] == 'Python')

    # A wrong answer.
    shown = draw_task(s, shown)
    right = answer_format(expected_c(shown['controls'][101]['text']))
    box = answer(s, shown, '99999')
    when = datetime.datetime.now()
    check(box['title'] == 'Проверка ответа', 'the verdict box: %r' % box['title'])
    check(box['text'] == 'Вы ответили неправильно, правильный ответ: ' + right,
          'the wrong answer told: %r, the listing gives %r' % (box['text'], right))
    check(set(box['buttons']) == {'ОК', 'Разбор'}, 'OK and «Разбор»: %s' % box['buttons'])
    s.key('Return')
    s.box_gone()
    log = read_log(s, 1)
    check(log.endswith(b'\r\n') and log.count(b'\r\n') == 1, 'one line in the log: %r' % log)
    check_log_line(log[:-2].decode('cp1251'), 'ru', 'НЕВЕРНЫЙ', when)
    first_line = log
    after = s.controls()['controls']
    check(after[104]['enabled'] and not after[108]['enabled'] and after[107]['text'] == '',
          'Idle after the check, the answer box cleared')

    # The right answer, typed with spaces and a plus, then «Разбор».
    shown = draw_task(s, shown)
    c = expected_c(shown['controls'][101]['text'])
    box = answer(s, shown, ' +%d ' % c if c >= 0 else str(c))
    when = datetime.datetime.now()
    check(box['text'] == 'Ваш ответ: %s, ответ правильный' % answer_format(c), 'the right answer: %r' % box['text'])
    s.click(box['buttons']['Разбор'])
    s.box_gone()
    log = read_log(s, 2)
    lines = log.split(b'\r\n')
    check(len(lines) == 3 and lines[2] == b'' and log.endswith(first_line), 'the new line on top of the old one')
    check_log_line(lines[0].decode('cp1251'), 'ru', 'верный', when)
    s.probe('window', 'TiklarExplanation', str(DEADLINE))
    steps = s.controls('TiklarExplanation')['controls']
    position = [v for v in steps.values() if v['text'].startswith('Шаг ')]
    check(position and re.match(r'Шаг 1 из \d+$', position[0]['text']), 'the first step shown: %s' % position)
    s.shot('tiklar-windows-explanation.png')
    # The window manager keeps the focus where the user last clicked: on the trainer.
    s.click(position[0]['at'])
    s.key('Right')
    s.wait_for('the second step', lambda: any(v['text'].startswith('Шаг 2 из ')
                                              for v in s.controls('TiklarExplanation')['controls'].values()))
    s.key('Escape')
    s.wait_for('«Разбор» closed by Escape', lambda: not s.visible('TiklarExplanation'))

    # An export with «Да»: the entry's bytes, its answer line since "56.txt" is there.
    shown = s.controls()
    shown = draw_task(s, shown)
    text = shown['controls'][101]['text']
    c = expected_c(text)
    s.shot('tiklar-windows-task.png')
    # Escape on the first question is «Отмена»: nothing written, the task still open.
    s.click(shown['controls'][105]['at'])
    s.box()
    s.key('Escape')
    s.box_gone()
    after = s.controls()['controls']
    check(after[105]['enabled'] and after[108]['enabled'] and
          not os.path.exists(os.path.join(s.folder, 'Задания Тиклар - Vuvovoroz azavurod.txt')),
          'Escape on the export question writes nothing and leaves the task open')
    # The about box, in either state, changes nothing.
    s.click(shown['controls'][109]['at'])
    box = s.box()
    check(box['title'] == 'О программе' and box['text'].startswith('Программа "%s"\r' % CAPTION)
          and set(box['buttons']) == {'ОК'}, 'the about box: %r' % box['text'][:60])
    s.key('Return')
    s.box_gone()
    s.click(shown['controls'][105]['at'])
    box = s.box()
    check(box['title'] == 'Сохранение задания', 'the export question')
    check(box['text'] == 'Файл для добавления задания\r"Задания Тиклар - Vuvovoroz azavurod"\r\r'
          'Сохранить текст задания для языка Python?', 'the first question: %r' % box['text'])
    check(set(box['buttons']) == {'Да', 'Нет', 'Отмена'}, 'Да, Нет and Отмена: %s' % box['buttons'])
    s.key('Return')
    s.box_gone()
    tasks_path = os.path.join(s.folder, 'Задания Тиклар - Vuvovoroz azavurod.txt')
    s.wait_for('the tasks file', lambda: os.path.exists(tasks_path))
    lines = text.split('\n')
    start = next(n for n, line in enumerate(lines) if line.endswith('Python):')) + 1
    entry = [lines[0], PROMPT, '      Язык Python:', *[line for line in lines[start:] if line],
             '(Задание создано программой "%s", разработчик: %s)' % (CAPTION, s.args.credit),
             'Ответ: ' + answer_format(c), '']
    with open(tasks_path, 'rb') as tasks:
        written = tasks.read()
    check(written == ''.join(line + '\r\n' for line in entry).encode('cp1251'),
          'the tasks file holds the entry: %r' % written[-200:])
    after = s.controls()['controls']
    check(after[104]['enabled'] and not after[105]['enabled'] and not after[108]['enabled'], 'Idle after the export')


def english_run(s):
    shown = s.controls()
    shown = draw_task(s, shown)
    # en-US groups digits with a comma: "1,5" is not a number there.
    box = answer(s, shown, '1,5')
    check(box['title'] == 'Ошибка!' and box['text'].startswith('Ответ должен быть числом'),
          'en-US: 1,5 is not a number: %r' % box['text'])
    s.key('Return')
    s.box_gone()
    s.click(shown['controls'][107]['at'])
    s.key('ctrl+a', 'BackSpace')
    box = answer(s, shown, '99999')
    when = datetime.datetime.now()
    s.key('Return')
    s.box_gone()
    log = read_log(s, 1)
    check_log_line(log[:-2].decode('cp1251'), 'en', 'НЕВЕРНЫЙ', when)


def start_display(stack):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x800x24',
                             '-nolisten', 'tcp'], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    stack.append(xvfb)
    os.close(write_end)
    number = b''
    deadline = time.monotonic() + DEADLINE
    while not number.endswith(b'\n') and time.monotonic() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    display = ':' + number.decode().strip()
    if shutil.which('openbox'):
        stack.append(subprocess.Popen(['openbox'], env=dict(os.environ, DISPLAY=display),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    return display


def run_trainer(s, stack):
    # wine's own services start with the first program and keep its standard
    # output and error: started here on nothing, so that no later pipe of a
    # probe's answer stays open with them.
    subprocess.run([s.args.wine_run, s.args.probe, 'gone', '0'], env=s.env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=4 * DEADLINE)
    trainer = subprocess.Popen([s.args.wine_run, s.args.trainer], cwd=s.folder, env=s.env,
                               stdin=subprocess.DEVNULL)
    stack.append(trainer)
    shown = subprocess.run([s.args.wine_run, s.args.probe, 'window', 'TiklarTrainer', str(DEADLINE)],
                           env=s.env, capture_output=True, timeout=3 * DEADLINE)
    if shown.returncode != 0 or trainer.poll() is not None:
        raise RuntimeError('tiklar.exe did not show its window on %s (exit %s)' % (s.env['DISPLAY'], trainer.poll()))
    return trainer


def stop(process):
    if process.poll() is not None:
        return
    try:
        if process.pid == os.getpgid(process.pid):
            os.killpg(process.pid, signal.SIGTERM)  # the wine run started in a session of its own
        else:
            process.terminate()
    except ProcessLookupError:
        return
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--trainer', required=True)
    parser.add_argument('--probe', required=True)
    parser.add_argument('--wine-run', required=True)
    parser.add_argument('--credit', required=True)
    parser.add_argument('--screenshots')
    args = parser.parse_args()
    for name in ('trainer', 'probe', 'wine_run'):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    stack = []
    folder = tempfile.mkdtemp(prefix='tiklar-e2e-')
    # A wine prefix of its own: wine's desktop process stays with the display
    # it began on, so the window must not meet one left by another run.
    prefix = os.environ.get('TIKLAR_E2E_PREFIX') or os.path.join(folder, 'wine')
    os.environ['WINEPREFIX'] = prefix
    try:
        # Made in the locale of the first run: a prefix meeting a new locale
        # rebuilds its settings at the next start, which a busy machine takes minutes for.
        if not os.environ.get('TIKLAR_E2E_PREFIX'):
            subprocess.run([args.wine_run, '--make-prefix', prefix], check=True, timeout=240,
                           env=dict(os.environ, LC_ALL='ru_RU.UTF-8'))
        display = start_display(stack)
        for locale_name, run in (('ru_RU.UTF-8', russian_run), ('en_US.UTF-8', english_run)):
            args.locale = locale_name
            run_folder = os.path.join(folder, locale_name)
            os.makedirs(run_folder)
            open(os.path.join(run_folder, '56.txt'), 'wb').close()
            s = Session(args, run_folder, display)
            trainer = run_trainer(s, stack)
            try:
                run(s)
            finally:
                stop(trainer)
    except Exception as error:  # noqa: BLE001 - every failure is reported, then cleaned up
        failures.append('%s: %s' % (type(error).__name__, error))
        print('FAILED: %s' % failures[-1], flush=True)
    finally:
        if not os.environ.get('TIKLAR_E2E_PREFIX'):
            subprocess.run([args.wine_run, '--remove-prefix', prefix], timeout=60, check=False)
        for process in reversed(stack):
            stop(process)
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print('%d checks failed' % len(failures))
        return 1
    print('all checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
