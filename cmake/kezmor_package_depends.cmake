# Read by CPack when it makes the package (see kezmor_package.cmake). dpkg-shlibdeps finds the
# packages of the libraries that the program is linked with; those that it opens at run time
# (CPACK_KEZMOR_OPENED_LIBRARIES) are added here as dpkg-shlibdeps writes a dependency that no
# symbols file refines: from the shlibs entry of the package that has the library on this
# machine, for the package's architecture. The font packages (CPACK_KEZMOR_FONT_PACKAGES) are
# named as they are.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE kezmor_arch
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE kezmor_status)
if(NOT kezmor_status EQUAL 0)
    message(FATAL_ERROR "dpkg --print-architecture failed: a Debian package is made on Debian")
endif()
foreach(kezmor_soname IN LISTS CPACK_KEZMOR_OPENED_LIBRARIES)
    execute_process(COMMAND dpkg-query -S "*/${kezmor_soname}" OUTPUT_VARIABLE kezmor_owners
        ERROR_QUIET)
    # Lines "PACKAGE:ARCH: PATH".
    string(REGEX MATCH "(^|\n)([^:\n]+):${kezmor_arch}: [^\n]*/${kezmor_soname}(\n|$)"
        kezmor_line "${kezmor_owners}")
    if(NOT kezmor_line)
        message(FATAL_ERROR "No ${kezmor_arch} package of this machine has ${kezmor_soname}")
    endif()
    set(kezmor_owner "${CMAKE_MATCH_2}")
    execute_process(COMMAND dpkg-query --control-path "${kezmor_owner}:${kezmor_arch}" shlibs
        OUTPUT_VARIABLE kezmor_shlibs_file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT kezmor_shlibs_file OR NOT EXISTS "${kezmor_shlibs_file}")
        message(FATAL_ERROR "${kezmor_owner} has no shlibs file to tell what ${kezmor_soname} needs")
    endif()
    file(STRINGS "${kezmor_shlibs_file}" kezmor_entries)
    # libgio-2.0.so.0 is the entry "libgio-2.0 0 DEPENDENCY".
    string(REGEX REPLACE "^(.*)\\.so\\.(.*)$" "\\1 \\2 " kezmor_key "${kezmor_soname}")
    set(kezmor_dependency "")
    foreach(kezmor_entry IN LISTS kezmor_entries)
        string(FIND "${kezmor_entry}" "${kezmor_key}" kezmor_at)
        if(kezmor_at EQUAL 0)
            string(LENGTH "${kezmor_key}" kezmor_length)
            string(SUBSTRING "${kezmor_entry}" ${kezmor_length} -1 kezmor_dependency)
            break()
        endif()
    endforeach()
    if(NOT kezmor_dependency)
        message(FATAL_ERROR "${kezmor_shlibs_file} has no entry for ${kezmor_soname}")
    endif()
    list(APPEND kezmor_depends "${kezmor_dependency}")
endforeach()
list(APPEND kezmor_depends ${CPACK_KEZMOR_FONT_PACKAGES})
# CPack adds what dpkg-shlibdeps finds to these.
list(JOIN kezmor_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
