# An installed copy plays from a prefix nobody may write: started as a new
# player (a fresh HOME, no XDG variables) it makes the settings and champions
# in the XDG folders, writes nothing under the prefix, and offers a scheme the
# player put into the player's own Bricks beside the shipped ones.
# (Tests run as root in CI, where the read-only bits stop nothing: the prefix
# is therefore also listed before and after.)
include(${CMAKE_CURRENT_LIST_DIR}/Common.cmake)
set(prefix ${WORK}/prefix)
set(home ${WORK}/home)
install_into(${prefix})
file(MAKE_DIRECTORY ${home} ${WORK}/elsewhere)
execute_process(COMMAND chmod -R a-w ${prefix})
file(GLOB_RECURSE before LIST_DIRECTORIES true ${prefix}/*)

# Fails, leaving the prefix writable again so that the build folder can go.
function(fail text)
  execute_process(COMMAND chmod -R u+w ${prefix})
  message(FATAL_ERROR "${text}")
endfunction()

function(start_game out_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_RUNTIME_DIR
            HOME=${home} BRIKKAMO_QUIT_WHEN_SHOWN=1 QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
            ${prefix}/games/brikkamo
    WORKING_DIRECTORY ${WORK}/elsewhere TIMEOUT 60
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "shown\n")
    fail("the installed game did not come up (${rc}):\n${out}\n${err}")
  endif()
  file(GLOB_RECURSE after LIST_DIRECTORIES true ${prefix}/*)
  if(NOT after STREQUAL before)
    list(REMOVE_ITEM after ${before})
    fail("the game wrote under the install prefix: ${after}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# A first start.
start_game(out)
set(ini ${home}/.config/brikkamo/Brikkamo.ini)
set(champions ${home}/.local/share/brikkamo/BestRes.dat)
if(NOT EXISTS ${ini})
  fail("no settings file ${ini}")
endif()
file(SIZE ${champions} size)
if(NOT size EQUAL 1056)
  fail("the champions file ${champions} has ${size} bytes, not 1056")
endif()

# The player's own scheme, chosen in the settings: offered with the shipped
# ones, and loaded (a scheme that fails to load stops the start with a message).
file(MAKE_DIRECTORY ${home}/.local/share/brikkamo/Bricks)
file(COPY_FILE ${prefix}/share/games/brikkamo/Bricks/Scheme01.brk ${home}/.local/share/brikkamo/Bricks/Mine.brk)
file(READ ${ini} settings)
string(REGEX REPLACE "Bricks scheme=[^\r\n]*" "Bricks scheme=Mine.brk" settings "${settings}")
file(WRITE ${ini} "${settings}")
start_game(out)
if(NOT out MATCHES "bricks schemes: ([^\n]*)\n")
  fail("the game did not say its bricks schemes:\n${out}")
endif()
string(REPLACE ", " ";" offered "${CMAKE_MATCH_1}")
foreach(name Mine.brk Scheme01.brk Scheme02.brk)
  if(NOT name IN_LIST offered)
    fail("${name} is not among the bricks schemes offered: ${offered}")
  endif()
endforeach()
if(NOT out MATCHES "bricks scheme in play: Mine.brk\n")
  fail("the player's scheme is not in play:\n${out}")
endif()

execute_process(COMMAND chmod -R u+w ${prefix})
