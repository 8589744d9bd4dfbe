# Writes OUTPUT (the page's prompts.js) from the programs' own sources, so that the texts the page
# looks for in a program's output are the ones the program writes: the prompts, and the line of an
# AVL listing. Run as `cmake -DSOURCE_DIR=... -DOUTPUT=... -P prompts.cmake`. Fails when a source
# no longer holds the texts expected of it, rather than let the page look for old ones.

# The texts printed in `file` (the literal of each print<"...">), in order, that end as `ending`
# does; there must be `count` of them.
function(texts_in file ending count result)
  file(READ ${SOURCE_DIR}/${file} source)
  string(REGEX MATCHALL "print<\"[^\"]*\">" printed "${source}")
  set(texts)
  foreach(call IN LISTS printed)
    string(REGEX REPLACE "^print<\"(.*)\">$" "\\1" text "${call}")
    string(REGEX REPLACE "\\\\n$" "" text "${text}")
    if(call MATCHES "${ending}\">$")
      list(APPEND texts "\"${text}\"")
    endif()
  endforeach()
  list(LENGTH texts found)
  if(NOT found EQUAL count)
    message(FATAL_ERROR "${file}: ${found} texts ending in '${ending}', where the page expects ${count}")
  endif()
  set(${result} "${texts}" PARENT_SCOPE)
endfunction()

texts_in(programs/avl-count/avl_count.cpp ": " 1 avl_count)
texts_in(programs/avl-insert-remove/avl_insert_remove.cpp ": " 2 avl_insert_remove)
texts_in(programs/balanced-tree/balanced_tree_dialogue.cpp ": " 1 balanced_tree)
texts_in(programs/avl-dialogue/key_phase.cpp ": " 1 key)
texts_in(balanced/balanced_tree.cpp ": " 1 value)
texts_in(avl/avl_insert.cpp "\\\\n" 1 node_line)
texts_in(avl/avl_remove.cpp "\\\\n" 1 absent_key)
list(GET avl_insert_remove 0 count_or_enter)
list(GET avl_insert_remove 1 removal)

file(WRITE ${OUTPUT} "\
// Made when the page is built, from the programs' own sources: the texts the page looks for in
// what a program writes. %d stands for a number.
export const countPrompts = [${avl_count}, ${count_or_enter}, ${balanced_tree}];
export const keyPrompt = ${key};
export const removalPrompt = ${removal};
export const valuePrompt = ${value};
export const avlNodeLine = ${node_line};
export const absentKey = ${absent_key};
")
