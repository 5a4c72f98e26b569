# The main quote server client, compiled into Feedstore.
find_package(ZLIB REQUIRED)
find_package(Protobuf REQUIRED)

set(QUOTESERVER_PROTO ${CMAKE_CURRENT_LIST_DIR}/proto/indicators.proto)
set(QUOTESERVER_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/quoteserver-proto)
file(MAKE_DIRECTORY ${QUOTESERVER_GENERATED})
add_custom_command(
    OUTPUT ${QUOTESERVER_GENERATED}/indicators.pb.cc ${QUOTESERVER_GENERATED}/indicators.pb.h
    COMMAND protobuf::protoc --cpp_out=${QUOTESERVER_GENERATED} -I${CMAKE_CURRENT_LIST_DIR}/proto
            ${QUOTESERVER_PROTO}
    DEPENDS ${QUOTESERVER_PROTO}
    COMMENT "protoc indicators.proto")
# Generated code does not follow our warning flags.
set_source_files_properties(${QUOTESERVER_GENERATED}/indicators.pb.cc PROPERTIES COMPILE_OPTIONS -w)

list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QuotePacket.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PacketAssembler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteCodeLookup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteRecordReaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TableQuoteReaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LastQuoteTasks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteConnection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerReceive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerSenders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerSubscribe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerHistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerTable.cpp
    ${QUOTESERVER_GENERATED}/indicators.pb.cc)
list(APPEND FEEDSTORE_EXTRA_LIBS ZLIB::ZLIB protobuf::libprotobuf)
# The generated header is found by its plain name.
include_directories(${QUOTESERVER_GENERATED})

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/quoteserver-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/quoteserver-fuzz)
