# Finishes the web page's folder SITE: writes the service worker from WORKER
# with this build's files and a version made from their contents, then
# compresses each file with GZIP and BROTLI beside itself (FILE.gz, FILE.br),
# again only where the file changed.
#   cmake -DSITE=DIR -DWORKER=sw.js -DGZIP=gzip -DBROTLI=brotli -P finish_site.cmake

file(GLOB_RECURSE found RELATIVE ${SITE} ${SITE}/*)
list(SORT found)
set(files)
foreach(name ${found})
  if(NOT name MATCHES "\\.(gz|br)$" AND NOT name STREQUAL "sw.js")
    list(APPEND files ${name})
  endif()
endforeach()

# What a reader needs with no network, each file with its hash. Some are
# kept only once used (or where the first visit fetched them): the icons,
# which the browser keeps itself (for its tab, for the app it installs), the
# issue's archive, a download the reader asks for, the poster, which only an
# embedding page's ?autostart=0 shows, the sample's index, which the page
# itself does not read, and the catalogues, each for its reader.
set(version_text "")
set(cached "")
set(cached_when_used "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND version_text "${name} ${hash}\n")
  string(APPEND cached "  ['${name}', '${hash}'],\n")
  if(name MATCHES "^(icon-[0-9]+\\.png|issue\\.zip|poster\\.png|issue/index\\.json|locale/.*)$")
    string(APPEND cached_when_used "  '${name}',\n")
  endif()
endforeach()
string(SHA256 version "${version_text}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${WORKER} worker)
string(REPLACE "'@VERSION@'" "'${version}'" worker "${worker}")
string(REPLACE "  ['@FILES@', ''],\n" "${cached}" worker "${worker}")
string(REPLACE "  '@FILES_WHEN_USED@',\n" "${cached_when_used}" worker "${worker}")
set(old "")
if(EXISTS ${SITE}/sw.js)
  file(READ ${SITE}/sw.js old)
endif()
if(NOT old STREQUAL worker)
  file(WRITE ${SITE}/sw.js "${worker}")
endif()
list(APPEND files sw.js)

foreach(name ${files})
  set(file ${SITE}/${name})
  # PNG and zip are compressed already.
  if(name MATCHES "\\.(png|zip)$")
    continue()
  endif()
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND ${GZIP} -9nkf ${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${GZIP} could not compress ${file}")
    endif()
  endif()
  if(NOT EXISTS ${file}.br OR ${file} IS_NEWER_THAN ${file}.br)
    execute_process(COMMAND ${BROTLI} -q 11 -f -n -o ${file}.br ${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${BROTLI} could not compress ${file}")
    endif()
  endif()
endforeach()

# Compressed copies whose file is gone.
foreach(name ${found})
  if(name MATCHES "^(.*)\\.(gz|br)$" AND NOT EXISTS ${SITE}/${CMAKE_MATCH_1})
    file(REMOVE ${SITE}/${name})
  endif()
endforeach()

# Every file readable by a server that runs as another user (brotli -n
# writes its copies for the owner alone).
file(GLOB_RECURSE site_files ${SITE}/*)
file(CHMOD ${site_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
