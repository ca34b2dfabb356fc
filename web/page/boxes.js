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

// Each line of the text is a paragraph of its own, wrapped evenly where the
// screen is too narrow for it, so that no word is left alone on a line.
function showLines(text) {
  const lines = shownText(text).split('\n').map((line) => {
    const paragraph = document.createElement('span');
    paragraph.className = 'line';
    paragraph.textContent = line;
    return paragraph;
  });
  document.getElementById('boxText').replaceChildren(...lines);
}

// The focus goes back where it was when the box opened, unless that control
// has been disabled meanwhile; the caller then puts it where work goes on.
function askBox(title, text, kind, extraButtons = []) {
  const dialog = document.getElementById('box');
  const row = document.getElementById('boxButtons');
  const { buttons, escape } = BOX_BUTTONS[kind];
  const opener = document.activeElement;
  document.getElementById('boxTitle').textContent = title;
  showLines(text);
  row.replaceChildren();
  return new Promise((resolve) => {
    const close = (answer) => {
      dialog.removeEventListener('cancel', onCancel);
      dialog.close();
      if (opener instanceof HTMLElement && !opener.disabled) opener.focus();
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
