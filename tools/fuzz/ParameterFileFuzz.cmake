if(TARGET vorn_checker)
  vorn_add_fuzz_target(ParameterFileFuzz vorn_checker)
endif()
