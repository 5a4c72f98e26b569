# Information services, compiled into Feedstore: the indicator data service (capital flow,
# valuation band and profit ratio from the indicator web service) the capital-flow rankings, the news lists, the STLS dates
# and the message centre.
list(APPEND FEEDSTORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/IndicatorReplies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Indicators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FundFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NewsReplies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/News.cpp
    ${CMAKE_CURRENT_LIST_DIR}/STLSQuote.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Messages.cpp)

if(QUORVIN_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/info-tests)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/info-fuzz)
