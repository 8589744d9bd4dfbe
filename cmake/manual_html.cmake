# Turns the manual page PAGE into the HTML page HTML with mandoc, the program MANDOC. Links to
# other manual pages point at their HTML pages in the same folder.
get_filename_component(folder ${HTML} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${MANDOC} -T html -O man=%N.html ${PAGE}
                OUTPUT_FILE ${HTML} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${HTML})
  message(FATAL_ERROR "mandoc could not make ${HTML} from ${PAGE}")
endif()
