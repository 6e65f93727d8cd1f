# Helpers that place build products inside the application bundle of the build tree.

# Puts an executable target at Contents/MacOS/<output name> of the main bundle.
function(tessavine_bundle_executable target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TESSAVINE_MACOS_DIR}")
endfunction()

# Puts a helper program at a path relative to the main bundle's Resources folder,
# for example "tessavinemessaginghost" or "TessavineHelper.app/Contents/MacOS".
function(tessavine_resource_executable target relative_dir)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TESSAVINE_RESOURCES_DIR}/${relative_dir}")
endfunction()

# Copies resource files into the main bundle's Resources folder whenever they change.
# Usage: tessavine_copy_resources(TARGET name DESTINATION subdir FILES a b c)
function(tessavine_copy_resources)
    cmake_parse_arguments(ARG "" "TARGET;DESTINATION;BASE" "FILES" ${ARGN})
    set(outputs)
    foreach(file IN LISTS ARG_FILES)
        if(ARG_BASE)
            file(RELATIVE_PATH rel "${ARG_BASE}" "${file}")
        else()
            get_filename_component(rel "${file}" NAME)
        endif()
        set(out "${TESSAVINE_RESOURCES_DIR}/${ARG_DESTINATION}/${rel}")
        add_custom_command(OUTPUT "${out}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${out}"
            DEPENDS "${file}"
            COMMENT "Bundling ${rel}"
            VERBATIM)
        list(APPEND outputs "${out}")
    endforeach()
    add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
