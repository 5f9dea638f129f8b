# `cmake --install` puts exactly the installed copy's files where the desktop
# looks for them, and the desktop's own validators accept the desktop entry,
# the metainfo and the man page.
include(${CMAKE_CURRENT_LIST_DIR}/Common.cmake)
set(prefix ${WORK}/prefix)
install_into(${prefix})

file(GLOB_RECURSE made RELATIVE ${prefix} ${prefix}/*)
list(SORT made)
installed_files(expected)
if(NOT made STREQUAL expected)
  set(extra ${made})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${made})
  message(FATAL_ERROR "installed files differ: not expected [${extra}], missing [${missing}]")
endif()
execute_process(COMMAND test -x ${prefix}/games/brikkamo RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "games/brikkamo is not executable")
endif()

set(id example.brikkamo.Brikkamo)
run_checked(out desktop-file-validate ${prefix}/share/applications/${id}.desktop)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate:\n${out}")
endif()
run_checked(out appstreamcli validate --no-net ${prefix}/share/metainfo/${id}.metainfo.xml)
execute_process(COMMAND groff -man -ww -z ${prefix}/share/man/man6/brikkamo.6
                RESULT_VARIABLE rc ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on the man page (${rc}):\n${warnings}")
endif()

# The newest release in the metainfo and the man page's header name the
# project's version: a new version needs both.
file(READ ${prefix}/share/metainfo/${id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\"")
  message(FATAL_ERROR "the metainfo has no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, the project's version ${VERSION}")
endif()
file(STRINGS ${prefix}/share/man/man6/brikkamo.6 header REGEX "^\\.TH ")
if(NOT header MATCHES "\"Brikkamo ${VERSION}\"")
  message(FATAL_ERROR "the man page's header ${header} does not name version ${VERSION}")
endif()
