# The eleven file names of an issue, read from the one list in
# platform/file_formats.h: VELMIRA_ISSUE_FILES (every name, pictures first)
# and VELMIRA_ISSUE_ARTICLES (the nine article names without ".vel"); and
# VELMIRA_ARTICLE_PAGE_LINES, the lines of an article page, read from the
# constant beside them that the program's article viewer pages by.
set(formats_header ${PROJECT_SOURCE_DIR}/platform/file_formats.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${formats_header})
file(READ ${formats_header} formats_text)
string(REGEX MATCH "kIssueFileNames\\[kIssueFileCount\\] = {[^}]*}" names_block "${formats_text}")
string(REGEX MATCHALL "\"[a-z0-9]+\\.(dat|vel)\"" quoted_names "${names_block}")
set(VELMIRA_ISSUE_FILES)
set(VELMIRA_ISSUE_ARTICLES)
foreach(quoted ${quoted_names})
  string(REPLACE "\"" "" name ${quoted})
  list(APPEND VELMIRA_ISSUE_FILES ${name})
  if(name MATCHES "^(.+)\\.vel$")
    list(APPEND VELMIRA_ISSUE_ARTICLES ${CMAKE_MATCH_1})
  endif()
endforeach()
list(LENGTH VELMIRA_ISSUE_FILES issue_file_count)
if(NOT issue_file_count EQUAL 11)
  message(FATAL_ERROR "platform/file_formats.h: found ${issue_file_count} issue file names, not 11")
endif()

if(NOT formats_text MATCHES "constexpr [a-z0-9_]+ kArticlePageLines = ([0-9]+);")
  message(FATAL_ERROR "platform/file_formats.h: no kArticlePageLines constant found")
endif()
set(VELMIRA_ARTICLE_PAGE_LINES ${CMAKE_MATCH_1})
