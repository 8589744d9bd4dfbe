# Makes SITE anew from FILES, pairs of a file and its name in SITE joined by "|": the folder then
# holds these files and nothing else.
file(REMOVE_RECURSE ${SITE})
string(REPLACE "|" ";" files "${FILES}")
foreach(pair IN LISTS files)
  string(REGEX MATCH "^(.*):([^:]*)$" _ "${pair}")
  get_filename_component(folder ${SITE}/${CMAKE_MATCH_2} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${CMAKE_MATCH_1} ${SITE}/${CMAKE_MATCH_2})
endforeach()
