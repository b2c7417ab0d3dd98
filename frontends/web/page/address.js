// The page's address follows the reader: ?at=PLACE (velmira's --at, as
// "odr:2" or "second/3") names where the magazine is, so that the address
// bar and a shared link say it, and an address with ?at= opens the issue
// there. In a page of its own, each article opened is an entry of the
// browser's history (Back takes the magazine to the place before it) and
// everything else replaces the entry shown; inside a frame only the entry is
// replaced, so the embedding page's history is never flooded.

import {kParameters} from './page_state.js';

const address = {
  asked: kParameters.get('at'),  // for the first run only; null without ?at=
  firstReport: true,  // of the run: where it starts, not a step of the reader
  topLevel: window.top === window,
};

// The place the address asks for ('' for an empty ?at=), taken once;
// null when it asks for none.
export function TakeAskedPlace() {
  const asked = address.asked;
  address.asked = null;
  return asked;
}

export function AskedPlace() {
  return address.asked || '';
}

// The query with ?at=place, the others as the address wrote them: the
// place's letters, digits, ':' and '/' unescaped, as a query may hold
// them ("?at=odr:2" rather than "?at=odr%3A2"), anything else escaped.
export function QueryAt(search, place) {
  const parts = search.replace(/^\?/, '').split('&').filter((part) => part !== '');
  const isAt = (part) => {
    try {
      return decodeURIComponent(part.split('=')[0].replace(/\+/g, ' ')) === 'at';
    } catch (error) {
      return false;
    }
  };
  const at = place ? `at=${encodeURIComponent(place).replace(/%3A/gi, ':').replace(/%2F/gi, '/')}` : '';
  const first = parts.findIndex(isAt);
  const kept = parts.filter((part) => !isAt(part));
  if (at) kept.splice(first < 0 ? kept.length : first, 0, at);
  return kept.length > 0 ? `?${kept.join('&')}` : '';
}

// A run starts: its first place replaces the address's entry.
export function RunStarts() {
  address.firstReport = true;
}

// The program says it is at place, after before (null at a run's start).
export function FollowPlace(before, place) {
  const url = new URL(location.href);
  url.search = QueryAt(url.search, place.at);
  const opened = !address.firstReport && place.kind === 'article' &&
                 (!before || before.kind !== 'article');
  address.firstReport = false;
  if (url.href === location.href) return;
  try {
    if (opened && address.topLevel) history.pushState(null, '', url);
    else history.replaceState(history.state, '', url);
  } catch (error) {
    // An address the browser does not let the page change (a file's, say).
  }
}

// Back or Forward to an entry of the page's: goTo(the place it names).
export function FollowHistory(goTo) {
  if (!address.topLevel) return;
  window.addEventListener('popstate', () => {
    goTo(new URL(location.href).searchParams.get('at') || 'main');
  });
}
