'use strict';
// The explanation step by step, as the desktop's step view shows it: the
// listing with the rows that run highlighted, the cells of A, c before and
// after and the engine's sentence for each step, with «Назад» / «Дальше» and
// ←, →, Home, End. With «Проверь себя» on, the student first says whether the
// condition holds and what c becomes; the engine checks both. Nothing of it
// is stored.

function makeStepView(engine, trainer, locale) {
  const $ = (id) => document.getElementById(id);
  let shown = null; // {listing, lowBound, steps}
  let current = 0;
  let results = []; // per step: true, false, or null while unanswered
  let verdicts = [];

  const asks = (step) => step.held !== null || step.asksC;
  const revealed = (n) => !$('chkSelfCheck').checked || !asks(shown.steps[n]) || results[n] !== null;

  function element(tag, text, className) {
    const made = document.createElement(tag);
    made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  function showListing(rows) {
    $('stepListing').replaceChildren(...shown.listing.map((row, n) =>
      element('span', row, rows.includes(n) ? 'runs' : '')));
  }

  function showCells(step, open) {
    const table = $('stepArray');
    table.hidden = step.before.length === 0;
    const index = (n) => shown.lowBound + n;
    const row = (caption, cells) => {
      const tr = document.createElement('tr');
      tr.append(element('th', caption), ...cells);
      return tr;
    };
    const head = document.createElement('thead');
    head.append(row('i', step.before.map((_, n) => element('td', String(index(n))))));
    const body = document.createElement('tbody');
    body.append(row('до прохода', step.before.map((value, n) =>
      element('td', String(value), step.compared.includes(index(n)) ? 'compared' : ''))));
    if (open)
      body.append(row('после', step.after.map((value, n) =>
        element('td', String(value), step.exchanged.includes(index(n)) ? 'exchanged' : ''))));
    table.replaceChildren(head, body);
  }

  function showStep() {
    const step = shown.steps[current];
    const open = revealed(current);
    showListing(open ? step.rows : step.rows.slice(0, 1));
    showCells(step, open);
    $('stepC').textContent = !open ? `c до прохода: ${step.cBefore}`
      : step.cBefore === step.cAfter ? `c = ${step.cAfter}, не меняется`
      : `c: было ${step.cBefore}, стало ${step.cAfter}`;
    $('stepSentence').textContent = open ? step.sentence : '';
    $('stepSentence').hidden = !open;
    $('guessPanel').hidden = open;
    if (!open) {
      $('guessCondition').hidden = step.held === null;
      $('optYes').checked = false;
      $('optNo').checked = false;
      $('txtC').value = '';
    }
    $('stepVerdict').textContent = verdicts[current];
    $('stepPosition').textContent = `Шаг ${current + 1} из ${shown.steps.length}`;
    const focused = document.activeElement;
    $('cmdBack').disabled = current === 0;
    $('cmdNext').disabled = current + 1 >= shown.steps.length || !open;
    // A button disabled under the focus would drop it to the page, out of reach
    // of the keys; the panel keeps it.
    if (focused?.disabled) $('explanation').focus();
    const asked = shown.steps.filter(asks).length;
    const answered = shown.steps.every((s, n) => !asks(s) || results[n] !== null);
    const right = results.filter((result) => result === true).length;
    const score = $('chkSelfCheck').checked && answered && asked > 0;
    $('stepScore').textContent = score ? engine.selfCheckScore(right, asked) : '';
  }

  // Every step starts unanswered, from the first.
  function start() {
    results = shown.steps.map(() => null);
    verdicts = shown.steps.map(() => '');
    current = 0;
    showStep();
  }

  function go(to) {
    if (!shown) return;
    // A step the student is to answer first is not passed over.
    let target = Math.max(0, Math.min(to, shown.steps.length - 1));
    for (let n = current; n < target; ++n)
      if (!revealed(n)) target = n;
    current = target;
    showStep();
  }

  function answerStep() {
    if (!shown || revealed(current)) return;
    const held = $('optYes').checked ? true : $('optNo').checked ? false : null;
    const verdict = trainer.checkStep(current, held, $('txtC').value, numberConventions(locale));
    const text = verdict.text.replaceAll('\r', '\n');
    if (!verdict.read) {
      $('stepVerdict').textContent = text;
      return;
    }
    results[current] = verdict.right;
    verdicts[current] = text;
    showStep();
    $('cmdNext').focus();
  }

  const keys = { ArrowLeft: () => current - 1, ArrowRight: () => current + 1, Home: () => 0,
    End: () => shown.steps.length - 1 };
  $('explanation').addEventListener('keydown', (event) => {
    // The line being typed and the да / нет choice keep the keys for themselves.
    if ($('stepView').hidden || event.target.matches('input[type="text"], input[type="radio"]')) return;
    const to = keys[event.key];
    if (!to || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    go(to());
  });
  $('cmdBack').addEventListener('click', () => go(current - 1));
  $('cmdNext').addEventListener('click', () => go(current + 1));
  $('chkSelfCheck').addEventListener('change', () => shown && start());
  $('cmdGuess').addEventListener('click', answerStep);
  $('txtC').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    // Else the key would go on to press «Дальше», which takes the focus.
    event.preventDefault();
    answerStep();
  });

  return {
    show(steps) {
      shown = steps;
      if (shown) start();
    },
  };
}
