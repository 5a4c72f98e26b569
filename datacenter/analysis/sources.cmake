# The market-analysis server client and service, compiled into Feedstore.
find_package(ZLIB REQUIRED)
list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AnalysisPacket.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MarketAnalysisServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MarketAnalysis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PushMessageServer.cpp)

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/analysis-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/analysis-fuzz)
