// Opening an issue: fetched from a folder of a server, or the files a
// reader chose or dropped, put into the program's file system and run once
// its pictures are sound.

import {AskedPlace} from './address.js';
import {kIssueFiles} from './build_values.js';
import {Key} from './input.js';
import {FailureWords, ReadChosenFiles} from './issue_fetch.js';
import {Fill, InEveryLanguage, Tr} from './languages.js';
import {$, state} from './page_state.js';
import {NothingShown, ShowProblems} from './problems.js';
import {Check, KeptReading, ReadingKey, Restart, Run, WithText} from './run.js';

const opened = {
  issueNumber: 0,  // folders /velmira-issue-1, -2, ... one per issue put in
  ownIssue: true,  // the page's own sample issue, as its words say
};

// A folder of the program's file system for an issue, and the name that
// the page's messages give it (where the files came from).
function NewFolder(shownName) {
  opened.issueNumber += 1;
  const folder = `/velmira-issue-${opened.issueNumber}`;
  state.module.FS.mkdir(folder);
  state.shownNames.set(folder, shownName);
  return folder;
}

function PutIssue(files, shownName) {
  const folder = NewFolder(shownName);
  for (const file of files) state.module.FS.writeFile(`${folder}/${file.name}`, file.bytes);
  return folder;
}

function RemoveFolder(folder) {
  const fs = state.module.FS;
  for (const name of fs.readdir(folder)) {
    if (name !== '.' && name !== '..') fs.unlink(`${folder}/${name}`);
  }
  fs.rmdir(folder);
  state.shownNames.delete(folder);
}

// The words for an issue the page does not run: it needs both pictures
// whole; the check's lines about them say what is wrong.
// lines gives the check's lines in the page's language; gives a function
// of the words in it.
function NotShownWords(shownName, lines, running) {
  return () => [
    Fill(running ? Tr('Not opened: %s cannot be shown, as an issue needs both its picture ' +
                      'files, file001.dat and file002.dat, whole. The magazine goes on with ' +
                      'the issue it shows.') :
                   Tr('Not opened: %s cannot be shown, as an issue needs both its picture ' +
                      'files, file001.dat and file002.dat, whole.'), shownName),
    ...lines().filter((line) => /file00[12]\.dat/i.test(line))];
}

// Runs the program on fetched files as soon as the two pictures, which it
// reads first, and issue.ini, which says how it starts, are in and the
// pictures are sound; the articles follow while it starts, and the issue
// is checked once all are in. Without the pictures nothing runs and the
// page says why.
export async function RunFetchedIssue(issue, shownName) {
  const failure = await issue.failure;
  if (failure) {
    ShowProblems(await FailureWords(failure, shownName), true);
    return -1;
  }
  const folder = NewFolder(shownName);
  state.readingKey = ReadingKey(shownName);
  const ini = await issue.ini;
  if (ini) state.module.FS.writeFile(`${folder}/${ini.name}`, ini.bytes);
  const put = issue.files.map(async (file) => {
    const got = await file;
    if (got) state.module.FS.writeFile(`${folder}/${got.name}`, got.bytes);
    return got;
  });
  await Promise.all(put.slice(0, 2));
  // Only the pictures' part of the check, before the first picture; the
  // whole check follows once every file is in.
  if (WithText(folder, state.module._VelmiraCountSoundPictures) < 2) {
    await Promise.all(put);
    // The folder goes: its lines are kept in every language.
    ShowProblems(NotShownWords(shownName, InEveryLanguage(() => Check(folder).lines), false),
                 true);
    RemoveFolder(folder);
    return -1;
  }
  if (!issue.sample) {
    Promise.all(put).then((files) => DescribeIssue([...files, ini].filter((file) => file)));
  }
  // A start that goes back to a place (the kept one, or the address's)
  // waits for the article the way there opens, one going on from an older
  // kept history for every file; the rest follow while it starts.
  const needs = WithText(KeptReading(state.readingKey), (reading) => WithText(AskedPlace(),
      (at) => state.module.UTF8ToString(state.module._VelmiraFirstNeeds(reading, at))));
  if (needs === '*') await Promise.all(put);
  else if (kIssueFiles.includes(needs)) await put[kIssueFiles.indexOf(needs)];
  state.waitingKeys = [];
  const allIn = Promise.all(put).then(() => {
    const waiting = state.waitingKeys || [];
    state.waitingKeys = null;
    for (const [scanCode, pressed] of waiting) Key(scanCode, pressed);
  });
  return Run(folder, allIn);
}

