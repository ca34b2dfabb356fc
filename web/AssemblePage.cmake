cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT: TEMPLATE with its two markers replaced by the style and by
# the engine module followed by the page's scripts.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${ENGINE} script)
foreach(part IN LISTS SCRIPTS)
  file(READ ${part} text)
  string(APPEND script "\n${text}")
endforeach()
# Inside a script element the text "</script" would end it early.
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "/*tiklar-style*/" "${style}" page "${page}")
string(REPLACE "//tiklar-script" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
