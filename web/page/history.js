'use strict';
// «Мои успехи» in the page: the history of answers kept in the browser's
// storage in the trainer's own file format, the panel that shows it, saving
// it as a file and reading such a file back. The engine reads and writes the
// format and says what the panel shows; this only lays it out.

function makeProgressPanel(engine, texts, askBox) {
  const $ = (id) => document.getElementById(id);

  function storedHistory() {
    return readStored(STORED.history);
  }

  function panel() {
    return pagePart('progress', (part) => {
      $('progressTitle').textContent = texts.progressTitle;
      $('progressEmpty').textContent = texts.progressEmpty;
      $('progressMisreadingsHeading').textContent = texts.misreadingsHeading;
      $('progressWeeksHeading').textContent = texts.weeksHeading;
      $('chkAimedText').textContent = texts.aimedPractice;
      fillHeader($('progressFamilies'), texts.familyColumns);
      fillHeader($('progressMisreadings'), texts.misreadingColumns);
      $('chkAimed').checked = aimed();
      $('chkAimed').addEventListener('change', (event) =>
        writeStored(STORED.aimed, event.target.checked ? '1' : ''));
      $('cmdHistorySave').addEventListener('click', save);
      $('historyFileInput').addEventListener('change', readFile);
      $('cmdProgressClose').addEventListener('click', () => part.close());
      part.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') part.close();
      });
    });
  }

  function fillHeader(table, columns) {
    const row = document.createElement('tr');
    for (const column of columns) {
      const cell = document.createElement('th');
      cell.textContent = column;
      row.append(cell);
    }
    table.tHead.replaceChildren(row);
  }

  function fillRows(table, rows, cells) {
    table.tBodies[0].replaceChildren(...rows.map((row) => {
      const line = document.createElement('tr');
      for (const [text, number] of cells(row)) {
        const cell = document.createElement('td');
        cell.textContent = text;
        if (number) cell.className = 'number';
        line.append(cell);
      }
      return line;
    }));
  }

  function lastTime(seconds) {
    return new Date(seconds * 1000).toLocaleString('ru-RU', {
      day: 'numeric', month: 'long', year: 'numeric', hour: '2-digit', minute: '2-digit' });
  }

  function show() {
    const dialog = panel();
    const history = storedHistory();
    const progress = engine.progress(utf8Bytes(history ?? ''));
    const error = history === null ? 'Память браузера, где хранится история ответов, недоступна.' :
      progress.error ?? '';
    const empty = error === '' && progress.families.length === 0;
    $('progressError').textContent = error;
    $('progressError').hidden = error === '';
    $('progressEmpty').hidden = !empty;
    $('progressResults').hidden = empty || error !== '';
    $('progressSummary').textContent = progress.summary ?? '';
    if (!progress.error) {
      fillRows($('progressFamilies'), progress.families, (f) => [[f.name], [f.answered, true],
        [f.right, true], [f.share, true], [f.trend], [f.misreading]]);
      fillRows($('progressMisreadings'), progress.misreadings, (m) => [[m.sentence],
        [m.made, true], [lastTime(m.last)]]);
      // No misreading made yet: neither its heading nor an empty table.
      $('progressMisreadings').hidden = progress.misreadings.length === 0;
      $('progressMisreadingsHeading').hidden = progress.misreadings.length === 0;
      // The picture is the engine's own markup, with no text from outside.
      $('progressChart').innerHTML = progress.chart;
    }
    if (!dialog.open) dialog.show();
    $('cmdProgressClose').focus();
  }

  function aimed() {
    return readStored(STORED.aimed) === '1';
  }

  function save() {
    const history = storedHistory();
    if (history === null) {
      askBox(texts.errorTitle, 'История не сохранена: память браузера недоступна.', 'ok');
      return;
    }
    const text = history || engine.emptyHistory();
    const url = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = texts.historyFile;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  async function readFile(event) {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    const saved = await file.text();
    const outcome = await underStorageLock(() => {
      const history = storedHistory();
      if (history === null) return { error: 'Память браузера, где хранится история, недоступна.' };
      const merged = engine.historyMerge(wellFormed(history), wellFormed(saved));
      if (merged.error) return merged;
      if (!writeStored(STORED.history, merged.text))
        return { error: 'История не сохранена в памяти браузера: она переполнена или недоступна.' };
      return merged;
    });
    await askBox(outcome.error ? texts.errorTitle : texts.progressTitle, outcome.error ??
      (outcome.added ? `Добавлено ответов: ${outcome.added}.` :
        'Все ответы из этого файла уже есть в истории.'), 'ok');
    show();
  }

  // One more record, stored under the lock every tab shares; false when the
  // storage cannot take it or holds something that is no history.
  function remember(line) {
    if (line === '') return Promise.resolve(true);
    return underStorageLock(() => {
      const history = storedHistory();
      if (history === null) return false;
      const longer = engine.historyAppend(wellFormed(history), line);
      return longer !== null && writeStored(STORED.history, longer);
    });
  }

  return { show, aimed, remember, history: () => storedHistory() ?? '' };
}
