# Security base data, compiled into Feedstore: the code property store, the base-data download
# and its protobuf caches, sector constituents, the system sector manager, the trading calendar
# start-up and the HTTP detail queries.
find_package(Protobuf REQUIRED)
find_package(ZLIB REQUIRED)

set(BASEDATA_PROTOS ${CMAKE_CURRENT_LIST_DIR}/proto/basic.proto
                    ${CMAKE_CURRENT_LIST_DIR}/proto/blockData.proto)
set(BASEDATA_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/basedata-proto)
file(MAKE_DIRECTORY ${BASEDATA_GENERATED})
set(BASEDATA_PROTO_SOURCES)
foreach(proto IN LISTS BASEDATA_PROTOS)
    get_filename_component(stem ${proto} NAME_WE)
    add_custom_command(
        OUTPUT ${BASEDATA_GENERATED}/${stem}.pb.cc ${BASEDATA_GENERATED}/${stem}.pb.h
        COMMAND protobuf::protoc --cpp_out=${BASEDATA_GENERATED}
                -I${CMAKE_CURRENT_LIST_DIR}/proto ${proto}
        DEPENDS ${proto}
        COMMENT "protoc ${stem}.proto")
    set_source_files_properties(${BASEDATA_GENERATED}/${stem}.pb.cc PROPERTIES COMPILE_OPTIONS "-w;${QUORVIN_LINE_TABLES_ONLY}")
    list(APPEND BASEDATA_PROTO_SOURCES ${BASEDATA_GENERATED}/${stem}.pb.cc)
endforeach()

list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BaseDataSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QueryBackoff.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CacheFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplyCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CodePropertyMng.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CodePropertyTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetailQueries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BaseDataDownload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StockFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FundBondFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndexBlockFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectorConstituents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemBlockManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TradeDays.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TradeableStockMgr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BaseDataSingletons.cpp
    ${BASEDATA_PROTO_SOURCES})
list(APPEND FEEDSTORE_EXTRA_LIBS ZLIB::ZLIB protobuf::libprotobuf)
# The generated headers are found by their plain names.
include_directories(${BASEDATA_GENERATED})

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/basedata-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/basedata-fuzz)
