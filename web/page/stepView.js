'use strict';
// The explanation step by step, as the desktop's step view shows it: the
// listing with the rows that run highlighted, the cells of A, c before and
// after and the sentence of each step, with «Назад» / «Дальше» and ←, →, Home,
// End, and «Проверь себя». The rules and the texts are the session's: it gives
// the frame of the current step (the fields of the engine's StepFrame, with
// `step` and `count`), and takes go(to), setSelfCheck(on) and answer(held,
// typed) → {read, right, text}. This script only lays the frame out.
// keysFrom is the element whose keys step through the passes.

function makeStepView(keysFrom) {
  const $ = (id) => document.getElementById(id);
  let listing = [];
  let session = null;
  let frame = null;

  function element(tag, text, className) {
    const made = document.createElement(tag);
    made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  function showListing() {
    $('stepListing').replaceChildren(...listing.map((row, n) =>
      element('span', row, frame.rows.includes(n) ? 'runs' : '')));
  }

  function showCells() {
    const table = $('stepArray');
    table.hidden = frame.before.length === 0;
    const index = (n) => frame.lowBound + n;
    const row = (caption, cells) => {
      const tr = document.createElement('tr');
      tr.append(element('th', caption), ...cells);
      return tr;
    };
    const head = document.createElement('thead');
    head.append(row('i', frame.before.map((_, n) => element('td', String(index(n))))));
    const body = document.createElement('tbody');
    body.append(row('до прохода', frame.before.map((value, n) =>
      element('td', String(value), frame.compared.includes(index(n)) ? 'compared' : ''))));
    if (frame.after.length > 0)
      body.append(row('после', frame.after.map((value, n) =>
        element('td', String(value), frame.exchanged.includes(index(n)) ? 'exchanged' : ''))));
    table.replaceChildren(head, body);
  }

  function showStep() {
    frame = session.frame();
    showListing();
    showCells();
    $('stepC').textContent = frame.c;
    $('stepSentence').textContent = frame.sentence;
    $('stepSentence').hidden = frame.guessing;
    $('guessPanel').hidden = !frame.guessing;
    if (frame.guessing) {
      $('guessCondition').hidden = !frame.asksCondition;
      $('optYes').checked = false;
      $('optNo').checked = false;
      $('txtC').value = '';
    }
    $('stepVerdict').textContent = frame.verdict.replaceAll('\r', '\n');
    $('stepPosition').textContent = frame.position;
    const focused = document.activeElement;
    $('cmdBack').disabled = !frame.canBack;
    $('cmdNext').disabled = !frame.canNext;
    // A button disabled under the focus would drop it to the page, out of reach
    // of the keys; the panel keeps it.
    if (focused?.disabled) keysFrom.focus();
    $('stepScore').textContent = frame.score;
  }

  function go(to) {
    if (!session) return;
    session.go(to);
    showStep();
  }

  function answerStep() {
    if (!session || !frame.guessing) return;
    const held = $('optYes').checked ? true : $('optNo').checked ? false : null;
    const verdict = session.answer(held, $('txtC').value);
    if (!verdict.read) {
      $('stepVerdict').textContent = verdict.text.replaceAll('\r', '\n');
      return;
    }
    showStep();
    $('cmdNext').focus();
  }

  const keys = { ArrowLeft: () => frame.step - 1, ArrowRight: () => frame.step + 1, Home: () => 0,
    End: () => frame.count - 1 };
  keysFrom.addEventListener('keydown', (event) => {
    // The line being typed and the да / нет choice keep the keys for themselves.
    if (!session || $('stepView').hidden ||
        event.target.matches('input[type="text"], input[type="radio"]')) return;
    const to = keys[event.key];
    if (!to || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    go(to());
  });
  $('cmdBack').addEventListener('click', () => go(frame.step - 1));
  $('cmdNext').addEventListener('click', () => go(frame.step + 1));
  $('chkSelfCheck').addEventListener('change', () => {
    if (!session) return;
    session.setSelfCheck($('chkSelfCheck').checked);
    showStep();
  });
  $('cmdGuess').addEventListener('click', answerStep);
  $('txtC').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    // Else the key would go on to press «Дальше», which takes the focus.
    event.preventDefault();
    answerStep();
  });

  return {
    // rows: the listing; null shows nothing.
    show(rows, stepSession) {
      listing = rows ?? [];
      session = rows ? stepSession : null;
      if (!session) return;
      session.setSelfCheck($('chkSelfCheck').checked);
      showStep();
    },
  };
}
