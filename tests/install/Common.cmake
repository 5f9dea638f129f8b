# Helpers of the install tests.

# The files of an installed copy, relative to its prefix, sorted: the command,
# the shipped data and the desktop files; never the player's settings or
# champions, nor a test or benchmark.
function(installed_files out)
  set(id example.brikkamo.Brikkamo)
  set(files games/brikkamo share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
            share/man/man6/brikkamo.6 share/doc/brikkamo/COPYING share/doc/brikkamo/copyright
            share/icons/hicolor/scalable/apps/${id}.svg share/games/brikkamo/Brikkamo.snd)
  foreach(side 48 64 128 256)
    list(APPEND files share/icons/hicolor/${side}x${side}/apps/${id}.png)
  endforeach()
  file(GLOB data RELATIVE ${SRC}/data ${SRC}/data/Bricks/* ${SRC}/data/Music/*)
  list(TRANSFORM data PREPEND share/games/brikkamo/)
  list(APPEND files ${data})
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Installs the build folder BUILD into prefix, after clearing WORK.
function(install_into prefix)
  if(EXISTS ${WORK})
    # A read-only prefix left by an earlier run must be writable to go.
    execute_process(COMMAND chmod -R u+w ${WORK})
    file(REMOVE_RECURSE ${WORK})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
  endif()
endfunction()

# Runs a command that must succeed; its standard output in out_var.
function(run_checked out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
