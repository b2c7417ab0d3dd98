// The page's language: its own texts and those of the C++ compiled into
// it come from one catalogue, po/LANG.po made into locale/LANG.json.

import {kLanguages} from './build_values.js';

// Each language's name in itself, for the switch.
export const kLanguageNames = {en: 'English', pl: 'Polski'};
const kLanguageKey = 'velmira-language';

export const speech = {
  language: 'en',
  catalogues: new Map([['en', null]]),  // language -> its catalogue, once fetched
  fetching: new Map(),  // language -> the promise of its catalogue
};

// Gettext's Plural-Forms rule, as the build parsed it into a tree.
function PluralForm(rule, n) {
  if (rule === 'n') return n;
  if (typeof rule === 'number') return rule;
  const [operator, ...operands] = rule;
  const at = (i) => PluralForm(operands[i], n);
  switch (operator) {
    case '?:': return at(0) ? at(1) : at(2);
    case '!': return at(0) ? 0 : 1;
    case '||': return at(0) || at(1) ? 1 : 0;
    case '&&': return at(0) && at(1) ? 1 : 0;
    case '==': return at(0) === at(1) ? 1 : 0;
    case '!=': return at(0) !== at(1) ? 1 : 0;
    case '<': return at(0) < at(1) ? 1 : 0;
    case '>': return at(0) > at(1) ? 1 : 0;
    case '<=': return at(0) <= at(1) ? 1 : 0;
    case '>=': return at(0) >= at(1) ? 1 : 0;
    case '+': return at(0) + at(1);
    case '-': return at(0) - at(1);
    case '*': return at(0) * at(1);
    case '/': return at(1) ? Math.trunc(at(0) / at(1)) : 0;
    case '%': return at(1) ? at(0) % at(1) : 0;
    default: return 0;
  }
}

// The text in the page's language (the form for count where plural is
// given), or the English one where the catalogue has none.
export function Translate(english, plural, count) {
  const catalogue = speech.catalogues.get(speech.language);
  const found = catalogue ? catalogue.messages[english] : undefined;
  if (plural === null || plural === undefined) return typeof found === 'string' ? found : english;
  if (Array.isArray(found)) {
    const form = found[PluralForm(catalogue.plural, Math.abs(Math.trunc(count)))];
    if (form) return form;
  }
  return count === 1 ? english : plural;
}

export function Tr(english) {
  return Translate(english, null, 1);
}

function TrPlural(singular, plural, count) {
  return Translate(singular, plural, count);
}

// A text's placeholders filled in order: %s and %d each take the next
// value, %% is a percent sign.
export function Fill(text, ...values) {
  let next = 0;
  return text.replace(/%[sd%]/g, (directive) =>
    directive === '%%' ? '%' : String(values[next++]));
}

// The texts in each language the page has a catalogue of, for words made
// once from what is gone by the time the reader switches.
export function InEveryLanguage(words) {
  const shown = speech.language;
  const every = {};
  try {
    for (const [language] of speech.catalogues) {
      speech.language = language;
      every[language] = words();
    }
  } finally {
    speech.language = shown;
  }
  return () => every[speech.language] || every.en;
}

// The language a reader chose here before, else the first of the
// browser's languages that the page speaks, else English.
function FirstLanguage() {
  try {
    const saved = localStorage.getItem(kLanguageKey);
    if (kLanguages.includes(saved)) return saved;
  } catch (error) {
    // No storage: the browser's languages decide.
  }
  for (const tag of navigator.languages || [navigator.language || '']) {
    const language = String(tag).toLowerCase().split('-')[0];
    if (kLanguages.includes(language)) return language;
  }
  return 'en';
}

// Resolves with the language's catalogue fetched (English has none);
// without it the page speaks English.
function FetchCatalogue(language) {
  if (!speech.fetching.has(language)) speech.fetching.set(language, FetchOne(language));
  return speech.fetching.get(language);
}

async function FetchOne(language) {
  if (speech.catalogues.has(language)) return;
  try {
    const response = await fetch(`locale/${language}.json`);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    speech.catalogues.set(language, await response.json());
  } catch (error) {
    console.warn(`locale/${language}.json: ${error.message}; the page speaks English`);
  }
}

export function StartLanguages() {
  const first = FirstLanguage();
  return {first, ready: FetchCatalogue(first)};
}

// Speaks language from now on, and at the next visit too; false where its
// catalogue could not be fetched. A catalogue is fetched only for the
// language the page speaks, the other's at the switch.
export async function ChooseLanguage(language) {
  await FetchCatalogue(language);
  if (!speech.catalogues.has(language)) return false;
  speech.language = language;
  try {
    localStorage.setItem(kLanguageKey, language);
  } catch (error) {
    // No storage: for this visit only.
  }
  return true;
}

