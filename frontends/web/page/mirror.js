// The accessible mirror of the program's place: the text panel, the
// menu's list for screen readers, and the words the live region says.

import {FollowPlace} from './address.js';
import {kLinesPerPage} from './build_values.js';
import {Ask} from './input.js';
import {Fill, Tr, speech} from './languages.js';
import {$, canvas, state} from './page_state.js';
import {FitCanvas} from './screen.js';

const mirror = {
  articleLines: [],  // the open article's text, a line each
};

// The page's words, in the page's language. The magazine's own (menus,
// titles) stay Polish: give them as magazine(text) within a pattern of the
// page's words, Announce(Fill(...)) being the plain case.
export function Announce(text, ...magazineWords) {
  const announce = $('announce');
  announce.lang = speech.language;
  if (magazineWords.length === 0) {
    announce.textContent = text;
    return;
  }
  const parts = [];
  text.split('%s').forEach((part, i) => {
    if (i > 0) {
      const span = document.createElement('span');
      span.lang = 'pl';
      span.textContent = magazineWords[i - 1];
      parts.push(span);
    }
    if (part) parts.push(part);
  });
  announce.replaceChildren(...parts);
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
  FollowPlace(before, place);
  document.title = place.title;
  $('issue-name').textContent = place.name;
  const menu = $('menu');
  const text = $('article-text');
  menu.hidden = place.kind !== 'menu';
  text.hidden = place.kind !== 'article';
  // At the end there is neither menu nor article: no panel, no heading left over.
  $('article').hidden = place.kind === 'end';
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
    // The count is the page's words; the names are the magazine's.
    const count = Fill(Tr('%s of %s'), place.highlighted, place.entries.length);
    if (sameMenu) Announce(`%s, ${count}`, entry ? entry.name : '');
    else Announce(`%s: %s, ${count}`, place.menu, entry ? entry.name : '');
  } else if (place.kind === 'article') {
    const samePage = before && before.kind === 'article' && before.article === place.article;
    $('article-title').textContent = place.article;
    const first = (place.page - 1) * kLinesPerPage;
    text.textContent = mirror.articleLines.slice(first, first + kLinesPerPage).join('\n');
    const page = Fill(Tr('page %s of %s'), place.page, place.pages);
    if (samePage) Announce(page);
    else Announce(`%s, ${page}`, place.article);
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
