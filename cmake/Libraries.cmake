# brikka_library(NAME [FOLDER dir] GLOB pattern... [LIBS lib...] [PRIVATE_LIBS lib...]):
# one static library from the sources matching the patterns (relative to the
# calling folder). Includes are written from the source root ("base/Random.h"),
# but a library sees only its own folder (dir, relative to the calling folder;
# the calling folder itself by default) and those of the libraries it links:
# each exports a generated include folder holding one link to its own source
# folder, never the source root, so an include across a wall it may not cross
# fails to compile. LIBS are linked publicly (its headers include theirs),
# PRIVATE_LIBS only for its sources.
function(brikka_library name)
  cmake_parse_arguments(L "" "FOLDER" "GLOB;LIBS;PRIVATE_LIBS" ${ARGN})
  list(TRANSFORM L_GLOB PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  file(GLOB sources CONFIGURE_DEPENDS ${L_GLOB})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  if(L_FOLDER)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${L_FOLDER})
  else()
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
  set(include_root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(link_parent ${include_root}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${folder} ${include_root}/${relative} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY BRIKKA_LIBRARIES ${name})
endfunction()

# The libraries must stack: a library that reaches back up to one of its users
# stops the configuration, naming the circle.
function(brikka_refuse_circles)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BRIKKA_LIBRARIES)
  foreach(start IN LISTS targets)
    set(todo ${start})
    set(seen "")
    while(todo)
      list(POP_FRONT todo current)
      get_target_property(links ${current} LINK_LIBRARIES)
      foreach(link IN LISTS links)
        if(NOT link IN_LIST targets)
          continue()
        endif()
        if(link STREQUAL start)
          message(FATAL_ERROR "libraries in a circle: ${start} is reached again from ${current}")
        endif()
        if(NOT link IN_LIST seen)
          list(APPEND seen ${link})
          list(APPEND todo ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
