'use strict';
// The teacher's page: log in, create works, watch a work's class table live,
// close and reopen it, show its results, download and print them and let a
// student move to another computer. #work/ID in the address keeps the open
// work across a reload.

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
  for (const field of ['workTitle', 'workCode', 'workInfo']) setText($(field), '');
  $('workAddresses').replaceChildren();
  $('workAddresses').dataset.links = '';
  $('workQr').hidden = true;
  $('workQr').removeAttribute('src');
  $('familyRows').replaceChildren();
  $('familyRows').dataset.key = '';
  $('families').hidden = true;
  $('aims').hidden = true;
  $('aimList').replaceChildren();
  $('aimList').dataset.key = '';
  $('misreadings').hidden = true;
  liveTable.clear();
  showRequests([]);
  $('commandList').replaceChildren();
  $('notStarted').hidden = true;
  $('screenQr').hidden = true;
  $('screenQr').removeAttribute('src');
  for (const field of ['screenTitle', 'screenCode', 'screenAddress', 'screenCount']) setText($(field), '');
  for (const id of ['loginForm', 'works', 'work', 'screen', 'journal']) $(id).hidden = id !== section;
  document.body.classList.toggle('on-screen', section === 'screen');
  $('cmdLogout').hidden = section === 'loginForm';
  $('mainNav').hidden = section === 'loginForm';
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
  const hash = window.location.hash;
  const match = /^#(work|screen|class|student)\/(\d+)$/.exec(hash);
  const show = { work: showWork, screen: showScreen, class: showClass, student: showStudent };
  if (match) show[match[1]](Number(match[2]));
  else if (hash === '#journal') showJournal();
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

function actionButton(text, action) {
  const button = element('button', '', text);
  button.type = 'button';
  button.addEventListener('click', action);
  return button;
}

function workState(work) {
  if (work.resultsShown) return 'результаты показаны';
  return work.closed ? 'закрыта' : 'открыта';
}

function worksRow(work) {
  const row = element('tr');
  const titleCell = element('th');
  titleCell.scope = 'row';
  const link = element('a', '', work.title);
  link.href = `#work/${work.id}`;
  titleCell.append(link);
  const created = element('td', '', shortTime(work.created));
  created.title = fullTime(work.created);
  const cells = [work.code, MODE_NAMES[work.mode], languageName(work.lang), String(work.taskCount),
    work.timeLimit ? `${work.timeLimit} мин` : work.due ? `до ${shortTime(work.due)}` : '—',
    String(work.students), workState(work)];
  const actionsCell = element('td');
  const actions = element('div', 'actions');
  actions.append(actionButton('Повторить работу', () => repeatWork(work.id)),
    actionButton(work.archived ? 'Вернуть из архива' : 'В архив', () => archiveWork(work.id, !work.archived)));
  actionsCell.append(actions);
  row.append(titleCell, created, ...cells.map((text) => element('td', '', text)), actionsCell);
  row.children[2].className = 'code-cell';
  return row;
}

async function showWorks() {
  showOnly('works');
  try {
    const { data } = await api.get('/api/teacher/works');
    const current = data.works.filter((work) => !work.archived);
    const archived = data.works.filter((work) => work.archived);
    $('worksRows').replaceChildren(...current.map(worksRow));
    $('archiveRows').replaceChildren(...archived.map(worksRow));
    $('worksEmpty').hidden = current.length > 0;
    $('worksTable').hidden = current.length === 0;
    $('archive').hidden = archived.length === 0;
    setText($('archiveTitle'), `Архив (${archived.length})`);
  } catch (error) {
    failed(error, $('worksMessage'));
  }
}

// The same settings under a new code; the new work opens.
async function repeatWork(id) {
  try {
    const { data } = await api.post(`/api/teacher/works/${id}/repeat`, {});
    window.location.hash = `#work/${data.id}`;
  } catch (error) {
    failed(error, shownWork === null ? $('worksMessage') : $('pageMessage'));
  }
}

async function archiveWork(id, archived) {
  try {
    await api.post(`/api/teacher/works/${id}/archive`, { archived });
    showWorks();
  } catch (error) {
    failed(error, $('worksMessage'));
  }
}

