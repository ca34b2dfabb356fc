# The npm packages that the web page's build and the browser tests run
# (package.json, locked in package-lock.json), installed by npm ci into the
# project's node_modules. Without them configuring stops and says how to get them.
function(tiklar_require_npm_package package purpose)
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/node_modules/${package}/package.json")
    message(FATAL_ERROR
      "The npm package ${package} (${purpose}) is missing from ${PROJECT_SOURCE_DIR}/node_modules.\n"
      "Install the project's npm packages first: source scripts/setup.sh; tiklar_install_npm\n"
      "(that runs npm ci in ${PROJECT_SOURCE_DIR}).")
  endif()
endfunction()
