// velmira-article: UTF-8 text to article files and back.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <iterator>

#include "formats/article.h"
#include "formats/transliteration.h"
#include "host/files/file_bytes.h"
#include "host/text/format.h"
#include "host/text/text_encoding.h"
#include "host/text/translation.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::tools;

namespace {

constexpr size_t kErrorsShown = 20;

const char* Description() {
  return Tr(
      "Converts between UTF-8 text and the magazine's article files (mk2.vel ...\n"
      "now.vel): records of 51 bytes, a length byte 0..50 and 50 characters, one\n"
      "record a screen line.\n"
      "\n"
      "to-vel [--flow] [--strict] [--encoding NAME] IN.txt OUT.vel, one text line\n"
      "after another:\n"
      "  - Letters are stored as capitals, as the magazine is written: lower-case\n"
      "    letters become capitals. The Polish letters with diacritics, in either\n"
      "    case, are stored as a c e l n o s x z, which the font shows as the\n"
      "    capitals Ą Ć Ę Ł Ń Ó Ś Ź Ż.\n"
      "  - Other characters are stored through code page 437 (box drawing, accented\n"
      "    letters, signs, « »); the accented small letters it has no capital of\n"
      "    (ì ú ...) become their base capital. What the font lacks gets a\n"
      "    stand-in: „ ” “ ″ as \", ‚ ‘ ’ ′ as ', – — ‒ as -, … as ..., no-break and\n"
      "    other spaces as a space, © ® ™ as (C) (R) (TM), ∶ as :, ≠ as <>, ‰ as %o,\n"
      "    superscript and subscript digits (but ² and ⁿ, which it has) as digits,\n"
      "    and letters of other alphabets their base letter (Škoda as SKODA).\n"
      "    Signs get the font's nearest glyph: ⟨ ⟩ as < >, ⎪ as |,\n"
      "    ◈ as *, other brackets, arrows (⇒ as →) and heavy or rounded box pieces\n"
      "    (━ as ─). Other scripts are given in Latin letters (Cyrillic and Greek:\n"
      "    λόγος as LOGOS). A letter followed by combining marks (decomposed text)\n"
      "    counts as the one letter: e and U+0328 is ę. What is still left (emoji,\n"
      "    control characters, bytes that are not UTF-8) is stored as ?, with a\n"
      "    warning naming its line and column; --strict refuses it instead, and\n"
      "    nothing is written. One note on stderr lists every replacement with its\n"
      "    count.\n"
      "  - Text between backquotes shows as typed: `dir /w` keeps its lower-case\n"
      "    letters, `é` stays é. Backquotes around text that shows the same either\n"
      "    way (`README.TXT`) are quotes, and stay. The font has no lower-case\n"
      "    a c e l n o s x z (those codes show the Polish capitals), so backquoted\n"
      "    text with one of them, or with a small Polish letter, is stored in\n"
      "    capitals with its backquotes, with a warning: `www.velmira.pl` shows\n"
      "    `WWW.VELMIRA.PL`.\n"
      "    A backquote opens such a span only when another follows on its line with\n"
      "    no apostrophe between; any other is an ordinary character, so the\n"
      "    `quote' style stays as written. A doubled backquote `` is one backquote\n"
      "    character, inside or outside.\n"
      "  - A tab moves on to the next multiple of 8 columns.\n"
      "  - A line longer than 50 characters is wrapped at spaces (the spaces at the\n"
      "    break are dropped) and goes on under its indent, or under the text of a\n"
      "    term set apart by a tab or two spaces (-a  Oznaczenie ...). A no-break\n"
      "    space binds the words it joins. An indent that leaves the first word no\n"
      "    room is cut to fit, and a word longer than 50 (a URL) is broken after a\n"
      "    / - . ; or , where it can, else at 50, each with a warning. An empty line\n"
      "    is an empty line of the article. Each line is stored filled with spaces\n"
      "    to 50 characters (length byte 50), so that it also clears the previous\n"
      "    page's longer line in the period reader. At most 1980 lines (99 pages).\n"
      "  - --flow (text = flow in issue.ini): a paragraph, lines ended by an empty\n"
      "    line, is joined and filled to 50 columns, and a one-letter word (a i o u\n"
      "    w z) never ends a line, as Polish typesetting has it. Lines that begin\n"
      "    with a space or tab, lines between two lines of three backticks (those\n"
      "    two left out), and list items (- * » • 1.) are kept as lines; a list\n"
      "    item takes the lines indented under its text, with a hanging indent. A\n"
      "    line of dialogue (— or – first) is a paragraph of its own; table lines\n"
      "    (| first, or a term set apart by a tab or two spaces, which takes the\n"
      "    lines under its text as a list item does) and key lists (g - wybierz)\n"
      "    stay lines; a dash never opens a filled line. Without\n"
      "    --flow, a note says when most lines wrap inside their paragraphs.\n"
      "  - Line ends LF or CR LF. The text may be saved in UTF-8, in UTF-16 or\n"
      "    UTF-32 with a byte order mark, or in Windows-1250, ISO-8859-2, CP852 or\n"
      "    Mazovia: a byte order mark decides, UTF-16 is known without one too,\n"
      "    UTF-8 is read as UTF-8, and other text in the code page whose Polish\n"
      "    letters fit best; a note says what a file not in UTF-8 was read as.\n"
      "    --encoding NAME (encoding in issue.ini) names it instead.\n"
      "\n"
      "to-txt IN.vel OUT.txt: one text line per record, in the form above, without\n"
      "the blanks at its end, which to-vel turns into the same records again (the\n"
      "text into the same text). Warnings on stderr: a length byte\n"
      "above 50 (its 50 characters are given), bytes after the last whole record\n"
      "(left out), code 0 (a blank, given as a space). The unused characters of a\n"
      "record are not kept; to-vel fills them with spaces.\n"
      "\n"
      "IN - reads standard input (to-vel), OUT - writes standard output (to-txt).\n"
      "\n"
      "Exit status: 0 done, 1 bad input or a file that cannot be read or written,\n"
      "64 bad usage. OUT is replaced only when it has been written whole.");
}

int ToArticle(const std::string& in, const std::string& out, const ArticleTextOptions& options,
              const std::string& encoding) {
  std::vector<uint8_t> text;
  std::string error;
  if (in == "-") {
    if (!ReadDescriptorBytes(STDIN_FILENO, text, error)) {
      std::cerr << Tr("standard input") << ": " << error << "\n";
      return kToolBadInput;
    }
  } else if (!ReadWholeFile(in, text, error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::string note;
  const std::string utf8 = TextOfFile(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), encoding, note);
  if (!note.empty()) warnings.push_back(note);
  const bool good = TextToArticle(utf8, file, errors, warnings, options);
  const std::string name = in == "-" ? Tr("standard input") : in;
  for (const std::string& warning : warnings) {
    std::cerr << Format(Tr("%s: warning: %s"), name.c_str(), warning.c_str()) << "\n";
  }
  if (!good) {
    for (size_t i = 0; i < errors.size() && i < kErrorsShown; ++i) {
      std::cerr << name << ": " << errors[i] << "\n";
    }
    if (errors.size() > kErrorsShown) {
      const size_t more = errors.size() - kErrorsShown;
      std::cerr << Format(TrPlural("%s: and %zu more problem", "%s: and %zu more problems", more),
                          name.c_str(), more)
                << "\n";
    }
    return kToolBadInput;
  }
  if (!WriteWholeFile(out, file, error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  return kToolOk;
}

int ToText(const std::string& in, const std::string& out) {
  std::vector<uint8_t> file;
  std::string error;
  if (!ReadWholeFile(in, file, error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  std::vector<std::string> warnings;
  const std::string text = ArticleToText(file, warnings);
  for (const std::string& warning : warnings) {
    std::cerr << Format(Tr("%s: warning: %s"), in.c_str(), warning.c_str()) << "\n";
  }
  if (out == "-") {
    std::cout << text << std::flush;
    if (!std::cout) {
      std::cerr << "velmira-article: " << Tr("cannot write standard output") << "\n";
      return kToolBadInput;
    }
    return kToolOk;
  }
  if (!WriteWholeFile(out, std::vector<uint8_t>(text.begin(), text.end()), error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  return kToolOk;
}

}  // namespace

int main(int argc, char** argv) {
  velmira::host::StartTranslations();
  CLI::App app(Description(), "velmira-article");
  app.require_subcommand(1, 1);
  std::string in;
  std::string out;
  CLI::App* toVel = app.add_subcommand("to-vel", Tr("UTF-8 text to article file"));
  ArticleTextOptions options;
  options.transliterate = AsciiTransliterationOf;
  bool flow = false;
  toVel->add_flag("--flow", flow, Tr("join and fill paragraphs to 50 columns"));
  std::string encoding;
  toVel
      ->add_option("--encoding", encoding,
                   Tr("the encoding IN is saved in (utf-8, utf-16, utf-32, windows-1250, "
                      "iso-8859-2, cp852, mazovia); left out, it is found"))
      ->check([](const std::string& value) {
        TextEncoding named = TextEncoding::Utf8;
        return TextEncodingNamed(value, named) ? std::string()
                                               : Format(Tr("unknown encoding '%s' (known: %s)"),
                                                        value.c_str(), TextEncodingNames());
      });
  toVel->add_flag("--strict", options.strict,
                  Tr("refuse characters with no stand-in instead of storing a ?"));
  toVel->add_option("IN", in, Tr("UTF-8 text (- standard input)"))->required();
  toVel->add_option("OUT", out, Tr("article file to write"))->required();
  CLI::App* toTxt = app.add_subcommand("to-txt", Tr("article file to UTF-8 text"));
  toTxt->add_option("IN", in, Tr("article file"))->required();
  toTxt->add_option("OUT", out, Tr("UTF-8 text to write (- standard output)"))->required();
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) return status;
  if (flow) options.mode = ArticleTextMode::Flow;
  return toVel->parsed() ? ToArticle(in, out, options, encoding) : ToText(in, out);
}
