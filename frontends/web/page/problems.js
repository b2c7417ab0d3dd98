// The problems of the issue and of the page's address, below the controls.

import {$, state} from './page_state.js';

const problems = {
  address: [],  // what is wrong in the page's address, named with the issue's
  // What is shown, as a function that gives it in the page's language, so
  // that a switch of language shows it anew.
  words: null,
  nothingShown: false,
};

// The problems below the controls; where the page shows no
// magazine at all (nothingShown), what kept it from one is written over
// the empty screen.
// lines: the lines, or a function that gives them in the page's language.
export function ShowProblems(lines, nothingShown = false) {
  const words = typeof lines === 'function' ? lines : () => lines;
  problems.words = words;
  problems.nothingShown = nothingShown;
  const shown = $('problems');
  const all = [...problems.address.map((problem) => problem()), ...words()];
  shown.textContent = all.join('\n');
  shown.hidden = all.length === 0;
  shown.classList.toggle('nothing-shown', nothingShown);
}

// The problems shown, anew in the page's language.
export function ShowProblemsAgain() {
  if (problems.words) ShowProblems(problems.words, problems.nothingShown);
}

// A problem of the page's address (a function of its words), shown before
// the from now on.
export function AddressProblem(words) {
  problems.address.push(words);
  ShowProblems(problems.words || [], problems.nothingShown);
}

export function NothingShown() {
  return !state.running && $('end').hidden;
}
