# quorvin_embed_resources(OUTPUT <file.cpp> NAMESPACE <ns> MANIFEST <file>): turns the
# resources listed in a manifest into one C++ source. Each manifest line is
#     TYPE ID LANGUAGE FILE
# (blank lines and lines starting with "#" are skipped; FILE is relative to the manifest).
# Every file becomes a raw string literal, so the UTF-8 text of our sources is compiled to
# the system's GBK bytes by the global -fexec-charset. The source defines
#     const <ns>::EmbeddedResource <ns>::kEmbeddedResources[]; const size_t kEmbeddedResourceCount;
# with EmbeddedResource {const char* type; unsigned id; unsigned language; const char* bytes;
# size_t length;} declared by the including target.
set(QUORVIN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake)

function(quorvin_embed_resources)
    cmake_parse_arguments(E "" "OUTPUT;NAMESPACE;MANIFEST;HEADER" "" ${ARGN})
    get_filename_component(manifest_dir ${E_MANIFEST} DIRECTORY)
    file(STRINGS ${E_MANIFEST} lines)
    set(inputs ${E_MANIFEST})
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        separate_arguments(fields UNIX_COMMAND "${line}")
        list(GET fields 3 file)
        list(APPEND inputs ${manifest_dir}/${file})
    endforeach()
    add_custom_command(OUTPUT ${E_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${E_MANIFEST} -DOUTPUT=${E_OUTPUT}
                -DNAMESPACE=${E_NAMESPACE} -DHEADER=${E_HEADER} -P ${QUORVIN_EMBED_SCRIPT}
        DEPENDS ${inputs} ${QUORVIN_EMBED_SCRIPT}
        COMMENT "Embedding the resources of ${E_MANIFEST}"
        VERBATIM)
endfunction()
