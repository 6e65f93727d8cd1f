# Helpers that place build products inside the application bundle of the build tree, and
# install each of them at the same place in the installed bundle
# (<prefix>/${TESSAVINE_INSTALL_BUNDLE_DIR}), so that both hold the same files.

# Puts an executable target at Contents/MacOS/<output name> of the main bundle.
function(tessavine_bundle_executable target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TESSAVINE_MACOS_DIR}")
    install(TARGETS ${target} RUNTIME DESTINATION "${TESSAVINE_INSTALL_BUNDLE_DIR}/Contents/MacOS")
endfunction()

# Puts a helper program at a path relative to the main bundle's Resources folder,
# for example "tessavinemessaginghost" or "TessavineHelper.app/Contents/MacOS".
function(tessavine_resource_executable target relative_dir)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TESSAVINE_RESOURCES_DIR}/${relative_dir}")
    install(TARGETS ${target} RUNTIME DESTINATION "${TESSAVINE_INSTALL_BUNDLE_DIR}/Contents/Resources/${relative_dir}")
endfunction()

# Installs a file that the build configured inside the bundle (an Info.plist) at the same
# place in the installed bundle; path is relative to the bundle.
function(tessavine_install_bundle_file path)
    get_filename_component(folder "${path}" DIRECTORY)
    install(FILES "${TESSAVINE_BUNDLE_DIR}/${path}" DESTINATION "${TESSAVINE_INSTALL_BUNDLE_DIR}/${folder}")
endfunction()

# Copies resource files into the main bundle's Resources folder whenever they change.
# Usage: tessavine_copy_resources(TARGET name DESTINATION subdir [FILES a b] [PROGRAMS c])
# The copy keeps each file's mode; the installation gives PROGRAMS 755 and FILES 644, so a
# file that is executable in the source tree belongs under PROGRAMS.
function(tessavine_copy_resources)
    cmake_parse_arguments(ARG "" "TARGET;DESTINATION;BASE" "FILES;PROGRAMS" ${ARGN})
    set(outputs)
    foreach(file IN LISTS ARG_FILES ARG_PROGRAMS)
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
        get_filename_component(rel_folder "${ARG_DESTINATION}/${rel}" DIRECTORY)
        if(file IN_LIST ARG_PROGRAMS)
            set(kind PROGRAMS)
        else()
            set(kind FILES)
        endif()
        install(${kind} "${file}" DESTINATION "${TESSAVINE_INSTALL_BUNDLE_DIR}/Contents/Resources/${rel_folder}")
    endforeach()
    add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()

# Builds a companion program as an application bundle in the main bundle's Resources folder:
# Resources/<target>.app/Contents/{Info.plist, MacOS/<target>, Resources/}. The bundle shows no
# window and no Dock item.
# Usage: tessavine_resource_bundle(<target> IDENTIFIER id [ICON_FILE name])
# ICON_FILE names the bundle's icon in Contents/Resources without the file itself.
function(tessavine_resource_bundle target)
    cmake_parse_arguments(ARG "" "IDENTIFIER;ICON_FILE" "" ${ARGN})
    set(contents "${TESSAVINE_RESOURCES_DIR}/${target}.app/Contents")
    tessavine_resource_executable(${target} "${target}.app/Contents/MacOS")
    set(BUNDLE_EXECUTABLE "${target}")
    set(BUNDLE_IDENTIFIER "${ARG_IDENTIFIER}")
    set(BUNDLE_ICON_KEYS "")
    if(ARG_ICON_FILE)
        set(BUNDLE_ICON_KEYS "\t<key>CFBundleIconFile</key>\n\t<string>${ARG_ICON_FILE}</string>\n")
    endif()
    configure_file("${PROJECT_SOURCE_DIR}/cmake/CompanionInfo.plist.in" "${contents}/Info.plist" @ONLY)
    file(MAKE_DIRECTORY "${contents}/Resources")
    tessavine_install_bundle_file("Contents/Resources/${target}.app/Contents/Info.plist")
    install(DIRECTORY "${contents}/Resources" DESTINATION
        "${TESSAVINE_INSTALL_BUNDLE_DIR}/Contents/Resources/${target}.app/Contents")
endfunction()
