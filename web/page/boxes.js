'use strict';
// The trainer's modal message boxes inside the page: a title, a text whose
// lines are separated by CR, and buttons without icons. Each box resolves to
// the button chosen; Escape gives the box's escape answer, as on the desktop
// (Cancel, else No, else OK).

const BOX_BUTTONS = {
  ok: { buttons: [['ok', 'ОК']], escape: 'ok' },
  yesNo: { buttons: [['yes', 'Да'], ['no', 'Нет']], escape: 'no' },
  yesNoCancel: { buttons: [['yes', 'Да'], ['no', 'Нет'], ['cancel', 'Отмена']], escape: 'cancel' },
};

// Lines of the trainer's texts end with a lone CR; the page breaks at LF.
function shownText(text) {
  return text.replace(/\r\n?/g, '\n');
}

function askBox(title, text, kind, extraButtons = []) {
  const dialog = pagePart('box');
  const row = document.getElementById('boxButtons');
  const { buttons, escape } = BOX_BUTTONS[kind];
  document.getElementById('boxTitle').textContent = title;
  document.getElementById('boxText').textContent = shownText(text);
  row.replaceChildren();
  return new Promise((resolve) => {
    const close = (answer) => {
      dialog.removeEventListener('cancel', onCancel);
      dialog.close();
      resolve(answer);
    };
    const onCancel = (event) => {
      event.preventDefault();
      close(escape);
    };
    for (const [answer, caption] of [...buttons, ...extraButtons]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.answer = answer;
      button.textContent = caption;
      button.addEventListener('click', () => close(answer));
      row.append(button);
    }
    dialog.addEventListener('cancel', onCancel);
    dialog.showModal();
    row.firstElementChild.focus();
  });
}
