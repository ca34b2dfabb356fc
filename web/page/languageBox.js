'use strict';
// cmbLPr: a drop-down box with an editable text field. Only an entry chosen
// from the list, or stepped to with the arrow keys, sets the language; typing
// changes the shown text alone, which the export's first question repeats.

function makeLanguageBox(names, onChoose) {
  const field = document.getElementById('cmbLPr');
  const opener = document.getElementById('cmbLPrOpen');
  const list = document.getElementById('cmbLPrList');
  let chosen = 0;

  // The entries are built when the list is first shown.
  function fillList() {
    names.forEach((name, index) => {
      const item = document.createElement('li');
      item.setAttribute('role', 'option');
      item.id = `cmbLPrEntry${index}`;
      item.textContent = name;
      // Chosen before the field loses its focus to the list.
      item.addEventListener('mousedown', (event) => {
        event.preventDefault();
        choose(index);
        showList(false);
      });
      list.append(item);
    });
    markChosen();
  }

  function markChosen() {
    for (const item of list.children)
      item.setAttribute('aria-selected', String(item.id === `cmbLPrEntry${chosen}`));
  }

  function showList(shown) {
    if (shown && list.children.length === 0) fillList();
    list.hidden = !shown;
    field.setAttribute('aria-expanded', String(shown));
  }

  function choose(index) {
    chosen = index;
    field.value = names[index];
    markChosen();
    onChoose(index);
  }

  opener.addEventListener('mousedown', (event) => {
    event.preventDefault();
    if (field.disabled) return;
    field.focus();
    showList(list.hidden);
  });
  field.addEventListener('keydown', (event) => {
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (step !== undefined) {
      event.preventDefault();
      choose(Math.min(names.length - 1, Math.max(0, chosen + step)));
    } else if (event.key === 'Escape' || event.key === 'Enter') {
      showList(false);
    }
  });
  field.addEventListener('blur', () => showList(false));

  return {
    choose,
    shownText: () => field.value,
    setEnabled(enabled) {
      field.disabled = !enabled;
      opener.disabled = !enabled;
      if (!enabled) showList(false);
    },
  };
}
