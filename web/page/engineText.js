'use strict';
// Texts cross into the engine as UTF-8. A JavaScript string may hold a lone
// half of a surrogate pair (a stored text cut in the middle of a character, a
// pasted fragment); the crossing would then swallow the character after it.
// Each lone half becomes U+FFFD, as the desktop's reading of a broken
// character does, and its neighbours stay.

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

function wellFormed(text) {
  return text.replace(LONE_SURROGATE, '\uFFFD');
}

// A long text handed over as its UTF-8 bytes: the browser's encoder is many
// times faster than the crossing's own, copies the text once, and turns each
// lone half into U+FFFD as wellFormed does.
function utf8Bytes(text) {
  return new TextEncoder().encode(text);
}
