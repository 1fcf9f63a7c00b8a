# Run by CTest for each file of tests/compile_fail/: the file must fail to compile, with a message
# matching EXPECT, once KW_PLANT is defined. The build has checked that it compiles as it stands, which
# shows that the plant fails for the reason it names and not for a slip in the file around it.
#   cmake -DCOMPILER=... -DFLAGS=... -DSOURCE=... -DEXPECT=... -P KwCompileFail.cmake
string(REPLACE "|" ";" flags "${FLAGS}")
execute_process(COMMAND ${COMPILER} ${flags} -DKW_PLANT -fsyntax-only ${SOURCE} RESULT_VARIABLE plant_result
                ERROR_VARIABLE plant_errors)
if(plant_result EQUAL 0)
  message(FATAL_ERROR "${SOURCE}: the way around compiles; it must not")
endif()
if(NOT plant_errors MATCHES "${EXPECT}")
  message(FATAL_ERROR "${SOURCE}: the plant fails, but not with \"${EXPECT}\":\n${plant_errors}")
endif()
message(STATUS "${SOURCE}: the way around does not compile, as meant")
