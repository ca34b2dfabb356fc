'use strict';
// The parts of the page that are hidden at start (the message box, the
// explanation) wait in templates, outside the document: the first layout
// holds only what is shown. A part joins the page when it is first asked for;
// prepare, if given, is then run once on it.

function pagePart(id, prepare) {
  const shown = document.getElementById(id);
  if (shown) return shown;
  document.body.append(document.getElementById(`${id}Part`).content);
  const part = document.getElementById(id);
  prepare?.(part);
  return part;
}
