// Host texts in the reader's language: everything the reader and the tools
// say of their own (help, errors, warnings, window messages), never the
// magazine's texts, which stay exactly as the issue has them.
//
// A text is marked by passing its English literal to Tr() (TrPlural() where
// a count decides the form); po/velmira.pot is gathered from those calls and
// po/LANG.po holds each language. Text that a script or another program
// parses (exit statuses, FILE:LINE: prefixes, "DIR: ok", --version, option
// and step names) is never marked, so it stays the same in every language.
// Placeholders are printf's (%s, %d, %zu; %1$s where a language reorders
// them), filled by Format() (host/text/format.h), so msgfmt --check can hold
// translations to them.
#pragma once

namespace velmira::host {

// Chooses the language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG as usual,
// and where the catalogues are: beside a build's programs, or where they are
// installed. Only the messages category changes, so numbers and character
// classes keep the C locale. Once, at the start of main.
void StartTranslations();

// The text in the chosen language, or english itself where it has no
// translation. The result lives as long as the program.
[[gnu::format_arg(1)]] const char* Tr(const char* english);

// The form for count: singular and plural are the English forms; a language
// may have more (Polish: 1 plik, 2 pliki, 5 plików).
[[gnu::format_arg(1)]] [[gnu::format_arg(2)]] const char* TrPlural(const char* singular,
                                                                   const char* plural,
                                                                   unsigned long count);

}  // namespace velmira::host
