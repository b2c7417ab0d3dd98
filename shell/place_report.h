// The shell tells the front end where it is each time it has drawn a screen
// or moved a highlight: the entries' rectangles and targets come from the
// menu tables. A report is a plain call out of the machine; it costs no
// emulated time.
#pragma once

#include <cstdint>

#include "platform/program_place.h"
#include "screen/short_string.h"
#include "shell/menu_tables.h"

namespace velmira::shell {

void ReportMainMenu(int16_t highlighted);
void ReportSectionMenu(const SectionMenuTables& menu, uint8_t highlighted);
void ReportArticle(const screen::ShortString& fileName, const screen::ShortString& title,
                   int16_t page, int16_t pageCount);
void ReportEnd();

// The menus and where their entries lead, from the same tables the reports
// read; articles by file name.
platform::ProgramMap MagazineMap();

}  // namespace velmira::shell