async function createWork(event) {
  event.preventDefault();
  setText($('createMessage'), '');
  const time = $('newTime').value.trim();
  const due = $('newDue').value;
  const className = $('newClass').value.trim();
  $('cmdCreate').disabled = true;
  try {
    const { data } = await api.post('/api/teacher/works', {
      title: $('newTitle').value.trim(),
      taskCount: Number($('newCount').value),
      lang: Number($('newLang').value),
      mode: document.querySelector('input[name="newMode"]:checked').value,
      timeLimit: time === '' ? null : Number(time),
      // The local date and time the teacher picked, as the server's UTC.
      due: due === '' ? null : new Date(due).toISOString(),
      class: className === '' ? null : className,
      aimed: $('newAimed').checked,
    });
    // The next work starts from the defaults, not from this one's settings.
    $('createForm').reset();
    window.location.hash = `#work/${data.id}`;
  } catch (error) {
    failed(error, $('createMessage'));
  } finally {
    $('cmdCreate').disabled = false;
  }
}

function workInfo(work) {
  const parts = [MODE_NAMES[work.mode], `язык: ${languageName(work.lang)}`, `заданий: ${work.taskCount}`,
    work.due ? `домашняя, сдать до ${fullTime(work.due)}`
      : work.timeLimit ? `время: ${work.timeLimit} мин` : 'без ограничения времени',
    ...(work.class ? [`класс ${work.class}`] : []), ...(work.aimed ? ['по слабым местам'] : []),
    work.resultsShown ? 'работа закрыта, результаты показаны ученикам'
      : work.closed ? 'работа закрыта, результаты ученикам ещё не показаны' : 'работа открыта'];
  return parts.join(' · ');
}

// The addresses the students open, each a link with the code filled in, and
// the QR code of the first; redrawn only when they change.
function showAddresses(work, addresses) {
  const list = $('workAddresses');
  const links = addresses.map((entry) => entry.link).join(' ');
  if (list.dataset.links === links) return;
  list.dataset.links = links;
  list.replaceChildren(...addresses.map((entry) => {
    const item = element('li', 'join-address');
    const link = element('a', '', entry.address);
    link.href = entry.link;
    item.append(link);
    return item;
  }));
  if (addresses.length === 0) {
    list.append(element('li', 'hint', 'Адрес сервера в сети неизвестен: его показал tiklar-class при запуске.'));
    $('workQr').hidden = true;
    return;
  }
  $('workQr').src = `/api/teacher/works/${work.id}/qr.svg?v=${encodeURIComponent(links)}`;
  $('workQr').alt = `QR-код ссылки ${addresses[0].link}`;
  $('workQr').hidden = false;
}

// A shared work asks before it changes what the students can do.
function confirmAction(text, yes) {
  const dialog = $('confirmDialog');
  setText($('confirmText'), text);
  setText($('cmdConfirmYes'), yes);
  return new Promise((resolve) => {
    const done = (answer) => {
      $('cmdConfirmYes').onclick = $('cmdConfirmNo').onclick = dialog.oncancel = null;
      dialog.close();
      resolve(answer);
    };
    $('cmdConfirmYes').onclick = () => done(true);
    $('cmdConfirmNo').onclick = () => done(false);
    dialog.oncancel = (event) => {
      event.preventDefault();
      done(false);
    };
    dialog.showModal();
    $('cmdConfirmNo').focus();
  });
}

async function closeWork() {
  if (await confirmAction('Закрыть работу? Ученики больше не смогут отвечать.', 'Закрыть работу'))
    post(`/api/teacher/works/${shownWork}/close`);
}

async function showResults() {
  if (await confirmAction('Показать результаты? Ученики увидят отметки, правильные ответы и разбор. ' +
      'Открыть эту работу снова будет нельзя.', 'Показать результаты'))
    post(`/api/teacher/works/${shownWork}/results`);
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
  const print = element('a', 'print-link', 'Печать');
  print.href = `/teacher/works/${shownWork}/print/${student.attempt}`;
  print.target = '_blank';
  item.append(label, command, copy, print);
  return item;
}

