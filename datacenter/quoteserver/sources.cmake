# The main quote server client, compiled into Feedstore.
find_package(ZLIB REQUIRED)
find_package(Protobuf REQUIRED)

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
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerIndicators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuoteServerReference.cpp)
# The hqtcp messages (indicators.pb.h) come from datacenter/hqtcp/.
list(APPEND FEEDSTORE_EXTRA_LIBS ZLIB::ZLIB protobuf::libprotobuf)

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/quoteserver-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/quoteserver-fuzz)
