# Turns the manual page PAGE into the HTML page HTML with mandoc, the program MANDOC, for a folder
# that holds every program's page: the other programs named under SEE ALSO link to their pages
# there, and section headings read as headings, not as the links that mandoc makes of them.
get_filename_component(folder ${HTML} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${MANDOC} -T html -O man=%N.html ${PAGE}
                OUTPUT_VARIABLE html RESULT_VARIABLE failed)
if(failed OR NOT html MATCHES "</style>")
  message(FATAL_ERROR "mandoc could not make ${HTML} from ${PAGE}")
endif()

string(REPLACE "</style>" "  h1.Sh { font-size: 1.1em; margin-top: 1.5em; }
    a.permalink { color: inherit; text-decoration: none; }
  </style>" html "${html}")

# mandoc links a reference to another page only in the mdoc language; these pages are man pages,
# which name them in bold: "<b>name</b>(1)".
string(FIND "${html}" "id=\"SEE_ALSO\"" see_also)
if(see_also LESS 0)
  message(FATAL_ERROR "${PAGE} has no SEE ALSO section")
endif()
string(SUBSTRING "${html}" 0 ${see_also} before)
string(SUBSTRING "${html}" ${see_also} -1 after)
string(REGEX REPLACE "<b>([a-z-]+)</b>\\(1\\)" "<a class=\"Xr\" href=\"\\1.html\"><b>\\1</b>(1)</a>" after "${after}")
file(WRITE ${HTML} "${before}${after}")
