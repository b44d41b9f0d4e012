# PCRE 8, which the engine is written for (its calls, flags and compile-error
# texts are PCRE 8's), as the target quenlow_pcre:
# - the system's libpcre where there is one (Debian 12's libpcre3-dev);
# - else PCRE 8.39 from the source of Debian 12's own pcre3 package, which
#   scripts/install-deps.sh fetches where the system has no PCRE 8 (Debian
#   13), compiled here with the program's own flags (hardening, sanitizers,
#   the fuzzer's coverage) and linked statically.
# QUENLOW_PCRE_SOURCE names the unpacked source and takes the second way
# also where the system has a libpcre.
# The global property QUENLOW_PCRE_LINKED says which way was taken: "shared"
# or "static".

set(QUENLOW_PCRE_SOURCE "" CACHE PATH
    "Unpacked source of Debian's pcre3 package to build PCRE 8 from, instead of the system's libpcre")

if(NOT QUENLOW_PCRE_SOURCE)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(PCRE QUIET GLOBAL IMPORTED_TARGET libpcre)
    if(PCRE_FOUND)
        add_library(quenlow_pcre INTERFACE)
        target_link_libraries(quenlow_pcre INTERFACE PkgConfig::PCRE)
        set_property(GLOBAL PROPERTY QUENLOW_PCRE_LINKED shared)
        message(STATUS "PCRE ${PCRE_VERSION}: the system's libpcre")
        return()
    endif()
    # Where scripts/install-deps.sh unpacks Debian's source package.
    if(DEFINED ENV{QUENLOW_CACHE})
        set(cache $ENV{QUENLOW_CACHE})
    else()
        set(cache /var/cache/quenlow)
    endif()
    set(source ${cache}/pcre3/pcre3-8.39)
    if(NOT EXISTS ${source}/pcre_compile.c)
        message(FATAL_ERROR "No PCRE 8: the system has no libpcre (libpcre3-dev) and ${source} holds no source of "
                            "Debian's pcre3 package. scripts/install-deps.sh installs the one or fetches the other.")
    endif()
else()
    set(source ${QUENLOW_PCRE_SOURCE})
endif()

file(STRINGS ${source}/pcre.h.generic version_lines REGEX "^#define PCRE_(MAJOR|MINOR) ")
string(REGEX REPLACE ".*PCRE_MAJOR +([0-9]+).*PCRE_MINOR +([0-9]+).*" "\\1.\\2" version "${version_lines}")
if(NOT version MATCHES "^8\\.")
    message(FATAL_ERROR "${source} holds PCRE ${version}; the engine needs PCRE 8")
endif()
message(STATUS "PCRE ${version}: built from ${source}")

# As PCRE's NON-AUTOTOOLS-BUILD has it: the generic configuration and header
# and the default character tables. The options are those Debian's
# debian/rules gives configure (UTF-8, Unicode properties, the JIT where
# Debian has it); every limit keeps configure's default, as in Debian's
# library, so the engine sees the same PCRE on every release.
set(generated ${CMAKE_CURRENT_BINARY_DIR}/pcre)
configure_file(${source}/pcre.h.generic ${generated}/include/pcre.h COPYONLY)
configure_file(${source}/config.h.generic ${generated}/config.h COPYONLY)
configure_file(${source}/pcre_chartables.c.dist ${generated}/pcre_chartables.c COPYONLY)

set(pcre_sources)
foreach(name byte_order compile config dfa_exec exec fullinfo get globals jit_compile maketables newline
             ord2utf8 refcount string_utils study tables ucd valid_utf8 version xclass)
    list(APPEND pcre_sources ${source}/pcre_${name}.c)
endforeach()
# Debian's patches add the PCRE 6 call pcre_info() to the library.
if(EXISTS ${source}/pcre_info.c)
    list(APPEND pcre_sources ${source}/pcre_info.c)
endif()

add_library(quenlow_pcre STATIC ${pcre_sources} ${generated}/pcre_chartables.c)
target_include_directories(quenlow_pcre PUBLIC ${generated}/include PRIVATE ${generated} ${source})
target_compile_definitions(quenlow_pcre PRIVATE
    HAVE_CONFIG_H SUPPORT_PCRE8 SUPPORT_UTF SUPPORT_UCP
    HAVE_STDINT_H HAVE_INTTYPES_H HAVE_STDLIB_H HAVE_STRING_H HAVE_MEMMOVE HAVE_STRERROR)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86|aarch64|arm.*|ppc64.*|s390x|mips.*)$")
    target_compile_definitions(quenlow_pcre PRIVATE SUPPORT_JIT)
endif()
# Debian's source as it is: its warnings are not ours to act on.
target_compile_options(quenlow_pcre PRIVATE -w)
# pcre_exec() works out the special call that measures its frame (which
# DeepStack makes) from a null subject before it tells that call apart, an
# offset to a null pointer that is never used; UndefinedBehaviorSanitizer's
# pointer-overflow check stops there (in the sanitizer build and the
# fuzzer's). Every other check stays on; without sanitizers this is no flag.
target_compile_options(quenlow_pcre PRIVATE -fno-sanitize=pointer-overflow)
if(TARGET quenlow_hardening)
    target_link_libraries(quenlow_pcre PRIVATE quenlow_hardening)
endif()
set_property(GLOBAL PROPERTY QUENLOW_PCRE_LINKED static)
