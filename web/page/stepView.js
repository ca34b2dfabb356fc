'use strict';
// The explanation step by step, as the desktop's step view shows it: the
// listing with the condition row framed, the rows that ran filled and the
// loop's row marked with i, the cells of A, c and the other variables and the
// sentence of each step, with «Назад» / «Дальше» and ←, →, Home, End, and
// «Проверь себя». The rules and the texts are the session's: it gives the
// frame of the current step (the fields of the engine's StepFrame, with `step`
// and `count`), and takes go(to), setSelfCheck(on) and answer(guess) → {read,
// right, text}, guess being {held, c, firstI, count}; a session without
// setSelfCheck offers no check. This script only lays the frame out, on the
// web page and on the class page alike. keysFrom is the element whose keys
// step through the passes.

// The controls, put into the page's empty #stepView: the same on every page,
// with the texts the engine gives (the same as the desktop window's); the
// self-check's access key is the letter after its '&'.
function stepViewControls(t) {
  const [beforeKey, fromKey] = t.selfCheck.split('&');
  const key = fromKey[0];
  return `
<pre id="stepListing" class="scrolls"></pre>
<div id="stepCells" class="cells scrolls"><table id="stepArray"></table></div>
<p class="stepVariables"><span id="stepC"></span><span id="stepVariables"></span></p>
<p id="stepSentence" aria-live="polite"></p>
<p id="stepParting" class="parting" hidden></p>
<div id="guessPanel" hidden>
    <span id="guessCondition"><span>${t.heldQuestion}</span>
      <label><input id="optYes" type="radio" name="guessHeld"> ${t.yes}</label>
      <label><input id="optNo" type="radio" name="guessHeld"> ${t.no}</label></span>
    <span id="guessFirstI"><label for="txtFirstI">${t.firstHeldQuestion}</label>
      <input id="txtFirstI" class="number" type="text" autocomplete="off" inputmode="decimal"></span>
    <span id="guessCount"><label for="txtCount">${t.heldCountQuestion}</label>
      <input id="txtCount" class="number" type="text" autocomplete="off" inputmode="decimal"></span>
    <span id="guessC"><label for="txtC">${t.newCQuestion}</label>
      <input id="txtC" class="number" type="text" autocomplete="off" inputmode="decimal"></span>
    <button id="cmdGuess" type="button">${t.guessButton}</button>
</div>
<p id="stepVerdict" aria-live="polite"></p>
<div class="stepButtons">
    <button id="cmdBack" type="button">${t.backButton}</button>
    <span id="stepPosition"></span>
    <button id="cmdNext" type="button">${t.nextButton}</button>
    <label class="selfCheck"><input id="chkSelfCheck" type="checkbox" accesskey="${key.toLowerCase()}"> ${beforeKey}<u>${key}</u>${fromKey.slice(1)}</label>
</div>
<p id="stepScore"></p>`;
}

// texts: the step view's texts, as the engine gives them.
function makeStepView(keysFrom, texts) {
  const $ = (id) => document.getElementById(id);
  $('stepView').innerHTML = stepViewControls(texts);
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
    $('stepListing').replaceChildren(...listing.map((row, n) => {
      const shown = element('span', row,
        n === frame.conditionRow ? 'condition' : frame.rows.includes(n) ? 'runs' : '');
      if (n === frame.loopRow && frame.loopMark) shown.append(element('span', `   ← ${frame.loopMark}`, 'mark'));
      return shown;
    }));
  }

  // The strip scrolls so that the compared cells stand clear of the captions.
  function bringComparedIntoView() {
    const strip = $('stepCells');
    const compared = [...strip.querySelectorAll('td.compared')];
    if (compared.length === 0) return;
    const box = strip.getBoundingClientRect();
    const last = compared[compared.length - 1].getBoundingClientRect();
    if (last.right > box.right) strip.scrollLeft += last.right - box.right + 4;
    const captions = strip.querySelector('th').getBoundingClientRect().right;
    const left = compared[0].getBoundingClientRect().left;
    if (left < captions) strip.scrollLeft -= captions - left + 4;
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
    const [indexRow, beforeRow, afterRow] = texts.rowCaptions;
    head.append(row(indexRow, frame.before.map((_, n) => element('td', String(index(n))))));
    const body = document.createElement('tbody');
    body.append(row(beforeRow, frame.before.map((value, n) =>
      element('td', String(value), frame.compared.includes(index(n)) ? 'compared' : ''))));
    if (frame.after.length > 0)
      body.append(row(afterRow, frame.after.map((value, n) =>
        element('td', String(value), frame.exchanged.includes(index(n)) ? 'exchanged' : ''))));
    table.replaceChildren(head, body);
    bringComparedIntoView();
  }

  function showStep() {
    frame = session.frame();
    showListing();
    showCells();
    $('stepC').textContent = frame.c;
    $('stepVariables').textContent = frame.variables;
    $('stepSentence').textContent = frame.sentence;
    $('stepSentence').hidden = frame.guessing;
    // Where the student's reading leaves the program's run: c in both.
    const parting = $('stepParting');
    if (parting) {
      parting.textContent = frame.parting ?? '';
      parting.hidden = !frame.parting;
    }
    $('guessPanel').hidden = !frame.guessing;
    if (frame.guessing) {
      $('guessCondition').hidden = !frame.asksCondition;
      $('guessFirstI').hidden = !frame.asksFirstI;
      $('guessCount').hidden = !frame.asksCount;
      $('guessC').hidden = !frame.asksC;
      $('optYes').checked = false;
      $('optNo').checked = false;
      for (const id of ['txtFirstI', 'txtCount', 'txtC']) $(id).value = '';
    }
    $('stepVerdict').textContent = frame.verdict.replaceAll('\r', '\n');
    $('stepPosition').textContent = frame.position;
    const focused = document.activeElement;
    $('cmdBack').disabled = !frame.canBack;
    $('cmdNext').disabled = !frame.canNext;
    // A button disabled under the focus would drop it to the page, out of reach
    // of the keys: it goes to the step's first question, else to the panel.
    if (focused?.disabled) focusWhereTheStepsGoOn();
    $('stepScore').textContent = frame.score;
  }

  function focusWhereTheStepsGoOn() {
    if (frame.canNext) $('cmdNext').focus();
    else if (frame.guessing)
      $(frame.asksCondition ? 'optYes' : frame.asksFirstI ? 'txtFirstI' : frame.asksCount ? 'txtCount' : 'txtC').focus();
    else keysFrom.focus();
  }

  function go(to) {
    if (!session) return;
    session.go(to);
    showStep();
  }

  function answerStep() {
    if (!session || !frame.guessing) return;
    const verdict = session.answer({
      held: $('optYes').checked ? true : $('optNo').checked ? false : null,
      c: $('txtC').value, firstI: $('txtFirstI').value, count: $('txtCount').value,
    });
    if (!verdict.read) {
      $('stepVerdict').textContent = verdict.text.replaceAll('\r', '\n');
      return;
    }
    showStep();
    focusWhereTheStepsGoOn();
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
  for (const id of ['txtFirstI', 'txtCount', 'txtC'])
    $(id).addEventListener('keydown', (event) => {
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
      $('chkSelfCheck').closest('label').hidden = !session.setSelfCheck;
      if (session.setSelfCheck) session.setSelfCheck($('chkSelfCheck').checked);
      showStep();
    },
  };
}
