'use strict';
// The browser's regional conventions, which stand in for the system locale of
// the desktop trainer: how numbers are written and how the results log shows
// the date and the time.

function numberConventions(locale) {
  const parts = new Intl.NumberFormat(locale, { useGrouping: true }).formatToParts(-1234567.5);
  const part = (type) => parts.find((p) => p.type === type)?.value ?? '';
  const plus = new Intl.NumberFormat(locale, { signDisplay: 'always' })
    .formatToParts(1).find((p) => p.type === 'plusSign')?.value ?? '';
  return {
    decimalPoint: part('decimal'),
    groupSeparator: part('group'),
    negativeSign: part('minusSign'),
    positiveSign: plus,
  };
}

// The short date and the time with seconds. Some languages put a narrow
// no-break space before AM/PM, which the log's code page lacks.
function logDateTime(now, locale) {
  const plain = (text) => text.replace(/\u202f/g, ' ');
  return {
    date: plain(new Intl.DateTimeFormat(locale, { dateStyle: 'short' }).format(now)),
    time: plain(new Intl.DateTimeFormat(locale, { timeStyle: 'medium' }).format(now)),
  };
}
