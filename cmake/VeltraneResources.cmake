# The editor's resource folder in the build tree, ${VELTRANE_RESOURCES_DIR} (= build/resources):
# what the plug-in bundle later copies into Contents/Resources. Tests point Resources at it.
#
# fonts/: Font Awesome and Inter from Debian (Inter ships as OpenType only, so the editor asks for
# the ".otf" names), DejaVu Sans Condensed where a condensed face is asked for, and Kestavo.ttf,
# our symbol font, made by tools/fontgen.
# shaders/: our GLSL programs from data/resources/shaders; gui_xml/: the GUI XML includes of
# data/resources/gui_xml (below); images/100% and images/200%: the editor's pictures, made by
# tools/guiassets from the colours and measures of gui_xml's constants file; dictionary/: the
# spell checker's dictionaries (below).

set(VELTRANE_RESOURCES_DIR "${CMAKE_BINARY_DIR}/resources")
set(VELTRANE_FONTS_DIR "${VELTRANE_RESOURCES_DIR}/fonts")

# Debian's interpreter first: the generator needs its python3-fonttools.
find_program(VELTRANE_PYTHON3 NAMES python3 HINTS /usr/bin REQUIRED)

set(VELTRANE_SYSTEM_FONTS
    /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf
    /usr/share/fonts/opentype/inter/Inter-Regular.otf
    /usr/share/fonts/opentype/inter/Inter-Medium.otf
    /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
    /usr/share/fonts/opentype/inter/Inter-Bold.otf
    /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf)

set(VELTRANE_FONT_OUTPUTS "${VELTRANE_FONTS_DIR}/Kestavo.ttf")
foreach(font IN LISTS VELTRANE_SYSTEM_FONTS)
    get_filename_component(font_name "${font}" NAME)
    add_custom_command(OUTPUT "${VELTRANE_FONTS_DIR}/${font_name}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${VELTRANE_FONTS_DIR}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${font}" "${VELTRANE_FONTS_DIR}/${font_name}"
        DEPENDS "${font}"
        COMMENT "Copying ${font_name} into resources/fonts")
    list(APPEND VELTRANE_FONT_OUTPUTS "${VELTRANE_FONTS_DIR}/${font_name}")
endforeach()

set(VELTRANE_FONTGEN "${PROJECT_SOURCE_DIR}/tools/fontgen/kestavo_fontgen.py")
add_custom_command(OUTPUT "${VELTRANE_FONTS_DIR}/Kestavo.ttf"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VELTRANE_FONTS_DIR}"
    COMMAND ${VELTRANE_PYTHON3} "${VELTRANE_FONTGEN}" "${VELTRANE_FONTS_DIR}/Kestavo.ttf"
    DEPENDS "${VELTRANE_FONTGEN}"
    COMMENT "Generating Kestavo.ttf")

# Copies the files of data/resources/<folder> that match the pattern (in subfolders too) into the
# same place below ${VELTRANE_RESOURCES_DIR}, each whenever it changes; the list of copies goes
# to the variable `outputs` of the caller.
function(veltrane_copy_resource_files outputs folder pattern)
    set(source_dir "${PROJECT_SOURCE_DIR}/data/resources/${folder}")
    file(GLOB_RECURSE sources RELATIVE "${source_dir}" CONFIGURE_DEPENDS "${source_dir}/${pattern}")
    set(copies)
    foreach(relative IN LISTS sources)
        set(output "${VELTRANE_RESOURCES_DIR}/${folder}/${relative}")
        get_filename_component(output_folder "${output}" DIRECTORY)
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${output_folder}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source_dir}/${relative}" "${output}"
            DEPENDS "${source_dir}/${relative}"
            COMMENT "Copying ${folder}/${relative}"
            VERBATIM)
        list(APPEND copies "${output}")
    endforeach()
    set(${outputs} ${copies} PARENT_SCOPE)
endfunction()

# shaders/: the GLSL 1.20 programs of the OpenGL drawing, one folder per program name
# ("common/ConvoBlurX" -> shaders/common/ConvoBlurX/vertex.glsl and fragment.glsl).
veltrane_copy_resource_files(VELTRANE_SHADER_OUTPUTS shaders "*.glsl")

# gui_xml/: the files the editor's GUI XML includes (constants, styles, templates and one file
# per region of the panel), from data/resources/gui_xml.
set(VELTRANE_GUI_XML_SOURCE_DIR "${PROJECT_SOURCE_DIR}/data/resources/gui_xml")
veltrane_copy_resource_files(VELTRANE_GUI_XML_OUTPUTS gui_xml "*.xml")

