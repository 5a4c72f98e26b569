# The HTTP quote server of the extended market (site type 2) and its four web services.
list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExtendReplies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtendServer.cpp)
if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/httpquote-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/httpquote-fuzz)
if(QUORVIN_BUILD_BENCH)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/bench ${CMAKE_CURRENT_BINARY_DIR}/httpquote-bench)
endif()
