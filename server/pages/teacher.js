'use strict';
// The teacher's page: log in, create works, watch a work's class table live,
// close and reopen it, download its results and let a student move to another
// computer. #work/ID in the address keeps the open work across a reload.

const $ = (id) => document.getElementById(id);
// The class table is asked for anew every second.
const LIVE_POLL_MS = 1000;

const liveTable = makeLiveTable($('liveHead'), $('liveRows'), $('liveShare'));
let shownWork = null;
let pollTimer = 0;

// Nothing of a work stays on the page once it is left, so the next one never
// shows another's code or table while it loads.
function showOnly(section) {
  clearTimeout(pollTimer);
  shownWork = null;
  for (const field of ['workTitle', 'workCode', 'workAddress', 'workInfo']) setText($(field), '');
  liveTable.clear();
  showRequests([]);
  $('commandList').replaceChildren();
  for (const id of ['loginForm', 'works', 'work']) $(id).hidden = id !== section;
  $('cmdLogout').hidden = section === 'loginForm';
}

function showLogin(text) {
  showOnly('loginForm');
  setText($('pageMessage'), '');
  setText($('loginMessage'), text ?? '');
  $('loginPassword').value = '';
  $('loginPassword').focus();
}

// A lost session sends the teacher back to the password; anything else is said on the page.
function failed(error, place = $('pageMessage')) {
  if (error.status === 401) showLogin(error.message);
  else setText(place, error.message);
}

function route() {
  setText($('pageMessage'), '');
  const match = /^#work\/(\d+)$/.exec(window.location.hash);
  if (match) showWork(Number(match[1]));
  else showWorks();
}

async function login(event) {
  event.preventDefault();
  $('cmdLogin').disabled = true;
  try {
    await api.post('/api/teacher/login', { password: $('loginPassword').value });
    $('loginPassword').value = '';
    setText($('loginMessage'), '');
    route();
  } catch (error) {
    setText($('loginMessage'), error.message);
    $('loginPassword').select();
  } finally {
    $('cmdLogin').disabled = false;
  }
}

async function logout() {
  try {
    await api.post('/api/teacher/logout', {});
  } catch {
    // Whatever the server says, this page forgets the session.
  }
  api.csrf = '';
  showLogin();
}

function worksRow(work) {
  const row = element('tr');
  const titleCell = element('th');
  titleCell.scope = 'row';
  const link = element('a', '', work.title);
  link.href = `#work/${work.id}`;
  titleCell.append(link);
  const cells = [work.code, MODE_NAMES[work.mode], languageName(work.lang), String(work.taskCount),
    work.timeLimit ? `${work.timeLimit} мин` : '—', String(work.students), work.closed ? 'закрыта' : 'открыта'];
  row.append(titleCell, ...cells.map((text) => element('td', '', text)));
  row.children[1].className = 'code-cell';
  return row;
}

async function showWorks() {
  showOnly('works');
  try {
    const { data } = await api.get('/api/teacher/works');
    $('worksRows').replaceChildren(...data.works.map(worksRow));
    $('worksEmpty').hidden = data.works.length > 0;
    $('worksTable').hidden = data.works.length === 0;
  } catch (error) {
    failed(error);
  }
}

async function createWork(event) {
  event.preventDefault();
  setText($('createMessage'), '');
  const time = $('newTime').value.trim();
  $('cmdCreate').disabled = true;
  try {
    const { data } = await api.post('/api/teacher/works', {
      title: $('newTitle').value.trim(),
      taskCount: Number($('newCount').value),
      lang: Number($('newLang').value),
      mode: document.querySelector('input[name="newMode"]:checked').value,
      timeLimit: time === '' ? null : Number(time),
    });
    $('newTitle').value = '';
    window.location.hash = `#work/${data.id}`;
  } catch (error) {
    failed(error, $('createMessage'));
  } finally {
    $('cmdCreate').disabled = false;
  }
}

function workInfo(work) {
  const parts = [MODE_NAMES[work.mode], `язык: ${languageName(work.lang)}`, `заданий: ${work.taskCount}`,
    work.timeLimit ? `время: ${work.timeLimit} мин` : 'без ограничения времени',
    work.closed ? 'работа закрыта' : 'работа открыта'];
  return parts.join(' · ');
}

// Students need the machine's address on the school network, which the server
// printed at its start; a page opened on this very machine cannot know it.
function addressText() {
  const local = /^(localhost|127\.|\[::1\])/.test(window.location.host);
  return local ? 'Ученики открывают в браузере адрес, который tiklar-class показал при запуске, ' +
      'и вводят этот код.'
    : `Ученики открывают в браузере адрес ${window.location.origin}/ и вводят этот код.`;
}

