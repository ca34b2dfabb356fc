cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT: TEMPLATE with its three markers replaced by the style, the
# engine module's script and the page's script, without the template's
# comments, and each run of white space between its tags one space, which
# shows the same.
file(READ ${TEMPLATE} page)
# STYLE: the style sheets, separated by |, in the order they apply.
string(REPLACE "|" ";" sheets "${STYLE}")
set(style "")
foreach(sheet IN LISTS sheets)
  file(READ ${sheet} text)
  string(APPEND style "${text}")
endforeach()
file(READ ${ENGINE} engine)
file(READ ${SCRIPT} script)
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" page "${page}")
string(REGEX REPLACE ">[ \n]+<" "> <" page "${page}")
# Inside a script element the text "</script" would end it early.
string(REPLACE "</script" "<\\/script" engine "${engine}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "/*tiklar-style*/" "${style}" page "${page}")
string(REPLACE "//tiklar-engine" "${engine}" page "${page}")
string(REPLACE "//tiklar-script" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
