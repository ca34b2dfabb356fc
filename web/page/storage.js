'use strict';
// The files of the desktop trainer, kept in the browser's local storage as
// texts. Storage may be refused (a browser's privacy settings) or full: a
// read then gives nothing and a write reports false, and whatever was stored
// before stays as it was, since one setItem either replaces a value or fails.

const STORED = {
  results: 'tiklar.results',
  tasks: 'tiklar.tasks',
  withAnswers: 'tiklar.withAnswers',
};

function readStored(key) {
  try {
    return window.localStorage.getItem(key) ?? '';
  } catch {
    return '';
  }
}

function writeStored(key, value) {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}
