'use strict';
// A text handed to the user as a file in the trainer's code page, without
// any request: the bytes come from the engine and leave through a blob URL.

function downloadFile(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain;charset=windows-1251' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The browser has taken its copy once the click is handled.
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}
