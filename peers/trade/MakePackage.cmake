# Packs one demo broker's trading programme as the client's installer reads it (see
# tools/trade/TradePackage.h): package.tar (the files, "broker.conf" in GBK) signed with the
# demo brokers' key, and both in the outer archive. Reproducible: fixed owner, times and order.
#   cmake -DSOURCE=<folder> -DWORK=<folder> -DKEY=<private key> -DOUTPUT=<archive> -DPROGRAM=<file name> -P MakePackage.cmake
foreach(variable SOURCE WORK KEY OUTPUT PROGRAM)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "MakePackage: ${variable} is not set")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/files)
execute_process(COMMAND iconv -f UTF-8 -t GB18030 ${SOURCE}/broker.conf
    OUTPUT_FILE ${WORK}/files/broker.conf RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "MakePackage: broker.conf is not UTF-8")
endif()
file(COPY ${SOURCE}/${PROGRAM} DESTINATION ${WORK}/files
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(tar tar --format=ustar --owner=0 --group=0 --numeric-owner --mtime=@0 --mode=go-w)
execute_process(COMMAND ${tar} -cf ${WORK}/package.tar -C ${WORK}/files ${PROGRAM} broker.conf
    RESULT_VARIABLE failed)
if(NOT failed)
    execute_process(COMMAND openssl pkeyutl -sign -rawin -inkey ${KEY} -in ${WORK}/package.tar
        -out ${WORK}/package.sig.bin RESULT_VARIABLE failed)
endif()
if(NOT failed)
    execute_process(COMMAND openssl base64 -A -in ${WORK}/package.sig.bin -out ${WORK}/package.sig
        RESULT_VARIABLE failed)
endif()
if(NOT failed)
    get_filename_component(folder ${OUTPUT} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${tar} -cf ${OUTPUT}.part -C ${WORK} package.tar package.sig RESULT_VARIABLE failed)
endif()
if(failed)
    message(FATAL_ERROR "MakePackage: ${OUTPUT} cannot be made (tar, openssl)")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
