'use strict';
// What both pages show: texts set as text, nodes changed only where they
// differ, the language and mode names, times in the Russian form.

// The trainer's texts break lines with a lone CR; the pages break at LF.
function shownText(text) {
  return String(text).replace(/\r\n?/g, '\n');
}

// An element with its class and text; user texts never become markup.
function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined && text !== null) node.textContent = shownText(text);
  return node;
}

// Changes a node only where its value differs, so that a table redrawn every
// second keeps its focus, its selection and the tooltip under the mouse.
function setText(node, text) {
  const value = text === null || text === undefined ? '' : shownText(text);
  if (node.textContent !== value) node.textContent = value;
}

function setAttribute(node, name, value) {
  if (value === null || value === undefined) node.removeAttribute(name);
  else if (node.getAttribute(name) !== value) node.setAttribute(name, value);
}

// LANGUAGE_NAMES comes from /assets/languages.js, which the server writes.
const MODE_NAMES = { training: 'Тренировка', test: 'Контрольная' };

function languageName(index) {
  return index >= 0 && index < LANGUAGE_NAMES.length ? LANGUAGE_NAMES[index] : 'ученик выбирает';
}

function fillLanguages(select) {
  LANGUAGE_NAMES.forEach((name, index) => {
    const option = element('option', '', name);
    option.value = String(index);
    select.append(option);
  });
}

// "14:05" for today, "21.12.2026, 14:05" for another day; the full time in the title.
function shortTime(iso) {
  if (!iso) return '';
  const time = new Date(iso);
  if (Number.isNaN(time.getTime())) return iso;
  const clock = time.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' });
  const today = new Date().toDateString() === time.toDateString();
  return today ? clock : `${time.toLocaleDateString('ru-RU')}, ${clock}`;
}

function fullTime(iso) {
  const time = new Date(iso);
  return Number.isNaN(time.getTime()) ? iso : time.toLocaleString('ru-RU');
}

// "только что", "2 мин назад", "1 ч 5 мин назад", by the server's clock (the
// Date of its last answer tells how far this machine's clock is off).
function timeAgo(iso) {
  const minutes = Math.floor((Date.now() + api.clockOffset - Date.parse(iso)) / 60000);
  if (Number.isNaN(minutes)) return '';
  if (minutes < 1) return 'только что';
  if (minutes < 60) return `${minutes} мин назад`;
  const rest = minutes % 60;
  return `${Math.floor(minutes / 60)} ч${rest ? ` ${rest} мин` : ''} назад`;
}
