# Sources, pictures and test files are picked up by folder: one window class, API area,
# picture or test area a file, and a folder is one library, so a file is named in one place,
# its folder. vexlor_glob(VAR PATTERN...) is that glob (rerun when the folder changes), and
# it refuses a file the repository does not hold, so that a scratch copy or a file left over
# from an edit never slips into the build. A source archive (no git checkout) holds only the
# repository's files.
set(VEXLOR_UNTRACKED "")
if(EXISTS ${CMAKE_SOURCE_DIR}/.git)
  find_package(Git REQUIRED)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} ls-files --others --exclude-standard --full-name
                  OUTPUT_VARIABLE untracked OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "git cannot list the files of ${CMAKE_SOURCE_DIR}")
  endif()
  string(REPLACE "\n" ";" untracked "${untracked}")
  list(TRANSFORM untracked PREPEND ${CMAKE_SOURCE_DIR}/)
  set(VEXLOR_UNTRACKED ${untracked})
endif()
function(vexlor_glob var)
  file(GLOB found CONFIGURE_DEPENDS ${ARGN})
  set(stray)
  foreach(f ${found})
    if(f IN_LIST VEXLOR_UNTRACKED)
      list(APPEND stray ${f})
    endif()
  endforeach()
  if(stray)
    list(JOIN stray "\n  " stray)
    message(FATAL_ERROR "files in the source folders that the repository does not hold:\n  ${stray}\n"
                        "add them (git add) or move them out of the source folders")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