// An aimed work: what each student's variant weighs up, and why.
function showAims(work, students) {
  $('aims').hidden = !work.aimed || students.length === 0;
  const list = $('aimList');
  const key = JSON.stringify(students.map((student) => [student.attempt, student.aim]));
  if (list.dataset.key === key) return;
  list.dataset.key = key;
  list.replaceChildren(...students.map((student) => element('li', '',
    `${student.surname} ${student.name}: ${student.aim ? student.aim.why : 'обычный вариант — прошлых ответов нет'}`)));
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

// Per misreading: how many answers of the class it explains, and whose.
function showMisreadings(misreadings) {
  $('misreadings').hidden = misreadings.length === 0;
  const list = $('misreadingList');
  const key = JSON.stringify(misreadings);
  if (list.dataset.key === key) return;
  list.dataset.key = key;
  list.replaceChildren(...misreadings.map((m) =>
    element('li', '', `${m.name || m.code} — ${m.count}: ${m.students.join(', ')}`)));
}

// "2 раза", "5 раз": how often a wrong answer was given, when more than once.
function timesText(count) {
  if (count < 2) return '';
  const tens = count % 100;
  const word = count % 10 >= 2 && count % 10 <= 4 && (tens < 12 || tens > 14) ? 'раза' : 'раз';
  return ` (${count} ${word})`;
}

// The common wrong answers, each on a line of its own with the misreading it is.
function wrongAnswers(entry) {
  if (entry.wrong.length === 0) return '—';
  const list = element('ul', 'wrong-answers');
  list.append(...entry.wrong.map((wrong) => element('li', '',
    `${wrong.answer.trim()}${wrong.diagnosisName ? ` — ${wrong.diagnosisName}` : ''}${timesText(wrong.count)}`)));
  return list;
}

function summaryRow(entry, heading, className) {
  const row = element('tr', className);
  const name = element('th');
  name.scope = 'row';
  name.append(heading);
  const wrong = element('td');
  wrong.append(wrongAnswers(entry));
  // Nobody answered: no share to speak of.
  const share = entry.answered === 0 ? '—' : `${Math.round(entry.share * 100)} %`;
  row.append(name, ...[String(entry.given), String(entry.answered), String(entry.right), share]
    .map((text) => element('td', '', text)), wrong);
  return row;
}

// The groups a teacher opens to see their families.
const openGroups = new Set();
let shownFamilies = { familyGroups: [], families: [] };

function drawFamilies() {
  const rows = $('familyRows');
  const { familyGroups, families } = shownFamilies;
  const key = JSON.stringify([familyGroups, families, [...openGroups]]);
  if (rows.dataset.key === key) return;
  rows.dataset.key = key;
  const focused = document.activeElement?.dataset.group;
  rows.replaceChildren(...familyGroups.flatMap((group) => {
    const open = openGroups.has(group.group);
    const toggle = element('button', 'group-toggle', group.name);
    toggle.type = 'button';
    toggle.dataset.group = String(group.group);
    toggle.setAttribute('aria-expanded', String(open));
    toggle.addEventListener('click', () => {
      if (open) openGroups.delete(group.group);
      else openGroups.add(group.group);
      drawFamilies();
    });
    const parts = open ? families.filter((family) => family.group === group.group)
      .map((family) => summaryRow(family, family.part, 'family-part')) : [];
    return [summaryRow(group, toggle, 'family-group'), ...parts];
  }));
  if (focused) rows.querySelector(`[data-group="${focused}"]`)?.focus();
}

function showFamilies(detail) {
  shownFamilies = { familyGroups: detail.familyGroups ?? [], families: detail.families ?? [] };
  $('families').hidden = shownFamilies.familyGroups.length === 0;
  drawFamilies();
}

function showDetail(detail) {
  const { work } = detail;
  setText($('workTitle'), work.title);
  document.title = `${work.title} — Тиклар`;
  setText($('workCode'), work.code);
  setAttribute($('workCode'), 'aria-label', `Код для учеников: ${work.code.split('').join(' ')}`);
  showAddresses(work, detail.addresses ?? []);
  setText($('workInfo'), workInfo(work));
  setText($('printDate'), `Напечатано ${fullTime(new Date().toISOString())}`);
  // The button pressed gives way to the next step, which takes the focus.
  const buttons = ['cmdClose', 'cmdReopen', 'cmdResults'];
  const focused = buttons.includes(document.activeElement?.id);
  $('cmdClose').hidden = work.closed;
  $('cmdReopen').hidden = !work.closed || work.resultsShown;
  $('cmdResults').hidden = !work.closed || work.resultsShown;
  if (focused) {
    const next = buttons.find((id) => !$(id).hidden && id !== 'cmdReopen') ?? 'cmdRepeat';
    $(next).focus();
  }
  $('noStudents').hidden = detail.students.length > 0;
  liveTable.show(detail);
  showMisreadings(detail.misreadings ?? []);
  showFamilies(detail);
  showRequests(detail.requests);
  showCommands(detail.students);
  showAims(work, detail.students);
  const absent = detail.notStarted ?? [];
  $('notStarted').hidden = absent.length === 0;
  setText($('notStartedList'), absent.map((student) => `${student.surname} ${student.name}`).join(', '));
}

// The version of the shown table: the server answers 304 while it holds.
let shownTag = '';

// Asks for the shown work's detail and hands it to `show` when it changed,
// then asks again `everyMs` later, while that work is still the one shown.
async function pollWork(id, show, everyMs) {
  try {
    const { status, data, headers } =
      await api.get(`/api/teacher/works/${id}`, shownTag ? { 'If-None-Match': shownTag } : {});
    if (shownWork !== id) return;
    setText($('pageMessage'), '');
    if (status !== 304) {
      shownTag = headers.get('ETag') ?? '';
      show(data);
    }
  } catch (error) {
    if (shownWork !== id) return;
    failed(error);
    if (error.status === 401 || error.status === 404) return;
  }
  clearTimeout(pollTimer);
  pollTimer = setTimeout(() => pollWork(id, show, everyMs), everyMs);
}

function refreshWork(id) {
  return pollWork(id, showDetail, LIVE_POLL_MS);
}

function showWork(id) {
  showOnly('work');
  shownWork = id;
  shownTag = '';
  $('linkCsv').href = `/api/teacher/works/${id}/results.csv`;
  $('linkPrintAll').href = `/teacher/works/${id}/print`;
  $('linkScreen').href = `#screen/${id}`;
  refreshWork(id);
}

// The screen for the projector asks less often: only the address, the count
// of students and the state change there.
const SCREEN_POLL_MS = 3000;

function showScreenDetail(detail) {
  const { work } = detail;
  const addresses = detail.addresses ?? [];
  setText($('screenTitle'), work.title);
  document.title = `${work.code} — ${work.title}`;
  setText($('screenCode'), work.code);
  setAttribute($('screenCode'), 'aria-label', `Код работы: ${work.code.split('').join(' ')}`);
  setText($('screenAddress'), addresses.length ? addresses[0].address : '');
  setText($('screenCount'), work.closed ? 'Работа закрыта' : `Начали работу: ${detail.students.length}`);
  const qr = addresses.length ? `/api/teacher/works/${work.id}/qr.svg?v=${encodeURIComponent(addresses[0].link)}` : '';
  if ((qr && $('screenQr').getAttribute('src') !== qr) || (!qr && !$('screenQr').hidden)) {
    setAttribute($('screenQr'), 'src', qr || null);
    $('screenQr').alt = qr ? `QR-код ссылки ${addresses[0].link}` : '';
  }
  $('screenQr').hidden = !qr;
}

function showScreen(id) {
  showOnly('screen');
  shownWork = id;
  shownTag = '';
  $('linkScreenBack').href = `#work/${id}`;
  pollWork(id, showScreenDetail, SCREEN_POLL_MS);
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

// The archive's columns are those of the works list.
$('archiveTable').tHead.replaceWith($('worksTable').tHead.cloneNode(true));
fillLanguages($('newLang'));
const anyLanguage = element('option', '', 'ученик выбирает');
anyLanguage.value = '-1';
$('newLang').append(anyLanguage);

$('loginForm').addEventListener('submit', login);
$('createForm').addEventListener('submit', createWork);
$('cmdLogout').addEventListener('click', logout);
$('cmdClose').addEventListener('click', closeWork);
$('cmdReopen').addEventListener('click', () => post(`/api/teacher/works/${shownWork}/reopen`));
$('cmdResults').addEventListener('click', showResults);
$('cmdRepeat').addEventListener('click', () => repeatWork(shownWork));
$('cmdPrint').addEventListener('click', () => window.print());
$('cmdFullScreen').addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
});
window.addEventListener('hashchange', () => {
  if (!$('loginForm').hidden) return;
  route();
});

api.get('/api/teacher/session').then(route, (error) => {
  if (error.status === 401) showLogin();
  else setText($('pageMessage'), error.message);
});
