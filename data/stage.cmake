# Copies the shipped data into the program folder; never overwrites the player's
# own settings or champions file.
foreach(item Brikkamo.snd)
  if(EXISTS ${SRC}/${item})
    file(COPY ${SRC}/${item} DESTINATION ${DST})
  endif()
endforeach()
foreach(dir Bricks Music)
  if(EXISTS ${SRC}/${dir})
    file(COPY ${SRC}/${dir} DESTINATION ${DST})
  endif()
endforeach()
