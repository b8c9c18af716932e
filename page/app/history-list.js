// The history list's rows in the document. A short list holds a row per item. A long one holds only the rows
// near the visible part of the page, between margins as tall as the rows it leaves out, so that the page
// scrolls over every item as before while the engine lays out a few dozen rows: laying out twenty thousand
// rows held the page for seconds, at every change of the list. A row's height depends on how its lines wrap,
// so a row left out counts with the height it had when it was last in the document, or with the mean height
// of the rows measured while it never was.

// A list of more items than this shows only the rows near the visible part of the page.
const HIST_ALL_ROWS_MAX = 200;
// Rows kept in the document beyond the visible part, above and below it, so that a short scroll shows rows
// already laid out; the rows are placed again once fewer than half of them are left on one side.
const HIST_EXTRA_ROWS = 20;
// The height of a row until one is measured, in CSS pixels.
const HIST_ROW_GUESS = 90;

// The long list shown: its length, the function that makes the row of an item, the height of a row until
// one is measured, the measured height of each item's row (0 while unknown), their sum and number, and the
// items whose rows are in the document ([start, end)); null while the list is short or empty.
let histWindow = null;
// The first row and the number of rows last put in the list, by which a list emptied elsewhere (a lock) is
// told from it.
let histRows = { first: undefined, count: -1 };

// Replaces the rows of the list with those of `count` items, the row of item i made by `makeRow(i)`; without
// items, the row `empty` alone.
function showHistoryRows(count, makeRow, empty) {
  const list = $('hist');
  if (count <= HIST_ALL_ROWS_MAX) {
    histWindow = null;
    list.classList.remove('window');
    const rows = document.createDocumentFragment();
    if (!count) rows.append(empty);
    for (let i = 0; i < count; i++) rows.append(makeRow(i));
    list.replaceChildren(rows);
    histRows = { first: list.firstElementChild, count: list.childElementCount };
    return;
  }
  // A list that replaces another starts from the mean height of the rows measured there: the rows look alike.
  const guess = histWindow ? meanRowHeight(histWindow) : HIST_ROW_GUESS;
  histWindow = { count, makeRow, guess, heights: new Float64Array(count), measuredSum: 0, measured: 0, start: 0, end: 0 };
  list.classList.add('window');
  placeHistoryRows(false);
}

// Whether the list still holds the rows last put there (a lock empties it).
function historyRowsIntact() {
  const list = $('hist');
  return list.firstElementChild === histRows.first && list.childElementCount === histRows.count;
}

function meanRowHeight(w) {
  return w.measured ? w.measuredSum / w.measured : w.guess;
}

function rowHeight(w, i) {
  return w.heights[i] || meanRowHeight(w);
}

// The height of the rows of items [from, to).
function rowsHeight(w, from, to) {
  let sum = 0;
  for (let i = from; i < to; i++) sum += rowHeight(w, i);
  return sum;
}

// The items whose rows lie in the visible part of the page: [first, end).
function seenRows(w, list) {
  const top = -list.getBoundingClientRect().top;
  const bottom = top + window.innerHeight;
  let first = 0;
  let y = 0;
  while (first < w.count - 1 && y + rowHeight(w, first) <= top) y += rowHeight(w, first++);
  let end = first;
  while (end < w.count && y < bottom) y += rowHeight(w, end++);
  return { first, end: Math.max(end, first + 1) };
}

// Puts in the document the rows of the items near the visible part of the page. `anchored`: the rows shown
// are of the list already placed, and the row at the top of the window stays where it is on the screen.
function placeHistoryRows(anchored) {
  const w = histWindow;
  const list = $('hist');
  // A list that is not laid out (in a hidden view) gets the first rows, unmeasured: its rows have no height
  // there. The first scroll once it is shown places them again.
  const laidOut = list.getClientRects().length > 0;
  for (let pass = 0; pass < (laidOut ? 3 : 1); pass++) {
    const seen = laidOut ? seenRows(w, list) : { first: 0, end: 1 };
    if (pass > 0 && w.start <= seen.first && seen.end <= w.end) return;
    let anchor = null;
    if (anchored && seen.first >= w.start && seen.first < w.end) {
      anchor = { item: seen.first, top: list.children[seen.first - w.start].getBoundingClientRect().top };
    }
    const start = Math.max(0, seen.first - HIST_EXTRA_ROWS);
    const end = Math.min(w.count, seen.end + HIST_EXTRA_ROWS);
    const rows = [];
    for (let i = start; i < end; i++) rows.push(w.makeRow(i));
    // The margins are set before the rows are measured too: a list that shrank meanwhile would pull the
    // page's scroll position up with it.
    const setMargins = () => {
      rows[0].style.marginTop = `${rowsHeight(w, 0, start)}px`;
      rows.at(-1).style.marginBottom = `${rowsHeight(w, end, w.count)}px`;
    };
    setMargins();
    list.replaceChildren(...rows);
    Object.assign(w, { start, end });
    histRows = { first: rows[0], count: rows.length };
    if (laidOut) rows.forEach((row, k) => {
      const height = row.getBoundingClientRect().height;
      if (!w.heights[start + k]) {
        w.measuredSum += height;
        w.measured++;
      }
      w.heights[start + k] = height;
    });
    setMargins();
    if (anchor) {
      const moved = rows[anchor.item - start].getBoundingClientRect().top - anchor.top;
      if (Math.abs(moved) >= 1) window.scrollBy(0, moved);
    }
    anchored = true;
  }
}

// Places the rows again once the visible part has come near the edge of those in the document.
function followHistoryScroll() {
  const w = histWindow;
  if (!w || !historyRowsIntact()) return;
  const seen = seenRows(w, $('hist'));
  const margin = HIST_EXTRA_ROWS / 2;
  if (w.start <= Math.max(0, seen.first - margin) && Math.min(w.count, seen.end + margin) <= w.end) return;
  placeHistoryRows(true);
}

// Another width wraps the rows' lines otherwise: every row is measured anew.
function followHistoryResize() {
  const w = histWindow;
  if (!w || !historyRowsIntact()) return;
  Object.assign(w, { guess: meanRowHeight(w), heights: new Float64Array(w.count), measuredSum: 0, measured: 0 });
  placeHistoryRows(true);
}

window.addEventListener('scroll', followHistoryScroll, { passive: true });
window.addEventListener('resize', followHistoryResize, { passive: true });
