// The built tiklar-class, started as a teacher starts it: on a free loopback
// port, with a fresh data folder and the password from the environment.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve as resolvePath } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run this test through ctest --preset default`);
  return value;
}

export const classProgram = required('TIKLAR_CLASS');
export const sheetProgram = required('TIKLAR_SHEET');
export const PASSWORD = 'учитель-пароль-1';

// libfaketime (Debian package libfaketime) moves the server's clock on when
// a test writes an offset such as "+2m" into the file; the timers that keep
// connections alive go on by the real clock.
function movableClock(data) {
  const library = readdirSync('/usr/lib').map((name) => join('/usr/lib', name, 'faketime', 'libfaketimeMT.so.1'))
    .find((path) => existsSync(path));
  if (!library) throw new Error('libfaketime is not installed: run scripts/setup.sh');
  const file = join(data, 'clock-offset');
  writeFileSync(file, '+0\n');
  return {
    env: {
      LD_PRELOAD: library, FAKETIME_TIMESTAMP_FILE: file, FAKETIME_NO_CACHE: '1', FAKETIME_DONT_FAKE_MONOTONIC: '1',
      // A sanitized build wants its own runtime first; the preloaded clock goes before it.
      ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':'),
    },
    moveOn: (offset) => writeFileSync(file, `${offset}\n`),
  };
}

export async function startServer(data = mkdtempSync(join(tmpdir(), 'tiklar-class-')), { clock = false } = {}) {
  const movable = clock ? movableClock(data) : null;
  // Port 0: the program takes a port nothing else holds, a listener or a
  // connection, and says which in its start message.
  const child = spawn(classProgram, ['--listen', '127.0.0.1', '--port', '0', '--data', data],
    { env: { ...process.env, ...movable?.env, TIKLAR_CLASS_PASSWORD: PASSWORD }, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  let exited = null;
  child.on('exit', (code, signal) => { exited = signal ?? code; });
  let url = '';
  const ended = new Promise((resolve) => child.once('exit', resolve));
  const server = {
    url: '',
    data,
    moveClockOn: movable?.moveOn,
    output: () => output,
    async stop(signal = 'SIGTERM') {
      if (exited === null) {
        child.kill(signal);
        await ended;
      }
    },
    remove() {
      rmSync(data, { recursive: true, force: true });
    },
  };
  // A busy machine may take its time to start the program; it gets 30 s.
  for (const deadline = Date.now() + 30000; ;) {
    if (exited !== null) {
      server.remove();
      throw new Error(`tiklar-class ended (${exited}) before serving:\n${output}`);
    }
    url ||= output.match(/http:\/\/127\.0\.0\.1:\d+/)?.[0] ?? '';
    try {
      if (url && (await fetch(`${url}/`, { signal: AbortSignal.timeout(5000) })).ok) break;
    } catch {
      // Not listening yet.
    }
    if (Date.now() > deadline) {
      await server.stop('SIGKILL');
      server.remove();
      throw new Error(`tiklar-class does not answer at ${url || 'its address'} within 30 s:\n${output}`);
    }
    await sleep(100);
  }
  server.url = url;
  return server;
}

// The words of a command as a POSIX shell reads them; the server quotes with
// single quotes, so that is all this needs to read back.
function shellWords(command) {
  const words = [];
  for (const [, quoted, plain] of command.matchAll(/'((?:[^']|'\\'')*)'|(\S+)/g))
    words.push(quoted !== undefined ? quoted.replaceAll("'\\''", "'") : plain);
  return words;
}

// The text of the PDF that a teacher's sheet command prints, with its key.
export function sheetText(sheetCommand) {
  const [program, ...args] = shellWords(sheetCommand);
  if (program !== 'tiklar-sheet') throw new Error(`not a tiklar-sheet command: ${sheetCommand}`);
  const scratch = mkdtempSync(join(tmpdir(), 'tiklar-key-'));
  try {
    execFileSync(sheetProgram, [...args, '--key'], { cwd: scratch, stdio: 'ignore' });
    const pdf = args[args.indexOf('--pdf') + 1];
    return execFileSync('pdftotext', [resolvePath(scratch, pdf), '-'], { encoding: 'utf8' });
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The answers of the variant that a teacher's sheet command prints, read
// from the key that tiklar-sheet adds to it: the engine's own answers, in the
// answer format (" 25", "-3").
export function keyAnswers(sheetCommand) {
  const answers = [];
  for (const [, task, value] of sheetText(sheetCommand).matchAll(/Вариант 1, задание (\d+)\. Ответ: (-?\d+)/g))
    answers[Number(task) - 1] = Number(value) < 0 ? value : ` ${value}`;
  return answers;
}

// Wrong answers that a misreading gives, read from the «Разбор» of the same
// key: per task whose c changes more than once, c after its first change — what
// a student who stops the loop there writes.
export function stoppedEarlyAnswers(sheetCommand) {
  const text = sheetText(sheetCommand);
  const answers = [];
  for (const task of text.slice(text.indexOf('Разбор заданий')).split(/(?=Вариант 1, задание \d+\. Ответ: )/).slice(1)) {
    const [, number, right] = task.match(/^Вариант 1, задание (\d+)\. Ответ: (-?\d+)/);
    const changed = [...task.matchAll(/^c = -?\d+ [+-] \(?-?\d+\)? = (-?\d+)/gm)].map((match) => match[1]);
    if (changed.length > 1 && changed[0] !== right) answers.push({ task: Number(number), answer: changed[0] });
  }
  return answers;
}
