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
# Generated code does not follow our warning flags.
set_source_files_properties(${HQTCP_GENERATED}/indicators.pb.cc PROPERTIES COMPILE_OPTIONS -w)

set(HQTCP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/IndicatorParse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndicatorReplies.cpp
    ${HQTCP_GENERATED}/indicators.pb.cc)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../quoteserver/proto/indicators.proto)
    # The quote server client still compiles its own first part of this schema into Feedstore;
    # one library cannot register indicators.proto twice. Until it uses this file the decoding
    # lives in a library of its own for its tests and fuzz target.
    add_library(HqtcpReplies STATIC ${HQTCP_SOURCES}
        ${CMAKE_CURRENT_LIST_DIR}/../support/FeedstoreLog.cpp)
    set_target_properties(HqtcpReplies PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(HqtcpReplies PUBLIC ${HQTCP_GENERATED} ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(HqtcpReplies PUBLIC quorvin_options common Journaler
        protobuf::libprotobuf OpenMP::OpenMP_CXX)
    set(HQTCP_LIBRARY HqtcpReplies)
else()
    list(APPEND FEEDSTORE_SOURCES ${HQTCP_SOURCES})
    list(APPEND FEEDSTORE_EXTRA_LIBS protobuf::libprotobuf OpenMP::OpenMP_CXX)
    # The generated header is found by its plain name.
    include_directories(${HQTCP_GENERATED})
    set(HQTCP_LIBRARY Feedstore)
endif()

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/hqtcp-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/hqtcp-fuzz)