function requestItem(request) {
  const item = element('li');
  item.dataset.request = String(request.id);
  const allow = element('button', '', 'Разрешить');
  const deny = element('button', '', 'Отклонить');
  allow.type = deny.type = 'button';
  allow.addEventListener('click', () => decide(request.id, 'allow'));
  deny.addEventListener('click', () => decide(request.id, 'deny'));
  item.append(element('span', '', `${request.surname} ${request.name}, ${request.class} · ${shortTime(request.time)}` +
    (request.browser ? ` · ${request.browser}` : '')),
    allow, deny);
  return item;
}

// Rebuilt only when the requests change, so that a focused button stays put.
function showRequests(requests) {
  const list = $('requestList');
  const ids = requests.map((request) => String(request.id)).join(',');
  if (list.dataset.ids !== ids) {
    list.dataset.ids = ids;
    list.replaceChildren(...requests.map(requestItem));
  }
  $('requests').hidden = requests.length === 0;
}

function commandItem(student) {
  const item = element('li');
  const label = element('label', '', `${student.surname} ${student.name}, ${student.class}`);
  const command = element('input', 'command');
  command.readOnly = true;
  command.id = `command${student.attempt}`;
  label.htmlFor = command.id;
  command.addEventListener('focus', () => command.select());
  const copy = element('button', '', 'Копировать');
  copy.type = 'button';
  copy.addEventListener('click', () => copyCommand(command));
  item.append(label, command, copy);
  return item;
}

function showCommands(students) {
  const list = $('commandList');
  students.forEach((student, index) => {
    let item = list.querySelector(`[data-attempt="${student.attempt}"]`);
    if (!item) {
      item = commandItem(student);
      item.dataset.attempt = String(student.attempt);
    }
    const command = item.querySelector('input');
    if (command.value !== student.sheetCommand) command.value = student.sheetCommand;
    if (list.children[index] !== item) list.insertBefore(item, list.children[index] ?? null);
  });
  while (list.children.length > students.length) list.lastElementChild.remove();
}

// The clipboard API needs a secure page; plain HTTP on the school network
// falls back to selecting the text, which Ctrl+C then copies.
async function copyCommand(command) {
  try {
    await navigator.clipboard.writeText(command.value);
  } catch {
    command.focus();
    command.select();
    document.execCommand('copy');
  }
}

function showDetail(detail) {
  const { work } = detail;
  setText($('workTitle'), work.title);
  document.title = `${work.title} — Тиклар`;
  setText($('workCode'), work.code);
  setAttribute($('workCode'), 'aria-label', `Код для учеников: ${work.code.split('').join(' ')}`);
  setText($('workAddress'), addressText());
  setText($('workInfo'), workInfo(work));
  // The button pressed gives way to its opposite, which takes the focus.
  const toggleFocused = [$('cmdClose'), $('cmdReopen')].includes(document.activeElement);
  $('cmdClose').hidden = work.closed;
  $('cmdReopen').hidden = !work.closed;
  if (toggleFocused) $(work.closed ? 'cmdReopen' : 'cmdClose').focus();
  $('noStudents').hidden = detail.students.length > 0;
  liveTable.show(detail);
  showRequests(detail.requests);
  showCommands(detail.students);
}

// The version of the shown table: the server answers 304 while it holds.
let shownTag = '';

async function refreshWork(id) {
  try {
    const { status, data, headers } =
      await api.get(`/api/teacher/works/${id}`, shownTag ? { 'If-None-Match': shownTag } : {});
    if (shownWork !== id) return;
    setText($('pageMessage'), '');
    if (status !== 304) {
      shownTag = headers.get('ETag') ?? '';
      showDetail(data);
    }
  } catch (error) {
    if (shownWork !== id) return;
    failed(error);
    if (error.status === 401 || error.status === 404) return;
  }
  clearTimeout(pollTimer);
  pollTimer = setTimeout(() => refreshWork(id), LIVE_POLL_MS);
}

function showWork(id) {
  showOnly('work');
  shownWork = id;
  shownTag = '';
  $('linkCsv').href = `/api/teacher/works/${id}/results.csv`;
  refreshWork(id);
}

async function post(path) {
  const id = shownWork;
  try {
    await api.post(path, {});
    if (id !== null) refreshWork(id);
  } catch (error) {
    failed(error);
  }
}

function decide(requestId, decision) {
  post(`/api/teacher/requests/${requestId}/${decision}`);
}

fillLanguages($('newLang'));
const anyLanguage = element('option', '', 'ученик выбирает');
anyLanguage.value = '-1';
$('newLang').append(anyLanguage);

$('loginForm').addEventListener('submit', login);
$('createForm').addEventListener('submit', createWork);
$('cmdLogout').addEventListener('click', logout);
$('cmdClose').addEventListener('click', () => post(`/api/teacher/works/${shownWork}/close`));
$('cmdReopen').addEventListener('click', () => post(`/api/teacher/works/${shownWork}/reopen`));
$('cmdPrint').addEventListener('click', () => window.print());
window.addEventListener('hashchange', () => {
  if (!$('loginForm').hidden) return;
  route();
});

api.get('/api/teacher/session').then(route, (error) => {
  if (error.status === 401) showLogin();
  else setText($('pageMessage'), error.message);
});
