'use strict';
// The students' variants to print. Each variant (and each key) is laid out
// on whole pages of its own, the tasks that fit on a page together, and one
// that ends on an odd page gets a blank one after it: printed on both sides
// of the sheets, every student's variant starts on a sheet of its own.

// The height of a page's text in millimetres: A4 less the margins of @page in
// print.css, and a little less for what the measuring on the screen misses.
const PAGE_TEXT_MM = 267 * 0.95;

function pixelsPerMillimetre() {
  const probe = document.createElement('div');
  probe.style.height = '100mm';
  document.body.append(probe);
  const pixels = probe.getBoundingClientRect().height / 100;
  probe.remove();
  return pixels;
}

// A block with its margins, as it stands on the screen at the print's width.
function blockHeight(block) {
  const style = getComputedStyle(block);
  return block.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
}

function sheetPage(className = '') {
  const page = document.createElement('div');
  page.className = `sheet-page ${className}`.trim();
  return page;
}

function layOutPages() {
  const pageHeight = PAGE_TEXT_MM * pixelsPerMillimetre();
  const articles = [...document.querySelectorAll('article.variant, article.key')];
  articles.forEach((article, index) => {
    const blocks = [...article.children].map((block) => [block, blockHeight(block)]);
    const pages = [];
    let used = 0;
    for (const [block, height] of blocks) {
      if (pages.length === 0 || (used > 0 && used + height > pageHeight)) {
        pages.push(sheetPage());
        used = 0;
      }
      pages.at(-1).append(block);
      used += height;
    }
    if (pages.length % 2 === 1 && index < articles.length - 1) pages.push(sheetPage('blank-page'));
    article.replaceChildren(...pages);
    article.dataset.pages = String(pages.length);
  });
  document.body.dataset.laidOut = 'true';
}

document.getElementById('cmdPrint').addEventListener('click', () => window.print());
// Measured once the fonts the print uses are there.
document.fonts.ready.then(layOutPages);
