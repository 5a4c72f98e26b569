# The usage-time recorder (IUpdateUseTimeServer): the day's count per account in a small file,
# reported to the user log.
list(APPEND FEEDSTORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdateUseTimeServer.cpp)
list(APPEND FEEDSTORE_EXTRA_LIBS PlatformSys)
if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/usetime-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/usetime-fuzz)
