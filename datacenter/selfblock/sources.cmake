# Watch lists, compiled into Feedstore: the self-selected block manager, its server
# synchronisation, watched states and price alerts, and the watch-list files.
list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SelfBlockManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelfBlockSync.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelfBlockWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelfBlockFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelfBlockSingleton.cpp)

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/selfblock-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/selfblock-fuzz)