# controllers/: the descriptions of the hardware controllers with their fallback MIDI
# configurations (controllers.prefmidi.xml), and what lies below them, beside the instrument
# description where the controller looks for them.
veltrane_copy_resource_files(VELTRANE_CONTROLLERS_OUTPUTS controllers "*")

# vel_profiles/Factory/: the factory velocity curves (".vel") of the browsable velocity editor.
veltrane_copy_resource_files(VELTRANE_VEL_OUTPUTS vel_profiles/Factory "*.vel")

# dictionary/: the spell checker's American English dictionary from Debian's hunspell-en-us
# (en_US.aff, en_US.dic) with the package's copyright file, which its licence asks to travel with
# it, and our own word list of the instrument's names (data/resources/dictionary).
find_file(VELTRANE_HUNSPELL_AFF en_US.aff PATHS /usr/share/hunspell NO_DEFAULT_PATH)
find_file(VELTRANE_HUNSPELL_DIC en_US.dic PATHS /usr/share/hunspell NO_DEFAULT_PATH)
find_file(VELTRANE_HUNSPELL_COPYRIGHT copyright PATHS /usr/share/doc/hunspell-en-us NO_DEFAULT_PATH)
if(NOT VELTRANE_HUNSPELL_AFF OR NOT VELTRANE_HUNSPELL_DIC OR NOT VELTRANE_HUNSPELL_COPYRIGHT)
    message(FATAL_ERROR "The spell checker's dictionary (en_US.aff, en_US.dic and its copyright "
                        "file) is missing: install the Debian package hunspell-en-us "
                        "(scripts/install-deps.sh)")
endif()
veltrane_copy_resource_files(VELTRANE_DICTIONARY_OUTPUTS dictionary "*.dic")
foreach(pair "${VELTRANE_HUNSPELL_AFF}|en_US.aff" "${VELTRANE_HUNSPELL_DIC}|en_US.dic"
             "${VELTRANE_HUNSPELL_COPYRIGHT}|hunspell-en-us.copyright")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    set(output "${VELTRANE_RESOURCES_DIR}/dictionary/${name}")
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${VELTRANE_RESOURCES_DIR}/dictionary"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${output}"
        DEPENDS "${source}"
        COMMENT "Copying ${name} into resources/dictionary"
        VERBATIM)
    list(APPEND VELTRANE_DICTIONARY_OUTPUTS "${output}")
endforeach()

# images/: the pictures of the two image-size folders ("100%" for the sizes up to 100 %, "200%"
# above), regenerated whenever the constants file or the generator changes; none is in git.
set(VELTRANE_GUI_CONSTANTS "${VELTRANE_GUI_XML_SOURCE_DIR}/veltrane_constants.xml")
set(VELTRANE_IMAGE_NAMES panel.png cheek_left.png cheek_right.png key_white_up.png
    key_white_down.png key_black_up.png key_black_down.png)
set(VELTRANE_IMAGE_OUTPUTS)
foreach(folder "100%" "200%")
    foreach(image IN LISTS VELTRANE_IMAGE_NAMES)
        list(APPEND VELTRANE_IMAGE_OUTPUTS "${VELTRANE_RESOURCES_DIR}/images/${folder}/${image}")
    endforeach()
endforeach()
add_custom_command(OUTPUT ${VELTRANE_IMAGE_OUTPUTS}
    COMMAND veltrane-guiassets "${VELTRANE_GUI_CONSTANTS}" "${VELTRANE_RESOURCES_DIR}/images"
    DEPENDS veltrane-guiassets "${VELTRANE_GUI_CONSTANTS}"
    COMMENT "Generating the editor's pictures"
    VERBATIM)

add_custom_target(veltrane_resources ALL DEPENDS ${VELTRANE_FONT_OUTPUTS}
                                                 ${VELTRANE_SHADER_OUTPUTS}
                                                 ${VELTRANE_GUI_XML_OUTPUTS}
                                                 ${VELTRANE_VEL_OUTPUTS}
                                                 ${VELTRANE_CONTROLLERS_OUTPUTS}
                                                 ${VELTRANE_IMAGE_OUTPUTS}
                                                 ${VELTRANE_DICTIONARY_OUTPUTS})
