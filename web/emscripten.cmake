# What every part of the web edition is compiled and linked with. The program's faults are C++
# exceptions, which emscripten leaves uncaught unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The node that runs the wasm programs of the build and the tests.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 NODE)
# A program run under node, its wasm inside its JavaScript: so node reads it without fetch(),
# which emscripten's loader cannot give a file's path.
function(runs_under_node target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sSINGLE_FILE ${ARGN})
endfunction()

# The Chromium the page's tests and benchmarks run in: Debian's, or the one the setting names.
if(PARCHMENTWARDENRY_TESTS OR PARCHMENTWARDENRY_BENCH)
  find_program(PARCHMENTWARDENRY_CHROMIUM NAMES chromium chromium-browser
               DOC "The Chromium the page's tests and benchmarks run in")
  if(NOT PARCHMENTWARDENRY_CHROMIUM)
    message(SEND_ERROR "No Chromium found: `tools/install-deps web` installs Debian's, or set "
                       "PARCHMENTWARDENRY_CHROMIUM to one")
  endif()
endif()
