'use strict';
// The student's page: join a work by its code, then answer its tasks. The
// server draws, checks and keeps everything; the page shows its texts, and
// shows a verdict only once the server sends one.

const $ = (id) => document.getElementById(id);
// How often the page asks whether the teacher has decided or closed the work.
const POLL_MS = 2000;

let attempt = null;
const cards = new Map();
let pollTimer = 0;
let firstShown = true;
let joinFormsShown = 0;
// The code of the link this page was opened with, until it has been followed.
let linkedCode = '';

// A listing whose rows do not fit says so below it.
const listingsCut = new ResizeObserver((entries) => {
  for (const { target } of entries)
    target.parentElement.nextElementSibling.hidden = target.scrollWidth <= target.clientWidth;
});

function showOnly(section) {
  for (const id of ['joinForm', 'waiting', 'attempt']) $(id).hidden = id !== section;
}

function poll(step) {
  clearTimeout(pollTimer);
  pollTimer = setTimeout(step, POLL_MS);
}

// From a shown attempt the student may join another work (the next lesson's)
// and still come back to this one until the new join succeeds. The name and
// class stay as the student typed them last, so that the next work's row in
// the teacher's table is under the same name.
function showJoinForm(text, canReturn = false, code = '') {
  clearTimeout(pollTimer);
  ++joinFormsShown;
  if (attempt) {
    const { student } = attempt;
    $('joinSurname').value = student.surname;
    $('joinName').value = student.name;
    $('joinClass').value = student.class;
    $('joinCode').value = code;
  }
  if (!canReturn) forgetAttempt();
  showOnly('joinForm');
  $('cmdBackToWork').hidden = !canReturn;
  setText($('joinMessage'), text ?? '');
  showMyWorks();
  // With the code from the link, the next empty field, or the button itself.
  const next = ['joinCode', 'joinSurname', 'joinName', 'joinClass'].find((id) => !$(id).value);
  $(next ?? 'cmdJoin').focus();
}

// What the work shows of its result: the right answers where they are due.
function workScore(work) {
  if (work.right === null || work.right === undefined)
    return `отвечено ${work.answered ?? 0} из ${work.taskCount}, результаты ещё не показаны`;
  return `верно ${work.right} из ${work.taskCount}`;
}

// The works this browser has joined: any of them opens again from here.
async function showMyWorks() {
  const asked = joinFormsShown;
  let works = [];
  try {
    ({ data: { works } } = await api.get('/api/works'));
  } catch {
    // Without the list the join form still works.
  }
  if (asked !== joinFormsShown) return;
  $('myWorks').hidden = works.length === 0;
  $('myWorkList').replaceChildren(...works.map((work) => {
    const item = element('li');
    const button = element('button', '', work.title);
    button.type = 'button';
    button.addEventListener('click', () => openWork(work.code));
    item.append(button, element('span', 'hint',
      ` код ${work.code} · ${work.student.surname} ${work.student.name}, ${work.student.class} · ` +
      `начата ${shortTime(work.started)} · ${workScore(work)}${work.current ? ' · открыта сейчас' : ''}`));
    return item;
  }));
}

// An attempt this browser holds becomes the one the page shows.
async function openWork(code) {
  try {
    await api.post('/api/works/open', { code });
    linkedCode = '';
    forgetAttempt();
    await loadAttempt();
  } catch (error) {
    setText($('joinMessage'), error.message);
  }
}

// A link to another work than the one shown: its own attempt when this
// browser has one, else the join of that work under the same name.
async function followLink(code) {
  linkedCode = '';
  let works = [];
  try {
    ({ data: { works } } = await api.get('/api/works'));
  } catch {
    // Then the join form.
  }
  if (works.some((work) => work.code === code)) return openWork(code);
  showJoinForm('', true, code);
}

function forgetAttempt() {
  attempt = null;
  cards.clear();
  $('tasks').replaceChildren();
  firstShown = true;
}

