'use strict';
// The page's counterpart of the main window: the same controls, texts and two
// states, over the engine module. Idle: a new task can be drawn and the
// language chosen; Task open: the task can be answered or exported.

function startTrainer(engine) {
  const texts = engine.texts();
  const trainer = new engine.Trainer();
  const $ = (id) => document.getElementById(id);
  const locale = navigator.language;

  // ?seed=S draws the tasks of tiklar-sheet --seed S, one after another; a
  // seed that tiklar-sheet refuses draws nothing until the address is corrected.
  const seed = new URLSearchParams(window.location.search).get('seed');
  const seedRefusal = seed === null ? '' : trainer.seedSequence(wellFormed(seed));

  const progressPanel = makeProgressPanel(engine, texts, askBox);

  const languageBox = makeLanguageBox(texts.languages, (index) => trainer.setLanguage(index));

  function setTaskOpen(open) {
    $('cmdTask').disabled = open;
    languageBox.setEnabled(!open);
    $('cmdAnswer').disabled = !open;
    $('cmdFile').disabled = !open;
  }

  function showTask(taskText) {
    const lines = taskText.replace(/\r$/, '').split('\r');
    const listingStart = lines.length - trainer.listingRowCount();
    $('taskProse').textContent = lines.slice(0, listingStart).join('\n');
    $('taskListing').textContent = lines.slice(listingStart).join('\n');
  }

  // Where the focus goes when the explanation closes: where it was before,
  // unless that control has been disabled meanwhile.
  let beforeExplanation = null;
  let stepView = null;

  // The explanation joins the page when it is first shown, with its step view
  // and its controls.
  function explanationPart() {
    return pagePart('explanation', (part) => {
      stepView = makeStepView(part, texts.steps);
      $('cmdExplanationClose').addEventListener('click', closeExplanation);
      $('tabSteps').addEventListener('click', () => showTab(true));
      $('tabTable').addEventListener('click', () => showTab(false));
      part.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') closeExplanation();
      });
    });
  }

  // The step view or the full table, one click apart.
  function showTab(steps) {
    $('tabSteps').setAttribute('aria-selected', String(steps));
    $('tabTable').setAttribute('aria-selected', String(!steps));
    $('stepView').hidden = !steps;
    $('explanationText').hidden = steps;
  }

  // The engine's step session over the task last explained.
  const stepSession = {
    frame: () => JSON.parse(trainer.stepFrame()),
    go: (to) => trainer.stepGo(to),
    setSelfCheck: (on) => trainer.stepSelfCheck(on),
    answer: (guess) => trainer.stepAnswer(guess.held, wellFormed(guess.c), wellFormed(guess.firstI),
      wellFormed(guess.count), numberConventions(locale)),
  };

  function showExplanation(text, steps) {
    const dialog = explanationPart();
    if (!dialog.open) beforeExplanation = document.activeElement;
    $('explanationTitle').textContent = texts.explanationTitle;
    $('explanationText').textContent = text;
    // A wrong answer's diagnosis, above both tabs.
    const diagnosis = trainer.diagnosisLines().trimEnd();
    $('explanationDiagnosis').textContent = diagnosis;
    $('explanationDiagnosis').hidden = diagnosis === '';
    // Open first, so that a step view opening at a later pass can bring its
    // compared cells into view.
    if (!dialog.open) dialog.show();
    // Every «Разбор» opens step by step, whatever tab was looked at last.
    if (steps) showTab(true);
    stepView.show(steps, stepSession);
    document.body.classList.add('explaining');
    (steps && $('stepView').hidden === false ? $('cmdNext') : $('cmdExplanationClose')).focus();
  }

  function closeExplanation() {
    $('explanation').close();
    document.body.classList.remove('explaining');
    const back = beforeExplanation instanceof HTMLElement && !beforeExplanation.disabled ?
      beforeExplanation : workGoesOn();
    back.focus();
  }

  // The control where the student goes on: the answer while a task is open,
  // otherwise the next task.
  function workGoesOn() {
    return $('cmdTask').disabled ? $('txtAnswer') : $('cmdTask');
  }

  // «Тренировка по слабым местам» draws with the stored history's weights.
  function cmdTaskClick() {
    showTask(progressPanel.aimed() ? trainer.newAimedTask(wellFormed(progressPanel.history())) :
      trainer.newTask());
    setTaskOpen(true);
    $('txtAnswer').focus();
  }

  async function cmdAnswerClick() {
    const now = logDateTime(new Date(), locale);
    const check = trainer.check(wellFormed($('txtAnswer').value), numberConventions(locale), now.date,
      now.time);
    if (check.outcome === 'empty' || check.outcome === 'notANumber') {
      // An unchecked answer stays in the box, so that it can be corrected.
      await askBox(check.title, check.text, 'ok');
      $('txtAnswer').focus();
      return;
    }
    const historyLine = trainer.historyLine(wellFormed($('txtAnswer').value),
      Math.floor(Date.now() / 1000));
    const explanation = trainer.explanation();
    const steps = explanation ? trainer.stepListing() : null;
    const more = explanation ? [['explain', texts.explanationButton]] : [];
    more.push(['progress', texts.progressButton]);
    // The task closes at once, so that a second click checks nothing, and its
    // line is stored before the verdict is shown: leaving the page right after
    // ОК loses nothing. A log that cannot be read is not replaced by one
    // without its lines.
    setTaskOpen(false);
    const saved = await underStorageLock(() => {
      const log = readStored(STORED.results);
      return log !== null &&
        writeStored(STORED.results, engine.prependToLog(wellFormed(log), check.logLine));
    });
    const remembered = await progressPanel.remember(historyLine);
    const answer = await askBox(check.title, check.text, 'ok', more);
    $('txtAnswer').value = '';
    $('cmdTask').focus();
    // One box for what the storage could not take.
    const notInHistory = remembered ? '' : 'Ответ не записан в историю «Мои успехи».';
    if (!saved)
      await askBox(texts.errorTitle, 'Результат не сохранён в памяти браузера: она переполнена ' +
        'или недоступна.\rПрежние записи результатов не изменены.' +
        (notInHistory && `\r${notInHistory}`), 'ok');
    else if (notInHistory)
      await askBox(texts.errorTitle, `${notInHistory} Память браузера переполнена, недоступна или ` +
        'хранит под этим именем не историю; прежние ответы истории не изменены.', 'ok');
    if (answer === 'explain') showExplanation(explanation, steps);
    if (answer === 'progress') progressPanel.show();
  }

  // Cancel, or the box closed without a choice, means no entry: the engine
  // says which question comes next and what the replies lead to.
  async function askForm() {
    const shownLanguage = wellFormed(languageBox.shownText());
    const replies = [];
    for (;;) {
      const step = trainer.exportStep(shownLanguage, replies);
      if (step.question === undefined) return step.form;
      replies.push(await askBox(texts.exportTitle, step.question, step.buttons));
    }
  }

  async function cmdFileClick() {
    const form = await askForm();
    if (!form) return;
    const entry = trainer.taskEntry(form === 'all', $('chkAnswers').checked);
    setTaskOpen(false);
    $('cmdTask').focus();
    // Tasks that cannot be read are not replaced by the new entry alone.
    const { tasks, saved } = await underStorageLock(() => {
      const earlier = readStored(STORED.tasks);
      if (earlier === null) return { tasks: entry, saved: false };
      return { tasks: earlier + entry, saved: writeStored(STORED.tasks, earlier + entry) };
    });
    downloadFile(texts.tasksFile, engine.windows1251(wellFormed(tasks)));
    if (!saved)
      await askBox(texts.errorTitle, `Задание не сохранено в памяти браузера: она переполнена или ` +
        `недоступна.\rСкачанный файл «${texts.tasksFile}» его содержит, но следующие задания будут ` +
        `добавлены к прежним без него. Прежние задания не изменены.`, 'ok');
  }

  function cmdAboutClick() {
    askBox(texts.aboutTitle, texts.about, 'ok');
  }

  async function cmdResultsClick() {
    const log = readStored(STORED.results);
    if (log === null) {
      await askBox(texts.errorTitle, `Файл «${texts.resultsFile}» не скачан: память браузера, ` +
        'где хранятся результаты, недоступна.', 'ok');
      return;
    }
    downloadFile(texts.resultsFile, engine.windows1251(wellFormed(log)));
  }

  // The stand-in for the marker file beside the desktop trainer: off until
  // the user turns it on, then remembered.
  $('chkAnswers').checked = readStored(STORED.withAnswers) === '1';
  $('chkAnswers').addEventListener('change', (event) =>
    writeStored(STORED.withAnswers, event.target.checked ? '1' : ''));

  $('cmdTask').addEventListener('click', cmdTaskClick);
  $('cmdAnswer').addEventListener('click', cmdAnswerClick);
  $('cmdFile').addEventListener('click', cmdFileClick);
  $('cmdAbout').addEventListener('click', cmdAboutClick);
  $('cmdResults').addEventListener('click', cmdResultsClick);
  $('cmdProgress').addEventListener('click', () => progressPanel.show());
  // As in the desktop trainer, F8 opens «Мои успехи».
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F8') {
      event.preventDefault();
      progressPanel.show();
    }
  });

  setTaskOpen(false);
  languageBox.choose(0);
  $('txtAnswer').focus();
  if (seedRefusal) {
    $('cmdTask').disabled = true;
    askBox(texts.errorTitle, seedRefusal, 'ok');
  }
  document.body.dataset.ready = 'true';
}

tiklarEngine.then(startTrainer);
