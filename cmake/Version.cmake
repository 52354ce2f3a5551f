# Configure-time checks that the copies of the project version a build cannot
# generate agree with project(VERSION): the macros of a public header and the
# newest entry of CHANGELOG.md.

# plot_check_version(<header> <PREFIX>): <PREFIX>_VERSION_MAJOR, _MINOR and
# _PATCH of the header must be the project's.
function(plot_check_version header prefix)
  file(STRINGS ${header} lines REGEX "^#define ${prefix}_VERSION_(MAJOR|MINOR|PATCH) ")
  foreach(part MAJOR MINOR PATCH)
    set(value "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^#define ${prefix}_VERSION_${part} +([0-9]+)$")
        set(value ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(NOT value STREQUAL "${PROJECT_VERSION_${part}}")
      message(FATAL_ERROR "${header}: ${prefix}_VERSION_${part} is '${value}', "
                          "the project version ${PROJECT_VERSION} says ${PROJECT_VERSION_${part}}")
    endif()
  endforeach()
endfunction()

# plot_check_changelog(<CHANGELOG.md>): the first "## <version>" heading is
# the project version; a "## Unreleased" entry above it gathers what comes next.
function(plot_check_changelog changelog)
  file(STRINGS ${changelog} headings REGEX "^## ")
  list(FILTER headings EXCLUDE REGEX "^## Unreleased$")
  list(GET headings 0 newest)
  if(NOT newest MATCHES "^## ${PROJECT_VERSION}( |$)")
    message(FATAL_ERROR "${changelog}: the newest entry is '${newest}', not ${PROJECT_VERSION}")
  endif()
endfunction()