// The server's own sentence when it has just said why; the page's after a reload.
function showWaiting(text) {
  showOnly('waiting');
  if (text) setText($('waitingText'), text);
  else if (!$('waitingText').textContent)
    setText($('waitingText'), 'Работа под этим именем уже начата на другом компьютере. Продолжить её ' +
      'здесь можно с разрешения учителя.');
  poll(checkJoinRequest);
}

async function loadAttempt() {
  const asked = joinFormsShown;
  try {
    const { data } = await api.get('/api/attempt');
    // The student went to the join form while this was on its way.
    if (asked !== joinFormsShown) return;
    setText($('pageMessage'), '');
    attempt = data;
    if (linkedCode && linkedCode !== data.work.code) return followLink(linkedCode);
    linkedCode = '';
    showAttempt();
    poll(loadAttempt);
  } catch (error) {
    if (asked !== joinFormsShown) return;
    // The teacher let another computer go on with this work.
    if (error.body?.moved) return showJoinForm(error.message);
    if (error.status === 401) return checkJoinRequest();
    setText($('pageMessage'), error.message);
    poll(loadAttempt);
  }
}

// Without an attempt, this browser may be waiting for the teacher's consent.
async function checkJoinRequest() {
  try {
    const { status } = await api.get('/api/join/status');
    if (status === 202) {
      showWaiting();
    } else {
      forgetAttempt();
      loadAttempt();
    }
  } catch (error) {
    if (error.status === 0) {
      setText($('pageMessage'), error.message);
      poll(checkJoinRequest);
    } else {
      showJoinForm(error.status === 403 ? error.message : '');
    }
  }
}

async function join(event) {
  event.preventDefault();
  $('cmdJoin').disabled = true;
  setText($('joinMessage'), '');
  try {
    await api.post('/api/join', {
      code: $('joinCode').value.replace(/\s+/g, '').toUpperCase(),
      surname: $('joinSurname').value.trim(),
      name: $('joinName').value.trim(),
      class: $('joinClass').value.trim(),
      lang: Number($('joinLang').value),
    });
    linkedCode = '';
    forgetAttempt();
    await loadAttempt();
  } catch (error) {
    if (error.body?.waiting) {
      showWaiting(error.message);
    } else {
      setText($('joinMessage'), error.message);
    }
  } finally {
    $('cmdJoin').disabled = false;
  }
}

function secondsLeft() {
  if (!attempt?.work.deadline) return null;
  return Math.floor((Date.parse(attempt.work.deadline) - (Date.now() + api.clockOffset)) / 1000);
}

function canAnswer() {
  const left = secondsLeft();
  return !attempt.work.closed && !attempt.finished && (left === null || left > 0);
}

// The countdown runs only while answers are taken.
function showTimeLeft() {
  const left = secondsLeft();
  // A homework is due on a day: its date, not a countdown.
  if (attempt?.work.due && canAnswer())
    return setText($('timeLeft'), `Домашняя работа: сдать до ${fullTime(attempt.work.due)}.`);
  if (!attempt?.work.timeLimit || !canAnswer() || left === null) return setText($('timeLeft'), '');
  const minutes = Math.floor(left / 60);
  const seconds = String(left % 60).padStart(2, '0');
  setText($('timeLeft'), `Время на работу: ${attempt.work.timeLimit} мин. Осталось ${minutes}:${seconds}.`);
}

const RESULTS_LATER = 'Результаты и разбор появятся здесь, когда учитель их покажет.';

// The one line that says where the work stands.
function stateText() {
  const { work } = attempt;
  const later = work.mode === 'test' ? ` ${RESULTS_LATER}` : '';
  if (work.resultsShown) return 'Работа закрыта. Учитель показал результаты.';
  if (work.closed) return `Работа закрыта учителем.${later}`;
  const over = attempt.timeOver || (secondsLeft() !== null && secondsLeft() <= 0);
  if (over && work.due) return `Срок сдачи истёк.${later}`;
  if (over) return `Время на работу вышло.${later}`;
  if (attempt.finished) return `Вы завершили работу.${later}`;
  if (work.mode === 'test') return `Контрольная: ответы проверяются, но верен ли ответ, вы узнаете позже. ${RESULTS_LATER}`;
  return 'Тренировка: после каждого ответа вы увидите, верен ли он, и разбор задания.';
}

