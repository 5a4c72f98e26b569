# The hqtcp schema of the main quote server (indicators.proto, compiled with protoc) and the
# decoding of its replies: series records, indicator series and points, the chip distribution.
find_package(Protobuf REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)

set(HQTCP_PROTO ${CMAKE_CURRENT_LIST_DIR}/proto/indicators.proto)
set(HQTCP_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/hqtcp-proto)
file(MAKE_DIRECTORY ${HQTCP_GENERATED})
add_custom_command(
    OUTPUT ${HQTCP_GENERATED}/indicators.pb.cc ${HQTCP_GENERATED}/indicators.pb.h
    COMMAND protobuf::protoc --cpp_out=${HQTCP_GENERATED} -I${CMAKE_CURRENT_LIST_DIR}/proto
            ${HQTCP_PROTO}
    DEPENDS ${HQTCP_PROTO}
    COMMENT "protoc hqtcp indicators.proto")
# Generated code does not follow our warning flags; nobody steps through it (line tables only).
set_source_files_properties(${HQTCP_GENERATED}/indicators.pb.cc PROPERTIES COMPILE_OPTIONS "-w;${QUORVIN_LINE_TABLES_ONLY}")

set(HQTCP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/IndicatorParse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndicatorReplies.cpp
    ${HQTCP_GENERATED}/indicators.pb.cc)

list(APPEND FEEDSTORE_SOURCES ${HQTCP_SOURCES})
list(APPEND FEEDSTORE_EXTRA_LIBS protobuf::libprotobuf OpenMP::OpenMP_CXX)
# The generated header is found by its plain name (the quote server client includes it too).
include_directories(${HQTCP_GENERATED})

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/hqtcp-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/hqtcp-fuzz)
