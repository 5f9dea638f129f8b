# expect_shipped_files(WORK made SHIPPED shipped): a generator run into WORK
# made exactly the files of the list shipped (relative to the folder SHIPPED),
# byte for byte; made and shipped are names of lists of relative paths.
function(expect_shipped_files work made_var shipped_root shipped_var)
  set(made ${${made_var}})
  set(shipped ${${shipped_var}})
  list(SORT made)
  list(SORT shipped)
  if(NOT made STREQUAL shipped)
    message(FATAL_ERROR "generated files ${made} differ from the shipped ${shipped}")
  endif()
  foreach(f ${made})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${work}/${f} ${shipped_root}/${f} RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      message(FATAL_ERROR "${f} differs from what its generator makes")
    endif()
  endforeach()
endfunction()