// The task text ends with the listing's rows; the lines before them are prose.
function makeCard(task) {
  const card = element('article', 'task-card');
  card.id = `task${task.number}`;
  const heading = element('h2', '', `Задание ${task.number}`);
  const lines = task.text.replace(/\n$/, '').split('\n');
  const listingStart = lines.length - task.listingRows;
  const frame = element('div', 'task');
  const listing = element('pre', 'listing', lines.slice(listingStart).join('\n'));
  // Keyboard users scroll a listing wider than a phone with the arrow keys.
  listing.tabIndex = 0;
  listing.setAttribute('aria-label', `Программа задания ${task.number}`);
  frame.append(element('p', 'prose', lines.slice(0, listingStart).join('\n')), listing);
  // Said in words too, for a row cut at the phone's edge.
  const more = element('p', 'listing-more', 'Строки программы шире экрана: прокрутите её вбок →');
  more.hidden = true;
  listingsCut.observe(listing);

  const form = element('form', 'answer-row');
  const label = element('label', '', 'Ответ');
  const input = element('input');
  input.id = `answer${task.number}`;
  input.autocomplete = 'off';
  input.inputMode = 'decimal';
  input.maxLength = Number($('tasks').dataset.maxAnswer);
  label.htmlFor = input.id;
  const button = element('button', '', 'Ответить');
  button.type = 'submit';
  form.append(label, input, button);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    sendAnswer(task.number);
  });

  const verdict = element('p', 'message verdict');
  verdict.setAttribute('aria-live', 'polite');
  const error = element('p', 'message error');
  error.setAttribute('role', 'alert');
  // What misreading of the program gives a wrong answer.
  const diagnosis = element('p', 'message diagnosis');
  diagnosis.hidden = true;
  const explanation = element('details', 'explanation');
  const explanationText = element('pre');
  explanation.append(element('summary', '', 'Разбор'), explanationText);
  explanation.hidden = true;
  // The step view joins the «Разбор» opened last, above its table.
  explanation.addEventListener('toggle', () => {
    const { steps } = parts.task;
    if (explanation.open && steps) showSteps(explanation, explanationText, steps);
  });

  card.append(heading, frame, more, form, verdict, diagnosis, error, explanation);
  $('tasks').append(card);
  const parts = { input, button, verdict, diagnosis, error, explanation, explanationText, task };
  cards.set(task.number, parts);
  return parts;
}

// The steps as the server sent them, one frame each: the session of a page
// without an engine, with no «Проверь себя». It opens where the server says:
// after a wrong answer that a misreading explains, where the two runs part.
function framesSession({ frames, opensAt = 0 }) {
  let current = Math.max(0, Math.min(opensAt, frames.length - 1));
  return {
    frame: () => frames[current],
    go: (to) => { current = Math.max(0, Math.min(to, frames.length - 1)); },
  };
}

let stepView = null;

function showSteps(details, before, steps) {
  const view = $('stepView');
  stepView ??= makeStepView(view, CLASS_TEXTS.steps);
  details.insertBefore(view, before);
  view.hidden = false;
  stepView.show(steps.listing, framesSession(steps));
}

// The server writes the sentence (the trainer's own verdict); the page only
// marks a task left unanswered as a wrong one.
function verdictOf(task) {
  const kind = task.verdict ?? (task.answer === null && task.expected !== null ? 'wrong' : '');
  return [task.verdictText ?? '', kind];
}

function showTask(task, open) {
  const card = cards.get(task.number) ?? makeCard(task);
  const answered = task.answer !== null;
  if (answered) card.input.value = task.answer.trim();
  card.input.disabled = answered || !open;
  card.button.disabled = answered || !open;
  const [text, kind] = verdictOf(task);
  setText(card.verdict, text);
  card.verdict.classList.toggle('right', kind === 'right');
  card.verdict.classList.toggle('wrong', kind === 'wrong');
  card.diagnosis.hidden = !task.diagnosisText;
  setText(card.diagnosis, task.diagnosisText ?? '');
  card.explanation.hidden = task.explanation === null;
  setText(card.explanationText, task.explanation);
  card.task = task;
}