// What the page says of the issue and how its files are saved: the
// sample's words and archive; for an issue from another server its files
// one by one (links: file names and addresses only ever as text); for
// files the reader opened, nothing to save.
export function DescribeIssue(files) {
  const own = files === null;
  opened.ownIssue = own;
  $('credits').hidden = !own;
  $('description-text').textContent = IssueDescription();
  $('save-issue').hidden = !own;
  const links = $('issue-file-links');
  links.replaceChildren();
  for (const file of files || []) {
    const link = document.createElement('a');
    link.href = file.url;
    link.download = file.name;
    link.textContent = file.name;
    links.append(link, ' ');
  }
  $('issue-files').hidden = !files || files.length === 0;
}

// The heading's words: of the sample issue, or of any other.
export function IssueDescription() {
  return opened.ownIssue ?
      Tr('A Polish disk magazine of February 1995, its menus, articles and pictures read in ' +
         'the browser on an emulated PC.') :
      Tr('An issue of a disk magazine, read in the browser on an emulated PC.');
}

// A folder chosen is named by its name; files chosen or dropped by the
// folder they came from when the browser says it. They replace the issue
// running only when they hold both its pictures, whole; else the magazine
// goes on and the page says what was wrong.
export async function OpenFiles(chosenFiles) {
  const files = [...chosenFiles];  // the input's list empties when it is reset
  const first = files[0] && files[0].webkitRelativePath;
  let folderName = first ? first.split('/')[0] : '';
  let chosen;
  try {
    const read = await ReadChosenFiles(files);
    chosen = read.files;
    // An archive is named by its name.
    folderName = folderName || read.archive;
  } catch (error) {
    ShowProblems(() => [folderName ?
        Fill(Tr('Not opened: %s cannot be read (%s).'), folderName, error.message) :
        Fill(Tr('Not opened: the chosen files cannot be read (%s).'), error.message)],
                 NothingShown());
    return;
  }
  if (chosen.length === 0) {
    const names = files.map((file) => file.name);
    const listed = names.length > 4 ? ` (${names.slice(0, 4).join(', ')}, …)` :
                   names.length > 0 ? ` (${names.join(', ')})` : '';
    const articles = kIssueFiles.slice(2).join(' ');
    const running = state.running !== null;
    ShowProblems(() => [
      (folderName ?
           Fill(Tr('Not opened: %s%s holds none of an issue\'s files: file001.dat, ' +
                   'file002.dat and the articles %s.'), folderName, listed, articles) :
           Fill(Tr('Not opened: the chosen files%s hold none of an issue\'s files: ' +
                   'file001.dat, file002.dat and the articles %s.'), listed, articles)) +
      (running ? ` ${Tr('The magazine goes on with the issue it shows.')}` : '')],
                 NothingShown());
    return;
  }
  // The name the page's messages give the files.
  const shownName = folderName || Tr('the chosen files');
  const folder = PutIssue(chosen, shownName);
  const check = Check(folder);
  if (check.soundPictures < 2) {
    ShowProblems(NotShownWords(shownName, InEveryLanguage(() => Check(folder).lines),
                               state.running !== null), NothingShown());
    RemoveFolder(folder);
    return;
  }
  DescribeIssue([]);
  // Kept under the same name in every language.
  state.readingKey = ReadingKey(folderName || 'the chosen files');
  Restart(folder);
}
