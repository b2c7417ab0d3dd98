// What the build writes in (this file is configured, @NAME@ replaced).

// The two picture files, then the nine article files: the build writes
// in the list of platform/file_formats.h.
export const kIssueFiles = JSON.parse('@VELMIRA_ISSUE_FILES_JSON@');
// Lines of an article on one page of the program's viewer.
export const kLinesPerPage = Number('@VELMIRA_ARTICLE_PAGE_LINES@');
// The languages the page speaks, English first; the build writes in those
// of po/LINGUAS, each with its catalogue in locale/LANG.json.
export const kLanguages = JSON.parse('@VELMIRA_PAGE_LANGUAGES_JSON@');