function showAttempt() {
  const { work, student } = attempt;
  showOnly('attempt');
  setText($('workTitle'), work.title);
  document.title = `${work.title} — Тиклар`;
  setText($('attemptWho'),
    `${student.surname} ${student.name}, ${student.class} · ${MODE_NAMES[work.mode]} · ${attempt.langName}`);
  setText($('attemptState'), stateText());
  setText($('score'), attempt.score === null ? '' : `Верно: ${attempt.score} из ${work.taskCount}`);
  showTimeLeft();
  const open = canAnswer();
  for (const task of attempt.tasks) showTask(task, open);
  $('cmdFinish').hidden = !open;
  if (!open) $('finishConfirm').hidden = true;

  if (firstShown) {
    firstShown = false;
    focusNextTask(0);
  }
}

function focusNextTask(after) {
  const next = attempt.tasks.find((task) => task.number > after && task.answer === null);
  const card = next && cards.get(next.number);
  if (card && !card.input.disabled) card.input.focus();
  else if (!$('cmdFinish').hidden) $('cmdFinish').focus();
}

async function sendAnswer(number) {
  const card = cards.get(number);
  card.button.disabled = true;
  setText(card.error, '');
  try {
    const { data } = await api.post('/api/answer', { task: number, answer: card.input.value });
    const task = attempt.tasks.find((t) => t.number === number);
    Object.assign(task, { answer: data.answer, verdict: data.verdict, verdictText: data.verdictText,
      expected: data.expected, explanation: data.explanation, diagnosisText: data.diagnosisText,
      steps: data.steps });
    showTask(task, canAnswer());
    // The score and the state of the work come with the attempt.
    await loadAttempt();
    focusNextTask(number);
  } catch (error) {
    if (error.status === 401) return showJoinForm(error.message);
    setText(card.error, error.message);
    card.button.disabled = false;
    card.input.focus();
    // A closed work, an answered task or a stale token: show the server's state.
    if (error.status === 409 || error.status === 403) loadAttempt();
  }
}

function askFinish() {
  const left = attempt.tasks.filter((task) => task.answer === null).length;
  setText($('finishQuestion'), left > 0 ? `Без ответа осталось заданий: ${left}. Завершить работу?`
    : 'Завершить работу?');
  $('finishConfirm').hidden = false;
  $('cmdFinishNo').focus();
}

async function finish() {
  $('finishConfirm').hidden = true;
  try {
    await api.post('/api/finish', {});
  } catch (error) {
    setText($('pageMessage'), error.message);
  }
  loadAttempt();
}

fillLanguages($('joinLang'));
$('joinForm').addEventListener('submit', join);
$('cmdFinish').addEventListener('click', askFinish);
$('cmdFinishYes').addEventListener('click', finish);
$('cmdOtherWork').addEventListener('click', () => showJoinForm('', true));
$('cmdBackToWork').addEventListener('click', loadAttempt);
$('cmdFinishNo').addEventListener('click', () => {
  $('finishConfirm').hidden = true;
  $('cmdFinish').focus();
});
setInterval(() => {
  if (!attempt?.work.deadline || $('attempt').hidden) return;
  const wasOpen = !$('cmdFinish').hidden;
  if (wasOpen !== canAnswer()) {
    showAttempt();
    // The server records the end of the attempt when it is next asked.
    loadAttempt();
  } else {
    showTimeLeft();
  }
}, 1000);
// A link from the projector's QR code brings the join code with it.
linkedCode = (new URLSearchParams(window.location.search).get('code') ?? '')
  .replace(/[^0-9A-Za-z]/g, '').slice(0, Number($('joinCode').maxLength)).toUpperCase();
$('joinCode').value = linkedCode;
loadAttempt();
