'use strict';
// The students' variants to print: the button prints, the browser does the rest.
document.getElementById('cmdPrint').addEventListener('click', () => window.print());
