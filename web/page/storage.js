'use strict';
// The files of the desktop trainer, kept in the browser's local storage as
// texts. Storage may be refused (a browser's privacy settings) or full: a
// read then gives null and a write reports false, and whatever was stored
// before stays as it was, since one setItem either replaces a value or fails.

const STORED = {
  results: 'tiklar.results',
  tasks: 'tiklar.tasks',
  withAnswers: 'tiklar.withAnswers',
  history: 'tiklar.history',
  aimed: 'tiklar.aimed',
};

// '' for a text not stored yet.
function readStored(key) {
  try {
    return window.localStorage.getItem(key) ?? '';
  } catch {
    return null;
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

// Every read-add-write of the storage runs as work under one lock shared by
// all tabs of the page (the storage is shared by them too), so that two tabs
// clicking at the same moment both keep what they add. A browser without the
// Web Locks API runs the work at once.
function underStorageLock(work) {
  const once = workDoneOnce(work);
  if (!navigator.locks) return Promise.resolve().then(once);
  return navigator.locks.request(STORAGE_LOCK, async () => {
    if (once.done) return once();
    await catchUpWithTheLastTurn();
    const result = once();
    announceTurn();
    return result;
  });
}

// Work asked for whose turn under the lock has not come yet. A tab that is
// left at that moment (reloaded, closed, taken to another address) does it as
// it goes, without the lock, rather than lose it: the storage takes a write at
// once, and a turn is seldom waited for longer than a few milliseconds.
const waitingWork = new Set();

function workDoneOnce(work) {
  let result;
  const once = () => {
    if (!once.done) {
      once.done = true;
      waitingWork.delete(once);
      result = work();
    }
    return result;
  };
  once.done = false;
  waitingWork.add(once);
  return once;
}

window.addEventListener('pagehide', () => {
  for (const work of [...waitingWork]) work();
});

// A browser keeps a copy of the storage in every tab and tells the other tabs
// of a change a moment later, on a way of its own that the lock does not wait
// for: the next holder could still read the text as it was before. So every
// turn under the lock is counted in the storage, and the tab that took it
// announces its number with a lock of that name, held until its next turn; the
// next holder waits until its copy has come that far. A turn that never arrives
// (its tab was closed at that moment) is waited for two seconds at most.
const STORAGE_LOCK = 'tiklar.storage';
const TURN_KEY = 'tiklar.turn';
const TURN_LOCK = 'tiklar.turn.';
let endAnnouncement = null;

function storedTurn() {
  return Number(readStored(TURN_KEY)) || 0;
}

async function catchUpWithTheLastTurn() {
  const { held, pending } = await navigator.locks.query();
  const announced = Math.max(0, ...[...held, ...pending]
    .filter(({ name }) => name.startsWith(TURN_LOCK))
    .map(({ name }) => Number(name.slice(TURN_LOCK.length))));
  const giveUp = Date.now() + 2000;
  while (storedTurn() < announced && Date.now() < giveUp)
    await new Promise((resolve) => setTimeout(resolve, 5));
}

function announceTurn() {
  const turn = storedTurn() + 1;
  if (!writeStored(TURN_KEY, String(turn))) return;
  if (endAnnouncement) endAnnouncement();
  navigator.locks.request(`${TURN_LOCK}${turn}`, { mode: 'shared' },
    () => new Promise((resolve) => { endAnnouncement = resolve; }));
}
