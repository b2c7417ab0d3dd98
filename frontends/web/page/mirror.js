// The accessible mirror of the program's place: the text panel, the
// menu's list for screen readers, and the words the live region says.

import {kLinesPerPage} from './build_values.js';
import {Ask} from './input.js';
import {speech} from './languages.js';
import {$, canvas, state} from './page_state.js';
import {FitCanvas} from './screen.js';

const mirror = {
  articleLines: [],  // the open article's text, a line each
};

// The magazine's words (menus, titles, "strona" as its viewer shows it)
// are Polish, the page's own in the page's language.
export function Announce(text, lang = speech.language) {
  const announce = $('announce');
  announce.lang = lang;
  announce.textContent = text;
}

export function ArticleOpened(text) {
  state.inArticle = true;
  mirror.articleLines = text.split('\n');
}

export function ArticleClosed() {
  state.inArticle = false;
  mirror.articleLines = [];
  $('article-text').textContent = '';
}

// The text panel and the list mirror the program's place: a menu's entries
// as options with the highlighted one active, or the article's page on
// the screen. The title and the heading name the issue and the place; what
// changed is announced.
export function PlaceChanged(place) {
  const before = state.place;
  state.place = place;
  // The reader in the text panel stays there as a menu gives way to an
  // article and back.
  const panelFocused = [$('menu'), $('article')].includes(document.activeElement);
  document.title = place.title;
  $('issue-name').textContent = place.name;
  const menu = $('menu');
  const text = $('article-text');
  menu.hidden = place.kind !== 'menu';
  text.hidden = place.kind !== 'article';
  if (place.kind === 'menu') {
    const sameMenu = before && before.kind === 'menu' && before.menu === place.menu;
    if (!sameMenu) {
      $('article-title').textContent = place.menu;
      menu.replaceChildren(...place.entries.map((entry, i) => {
        const option = document.createElement('li');
        option.id = `menu-entry-${i + 1}`;
        option.setAttribute('role', 'option');
        option.textContent = entry.name;
        option.addEventListener('click', () => {
          Ask((module) => module._VelmiraPoint(entry.x, entry.y));
        });
        return option;
      }));
    }
    menu.querySelectorAll('li').forEach((option, i) => {
      option.setAttribute('aria-selected', String(i + 1 === place.highlighted));
    });
    menu.setAttribute('aria-activedescendant', `menu-entry-${place.highlighted}`);
    const entry = place.entries[place.highlighted - 1];
    const where = `${entry ? entry.name : ''}, ${place.highlighted} z ${place.entries.length}`;
    Announce(sameMenu ? where : `${place.menu}: ${where}`, 'pl');
  } else if (place.kind === 'article') {
    const samePage = before && before.kind === 'article' && before.article === place.article;
    $('article-title').textContent = place.article;
    const first = (place.page - 1) * kLinesPerPage;
    text.textContent = mirror.articleLines.slice(first, first + kLinesPerPage).join('\n');
    const page = `strona ${place.page} z ${place.pages}`;
    Announce(samePage ? page : `${place.article}, ${page}`, 'pl');
  }
  ShowTextPanel();
  if (panelFocused && document.activeElement !== PanelFocus()) {
    (PanelFocus() || canvas).focus({preventScroll: true});
  }
}

// Where the text panel takes the keys: its list in a menu, the panel in an
// article; null while the panel is hidden.
function PanelFocus() {
  if ($('text-toggle').getAttribute('aria-pressed') !== 'true' || !state.place) return null;
  return state.place.kind === 'menu' ? $('menu') : $('article');
}

// The panel is a tab stop only while shown: the list in a menu, the box
// itself (a scroller) in an article.
function ShowTextPanel() {
  const on = $('text-toggle').getAttribute('aria-pressed') === 'true';
  const panel = $('article');
  panel.classList.toggle('visually-hidden', !on);
  const inMenu = state.place && state.place.kind === 'menu';
  $('menu').tabIndex = on && inMenu ? 0 : -1;
  if (on && !inMenu) panel.tabIndex = 0; else panel.removeAttribute('tabindex');
}

export function ToggleText() {
  const button = $('text-toggle');
  const on = button.getAttribute('aria-pressed') !== 'true';
  button.setAttribute('aria-pressed', String(on));
  $('view').classList.toggle('text-shown', on);
  ShowTextPanel();
  requestAnimationFrame(FitCanvas);
}
