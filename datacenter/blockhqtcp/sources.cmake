# The sector quote server client (SystemBlockServer), compiled into Feedstore, and its message
# schema block.proto (package blockhqtcp), compiled with protoc into the library BlockHqtcp that
# the client and the sector peer share (one copy of the generated classes per process).
find_package(Protobuf REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)

set(BLOCKHQTCP_PROTO ${CMAKE_CURRENT_LIST_DIR}/proto/block.proto)
set(BLOCKHQTCP_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/blockhqtcp-proto)
file(MAKE_DIRECTORY ${BLOCKHQTCP_GENERATED})
add_custom_command(
    OUTPUT ${BLOCKHQTCP_GENERATED}/block.pb.cc ${BLOCKHQTCP_GENERATED}/block.pb.h
    COMMAND protobuf::protoc --cpp_out=${BLOCKHQTCP_GENERATED} -I${CMAKE_CURRENT_LIST_DIR}/proto
            ${BLOCKHQTCP_PROTO}
    DEPENDS ${BLOCKHQTCP_PROTO}
    COMMENT "protoc blockhqtcp block.proto")
set_source_files_properties(${BLOCKHQTCP_GENERATED}/block.pb.cc PROPERTIES COMPILE_OPTIONS "-w;${QUORVIN_LINE_TABLES_ONLY}")
quorvin_library(BlockHqtcp SOURCES ${BLOCKHQTCP_GENERATED}/block.pb.cc
    PUBLIC_LIBS protobuf::libprotobuf)
target_include_directories(BlockHqtcp PUBLIC ${BLOCKHQTCP_GENERATED})

list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BlockRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemBlockServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemBlockServerData.cpp)
list(APPEND FEEDSTORE_EXTRA_LIBS BlockHqtcp ZLIB::ZLIB OpenMP::OpenMP_CXX)

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/blockhqtcp-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/blockhqtcp-fuzz)
