# The 24 built-in impulse responses: generated at build time by veltrane-irgen (tools/irgen) and
# embedded read-only in the engine through an .incbin in a generated source (the static library
# veltrane::irdata). Included by processor/CMakeLists.txt right after the engine library; also
# gives the engine the reverb's own dependencies.
set(VELTRANE_IR_DIR "${CMAKE_CURRENT_BINARY_DIR}/impulse_responses")
set(VELTRANE_IR_TABLE "${VELTRANE_IR_DIR}/ImpulseResponses.f32")
set(VELTRANE_IR_DIGEST "${VELTRANE_IR_DIR}/ImpulseResponseDigest.h")
file(MAKE_DIRECTORY "${VELTRANE_IR_DIR}")

add_custom_command(
    OUTPUT "${VELTRANE_IR_TABLE}" "${VELTRANE_IR_DIGEST}"
    COMMAND veltrane-irgen "${VELTRANE_IR_TABLE}" "${VELTRANE_IR_DIGEST}"
    DEPENDS veltrane-irgen
    COMMENT "Generating the built-in impulse responses"
    VERBATIM)

configure_file("${CMAKE_CURRENT_LIST_DIR}/EmbeddedImpulseResponseTable.cpp.in"
               "${VELTRANE_IR_DIR}/EmbeddedImpulseResponseTable.cpp" @ONLY)

add_library(irdata STATIC "${VELTRANE_IR_DIR}/EmbeddedImpulseResponseTable.cpp" "${VELTRANE_IR_DIGEST}")
add_library(veltrane::irdata ALIAS irdata)
target_include_directories(irdata PRIVATE "${VELTRANE_IR_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_options(irdata PRIVATE ${VELTRANE_WARNINGS})
# The digest header changes with the table, so the object (and ccache's key) follows the data.
set_source_files_properties("${VELTRANE_IR_DIR}/EmbeddedImpulseResponseTable.cpp"
    PROPERTIES OBJECT_DEPENDS "${VELTRANE_IR_TABLE};${VELTRANE_IR_DIGEST}")

find_package(Threads REQUIRED)
target_link_libraries(veltraneProcessorEngine PUBLIC Threads::Threads PRIVATE soxr veltrane::irdata)
